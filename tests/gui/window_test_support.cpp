/*
 * Turns what windows and frames do into data that tests can compare. Probe widgets write each
 * notice as a text line to the fixture's shared log and keep the exposed rectangles they were
 * drawn with. PlaceContainer stores a rectangle per child and applies it when the window's update
 * pass lays it out, which in turn makes the widgets log their resize. The fixture builds the root
 * before each test and deletes it afterwards.
 */
#include "tests/gui/window_test_support.h"

#include <cstdio>

// Gives "x,y" without a space, as the tests expect it: Point(30, 30) ends up in "a:resized 30,30".
static std::string point_text(const GUI::Point &p_point) {
	char buf[64];
	snprintf(buf, sizeof(buf), "%i,%i", p_point.x, p_point.y);
	return buf;
}

std::vector<std::string> EventLog::with_prefix(const std::string &p_prefix) const {
	std::vector<std::string> out;
	for (const std::string &l : lines) {
		// A line shorter than the prefix compares unequal, and an empty prefix matches every line.
		if (l.compare(0, p_prefix.size(), p_prefix) == 0)
			out.push_back(l);
	}
	return out;
}

// Matches whole lines only: "a:resized" does not find "a:resized 30,30"; with_prefix does.
bool EventLog::has(const std::string &p_line) const {
	for (const std::string &l : lines) {
		if (l == p_line)
			return true;
	}
	return false;
}

/* ProbeWidget */

void ProbeWidget::draw(const GUI::Point &, const GUI::Point &, const GUI::Rect &p_exposed) {
	// Kept in its own list and not logged, so a repaint does not disturb exact comparisons of the
	// log.
	drawn.push_back(p_exposed);
	if (update_while_drawing)
		update();
}

void ProbeWidget::mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int) {
	char buf[64];
	snprintf(buf, sizeof(buf), " %i %s", p_button, p_pressed ? "down" : "up");
	// For example "a:button 5,5 1 down": position, button number, then state.
	log->add(name + ":button " + point_text(p_pos) + buf);
}

void ProbeWidget::mouse_doubleclick(const GUI::Point &p_pos, int) {
	log->add(name + ":double " + point_text(p_pos));
}

void ProbeWidget::mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) {
	char buf[32];
	snprintf(buf, sizeof(buf), " %i", p_buttons);
	log->add(name + ":motion " + point_text(p_pos) + " " + point_text(p_relative) + buf);
}

bool ProbeWidget::key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int) {
	char buf[32];
	snprintf(buf, sizeof(buf), " %lu %s", p_keycode, p_pressed ? "down" : "up");
	log->add(name + ":key" + buf);
	// The key is logged either way; the flag only sets the answer given to the caller.
	return consume_keys;
}

void ProbeWidget::mouse_enter() {
	log->add(name + ":enter");
}

void ProbeWidget::mouse_leave() {
	log->add(name + ":leave");
}

void ProbeWidget::focus_enter() {
	log->add(name + ":focus_enter");
}

void ProbeWidget::focus_exit() {
	log->add(name + ":focus_exit");
}

void ProbeWidget::window_hid() {
	log->add(name + ":window_hid");
}

void ProbeWidget::skin_changed() {
	log->add(name + ":skin_changed");
}

void ProbeWidget::resized(const GUI::Point &p_size) {
	log->add(name + ":resized " + point_text(p_size));
}

ProbeWidget::~ProbeWidget() {
	if (destroyed)
		*destroyed = true;
	// The log must outlive the widget. The fixture's does, since TearDown deletes the root before
	// the fixture's members go.
	log->add(name + ":deleted");
}

ProbeWidget::ProbeWidget(const std::string &p_name, EventLog *p_log, int p_focus_mode) :
		name(p_name), log(p_log) {
	set_focus_mode(p_focus_mode);
}

/* PlaceContainer */

