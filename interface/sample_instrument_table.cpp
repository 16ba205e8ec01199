/*
 * Shows and edits an instrument's note table: each row is a key, with the note it plays and the
 * sample it uses. Keys and clicks move one cursor over the fields, and key() passes whatever is
 * not a cursor or block command to edit_by_column(), which writes straight into the instrument at
 * the cursor row. draw_table() moves first_row to keep the cursor in view, while scrolling through
 * the range works the other way and carries the cursor along. The sample entered last is kept in
 * last_sample and written with each note typed after it.
 */
#include "interface/sample_instrument_table.h"

#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "gui/base/painter.h"
#include "gui/widgets/range.h"
#include "interface/pl_skin.h"
#include "song/instrument.h"

using GUI::Point;

namespace {

const int WHEEL_UP_BUTTON = 4;
const int WHEEL_DOWN_BUTTON = 5;
const int LEFT_BUTTON = 1;
const int SEMITONES = 12;
const int LAST_NOTE = SampleInstrumentTable::LAST_ROW;
// offsets of the four cursor fields from the played-note column, in characters
const int FIELD_OFFSET[SampleInstrumentTable::LAST_COLUMN + 1] = { 0, 2, 4, 5 };
// the cursor box reaches this far outside the character cell
const int CURSOR_BOX_LEFT = 1;
const int CURSOR_BOX_TOP = 2;

int positive_or_zero(int p_value) {
	return p_value > 0 ? p_value : 0;
}

// Keeps a row inside the table, so it can index the instrument's notes.
int clamp_row(int p_row) {
	if (p_row < 0)
		return 0;
	return p_row > SampleInstrumentTable::LAST_ROW ? (int)SampleInstrumentTable::LAST_ROW : p_row;
}

bool is_digit(unsigned long p_unicode) {
	return p_unicode >= '0' && p_unicode <= '9';
}

} // namespace

// last_sample starts as NO_SAMPLE, so a note typed before any sample number also clears that row's
// sample.
SampleInstrumentTable::SampleInstrumentTable(EditorCore *p_editor) :
		first_row(0),
		cursor_column(COLUMN_NOTE),
		cursor_row(0),
		last_sample(NO_SAMPLE),
		instrument(nullptr),
		editor(p_editor),
		width(0),
		height(0),
		range(nullptr) {
	set_focus_mode(2);
}

SampleInstrumentTable::~SampleInstrumentTable() {
}

// The width of a space stands for every character, so columns line up only in a fixed-width font.
// Without a painter it is 0, which callers must test before dividing.
int SampleInstrumentTable::get_char_width() {

	GUI::Painter *p = get_painter();
	return p ? positive_or_zero(p->get_char_width(get_font(FONT_SAMPLETABLE), ' ')) : 0;
}

// Font height plus the gap between rows, or 0 when it cannot be measured yet.
int SampleInstrumentTable::get_row_height() {

	GUI::Painter *p = get_painter();
	if (!p)
		return 0;
	int font_height = p->get_font_height(get_font(FONT_SAMPLETABLE));
	if (font_height <= 0)
		return 0;
	return font_height + positive_or_zero(get_constant(C_SAMPLETABLE_ROW_SEPARATION));
}

// Counts whole rows only: a height of 100 with rows of 12 gives 8.
int SampleInstrumentTable::get_visible_rows() {

	int rh = get_row_height();
	return rh > 0 && height > 0 ? height / rh : 0;
}

/* instrument and scrolling */

void SampleInstrumentTable::set_instrument(Instrument *p_instrument) {

	instrument = p_instrument;
	update();
}

void SampleInstrumentTable::set_range(GUI::RangeBase *p_range) {

	range = p_range;
	if (!range)
		return;
	// Limit and value are set before the signal is connected, so this setup does not come back
	// through scroll_changed().
	range->set_max(LAST_ROW);
	range->set_value(first_row);
	range->value_changed_signal.connect(this, &SampleInstrumentTable::scroll_changed);
}

