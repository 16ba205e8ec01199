/*
 * Keeps a doubly linked list of owned child frames and passes drawing, hit tests, focus searches,
 * skin changes and window changes down to them. Each Element holds a child's rectangle inside the
 * stylebox margin, so get_content_offset is added before positions are compared or handed on. A
 * child's code may remove siblings or delete the container itself, so loops that call into
 * children use a Walk, registered in the container's walks list: remove_frame moves it past a
 * removed element and the destructor marks it dead. The loops test is_dead after such a call,
 * before they touch a member again.
 */
#include "gui/base/container.h"

#include "gui/base/painter.h"
#include "gui/base/window.h"

namespace GUI {

/* Element */

Container::Element::~Element() {
}

Container::Element::Element() :
		x(0), y(0), w(0), h(0), frame(nullptr), next(nullptr), prev(nullptr) {
}

/* input: a container's own background takes nothing */

void Container::mouse_button(const Point &, int, bool, int) {
}

void Container::mouse_doubleclick(const Point &, int) {
}

void Container::mouse_motion(const Point &, const Point &, int) {
}

bool Container::key(unsigned long, unsigned long, bool, bool, int) {

	return false;
}

/* child list */

Container::ChildIterator Container::get_first_child() const {

	if (!head)
		return ChildIterator();
	// The iterator holds a plain element pointer that remove_frame does not adjust, unlike a Walk,
	// so fetch the next child before removing the current one.
	return ChildIterator(head, head->frame);
}

Container::ChildIterator Container::get_next_child(ChildIterator p_iterator) const {

	if (!p_iterator.element || !p_iterator.frame || !p_iterator.element->next)
		return ChildIterator();
	Element *n = p_iterator.element->next;
	return ChildIterator(n, n->frame);
}

/* adding and removing children */

bool Container::can_add_frame(Frame *p_frame) {

	if (p_frame && p_frame->get_parent()) {
		GUI_ERR_PRINT("Child already has a parent!");
		return false;
	}
	if (!p_frame) {
		GUI_ERR_PRINT("Invalid frame");
		return false;
	}
	// a frame listed here always has this container as its parent, unless
	// something reset its parent from outside; refuse it all the same so
	// that the list never holds a frame twice

	if (find_element(p_frame)) {
		GUI_ERR_PRINT("Trying to add frame twice");
		return false;
	}
	// a parentless frame may still be a window's root frame, or this
	// container or one of its ancestors: owning it would give the frame a
	// second owner or make a cycle
	Window *w = p_frame->get_window();
	if ((w && w->get_root_frame() == p_frame) || p_frame->is_ancestor_of(this)) {
		GUI_ERR_PRINT("Frame is the root of a tree");
		return false;
	}
	return true;
}

// On success the container owns p_frame and deletes it in its destructor; on nullptr nothing was
// changed and the frame stays the caller's.
Container::Element *Container::add_frame(Frame *p_frame, bool p_append) {

	if (!can_add_frame(p_frame))
		return nullptr;

	Element *e = create_element();
	e->frame = p_frame;

	if (!head) {
		head = e;
		tail = e;
	} else if (p_append) {
		e->prev = tail;
		tail->next = e;
		tail = e;
	} else {
		e->next = head;
		head->prev = e;
		head = e;
	}

	p_frame->set_parent(this);
	// Without a window yet, the child gets its own later, when set_window walks the list.
	if (get_window())
		p_frame->set_window(get_window());

	return e;
}

Container::Element *Container::find_element(Frame *p_frame) const {

	if (!p_frame)
		return nullptr;
	for (Element *e = head; e; e = e->next) {
		if (e->frame == p_frame)
			return e;
	}
	return nullptr;
}

bool Container::has_child(Frame *p_frame) const {

	return find_element(p_frame) != nullptr;
}

Container::Element *Container::create_element() {

	// remove_frame and the destructor free elements with delete, so an element has to come from
	// new.
	return new Element;
}

Container::Element *Container::get_first_element() const {

	return head;
}

Container::Element *Container::get_last_element() const {

	return tail;
}

/* Walk */

Container::Element *Container::Walk::next() {

	// pending moves on before e is handed out, so the caller may remove e's frame freely. Once the
	// last element is out, pending is null and a child appended after that is not visited.
	Element *e = state->dead ? nullptr : state->pending;
	if (e)
		state->pending = state->forward ? e->next : e->prev;
	return e;
}

Container::Walk::Walk(Container *p_owner, bool p_forward) :
		owner(p_owner), state(new State) {

	// The state lives on the heap, linked from the container, so either side can go first: a dying
	// container can still mark it dead, and the Walk deletes it afterwards.
	state->pending = p_forward ? p_owner->head : p_owner->tail;
	state->outer = p_owner->walks;
	state->forward = p_forward;
	state->dead = false;
	p_owner->walks = state;
}

Container::Walk::~Walk() {

	// a dead walk's container is gone, and with it the list of walks
	if (!state->dead) {
		for (State **w = &owner->walks; *w; w = &(*w)->outer) {
			if (*w == state) {
				*w = state->outer;
				break;
			}
		}
	}
	delete state;
}

Point Container::get_child_pos(Frame *p_frame) {

	// find_element gives nullptr for a null frame, so p_frame is only dereferenced once it is
	// known to be a listed child.
	Element *e = find_element(p_frame);
	if (!e || !p_frame->is_visible())
		return Point();
	return get_content_offset() + Point(e->x, e->y);
}

Point Container::get_child_size(Frame *p_frame) {

	Element *e = find_element(p_frame);
	if (!e || !p_frame->is_visible())
		return Point();
	return Point(e->w, e->h);
}

void Container::remove_frame(Frame *p_frame) {

	Element *e = find_element(p_frame);
	if (!e) {
		// while destroying, the child being deleted is no longer listed
		if (!destroying)
			GUI_ERR_PRINT("Trying to delete unexisting frame");
		return;
	}

	// Has to run while e's links are still readable. With children A, B, C and a forward walk that
	// has just handed out A, pending is B; if A's code removes B, pending becomes C.
	for (Walk::State *w = walks; w; w = w->outer) {
		if (w->pending == e)
			w->pending = w->forward ? e->next : e->prev;
	}

	if (e->prev)
		e->prev->next = e->next;
	else
		head = e->next;
	if (e->next)
		e->next->prev = e->prev;
	else
		tail = e->prev;

	// Only the list entry is freed here; the frame is not deleted and its parent and window are
	// not reset.
	delete e;
}

/* style box and margins */

void Container::set_stylebox(const StyleBox &p_stylebox) {

	own_stylebox = p_stylebox;
}

const StyleBox &Container::get_container_stylebox() {

	// A box set by set_stylebox wins; setting one of MODE_NONE brings back the choice by place:
	// nested, popup root or other root.
	if (own_stylebox.mode != StyleBox::MODE_NONE)
		return own_stylebox;
	if (get_parent())
		return get_stylebox(SB_CONTAINER);
	Window *w = get_window();
	if (w && w->get_mode() == Window::MODE_POPUP)
		return get_stylebox(SB_POPUP_BG);
	return get_stylebox(SB_ROOT_CONTAINER);
}

Point Container::get_content_offset() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	const StyleBox &sb = get_container_stylebox();
	return Point(p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT), p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP));
}

