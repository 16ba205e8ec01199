#include <gtest/gtest.h>

#include <string>

#include "editing/note_preview.h"
#include "gui/widgets/scroll_bar.h"
#include "interface/sample_instrument_table.h"
#include "song/instrument.h"
#include "tests/interface/pattern_page_bench.h"

using GUI::Point;
using GUI::Rect;

namespace {

const int CHAR_W = PatternPageBench::CHAR_W;
const int ROW_H = PatternPageBench::FONT_H + 2; // the tracker skin's row separation
const int VISIBLE_ROWS = 10;
const Point TABLE_AT(20, 20);
const int NONE = 255;

// What the Instruments page does with the keys that reach the window: the
// piano keys sound through the note preview, a release ends the note.
struct PianoListener : public GUI::SignalTarget {
	NotePreview *preview = nullptr;
	EditorCore *editor = nullptr;
	int presses = 0;
	int releases = 0;
	void key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {
		int note = editor->get_piano_note(KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers)));
		if (note < 0)
			return;
		if (p_pressed) {
			presses++;
			preview->note_on(note, 64);
		} else {
			releases++;
			preview->note_off(note);
		}
	}
};

} // namespace

class SampleTable : public ::testing::Test {
protected:
	PatternPageBench b;
	Instrument instrument;
	SampleInstrumentTable *table = nullptr;
	GUI::VScrollBar *bar = nullptr;

	void SetUp() override {
		table = b.h.place(new SampleInstrumentTable(&b.editor), Rect(TABLE_AT, Point(12 * CHAR_W, VISIBLE_ROWS * ROW_H)));
		bar = b.h.place(new GUI::VScrollBar, Rect(TABLE_AT + Point(12 * CHAR_W, 0), Point(12, VISIBLE_ROWS * ROW_H)));
		table->set_range(bar->get_range());
		table->resized(table->get_size());
		table->set_instrument(&instrument);
		table->grab_focus();
		b.h.settle();
	}
	GUI::RangeBase *range() { return bar->get_range(); }
	void redraw() {
		b.rec()->clear_screen_records();
		b.h.redraw_all();
	}
	// the text drawn on visible line p_line from character p_char on
	std::string text_at(int p_line, int p_char, int p_length) {
		return b.rec()->glyph_text(Rect(TABLE_AT + Point(p_char * CHAR_W, p_line * ROW_H), Point(p_length * CHAR_W, ROW_H)));
	}
	// a key with its character, as typed
	void type(char p_char) { b.h.key_press(harness_keycode_for(p_char), 0, (unsigned long)p_char); }
	void type(const std::string &p_text) {
		for (char c : p_text)
			type(c);
	}
	void put_cursor(int p_row, int p_column) {
		b.h.click(TABLE_AT + Point((p_column == 0 ? 5 : p_column == 1 ? 7 : p_column == 2 ? 9 : 10) * CHAR_W + 1, 1));
		while (table->get_cursor_row() < p_row)
			b.press_action(KB_CURSOR_MOVE_DOWN);
		while (table->get_cursor_row() > p_row)
			b.press_action(KB_CURSOR_MOVE_UP);
	}
	int sample(int p_note) { return instrument.get_sample_number((uint8_t)p_note); }
	int played(int p_note) { return instrument.get_note_number((uint8_t)p_note); }
};

TEST_F(SampleTable, ShowsEachNoteWithItsPlayedNoteAndSample) {

	instrument.set_note_number(1, 30);
	instrument.set_sample_number(1, 0);
	instrument.set_note_number(2, NONE);
	instrument.set_sample_number(2, 98);
	redraw();

	EXPECT_EQ(text_at(0, 1, 3), "C-0");
	EXPECT_EQ(text_at(0, 5, 3), "C-0"); // a fresh instrument plays each note as itself
	EXPECT_EQ(text_at(0, 9, 2), "..");
	EXPECT_EQ(text_at(1, 1, 3), "C#0");
	EXPECT_EQ(text_at(1, 5, 3), "F#2");
	EXPECT_EQ(text_at(1, 9, 2), "01");
	EXPECT_EQ(text_at(2, 5, 3), "...");
	EXPECT_EQ(text_at(2, 9, 2), "99");
	EXPECT_EQ(text_at(9, 1, 3), "A-0");

	EXPECT_EQ(table->get_minimum_size().x, 12 * CHAR_W);
	EXPECT_EQ(range()->get_max(), 119);
	EXPECT_EQ(range()->get_page(), VISIBLE_ROWS);
	EXPECT_EQ(table->get_last_sample(), NONE); // no sample until one is typed

	// the cursor box around the played note while the table has the focus
	const GUI::Color &cursor = b.h.skin->get_color(COLOR_SAMPLETABLE_CURSOR);
	bool boxed = false;
	for (const auto &f : b.rec()->screen_fills)
		if (f.color == cursor && f.size.x == 1 && f.pos.x == TABLE_AT.x + 5 * CHAR_W - 1)
			boxed = true;
	EXPECT_TRUE(boxed);
}

