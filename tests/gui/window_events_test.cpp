/*
 * Drives a root window with synthetic mouse and key events and checks how it routes them between
 * nested windows and the frames inside them. Probe widgets and signal recorders write to one
 * shared log, so an expected list pins the order of events across both. Most tests build a tree,
 * call settle() and then send events; the exact comparisons that follow count on the log being
 * empty at that point. Active window, focus, grab and hover are read back from the windows
 * themselves. The last test builds its own root with real box containers and a default skin, so
 * positions there come from layout instead of fixed rectangles.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/containers/box_container.h"
#include "tests/gui/window_test_support.h"

using GUI::Point;
using GUI::Rect;
using GUI::Window;

namespace {

// Records the window signals it is connected to.
struct SignalRecorder : public GUI::SignalTarget {
	// Must be set before a connected window emits a signal, because both handlers use it
	// unchecked.
	EventLog *log = nullptr;
	std::string name;

	void cancelled() { log->add(name + ":cancel"); }
	// Modifiers are reduced to a " mod" suffix and the two unnamed arguments are dropped. Pressing
	// 'a' on the root without modifiers logs "root:signal 97 down".
	void key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {
		log->add(name + ":signal " + std::to_string(p_keycode) + (p_pressed ? " down" : " up") +
				(p_modifiers ? " mod" : ""));
	}
	void listen(Window *p_window) {
		p_window->cancel_signal.connect(this, &SignalRecorder::cancelled);
		p_window->key_signal.connect(this, &SignalRecorder::key);
	}
};

struct EventsFixture : public WindowFixture {
	SignalRecorder root_signals;

	void SetUp() override {
		// The base set-up comes first because listen() dereferences root.
		WindowFixture::SetUp();
		root_signals.log = &log;
		root_signals.name = "root";
		root_signals.listen(root);
	}

	// Positions are in root coordinates, whichever window ends up with the event. Button 1, the
	// default, is the left one.
	void press(const Point &p_pos, int p_button = 1) { root->mouse_button(p_pos, p_button, true, 0); }
	void release(const Point &p_pos, int p_button = 1) { root->mouse_button(p_pos, p_button, false, 0); }
	// Keys enter at the root even while a popup is active, so tests using this helper also cover
	// the forwarding to the active window.
	void key(unsigned long p_code, int p_mods = 0, bool p_pressed = true) { root->key(0, p_code, p_pressed, false, p_mods); }
};

} // namespace

TEST_F(EventsFixture, FindWindowAtPrefersLaterVisibleWindows) {
	PlaceContainer *c;
	// There is no show() here: the lookups below rely on MODE_NORMAL windows being visible
	// already. The container returned through c is not needed.
	Window *a = popup(root, Rect(100, 100, 50, 50), &c, Window::MODE_NORMAL);
	Window *b = popup(root, Rect(120, 120, 50, 50), &c, Window::MODE_NORMAL);
	// list: b, a: a lies on top
	EXPECT_EQ(root->find_window_at(Point(130, 130)), a);
	// a covers 100 to 149 on both axes and b covers 120 to 169, so 160 lies in b alone, while 130
	// above lies in both.
	EXPECT_EQ(root->find_window_at(Point(160, 160)), b);
	EXPECT_EQ(root->find_window_at(Point(10, 10)), root);
	// A point outside the root gives null, not the root as a fallback.
	EXPECT_EQ(root->find_window_at(Point(750, 10)), nullptr);
	a->hide();
	EXPECT_EQ(root->find_window_at(Point(130, 130)), b);
	// The position is relative to b: 120 + 5 = 125, so inner covers 125 to 134 in root coordinates
	// and contains (126, 126).
	Window *inner = popup(b, Rect(5, 5, 10, 10), &c, Window::MODE_NORMAL);
	EXPECT_EQ(root->find_window_at(Point(126, 126)), inner);
	// Hiding b takes its child inner out of the search too, although inner itself was not hidden.
	// a would also cover this point but is still hidden.
	b->hide();
	EXPECT_EQ(root->find_window_at(Point(126, 126)), root);
}

TEST_F(EventsFixture, TabWalksInOrderOfAddingAndWraps) {
	// The last argument is the focus mode: 2 takes focus by Tab or click, 1 by click but not by
	// Tab, and 0 not at all.
	ProbeWidget *a = add(top, "a", Rect(0, 0, 10, 10), 2);
	add(top, "skip", Rect(20, 0, 10, 10), 1);
	// The nested container checks that Tab descends into it at its place among the siblings: b and
	// c come after a and before d.
	PlaceContainer *inner = new PlaceContainer;
	top->place(inner, Rect(40, 0, 100, 20));
	ProbeWidget *b = add(inner, "b", Rect(0, 0, 10, 10), 2);
	ProbeWidget *c = add(inner, "c", Rect(20, 0, 10, 10), 2);
	ProbeWidget *d = add(top, "d", Rect(200, 0, 10, 10), 2);
	settle();

	// no focus: Tab takes the first, Shift+Tab the last
	key(KEY_TAB);
	EXPECT_EQ(root->get_focus(), a);
	EXPECT_EQ(log.lines, std::vector<std::string>{ "a:focus_enter" });
	root->set_focus(nullptr);
	key(KEY_TAB, KEY_MASK_SHIFT);
	EXPECT_EQ(root->get_focus(), d);

	// Entry 0 is the starting focus and entry i the focus after i Tabs, so the loop starts at 1.
	// The final a checks the wrap from d.
	GUI::Frame *forward[] = { a, b, c, d, a };
	root->set_focus(a);
	for (int i = 1; i < 5; i++) {
		key(KEY_TAB);
		EXPECT_EQ(root->get_focus(), forward[i]) << i;
	}
	GUI::Frame *backward[] = { a, d, c, b, a };
	for (int i = 1; i < 5; i++) {
		key(KEY_TAB, KEY_MASK_SHIFT);
		EXPECT_EQ(root->get_focus(), backward[i]) << i;
	}
	// Tab never reaches the key signal
	EXPECT_TRUE(log.with_prefix("root:signal").empty());

	log.clear();
	key(KEY_TAB);
	// The focus frame sees the key before the focus moves, and it loses focus before the next
	// frame gains it.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:key 3 down", "a:focus_exit", "b:focus_enter" }));
}

TEST_F(EventsFixture, TabWithASingleOrNoFocusableFrame) {
	add(top, "click", Rect(0, 0, 10, 10), 1);
	settle();
	key(KEY_TAB);
	EXPECT_EQ(root->get_focus(), nullptr);
	EXPECT_TRUE(log.lines.empty()); // not even the key signal

	ProbeWidget *only = add(top, "only", Rect(20, 0, 10, 10), 2);
	settle();
	only->grab_focus();
	// Drops the focus_enter that grab_focus() logged.
	log.clear();
	key(KEY_TAB);
	EXPECT_EQ(root->get_focus(), only);
	// With one candidate the walk wraps back to the same frame, which still gets a full exit and
	// enter pair.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "only:key 3 down", "only:focus_exit", "only:focus_enter" }));
}

TEST_F(EventsFixture, ConsumedKeysStopAtTheFocusFrame) {
	ProbeWidget *a = add(top, "a", Rect(0, 0, 10, 10), 2);
	add(top, "b", Rect(20, 0, 10, 10), 2);
	settle();
	a->grab_focus();
	// A consumed key ends at the frame: Tab does not move the focus, and 'x' (120) leaves no
	// "root:signal" line.
	a->consume_keys = true;
	log.clear();
	key(KEY_TAB);
	key('x');
	EXPECT_EQ(root->get_focus(), a);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:key 3 down", "a:key 120 down" }));
}

TEST_F(EventsFixture, ReleasesAndPlainKeysReachTheKeySignal) {
	settle();
	key('a', 0, true);
	key('a', 0, false);
	key(KEY_TAB, 0, false); // a Tab release is not a focus move
	key(KEY_ESCAPE);        // Escape on the root closes nothing
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "root:signal 97 down", "root:signal 97 up", "root:signal 3 up",
								 "root:signal 7 down" }));
}

TEST_F(EventsFixture, ArrowKeysMoveByGeometry) {
	//    [n]
	// [w][f][e]
	//    [s]
	ProbeWidget *n = add(top, "n", Rect(100, 0, 20, 20), 2);
	ProbeWidget *w = add(top, "w", Rect(50, 50, 20, 20), 2);
	ProbeWidget *f = add(top, "f", Rect(100, 50, 20, 20), 2);
	ProbeWidget *e = add(top, "e", Rect(150, 50, 20, 20), 2);
	ProbeWidget *s = add(top, "s", Rect(100, 100, 20, 20), 2);
	// In the same column as s but further down, so Down from f has to prefer the nearer frame.
	add(top, "far", Rect(100, 300, 20, 20), 2);
	settle();

	struct Case {
		unsigned long key;
		GUI::Frame *expected;
	} cases[] = { { KEY_UP, n }, { KEY_LEFT, w }, { KEY_RIGHT, e }, { KEY_DOWN, s } };
	for (const Case &c : cases) {
		// Each case starts from the centre again; otherwise the second arrow would start from n.
		root->set_focus(f);
		log.clear();
		key(c.key);
		EXPECT_EQ(root->get_focus(), c.expected) << c.key;
		// the arrow still reaches the key signal
		EXPECT_EQ(log.lines.back(), "root:signal " + std::to_string(c.key) + " down");
	}

	// nothing above the top-most frame: the focus stays
	root->set_focus(n);
	log.clear();
	key(KEY_UP);
	EXPECT_EQ(root->get_focus(), n);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "n:key 186 down", "root:signal 186 down" }));

	// without a focus frame arrows only reach the signal
	root->set_focus(nullptr);
	log.clear();
	key(KEY_DOWN);
	EXPECT_EQ(root->get_focus(), nullptr);
	EXPECT_EQ(log.lines, std::vector<std::string>{ "root:signal 187 down" });
}

TEST_F(EventsFixture, EscapeClosesOnlyTheTopPopup) {
	PlaceContainer *c1, *c2;
	Window *p1 = popup(root, Rect(10, 10, 100, 100), &c1);
	Window *p2 = popup(root, Rect(200, 10, 100, 100), &c2);
	SignalRecorder r1, r2;
	// One log for both recorders, so the order between the two popups can be checked as well.
	r1.log = r2.log = &log;
	r1.name = "p1";
	r2.name = "p2";
	r1.listen(p1);
	r2.listen(p2);
	p1->show();
	p2->show();
	settle();

	// p2 was shown last and so gets the key. Its cancel signal comes before its key signal, which
	// still fires although the popup has just closed.
	key(KEY_ESCAPE);
	EXPECT_FALSE(p2->is_visible());
	EXPECT_TRUE(p1->is_visible());
	EXPECT_EQ(root->get_active_window(), p1);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "p2:cancel", "p2:signal 7 down" }));

	// a popup that is not on top stays open; the key still reaches its signal
	p2->show();
	log.clear();
	// Sent straight to p1, since the root would forward the key to p2.
	p1->key(0, KEY_ESCAPE, true, false, 0);
	EXPECT_TRUE(p1->is_visible());
	EXPECT_EQ(log.lines, std::vector<std::string>{ "p1:signal 7 down" });

	// while a popup is active the root's signal hears nothing
	log.clear();
	key('q');
	EXPECT_EQ(log.lines, std::vector<std::string>{ "p2:signal 113 down" });
}

TEST_F(EventsFixture, EscapeDoesNotCloseAModalWindow) {
	PlaceContainer *c;
	Window *m = popup(root, Rect(10, 10, 100, 100), &c, Window::MODE_MODAL);
	m->show();
	key(KEY_ESCAPE);
	EXPECT_TRUE(m->is_visible());
}

TEST_F(EventsFixture, PressOutsideClosesPopupThenReachesTheRoot) {
	ProbeWidget *under = add(top, "under", Rect(0, 0, 100, 100));
	PlaceContainer *c;
	Window *p = popup(root, Rect(300, 300, 100, 100), &c);
	add(c, "item", Rect(0, 0, 100, 100));
	SignalRecorder r;
	r.log = &log;
	r.name = "popup";
	r.listen(p);
	p->show();
	settle();

	press(Point(5, 6));
	EXPECT_FALSE(p->is_visible());
	EXPECT_EQ(root->get_active_window(), root);
	// The root was not receiving input while the popup was open, so under has not been entered
	// yet. It gets an enter and a motion with zero movement before the button.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "popup:cancel", "under:enter", "under:motion 5,6 0,0 0",
								 "under:button 5,6 1 down" }));
	EXPECT_EQ(root->get_grab_frame(), under);
}

TEST_F(EventsFixture, NestedPopupsCloseFromTheTop) {
	PlaceContainer *dc, *lc;
	Window *dialog = popup(root, Rect(100, 100, 200, 200), &dc);
	add(dc, "dialog_item", Rect(0, 0, 200, 200));
	// Placed relative to the dialog, so its origin in root coordinates is (110, 110).
	Window *list = popup(dialog, Rect(10, 10, 50, 50), &lc);
	add(lc, "list_item", Rect(0, 0, 50, 50));
	SignalRecorder rd, rl;
	rd.log = rl.log = &log;
	rd.name = "dialog";
	rl.name = "list";
	rd.listen(dialog);
	rl.listen(list);

	// inside the dialog, outside the list: only the list closes
	dialog->show();
	list->show();
	settle();
	// 250 - 100 = 150 on both axes: inside the 200 wide dialog but past the list, which ends at
	// 160 in root coordinates.
	press(Point(250, 250));
	EXPECT_FALSE(list->is_visible());
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(root->get_active_window(), dialog);
	// the dialog is still on the stack, so it takes the press without a motion
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "list:cancel", "dialog_item:button 150,150 1 down" }));
	// Ends the grab that the press gave dialog_item, so the next press can choose its target
	// afresh.
	release(Point(250, 250));

	// a press inside the list reaches it
	list->show();
	settle();
	// 115 - 110 = 5, hence "5,5" in the list's own coordinates.
	press(Point(115, 115));
	EXPECT_TRUE(list->is_visible());
	EXPECT_EQ(log.lines, std::vector<std::string>{ "list_item:button 5,5 1 down" });
	release(Point(115, 115));

	// outside both: the list first, then the dialog
	settle();
	press(Point(5, 5));
	EXPECT_FALSE(list->is_visible());
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(root->get_active_window(), root);
	// An assert, because the next lines index the log. Whatever follows the two cancels is left
	// open here.
	ASSERT_GE(log.lines.size(), 2u);
	EXPECT_EQ(log.lines[0], "list:cancel");
	EXPECT_EQ(log.lines[1], "dialog:cancel");
}

TEST_F(EventsFixture, PressOutsideAModalWindowGoesToIt) {
	add(top, "under", Rect(0, 0, 100, 100));
	PlaceContainer *c;
	Window *m = popup(root, Rect(300, 300, 100, 100), &c, Window::MODE_MODAL);
	add(c, "item", Rect(0, 0, 100, 100));
	m->show();
	settle();
	// The point lies over "under", yet the modal window neither closes nor lets the press through
	// to it.
	press(Point(5, 5));
	release(Point(5, 5));
	EXPECT_TRUE(m->is_visible());
	EXPECT_EQ(root->get_active_window(), m);
	EXPECT_TRUE(log.lines.empty()); // (-295, -295) hits nothing
	press(Point(310, 320));
	EXPECT_EQ(log.lines, std::vector<std::string>{ "item:button 10,20 1 down" });
}

TEST_F(EventsFixture, PressOnAPlainWindowMakesItActive) {
	PlaceContainer *c;
	Window *plain = popup(root, Rect(300, 300, 100, 100), &c, Window::MODE_NORMAL);
	ProbeWidget *item = add(c, "item", Rect(0, 0, 100, 100), 2);
	add(top, "under", Rect(0, 0, 100, 100));
	settle();
	// the root is active: it takes the press itself
	press(Point(310, 310));
	EXPECT_TRUE(log.lines.empty());
	release(Point(310, 310));

	// once another window is active, presses choose their window
	Window *p;
	PlaceContainer *pc;
	// The popup is away from (310, 310), so the next press falls outside it: it closes, and the
	// press goes on to the plain window under the pointer.
	p = popup(root, Rect(500, 0, 50, 50), &pc);
	p->show();
	press(Point(310, 310));
	EXPECT_EQ(root->get_active_window(), plain);
	EXPECT_EQ(plain->get_focus(), item);
	release(Point(310, 310));
	settle();
	// Sent to the root but delivered to plain's focus frame; the root's own key signal stays
	// silent.
	key('k');
	EXPECT_EQ(log.lines, std::vector<std::string>{ "item:key 107 down" });

	// hiding the active plain window gives the input back
	plain->hide();
	EXPECT_EQ(root->get_active_window(), root);
}

TEST_F(EventsFixture, DragOffAWidgetKeepsTheGrab) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20), 1);
	add(top, "b", Rect(50, 10, 20, 20));
	settle();

	root->mouse_motion(Point(15, 15), Point(), 0);
	press(Point(15, 15));
	EXPECT_EQ(root->get_focus(), a);
	// The pointer is now over b, but a holds the grab: it gets a leave and still receives the
	// motion, at 55 - 10 = 45.
	root->mouse_motion(Point(55, 15), Point(40, 0), 1);
	root->mouse_motion(Point(0, 0), Point(-55, -15), 1);
	root->mouse_motion(Point(55, 15), Point(55, 15), 1);
	// The release still belongs to a. Once the grab has ended, b is entered without a further
	// motion.
	release(Point(55, 15));
	EXPECT_EQ(log.lines, (std::vector<std::string>{
								 "a:enter", "a:motion 5,5 0,0 0", "a:focus_enter", "a:button 5,5 1 down",
								 "a:leave", "a:motion 45,5 40,0 1", "a:motion -10,-10 -55,-15 1", "a:motion 45,5 55,15 1",
								 "a:button 45,5 1 up", "b:enter" }));
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	EXPECT_EQ(root->get_hover_frame(), root->get_root_frame()->find_frame_at(Point(55, 15), root->get_size(), nullptr));
}

TEST_F(EventsFixture, SecondButtonKeepsTheGrab) {
	add(top, "a", Rect(10, 10, 20, 20));
	add(top, "b", Rect(50, 10, 20, 20));
	settle();
	press(Point(15, 15), 1);
	// Pressed over b but delivered to a at 45,5, because the first press already set the grab.
	press(Point(55, 15), 3);
	release(Point(55, 15), 1);
	// Buttons are kept as a bit mask, button n at bit n - 1. With 1 released, button 3 leaves 1 <<
	// 2 = 4, and the grab lasts until the mask is 0.
	EXPECT_EQ(root->get_pressed_buttons(), 4);
	EXPECT_NE(root->get_grab_frame(), nullptr);
	release(Point(56, 15), 3);
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:button 5,5 1 down", "a:button 45,5 3 down", "a:button 45,5 1 up",
								 "a:button 46,5 3 up" }));
}

TEST_F(EventsFixture, WheelNeitherGrabsNorFocuses) {
	add(top, "a", Rect(10, 10, 20, 20), 2);
	settle();
	// Buttons 4 and 5 are the wheel. They reach the frame as ordinary button events but leave the
	// mask, the grab and the focus alone, even on a frame that accepts focus.
	press(Point(15, 15), 4);
	release(Point(15, 15), 4);
	press(Point(15, 15), 5);
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	EXPECT_EQ(root->get_focus(), nullptr);
	EXPECT_EQ(root->get_pressed_buttons(), 0);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:button 5,5 4 down", "a:button 5,5 4 up", "a:button 5,5 5 down" }));
}

TEST_F(EventsFixture, PressesThatCannotFocus) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20), 2);
	add(top, "none", Rect(50, 10, 20, 20), 0);
	ProbeWidget *right = add(top, "right", Rect(90, 10, 20, 20), 2);
	settle();
	a->grab_focus();
	// A press on a frame that takes no focus leaves the current focus in place instead of clearing
	// it.
	press(Point(55, 15));
	release(Point(55, 15));
	EXPECT_EQ(root->get_focus(), a);
	press(Point(95, 15), 3); // only the left button focuses
	release(Point(95, 15), 3);
	EXPECT_EQ(root->get_focus(), a);
	(void)right;
	// a press on the background hits no frame
	log.clear();
	press(Point(400, 400));
	EXPECT_TRUE(log.lines.empty());
	EXPECT_EQ(root->get_grab_frame(), nullptr);
	// A press that hits no frame is not recorded in the mask either, so it needs no matching
	// release.
	EXPECT_EQ(root->get_pressed_buttons(), 0);
	// a button number of 0 is ignored
	press(Point(15, 15), 0);
	EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventsFixture, DoubleClickReachesTheFrameUnderThePointer) {
	add(top, "a", Rect(10, 10, 20, 20));
	add(top, "b", Rect(50, 10, 20, 20));
	PlaceContainer *c;
	Window *p = popup(root, Rect(300, 300, 50, 50), &c);
	add(c, "item", Rect(0, 0, 50, 50));
	settle();
	press(Point(15, 15));
	// a holds the grab, yet b gets the event, at (55 - 50, 12 - 10) = 5,2.
	root->mouse_doubleclick(Point(55, 12), 0); // ignores the grab
	release(Point(15, 15));
	p->show();
	// Used in place of settle() so the earlier log lines survive; the layout pass is what adds
	// "item:resized 50,50".
	root->process_updates();
	root->mouse_doubleclick(Point(310, 305), 0);
	// A single press at this point outside the popup would close it.
	root->mouse_doubleclick(Point(5, 5), 0); // closes nothing
	EXPECT_TRUE(p->is_visible());
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:button 5,5 1 down", "b:double 5,2", "a:button 5,5 1 up",
								 "item:resized 50,50", "item:double 10,5" }));
}

TEST_F(EventsFixture, HoverOnlyChangesOnMotion) {
	add(top, "a", Rect(10, 10, 20, 20));
	add(top, "b", Rect(50, 10, 20, 20));
	settle();
	root->mouse_motion(Point(15, 15), Point(), 0);
	root->mouse_motion(Point(16, 15), Point(1, 0), 0);
	root->mouse_motion(Point(55, 15), Point(39, 0), 0);
	// No frame lies here: b is left, nothing is entered and the motion is logged by nobody.
	root->mouse_motion(Point(300, 300), Point(), 0);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "a:enter", "a:motion 5,5 0,0 0", "a:motion 6,5 1,0 0", "a:leave",
								 "b:enter", "b:motion 5,5 39,0 0", "b:leave" }));
	EXPECT_EQ(root->get_hover_frame(), nullptr);
}

TEST_F(EventsFixture, EventsWithoutRootFrameAreIgnored) {
	// An active popup with no root frame, so every event below has no frame to go to. The root's
	// key signal stays silent too, because the popup has the input.
	Window *bare = new Window(root, Window::MODE_POPUP, 0);
	bare->set_size(Point(100, 100));
	bare->show();
	press(Point(10, 10));
	root->key(0, KEY_TAB, true, false, 0);
	root->mouse_motion(Point(10, 10), Point(), 0);
	root->mouse_doubleclick(Point(10, 10), 0);
	release(Point(10, 10));
	EXPECT_EQ(root->get_active_window(), bare);
	EXPECT_TRUE(log.lines.empty());
}


TEST(WindowWithBoxes, HitTestAndFocusOrderThroughStyledBoxes) {
	ProbePainter painter;
	NullTimer timer;
	GUI::Skin skin; // default skin: the container style boxes have margins
	EventLog log;
	// Declared after the painter, timer, skin and log, so it is destroyed before them and they
	// outlive it.
	Window root(&painter, &timer, &skin);

	GUI::VBoxContainer *column = new GUI::VBoxContainer;
	GUI::HBoxContainer *row = new GUI::HBoxContainer;
	ProbeWidget *a = new ProbeWidget("a", &log, 2);
	ProbeWidget *b = new ProbeWidget("b", &log, 2);
	ProbeWidget *c = new ProbeWidget("c", &log, 2);
	a->set_minimum_size(Point(30, 20));
	b->set_minimum_size(Point(30, 20));
	c->set_minimum_size(Point(30, 20));
	row->add_frame(a);
	row->add_frame(b);
	column->add_frame(row);
	column->add_frame(c);
	root.set_root_frame(column);
	root.set_size(Point(400, 300));
	// Runs the layout; the positions and sizes read below depend on it.
	root.process_updates();

	// every widget is hit at its own origin, wherever the margins put it
	for (ProbeWidget *w : { a, b, c }) {
		Point at = w->get_global_pos();
		// Starts at a value the lookup should not return, so reading (0, 0) afterwards shows that
		// find_frame_at() wrote it.
		Point local(-1, -1);
		EXPECT_EQ(column->find_frame_at(at, root.get_size(), &local), w) << w->name;
		EXPECT_EQ(local, Point());
		EXPECT_EQ(w->get_size(), w->get_assigned_size());
	}
	EXPECT_LT(a->get_global_pos().x, b->get_global_pos().x);
	EXPECT_LT(a->get_global_pos().y, c->get_global_pos().y);

	// Tab runs in the order of adding, arrows by geometry
	root.key(0, KEY_TAB, true, false, 0);
	EXPECT_EQ(root.get_focus(), a);
	root.key(0, KEY_TAB, true, false, 0);
	EXPECT_EQ(root.get_focus(), b);
	root.key(0, KEY_TAB, true, false, 0);
	EXPECT_EQ(root.get_focus(), c);
	root.key(0, KEY_TAB, true, false, 0);
	EXPECT_EQ(root.get_focus(), a);
	root.key(0, KEY_DOWN, true, false, 0);
	EXPECT_EQ(root.get_focus(), c);
	// a and b share the row above c, and Up settles on a.
	root.key(0, KEY_UP, true, false, 0);
	EXPECT_EQ(root.get_focus(), a);
	root.key(0, KEY_RIGHT, true, false, 0);
	EXPECT_EQ(root.get_focus(), b);

	// a click focuses and reaches the widget in its own coordinates
	Point at = c->get_global_pos();
	log.clear();
	root.mouse_button(at + Point(3, 4), 1, true, 0);
	EXPECT_EQ(root.get_focus(), c);
	// Looks for a single line because the click also moves the focus, which adds lines of its own.
	EXPECT_TRUE(log.has("c:button 3,4 1 down"));
}
