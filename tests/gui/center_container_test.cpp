/*
 * Checks a container that holds a single child and centres it at its minimum size. The tests hand
 * a leaf to set_frame, then read back its place, the container's minimum size or the result of a
 * hit test. An accepted leaf belongs to the container and is made with new; deleting it early has
 * to empty the container.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/containers/center_container.h"

using GUI::Point;
using GUI::Rect;

namespace {

class CenterLeaf : public GUI::Widget {
public:
	Point minimum;
	Point compute_minimum_size() override { return minimum; }
	CenterLeaf(int p_w, int p_h) :
			minimum(p_w, p_h) {}
};

} // namespace

TEST(CenterContainer, CentresTheChildAtItsMinimum) {
	// The offset is half the spare space: (101 - 30) / 2 = 35 and (25 - 30) / 2 = -2, so a child
	// wider than the container sticks out on both sides, here from -2 to 28 in a width of 25.
	struct Case {
		Point size;
		Point minimum;
		Rect expect;
	} cases[] = {
		{ Point(100, 50), Point(30, 20), Rect(35, 15, 30, 20) },
		{ Point(101, 51), Point(30, 20), Rect(35, 15, 30, 20) },
		{ Point(30, 20), Point(30, 20), Rect(0, 0, 30, 20) },
		{ Point(25, 20), Point(30, 20), Rect(-2, 0, 30, 20) }, // truncated toward zero
		{ Point(0, 0), Point(0, 0), Rect(0, 0, 0, 0) },
	};
	for (const Case &c : cases) {
		GUI::CenterContainer center;
		CenterLeaf *leaf = new CenterLeaf(c.minimum.x, c.minimum.y);
		leaf->set_fill_x(false); // fill flags make no difference
		center.set_frame(leaf);
		center.resize(c.size);
		EXPECT_EQ(Rect(center.get_child_pos(leaf), center.get_child_size(leaf)), c.expect);
		EXPECT_EQ(leaf->get_size(), c.minimum);
		EXPECT_EQ(center.get_minimum_size(), c.minimum);
	}
}

TEST(CenterContainer, OnlyOneChild) {
	GUI::CenterContainer center;
	EXPECT_EQ(center.get_minimum_size(), Point());
	center.resize(Point(10, 10)); // nothing to place

	CenterLeaf *first = new CenterLeaf(4, 4);
	// This one can live on the stack because the container must refuse it; once accepted, it would
	// be deleted by the container as well.
	CenterLeaf second(6, 6);
	center.set_frame(first);
	testing::internal::CaptureStdout();
	center.set_frame(&second);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("gui/containers/center_container.cpp:51 -- Only ONE child allowed into CenterContainers...\n"), std::string::npos) << out;
	EXPECT_EQ(second.get_parent(), nullptr);
	EXPECT_EQ(center.get_first_element(), center.get_last_element());
	EXPECT_EQ(center.get_first_element()->frame, first);
	EXPECT_EQ(center.get_minimum_size(), Point(4, 4));

	// the child's own minimum beats a smaller container minimum and loses to a larger one
	center.set_minimum_size(Point(10, 2));
	EXPECT_EQ(center.get_minimum_size(), Point(10, 4));
}

TEST(CenterContainer, HiddenChildIsStillPlacedButNotHit) {
	GUI::CenterContainer center;
	CenterLeaf *leaf = new CenterLeaf(10, 10);
	center.set_frame(leaf);
	leaf->hide();
	// This puts the leaf at 10..20 on both axes, so the point 15 hits it once it is shown and the
	// point 5 misses.
	center.resize(Point(30, 30));
	EXPECT_EQ(leaf->get_size(), Point(10, 10));
	EXPECT_EQ(center.find_frame_at(Point(15, 15), Point(30, 30), nullptr), nullptr);
	leaf->show();
	EXPECT_EQ(center.find_frame_at(Point(15, 15), Point(30, 30), nullptr), leaf);
	EXPECT_EQ(center.find_frame_at(Point(5, 5), Point(30, 30), nullptr), nullptr);
}

TEST(CenterContainer, ChildDeletedFirstLeavesItEmpty) {
	GUI::CenterContainer *center = new GUI::CenterContainer;
	CenterLeaf *leaf = new CenterLeaf(10, 10);
	center->set_frame(leaf);
	delete leaf;
	// Deleting the leaf has to clear the container's entry for it, or the size query and the
	// container's own destructor would meet a dangling pointer.
	EXPECT_EQ(center->get_first_element(), nullptr);
	EXPECT_EQ(center->get_minimum_size(), Point());
	// a new child may take its place
	center->set_frame(new CenterLeaf(2, 2));
	EXPECT_EQ(center->get_minimum_size(), Point(2, 2));
	delete center;
}
