/*
 * Exercises window start state, sizing, placement, stacking, hiding and destruction on the
 * fixture's 750 by 550 root. Most tests build windows through make_window, whose PlaceContainer
 * root frame carries the given minimum size, then drive them and read back positions, sibling
 * order, the modal stack or the shared event log. Windows made with new and left alone are deleted
 * with the root in TearDown, while popups declared as locals go before it. Layout waits for
 * process_updates, so a test that needs placed frames or an empty update queue runs a pass first.
 */
#include <gtest/gtest.h>

#include "tests/gui/window_test_support.h"

using GUI::Point;
using GUI::Rect;
using GUI::Window;

namespace {

// counts signal calls
struct SignalProbe : public GUI::SignalTarget {
	int calls = 0;
	void hit() { calls++; }
};

} // namespace

TEST_F(WindowFixture, RootAndChildStartAsDescribed) {
	EXPECT_EQ(root->get_root(), root);
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_TRUE(root->is_visible());
	EXPECT_EQ(root->get_mode(), Window::MODE_NORMAL);
	EXPECT_EQ(root->get_skin(), &skin);
	EXPECT_EQ(root->get_painter(), &painter);
	EXPECT_EQ(root->get_timer(), &timer);

	// Only the normal child is visible from the start; modal and popup windows wait for show().
	struct Case {
		int mode;
		bool visible;
	} cases[] = { { Window::MODE_NORMAL, true }, { Window::MODE_MODAL, false }, { Window::MODE_POPUP, false } };
	for (const Case &c : cases) {
		// Not deleted here, since the window belongs to root. Each turn adds one more child, so
		// the head check below is about the newest one.
		Window *w = new Window(root, c.mode, Window::PLACEMENT_CENTER);
		EXPECT_EQ(w->is_visible(), c.visible);
		EXPECT_EQ(w->get_root(), root);
		// Null even for the visible normal child: the active window has to be asked of the root.
		EXPECT_EQ(w->get_active_window(), nullptr);
		EXPECT_EQ(w->get_skin(), &skin);
		EXPECT_EQ(w->get_parent(), root);
		EXPECT_EQ(root->get_first_child(), w); // new children go to the head
		EXPECT_TRUE(w->is_relayout_pending());
	}
}

