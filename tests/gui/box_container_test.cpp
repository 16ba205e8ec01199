/*
 * Fills box containers with simple leaf widgets and checks the places, minimum sizes, focus order
 * and messages that come out. A leaf reports the minimum it was built with; add_frame gives it a
 * stretch ratio, and resizing the box, directly or through a window, places the children. The box
 * owns the leaves handed to it, so they are made with new, and one on the stack has to be removed
 * before its box goes. Children are placed from the last added to the first, which decides who
 * gets leftover pixels and what a callback can delete ahead of its turn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "tests/gui/recording_painter.h"

using GUI::Point;
using GUI::Rect;

namespace {

class BoxLeaf : public GUI::Widget {
public:
	Point minimum;
	int resizes = 0;
	std::function<void()> on_resized;

	Point compute_minimum_size() override { return minimum; }
	void resized(const Point &) override {
		// Counted before the hook, which has to stay the last step: it may delete the box that
		// holds this leaf, and the leaf with it, so no member may be touched afterwards.
		resizes++;
		if (on_resized)
			on_resized();
	}
	BoxLeaf(int p_w, int p_h) :
			minimum(p_w, p_h) {}
};

// Gives a Window a timer source without real time: create_timer hands out only -1 and the clock
// stays at 0.
class BoxTimer : public GUI::Timer {
public:
	int create_timer(const GUI::Method &, int) override { return -1; }
	void remove_timer(int) override {}
	int get_interval(int) const override { return -1; }
	void set_interval(int, int) override {}
	unsigned int get_ticks() const override { return 0; }
};

Rect placed(GUI::Container *p_box, GUI::Frame *p_child) {
	return Rect(p_box->get_child_pos(p_child), p_box->get_child_size(p_child));
}

// gtest allows one stdout capture at a time, so p_action must not call captured itself.
std::string captured(const std::function<void()> &p_action) {
	testing::internal::CaptureStdout();
	p_action();
	return testing::internal::GetCapturedStdout();
}

// Ratio 0 pins the child to min_along. A larger ratio gives it that share of what the fixed
// children and the gaps leave, but not less than min_along.
struct Child {
	int min_along;
	int min_across;
	int ratio;
};

struct LayoutCase {
	const char *what;
	bool vertical;
	int separation;
	int length; // along the box axis
	int across;
	std::vector<Child> children;    // in the order of adding
	std::vector<Rect> expect_along; // x = position, w = length along the axis
};

} // namespace

TEST(BoxContainer, LayoutTable) {
	// First row: 300 less two gaps of 2 and the fixed 50 leaves 246, shared 1:2 as 82 and 164; the
	// last child starts at 52 + 82 + 2 = 136. In the third row an even share of 100 is 50, under
	// the first child's minimum of 70, so it keeps 70 and the other gets 30.
	const LayoutCase cases[] = {
		{ "ratios 0 1 2", false, 2, 300, 20, { { 50, 10, 0 }, { 50, 10, 1 }, { 50, 10, 2 } }, { Rect(0, 0, 50, 0), Rect(52, 0, 82, 0), Rect(136, 0, 164, 0) } },
		{ "all fixed", false, 2, 300, 20, { { 50, 10, 0 }, { 50, 10, 0 }, { 50, 10, 0 } }, { Rect(0, 0, 50, 0), Rect(52, 0, 50, 0), Rect(104, 0, 50, 0) } },
		{ "short share keeps its minimum", false, 0, 100, 20, { { 70, 10, 1 }, { 10, 10, 1 } }, { Rect(0, 0, 70, 0), Rect(70, 0, 30, 0) } },
		{ "separation 0 children touch", false, 0, 100, 20, { { 10, 10, 0 }, { 10, 10, 0 } }, { Rect(0, 0, 10, 0), Rect(10, 0, 10, 0) } },
		// 101 shared 1:1:1 is 33 each; the first child added takes the 2 left over
		{ "truncation remainder to the first child", false, 0, 101, 20, { { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 1 } }, { Rect(0, 0, 35, 0), Rect(35, 0, 33, 0), Rect(68, 0, 33, 0) } },
		{ "vertical with separation 4", true, 4, 100, 30, { { 20, 5, 0 }, { 10, 5, 1 } }, { Rect(0, 0, 20, 0), Rect(24, 0, 76, 0) } },
		{ "exact fit", false, 1, 32, 10, { { 10, 1, 0 }, { 10, 1, 3 }, { 10, 1, 0 } }, { Rect(0, 0, 10, 0), Rect(11, 0, 10, 0), Rect(22, 0, 10, 0) } },
		// only the stretching child grows; fixed children keep their minimum
		{ "one stretcher among fixed", false, 2, 200, 10, { { 30, 1, 0 }, { 20, 1, 5 }, { 30, 1, 0 } }, { Rect(0, 0, 30, 0), Rect(32, 0, 136, 0), Rect(170, 0, 30, 0) } },
	};

	for (const LayoutCase &c : cases) {
		GUI::BoxContainer box(c.vertical);
		box.set_separation(c.separation);
		std::vector<BoxLeaf *> kids;
		for (const Child &k : c.children) {
			// The sizes are swapped for a vertical box, so one table format serves both
			// directions.
			BoxLeaf *leaf = c.vertical ? new BoxLeaf(k.min_across, k.min_along) : new BoxLeaf(k.min_along, k.min_across);
			kids.push_back(leaf);
			box.add_frame(leaf, k.ratio);
		}
		box.resize(c.vertical ? Point(c.across, c.length) : Point(c.length, c.across));

		for (size_t i = 0; i < kids.size(); i++) {
			Rect r = placed(&box, kids[i]);
			int pos = c.vertical ? r.y : r.x;
			int len = c.vertical ? r.h : r.w;
			int across_pos = c.vertical ? r.x : r.y;
			int across_len = c.vertical ? r.w : r.h;
			EXPECT_EQ(pos, c.expect_along[i].x) << c.what << " child " << i;
			EXPECT_EQ(len, c.expect_along[i].w) << c.what << " child " << i;
			EXPECT_EQ(across_pos, 0) << c.what;
			EXPECT_EQ(across_len, c.across) << c.what;
			EXPECT_EQ(kids[i]->get_size(), r.get_size()) << c.what;
		}
	}
}

TEST(BoxContainer, MinimumSizeTable) {
	// Minimums add up along the axis with a gap between visible children, and the largest counts
	// across it: 50 + 30 + 20 + 2 * 2 = 104 by 25. A hidden child drops out with its gap: 25 + 5 +
	// 3 = 33. An empty box gives 0, not minus one gap.
	struct Case {
		bool vertical;
		int separation;
		std::vector<Point> minimums;
		int hidden; // index of a hidden child, or -1
		Point expect;
	} cases[] = {
		{ false, 2, { Point(50, 10), Point(30, 25), Point(20, 5) }, -1, Point(104, 25) },
		{ false, 0, { Point(50, 10), Point(30, 25) }, -1, Point(80, 25) },
		{ true, 3, { Point(50, 10), Point(30, 25), Point(20, 5) }, -1, Point(50, 46) },
		{ true, 3, { Point(50, 10), Point(30, 25), Point(20, 5) }, 0, Point(30, 33) },
		{ false, 5, { Point(50, 10) }, -1, Point(50, 10) },
		{ false, 5, {}, -1, Point(0, 0) },
	};
	for (const Case &c : cases) {
		GUI::BoxContainer box(c.vertical);
		box.set_separation(c.separation);
		int i = 0;
		for (const Point &m : c.minimums) {
			BoxLeaf *leaf = new BoxLeaf(m.x, m.y);
			box.add_frame(leaf, 0);
			if (i++ == c.hidden)
				leaf->hide();
		}
		EXPECT_EQ(box.get_minimum_size(), c.expect);
		EXPECT_EQ(box.compute_minimum_size(), c.expect);
	}

	GUI::BoxContainer box(false);
	box.add_frame(new BoxLeaf(10, 10), 0);
	box.set_minimum_size(Point(5, 40));
	EXPECT_EQ(box.get_minimum_size(), Point(10, 40));
}

TEST(BoxContainer, FillFlagsCentreTheChild) {
	GUI::HBoxContainer box;
	box.set_separation(0);
	BoxLeaf *a = new BoxLeaf(20, 10);
	BoxLeaf *b = new BoxLeaf(20, 10);
	box.add_frame(a, 1);
	box.add_frame(b, 1);
	a->set_fill_y(false);
	b->set_fill_x(false);
	box.resize(Point(101, 40));

	// a: 40 high slot, minimum 10 -> y 15; shares 50 and 50 (+1 to a)
	EXPECT_EQ(placed(&box, a), Rect(0, 15, 51, 10));
	// b keeps width 20 centred in its 50: 51 + (50 - 20) / 2
	EXPECT_EQ(placed(&box, b), Rect(66, 0, 20, 40));

	GUI::VBoxContainer vbox;
	vbox.set_separation(0);
	BoxLeaf *c = new BoxLeaf(10, 10);
	vbox.add_frame(c, 0);
	c->set_fill_x(false);
	c->set_fill_y(false);
	vbox.resize(Point(31, 30));
	// (31 - 10) / 2 is cut to 10. Along the axis, ratio 0 makes the slot just 10 high, so there is
	// nothing to centre in and y stays 0.
	EXPECT_EQ(placed(&vbox, c), Rect(10, 0, 10, 10));
}

TEST(BoxContainer, HiddenChildrenAreNotPlaced) {
	GUI::HBoxContainer box;
	box.set_separation(2);
	BoxLeaf *first = new BoxLeaf(10, 10);
	BoxLeaf *middle = new BoxLeaf(10, 10);
	BoxLeaf *last = new BoxLeaf(10, 10);
	box.add_frame(first, 1);
	box.add_frame(middle, 0);
	box.add_frame(last, 0);
	middle->hide();
	box.resize(Point(100, 10));

	EXPECT_EQ(middle->resizes, 0);
	// The hidden child takes no gap either: 100 - 10 - 2 = 88.
	EXPECT_EQ(placed(&box, first), Rect(0, 0, 88, 10));
	EXPECT_EQ(placed(&box, last), Rect(90, 0, 10, 10));
	EXPECT_EQ(box.get_minimum_size(), Point(22, 10));

	// with the first child hidden nobody takes the remainder
	GUI::HBoxContainer box2;
	box2.set_separation(0);
	BoxLeaf *h = new BoxLeaf(0, 0);
	BoxLeaf *x = new BoxLeaf(0, 0);
	BoxLeaf *y = new BoxLeaf(0, 0);
	box2.add_frame(h, 1);
	box2.add_frame(x, 1);
	box2.add_frame(y, 1);
	h->hide();
	box2.resize(Point(101, 5));
	// The two shares of 50 are laid from the right end, y at 51 and x at 1, so the spare pixel
	// stays empty on the left.
	EXPECT_EQ(placed(&box2, x), Rect(1, 0, 50, 5));
	EXPECT_EQ(placed(&box2, y), Rect(51, 0, 50, 5));
}

TEST(BoxContainer, TooSmallKeepsThePreviousPlaces) {
	GUI::HBoxContainer box;
	box.set_separation(0);
	BoxLeaf *a = new BoxLeaf(40, 10);
	BoxLeaf *b = new BoxLeaf(40, 10);
	box.add_frame(a, 0);
	box.add_frame(b, 1);
	box.resize(Point(100, 10));
	ASSERT_EQ(placed(&box, b), Rect(40, 0, 60, 10));

	std::string out = captured([&] { box.resize(Point(30, 10)); });
	// The fixed 40 alone is more than 30, so the box reports it and both places below are still
	// those of the resize to 100. The match includes the file and position in the message and has
	// to follow them when they change.
	EXPECT_NE(out.find("gui/containers/box_container.cpp:183 -- Negative stretchable space?\n"), std::string::npos) << out;
	EXPECT_EQ(placed(&box, a), Rect(0, 0, 40, 10));
	EXPECT_EQ(placed(&box, b), Rect(40, 0, 60, 10));

	// the fixed child fits but the stretching ones do not
	GUI::HBoxContainer box2;
	box2.set_separation(0);
	box2.add_frame(new BoxLeaf(8, 1), 1);
	box2.add_frame(new BoxLeaf(8, 1), 1);
	// Both children stretch: a share of 10 / 2 = 5 is below the minimum of 8, and two minimums
	// need 16.
	out = captured([&] { box2.resize(Point(10, 1)); });
	EXPECT_NE(out.find("gui/containers/box_container.cpp:238 -- Negative stretchable space\n"), std::string::npos) << out;
}

TEST(BoxContainer, SkinSeparationWhenNegative) {
	// Painter, timer and skin are declared before the window that is given their addresses, so
	// they outlive it.
	RecordingPainter painter;
	painter.screen_size = Point(750, 550);
	BoxTimer timer;
	GUI::Skin skin;
	skin.set_constant(GUI::C_BOX_CONTAINER_DEFAULT_SEPARATION, 7);
	GUI::StyleBox none;
	skin.set_stylebox(GUI::SB_ROOT_CONTAINER, none);
	GUI::Window window(&painter, &timer, &skin);

	GUI::HBoxContainer *box = new GUI::HBoxContainer; // separation -1
	BoxLeaf *a = new BoxLeaf(10, 10);
	BoxLeaf *b = new BoxLeaf(10, 10);
	box->add_frame(a, 0);
	box->add_frame(b, 0);
	window.set_root_frame(box);
	// With no separation set, the box takes the skin's 7: 10 + 7 + 10 = 27.
	EXPECT_EQ(box->get_minimum_size(), Point(27, 10));
	window.set_size(Point(100, 10));
	EXPECT_EQ(placed(box, b), Rect(17, 0, 10, 10));

	// without a skin the constant reads 0
	GUI::HBoxContainer loose;
	loose.add_frame(new BoxLeaf(10, 10), 0);
	loose.add_frame(new BoxLeaf(10, 10), 0);
	EXPECT_EQ(loose.get_minimum_size(), Point(20, 10));
}

TEST(BoxContainer, AddSendsTheMinimumSizeNotice) {
	RecordingPainter painter;
	painter.screen_size = Point(750, 550);
	BoxTimer timer;
	GUI::Skin skin;
	GUI::Window window(&painter, &timer, &skin);
	GUI::VBoxContainer *box = new GUI::VBoxContainer;
	window.set_root_frame(box);
	window.set_size(Point(100, 100));
	// Clears the relayout left from setting up, so that one pending later comes from add_frame.
	window.process_updates();
	ASSERT_FALSE(window.is_relayout_pending());

	box->add_frame(new BoxLeaf(10, 10), 0); // still fits
	EXPECT_FALSE(window.is_relayout_pending());
	box->add_frame(new BoxLeaf(10, 200), 0);
	EXPECT_TRUE(window.is_relayout_pending());
	window.process_updates();
	EXPECT_EQ(window.get_size().y, 210 + skin.get_constant(GUI::C_BOX_CONTAINER_DEFAULT_SEPARATION));

	// a refused frame sends nothing and is not owned
	BoxLeaf stray(1, 1);
	GUI::VBoxContainer other;
	other.add_frame(&stray, 0);
	window.process_updates();
	captured([&] { box->add_frame(&stray, 0); });
	EXPECT_FALSE(window.is_relayout_pending());
	EXPECT_EQ(stray.get_parent(), &other);
	// stray lives on the stack, so other has to let go of it before its destructor would delete
	// it.
	other.remove_frame(&stray);
	stray.set_parent(nullptr);
}

TEST(BoxContainer, TabAndHitOrderFollowTheScreen) {
	GUI::HBoxContainer box;
	box.set_separation(0);
	BoxLeaf *a = new BoxLeaf(10, 10);
	BoxLeaf *b = new BoxLeaf(10, 10);
	BoxLeaf *c = new BoxLeaf(10, 10);
	for (BoxLeaf *l : { a, b, c }) {
		l->set_focus_mode(2);
		box.add_frame(l, 0);
	}
	box.resize(Point(30, 10));
	EXPECT_EQ(box.find_frame_at(Point(25, 5), Point(30, 10), nullptr), c);
	EXPECT_EQ(box.find_frame_at(Point(5, 5), Point(30, 10), nullptr), a);
	// Tab order runs left to right, although the box lists its children from the last added; after
	// c it wraps round to a.
	EXPECT_EQ(box.find_next_focus(nullptr), a);
	EXPECT_EQ(box.find_next_focus(a), b);
	EXPECT_EQ(box.find_next_focus(b), c);
	EXPECT_EQ(box.find_next_focus(c), a);
	int best = 99999999;
	EXPECT_EQ(box.find_focus_in_direction(Point(20, 0), GUI::LEFT, &best), b);
}

TEST(BoxContainer, ChildDeletingASiblingWhileBeingResized) {
	GUI::HBoxContainer box;
	box.set_separation(0);
	BoxLeaf *a = new BoxLeaf(10, 10);
	BoxLeaf *b = new BoxLeaf(10, 10);
	BoxLeaf *c = new BoxLeaf(10, 10);
	box.add_frame(a, 0);
	box.add_frame(b, 0);
	box.add_frame(c, 0);
	// c is placed first (head); it deletes b, which would be placed next
	c->on_resized = [&] {
		c->on_resized = nullptr;
		delete b;
	};
	box.resize(Point(30, 10));
	// the walk goes on with a, which takes the rest of the row
	EXPECT_EQ(placed(&box, a), Rect(0, 0, 20, 10));
	EXPECT_EQ(a->resizes, 1);
	// Two elements are left, linked head to tail: the deleted leaf has gone from the box's list.
	EXPECT_EQ(box.get_first_element()->next, box.get_last_element());
}

TEST(BoxContainer, ChildDeletingTheBoxWhileBeingResized) {
	GUI::HBoxContainer *outer = new GUI::HBoxContainer;
	GUI::VBoxContainer *box = new GUI::VBoxContainer;
	BoxLeaf *a = new BoxLeaf(10, 10);
	BoxLeaf *b = new BoxLeaf(10, 10);
	box->add_frame(a, 0);
	box->add_frame(b, 0);
	outer->add_frame(box, 1);
	// b, added last, is placed first; its callback deletes the box, and a and b with it, in the
	// middle of outer's layout. outer must come out of that with no child and still be fit to
	// delete.
	b->on_resized = [box] { delete box; };
	outer->resize(Point(40, 40));
	EXPECT_EQ(outer->get_first_element(), nullptr);
	delete outer;
}
