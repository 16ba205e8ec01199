/*
 * Checks the minimum size, drawing and change notification of labels, separators and icons against
 * a recording painter. Each test adds widgets to a vertical box in a 300 by 200 window, then reads
 * sizes directly or draws one widget at a chosen size and inspects the recorded blits and fills.
 * Tests that look at pending relayouts must settle the window first, because adding a frame leaves
 * work queued.
 */
#include <gtest/gtest.h>

#include "gui/containers/box_container.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/label.h"
#include "gui/widgets/separator.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// The label font has 6-pixel characters, height 10 and ascent 8; the skin
// keeps the toolkit's defaults (label margin 3, separator margin 3).
struct DisplayFixture : public ::testing::Test {
	// Must stay declared before painter and root, whose initialisers read from it.
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(300, 200) };
	ScreenRecordingPainter &painter = *h.get_recorder();
	GUI::Window *root = h.window;
	GUI::VBoxContainer *box = nullptr;

	void SetUp() override {
		h.skin->set_font(GUI::FONT_LABEL, add_fixed_font(&painter));
		box = new GUI::VBoxContainer;
		h.set_root(box);
	}

	// frames added to a laid-out box wait for the next layout
	void settle() {
		// The request comes first so that process_updates has a layout to run; afterwards no
		// relayout or update rect is left over to blur a later check.
		box->request_relayout();
		root->process_updates();
	}
	void draw(GUI::Frame *p_frame, const Point &p_size) {
		// Dropping older records means blits and fills hold this one draw only, so tests can index
		// them from 0.
		painter.clear_records();
		p_frame->draw(Point(), p_size, Rect(Point(), p_size));
	}
	// bounding box of the recorded fills
	Rect fill_bounds() const {
		Rect r;
		// The first fill replaces the default rect instead of merging with it, so the default
		// never widens the result. With no fills the default rect is returned.
		bool first = true;
		for (const RecordingPainter::Fill &f : painter.fills) {
			Rect fr(f.pos, f.size);
			r = first ? fr : r.merge(fr);
			first = false;
		}
		return r;
	}
};

} // namespace

TEST_F(DisplayFixture, LabelMinimumSizeIsTextPlusMargins) {
	GUI::Label *empty = new GUI::Label("", GUI::Label::ALIGN_LEFT);
	GUI::Label *text = new GUI::Label("abc", GUI::Label::ALIGN_CENTER);
	GUI::Label *outside = new GUI::Label("abc", 0);

	EXPECT_EQ(outside->get_minimum_size(), Point(0, 0)); // no painter yet
	box->add_frame(empty);
	box->add_frame(text);
	// No characters leaves just the margins: 3 + 3 wide and 10 + 3 + 3 high.
	EXPECT_EQ(empty->get_minimum_size(), Point(6, 16));
	EXPECT_EQ(text->get_minimum_size(), Point(18 + 6, 16));
	EXPECT_EQ(text->get_type(), "Label");
	// This label never joined the box, so the test has to free it.
	delete outside;
}

