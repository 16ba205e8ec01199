/*
 * Places one line of text from the font's metrics and a skin margin. The minimum size is computed
 * from the same font and margin that draw uses, so the two must change together. A new text
 * announces a new minimum size, while a new alignment only redraws.
 */
#include "gui/widgets/label.h"

#include "gui/base/painter.h"

namespace GUI {

void Label::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;

	FontID font = get_font(FONT_LABEL);
	int m = get_constant(C_LABEL_MARGIN);
	int tw = p->get_text_width(font, text);
	int fh = p->get_font_height(font);
	int asc = p->get_font_ascent(font);

	int x;
	switch (align) {
		case ALIGN_LEFT: x = m; break;
		case ALIGN_CENTER: x = m + (p_size.x - 2 * m - tw) / 2; break;
		case ALIGN_RIGHT: x = p_size.x - m - tw; break;
		default: x = 0; break;
	}
	// The ascent turns the top of the centred line into its baseline: height 30, margin 2, font
	// height 16 and ascent 12 give 2 + 5 + 12 = 19.
	int y = m + (p_size.y - 2 * m - fh) / 2 + asc;
	p->draw_text(font, Point(x, y), text, get_color(COLOR_LABEL_FONT), -1);
}

String Label::get_type() {

	return "Label";
}

Point Label::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	FontID font = get_font(FONT_LABEL);
	int m = get_constant(C_LABEL_MARGIN);
	return Point(p->get_text_width(font, text) + 2 * m, p->get_font_height(font) + 2 * m);
}

void Label::set_text(const String &p_text) {

	if (text == p_text)
		return;
	text = p_text;
	minimum_size_changed();
	update();
}

String Label::get_text() const {

	return text;
}

void Label::set_align(int p_align) {

	align = p_align;
	update();
}

int Label::get_align() const {

	return align;
}

Label::~Label() {
}

Label::Label(const String &p_text, int p_align) :
		align(p_align),
		text(p_text) {
}

} // namespace GUI
