/*
 * Draws a skin-styled button with an arrow on it and computes the smallest size that holds both.
 * The background follows the press state kept by the base class, while the arrow's rectangle comes
 * from the normal stylebox in every look, so switching looks moves it only by the displacement.
 * draw and compute_minimum_size reserve the same margins and displacement, so they must change
 * together.
 */
#include "gui/widgets/arrow_button.h"

#include "gui/base/painter.h"

namespace GUI {

void ArrowButton::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	bool pressed_look = false;
	switch (get_draw_mode()) {
		case DRAW_PRESSED:
			p->draw_stylebox(get_stylebox(SB_ARROWBUTTON_PRESSED), Point(), p_size, p_exposed);
			pressed_look = true;
			break;
		case DRAW_HOVER:
			if (get_stylebox(SB_ARROWBUTTON_HOVER).mode != StyleBox::MODE_NONE)
				p->draw_stylebox(get_stylebox(SB_ARROWBUTTON_HOVER), Point(), p_size, p_exposed);
			else
				p->draw_stylebox(get_stylebox(SB_ARROWBUTTON_NORMAL), Point(), p_size, p_exposed);
			break;
		default:
			p->draw_stylebox(get_stylebox(SB_ARROWBUTTON_NORMAL), Point(), p_size, p_exposed);
			break;
	}

	const StyleBox &normal = get_stylebox(SB_ARROWBUTTON_NORMAL);
	int displacement = get_constant(C_ARROWBUTTON_DISPLACEMENT);
	int left = p->get_stylebox_margin(normal, StyleBox::MARGIN_LEFT);
	int top = p->get_stylebox_margin(normal, StyleBox::MARGIN_TOP);
	Point min = p->get_stylebox_min_size(normal, false);
	// Leaving out the displacement keeps the shifted arrow inside the margins: width 30, margins 4
	// and 4 and displacement 1 give 21 wide from x 4, or 5 to 26 when pressed.
	Rect content(left, top, p_size.x - min.x - displacement, p_size.y - min.y - displacement);
	if (pressed_look) {
		content.x += displacement;
		content.y += displacement;
	}

	// The size constant only switches the arrow on or off here; the arrow gets the whole content
	// rectangle.
	if (get_constant(C_ARROWBUTTON_ARROW_SIZE) > 0)
		p->draw_arrow(content.get_pos(), content.get_size(), (Direction)direction, get_color(COLOR_ARROWBUTTON_ARROW_COLOR), true);

	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_ARROWBUTTON_FOCUS), Point(), p_size, p_exposed);
}

String ArrowButton::get_type() {

	return "ArrowButton";
}

Point ArrowButton::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();

	Point m = p->get_stylebox_min_size(get_stylebox(SB_ARROWBUTTON_NORMAL), false);
	int arrow = get_constant(C_ARROWBUTTON_ARROW_SIZE);
	if (arrow >= 1 && !no_arrow_size)
		m += Point(arrow, arrow);
	int displacement = get_constant(C_ARROWBUTTON_DISPLACEMENT);
	m += Point(displacement, displacement);
	return m;
}

void ArrowButton::set_direction(int p_direction) {

	direction = p_direction;
	// The minimum size does not depend on the direction, so a redraw is enough.
	update();
}

int ArrowButton::get_direction() const {

	return direction;
}

ArrowButton::ArrowButton(int p_direction, bool p_no_arrow_size) :
		direction(p_direction), no_arrow_size(p_no_arrow_size) {
}

} // namespace GUI
