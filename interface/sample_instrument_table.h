#ifndef INTERFACE_SAMPLE_INSTRUMENT_TABLE_H
#define INTERFACE_SAMPLE_INSTRUMENT_TABLE_H

#include "gui/base/frame.h"

class EditorCore;
class Instrument;

namespace GUI {
class RangeBase;
}

// The note map of one instrument as a table of 120 rows: each note, the note
// the instrument plays for it and the sample it plays. A cursor over four
// fields (played note, its octave, the two digits of the sample) takes piano
// keys and digits. The table writes the instrument only through its note and
// sample setters.
class SampleInstrumentTable : public GUI::Widget {
public:
	enum {
		ROWS = 120,
		LAST_ROW = ROWS - 1,
		NO_SAMPLE = 255,
		NO_NOTE = 255,
		COLUMN_NOTE = 0,
		COLUMN_OCTAVE = 1,
		COLUMN_SAMPLE_TENS = 2,
		COLUMN_SAMPLE_UNITS = 3,
		LAST_COLUMN = COLUMN_SAMPLE_UNITS,
		// character columns of the three row texts
		OWN_NOTE_CHAR = 1,
		PLAYED_NOTE_CHAR = 5,
		SAMPLE_CHAR = 9,
		MIN_WIDTH_CHARS = 12,
		PAGE_ROWS = 8,
		WHEEL_ROWS = 4,
	};

private:
	int first_row;
	int cursor_column;
	int cursor_row;
	int last_sample;
	Instrument *instrument; // not owned
	EditorCore *editor; // not owned
	int width;
	int height;
	GUI::RangeBase *range; // not owned

	// character width and row height of the table's font; 0 when the theme
	// gives the font no size, which leaves the table without rows
	int get_char_width();
	int get_visible_rows();
	void draw_table();
	// the played note and sample of the cursor row
	void set_played_note(int p_note);
	void set_sample(int p_sample);
	int get_shown_sample() const;
	void edit_by_column(int p_action, unsigned long p_unicode);

public:
	int get_row_height();

	void set_instrument(Instrument *p_instrument);
	void set_range(GUI::RangeBase *p_range);
	void scroll_changed(double p_value);

	void cursor_up();
	void cursor_down();
	bool cursor_left();
	bool cursor_right();
	void page_up();
	void page_down();
	void clear_field();

	int get_first_row() const { return first_row; }
	int get_cursor_column() const { return cursor_column; }
	int get_cursor_row() const { return cursor_row; }
	int get_last_sample() const { return last_sample; }
	Instrument *get_instrument() const { return instrument; }

	void resized(const GUI::Point &p_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	GUI::Point compute_minimum_size() override;

	explicit SampleInstrumentTable(EditorCore *p_editor);
	~SampleInstrumentTable() override;
};

#endif
