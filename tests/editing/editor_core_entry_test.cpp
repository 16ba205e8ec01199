/*
 * Puts the cursor on a prepared cell and field, sends a key or calls the operation directly, and
 * checks the cell text, the cursor and the remembered field values. press() sends a bound action
 * code, while press_key(-2, ch, false) sends a bare character that matches no binding. Since many
 * operations move the cursor, cursor() has to be called again before the next step on the same
 * cell.
 */
#include "tests/editing/editor_core_fixture.h"

// One key typed into one field of a prepared cell: the resulting cell text,
// the cursor afterwards and the memory it leaves.
struct FieldCase {
	const char *name;
	Note before;
	int field;
	int ch;
	// Starting value of volume_pan: when on, a volume digit yields a pan value such as p35, while
	// a letter code such as C9 stays a letter code.
	bool pan;
	const char *after; // cell text
	int row_after;
	// The two-digit fields work in pairs: a digit in field 2 leads to field 3 on the same row, and
	// one in field 3 back to field 2 a row down.
	int field_after;
};

TEST_F(EditorCoreTest, TypingIntoFieldsOneToEight) {
	// Note 60 is C-5 (60 / 12 = 5, rest 0), instruments are stored one below the number shown (0
	// shows as 01), and commands count from A = 0.
	const Note c5(60, 0, 32, cmd('D'), 0x12);
	const Note empty;
	// A digit replaces one place of the shown number and the result is capped: 7 on volume 32
	// gives 72, held at 64. Instrument 00 means none, so 0 in the units of 01 leaves dots. Letter
	// volumes run in tens from 65 (A0), so 87 is 65 + 2 * 10 + 2, shown as C2; pans start at 128,
	// so 155 is p27.
	FieldCase cases[] = {
		// octave
		{ "octave 3", c5, 1, '3', false, "C-3 01 32 D12", 11, 1 },
		{ "octave 9", Note(71), 1, '9', false, "B-9 .. .. .00", 11, 1 },
		{ "octave over note off", Note(Note::OFF), 1, '5', false, "=== .. .. .00", 10, 1 },
		{ "octave over empty", empty, 1, '5', false, "... .. .. .00", 10, 1 },
		// instrument tens and units
		{ "tens 3 on none", empty, 2, '3', false, "... 30 .. .00", 10, 3 },
		{ "tens 0 on none", empty, 2, '0', false, "... .. .. .00", 10, 3 },
		{ "tens 4 on 01", c5, 2, '4', false, "C-5 41 32 D12", 10, 3 },
		{ "tens 9 on 01", c5, 2, '9', false, "C-5 91 32 D12", 10, 3 },
		{ "units 7 on 01", c5, 3, '7', false, "C-5 07 32 D12", 11, 2 },
		{ "units 0 on 01", c5, 3, '0', false, "C-5 .. 32 D12", 11, 2 },
		{ "units 9 on 95", Note(60, 94), 3, '9', false, "C-5 99 .. .00", 11, 2 },
		// volume first character
		{ "vol 7 on 32", c5, 4, '7', false, "C-5 01 64 D12", 10, 5 },
		{ "vol 7 on 32 pan", c5, 4, '7', true, "C-5 01 p64 D12", 10, 5 },
		{ "vol 1 on 32", c5, 4, '1', false, "C-5 01 12 D12", 10, 5 },
		{ "vol 2 on empty", empty, 4, '2', false, "... .. 20 .00", 10, 5 },
		{ "vol C on 32", c5, 4, 'C', false, "C-5 01 C2 D12", 10, 5 },
		{ "vol A on 32", c5, 4, 'A', false, "C-5 01 A2 D12", 10, 5 },
		{ "vol F on A5", Note(60, 0, 70), 4, 'F', false, "C-5 01 F5 .00", 10, 5 },
		{ "vol G on 32", c5, 4, 'G', false, "C-5 01 G2 D12", 10, 5 },
		{ "vol H on p27", Note(60, 0, 155), 4, 'H', false, "C-5 01 H7 .00", 10, 5 },
		{ "vol 3 on H4", Note(60, 0, 207), 4, '3', false, "C-5 01 34 .00", 10, 5 },
		{ "vol X ignored", c5, 4, 'X', false, "C-5 01 32 D12", 10, 4 },
		// volume units
		{ "units 5 on 32", c5, 5, '5', false, "C-5 01 35 D12", 11, 4 },
		{ "units 9 on 60", Note(60, 0, 60), 5, '9', false, "C-5 01 64 .00", 11, 4 },
		{ "units 5 on 32 pan", c5, 5, '5', true, "C-5 01 p35 D12", 11, 4 },
		{ "units 9 on C2", Note(60, 0, 87), 5, '9', false, "C-5 01 C9 .00", 11, 4 },
		{ "units 9 on C2 pan", Note(60, 0, 87), 5, '9', true, "C-5 01 C9 .00", 11, 4 },
		{ "units 3 on p22", Note(60, 0, 150), 5, '3', false, "C-5 01 23 .00", 11, 4 },
		{ "units 4 on empty", empty, 5, '4', false, "... .. 04 .00", 11, 4 },
		{ "units 1 on H0", Note(60, 0, 203), 5, '1', false, "C-5 01 H1 .00", 11, 4 },
		// command
		{ "command e", c5, 6, 'e', false, "C-5 01 32 E12", 11, 6 },
		{ "command Z", empty, 6, 'Z', false, "... .. .. Z00", 11, 6 },
		{ "command 5 ignored", c5, 6, '5', false, "C-5 01 32 D12", 10, 6 },
		// parameter
		{ "param high f", c5, 7, 'f', false, "C-5 01 32 DF2", 10, 8 },
		{ "param high 0", c5, 7, '0', false, "C-5 01 32 D02", 10, 8 },
		{ "param low B", c5, 8, 'B', false, "C-5 01 32 D1B", 11, 7 },
		{ "param low on empty", empty, 8, '7', false, "... .. .. .07", 11, 7 },
		{ "param g ignored", c5, 8, 'g', false, "C-5 01 32 D12", 10, 8 },
	};
	for (const FieldCase &c : cases) {
		set(0, 10, c.before);
		cursor(0, 10, c.field);
		ed->volume_pan = c.pan;
		EXPECT_FALSE(ed->press_key(-2, c.ch, false)) << c.name; // fields 1..8 never consume
		// the grid's four-character volume text carries its own blanks
		std::string want = c.after;
		// The table keeps a blank before a pan value, as in "C-5 01 p64 D12", which makes 14
		// characters. The grid puts p64 right after the instrument, so the blank at index 6 is
		// taken out and 13 remain.
		if (want.size() == 14)
			want.erase(6, 1);
		EXPECT_EQ(text(0, 10), want) << c.name;
		EXPECT_EQ(ed->cursor_row, c.row_after) << c.name;
		EXPECT_EQ(ed->cursor_field, c.field_after) << c.name;
		set(0, 10, Note());
		set(0, 11, Note());
	}
}

