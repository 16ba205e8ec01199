/*
 * Keeps a tree of windows, each holding at most one root frame, and turns changes into layout and
 * repainting. The top window owns RootData, where the tree shares its skin, painter, timer,
 * clipboard, modal stack and list of areas to redraw. Changes set relayout_pending or queue a
 * rectangle; process_updates on the root then calls the update signals, lays out visible windows
 * and draws the queued areas, parents before children. Calls into frames and signals can delete
 * windows or frames, so a Watch on the stack tells the caller whether it may go on.
 */
#include "gui/base/window.h"

#include <vector>

#include "gui/base/frame.h"
#include "gui/base/painter.h"
#include "gui/base/skin.h"
#include "gui/base/timer.h"

namespace GUI {

/* Watch */

Window::Watch::Watch(Window *p_window, Frame *p_frame) :
		window(p_window), frame(p_frame), next(nullptr) {

	// The watch links itself into the window's list, so ~Window and frame_deleted can reach it and
	// clear its pointers. A null window gives a watch that is in no list and holds no frame.
	if (window) {
		next = window->watches;
		window->watches = this;
	} else {
		frame = nullptr;
	}
}

Window::Watch::~Watch() {

	// ~Window has already cleared this pointer if the window died first, and then there is no list
	// left to leave.
	if (!window)
		return;
	for (Watch **w = &window->watches; *w; w = &(*w)->next) {
		if (*w == this) {
			*w = next;
			break;
		}
	}
}

/* construction and destruction */

void Window::init_fields() {

	root_data = nullptr;
	root_frame = nullptr;
	hover_frame = nullptr;
	focus_frame = nullptr;
	grab_frame = nullptr;
	pressed_buttons = 0;
	visible = true;
	placement = PLACEMENT_KEEP_ON_SCREEN;
	mode = MODE_NORMAL;
	parent = nullptr;
	// Starts true so that the first process_relayouts lays out a new window without being asked.
	relayout_pending = true;
	first_child = nullptr;
	next_sibling = nullptr;
	active_window = nullptr;
	root = nullptr;
	no_updates = false;
	watches = nullptr;
}

Window::Window(Painter *p_painter, Timer *p_timer, Skin *p_skin) {

	init_fields();
	root_data = new RootData;
	root_data->skin = p_skin;
	root_data->painter = p_painter;
	root_data->timer = p_timer;
	root_data->update_rects_locked = false;
	root_data->scroll_bars_take_focus = true;
	root = this;
	active_window = this;
}

// Modal windows and popups start hidden, because show() is what puts them on the modal stack.
// Without a parent there is no root either, and the services below report an error and return a
// fallback.
Window::Window(Window *p_parent, int p_mode, int p_placement) {

	init_fields();
	mode = p_mode;
	placement = p_placement;
	visible = (p_mode != MODE_MODAL && p_mode != MODE_POPUP);
	parent = p_parent;
	if (p_parent) {
		root = p_parent->root;
		p_parent->link_child(this);
	} else {
		GUI_ERR_PRINT("No root");
	}
}

// The active window is this one: give the input to the top of the modal
// stack, or else to the parent.
void Window::hand_activity_back() {

	// Does nothing unless this window has the input, so it can be called more than once. For the
	// root the parent is null, which is why hide() calls it only for windows with a parent.
	if (!root || !root->root_data || root->active_window != this)
		return;
	std::list<Window *> &stack = root->root_data->modal_stack;
	if (!stack.empty() && stack.front() != this)
		root->active_window = stack.front();
	else
		root->active_window = parent;
}

Window::~Window() {

	// Leaving the modal stack comes first, so that no later step, such as a callback during the
	// frame's deletion, can hand the input to this dying window.
	pop_modal();
	hand_activity_back();

	if (root_frame) {
		Frame *f = root_frame;
		delete f;
		root_frame = nullptr;
	}
	hover_frame = nullptr;
	focus_frame = nullptr;
	grab_frame = nullptr;

	// Children go before root_data is freed, because their destructors still reach the modal stack
	// through the root. The loop ends because each child's destructor takes it out of this list.
	while (first_child)
		delete first_child; // unlinks itself

	// a descendant popup that was active handed the input back to us
	hand_activity_back();

	if (parent)
		parent->unlink_child(this);

	if (root_data) {
		delete root_data;
		root_data = nullptr;
	}

	// These watches belong to callers still on the stack. Null tells them to stop using the
	// window, and keeps their destructors away from a list that is gone.
	for (Watch *w = watches; w; w = w->next) {
		w->window = nullptr;
		w->frame = nullptr;
	}
	watches = nullptr;
}

// A new child goes to the front of the list and is therefore drawn first, beneath its siblings.
// Adding A and then B gives the order B, A, with A on top until B is raised.
void Window::link_child(Window *p_child) {

	p_child->next_sibling = first_child;
	first_child = p_child;
}

void Window::unlink_child(Window *p_child) {

	for (Window **w = &first_child; *w; w = &(*w)->next_sibling) {
		if (*w == p_child) {
			*w = p_child->next_sibling;
			p_child->next_sibling = nullptr;
			return;
		}
	}
}

bool Window::is_child(Window *p_window) {

	for (Window *w = first_child; w; w = w->next_sibling) {
		if (w == p_window)
			return true;
	}
	return false;
}

// p_window lies below this window in the window tree (not this window)
bool Window::has_descendant(Window *p_window) {

	// The walk goes up from the parent of p_window, so a window is not its own descendant, and
	// null gives false.
	for (Window *w = p_window ? p_window->parent : nullptr; w; w = w->parent) {
		if (w == this)
			return true;
	}
	return false;
}

/* virtual operations */

void Window::root_frame_changed(Frame *) {
}

void Window::skin_changed() {

	Watch self(this);

	if (root_frame) {
		root_frame->skin_changed();
		if (!self.window)
			return;
		apply_placement();
	}

	// Handlers may add or delete children, so the loop runs over a copy of the list. is_child only
	// compares addresses, which makes it usable on a pointer whose window has been deleted.
	std::vector<Window *> children;
	for (Window *w = first_child; w; w = w->next_sibling)
		children.push_back(w);
	for (Window *w : children) {
		if (!is_child(w))
			continue; // removed by an earlier notice
		w->skin_changed();
		if (!self.window)
			return;
	}

	skin_changed_signal.call();
}

/* services */

Skin *Window::get_skin() {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return nullptr;
	}
	return root->root_data->skin;
}