TEST_F(SampleTable, SampleDigitsBuildTheShownNumber) {

	// tens digit 0 on an empty row: shown 0 is none; the units digit then gives 05
	put_cursor(0, 2);
	type('0');
	EXPECT_EQ(sample(0), NONE);
	EXPECT_EQ(table->get_cursor_column(), 3);
	EXPECT_EQ(table->get_cursor_row(), 0);
	type('5');
	EXPECT_EQ(sample(0), 4);
	EXPECT_EQ(table->get_last_sample(), 4);
	EXPECT_EQ(table->get_cursor_column(), 2);
	EXPECT_EQ(table->get_cursor_row(), 1);

	// a 9 in the tens of 03 gives 93
	instrument.set_sample_number(1, 2);
	type('9');
	EXPECT_EQ(sample(1), 92);
	// a units digit 0 on an empty row is shown 00: none
	put_cursor(3, 3);
	type('0');
	EXPECT_EQ(sample(3), NONE);
	EXPECT_EQ(table->get_last_sample(), NONE);
	redraw();
	EXPECT_EQ(text_at(0, 9, 2), "05");
	EXPECT_EQ(text_at(1, 9, 2), "93");
}

TEST_F(SampleTable, PianoEntryWritesTheNoteAndTheLastSample) {

	// before any sample was typed the piano writes no sample
	instrument.set_sample_number(0, 7);
	b.press_action(KB_VIRTUAL_PIANO_D0);
	EXPECT_EQ(played(0), 4 * 12 + 2); // editing octave 4
	EXPECT_EQ(sample(0), NONE);
	EXPECT_EQ(table->get_cursor_row(), 1);

	put_cursor(5, 3);
	type('3'); // last sample 2
	put_cursor(6, 0);
	b.press_action(KB_VIRTUAL_PIANO_E2);
	EXPECT_EQ(played(6), 6 * 12 + 4);
	EXPECT_EQ(sample(6), 2);

	// the write mask writes only the sample
	b.press_action(KB_CURSOR_WRITE_MASK);
	EXPECT_EQ(sample(7), 2);
	EXPECT_EQ(played(7), 7);
	EXPECT_EQ(table->get_cursor_row(), 8);

	// clear in a note column clears nothing, forgets the sample, moves down
	b.press_action(KB_CURSOR_CLEAR_FIELD);
	EXPECT_EQ(table->get_last_sample(), NONE);
	EXPECT_EQ(table->get_cursor_row(), 9);
	b.press_action(KB_VIRTUAL_PIANO_C0);
	EXPECT_EQ(sample(9), NONE);
	// in a sample column it clears the row's sample
	instrument.set_sample_number(10, 11);
	put_cursor(10, 2);
	b.press_action(KB_CURSOR_CLEAR_FIELD);
	EXPECT_EQ(sample(10), NONE);
	EXPECT_EQ(table->get_cursor_row(), 11);

	// the octave digit keeps the semitone
	instrument.set_note_number(20, 3 * 12 + 5);
	put_cursor(20, 1);
	type('7');
	EXPECT_EQ(played(20), 7 * 12 + 5);
	instrument.set_note_number(21, 11);
	type('9');
	EXPECT_EQ(played(21), 119);
	EXPECT_EQ(table->get_cursor_row(), 22);
	type('q'); // not a digit: nothing changes
	EXPECT_EQ(played(22), 22);
	EXPECT_EQ(table->get_cursor_row(), 22);
}

TEST_F(SampleTable, RaiseAndLowerMoveEveryPlayedNote) {

	instrument.set_note_number(5, NONE);
	b.press_action(KB_PATTERN_BLOCK_CURSOR_RAISE);
	EXPECT_EQ(played(0), 1);
	EXPECT_EQ(played(118), 119);
	EXPECT_EQ(played(119), NONE); // B-9 raised is none
	EXPECT_EQ(played(5), NONE);

	b.press_action(KB_PATTERN_BLOCK_CURSOR_LOWER);
	b.press_action(KB_PATTERN_BLOCK_CURSOR_LOWER);
	EXPECT_EQ(played(0), 0); // C-0 stays
	EXPECT_EQ(played(1), 0);
	EXPECT_EQ(played(118), 117);
	EXPECT_EQ(played(119), NONE);
	redraw();
	EXPECT_EQ(text_at(2, 5, 3), "C#0");
}