TEST_F(EditorCoreTest, FieldMemoriesAfterTyping) {
	set(0, 10, Note(60, 0, 32, cmd('D'), 0x12));
	cursor(0, 10, 2);
	ed->enter_instrument_tens(0); // shown 01 stays 01: instrument 0
	EXPECT_EQ(ed->instrument_memory, 0);
	cursor(0, 10, 2);
	set(0, 10, Note());
	ed->enter_instrument_tens(0);
	// A tens digit of 0 on a cell without an instrument still means none, which is remembered as
	// 255.
	EXPECT_EQ(ed->instrument_memory, 255);

	set(0, 10, Note(60, 0, 32, cmd('D'), 0x12));
	cursor(0, 10, 4);
	ed->enter_volume_first('C');
	EXPECT_EQ(ed->volume_memory, 87);

	cursor(0, 10, 6);
	ed->enter_command('H');
	EXPECT_EQ(ed->command_memory, cmd('H'));
	// Typing a command also remembers the parameter already in the cell, here 0x12.
	EXPECT_EQ(ed->parameter_memory, 0x12);

	cursor(0, 10, 7);
	ed->enter_parameter_high(0xA);
	EXPECT_EQ(ed->command_memory, cmd('H'));
	EXPECT_EQ(ed->parameter_memory, 0xA2);
}

