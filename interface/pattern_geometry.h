#ifndef INTERFACE_PATTERN_GEOMETRY_H
#define INTERFACE_PATTERN_GEOMETRY_H

namespace GUI {
class Frame;
}

// Cell geometry shared by the pattern grid, its row numbers and its channel
// headers, read from the frame's skin on every use. A theme whose pattern
// font has no size leaves it unusable: nothing is divided by it then.
struct PatternGeometry {
	enum {
		CELL_CHARS = 13, // characters of one channel cell
	};

	int char_width = 0; // width of a blank in the pattern font
	int font_height = 0;
	int font_ascent = 0;
	int column_separation = 0; // never negative
	int row_separation = 0; // never negative
	int column_width = 0; // CELL_CHARS blanks plus the separation
	int row_height = 0; // font height plus the separation

	enum {
		// the volume column's characters (6 to 8) are drawn this share of a
		// blank to the right, so a panning "p" stands apart from the
		// instrument number and binds to its digits
		VOLUME_FIRST_CHAR = 6,
		VOLUME_END_CHAR = 9, // the blank before the command
		VOLUME_SHIFT_DIVISOR = 2,
	};

	bool usable() const { return char_width > 0 && font_height > 0; }
	int volume_shift() const { return char_width / VOLUME_SHIFT_DIVISOR; }
	// x of a character of a cell, from the cell's text start
	int char_x(int p_char) const;
	// the character of a cell at x from the cell's text start; characters
	// past the cell count on (13 and more)
	int char_at(int p_x) const;
	// columns of the view that hold a channel: a view wider than the
	// channels left from the first visible one shows no more
	static int shown_channels(int p_first_channel, int p_visible_channels);
	// whole columns and rows that fit in the size; 0 when unusable
	int columns_in(int p_width) const { return usable() && p_width > 0 ? p_width / column_width : 0; }
	int rows_in(int p_height) const { return usable() && p_height > 0 ? p_height / row_height : 0; }

	static PatternGeometry of(GUI::Frame *p_frame);
};

#endif
