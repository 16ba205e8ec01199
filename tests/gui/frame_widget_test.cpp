/*
 * Exercises the behaviour a plain widget has by itself and what it gains from a window. The first
 * tests build a widget with no parent, so they show the fallback answers; the fixture tests place
 * widgets by fixed rects under a root window and then read positions, queued update rects, focus
 * and pending relayouts back from that window. Widgets write the notices they get to a shared log.
 * Most fixture tests bring the window to rest first, so that what is checked afterwards comes from
 * the one call under test.
 */
#include <gtest/gtest.h>

#include "tests/gui/window_test_support.h"

using GUI::Point;
using GUI::Rect;

namespace {

// the root window is 200 by 100
struct FrameFixture : public WindowFixture {
	// Runs after the WindowFixture part is constructed, so the size reaches only code that reads
	// root_size later.
	FrameFixture() { root_size = Point(200, 100); }
};

} // namespace

// The two sizes are combined per axis, not chosen as a whole: content (10, 20) with user (30, 5)
// gives (30, 20), which is neither input.
TEST(FrameWidget, MinimumSizeTakesLargerAxisOfContentAndUser) {
	struct Case {
		Point content, user, expected;
	} cases[] = {
		{ Point(10, 20), Point(30, 5), Point(30, 20) },
		{ Point(0, 0), Point(0, 0), Point(0, 0) },
		{ Point(7, 3), Point(0, 0), Point(7, 3) },
		{ Point(0, 0), Point(4, 9), Point(4, 9) },
	};
	EventLog log;
	for (const Case &c : cases) {
		ProbeWidget w("w", &log);
		w.content_minimum = c.content;
		w.set_minimum_size(c.user);
		EXPECT_EQ(w.get_minimum_size(), c.expected);
	}
}

TEST(FrameWidget, LeafHitTestCoversItsSizeOnly) {
	EventLog log;
	ProbeWidget w("w", &log);
	// The hit area includes its left and top edge and excludes right and bottom: with size 10,
	// coordinate 9 hits and 10 misses.
	struct Case {
		Point pos;
		bool hit;
	} cases[] = {
		{ Point(0, 0), true }, { Point(9, 9), true }, { Point(10, 5), false },
		{ Point(5, 10), false }, { Point(-1, 0), false }, { Point(0, -1), false },
	};
	for (const Case &c : cases) {
		// A marker that none of the cases uses as a position, so a miss that wrote to the output
		// would show.
		Point local(-7, -7);
		GUI::Frame *f = w.find_frame_at(c.pos, Point(10, 10), &local);
		EXPECT_EQ(f != nullptr, c.hit) << c.pos.x << "," << c.pos.y;
		if (c.hit)
			EXPECT_EQ(local, c.pos);
		else
			EXPECT_EQ(local, Point(-7, -7));
	}
	EXPECT_EQ(w.find_frame_at(Point(1, 1), Point(10, 10), nullptr), &w);
}

// Without a window, lookups must answer zero values and null pointers instead of failing, since a
// widget can be asked before it is put into a tree.
TEST(FrameWidget, DefaultsWithoutSkinOrWindow) {
	EventLog log;
	ProbeWidget w("w", &log);
	for (int id = 0; id < 5; id++) {
		EXPECT_EQ(w.get_constant(id), 0);
		EXPECT_EQ(w.get_font(id), 0);
		EXPECT_EQ(w.get_bitmap(id), 0);
		EXPECT_EQ(w.get_color(id), GUI::Color(0, 0, 0));
		EXPECT_EQ(w.get_stylebox(id).mode, GUI::StyleBox::MODE_NONE);
	}
	EXPECT_EQ(w.get_window(), nullptr);
	EXPECT_EQ(w.get_painter(), nullptr);
	EXPECT_EQ(w.get_timer(), nullptr);
	EXPECT_FALSE(w.has_focus());
	EXPECT_TRUE(w.is_visible());
	EXPECT_TRUE(w.get_fill_x());
	EXPECT_TRUE(w.get_fill_y());
	EXPECT_TRUE(w.get_spare_flag());
	EXPECT_EQ(w.get_focus_mode(), 0);
	EXPECT_EQ(w.get_parent(), nullptr);
	EXPECT_EQ(w.get_global_pos(), Point());
	EXPECT_EQ(w.get_assigned_size(), Point());
	EXPECT_EQ(w.get_type(), GUI::String("Frame"));
	// nothing of these needs a window
	w.update();
	w.grab_focus();
	w.minimum_size_changed();
	w.request_relayout();
	w.hide();
	w.show();
}