TEST_F(EditorCoreTest, NoteEntryByPianoKeysAndMasks) {
	ed->instrument_memory = 4;
	ed->volume_memory = 40;
	ed->command_memory = cmd('H');
	ed->parameter_memory = 0x44;
	struct Case {
		bool ins, vol, com;
		const char *after;
	} cases[] = {
		{ true, true, false, "C-5 05 40 .00" },
		{ false, true, false, "C-5 .. 40 .00" },
		{ true, false, false, "C-5 05 .. .00" },
		{ true, true, true, "C-5 05 40 H44" },
		{ false, false, true, "C-5 .. .. H44" },
		{ false, false, false, "C-5 .. .. .00" },
	};
	for (const Case &c : cases) {
		ed->instrument_mask = c.ins;
		ed->volume_mask = c.vol;
		// The command mask covers the parameter too: with it off, the remembered 0x44 stays out
		// and the text ends in .00.
		ed->command_mask = c.com;
		cursor(2, 5, 0);
		EXPECT_TRUE(press(KB_VIRTUAL_PIANO_C1));
		EXPECT_EQ(text(2, 5), c.after);
		EXPECT_EQ(ed->cursor_row, 6);
		// The piano's C0 is note 48 here, so C1, twelve semitones up, is 60.
		EXPECT_EQ(ed->note_memory, 60);
		set(2, 5, Note());
	}

	// a masked-off part of an existing cell is kept
	ed->instrument_mask = false;
	ed->volume_mask = false;
	ed->command_mask = false;
	set(2, 5, Note(10, 7, 20, cmd('A'), 3));
	cursor(2, 5, 0);
	EXPECT_TRUE(press(KB_VIRTUAL_PIANO_D0));
	EXPECT_EQ(text(2, 5), "D-4 08 20 A03");
}

// In the note field the bound note and play keys move the cursor down by cursor_step, so with a
// step of 2 the rows run 0, 2, 4, 6, 8.
TEST_F(EditorCoreTest, NoteFieldKeys) {
	cursor(0, 0, 0);
	ed->cursor_step = 2;
	EXPECT_TRUE(press(KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK));
	EXPECT_EQ(cell(0, 0).note, Note::OFF);
	EXPECT_EQ(ed->cursor_row, 2);
	EXPECT_TRUE(press(KB_PATTERN_CURSOR_INSERT_NOTE_CUT));
	EXPECT_EQ(cell(0, 2).note, Note::CUT);
	EXPECT_EQ(ed->cursor_row, 4);
	EXPECT_TRUE(press(KB_PATTERN_CURSOR_PLAY_FIELD));
	EXPECT_EQ(ed->cursor_row, 6);
	EXPECT_TRUE(press(KB_PATTERN_CURSOR_PLAY_ROW));
	EXPECT_EQ(ed->cursor_row, 8);
	EXPECT_TRUE(cell(0, 4).is_empty());
	EXPECT_FALSE(press(KB_PLAYER_PLAY_SONG)); // no note-field action
	EXPECT_FALSE(ed->press_key(-2, 'q', false)); // unbound key
	EXPECT_EQ(ed->cursor_row, 8);

	// with a step of 0 the note is written and the cursor stays
	ed->cursor_step = 0;
	cursor(1, 3, 0);
	EXPECT_TRUE(press(KB_VIRTUAL_PIANO_E2));
	EXPECT_EQ(cell(1, 3).note, 48 + 28);
	EXPECT_EQ(ed->cursor_row, 3);
}