Painter *Window::get_painter() {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return nullptr;
	}
	return root->root_data->painter;
}

Timer *Window::get_timer() {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return nullptr;
	}
	return root->root_data->timer;
}

void Window::set_scroll_bars_take_focus(bool p_take) {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return;
	}
	root->root_data->scroll_bars_take_focus = p_take;
}

bool Window::get_scroll_bars_take_focus() {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		// Matches the value the root constructor sets, so a window without a root behaves like one
		// with default settings.
		return true;
	}
	return root->root_data->scroll_bars_take_focus;
}

void Window::set_clipboard(const String &p_text) {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return;
	}
	root->root_data->clipboard = p_text;
}

String Window::get_clipboard() {

	if (!root || !root->root_data) {
		GUI_ERR_PRINT("No root");
		return String();
	}
	return root->root_data->clipboard;
}

Window *Window::get_root() {

	return root;
}

Frame *Window::get_root_frame() {

	return root_frame;
}

Point Window::get_size() {

	return size;
}

int Window::get_mode() {

	return mode;
}

bool Window::is_visible() {

	return visible;
}

Window *Window::get_parent() {

	return parent;
}

Point Window::get_global_pos() {

	Point p;
	// Positions are relative to the parent: a window at (10, 5) inside one at (100, 50), under a
	// root at (0, 0), is at (110, 55).
	for (Window *w = this; w; w = w->parent)
		p += w->pos;
	return p;
}

/* services for frames */

