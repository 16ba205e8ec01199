/*
 * Deletes windows and widgets while they hold the focus, the hover, a pressed button or the input
 * of a popup, and then checks where the root window sends its input next. The deletion comes from
 * the test itself, from a signal slot through Killer, or from a widget's own event handler through
 * DeletingWidget. Many tests then run exercise(), which sends fresh input through the surviving
 * root so that a pointer left behind gets used. The fixture deletes the root at the end, so a test
 * that destroys it earlier has to clear that pointer.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "tests/gui/window_test_support.h"

// Destruction in every order a screen can cause; run under the sanitizers,
// a stale pointer shows up as a use after free.

using GUI::Point;
using GUI::Rect;
using GUI::Window;

namespace {

struct DestructionFixture : public WindowFixture {
	// one full round of input and a pass, touching every routing path
	void exercise() {
		root->mouse_motion(Point(15, 15), Point(), 0);
		root->mouse_button(Point(15, 15), 1, true, 0);
		// A drag with button 1 still down, moved by 115 - 15 = 100 on both axes, so the release
		// comes far from the point that was pressed.
		root->mouse_motion(Point(115, 115), Point(100, 100), 1);
		root->mouse_button(Point(115, 115), 1, false, 0);
		root->key(0, KEY_TAB, true, false, 0);
		root->key(0, KEY_DOWN, true, false, 0);
		root->key('a', 0, true, false, 0);
		root->mouse_doubleclick(Point(15, 15), 0);
		root->process_updates();
	}
};

// Deletes a window (or a frame) from inside a signal or a notice.
struct Killer : public GUI::SignalTarget {
	// Set again by a test that reuses the killer for a second window. It is null after a kill, and
	// a further call would then delete nothing but still be counted.
	Window *window = nullptr;
	int calls = 0;
	void kill() {
		calls++;
		delete window;
		window = nullptr;
	}
	// Takes the arguments of key_signal only to fit its signature; the deletion does not depend on
	// the key.
	void kill_on_key(unsigned long, unsigned long, bool, bool, int) { kill(); }
};

// Widget that deletes a window when it is released on, or itself when it
// loses the focus.
class DeletingWidget : public ProbeWidget {
public:
	// Points to the caller's variable and not to the window, so the test can see from a null there
	// that the deletion took place.
	Window **victim = nullptr;
	bool delete_self_on_focus_exit = false;

	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override {
		ProbeWidget::mouse_button(p_pos, p_button, p_pressed, p_modifiers);
		if (!p_pressed && victim && *victim) {
			// The window may contain this widget, in which case the delete destroys the widget
			// too. The target is therefore copied and the caller's variable cleared first, and no
			// member is touched afterwards.
			Window *w = *victim;
			*victim = nullptr;
			delete w;
		}
	}
	void focus_exit() override {
		// The base class handles the event first, since nothing of the object may be used once it
		// has deleted itself.
		ProbeWidget::focus_exit();
		if (delete_self_on_focus_exit)
			delete this;
	}
	DeletingWidget(const char *p_name, EventLog *p_log, int p_focus) :
			ProbeWidget(p_name, p_log, p_focus) {}
};

} // namespace

TEST_F(DestructionFixture, WidgetsDeletedBeforeTheirWindow) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20), 2);
	PlaceContainer *inner = new PlaceContainer;
	top->place(inner, Rect(100, 100, 50, 50));
	ProbeWidget *b = add(inner, "b", Rect(10, 10, 20, 20), 2);
	root->process_updates();
	root->mouse_motion(Point(15, 15), Point(), 0);
	// The button is not released, so the widget is deleted in the middle of a press.
	root->mouse_button(Point(15, 15), 1, true, 0);
	ASSERT_EQ(root->get_focus(), a);

	delete a; // focus, hover and grab frame at once
	EXPECT_EQ(root->get_focus(), nullptr);
	exercise();
	b->grab_focus();
	// Only the container is deleted here; the log entry checked below shows that b, which had the
	// focus, went with it.
	delete inner; // the container of the focus frame
	EXPECT_EQ(root->get_focus(), nullptr);
	EXPECT_TRUE(log.has("b:deleted"));
	exercise();
}

TEST_F(DestructionFixture, RootFrameDeletedBeforeItsWindow) {
	add(top, "a", Rect(10, 10, 20, 20), 2);
	root->process_updates();
	delete top;
	EXPECT_EQ(root->get_root_frame(), nullptr);
	// The window now has no frame to route to, and input and the update pass must still get
	// through.
	exercise();
	root->redraw(Rect());
}

TEST_F(DestructionFixture, PopupDeletedWhileShownAndActive) {
	PlaceContainer *c;
	Window *p = popup(root, Rect(100, 100, 50, 50), &c);
	add(c, "item", Rect(0, 0, 50, 50), 2);
	p->show();
	root->process_updates();
	root->mouse_motion(Point(110, 110), Point(), 0);
	// The press inside the popup has no release before the delete, so the popup dies while the
	// mouse button is held on it.
	root->mouse_button(Point(110, 110), 1, true, 0);
	delete p;
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_EQ(root->get_modal_window(0), nullptr);
	exercise();
}

TEST_F(DestructionFixture, ParentDeletedWhileADescendantPopupIsActive) {
	PlaceContainer *dc, *lc, *sc;
	Window *dialog = popup(root, Rect(100, 100, 200, 200), &dc);
	Window *list = popup(dialog, Rect(10, 10, 50, 50), &lc);
	Window *sub = popup(list, Rect(60, 0, 50, 50), &sc);
	add(sc, "sub_item", Rect(0, 0, 50, 50), 2);
	dialog->show();
	list->show();
	sub->show();
	ASSERT_EQ(root->get_active_window(), sub);

	// list belongs to dialog and sub to list, so one delete takes down all three shown windows.
	// The input cannot stop at either dead parent and has to go back to the root.
	delete dialog;
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_EQ(root->get_modal_window(0), nullptr);
	EXPECT_EQ(root->get_first_child(), nullptr);
	exercise();
}

TEST_F(DestructionFixture, ParentDeletedWhileADescendantPopupIsActiveAboveAnotherPopup) {
	PlaceContainer *c;
	Window *other = popup(root, Rect(400, 100, 50, 50), &c);
	Window *menu = popup(root, Rect(100, 100, 50, 50), &c, Window::MODE_NORMAL);
	Window *sub = popup(menu, Rect(50, 0, 50, 50), &c);
	other->show();
	// sub is shown last and so becomes active above other, although its own parent, menu, is never
	// shown.
	sub->show();
	ASSERT_EQ(root->get_active_window(), sub);
	delete menu;
	// the input goes back to the popup still shown
	EXPECT_EQ(root->get_active_window(), other);
	exercise();
	// With the last popup hidden, the input falls through to the root.
	other->hide();
	EXPECT_EQ(root->get_active_window(), root);
}

TEST_F(DestructionFixture, HidingAParentClosesItsShownPopups) {
	PlaceContainer *dc, *lc;
	Window *dialog = popup(root, Rect(100, 100, 200, 200), &dc);
	Window *list = popup(dialog, Rect(10, 10, 50, 50), &lc);
	dialog->show();
	list->show();
	// Only the parent is hidden by the test; list must close along with it, or it would keep the
	// input while its parent is out of sight.
	dialog->hide();
	EXPECT_FALSE(list->is_visible());
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_EQ(root->get_modal_window(0), nullptr);
	exercise();
}

TEST_F(DestructionFixture, PopupDeletedByItsOwnCancelSignal) {
	PlaceContainer *c;
	Window *p = popup(root, Rect(100, 100, 50, 50), &c);
	add(top, "under", Rect(0, 0, 50, 50));
	Killer killer;
	killer.window = p;
	p->cancel_signal.connect(&killer, &Killer::kill);
	p->show();
	root->process_updates();
	// Drops the entries made so far, so the button entry looked for below can only come from the
	// press that follows.
	log.clear();

	// a press outside: the popup dies in its cancel slot, the press goes on
	root->mouse_button(Point(10, 10), 1, true, 0);
	EXPECT_EQ(killer.calls, 1);
	EXPECT_EQ(root->get_active_window(), root);
	EXPECT_TRUE(log.has("under:button 10,10 1 down"));
	root->mouse_button(Point(10, 10), 1, false, 0);

	// Escape: the same from the key path
	Window *q = popup(root, Rect(100, 100, 50, 50), &c);
	killer.window = q;
	q->cancel_signal.connect(&killer, &Killer::kill);
	q->show();
	// The output is captured and thrown away, so anything printed while the key is handled stays
	// out of the test log.
	testing::internal::CaptureStdout();
	root->key(0, KEY_ESCAPE, true, false, 0);
	testing::internal::GetCapturedStdout();
	// The count runs on from the first popup, so 2 means one cancel for each of them.
	EXPECT_EQ(killer.calls, 2);
	EXPECT_EQ(root->get_active_window(), root);
	exercise();
}

TEST_F(DestructionFixture, WindowDeletedByItsOwnKeySignal) {
	PlaceContainer *c;
	Window *p = popup(root, Rect(100, 100, 50, 50), &c);
	Killer killer;
	killer.window = p;
	p->key_signal.connect(&killer, &Killer::kill_on_key);
	p->show();
	testing::internal::CaptureStdout();
	// The popup is destroyed while its own key signal is being emitted, so the code that emitted
	// it returns to a window that is gone.
	root->key('x', 'x', true, false, 0);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(killer.calls, 1);
	EXPECT_EQ(root->get_active_window(), root);
	exercise();
}

TEST_F(DestructionFixture, DialogDeletedByTheReleaseOnItsButton) {
	PlaceContainer *c;
	Window *dialog = popup(root, Rect(100, 100, 100, 100), &c);
	DeletingWidget *ok = new DeletingWidget("ok", &log, 1);
	c->place(ok, Rect(10, 10, 30, 20));
	ok->victim = &dialog;
	// Covers the same area as the dialog, so once the dialog is gone the points near (115, 115)
	// used by exercise() land on a live widget.
	ProbeWidget *behind = add(top, "behind", Rect(100, 100, 100, 100));
	dialog->show();
	root->process_updates();

	root->mouse_motion(Point(115, 115), Point(), 0);
	root->mouse_button(Point(115, 115), 1, true, 0);
	// The button covers x 110 to 140 and y 110 to 130, so this release reaches it, and its handler
	// deletes the dialog that contains it.
	root->mouse_button(Point(115, 115), 1, false, 0);
	EXPECT_EQ(dialog, nullptr);
	EXPECT_EQ(root->get_active_window(), root);
	exercise();
	(void)behind;
}

TEST_F(DestructionFixture, RootWindowDeletedFromItsOwnButton) {
	DeletingWidget *quit = new DeletingWidget("quit", &log, 1);
	top->place(quit, Rect(10, 10, 30, 20));
	root->process_updates();
	// A separate variable is cleared by the widget, so root itself still holds the old address
	// after the release and must be reset before the fixture deletes it.
	Window *victim = root;
	quit->victim = &victim;
	root->mouse_motion(Point(15, 15), Point(), 0);
	root->mouse_button(Point(15, 15), 1, true, 0);
	root->mouse_button(Point(15, 15), 1, false, 0);
	EXPECT_EQ(victim, nullptr);
	root = nullptr; // already gone
}

TEST_F(DestructionFixture, FocusFrameDeletingItselfWhenItLosesTheFocus) {
	DeletingWidget *a = new DeletingWidget("a", &log, 2);
	a->delete_self_on_focus_exit = true;
	top->place(a, Rect(10, 10, 20, 20));
	ProbeWidget *b = add(top, "b", Rect(40, 10, 20, 20), 2);
	root->process_updates();
	a->grab_focus();
	// Moving the focus to b makes a delete itself halfway through the change, and b must still
	// receive the focus.
	root->key(0, KEY_TAB, true, false, 0);
	EXPECT_TRUE(log.has("a:deleted"));
	EXPECT_EQ(root->get_focus(), b);

	DeletingWidget *c = new DeletingWidget("c", &log, 2);
	c->delete_self_on_focus_exit = true;
	top->place(c, Rect(70, 10, 20, 20));
	root->process_updates();
	c->grab_focus();
	b->grab_focus(); // through set_focus
	EXPECT_TRUE(log.has("c:deleted"));
	EXPECT_EQ(root->get_focus(), b);
	exercise();
}

TEST_F(DestructionFixture, ChildWindowsDeletedInEveryOrder) {
	// three siblings with children, deleted first, middle and last
	for (int order = 0; order < 3; order++) {
		PlaceContainer *c;
		Window *w[3];
		for (int i = 0; i < 3; i++) {
			// The middle window is a normal one and stays hidden, yet its inner popup is shown, so
			// the deletions also meet an active popup whose parent is not on screen.
			w[i] = popup(root, Rect(100 * i, 0, 50, 50), &c, i == 1 ? Window::MODE_NORMAL : Window::MODE_POPUP);
			add(c, "item", Rect(0, 0, 10, 10), 2);
			// This call overwrites c, so the outer window's item has to be added before it.
			Window *inner = popup(w[i], Rect(5, 5, 10, 10), &c);
			add(c, "inner_item", Rect(0, 0, 10, 10), 2);
			if (i != 1)
				w[i]->show();
			inner->show();
		}
		// Rotates the order: 0 1 2, then 1 2 0, then 2 0 1, so over the three rounds each window
		// is once the first, once the second and once the last to go.
		int first = order, second = (order + 1) % 3, third = (order + 2) % 3;
		delete w[first];
		exercise();
		delete w[second];
		exercise();
		delete w[third];
		exercise();
		// Nothing may be left over here, because the next round builds its windows on the same
		// root.
		EXPECT_EQ(root->get_first_child(), nullptr);
		EXPECT_EQ(root->get_active_window(), root);
		EXPECT_EQ(root->get_modal_window(0), nullptr);
	}
}

TEST_F(DestructionFixture, RootDeletedWithShownPopupsAndFocusEverywhere) {
	PlaceContainer *c;
	add(top, "a", Rect(10, 10, 20, 20), 2)->grab_focus();
	Window *p = popup(root, Rect(100, 100, 50, 50), &c);
	add(c, "pi", Rect(0, 0, 10, 10), 2);
	Window *q = popup(p, Rect(10, 10, 30, 30), &c);
	add(c, "qi", Rect(0, 0, 10, 10), 2);
	p->show();
	q->show();
	root->process_updates();
	// The point lies inside p's area, so the mouse is over the popups, not over the root's own
	// widget, when everything is torn down.
	root->mouse_motion(Point(115, 115), Point(), 0);
	// TearDown deletes the root with everything attached
}

TEST_F(DestructionFixture, StackObjectsDestroyedInReverseOrder) {
	// dialogs kept as members of a screen object are destroyed before the root
	Window *stack_root = new Window(&painter, &timer, &skin);
	{
		PlaceContainer *c = new PlaceContainer;
		stack_root->set_root_frame(c);
		// Lives on the stack, so the inner block must end before the root is deleted: a parent
		// deletes the child windows it still has, which must not happen to a stack object.
		Window dialog(stack_root, Window::MODE_POPUP, Window::PLACEMENT_CENTER);
		PlaceContainer *dc = new PlaceContainer;
		dc->set_minimum_size(Point(50, 50));
		dialog.set_root_frame(dc);
		dialog.show();
		EXPECT_EQ(stack_root->get_active_window(), &dialog);
	}
	EXPECT_EQ(stack_root->get_active_window(), stack_root);
	EXPECT_EQ(stack_root->get_first_child(), nullptr);
	// This root was created by the test and is not the fixture's, so it is deleted here.
	delete stack_root;
}