TEST_F(FrameFixture, WindowGivesSkinPainterAndTimer) {
	skin.set_constant(3, 42);
	skin.set_color(2, GUI::Color(1, 2, 3));
	ProbeWidget *w = add(top, "w", Rect(0, 0, 10, 10));
	EXPECT_EQ(w->get_window(), root);
	EXPECT_EQ(w->get_painter(), &painter);
	EXPECT_EQ(w->get_timer(), &timer);
	EXPECT_EQ(w->get_constant(3), 42);
	EXPECT_EQ(w->get_color(2), GUI::Color(1, 2, 3));
	// For an id past FONT_MAX the test fixes no value, only that the widget passes on whatever the
	// skin itself answers.
	EXPECT_EQ(w->get_font(GUI::FONT_MAX + 50), skin.get_font(GUI::FONT_MAX + 50));
}

TEST_F(FrameFixture, GlobalPositionAndAssignedSizeFollowTheTree) {
	PlaceContainer *inner = new PlaceContainer;
	top->place(inner, Rect(20, 30, 100, 50));
	ProbeWidget *w = add(inner, "w", Rect(5, 6, 7, 8), 0);
	root->process_updates();
	// Offsets add up along the parents: 20 + 5 across and 30 + 6 down.
	EXPECT_EQ(w->get_global_pos(), Point(25, 36));
	EXPECT_EQ(w->get_assigned_size(), Point(7, 8));
	EXPECT_EQ(w->get_size(), Point(7, 8));
	EXPECT_TRUE(inner->is_ancestor_of(w));
	// A frame counts as its own ancestor, so callers that need a strict ancestor must rule out
	// equality themselves.
	EXPECT_TRUE(w->is_ancestor_of(w));
	EXPECT_FALSE(w->is_ancestor_of(inner));
	EXPECT_TRUE(top->is_ancestor_of(w));
}

TEST_F(FrameFixture, UpdateQueuesFrameAreaInWindowCoordinates) {
	ProbeWidget *w = add(top, "w", Rect(20, 30, 10, 10));
	settle();

	w->update();
	ASSERT_EQ(root->get_update_rect_count(), 1);
	EXPECT_EQ(root->get_update_rect(0), Rect(20, 30, 10, 10));
	// Empties the queue, so the next count of 1 belongs to the next update alone.
	root->process_updates();

	// The rect is relative to the frame; the window stores it moved by the frame's position, (20 +
	// 2, 30 + 3), with its size unchanged.
	w->update(true, Rect(2, 3, 4, 5));
	ASSERT_EQ(root->get_update_rect_count(), 1);
	EXPECT_EQ(root->get_update_rect(0), Rect(22, 33, 4, 5));
	root->process_updates();

	// an empty rect means the whole frame
	w->update(true, Rect(2, 3, 0, 5));
	ASSERT_EQ(root->get_update_rect_count(), 1);
	EXPECT_EQ(root->get_update_rect(0), Rect(20, 30, 10, 10));
}

TEST_F(FrameFixture, UpdateInsideHiddenContainerQueuesNothing) {
	PlaceContainer *inner = new PlaceContainer;
	top->place(inner, Rect(0, 0, 50, 50));
	ProbeWidget *w = add(inner, "w", Rect(0, 0, 10, 10), 0);
	settle();
	inner->hide();
	// Hiding may queue work of its own; it is processed here so that the count below reflects only
	// the update of the child, which is itself not hidden.
	root->process_updates();
	w->update();
	EXPECT_EQ(root->get_update_rect_count(), 0);
}

TEST_F(FrameFixture, ShowingVisibleOrHidingHiddenSendsNothing) {
	ProbeWidget *w = add(top, "w", Rect(0, 0, 10, 10), 2);
	// With the focus on the widget, the first hide has a notice to send, which makes the silence
	// of the second one meaningful.
	w->grab_focus();
	settle();
	ASSERT_FALSE(root->is_relayout_pending());

	w->show();
	EXPECT_FALSE(root->is_relayout_pending());
	EXPECT_EQ(root->get_update_rect_count(), 0);

	w->hide();
	EXPECT_TRUE(root->is_relayout_pending());
	EXPECT_TRUE(log.has("w:focus_exit"));
	// The empty log expected after the second hide depends on this settle having dropped the
	// earlier focus_exit line.
	settle();

	w->hide();
	EXPECT_FALSE(root->is_relayout_pending());
	EXPECT_EQ(root->get_update_rect_count(), 0);
	EXPECT_TRUE(log.lines.empty());

	w->show();
	EXPECT_TRUE(root->is_relayout_pending());
	root->process_updates();
	EXPECT_EQ(w->get_size(), Point(10, 10));
}