void Window::set_focus(Frame *p_frame) {

	if (p_frame && p_frame->get_window() != this)
		return;

	Watch self(this, p_frame);

	// The old frame is told first, while focus_frame still points to it. Either callback may
	// delete the window, the old frame or the new one, hence the separate watches. Null for
	// p_frame just clears the focus.
	if (focus_frame) {
		Watch old(this, focus_frame);
		old.frame->focus_exit();
		if (!self.window)
			return;
		if (old.frame)
			old.frame->update();
		if (!self.window)
			return;
	}

	focus_frame = self.frame; // null when the new frame died meanwhile
	if (focus_frame) {
		Frame *f = focus_frame;
		f->focus_enter();
		if (self.window && self.frame)
			f->update();
	}
}

Frame *Window::get_focus() {

	return focus_frame;
}

void Window::frame_hidden(Frame *p_frame) {

	// Walking up from the focused frame also catches the case where p_frame is an ancestor, so
	// focus does not stay inside a hidden subtree.
	for (Frame *f = focus_frame; f; f = f->get_parent()) {
		if (f != p_frame)
			continue;
		Watch self(this);
		p_frame->focus_exit();
		if (!self.window)
			return;
		focus_frame = root_frame ? root_frame->find_next_focus(nullptr) : nullptr;
		return;
	}
}

void Window::frame_deleted(Frame *p_frame) {

	if (root_frame == p_frame)
		root_frame = nullptr;
	if (hover_frame == p_frame)
		hover_frame = nullptr;
	if (grab_frame == p_frame)
		grab_frame = nullptr;
	if (focus_frame == p_frame)
		focus_frame = nullptr;
	// Only the frame pointer is cleared. The window pointer stays, so a caller can tell a deleted
	// frame from a deleted window.
	for (Watch *w = watches; w; w = w->next) {
		if (w->frame == p_frame)
			w->frame = nullptr;
	}
}

void Window::queue_update(const Rect &p_rect) {

	if (no_updates)
		return;
	Rect r = p_rect;
	// The shared list is in root coordinates: a rectangle at (2, 3) in a window whose global
	// position is (100, 50) is queued at (102, 53). The root adds no offset.
	if (parent)
		r.set_pos(r.get_pos() + get_global_pos());
	if (root)
		root->add_update_rect(r);
}

void Window::add_update_rect(const Rect &p_rect) {

	if (!root_data) {
		if (root && root != this)
			root->add_update_rect(p_rect);
		return;
	}
	// process_updates draws the front entry and pops it afterwards. A rectangle pushed to the
	// front in between would be popped in its place, so additions are refused while drawing.
	if (root_data->update_rects_locked) {
		GUI_ERR_PRINT("update rect list locked");
		return;
	}
	if (p_rect.is_empty())
		return; // nothing to draw; would only grow its neighbours

	root_data->update_rects.push_front(p_rect);
	merge_update_rect(root_data->update_rects.begin());
}

// Keeps the entries from overlapping, so no area is drawn twice in a pass. With x ranges 0-10 and
// 20-30 queued, adding 5-25 joins one neighbour, then the grown entry meets the other and a single
// 0-30 remains. Each round removes an entry, so the loop ends.
void Window::merge_update_rect(std::list<Rect>::iterator p_entry) {

	std::list<Rect> &rects = root_data->update_rects;

	while (true) {
		Rect r = *p_entry;
		std::list<Rect>::iterator other = rects.end();
		for (std::list<Rect>::iterator i = rects.begin(); i != rects.end(); ++i) {
			if (i != p_entry && i->intersects_with(r)) {
				other = i;
				break;
			}
		}
		if (other == rects.end())
			return;

		// r is a copy and outlives the erased node, and erasing from a std::list leaves the
		// iterator other valid.
		rects.erase(p_entry);
		if (other->contains(r))
			return;
		*other = other->merge(r);
		p_entry = other;
	}
}

void Window::set_relayout_pending(Frame *) {

	relayout_pending = true;
}

void Window::set_no_updates(bool p_no_updates) {

	// Rectangles queued while this is set are dropped, not saved for later. The flag covers this
	// window's own requests; child windows test their own.
	no_updates = p_no_updates;
}

/* root frame and geometry */