Point Container::get_margin_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	return p->get_stylebox_min_size(get_container_stylebox(), false);
}

Rect Container::element_rect(const Element *p_element, const Point &p_offset) const {

	return Rect(p_offset.x + p_element->x, p_offset.y + p_element->y, p_element->w, p_element->h);
}

/* layout */

void Container::set_minimum_size(const Point &p_size) {

	user_minimum_size = p_size;
}

Point Container::get_minimum_size() {

	// the layout rule is gone once the destructor runs
	if (destroying)
		return user_minimum_size;

	// The user's minimum is a floor for each axis, margins included: a computed 40x20 with margins
	// of 6x6 gives 46x26, and a user minimum of 50x10 makes that 50x26.
	Point m = compute_minimum_size();
	if (get_window())
		m += get_margin_size();
	if (user_minimum_size.x > m.x)
		m.x = user_minimum_size.x;
	if (user_minimum_size.y > m.y)
		m.y = user_minimum_size.y;
	return m;
}

void Container::resize(const Point &p_size) {

	// the hooks and the children's code may delete this container
	Walk alive(this, true);

	Frame::resize(p_size);
	if (alive.is_dead() || destroying)
		return;

	Point inner = p_size;
	if (get_window())
		inner -= get_margin_size();
	layout(inner);
	if (alive.is_dead())
		return;
	// The outer size, margins included, is stored because minimum_size_changed compares it with
	// get_minimum_size, which includes them too.
	last_layout_size = p_size;
}