GUI::Point PlaceContainer::compute_minimum_size() {
	// Becomes the furthest right and bottom edge of the visible frames: rectangles (0, 0, 10, 10)
	// and (20, 0, 10, 10) give 30 by 10. Hidden frames take no room.
	GUI::Point m;
	for (Element *e = get_first_element(); e; e = e->next) {
		if (!e->frame->is_visible())
			continue;
		// The cast holds because create_element makes every element of this container a
		// PlaceElement.
		const GUI::Rect &r = static_cast<PlaceElement *>(e)->place;
		if (r.x + r.w > m.x)
			m.x = r.x + r.w;
		if (r.y + r.h > m.y)
			m.y = r.y + r.h;
	}
	return m;
}

// Ignores the inner size: children keep their rectangles even where the container is smaller. The
// position goes into the element, while the size is also passed to the frame through resize.
void PlaceContainer::layout(const GUI::Point &) {
	for (Element *e = get_first_element(); e; e = e->next) {
		if (!e->frame->is_visible())
			continue;
		const GUI::Rect &r = static_cast<PlaceElement *>(e)->place;
		e->x = r.x;
		e->y = r.y;
		e->w = r.w;
		e->h = r.h;
		e->frame->resize(GUI::Point(r.w, r.h));
	}
}

void PlaceContainer::place(GUI::Frame *p_frame, const GUI::Rect &p_rect) {
	// Null means the frame was not added, so there is no element to hold the rectangle.
	Element *e = add_frame(p_frame, false);
	if (!e)
		return;
	static_cast<PlaceElement *>(e)->place = p_rect;
	// Must follow the assignment, because compute_minimum_size reads the stored rectangle.
	minimum_size_changed();
	request_relayout();
}

void PlaceContainer::move(GUI::Frame *p_frame, const GUI::Rect &p_rect) {
	for (Element *e = get_first_element(); e; e = e->next) {
		if (e->frame == p_frame)
			static_cast<PlaceElement *>(e)->place = p_rect;
	}
	request_relayout();
}

/* FlatSkin */

FlatSkin::FlatSkin() {
	set_stylebox(GUI::SB_ROOT_CONTAINER, GUI::StyleBox());
	set_stylebox(GUI::SB_CONTAINER, GUI::StyleBox());
	set_stylebox(GUI::SB_POPUP_BG, GUI::StyleBox());
}

/* WindowFixture */

void WindowFixture::SetUp() {
	root = new GUI::Window(&painter, &timer, &skin);
	top = new PlaceContainer;
	root->set_root_frame(top);
	root->set_size(root_size);
	// Lays out the first time and empties the update queue, so tests start from a count of 0.
	root->process_updates();
}

void WindowFixture::TearDown() {
	// Child windows and frames go with the root, so tests need not free them. Painter, timer and
	// skin are fixture members and outlive it.
	delete root;
	root = nullptr;
}

ProbeWidget *WindowFixture::add(PlaceContainer *p_in, const char *p_name, const GUI::Rect &p_rect, int p_focus) {
	ProbeWidget *w = new ProbeWidget(p_name, &log, p_focus);
	p_in->place(w, p_rect);
	return w;
}

GUI::Window *WindowFixture::make_window(GUI::Window *p_parent, int p_mode, int p_placement, const GUI::Point &p_min,
		PlaceContainer **r_frame) {
	GUI::Window *w = new GUI::Window(p_parent, p_mode, p_placement);
	PlaceContainer *c = new PlaceContainer;
	c->set_minimum_size(p_min);
	// Sizes the window to at least p_min right away; no set_size call is needed.
	w->set_root_frame(c);
	if (r_frame)
		*r_frame = c;
	return w;
}

GUI::Window *WindowFixture::child(GUI::Window *p_parent, const GUI::Rect &p_rect, PlaceContainer **r_frame, int p_mode) {
	// The rectangle's size is passed as the minimum, which is how the window gets it.
	GUI::Window *w = make_window(p_parent, p_mode, GUI::Window::PLACEMENT_KEEP_ON_SCREEN, p_rect.get_size(), r_frame);
	w->set_pos(p_rect.get_pos());
	return w;
}

void WindowFixture::settle() {
	// The pass has to come first, as it logs and copies too. The drawn lists of the widgets are
	// not cleared here; tests do that themselves.
	root->process_updates();
	log.clear();
	painter.screen_rects.clear();
}