void Window::set_root_frame(Frame *p_frame) {

	if (root_frame || !p_frame)
		return;
	// a frame that already has an owner would be deleted twice
	if (p_frame->get_parent() || p_frame->get_window()) {
		GUI_ERR_PRINT("Frame already belongs to a tree");
		return;
	}

	root_frame = p_frame;
	Watch self(this);
	p_frame->set_window(this);
	if (!self.window)
		return;
	root_frame_changed(p_frame);
	if (!self.window)
		return;
	// Before there was a frame, set_size stored the size unchecked. Applying it again raises it to
	// the frame's minimum and lays the frame out.
	set_size(size);
}

void Window::set_size(const Point &p_size) {

	if (!root_frame) {
		size = p_size;
		return;
	}

	Point m = root_frame->get_minimum_size();
	// Each axis is raised on its own: asking for (50, 200) with a minimum of (80, 100) gives (80,
	// 200).
	Point s(p_size.x > m.x ? p_size.x : m.x, p_size.y > m.y ? p_size.y : m.y);
	size = s;
	Watch self(this);
	root_frame->resize(s);
	if (!self.window)
		return;
	queue_update(Rect(0, 0, size.x, size.y));
}

void Window::queue_whole_area() {

	queue_update(Rect(0, 0, size.x, size.y));
}

void Window::set_pos(const Point &p_pos) {

	// The old area is queued before the move so that what lay under the window is repainted; the
	// second call covers the new place.
	queue_whole_area();
	pos = p_pos;
	queue_whole_area();
}

void Window::apply_placement() {

	if (!parent || !root_frame)
		return;
	Painter *painter = get_painter();
	if (!painter)
		return;
	Point screen = painter->get_screen_size();

	switch (placement) {
		case PLACEMENT_CENTER:
		case PLACEMENT_THREE_QUARTERS: {
			if (placement == PLACEMENT_CENTER)
				set_size(root_frame->get_minimum_size());
			else
				set_size(Point(screen.x * 3 / 4, screen.y * 3 / 4));
			// Uses size, not the requested size, because set_size may have raised it. On an
			// 800x600 screen three quarters is 600x450, centred at (100, 75); with the parent at
			// (40, 20), pos becomes (60, 55).
			Point centered((screen.x - size.x) / 2, (screen.y - size.y) / 2);
			set_pos(centered - parent->get_global_pos());
		} break;
		case PLACEMENT_KEEP_ON_SCREEN: {
			Point at = get_global_pos();
			Point sz = size;
			Point moved = at;
			if (at.y < 0)
				moved.y += -at.y;
			if (at.x < 0)
				moved.x += -at.x;
			if (at.y + sz.y > screen.y)
				moved.y -= at.y + sz.y - screen.y;
			if (at.x + sz.x > screen.x)
				moved.x -= at.x + sz.x - screen.x;
			// The correction is a difference, so it applies to the parent-relative pos unchanged.
			// A window 100 wide at global x 750 on an 800 wide screen moves by -50.
			if (moved != at)
				set_pos(pos + (moved - at));
		} break;
		default:
			break;
	}
}

/* visibility and stacking */

void Window::show() {

	if (visible)
		return;

	Watch self(this);

	if ((mode == MODE_MODAL || mode == MODE_POPUP) && root && root->root_data) {
		// The window losing the input must not keep a hovered or grabbing frame. Its hover pointer
		// is cleared before mouse_leave, and the watch is tested again because that call may
		// delete the window.
		Watch active(root->active_window);
		if (active.window && active.window->hover_frame) {
			Frame *h = active.window->hover_frame;
			active.window->hover_frame = nullptr;
			h->mouse_leave();
			if (!self.window)
				return;
		}
		if (active.window)
			active.window->grab_frame = nullptr;
		root->active_window = this;
		std::list<Window *> &stack = root->root_data->modal_stack;
		// Removing first keeps the window from being on the stack twice. The front is the top,
		// which pop_modal relies on when it picks the next active window.
		stack.remove(this);
		stack.push_front(this);
		raise();
	}

	if (parent && root_frame)
		apply_placement();

	visible = true;
	grab_frame = nullptr;

	if (parent) {
		// A focus kept from an earlier showing stays as it is; a frame is looked up only when
		// there is none.
		if (root_frame && !focus_frame) {
			Frame *f = root_frame->find_prev_focus(nullptr);
			if (f) {
				focus_frame = f;
				Watch fw(this, f);
				f->focus_enter();
				if (!self.window)
					return;
				if (fw.frame)
					f->update();
				if (!self.window)
					return;
			}
		}
		queue_whole_area();
	}
}