void Container::minimum_size_changed() {

	Window *w = get_window();
	if (!w || destroying)
		return;

	Point m = get_minimum_size();
	// A minimum that still fits the last layout ends the notice here, so the parents are only told
	// when this container has outgrown its space.
	if (m.x <= last_layout_size.x && m.y <= last_layout_size.y)
		return;

	w->set_relayout_pending(this);
	if (get_parent())
		get_parent()->minimum_size_changed();
}

/* drawing and hit testing */

void Container::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;
	p->draw_stylebox(get_container_stylebox(), Point(), p_size, p_exposed);
}

void Container::draw_tree(const Point &p_pos, const Point &p_size, const Rect &p_exposed) {

	{
		Walk alive(this, true);
		draw(p_pos, p_size, p_exposed);
		if (alive.is_dead())
			return;
	}

	Painter *p = get_painter();
	if (!p)
		return;
	Point o = get_content_offset();

	Walk walk(this, true);
	while (Element *e = walk.next()) {

		Frame *child = e->frame;
		if (!child->is_visible())
			continue;

		Rect r = element_rect(e, o);
		if (!r.intersects_with(p_exposed))
			continue;

		p->push_local_rect(r);
		// The child gets the exposed part in its own coordinates: for r at (10, 5) sized 40x20 and
		// an exposed 30x30 at the origin, i is (10, 5) sized 20x20 and is passed as (0, 0) sized
		// 20x20.
		Rect i = r.clip(p_exposed);
		if (!i.is_empty())
			child->draw_tree(p_pos + r.get_pos(), r.get_size(), Rect(i.x - r.x, i.y - r.y, i.w, i.h));
		// Comes before the is_dead test so that each push is matched by a pop even when the child
		// deleted this container.
		p->pop_local_rect();

		if (walk.is_dead())
			return;
	}
}

Frame *Container::find_frame_at(const Point &p_pos, const Point &, Point *p_local) {

	Point o = get_content_offset();

	Walk walk(this, true);
	while (Element *e = walk.next()) {

		Frame *child = e->frame;
		if (!child->is_visible())
			continue;

		Rect r = element_rect(e, o);
		if (!r.has_point(p_pos))
			continue;

		// A child that covers the point but finds nothing inside does not end the search; later
		// children are still tried.
		Frame *found = child->find_frame_at(p_pos - r.get_pos(), r.get_size(), p_local);
		if (found || walk.is_dead())
			return found;
	}
	return nullptr;
}

/* notices passed down */

void Container::skin_changed() {

	Walk walk(this, true);
	while (Element *e = walk.next()) {
		e->frame->skin_changed();
		if (walk.is_dead())
			return;
	}
}

void Container::set_window(Window *p_window) {

	if (p_window == get_window())
		return;
	Frame::set_window(p_window);

	Walk walk(this, true);
	while (Element *e = walk.next()) {
		e->frame->set_window(p_window);
		if (walk.is_dead())
			return;
	}
}

String Container::get_type() {

	return "Container";
}

/* focus searches */