// In fields 4 and 5 the note-off key toggles volume_pan instead of writing to the cell, and it is
// reported as not consumed.
TEST_F(EditorCoreTest, PanToggleOnVolumeFieldsOnly) {
	cursor(0, 0, 4);
	EXPECT_FALSE(press(KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK));
	EXPECT_TRUE(ed->volume_pan);
	EXPECT_TRUE(cell(0, 0).is_empty());
	cursor(0, 0, 5);
	press(KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK);
	EXPECT_FALSE(ed->volume_pan);
	cursor(0, 0, 6);
	press(KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK);
	EXPECT_FALSE(ed->volume_pan);
}

// In the note field, clearing also empties the parts whose masks are on. Elsewhere the part under
// the cursor goes; field 6 drops the command even with its mask off. The octave field clears
// nothing, yet the key is consumed and the cursor still moves down.
TEST_F(EditorCoreTest, ClearField) {
	const Note full(60, 3, 40, cmd('G'), 0x21);
	struct Case {
		int field;
		bool ins, vol, com;
		const char *after;
	} cases[] = {
		{ 0, true, true, false, "... .. .. G21" },
		{ 0, false, false, false, "... 04 40 G21" },
		{ 0, true, true, true, "... .. .. .21" }, // the parameter stays
		{ 1, true, true, true, "C-5 04 40 G21" },
		{ 2, true, true, false, "C-5 .. 40 G21" },
		{ 3, true, true, false, "C-5 .. 40 G21" },
		{ 4, true, true, false, "C-5 04 .. G21" },
		{ 5, true, true, false, "C-5 04 .. G21" },
		{ 6, true, true, false, "C-5 04 40 .21" },
		{ 7, true, true, false, "C-5 04 40 G00" },
		{ 8, true, true, false, "C-5 04 40 G00" },
	};
	for (const Case &c : cases) {
		set(0, 4, full);
		ed->instrument_mask = c.ins;
		ed->volume_mask = c.vol;
		ed->command_mask = c.com;
		cursor(0, 4, c.field);
		EXPECT_TRUE(press(KB_CURSOR_CLEAR_FIELD));
		EXPECT_EQ(text(0, 4), c.after) << c.field;
		EXPECT_EQ(ed->cursor_row, 5) << c.field;
	}
	// memories after clearing
	set(0, 4, full);
	cursor(0, 4, 6);
	ed->clear_field();
	EXPECT_EQ(ed->command_memory, 255);
	EXPECT_EQ(ed->parameter_memory, 0x21);
	set(0, 4, full);
	cursor(0, 4, 8);
	ed->clear_field();
	// Field 8 clears both parameter digits, so 0 is remembered while the command is still G.
	EXPECT_EQ(ed->command_memory, cmd('G'));
	EXPECT_EQ(ed->parameter_memory, 0);
	cursor(0, 4, 2);
	ed->clear_field();
	EXPECT_EQ(ed->instrument_memory, 255);
	cursor(0, 4, 0);
	ed->clear_field();
	EXPECT_EQ(ed->note_memory, 255);
}

// Remembering reads channel 0 and writing goes to an empty cell in channel 1, so the text shows
// which parts are carried over. Note 30 is F#2 (2 * 12 + 6). The octave field carries nothing, and
// fields 6 to 8 carry command and parameter together.
TEST_F(EditorCoreTest, RememberAndWriteFieldMemory) {
	set(0, 0, Note(30, 5, 50, cmd('J'), 0x37));
	struct Case {
		int field;
		const char *after; // written over an empty cell
	} cases[] = {
		{ 0, "F#2 .. .. .00" },
		{ 1, "... .. .. .00" },
		{ 2, "... 06 .. .00" },
		{ 3, "... 06 .. .00" },
		{ 4, "... .. 50 .00" },
		{ 5, "... .. 50 .00" },
		{ 6, "... .. .. J37" },
		{ 7, "... .. .. J37" },
		{ 8, "... .. .. J37" },
	};
	for (const Case &c : cases) {
		cursor(0, 0, c.field);
		EXPECT_TRUE(press(KB_PATTERN_CURSOR_REMEMBER_FIELD));
		EXPECT_EQ(ed->cursor_row, 0); // remember does not move
		cursor(1, 0, c.field);
		EXPECT_TRUE(press(KB_CURSOR_WRITE_MASK));
		EXPECT_EQ(text(1, 0), c.after) << c.field;
		EXPECT_EQ(ed->cursor_row, 1) << c.field;
		set(1, 0, Note());
	}
	EXPECT_EQ(text(0, 0), "F#2 06 50 J37");
}