void Window::hide() {

	Watch self(this);
	bool was_visible = visible;

	// popups opened from inside this window close with it
	if (root && root->root_data) {
		bool again = true;
		// hide() on a popup changes the stack and makes the iterator unusable, so the search
		// starts over after each one. A hidden popup has left the stack, so it is not found again.
		while (again && self.window) {
			again = false;
			for (Window *w : root->root_data->modal_stack) {
				if (has_descendant(w)) {
					w->hide();
					again = true;
					break;
				}
			}
		}
		if (!self.window)
			return;
	}

	pop_modal();
	// a plain window that a press made active gives the input back
	if (parent)
		hand_activity_back();
	visible = false;

	if (parent) {
		queue_whole_area();
		if (focus_frame)
			focus_frame->window_hid();
	}
	// Hiding a window that was already hidden still tidies the stack and the input, but sends no
	// signal.
	if (self.window && was_visible)
		hidden_signal.call();
}

void Window::pop_modal() {

	if (mode != MODE_MODAL && mode != MODE_POPUP)
		return;
	if (!root || !root->root_data)
		return;

	std::list<Window *> &stack = root->root_data->modal_stack;
	// Does no harm when the window is not on the stack, so hide() and the destructor can both call
	// this.
	stack.remove(this);
	if (root->active_window == this) {
		if (!stack.empty())
			root->active_window = stack.front();
		else if (parent)
			root->active_window = parent;
	}
}

void Window::raise() {

	if (parent)
		parent->move_child_to_end(this);
}

void Window::move_child_to_end(Window *p_child) {

	if (!first_child || !first_child->next_sibling)
		return;
	// A child without a next sibling is already on top. Past these tests there are at least two
	// children, so first_child is not null after the unlinking.
	if (!is_child(p_child) || !p_child->next_sibling)
		return;
	unlink_child(p_child);
	Window *last = first_child;
	while (last->next_sibling)
		last = last->next_sibling;
	last->next_sibling = p_child;
	p_child->next_sibling = nullptr;
}

/* update and redraw pass */

void Window::process_relayouts() {

	// A hidden window keeps relayout_pending set, and its children are skipped with it; the layout
	// happens in a pass after it is shown.
	if (!visible)
		return;

	Watch self(this);

	// the flag is cleared before each layout, so a frame shown, hidden or
	// resized during it asks for the next one; a tree that asks every time
	// keeps the flag for the next pass
	for (int pass = 0; relayout_pending && root_frame && pass < MAX_RELAYOUT_PASSES; pass++) {
		relayout_pending = false;
		Point m = root_frame->get_minimum_size();
		// One axis that is too small resets both: a size of (300, 50) with a minimum of (200, 80)
		// becomes (200, 80), so the width shrinks too.
		if (m.x > size.x || m.y > size.y) {
			set_size(m); // exactly the minimum, on both axes
		} else {
			root_frame->resize(size);
		}
		if (!self.window)
			return;
		if (root_frame)
			queue_update(Rect(root_frame->get_global_pos(), root_frame->get_size()));
	}

	std::vector<Window *> children;
	for (Window *w = first_child; w; w = w->next_sibling)
		children.push_back(w);
	for (Window *w : children) {
		if (!is_child(w))
			continue;
		w->process_relayouts();
		if (!self.window)
			return;
	}
}