// The focusable frame after (p_backward: before) p_from, wrapping around
// at the root; from nullptr the first (last) one inside this container.
Frame *Container::find_focus(Frame *p_from, bool p_backward) {

	bool found = (p_from == nullptr);

	// The flag is the walk's direction: p_backward starts at head, otherwise the walk starts at
	// tail, so find_next_focus visits children from last to first in the list.
	Walk walk(this, p_backward);
	while (Element *e = walk.next()) {
		Frame *child = e->frame;
		if (!child->is_visible())
			continue;
		if (found) {
			Frame *f = p_backward ? child->find_prev_focus(nullptr) : child->find_next_focus(nullptr);
			if (f || walk.is_dead())
				return f;
		}
		// Set after the search above, so p_from itself is not entered again, only the children
		// after it in the walk.
		if (child == p_from)
			found = true;
	}

	// A search from nullptr came from above or from the wrap below; climbing from here would send
	// it back to the parent without end.
	if (!p_from)
		return nullptr;
	if (Frame *parent = get_parent())
		return p_backward ? parent->find_prev_focus(this) : parent->find_next_focus(this);
	return find_focus(nullptr, p_backward);
}

Frame *Container::find_next_focus(Frame *p_from) {

	return find_focus(p_from, false);
}

Frame *Container::find_prev_focus(Frame *p_from) {

	return find_focus(p_from, true);
}

// p_best is the smallest squared distance so far, shared by the whole recursion; the caller sets
// it to the limit that a candidate must beat.
Frame *Container::find_focus_in_direction(const Point &p_pos, int p_direction, int *p_best) {

	if (!p_best)
		return nullptr;

	Frame *result = nullptr;
	Point o = get_content_offset();

	Walk walk(this, true);
	while (Element *e = walk.next()) {

		Frame *child = e->frame;
		if (!child->is_visible())
			continue;
		Rect r = element_rect(e, o);

		if (child->get_focus_mode() == 2) {
			Point c;
			bool counts = false;
			switch (p_direction) {
				case UP:
					c = Point(r.x, r.y + r.h);
					counts = r.y + r.h <= p_pos.y;
					break;
				case LEFT:
					c = Point(r.x + r.w, r.y);
					counts = r.x + r.w <= p_pos.x;
					break;
				case DOWN:
					c = Point(r.x, r.y);
					counts = r.y >= p_pos.y;
					break;
				case RIGHT:
					c = Point(r.x, r.y);
					counts = r.x >= p_pos.x;
					break;
				default:
					break;
			}
			if (counts) {
				// 64 bits keep the squares from overflowing; the cast to int below is sound
				// because d is then less than an int. From (100, 50) going RIGHT, a child at (130,
				// 60) gives 30 * 30 + 10 * 10 = 1000. On a tie the earlier child stays.
				int64_t dx = (int64_t)c.x - p_pos.x;
				int64_t dy = (int64_t)c.y - p_pos.y;
				int64_t d = dx * dx + dy * dy;
				if (d < *p_best) {
					*p_best = (int)d;
					result = child;
				}
			}
		}

		// Children of any focus mode are searched inside as well. A frame found there has already
		// beaten *p_best, so it replaces result without another comparison.
		Frame *inner = child->find_focus_in_direction(p_pos - r.get_pos(), p_direction, p_best);
		if (walk.is_dead())
			return inner ? inner : result;
		if (inner)
			result = inner;
	}
	return result;
}

/* lifecycle */

Container::~Container() {

	// Comes before any child is deleted, so that loops still running further up the call stack
	// stop instead of reading freed elements.
	for (Walk::State *w = walks; w; w = w->outer)
		w->dead = true;
	walks = nullptr;

	destroying = true;
	while (head) {
		Element *e = head;
		// The element leaves the list before its frame is deleted, so remove_frame no longer finds
		// that child, and head is read afresh each round in case siblings went with it.
		head = e->next;
		if (head)
			head->prev = nullptr;
		else
			tail = nullptr;
		// a child's destructor may delete a sibling, which then unlinks
		// itself through remove_frame
		delete e->frame;
		delete e;
	}
	destroying = false;
}

Container::Container() :
		head(nullptr),
		tail(nullptr),
		destroying(false),
		walks(nullptr) {
}

} // namespace GUI