void SampleInstrumentTable::scroll_changed(double p_value) {

	int new_first = clamp_row((int)p_value);
	// The cursor moves by as many rows as the view: from first row 10 and cursor 14, scrolling to
	// 13 puts it on 17. This has to come before first_row is overwritten, as the old value is
	// needed.
	cursor_row = clamp_row(cursor_row + (new_first - first_row));
	first_row = new_first;
	update();
}

// The page follows the number of whole rows, so it has to be set again with each new height.
void SampleInstrumentTable::resized(const Point &p_size) {

	width = p_size.x;
	height = p_size.y;
	if (range)
		range->set_page(get_visible_rows());
}

Point SampleInstrumentTable::compute_minimum_size() {
	return Point(MIN_WIDTH_CHARS * get_char_width(), 0);
}

/* cursor */

void SampleInstrumentTable::cursor_up() {
	if (cursor_row > 0)
		cursor_row--;
}

void SampleInstrumentTable::cursor_down() {
	if (cursor_row < LAST_ROW)
		cursor_row++;
}

// Returns false at the first field, and key() then reports the press as not consumed.
// cursor_right() does the same at the last one.
bool SampleInstrumentTable::cursor_left() {
	if (cursor_column <= COLUMN_NOTE)
		return false;
	cursor_column--;
	return true;
}

bool SampleInstrumentTable::cursor_right() {
	if (cursor_column >= LAST_COLUMN)
		return false;
	cursor_column++;
	return true;
}

void SampleInstrumentTable::page_up() {
	cursor_row = clamp_row(cursor_row - PAGE_ROWS);
}

void SampleInstrumentTable::page_down() {
	cursor_row = clamp_row(cursor_row + PAGE_ROWS);
}

// On the note and octave fields nothing in the instrument changes, but last_sample is forgotten
// and the cursor steps down all the same.
void SampleInstrumentTable::clear_field() {

	if (instrument && (cursor_column == COLUMN_SAMPLE_TENS || cursor_column == COLUMN_SAMPLE_UNITS))
		set_sample(NO_SAMPLE);
	last_sample = NO_SAMPLE;
	cursor_down();
}

/* drawing */

void SampleInstrumentTable::draw(const Point &, const Point &, const GUI::Rect &) {
	draw_table();
}

void SampleInstrumentTable::draw_table() {

	GUI::Painter *p = get_painter();
	if (!p || !instrument || !editor)
		return;
	int rh = get_row_height();
	int cw = get_char_width();
	int visible = get_visible_rows();

	// Scrolls just far enough to show the cursor: with 10 rows visible from row 0 and the cursor
	// on 12, first_row becomes 3 and rows 3 to 12 are drawn.
	if (visible > 0) {
		if (cursor_row < first_row)
			first_row = cursor_row;
		else if (first_row + visible <= cursor_row)
			first_row = cursor_row - visible + 1;
	}

	GUI::FontID font = get_font(FONT_SAMPLETABLE);
	int separation = positive_or_zero(get_constant(C_SAMPLETABLE_ROW_SEPARATION));
	int ascent = p->get_font_ascent(font);
	const GUI::Color &bg = get_color(COLOR_SAMPLETABLE_BG);
	const GUI::Color &solid = get_color(COLOR_SAMPLETABLE_SOLID);
	const GUI::Color &fg = get_color(COLOR_SAMPLETABLE_FG);

	for (int i = 0; i < visible; i++) {
		int row = first_row + i;
		if (row > LAST_ROW)
			break;
		int y = i * rh;
		p->draw_fill_rect(Point(0, y), Point(width, rh), bg);
		// The row separation is added above the text, not below it.
		int baseline = y + ascent + separation;

		char text[4];
		EditorCore::get_note_text(row, text);
		p->draw_text(font, Point(OWN_NOTE_CHAR * cw, baseline), GUI::String(text), solid);
		EditorCore::get_note_text(instrument->get_note_number((uint8_t)row), text);
		p->draw_text(font, Point(PLAYED_NOTE_CHAR * cw, baseline), GUI::String(text), fg);

		int sample = instrument->get_sample_number((uint8_t)row);
		char digits[3] = { '.', '.', 0 };
		// Samples are stored from 0 and shown from 1, so a stored 4 reads "05". NO_SAMPLE keeps
		// the two dots.
		if (sample != NO_SAMPLE) {
			int shown = sample + 1;
			digits[0] = (char)('0' + shown / 10 % 10);
			digits[1] = (char)('0' + shown % 10);
		}
		p->draw_text(font, Point(SAMPLE_CHAR * cw, baseline), GUI::String(digits), fg);
	}

	// Drawn after the rows, whose background fills would otherwise cover the parts of the cursor
	// box that reach outside its cell.
	if (has_focus()) {
		p->draw_rect(Point(), Point(width - 1, height - 1), get_color(COLOR_SAMPLETABLE_FOCUS));
		int x = (FIELD_OFFSET[cursor_column] + PLAYED_NOTE_CHAR) * cw - CURSOR_BOX_LEFT;
		int y = (cursor_row - first_row) * rh - CURSOR_BOX_TOP;
		p->draw_rect(Point(x, y), Point(cw + 2, rh + 2), get_color(COLOR_SAMPLETABLE_CURSOR));
	}
}

