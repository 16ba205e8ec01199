/*
 * Routes keyboard and mouse input from the root window down to a single frame. Input arriving at
 * the root goes first to another active window, if there is one, with positions shifted into that
 * window's coordinates; a button press there can also close popups and pick a new active window.
 * Inside the receiving window, the frame that took the first press keeps the grab until the last
 * button is released, and other frames get no enter or leave calls meanwhile. Handlers may destroy
 * windows or frames, so Watch guards are tested after such calls before members are used again.
 */
#include "gui/base/frame.h"
#include "gui/base/keyboard.h"
#include "gui/base/window.h"

// Input routing: forwarding from the root to the active window, popups
// closed by a press outside, mouse grab and hover, focus by click, Tab and
// arrow keys, and the key signal for keys no frame consumed.

namespace GUI {

// Children are tried before the window's own area, so a child is hit even where it sticks out of
// its parent. A hidden window hides its whole subtree from the search.
Window *Window::find_window_at(const Point &p_pos) {

	if (!visible)
		return nullptr;

	Window *found = nullptr;
	for (Window *w = first_child; w; w = w->next_sibling) {
		Window *hit = w->find_window_at(p_pos - w->pos);
		if (hit)
			found = hit; // later windows lie on top
	}
	if (found)
		return found;

	if (p_pos.x >= 0 && p_pos.y >= 0 && p_pos.x < size.x && p_pos.y < size.y)
		return this;
	return nullptr;
}

// F loses the focus to N (N may be F)
void Window::move_focus_to(Frame *p_from, Frame *p_to) {

	// The guard on the new frame matters because focus_exit() may destroy it; focus_frame then
	// becomes null below instead of dangling.
	Watch self(this, p_to);
	{
		Watch from(this, p_from);
		from.frame->focus_exit();
		if (!self.window)
			return;
		if (from.frame)
			from.frame->update();
		if (!self.window)
			return;
	}
	focus_frame = self.frame;
	if (!focus_frame)
		return;
	focus_frame->focus_enter();
	if (self.window && self.frame)
		self.frame->update();
}

void Window::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	// Only the root forwards. When the active window is the root itself, handling continues here,
	// which also keeps the call from recursing.
	if (root == this && active_window && active_window != this) {
		active_window->key(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
		return;
	}

	if (!root_frame)
		return;

	Watch self(this);

	if (focus_frame) {
		bool consumed = focus_frame->key(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
		if (!self.window || consumed)
			return;
	}

	if (p_pressed) {

		bool shift = (p_modifiers & KEY_MASK_SHIFT) != 0;

		// Tab searches from the focus frame's parent, or from the root frame when nothing has the
		// focus. Both paths return even if no frame was found, so key_signal does not see these
		// presses.
		if (p_keycode == KEY_TAB) {
			Frame *f = focus_frame;
			if (f && f->get_parent()) {
				Frame *p = f->get_parent();
				Frame *n = shift ? p->find_prev_focus(f) : p->find_next_focus(f);
				if (n)
					move_focus_to(f, n);
				return;
			} else if (!f) {
				if (!root_frame)
					return;
				Frame *n = shift ? root_frame->find_prev_focus(nullptr) : root_frame->find_next_focus(nullptr);
				if (n) {
					Watch nw(this, n);
					focus_frame = n;
					n->focus_enter();
					if (self.window && nw.frame)
						n->update();
				}
				return;
			}
			// a focus frame without a parent: go on
		}

		// Arrow keys search from an edge of the focus frame: its top left corner for up and left,
		// the far edge for right and down. A frame at (10, 20) sized 30 by 8 searches right from
		// (40, 20) and down from (10, 28). Unlike Tab, the key still reaches key_signal after the
		// focus has moved.
		if (focus_frame && root_frame && (p_keycode == KEY_UP || p_keycode == KEY_LEFT || p_keycode == KEY_RIGHT || p_keycode == KEY_DOWN)) {

			Frame *f = focus_frame;
			Point at = f->get_global_pos();
			Point assigned = f->get_assigned_size();
			Point point = at;
			int direction = UP;
			int best = 9999999;

			switch (p_keycode) {
				case KEY_UP:
					direction = UP;
					break;
				case KEY_LEFT:
					direction = LEFT;
					best = 99999999;
					break;
				case KEY_RIGHT:
					point = Point(at.x + assigned.x, at.y);
					direction = RIGHT;
					break;
				default:
					point = Point(at.x, at.y + assigned.y);
					direction = DOWN;
					break;
			}

			Frame *n = root_frame->find_focus_in_direction(point, direction, &best);
			if (!self.window)
				return;
			if (n) {
				move_focus_to(f, n);
				if (!self.window)
					return;
			}
		}

		// Escape closes a popup only while it is on top of the modal stack. If the window
		// survives, key_signal is still called for the key.
		if (p_keycode == KEY_ESCAPE && parent && mode == MODE_POPUP && get_modal_window(0) == this) {
			cancel_signal.call();
			if (!self.window)
				return;
			hide();
			if (!self.window)
				return;
		}
	}

	key_signal.call(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
}

void Window::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) {

	if (root == this && active_window && active_window != this) {

		// A release closes no popups and changes no active window, so it goes where the active
		// window's pressed state and grab are kept.
		if (!p_pressed) {
			Window *a = active_window;
			a->mouse_button(p_pos - a->get_global_pos(), p_button, p_pressed, p_modifiers);
			return;
		}

		std::list<Window *> &stack = root_data->modal_stack;
		// The target is looked up before popups close, while they still cover what lies below. The
		// guard clears it if a cancel slot deletes that window.
		Watch target(find_window_at(p_pos));
		bool closed = false;

		while (!stack.empty()) {
			Window *top = stack.front();
			// Closing stops at a modal window that is no popup, or at the popup that was pressed.
			// Outer popups above it are gone by then.
			if (top->mode != MODE_POPUP || top == target.window)
				break;
			Watch top_watch(top);
			top->cancel_signal.call();
			// hide it unless the slot already did (or deleted it)
			if (top_watch.window && !stack.empty() && stack.front() == top)
				top->hide();
			// A window still on top after hide() is popped explicitly, since the loop would
			// otherwise meet it again.
			if (top_watch.window && !stack.empty() && stack.front() == top)
				top->pop_modal();
			closed = true;
		}

		// A window left on the stack takes the press wherever it falls, even outside its own area.
		if (!stack.empty()) {
			Window *top = stack.front();
			active_window = top;
			top->mouse_button(p_pos - top->get_global_pos(), p_button, p_pressed, p_modifiers);
			return;
		}

		if (target.window) {
			Window *t = target.window;
			active_window = t;
			Point local = p_pos - t->get_global_pos();
			// The popup had been receiving the motion, so the target's hover frame may be stale. A
			// motion without movement or buttons refreshes it before the press.
			if (closed) {
				t->mouse_motion(local, Point(), 0);
				if (!target.window)
					return;
			}
			t->mouse_button(local, p_button, p_pressed, p_modifiers);
			return;
		}

		// nothing under the point: the root handles it, the active window stays
	}

	frame_button(p_pos, p_button, p_pressed, p_modifiers);
}

void Window::frame_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) {

	if (!root_frame)
		return;
	if (p_button < 1)
		return; // no such button

	Frame *receiver;
	Point local;
	// During a grab, positions are relative to the grabbing frame, even outside it. A press at
	// (50, 40) with local (10, 5) stores the origin (40, 35), so a release at (60, 35) arrives as
	// (20, 0).
	if (grab_frame) {
		receiver = grab_frame;
		local = p_pos - grab_origin;
	} else {
		receiver = root_frame->find_frame_at(p_pos, size, &local);
	}
	if (!receiver)
		return;

	// Buttons from 4 up are delivered without touching the pressed mask, the grab or the focus.
	if (p_button >= 4) {
		receiver->mouse_button(local, p_button, p_pressed, p_modifiers);
		return;
	}

	int bit = 1 << (p_button - 1);
	Watch self(this, receiver);

	if (p_pressed) {
		pressed_buttons |= bit;
		if (!grab_frame) {
			grab_frame = receiver;
			grab_origin = p_pos - local;
		}
		// The focus moves before the press is delivered, so the frame handles the press already
		// focused, unless a focus handler destroyed it.
		if (p_button == 1 && receiver != focus_frame && receiver->get_focus_mode() != 0) {
			set_focus(receiver);
			if (!self.window || !self.frame)
				return;
		}
		receiver->mouse_button(local, p_button, true, p_modifiers);
		return;
	}

	pressed_buttons &= ~bit;
	// The grab ends with the last button. Pressing 1 and 3 gives mask 5; releasing 1 leaves 4 and
	// keeps the grab, releasing 3 gives 0. The frame now under the pointer then gets the
	// mouse_enter() that was withheld.
	if (pressed_buttons == 0 && receiver == grab_frame) {
		receiver->mouse_button(local, p_button, false, p_modifiers);
		if (!self.window)
			return;
		if (hover_frame && hover_frame != grab_frame) {
			hover_frame->mouse_enter();
			if (!self.window)
				return;
		}
		grab_frame = nullptr;
	} else {
		receiver->mouse_button(local, p_button, false, p_modifiers);
	}
}

void Window::mouse_motion(const Point &p_pos, const Point &p_relative, int p_button_state) {

	if (root == this && active_window && active_window != this) {
		Window *a = active_window;
		a->mouse_motion(p_pos - a->get_global_pos(), p_relative, p_button_state);
		return;
	}

	frame_motion(p_pos, p_relative, p_button_state);
}

void Window::frame_motion(const Point &p_pos, const Point &p_relative, int p_button_state) {

	if (!root_frame)
		return;

	Point local;
	Frame *under = root_frame->find_frame_at(p_pos, size, &local);
	Watch self(this, under);

	if (under != hover_frame) {
		Frame *old = hover_frame;
		hover_frame = under;
		// While a frame holds the grab, only that frame is told of leaving and entering;
		// hover_frame still follows the pointer for the release to use.
		if (old && !(grab_frame && grab_frame != old)) {
			old->mouse_leave();
			if (!self.window)
				return;
		}
		if (self.frame && !(grab_frame && grab_frame != self.frame)) {
			self.frame->mouse_enter();
			if (!self.window)
				return;
		}
	}

	if (grab_frame)
		grab_frame->mouse_motion(p_pos - grab_origin, p_relative, p_button_state);
	else if (self.frame)
		self.frame->mouse_motion(local, p_relative, p_button_state);
}

// Double clicks go to the frame under the point even during a grab, and change neither focus nor
// pressed buttons.
void Window::mouse_doubleclick(const Point &p_pos, int p_modifiers) {

	if (root == this && active_window && active_window != this) {
		Window *a = active_window;
		a->mouse_doubleclick(p_pos - a->get_global_pos(), p_modifiers);
		return;
	}

	if (!root_frame)
		return;

	Point local;
	Frame *under = root_frame->find_frame_at(p_pos, size, &local);
	if (under)
		under->mouse_doubleclick(local, p_modifiers);
}

} // namespace GUI