TEST_F(DisplayFixture, LabelSameTextNeitherRelayoutsNorRedraws) {
	GUI::Label *label = new GUI::Label("abc", 0);
	box->add_frame(label);
	settle();

	label->set_text("abc");
	EXPECT_FALSE(root->is_relayout_pending());
	EXPECT_EQ(root->get_update_rect_count(), 0);

	// 52 characters need 52 * 6 + 6 = 318 pixels, more than the 300 of the window.
	label->set_text("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
	EXPECT_TRUE(root->is_relayout_pending());
	EXPECT_GT(root->get_update_rect_count(), 0);
	EXPECT_EQ(label->get_text(), "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
}

TEST_F(DisplayFixture, LabelAlignmentPlacesTheText) {
	GUI::Label *label = new GUI::Label("ab", 0);
	box->add_frame(label);

	// Width is the size drawn at, x the expected left edge of the first glyph. Centring in 50
	// gives 3 + 32 / 2 = 19, and the narrow case gives -5.
	struct Case {
		int align;
		int width;
		int x;
	} cases[] = {
		{ 0, 50, 3 },
		{ 1, 50, 3 + (50 - 6 - 12) / 2 },
		{ 2, 50, 50 - 3 - 12 },
		{ 7, 50, 0 }, // unknown alignment: left edge without margin
		{ 2, 10, 10 - 3 - 12 }, // too narrow: starts left of the margin
	};
	for (const Case &c : cases) {
		label->set_align(c.align);
		EXPECT_EQ(label->get_align(), c.align);
		draw(label, Point(c.width, 30));
		ASSERT_EQ(painter.blits.size(), 2u) << c.align;
		EXPECT_EQ(painter.blits[0].pos.x, c.x) << c.align;
		// baseline 3 + (30 - 6 - 10) / 2 + 8 = 18, glyph top = 18 - 8
		EXPECT_EQ(painter.blits[0].pos.y, 10) << c.align;
		EXPECT_EQ(painter.blits[1].pos.x, c.x + 6) << c.align;
		EXPECT_TRUE(painter.fills.empty()); // no background
	}
}

TEST_F(DisplayFixture, SeparatorsDrawTheirStyleBoxInsideTheExtraMargin) {
	// SB_SEPARATOR defaults to a flat box with margins of 2
	GUI::HSeparator *h = new GUI::HSeparator;
	GUI::VSeparator *v = new GUI::VSeparator;
	box->add_frame(h);
	box->add_frame(v);
	EXPECT_EQ(h->get_orientation(), 1);
	EXPECT_EQ(v->get_orientation(), 0);
	// The style box needs 2 + 2 both ways; the separator margin adds 3 + 3 across the line only,
	// here to the height.
	EXPECT_EQ(h->get_minimum_size(), Point(4, 4 + 6));
	EXPECT_EQ(v->get_minimum_size(), Point(4 + 6, 4));
	EXPECT_EQ(h->get_type(), "Frame");

	draw(h, Point(100, 20));
	// Drawing insets the length by 3 at both ends, 100 - 6 = 94, and centres the 4 pixel thickness
	// at y 8.
	EXPECT_EQ(fill_bounds(), Rect(3, (20 - 4) / 2, 94, 4));
	draw(v, Point(20, 100));
	EXPECT_EQ(fill_bounds(), Rect((20 - 4) / 2, 3, 4, 94));
}

TEST_F(DisplayFixture, IconIsItsBitmapCentred) {
	GUI::BitmapID bmp = painter.create_bitmap(Point(20, 12), 1, false);
	GUI::Icon *icon = new GUI::Icon(bmp);
	// An id of -1 means no bitmap: the icon takes no space and draws nothing.
	GUI::Icon *none = new GUI::Icon(-1);
	EXPECT_EQ(icon->get_minimum_size(), Point(0, 0)); // no painter yet
	box->add_frame(icon);
	box->add_frame(none);
	EXPECT_EQ(icon->get_minimum_size(), Point(20, 12));
	EXPECT_EQ(none->get_minimum_size(), Point(0, 0));
	EXPECT_EQ(icon->get_type(), "Icon");

	draw(icon, Point(40, 30));
	ASSERT_EQ(painter.blits.size(), 1u);
	EXPECT_EQ(painter.blits[0].bitmap, bmp);
	// Half the spare room on each axis: (40 - 20) / 2 = 10 and (30 - 12) / 2 = 9.
	EXPECT_EQ(painter.blits[0].pos, Point(10, 9));
	EXPECT_EQ(painter.blits[0].tint, GUI::Color(255, 255, 255));

	draw(none, Point(40, 30));
	EXPECT_TRUE(painter.blits.empty());

	GUI::BitmapID big = painter.create_bitmap(Point(400, 40), 1, false); // wider than the window
	// Clears the relayout left by adding the frames, so the pending one below comes from
	// set_bitmap.
	settle();
	icon->set_bitmap(big);
	EXPECT_TRUE(root->is_relayout_pending());
	EXPECT_EQ(icon->get_minimum_size(), Point(400, 40));
}
