/*
 * Gives each character its own column of one mask, indexed by code, and later divides a blit's
 * source x by the column width to get the character back.
 */
#include "tests/gui/fixed_font.h"

GUI::FontID add_fixed_font(GUI::Painter *p_painter, int p_char_width, int p_blank_width, int p_height, int p_ascent) {

	const int first = 32, last = 126;
	// Columns count from code 0, so the mask is 127 * 16 = 2032 pixels wide, though codes below 32
	// get no glyph.
	GUI::BitmapID mask = p_painter->create_bitmap(GUI::Point((last + 1) * FIXED_FONT_CELL, p_height), 0, true);
	GUI::FontID font = p_painter->create_font(p_height, p_ascent);
	for (int c = first; c <= last; c++) {
		int w = c == ' ' ? p_blank_width : p_char_width;
		p_painter->font_add_char(font, (char16_t)c, mask, GUI::Rect(c * FIXED_FONT_CELL, 0, w, p_height), 0);
	}
	return font;
}

char16_t fixed_font_char(const RecordingPainter::Blit &p_blit) {

	return (char16_t)(p_blit.source.x / FIXED_FONT_CELL);
}

std::string fixed_font_text(const RecordingPainter &p_painter) {

	std::string out;
	for (const RecordingPainter::Blit &b : p_painter.blits) {
		if (!out.empty())
			out += ' ';
		out += (char)fixed_font_char(b);
		out += '@';
		out += std::to_string(b.pos.x);
	}
	return out;
}
