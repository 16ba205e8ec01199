/*
 * Turns clicks and wheel turns into set_value calls on the owned range, and paints either two
 * arrows or one bitmap, depending on whether the arrow size constant is above zero. Drawing and
 * hit testing both use the size stored by resized.
 */
#include "gui/widgets/up_down.h"

#include "gui/base/painter.h"

namespace GUI {

namespace {

enum {
	LEFT_BUTTON = 1,
	MIDDLE_BUTTON = 2,
	RIGHT_BUTTON = 3,
	WHEEL_UP = 4,
	WHEEL_DOWN = 5
};

const Color WHITE_TINT(255, 255, 255);

} // namespace

void UpDown::resized(const Point &p_size) {

	width = p_size.x;
	height = p_size.y;
}

void UpDown::draw(const Point &, const Point &, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;

	int margin = get_constant(C_UPDOWN_MARGIN);
	int w = width - 2 * margin;
	int h = height - 2 * margin;

	if (get_constant(C_UPDOWN_ARROW_SIZE) > 0) {
		const Color &color = get_color(COLOR_UPDOWN);
		p->draw_arrow(Point(margin, margin), Point(w, h / 2), UP, color, true);
		// At height 40 and margin 4 the arrows are 16 high and the lower one starts at 20, the
		// line where mouse_button splits the halves.
		p->draw_arrow(Point(margin, margin + h / 2), Point(w, h / 2), DOWN, color, true);
		return;
	}

	BitmapID bitmap = get_bitmap(BITMAP_UPDOWN);
	if (!p->is_bitmap_valid(bitmap))
		return;
	Point size = p->get_bitmap_size(bitmap);
	p->draw_bitmap(bitmap, Point(margin + (w - size.x) / 2, margin + (h - size.y) / 2), WHITE_TINT);
}

void UpDown::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (!p_pressed)
		return;

	RangeBase *r = get_range();
	bool upper = p_pos.y < height / 2;

	// The wheel ignores the half under the pointer. The new value is passed on without a check
	// against the limits.
	switch (p_button) {
		case LEFT_BUTTON:
			r->set_value(upper ? r->get_value() + r->get_step() : r->get_value() - r->get_step());
			break;
		case MIDDLE_BUTTON:
			r->set_value(upper ? r->get_value() + r->get_page() : r->get_value() - r->get_page());
			break;
		case RIGHT_BUTTON:
			r->set_value(upper ? r->get_max() : r->get_min());
			break;
		case WHEEL_UP:
			r->set_value(r->get_value() + r->get_step());
			break;
		case WHEEL_DOWN:
			r->set_value(r->get_value() - r->get_step());
			break;
		default:
			break;
	}
}

String UpDown::get_type() {

	return "UpDown";
}

Point UpDown::compute_minimum_size() {

	int arrow = get_constant(C_UPDOWN_ARROW_SIZE);
	Point m;
	// Takes the same choice as draw: an arrow size of 8 with margin 2 asks for 12 by 20.
	if (arrow > 0) {
		m = Point(arrow, 2 * arrow);
	} else {
		Painter *p = get_painter();
		if (p)
			m = p->get_bitmap_size(get_bitmap(BITMAP_UPDOWN));
	}
	int margin = get_constant(C_UPDOWN_MARGIN);
	return m + Point(2 * margin, 2 * margin);
}

UpDown::UpDown() :
		width(0), height(0) {
}

} // namespace GUI
