/*
 * Supplies the default behaviour of a frame and of a childless widget: skin lookups with
 * fallbacks, layout requests, redraw requests, focus, visibility and window coordinates. Requests
 * travel up the parent chain and end at the window, which queues relayouts and redraws, so without
 * a window they do nothing. Positions are not stored in the frame: they are asked of the parent
 * container and added up on the way to the root. Visibility is a flag per frame, and a redraw is
 * dropped when any ancestor is hidden.
 */
#include "gui/base/frame.h"

#include "gui/base/container.h"
#include "gui/base/window.h"

namespace GUI {

// Callers get a reference, so the fallback must outlive the call; one static object serves every
// frame without a skin.
static const StyleBox &default_stylebox() {

	static const StyleBox empty;
	return empty;
}

static const Color &default_color() {

	static const Color black;
	return black;
}

// The frame's parent as a container, or null.
static Container *parent_container(Frame *p_parent) {

	return p_parent ? dynamic_cast<Container *>(p_parent) : nullptr;
}

/* skin lookups */

const StyleBox &Frame::get_stylebox(int p_id) {

	if (!skin)
		return default_stylebox();
	return skin->get_stylebox(p_id);
}

FontID Frame::get_font(int p_id) {

	if (!skin)
		return 0;
	return skin->get_font(p_id);
}

BitmapID Frame::get_bitmap(int p_id) {

	if (!skin)
		return 0;
	return skin->get_bitmap(p_id);
}

int Frame::get_constant(int p_id) {

	if (!skin)
		return 0;
	return skin->get_constant(p_id);
}

const Color &Frame::get_color(int p_id) {

	if (!skin)
		return default_color();
	return skin->get_color(p_id);
}

/* layout */

void Frame::minimum_size_changed() {

	if (!window)
		return;
	if (parent)
		parent->minimum_size_changed();
	else
		window->set_relayout_pending(this);
}

void Frame::set_in_window() {
}

// Queues this frame itself, while minimum_size_changed hands the request to the parent first.
void Frame::request_relayout() {

	if (window)
		window->set_relayout_pending(this);
}

void Frame::update() {

	update(false, Rect());
}

void Frame::resized(const Point &) {
}

Frame *Frame::find_frame_at(const Point &p_pos, const Point &p_size, Point *p_local) {

	// The right and bottom edges are outside: with a width of 10, x may be 0 to 9. A zero size is
	// never hit.
	if (p_pos.x < 0 || p_pos.y < 0 || p_pos.x >= p_size.x || p_pos.y >= p_size.y)
		return nullptr;
	if (p_local)
		*p_local = p_pos;
	return this;
}

void Frame::resize(const Point &p_size) {

	// Stored before the hook runs, so an override of resized() already sees the new value in
	// get_size().
	size = p_size;
	resized(p_size);
}

/* notices */

void Frame::mouse_enter() {
}

void Frame::mouse_leave() {
}

void Frame::focus_enter() {
}

void Frame::focus_exit() {
}

void Frame::window_hid() {
}

void Frame::skin_changed() {
}

/* tree */

Point Frame::get_global_pos() {

	// The root sits at (0, 0) and each level adds its place in its parent: a child at (5, 5) in a
	// container at (10, 20) gives (15, 25). A parent that is not a Container adds nothing.
	if (!parent)
		return Point();
	Container *c = parent_container(parent);
	Point local = c ? c->get_child_pos(this) : Point();
	return local + parent->get_global_pos();
}

Frame *Frame::find_next_focus(Frame *) {

	return focus_mode == 2 ? this : nullptr;
}

Frame *Frame::find_prev_focus(Frame *) {

	return focus_mode == 2 ? this : nullptr;
}

void Frame::set_window(Window *p_window) {

	// Window and skin are set before the hook, so set_in_window() can already use both.
	window = p_window;
	if (p_window)
		skin = p_window->get_skin();
	set_in_window();
}

void Frame::set_parent(Frame *p_parent) {

	parent = p_parent;
}

Frame *Frame::get_parent() {

	return parent;
}

String Frame::get_type() {

	return "Frame";
}

Frame::~Frame() {

	// The child list is checked first because a parent pointer alone does not prove that the
	// container still lists this frame. Unlinking comes before the window is told, while both
	// pointers are still usable.
	Container *c = parent_container(parent);
	if (c && c->has_child(this))
		c->remove_frame(this);
	if (window)
		window->frame_deleted(this);
}

/* non-virtual services */

Window *Frame::get_window() const {

	return window;
}

Painter *Frame::get_painter() const {

	return window ? window->get_painter() : nullptr;
}

Timer *Frame::get_timer() const {

	return window ? window->get_timer() : nullptr;
}

void Frame::update(bool p_only_rect, const Rect &p_rect) {

	if (!window)
		return;

	Rect area;
	if (p_only_rect && !p_rect.is_empty())
		area = Rect(p_rect.get_pos() + get_global_pos(), p_rect.get_size());
	else
		area = Rect(get_global_pos(), size);

	if (area.is_empty())
		return;

	// The walk starts at this frame, so its own flag counts as well as those of its ancestors.
	for (Frame *f = this; f; f = f->get_parent()) {
		if (!f->visible)
			return;
	}

	window->queue_update(area);
}

void Frame::set_focus_mode(int p_mode) {

	focus_mode = p_mode;
}

int Frame::get_focus_mode() const {

	return focus_mode;
}

void Frame::grab_focus() {

	if (window && focus_mode != 0)
		window->set_focus(this);
}

bool Frame::has_focus() const {

	return window && window->get_focus() == this;
}

void Frame::set_fill_y(bool p_fill) {

	fill_y = p_fill;
}

void Frame::set_fill_x(bool p_fill) {

	fill_x = p_fill;
}

bool Frame::get_fill_y() const {

	return fill_y;
}

bool Frame::get_fill_x() const {

	return fill_x;
}

void Frame::set_spare_flag(bool p_flag) {

	spare_flag = p_flag;
}

bool Frame::get_spare_flag() const {

	return spare_flag;
}

void Frame::show() {

	if (visible)
		return;
	// Must precede update(), which queues nothing for a frame that is still marked hidden.
	visible = true;
	if (parent)
		parent->request_relayout();
	minimum_size_changed();
	update();
}

void Frame::hide() {

	if (!visible)
		return;
	// No update() follows, since it would return at once for a hidden frame. The window is told
	// only after the flag has changed.
	visible = false;
	if (parent)
		parent->request_relayout();
	if (window)
		window->frame_hidden(this);
	minimum_size_changed();
}

bool Frame::is_visible() const {

	return visible;
}

Point Frame::get_size() const {

	return size;
}

Point Frame::get_assigned_size() {

	Container *c = parent_container(parent);
	return c ? c->get_child_size(this) : Point();
}

bool Frame::is_ancestor_of(Frame *p_other) {

	for (Frame *f = p_other; f; f = f->get_parent()) {
		if (f == this)
			return true;
	}
	return false;
}

Frame::Frame() :
		parent(nullptr),
		window(nullptr),
		skin(nullptr),
		focus_mode(0),
		fill_x(true),
		fill_y(true),
		visible(true),
		spare_flag(true) {
}

/* Widget */

void Widget::set_minimum_size(const Point &p_size) {

	user_minimum_size = p_size;
}

Point Widget::get_minimum_size() {

	// The user minimum can only enlarge the result: content (40, 20) with user minimum (60, 10)
	// gives (60, 20).
	Point m = compute_minimum_size();
	if (user_minimum_size.x > m.x)
		m.x = user_minimum_size.x;
	if (user_minimum_size.y > m.y)
		m.y = user_minimum_size.y;
	return m;
}

void Widget::draw_tree(const Point &p_pos, const Point &p_size, const Rect &p_exposed) {

	draw(p_pos, p_size, p_exposed);
}

void Widget::draw(const Point &, const Point &, const Rect &) {
}

void Widget::mouse_button(const Point &, int, bool, int) {
}

void Widget::mouse_doubleclick(const Point &, int) {
}

void Widget::mouse_motion(const Point &, const Point &, int) {
}

bool Widget::key(unsigned long, unsigned long, bool, bool, int) {

	return false;
}

Frame *Widget::find_focus_in_direction(const Point &, int, int *) {

	return nullptr;
}

Point Widget::compute_minimum_size() {

	return Point();
}

Widget::~Widget() {
}

Widget::Widget() {
}

} // namespace GUI