void Window::process_updates() {

	Watch self(this);

	// The signals come before layout and drawing, so what their handlers change is part of this
	// same pass.
	update_once_signal.call();
	if (!self.window)
		return;
	update_once_signal.clear();
	update_signal.call();
	if (!self.window)
		return;

	if (!root_data) {
		GUI_ERR_PRINT("Not Root!");
		return;
	}

	process_relayouts();
	if (!self.window)
		return;

	// Locked only after the layouts, since those queue rectangles themselves. Without a painter
	// the loop still empties the list, so it does not grow from pass to pass.
	root_data->update_rects_locked = true;
	Painter *painter = root_data->painter;
	if (painter) {
		painter->reset_clip_rects();
		painter->reset_local_rects();
	}

	std::list<Rect> &rects = root_data->update_rects;
	while (!rects.empty()) {
		Rect r = rects.front();
		if (painter) {
			draw_tree(r);
			if (!self.window)
				return;
			painter->update_screen_rect(r);
		}
		rects.pop_front();
	}

	root_data->update_rects_locked = false;
}

void Window::draw_tree(const Rect &p_rect) {

	draw_contents(p_rect);
	for (Window *w = first_child; w; w = w->next_sibling) {
		if (!w->visible)
			continue;
		// The rectangle is moved into the child's coordinates: x 120 with a child at x 100 becomes
		// 20. Children are drawn in list order after their parent, so the last one ends up on top.
		w->draw_tree(Rect(p_rect.x - w->pos.x, p_rect.y - w->pos.y, p_rect.w, p_rect.h));
	}
}

void Window::draw_contents(const Rect &p_rect) {

	if (!root_frame)
		return;
	Painter *painter = get_painter();
	if (!painter)
		return;

	painter->reset_clip_rects();
	painter->reset_local_rects();

	Point at = get_global_pos();
	painter->push_local_rect(Rect(at, size));

	// p_rect and exposed are in window coordinates, while at is the place on the screen. In a
	// 100x80 window, (90, 70, 50, 50) leaves (90, 70, 10, 10) to draw.
	Rect exposed = p_rect.clip(Rect(0, 0, size.x, size.y));

	painter->push_clip_rect(p_rect);
	root_frame->draw_tree(at, size, exposed);
	painter->pop_local_rect();
	painter->pop_clip_rect();
}

void Window::redraw(const Rect &p_rect) {

	if (!root_frame)
		return;
	Painter *painter = get_painter();
	if (!painter)
		return;

	painter->reset_clip_rects();
	painter->reset_local_rects();

	Rect r = p_rect;
	// An empty rectangle stands for the whole window. Drawing happens at once and leaves the
	// queued rectangles alone.
	if (r.is_empty())
		r = Rect(0, 0, size.x, size.y);
	draw_tree(r);
}

void Window::update_screen() {

	Painter *painter = get_painter();
	if (painter)
		painter->update_screen();
}

/* inspection */

Window *Window::get_active_window() {

	// Returns this window's own field. The code here keeps the tree's active window on the root,
	// so the question belongs there.
	return active_window;
}

Frame *Window::get_hover_frame() {

	return hover_frame;
}

Frame *Window::get_grab_frame() {

	return grab_frame;
}

int Window::get_pressed_buttons() {

	return pressed_buttons;
}

Point Window::get_pos() {

	return pos;
}

int Window::get_placement() {

	return placement;
}

bool Window::is_relayout_pending() {

	return relayout_pending;
}

Window *Window::get_first_child() {

	return first_child;
}

Window *Window::get_next_sibling() {

	return next_sibling;
}

Window *Window::get_modal_window(int p_index) {

	if (!root || !root->root_data || p_index < 0)
		return nullptr;
	// Index 0 is the topmost modal window, because show() pushes to the front. An index past the
	// end gives null.
	for (Window *w : root->root_data->modal_stack) {
		if (p_index-- == 0)
			return w;
	}
	return nullptr;
}

int Window::get_update_rect_count() {

	if (!root || !root->root_data)
		return 0;
	return (int)root->root_data->update_rects.size();
}

Rect Window::get_update_rect(int p_index) {

	if (!root || !root->root_data || p_index < 0)
		return Rect();
	// The result is in root coordinates, whichever window is asked. Index 0 is the entry
	// process_updates draws next.
	for (const Rect &r : root->root_data->update_rects) {
		if (p_index-- == 0)
			return r;
	}
	return Rect();
}

} // namespace GUI