/* mouse */

void SampleInstrumentTable::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (!p_pressed)
		return;

	if (p_button == LEFT_BUTTON) {
		int rh = get_row_height();
		int visible = get_visible_rows();
		if (rh > 0 && visible > 0) {
			// Clicks above the table count as its first line, and clicks in the partial row at the
			// bottom as the last whole one.
			int line = p_pos.y >= 0 ? p_pos.y / rh : 0;
			if (line > visible - 1)
				line = visible - 1;
			cursor_row = clamp_row(first_row + line);
		}
		int cw = get_char_width();
		if (cw > 0 && p_pos.x >= 0) {
			// Tested from right to left, with the same offsets as FIELD_OFFSET. A click left of
			// the played note changes the row but leaves the column alone.
			int c = p_pos.x / cw;
			if (c > SAMPLE_CHAR)
				cursor_column = COLUMN_SAMPLE_UNITS;
			else if (c == SAMPLE_CHAR)
				cursor_column = COLUMN_SAMPLE_TENS;
			else if (c >= PLAYED_NOTE_CHAR + 2)
				cursor_column = COLUMN_OCTAVE;
			else if (c >= PLAYED_NOTE_CHAR)
				cursor_column = COLUMN_NOTE;
		}
	} else if (range && (p_button == WHEEL_UP_BUTTON || p_button == WHEEL_DOWN_BUTTON)) {
		// The wheel changes the range and not first_row, so the view and the cursor follow through
		// scroll_changed().
		range->set_value(range->get_value() + (p_button == WHEEL_UP_BUTTON ? -WHEEL_ROWS : WHEEL_ROWS));
	}
	update();
}

/* keys */

void SampleInstrumentTable::set_played_note(int p_note) {
	instrument->set_note_number((uint8_t)cursor_row, (uint8_t)p_note);
}

void SampleInstrumentTable::set_sample(int p_sample) {
	instrument->set_sample_number((uint8_t)cursor_row, (uint8_t)p_sample);
}

// The number as displayed, with 0 for no sample, so that edit_by_column() can replace single
// digits.
int SampleInstrumentTable::get_shown_sample() const {
	int s = instrument->get_sample_number((uint8_t)cursor_row);
	return s == NO_SAMPLE ? 0 : s + 1;
}