// A widget added without a focus mode ignores the grab and the old holder keeps the focus. Modes 1
// and 2 both accept it; they differ in the tab search tested next.
TEST_F(FrameFixture, GrabFocusNeedsAFocusMode) {
	ProbeWidget *a = add(top, "a", Rect(0, 0, 10, 10), 2);
	ProbeWidget *none = add(top, "none", Rect(10, 0, 10, 10));
	ProbeWidget *click = add(top, "click", Rect(20, 0, 10, 10), 1);
	a->grab_focus();
	EXPECT_TRUE(a->has_focus());
	none->grab_focus();
	EXPECT_TRUE(a->has_focus());
	EXPECT_EQ(root->get_focus(), a);
	click->grab_focus();
	EXPECT_TRUE(click->has_focus());
	EXPECT_FALSE(a->has_focus());
}

TEST_F(FrameFixture, LeafFocusSearchAnswersOnlyTabFocusable) {
	ProbeWidget *click = add(top, "click", Rect(0, 0, 10, 10), 1);
	ProbeWidget *tab = add(top, "tab", Rect(10, 0, 10, 10), 2);
	EXPECT_EQ(click->find_next_focus(nullptr), nullptr);
	EXPECT_EQ(click->find_prev_focus(nullptr), nullptr);
	EXPECT_EQ(tab->find_next_focus(nullptr), tab);
	EXPECT_EQ(tab->find_prev_focus(click), tab);
	int best = 100;
	// A leaf offers no candidate for a direction search and must leave the best distance as it
	// was, or a caller comparing several frames would lose its current best.
	EXPECT_EQ(tab->find_focus_in_direction(Point(), GUI::UP, &best), nullptr);
	EXPECT_EQ(best, 100);
}

TEST_F(FrameFixture, HidingTheFocusedSubtreeMovesFocusOn) {
	PlaceContainer *inner = new PlaceContainer;
	top->place(inner, Rect(0, 0, 50, 50));
	ProbeWidget *in = add(inner, "in", Rect(0, 0, 10, 10), 2);
	ProbeWidget *out = add(top, "out", Rect(60, 0, 10, 10), 2);
	in->grab_focus();
	settle();

	inner->hide();
	EXPECT_EQ(root->get_focus(), out);
	// the new focus frame gets no notice
	EXPECT_FALSE(log.has("out:focus_enter"));
	// Hiding an ancestor moves the focus silently, unlike hiding the focused widget itself, which
	// logs focus_exit in the test above on repeated hiding.
	EXPECT_FALSE(log.has("in:focus_exit"));

	// hiding a frame that does not hold the focus leaves it
	ProbeWidget *other = add(top, "other", Rect(80, 0, 10, 10), 2);
	other->hide();
	EXPECT_EQ(root->get_focus(), out);
}

TEST_F(FrameFixture, MinimumSizeChangeReachesTheWindow) {
	ProbeWidget *w = add(top, "w", Rect(0, 0, 10, 10));
	settle();
	ASSERT_FALSE(root->is_relayout_pending());
	// fits the container's last layout: nothing to do
	w->minimum_size_changed();
	EXPECT_FALSE(root->is_relayout_pending());

	// a root widget marks the window itself
	GUI::Window popup(root, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	ProbeWidget *alone = new ProbeWidget("alone", &log);
	popup.set_root_frame(alone);
	popup.process_relayouts(); // hidden: nothing
	// A hidden window keeps its relayout pending instead of dropping it; the same call clears the
	// mark once the window is shown.
	EXPECT_TRUE(popup.is_relayout_pending());
	popup.show();
	popup.process_relayouts();
	EXPECT_FALSE(popup.is_relayout_pending());
	alone->minimum_size_changed();
	EXPECT_TRUE(popup.is_relayout_pending());
}

TEST_F(FrameFixture, DeletedWidgetLeavesContainerAndWindow) {
	ProbeWidget *a = add(top, "a", Rect(0, 0, 10, 10), 2);
	add(top, "b", Rect(20, 0, 10, 10), 2);
	a->grab_focus();
	root->process_updates();
	// Together with the focus above, the motion and the press leave the window with three
	// references to the widget: focus, hover and grab. Deleting it must clear them all, or later
	// events would reach a dead frame.
	root->mouse_motion(Point(5, 5), Point(), 0);
	root->mouse_button(Point(5, 5), 1, true, 0);
	ASSERT_EQ(root->get_hover_frame(), a);
	ASSERT_EQ(root->get_grab_frame(), a);
	settle();

	delete a;
	EXPECT_FALSE(top->has_child(a));
	EXPECT_EQ(root->get_focus(), nullptr);
	EXPECT_EQ(root->get_hover_frame(), nullptr);
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	// no notices besides the destructor's own
	ASSERT_EQ(log.lines.size(), 1u);
	EXPECT_EQ(log.lines[0], "a:deleted");

	// the release goes to the frame under the pointer
	root->mouse_button(Point(25, 5), 1, false, 0);
	EXPECT_TRUE(log.has("b:button 5,5 1 up"));
	EXPECT_EQ(root->get_pressed_buttons(), 0);
}