TEST_F(WindowFixture, SetSizeRaisesEachAxisToTheMinimum) {
	// Being a local, the popup is destroyed before TearDown deletes root, so it is not freed a
	// second time as a child.
	Window w(root, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	w.set_size(Point(10, 10)); // no root frame yet: stored as given
	EXPECT_EQ(w.get_size(), Point(10, 10));
	// SetUp ended with an update pass, so a count of 0 means that sizing a window without a root
	// frame queued nothing.
	EXPECT_EQ(root->get_update_rect_count(), 0);

	PlaceContainer *c = new PlaceContainer;
	c->set_minimum_size(Point(300, 50));
	// Attaching the frame applies its minimum at once, without an update pass: 10 by 10 becomes
	// 300 by 50.
	w.set_root_frame(c);
	EXPECT_EQ(w.get_size(), Point(300, 50));
	EXPECT_EQ(c->get_size(), Point(300, 50));

	// The axes are judged apart: x is raised from 100 to 300, while y keeps 100 because the
	// minimum there is only 50.
	w.set_size(Point(100, 100));
	EXPECT_EQ(w.get_size(), Point(300, 100));
	EXPECT_EQ(c->get_size(), Point(300, 100));
}

TEST_F(WindowFixture, SecondRootFrameIsIgnored) {
	Window w(root, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	PlaceContainer *first = new PlaceContainer;
	// A local is fine because a refused frame is not taken over. The window destroys the root
	// frame it accepted, so that one comes from new.
	PlaceContainer second;
	w.set_root_frame(first);
	w.set_root_frame(&second);
	EXPECT_EQ(w.get_root_frame(), first);
	EXPECT_EQ(second.get_window(), nullptr);
	EXPECT_EQ(first->get_window(), &w);
}

TEST_F(WindowFixture, FrameOwnedElsewhereIsNotTakenAsRootFrame) {
	ProbeWidget *w = new ProbeWidget("w", &log);
	top->place(w, Rect(0, 0, 10, 10));
	Window popup(root, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	// The error is printed to stdout, so the capture must start before the call. Only the text up
	// to the file name is matched, which leaves the line number in window.cpp free to change.
	testing::internal::CaptureStdout();
	popup.set_root_frame(w);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR: at gui/base/window.cpp:"), std::string::npos);
	EXPECT_EQ(popup.get_root_frame(), nullptr);
	// The refused frame stays in the root's tree, where top placed it.
	EXPECT_EQ(w->get_window(), root);
}

TEST_F(WindowFixture, PopupsStackAndHandTheInputBack) {
	Window *a = make_window(root, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN, Point(10, 10));
	Window *b = make_window(root, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN, Point(10, 10));
	a->show();
	EXPECT_EQ(root->get_active_window(), a);
	b->show();
	EXPECT_EQ(root->get_active_window(), b);
	// Index 0 is the top of the modal stack, the window shown last; an index past the end answers
	// null.
	EXPECT_EQ(root->get_modal_window(0), b);
	EXPECT_EQ(root->get_modal_window(1), a);
	EXPECT_EQ(root->get_modal_window(2), nullptr);

	// showing again changes nothing
	b->show();
	EXPECT_EQ(root->get_modal_window(1), a);
	EXPECT_EQ(root->get_modal_window(2), nullptr);

	// Hiding the top popup makes the one below it active; once the stack is empty the root is
	// active again.
	b->hide();
	EXPECT_EQ(root->get_active_window(), a);
	a->hide();
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_EQ(root->get_modal_window(0), nullptr);
}

TEST_F(WindowFixture, HidingAPopupBelowTheTopKeepsTheActiveWindow) {
	Window *a = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	Window *b = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	a->show();
	b->show();
	// a lies at index 1, below b. Taking it out closes the gap and leaves the top alone, so b
	// stays both active and at index 0.
	a->hide();
	EXPECT_EQ(root->get_active_window(), b);
	EXPECT_EQ(root->get_modal_window(0), b);
	EXPECT_EQ(root->get_modal_window(1), nullptr);
}

// Told once a shown window is hidden, also when it closes with its parent
// popup; hiding a hidden window tells nothing.
TEST_F(WindowFixture, HidingAShownWindowIsTold) {
	Window *a = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	Window *inner = make_window(a, Window::MODE_POPUP, 0, Point(5, 5));
	SignalProbe a_hidden, inner_hidden;
	a->hidden_signal.connect(&a_hidden, &SignalProbe::hit);
	inner->hidden_signal.connect(&inner_hidden, &SignalProbe::hit);
	a->hide();
	EXPECT_EQ(a_hidden.calls, 0);
	a->show();
	inner->show();
	// inner is a child of a, so this one call hides both and each signal fires once.
	a->hide();
	EXPECT_EQ(a_hidden.calls, 1);
	EXPECT_EQ(inner_hidden.calls, 1);
	a->hide();
	EXPECT_EQ(a_hidden.calls, 1);
}

TEST_F(WindowFixture, ShowRaisesToTheEndOfTheChildList) {
	Window *a = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	Window *b = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	// list: b, a
	ASSERT_EQ(root->get_first_child(), b);
	b->show();
	EXPECT_EQ(root->get_first_child(), a);
	EXPECT_EQ(a->get_next_sibling(), b);
	EXPECT_EQ(b->get_next_sibling(), nullptr);
}

TEST_F(WindowFixture, PlacementTable) {
	// Centring halves the space left: (750 - 300) / 2 = 225 and (550 - 200) / 2 = 175. Three
	// quarters of 750 by 550 is 562 by 412 after rounding down, centred at (94, 69). A larger
	// minimum wins on its own axis, so 800 stays 800 and x becomes (750 - 800) / 2 = -25.
	struct Case {
		int placement;
		Point min;
		// Set before show(), which then applies the placement. It matters only to the rows that do
		// not centre.
		Point start_pos;
		Point start_size;
		Point size;
		// Keeping on screen moves a window just far enough: x 700 with width 200 goes back to 750
		// - 200 = 550, y -20 goes to 0, and y 600 with height 10 goes to 540. A position that fits
		// is kept, and so is that of the unknown placement 7.
		Point pos;
	} cases[] = {
		{ Window::PLACEMENT_CENTER, Point(300, 200), Point(), Point(), Point(300, 200), Point(225, 175) },
		{ Window::PLACEMENT_THREE_QUARTERS, Point(10, 10), Point(), Point(), Point(562, 412), Point(94, 69) },
		{ Window::PLACEMENT_THREE_QUARTERS, Point(800, 100), Point(), Point(), Point(800, 412), Point(-25, 69) },
		{ Window::PLACEMENT_KEEP_ON_SCREEN, Point(200, 100), Point(700, -20), Point(200, 100), Point(200, 100), Point(550, 0) },
		{ Window::PLACEMENT_KEEP_ON_SCREEN, Point(10, 10), Point(-5, 600), Point(10, 10), Point(10, 10), Point(0, 540) },
		{ Window::PLACEMENT_KEEP_ON_SCREEN, Point(10, 10), Point(40, 30), Point(10, 10), Point(10, 10), Point(40, 30) },
		{ 7, Point(10, 10), Point(40, 30), Point(10, 10), Point(10, 10), Point(40, 30) },
	};
	for (const Case &c : cases) {
		Window *w = make_window(root, Window::MODE_POPUP, c.placement, c.min);
		w->set_pos(c.start_pos);
		// The empty start size of the first rows is raised to the frame's minimum here.
		w->set_size(c.start_size);
		w->show();
		EXPECT_EQ(w->get_size(), c.size) << "placement " << c.placement;
		EXPECT_EQ(w->get_pos(), c.pos) << "placement " << c.placement;
		// Deleted so that popups of earlier cases do not pile up under root.
		delete w;
	}
}

TEST_F(WindowFixture, CenteringIsRelativeToTheParent) {
	Window *parent = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	parent->set_pos(Point(100, 50));
	Window *child = make_window(parent, Window::MODE_POPUP, Window::PLACEMENT_CENTER, Point(300, 200));
	parent->show();
	child->show();
	// On screen the child is centred in the root, at (225, 175). Its own position counts from the
	// parent at (100, 50), which leaves 225 - 100 = 125 and 175 - 50 = 125.
	EXPECT_EQ(child->get_pos(), Point(125, 125));
	EXPECT_EQ(child->get_global_pos(), Point(225, 175));
}

TEST_F(WindowFixture, ShowGivesInitialFocusToTheLastFocusableFrame) {
	PlaceContainer *c = nullptr;
	Window *w = make_window(root, Window::MODE_POPUP, 0, Point(50, 20), &c);
	// Focus mode 2 lets a frame receive the initial focus; mode 1, used in the next test, does
	// not.
	ProbeWidget *a = new ProbeWidget("a", &log, 2);
	ProbeWidget *b = new ProbeWidget("b", &log, 2);
	c->place(a, Rect(0, 0, 10, 10));
	c->place(b, Rect(20, 0, 10, 10));
	w->show();
	EXPECT_EQ(w->get_focus(), b);
	EXPECT_TRUE(log.has("b:focus_enter"));

	// hidden and shown again: the focus stays where it was
	a->grab_focus();
	log.clear();
	w->hide();
	// The exact match shows that only the focused frame hears window_hid: b logs nothing, and a
	// gets no focus_exit.
	EXPECT_EQ(log.lines, std::vector<std::string>{ "a:window_hid" });
	w->show();
	EXPECT_EQ(w->get_focus(), a);
	// The window kept its focus frame while hidden, so there is no second focus_enter.
	EXPECT_FALSE(log.has("a:focus_enter"));
}

TEST_F(WindowFixture, ShowWithoutFocusableFrameKeepsNoFocus) {
	PlaceContainer *c = nullptr;
	Window *w = make_window(root, Window::MODE_POPUP, 0, Point(50, 20), &c);
	c->place(new ProbeWidget("a", &log, 1), Rect(0, 0, 10, 10));
	w->show();
	EXPECT_EQ(w->get_focus(), nullptr);
}

TEST_F(WindowFixture, ShowTakesHoverAndGrabFromTheActiveWindow) {
	ProbeWidget *under = new ProbeWidget("under", &log);
	top->place(under, Rect(0, 0, 100, 100));
	// place() only asks for a layout. Without this pass the widget would have no area yet for the
	// mouse to hit.
	root->process_updates();
	root->mouse_motion(Point(5, 5), Point(), 0);
	// The press makes the widget the grab frame, on top of the hover it got from the motion.
	root->mouse_button(Point(5, 5), 1, true, 0);
	ASSERT_EQ(root->get_grab_frame(), under);
	log.clear();

	Window *w = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	w->set_pos(Point(300, 300));
	w->show();
	// One leave and nothing else: the grab ends without a button release being sent to the widget.
	EXPECT_EQ(log.lines, std::vector<std::string>{ "under:leave" });
	EXPECT_EQ(root->get_hover_frame(), nullptr);
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	EXPECT_EQ(root->get_pressed_buttons(), 1); // the mask stays
}

TEST_F(WindowFixture, PlainChildWindowNeverEntersTheModalStack) {
	Window *w = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	EXPECT_TRUE(w->is_visible());
	w->hide();
	EXPECT_FALSE(w->is_visible());
	w->show();
	EXPECT_TRUE(w->is_visible());
	// A normal window neither joins the modal stack nor takes the active role from root, even
	// right after show().
	EXPECT_EQ(root->get_modal_window(0), nullptr);
	EXPECT_EQ(root->get_active_window(), root);
}

TEST_F(WindowFixture, SetPosQueuesOldAndNewArea) {
	Window *w = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	root->process_updates();
	w->set_pos(Point(100, 50));
	ASSERT_EQ(root->get_update_rect_count(), 2);
	// The newest entry comes first, so the old area was queued before the new one. They do not
	// touch and therefore stay two entries.
	EXPECT_EQ(root->get_update_rect(0), Rect(100, 50, 10, 10));
	EXPECT_EQ(root->get_update_rect(1), Rect(0, 0, 10, 10));
}

TEST_F(WindowFixture, NoUpdatesDropsRequests) {
	Window *w = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	root->process_updates();
	w->set_no_updates(true);
	w->set_pos(Point(100, 50));
	EXPECT_EQ(root->get_update_rect_count(), 0);
	w->set_no_updates(false);
	w->queue_update(Rect(0, 0, 5, 5));
	// A single entry shows that the rectangles of the move were dropped, not held back: the old
	// area at (0, 0) would have made a second one.
	EXPECT_EQ(root->get_update_rect_count(), 1);
}

TEST_F(WindowFixture, RaiseMovesToTheEnd) {
	Window *a = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	Window *b = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	Window *c = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));
	// list: c, b, a
	c->raise();
	EXPECT_EQ(root->get_first_child(), b);
	EXPECT_EQ(b->get_next_sibling(), a);
	EXPECT_EQ(a->get_next_sibling(), c);
	c->raise(); // already last
	EXPECT_EQ(a->get_next_sibling(), c);
	root->raise(); // nothing for the root
	// The list is b, a, c at this point, so raising its head gives a, c, b.
	b->raise();
	EXPECT_EQ(root->get_first_child(), a);
	EXPECT_EQ(c->get_next_sibling(), b);
}

TEST_F(WindowFixture, SkinChangeReachesEveryWindowAndFrame) {
	ProbeWidget *a = new ProbeWidget("a", &log);
	top->place(a, Rect(0, 0, 10, 10));
	PlaceContainer *c = nullptr;
	Window *w = make_window(root, Window::MODE_POPUP, Window::PLACEMENT_CENTER, Point(40, 20), &c);
	c->place(new ProbeWidget("b", &log), Rect(0, 0, 10, 10));
	SignalProbe root_probe, child_probe;
	root->skin_changed_signal.connect(&root_probe, &SignalProbe::hit);
	w->skin_changed_signal.connect(&child_probe, &SignalProbe::hit);

	// One call on the root goes through its frames and its child windows, including the popup that
	// was never shown, and fires the signal of each window once.
	root->skin_changed();
	EXPECT_TRUE(log.has("a:skin_changed"));
	EXPECT_TRUE(log.has("b:skin_changed"));
	EXPECT_EQ(root_probe.calls, 1);
	EXPECT_EQ(child_probe.calls, 1);
	// placement applied again even while hidden
	EXPECT_EQ(w->get_pos(), Point((750 - 40) / 2, (550 - 20) / 2));
}

TEST_F(WindowFixture, ServicesOfAWindowWithoutRootReportAndAnswerNull) {
	testing::internal::CaptureStdout();
	// With no parent there is no root to supply skin, painter or timer, so each getter answers
	// null.
	Window orphan(nullptr, Window::MODE_POPUP, 0);
	EXPECT_EQ(orphan.get_skin(), nullptr);
	EXPECT_EQ(orphan.get_painter(), nullptr);
	EXPECT_EQ(orphan.get_timer(), nullptr);
	// These three need the root as well; the test asks only that they return without one.
	orphan.show();
	orphan.hide();
	orphan.queue_update(Rect(0, 0, 5, 5));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("-- No root\n"), std::string::npos);
}