TEST_F(SampleTable, WhatTheKeysConsume) {

	struct Case {
		int action;
		int column; // the cursor column before the key
		bool consumed;
	} cases[] = {
		{ KB_CURSOR_MOVE_UP, 0, true }, // at row 0 too
		{ KB_CURSOR_MOVE_DOWN, 0, true },
		{ KB_CURSOR_MOVE_LEFT, 0, false }, // the focus may move on
		{ KB_CURSOR_MOVE_RIGHT, 0, true },
		{ KB_CURSOR_MOVE_LEFT, 1, true },
		{ KB_CURSOR_MOVE_RIGHT, 3, false },
		{ KB_CURSOR_PAGE_UP, 0, true },
		{ KB_CURSOR_PAGE_DOWN, 0, true },
		{ KB_CURSOR_CLEAR_FIELD, 0, false },
		{ KB_CURSOR_WRITE_MASK, 0, false },
		{ KB_PATTERN_BLOCK_CURSOR_RAISE, 0, false },
		{ KB_VIRTUAL_PIANO_C0, 0, false },
	};
	for (const Case &c : cases) {
		put_cursor(0, c.column);
		int code = KeyBindList::get_bind_code(c.action);
		EXPECT_EQ(table->key(0, code & KEY_CODE_MASK, true, false, code & ~KEY_CODE_MASK), c.consumed) << c.action;
	}
	EXPECT_FALSE(table->key('q', KEY_F15, true, false, 0)); // no binding
	// releases are left to the window
	EXPECT_FALSE(table->key(0, KEY_DOWN, false, false, 0));
}

TEST_F(SampleTable, CursorStaysOnTheRows) {

	for (int i = 0; i < 20; i++)
		b.press_action(KB_CURSOR_PAGE_DOWN);
	EXPECT_EQ(table->get_cursor_row(), 119);
	b.press_action(KB_CURSOR_MOVE_DOWN);
	EXPECT_EQ(table->get_cursor_row(), 119);
	redraw();
	// the drawing shows 110..119; the bar stops at 109
	EXPECT_EQ(table->get_first_row(), 110);
	EXPECT_EQ(text_at(9, 1, 3), "B-9");
	EXPECT_EQ(range()->get_value(), 109);

	// the bar far past the end
	table->scroll_changed(500);
	EXPECT_EQ(table->get_first_row(), 119);
	EXPECT_EQ(table->get_cursor_row(), 119);
	table->scroll_changed(-500);
	EXPECT_EQ(table->get_first_row(), 0);
	EXPECT_EQ(table->get_cursor_row(), 0);
	b.press_action(KB_CURSOR_PAGE_UP);
	b.press_action(KB_CURSOR_MOVE_UP);
	EXPECT_EQ(table->get_cursor_row(), 0);
}

TEST_F(SampleTable, LinesPastTheLastRowAreLeftUnpainted) {

	// a table taller than the rows left: first row 115, 10 lines
	table->scroll_changed(115);
	table->page_down(); // cursor from 115 to 119, in view
	redraw();
	EXPECT_EQ(table->get_first_row(), 115);
	EXPECT_EQ(text_at(4, 1, 3), "B-9");
	const GUI::Color &bg = b.h.skin->get_color(COLOR_SAMPLETABLE_BG);
	EXPECT_FALSE(b.rec()->fills_at(Rect(TABLE_AT + Point(0, 4 * ROW_H), Point(12 * CHAR_W, ROW_H))).empty());
	for (int line = 5; line < VISIBLE_ROWS; line++) {
		EXPECT_EQ(text_at(line, 0, 12), "") << line;
		for (const auto &f : b.rec()->fills_at(Rect(TABLE_AT + Point(0, line * ROW_H), Point(12 * CHAR_W, ROW_H))))
			EXPECT_NE(f.color, bg) << line;
	}
}

