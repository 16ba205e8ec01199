/*
 * Paints a title bar as a stylebox with one line of text over it and reports the height this
 * needs. Both take the same margins and font, so they must change together.
 */
#include "gui/widgets/window_top.h"

#include "gui/base/painter.h"

namespace GUI {

void WindowTop::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;
	const StyleBox &sb = get_stylebox(SB_WINDOWTOP);
	FontID font = get_font(FONT_WINDOWTOP);
	int top = p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP);
	int bottom = p->get_stylebox_margin(sb, StyleBox::MARGIN_BOTTOM);
	int fh = p->get_font_height(font);

	p->draw_stylebox(sb, Point(), p_size);
	// Centres the line between the margins and gives its baseline: height 30, margins 4 and 4 and
	// font height 12 leave (30 - 8 - 12) / 2 = 5 above it.
	Point pos(p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT),
			top + p->get_font_ascent(font) + (p_size.y - (top + bottom) - fh) / 2);
	p->draw_text(font, pos, text, get_color(COLOR_WINDOWTOP_FONT), -1);
}

Point WindowTop::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	const StyleBox &sb = get_stylebox(SB_WINDOWTOP);
	return Point(0, p->get_font_height(get_font(FONT_WINDOWTOP)) +
					p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP) +
					p->get_stylebox_margin(sb, StyleBox::MARGIN_BOTTOM));
}

void WindowTop::set_text(const String &p_text) {

	text = p_text;
	update();
}

String WindowTop::get_text() const {

	return text;
}

WindowTop::WindowTop(const String &p_text) :
		text(p_text) {
}

} // namespace GUI