TEST_F(WindowFixture, DestroyingAParentDestroysItsChildrenAndTrees) {
	bool child_frame_gone = false, grandchild_frame_gone = false;
	PlaceContainer *c = nullptr;
	Window *parent = make_window(root, Window::MODE_POPUP, 0, Point(10, 10));
	Window *child = make_window(parent, Window::MODE_POPUP, 0, Point(10, 10), &c);
	ProbeWidget *cw = new ProbeWidget("cw", &log);
	// The flags live outside the widgets so that they can still be read after the widgets are
	// gone.
	cw->destroyed = &child_frame_gone;
	c->place(cw, Rect(0, 0, 5, 5));
	Window *grandchild = make_window(child, Window::MODE_NORMAL, 0, Point(10, 10), &c);
	ProbeWidget *gw = new ProbeWidget("gw", &log);
	gw->destroyed = &grandchild_frame_gone;
	c->place(gw, Rect(0, 0, 5, 5));
	(void)grandchild;
	Window *sibling = make_window(root, Window::MODE_NORMAL, 0, Point(10, 10));

	// Takes child and grandchild along, two levels down, with their frames. root must also unlink
	// parent: sibling was added later and stood before it, so its next pointer has to become null.
	delete parent;
	EXPECT_TRUE(child_frame_gone);
	EXPECT_TRUE(grandchild_frame_gone);
	EXPECT_EQ(root->get_first_child(), sibling);
	EXPECT_EQ(sibling->get_next_sibling(), nullptr);
}