// Notes equal their row number, so a shifted cell tells where it came from; channel 4 is filled
// alike as a control.
TEST_F(EditorCoreTest, InsertAndDeleteRowInCursorChannel) {
	for (int r = 0; r < 64; r++) {
		set(3, r, Note((uint8_t)r));
		set(4, r, Note((uint8_t)r));
	}
	cursor(3, 10);
	EXPECT_TRUE(press(KB_CURSOR_INSERT));
	EXPECT_TRUE(cell(3, 10).is_empty());
	EXPECT_EQ(cell(3, 11).note, 10);
	EXPECT_EQ(cell(3, 63).note, 62); // the last row's cell is lost
	EXPECT_EQ(cell(3, 9).note, 9);
	EXPECT_EQ(cell(4, 10).note, 10); // other channels stay

	// The cursor is still on row 10, so this removes the empty row just inserted and pulls the
	// rows below it up.
	EXPECT_TRUE(press(KB_CURSOR_DELETE));
	for (int r = 0; r < 63; r++)
		EXPECT_EQ(cell(3, r).note, r) << r; // back as before the insert
	EXPECT_TRUE(cell(3, 63).is_empty());

	// at the last row
	cursor(4, 63);
	ed->insert_row();
	EXPECT_TRUE(cell(4, 63).is_empty());
	EXPECT_EQ(cell(4, 62).note, 62);
	cursor(4, 0);
	ed->delete_row();
	EXPECT_EQ(cell(4, 0).note, 1);
	EXPECT_TRUE(cell(4, 63).is_empty());
}

// Notes move by one semitone and stop at 0 and 119; off, cut and empty are not pitches and stay as
// they are.
TEST_F(EditorCoreTest, RaiseAndLowerCursorNote) {
	struct Case {
		int note;
		bool raise;
		int want;
	} cases[] = {
		{ 0, true, 1 }, { 118, true, 119 }, { 119, true, 119 }, { 119, false, 118 },
		{ 1, false, 0 }, { 0, false, 0 }, { Note::OFF, true, Note::OFF }, { Note::CUT, false, Note::CUT },
		{ Note::EMPTY, true, Note::EMPTY },
	};
	for (const Case &c : cases) {
		set(0, 0, Note((uint8_t)c.note, 2));
		cursor(0, 0);
		if (c.raise)
			ed->raise_cursor_note();
		else
			ed->lower_cursor_note();
		EXPECT_EQ(cell(0, 0).note, c.want) << c.note;
		EXPECT_EQ(ed->cursor_row, 0);
	}
	EXPECT_EQ(ed->get_undo_push_count(), 0);
}

// current_pattern can hold a number the song has no pattern for, and the editing calls must then
// do nothing. The helpers cell() and set() are not used here because they need a real pattern.
TEST_F(EditorCoreTest, EntryOnMissingPatternDoesNothing) {
	ed->current_pattern = 250; // written directly by a screen
	cursor(0, 0, 0);
	EXPECT_TRUE(ed->get_cursor_cell().is_empty());
	ed->write_note(60);
	ed->clear_field();
	ed->insert_row();
	ed->delete_row();
	ed->enter_command('A');
	press(KB_PATTERN_CURSOR_PLAY_ROW);
	ed->clamp_cursor_and_view();
	// On a real pattern the clear, command and play-row steps move the cursor down, so row 0 shows
	// that they did not run.
	EXPECT_EQ(ed->cursor_row, 0);
	char out[14];
	ed->get_cell_text(0, 0, out);
	EXPECT_STREQ(out, "... .. .. .00");
}
