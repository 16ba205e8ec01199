/*
 * Derives the cell sizes of the pattern view from the skin's font and separations, and converts
 * between a character index and a pixel inside a cell.
 */
#include "interface/pattern_geometry.h"

#include "gui/base/frame.h"
#include "gui/base/painter.h"
#include "interface/pl_skin.h"
#include "song/song.h"

PatternGeometry PatternGeometry::of(GUI::Frame *p_frame) {

	PatternGeometry g;
	GUI::Painter *p = p_frame ? p_frame->get_painter() : nullptr;
	// Without a frame or painter all sizes stay 0, so usable() is false and columns_in() and
	// rows_in() return 0 instead of dividing.
	if (!p)
		return g;

	GUI::FontID font = p_frame->get_font(FONT_PATTERN_EDITOR);
	g.char_width = p->get_char_width(font, ' ');
	g.font_height = p->get_font_height(font);
	g.font_ascent = p->get_font_ascent(font);
	int column_sep = p_frame->get_constant(C_PATTERN_EDITOR_COLUMN_SEPARATION);
	int row_sep = p_frame->get_constant(C_PATTERN_EDITOR_ROW_SEPARATION);
	g.column_separation = column_sep > 0 ? column_sep : 0;
	g.row_separation = row_sep > 0 ? row_sep : 0;
	if (g.char_width < 0)
		g.char_width = 0;
	if (g.font_height < 0)
		g.font_height = 0;
	g.column_width = CELL_CHARS * g.char_width + g.column_separation;
	g.row_height = g.font_height + g.row_separation;
	return g;
}

int PatternGeometry::char_x(int p_char) const {

	int x = p_char * char_width;
	if (p_char >= VOLUME_FIRST_CHAR && p_char < VOLUME_END_CHAR)
		x += volume_shift();
	return x;
}

int PatternGeometry::char_at(int p_x) const {

	if (char_width <= 0 || p_x < 0)
		return -1;
	int shift = volume_shift();
	int volume_x = VOLUME_FIRST_CHAR * char_width;
	if (p_x < volume_x)
		return p_x / char_width;
	if (p_x < volume_x + shift)
		return VOLUME_FIRST_CHAR; // the gap belongs to the volume on its right
	// With 8 pixel characters the shift is 4, so x 52 to 75 gives characters 6 to 8; the left half
	// of the blank at 72 still counts as character 8.
	if (p_x < VOLUME_END_CHAR * char_width + shift)
		return (p_x - shift) / char_width;
	return p_x / char_width;
}

int PatternGeometry::shown_channels(int p_first_channel, int p_visible_channels) {

	// A first channel past the end makes this negative, which comes out as 0 columns.
	int left = Song::MAX_CHANNELS - p_first_channel;
	int shown = p_visible_channels < left ? p_visible_channels : left;
	return shown > 0 ? shown : 0;
}
