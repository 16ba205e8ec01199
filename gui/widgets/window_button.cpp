/*
 * Paints a title row button in layers, style box, glyph and focus frame, and hides the window when
 * the close kind is pressed. The glyph is the skin's bitmap or, without one, a character; sizing
 * and drawing both ask glyph_bitmap, so they agree on which.
 */
#include "gui/widgets/window_button.h"

#include "gui/base/painter.h"
#include "gui/base/window.h"

namespace GUI {

BitmapID WindowButton::glyph_bitmap() {

	int id;
	switch (kind) {
		case KIND_CLOSE: id = BITMAP_WINDOWBUTTON_CLOSE; break;
		case KIND_MAXIMIZE: id = BITMAP_WINDOWBUTTON_MAXIMIZE; break;
		case KIND_MINIMIZE: id = BITMAP_WINDOWBUTTON_MINIMIZE; break;
		default: return -1;
	}
	BitmapID b = get_bitmap(id);
	// An id of 0 or below becomes -1, so callers need only test for b >= 0.
	return b > 0 ? b : -1;
}

String WindowButton::glyph_text() const {

	switch (kind) {
		case KIND_MAXIMIZE: return "^";
		case KIND_MINIMIZE: return "_";
		default: return "X";
	}
}

Point WindowButton::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	Point m = p->get_stylebox_min_size(get_stylebox(SB_WINDOWBUTTON_NORMAL), false);
	BitmapID b = glyph_bitmap();
	if (b >= 0) {
		m += p->get_bitmap_size(b);
	} else {
		FontID font = get_font(FONT_WINDOWBUTTON);
		// "X" is measured for each kind, so buttons without bitmaps share one size.
		m += Point(p->get_text_width(font, "X"), p->get_font_height(font));
	}
	int d = get_constant(C_WINDOWBUTTON_DISPLACEMENT);
	// Leaves room for the glyph's shift while the button is pressed.
	return m + Point(d, d);
}

void WindowButton::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	const StyleBox &normal = get_stylebox(SB_WINDOWBUTTON_NORMAL);
	bool pressed_look = false;
	switch (get_draw_mode()) {
		case DRAW_PRESSED:
			p->draw_stylebox(get_stylebox(SB_WINDOWBUTTON_PRESSED), Point(), p_size, p_exposed);
			pressed_look = true;
			break;
		case DRAW_HOVER: {
			const StyleBox &hover = get_stylebox(SB_WINDOWBUTTON_HOVER);
			// A skin that defines no hover box keeps the normal one.
			p->draw_stylebox(hover.mode == StyleBox::MODE_NONE ? normal : hover, Point(), p_size, p_exposed);
		} break;
		default:
			p->draw_stylebox(normal, Point(), p_size, p_exposed);
			break;
	}

	int d = get_constant(C_WINDOWBUTTON_DISPLACEMENT);
	// The normal box's margins serve in each state, so the glyph moves only by the displacement.
	Point pos(p->get_stylebox_margin(normal, StyleBox::MARGIN_LEFT), p->get_stylebox_margin(normal, StyleBox::MARGIN_TOP));
	if (pressed_look)
		pos += Point(d, d);

	BitmapID b = glyph_bitmap();
	if (b >= 0) {
		p->draw_bitmap(b, pos, Color(255, 255, 255));
	} else {
		FontID font = get_font(FONT_WINDOWBUTTON);
		// Text is placed by its baseline, hence the ascent; a bitmap is placed by its top.
		p->draw_text(font, Point(pos.x, pos.y + p->get_font_ascent(font)), glyph_text(), get_color(COLOR_WINDOWBUTTON_FONT), -1);
	}

	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_WINDOWBUTTON_FOCUS), Point(), p_size, p_exposed);
}

void WindowButton::pressed() {

	if (kind != KIND_CLOSE)
		return;
	Window *w = get_window();
	// The window is hidden, not destroyed.
	if (w)
		w->hide();
}

WindowButton::WindowButton(int p_kind) :
		kind(p_kind) {
}

} // namespace GUI