// Needs an instrument, which key() checks. Input that does not suit the field returns early and
// leaves the cursor where it is.
void SampleInstrumentTable::edit_by_column(int p_action, unsigned long p_unicode) {

	int d = is_digit(p_unicode) ? (int)(p_unicode - '0') : -1;

	switch (cursor_column) {
		case COLUMN_NOTE: {
			int note = editor->get_piano_note(p_action);
			if (note < 0)
				return;
			set_played_note(note > LAST_NOTE ? LAST_NOTE : note);
			// The note takes the last entered sample with it, replacing the one the row had.
			set_sample(last_sample);
			cursor_down();
		} break;
		case COLUMN_OCTAVE: {
			if (d < 0)
				return;
			// Keeps the semitone and replaces the octave: note 61 with digit 4 gives 61 % 12 + 48
			// = 49. High octaves are held at LAST_NOTE.
			int note = instrument->get_note_number((uint8_t)cursor_row) % SEMITONES + SEMITONES * d;
			set_played_note(note > LAST_NOTE ? LAST_NOTE : note);
			cursor_down();
		} break;
		case COLUMN_SAMPLE_TENS:
		case COLUMN_SAMPLE_UNITS: {
			if (d < 0)
				return;
			int shown = get_shown_sample();
			// Replaces one digit and keeps the other: with 25 shown, a 7 gives 75 in the tens
			// field and 27 in the units field.
			shown = cursor_column == COLUMN_SAMPLE_TENS ? shown % 10 + 10 * d : shown / 10 * 10 + d;
			// Typing the number down to 00 removes the sample.
			int sample = shown == 0 ? (int)NO_SAMPLE : shown - 1;
			last_sample = sample;
			set_sample(sample);
			// Tens lead to units, and units back to the tens of the next row, so two-digit numbers
			// can be typed one after another down the table.
			if (cursor_column == COLUMN_SAMPLE_TENS) {
				cursor_right();
			} else {
				cursor_left();
				cursor_down();
			}
		} break;
		default:
			break;
	}
}

bool SampleInstrumentTable::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	// releases go on to the window, so that a note previewed by the press
	// gets its release too
	if (!p_pressed)
		return false;

	// A digit is read from p_unicode later, but its key must have a binding to get past this
	// lookup.
	int action = KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers));
	if (action == KB_MAX)
		return false;

	// Set only by cursor movement. Edits leave it false, so the window also receives the press
	// that made them.
	bool consumed = false;
	switch (action) {
		case KB_CURSOR_MOVE_UP:
			cursor_up();
			consumed = true;
			break;
		case KB_CURSOR_MOVE_DOWN:
			cursor_down();
			consumed = true;
			break;
		case KB_CURSOR_MOVE_LEFT:
			consumed = cursor_left();
			break;
		case KB_CURSOR_MOVE_RIGHT:
			consumed = cursor_right();
			break;
		case KB_CURSOR_PAGE_UP:
			page_up();
			consumed = true;
			break;
		case KB_CURSOR_PAGE_DOWN:
			page_down();
			consumed = true;
			break;
		case KB_CURSOR_CLEAR_FIELD:
			clear_field();
			break;
		// Writes the remembered sample without touching the note, then steps down to repeat it on
		// the next row.
		case KB_CURSOR_WRITE_MASK:
			if (instrument)
				set_sample(last_sample);
			cursor_down();
			break;
		case KB_PATTERN_BLOCK_CURSOR_RAISE:
			if (instrument) {
				for (int n = 0; n < ROWS; n++) {
					int played = instrument->get_note_number((uint8_t)n);
					// The last note is raised to NO_NOTE, and values already above LAST_NOTE are
					// left alone.
					if (played <= LAST_NOTE)
						instrument->set_note_number((uint8_t)n, (uint8_t)(played == LAST_NOTE ? (int)NO_NOTE : played + 1));
				}
			}
			break;
		case KB_PATTERN_BLOCK_CURSOR_LOWER:
			if (instrument) {
				for (int n = 0; n < ROWS; n++) {
					int played = instrument->get_note_number((uint8_t)n);
					// Note 0 stays at 0, so lowering and then raising does not restore everything:
					// 0 and 1 both end up as 1.
					if (played >= 1 && played <= LAST_NOTE)
						instrument->set_note_number((uint8_t)n, (uint8_t)(played - 1));
				}
			}
			break;
		default:
			if (instrument)
				edit_by_column(action, p_unicode);
			break;
	}

	// Sending the current first_row gives scroll_changed() a difference of zero, so the cursor
	// just moved stays put.
	if (range)
		range->set_value(first_row);
	update();
	return consumed;
}