TEST_F(SampleTable, MousePlacesTheCursorAndTheWheelScrolls) {

	struct Case {
		int x_char, line;
		int row, column;
	} cases[] = {
		{ 10, 3, 3, 3 }, { 11, 4, 4, 3 }, { 9, 0, 0, 2 }, { 8, 2, 2, 1 },
		{ 7, 2, 2, 1 }, { 6, 1, 1, 0 }, { 5, 1, 1, 0 },
		{ 2, 6, 6, 0 }, // left of the fields: the column stays
	};
	for (const Case &c : cases) {
		b.h.click(TABLE_AT + Point(c.x_char * CHAR_W + 3, c.line * ROW_H + 4));
		EXPECT_EQ(table->get_cursor_row(), c.row) << c.x_char << "," << c.line;
		EXPECT_EQ(table->get_cursor_column(), c.column) << c.x_char << "," << c.line;
	}
	put_cursor(0, 3);
	b.h.click(TABLE_AT + Point(1, 4 * ROW_H));
	EXPECT_EQ(table->get_cursor_column(), 3);

	// the wheel moves view and cursor by 4 rows
	b.h.wheel(table->get_global_pos() + Point(10, 10), false);
	EXPECT_EQ(range()->get_value(), 4);
	EXPECT_EQ(table->get_first_row(), 4);
	EXPECT_EQ(table->get_cursor_row(), 8);
	b.h.wheel(table->get_global_pos() + Point(10, 10), true);
	b.h.wheel(table->get_global_pos() + Point(10, 10), true);
	EXPECT_EQ(table->get_first_row(), 0);
	EXPECT_EQ(table->get_cursor_row(), 4);
	// the bar scrolls by any distance
	range()->set_value(37);
	EXPECT_EQ(table->get_first_row(), 37);
	EXPECT_EQ(table->get_cursor_row(), 41);
	// a press at the bottom edge takes the last visible line
	b.h.click(TABLE_AT + Point(5 * CHAR_W, VISIBLE_ROWS * ROW_H - 1));
	EXPECT_EQ(table->get_cursor_row(), 37 + VISIBLE_ROWS - 1);
}

TEST_F(SampleTable, NoRowHeightLeavesTheTableWithoutRows) {

	struct Case {
		const char *what;
		bool broken_font;
		int height;
	} cases[] = {
		{ "a theme font without size", true, VISIBLE_ROWS * ROW_H },
		{ "a table lower than one row", false, ROW_H - 1 },
		{ "a table of no height", false, 0 },
	};
	for (const Case &c : cases) {
		PatternPageBench bench;
		Instrument inst;
		if (c.broken_font)
			bench.h.skin->set_font(FONT_SAMPLETABLE, bench.h.painter->create_font(0, 0));
		GUI::VScrollBar *vbar = bench.h.place(new GUI::VScrollBar, Rect(Point(200, 0), Point(12, 100)));
		SampleInstrumentTable *t = bench.h.place(new SampleInstrumentTable(&bench.editor), Rect(Point(0, 0), Point(100, c.height)));
		t->set_range(vbar->get_range());
		t->set_instrument(&inst);
		t->resized(Point(100, c.height));
		t->grab_focus();
		bench.h.settle();
		EXPECT_EQ(vbar->get_range()->get_page(), 0) << c.what;

		bench.h.click(Point(50, 5));
		bench.h.click(Point(50, 300));
		bench.h.wheel(Point(5, 5), false);
		for (int i = 0; i < 30; i++)
			bench.press_action(KB_CURSOR_PAGE_DOWN);
		bench.press_action(KB_VIRTUAL_PIANO_C0);
		bench.rec()->clear_screen_records();
		bench.h.redraw_all();
		EXPECT_GE(t->get_cursor_row(), 0) << c.what;
		EXPECT_LE(t->get_cursor_row(), 119) << c.what;
		EXPECT_GE(t->get_first_row(), 0) << c.what;
		EXPECT_LE(t->get_first_row(), 119) << c.what;
		EXPECT_EQ(bench.rec()->glyph_text(Rect(Point(0, 0), Point(100, 200))), "") << c.what;
	}
}

TEST_F(SampleTable, PianoKeysSoundAndEndThroughTheWindow) {

	PianoListener piano;
	piano.preview = b.core.note_preview;
	piano.editor = b.core.editor;
	b.h.window->key_signal.connect(&piano, &PianoListener::key);
	int code = KeyBindList::get_bind_code(KB_VIRTUAL_PIANO_C0);
	const int note = 4 * 12;

	for (int round = 0; round < 2; round++) {
		b.h.key_press(code, 0, 'z');
		EXPECT_TRUE(b.core.note_preview->is_held(note)) << round;
		EXPECT_GE(b.core.note_preview->get_note_channel(note), 0) << round;
		b.h.key_release(code, 0, 'z');
		EXPECT_FALSE(b.core.note_preview->is_held(note)) << round;
		EXPECT_LT(b.core.note_preview->get_note_channel(note), 0) << round;
	}
	EXPECT_EQ(piano.presses, 2);
	EXPECT_EQ(piano.releases, 2);
	EXPECT_EQ(played(0), note); // the table wrote both notes too
	EXPECT_EQ(played(1), note);
	EXPECT_EQ(table->get_cursor_row(), 2);
}
