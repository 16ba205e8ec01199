#include "tests/editing/editor_core_fixture.h"

// notes of rows p_first..p_last of one channel (255 for an empty note)
static std::vector<int> notes(EditorCoreTest *p_test, Pattern *p_pattern, int p_channel, int p_first, int p_last) {
	(void)p_test;
	std::vector<int> out;
	for (int r = p_first; r <= p_last; r++)
		out.push_back(p_pattern->get_note((uint8_t)p_channel, (uint16_t)r).note);
	return out;
}

typedef std::vector<int> Col;

TEST_F(EditorCoreTest, MarkingBlocks) {
	cursor(2, 10);
	EXPECT_TRUE(press(KB_PATTERN_MARK_BLOCK_BEGIN));
	EXPECT_TRUE(ed->block_active);
	cursor(0, 4);
	ed->change_flags = 0;
	EXPECT_TRUE(press(KB_PATTERN_MARK_BLOCK_END));
	EXPECT_EQ(ed->block_begin_channel, 0);
	EXPECT_EQ(ed->block_end_channel, 2);
	EXPECT_EQ(ed->block_begin_row, 4);
	EXPECT_EQ(ed->block_end_row, 10);
	EXPECT_EQ(ed->change_flags & EditorCore::CHANGED_ALL, EditorCore::CHANGED_ALL);

	EXPECT_TRUE(press(KB_PATTERN_BLOCK_UNMARK));
	EXPECT_FALSE(ed->block_active);
	// the rectangle stays for copy
	EXPECT_EQ(ed->block_end_row, 10);

	// end first without a block: both corners at the cursor
	cursor(7, 30);
	ed->mark_block_end();
	EXPECT_EQ(ed->block_begin_channel, 7);
	EXPECT_EQ(ed->block_begin_row, 30);
	EXPECT_EQ(ed->block_end_channel, 7);
	EXPECT_EQ(ed->block_end_row, 30);

	// column, then all
	ed->unmark_block();
	cursor(5, 20);
	EXPECT_TRUE(press(KB_PATTERN_MARK_COLUMN_ALL));
	EXPECT_EQ(ed->block_begin_channel, 5);
	EXPECT_EQ(ed->block_end_channel, 5);
	EXPECT_EQ(ed->block_begin_row, 0);
	EXPECT_EQ(ed->block_end_row, 63);
	press(KB_PATTERN_MARK_COLUMN_ALL);
	EXPECT_EQ(ed->block_begin_channel, 0);
	EXPECT_EQ(ed->block_end_channel, 63);
	EXPECT_EQ(ed->block_end_row, 63);
	press(KB_PATTERN_MARK_COLUMN_ALL); // not exactly the column any more: back to it
	EXPECT_EQ(ed->block_begin_channel, 5);
	EXPECT_EQ(ed->block_end_channel, 5);

	// mouse drag
	cursor(9, 12);
	ed->mouse_select_begin();
	cursor(6, 3);
	ed->mouse_select_update();
	EXPECT_EQ(ed->block_begin_channel, 6);
	EXPECT_EQ(ed->block_end_channel, 9);
	EXPECT_EQ(ed->block_begin_row, 3);
	EXPECT_EQ(ed->block_end_row, 12);
}

TEST_F(EditorCoreTest, ShiftSelectionThroughKeys) {
	cursor(1, 5);
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_DOWN), 0, true));
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_DOWN), 0, true));
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_DOWN), 0, true));
	EXPECT_TRUE(ed->block_active);
	EXPECT_EQ(ed->block_begin_row, 5);
	EXPECT_EQ(ed->block_end_row, 8);
	EXPECT_EQ(ed->block_begin_channel, 1);
	EXPECT_EQ(ed->block_end_channel, 1);
	// with Shift the right key moves whole channels
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_RIGHT), 0, true));
	EXPECT_EQ(ed->cursor_channel, 2);
	EXPECT_EQ(ed->block_end_channel, 2);
	// the next key without Shift ends the selection and keeps the block
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_DOWN), 0, false));
	EXPECT_FALSE(ed->shift_selecting);
	EXPECT_TRUE(ed->block_active);
	EXPECT_EQ(ed->block_end_row, 8);
	EXPECT_EQ(ed->cursor_row, 9);
}

TEST_F(EditorCoreTest, CopyPasteAtLastRowAndChannel) {
	for (int c = 0; c < 3; c++)
		for (int r = 0; r < 4; r++)
			set(c, r, Note((uint8_t)(c * 10 + r)));
	block(0, 0, 2, 3);
	press(KB_PATTERN_BLOCK_COPY);
	EXPECT_EQ(ed->get_undo_push_count(), 0); // copy pushes nothing
	cursor(62, 62);
	press(KB_PATTERN_BLOCK_PASTE_OVERWRITE);
	EXPECT_EQ(notes(this, pat(), 62, 61, 63), Col({ 255, 0, 1 }));
	EXPECT_EQ(notes(this, pat(), 63, 61, 63), Col({ 255, 10, 11 }));
	EXPECT_EQ(notes(this, pat(), 61, 61, 63), Col({ 255, 255, 255 }));
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_PASTE_OVERWRITE);
}

TEST_F(EditorCoreTest, PasteModes) {
	// clipboard: one channel of rows [1, empty, 3]
	set(0, 0, Note(1));
	set(0, 2, Note(3));
	block(0, 0, 0, 2);
	ed->block_copy();
	ed->unmark_block();

	struct Case {
		int action;
		Col want; // channel 1, rows 10..15
	} cases[] = {
		{ KB_PATTERN_BLOCK_PASTE_OVERWRITE, { 1, 255, 3, 53, 54, 55 } },
		{ KB_PATTERN_BLOCK_PASTE_MIX, { 50, 255, 52, 53, 54, 55 } },
		{ KB_PATTERN_BLOCK_PASTE_INSERT, { 1, 255, 3, 50, 255, 52 } },
	};
	for (const Case &c : cases) {
		for (int r = 0; r < 64; r++)
			set(1, r, Note());
		set(1, 10, Note(50));
		set(1, 12, Note(52));
		set(1, 13, Note(53));
		set(1, 14, Note(54));
		set(1, 15, Note(55));
		set(2, 10, Note(70));
		cursor(1, 10);
		EXPECT_TRUE(press(c.action));
		EXPECT_EQ(notes(this, pat(), 1, 10, 15), c.want) << c.action;
		EXPECT_EQ(cell(2, 10).note, 70); // a channel outside the paste never moves
	}
	// mix fills the empty row 11 with the clipboard's empty cell: stays empty,
	// and a cell holding only a parameter counts as not empty
	for (int r = 0; r < 64; r++)
		set(1, r, Note());
	set(1, 10, Note(255, 255, 255, 255, 7));
	cursor(1, 10);
	ed->block_paste_mix();
	EXPECT_EQ(cell(1, 10).parameter, 7);
	EXPECT_EQ(cell(1, 10).note, 255);
	EXPECT_EQ(cell(1, 12).note, 3);
}

TEST_F(EditorCoreTest, PasteInsertDropsRowsPastTheEnd) {
	for (int r = 0; r < 64; r++)
		set(0, r, Note((uint8_t)r));
	block(0, 0, 0, 3);
	ed->block_copy();
	for (int r = 0; r < 64; r++)
		set(3, r, Note((uint8_t)(r + 50 > 119 ? 119 : r + 50)));
	cursor(3, 10);
	ed->block_paste_insert();
	for (int r = 0; r < 10; r++)
		EXPECT_EQ(cell(3, r).note, r + 50);
	EXPECT_EQ(notes(this, pat(), 3, 10, 13), Col({ 0, 1, 2, 3 }));
	for (int r = 14; r < 64; r++)
		EXPECT_EQ(cell(3, r).note, std::min(119, r - 4 + 50)) << r; // rows 10..59 moved to 14..63

	// a paste reaching the pattern end moves nothing
	for (int r = 0; r < 64; r++)
		set(4, r, Note(7));
	cursor(4, 61);
	ed->block_paste_insert();
	EXPECT_EQ(notes(this, pat(), 4, 59, 63), Col({ 7, 7, 0, 1, 2 }));
}

TEST_F(EditorCoreTest, EmptyClipboardPastesNothing) {
	set(0, 0, Note(5));
	cursor(0, 0);
	ed->block_paste_overwrite();
	ed->block_paste_insert();
	ed->block_paste_mix();
	EXPECT_EQ(cell(0, 0).note, 5);
	EXPECT_EQ(ed->get_undo_count(), 3); // each pushed its entry first
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_PASTE_MIX);
	EXPECT_EQ(ed->get_undo_op(1), EditorCore::UNDO_PASTE_INSERT);
	EXPECT_EQ(ed->get_undo_op(2), EditorCore::UNDO_PASTE_OVERWRITE);
}

TEST_F(EditorCoreTest, CutCopiesThenEmpties) {
	set(4, 4, Note(40, 1, 30, 2, 3));
	set(5, 5, Note(41));
	block(4, 4, 5, 5);
	ed->block_active = false; // cut uses the rectangle marked or not
	EXPECT_TRUE(press(KB_PATTERN_BLOCK_CUT));
	EXPECT_TRUE(pat()->is_empty());
	cursor(0, 0);
	ed->block_paste_overwrite();
	EXPECT_EQ(cell(0, 0), Note(40, 1, 30, 2, 3));
	EXPECT_EQ(cell(1, 1).note, 41);
	EXPECT_TRUE(cell(1, 0).is_empty());
}

TEST_F(EditorCoreTest, TransposeBlockAndCursor) {
	const int in[] = { 0, 5, 11, 12, 100, 107, 108, 110, 118, 119, Note::CUT, Note::OFF, Note::EMPTY };
	struct Case {
		int action;
		int undo_op;
		int out[13];
	} cases[] = {
		{ KB_PATTERN_BLOCK_CURSOR_RAISE, 2, { 1, 6, 12, 13, 101, 108, 109, 111, 119, 119, 253, 254, 255 } },
		{ KB_PATTERN_BLOCK_CURSOR_LOWER, 3, { 0, 4, 10, 11, 99, 106, 107, 109, 117, 118, 253, 254, 255 } },
		{ KB_PATTERN_BLOCK_CURSOR_RAISE_OCTAVE, 2, { 12, 17, 23, 24, 112, 119, 119, 119, 119, 119, 253, 254, 255 } },
		{ KB_PATTERN_BLOCK_CURSOR_LOWER_OCTAVE, 3, { 0, 0, 0, 0, 88, 95, 96, 98, 106, 107, 253, 254, 255 } },
	};
	for (const Case &c : cases) {
		for (int r = 0; r < 13; r++) {
			set(2, r, Note((uint8_t)in[r], 1));
			set(3, r, Note((uint8_t)in[r], 1)); // outside the block
		}
		block(2, 0, 2, 12);
		int pushes = ed->get_undo_push_count();
		EXPECT_TRUE(press(c.action));
		EXPECT_EQ(ed->get_undo_push_count(), pushes + 1);
		EXPECT_EQ(ed->get_undo_op(0), c.undo_op);
		for (int r = 0; r < 13; r++) {
			EXPECT_EQ(cell(2, r).note, c.out[r]) << c.action << " row " << r;
			EXPECT_EQ(cell(3, r).note, in[r]);
			EXPECT_EQ(cell(2, r).instrument, 1);
		}
		// without a block the cursor note moves and no entry is pushed
		ed->unmark_block();
		for (int r = 0; r < 13; r++) {
			set(3, r, Note((uint8_t)in[r], 1));
			cursor(3, r);
			pushes = ed->get_undo_push_count();
			press(c.action);
			EXPECT_EQ(cell(3, r).note, c.out[r]) << c.action << " cursor row " << r;
			EXPECT_EQ(ed->get_undo_push_count(), pushes);
			EXPECT_EQ(ed->cursor_row, r);
		}
	}
}

TEST_F(EditorCoreTest, RampEffectsAndVolumes) {
	// effects: channel 0 ramps 0x10 -> 0x50 over rows 2..6, channel 1 down
	set(0, 2, Note(60, 255, 255, cmd('D'), 0x10));
	set(0, 6, Note(60, 255, 255, cmd('D'), 0x50));
	set(0, 4, Note(61, 255, 40));
	set(1, 2, Note(255, 255, 255, cmd('E'), 9));
	set(1, 6, Note(255, 255, 255, cmd('E'), 0));
	block(0, 2, 1, 6);
	EXPECT_TRUE(press(KB_PATTERN_BLOCK_RAMP_WIPE_EFFECTS));
	EXPECT_EQ(column(0, 1, 7), std::vector<std::string>({ "... .. .. .00", "C-5 .. .. D10", "... .. .. .20",
									   "C#5 .. 40 .30", "... .. .. .40", "C-5 .. .. D50", "... .. .. .00" }));
	// 9 * k / 4 toward zero: 9, 7, 5, 3, 0 (ramp down by truncation)
	const int down[] = { 9, 7, 5, 3, 0 };
	for (int r = 2; r <= 6; r++)
		EXPECT_EQ(cell(1, r).parameter, down[r - 2]) << r;

	// volumes 0 -> 64 over rows 0..4
	set(5, 0, Note(60, 255, 0));
	set(5, 4, Note(60, 255, 64));
	set(6, 0, Note(60, 255, 70)); // a volume command at one end: channel left alone
	set(6, 4, Note(60, 255, 10));
	set(6, 2, Note(60, 255, 33));
	block(5, 0, 6, 4);
	EXPECT_TRUE(press(KB_PATTERN_BLOCK_RAMP_VOLUMES));
	const int vols[] = { 0, 16, 32, 48, 64 };
	for (int r = 0; r <= 4; r++)
		EXPECT_EQ(cell(5, r).volume, vols[r]) << r;
	EXPECT_EQ(cell(6, 2).volume, 33);
	EXPECT_EQ(cell(6, 1).volume, 255);
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_RAMP_VOLUMES);
	EXPECT_EQ(ed->get_undo_op(1), EditorCore::UNDO_RAMP_PARAMS);
}

TEST_F(EditorCoreTest, AmplifyScalesOnlyVolumes) {
	struct Case {
		Note before;
		int percent;
		int volume_after;
	} cases[] = {
		{ Note(60, 0, 255), 50, 32 }, // empty volume with a note counts as 64
		{ Note(255, 0, 255), 50, 255 }, // no note, no volume: unchanged
		{ Note(Note::OFF, 255, 255), 50, 255 },
		{ Note(60, 0, 40), 50, 20 },
		{ Note(60, 0, 40), 200, 64 }, // capped
		{ Note(60, 0, 33), 33, 10 },
		{ Note(60, 0, 64), 0, 0 },
		{ Note(60, 0, 40), -50, 0 }, // never below 0
		{ Note(60, 0, 85), 50, 85 }, // volume-column command C5 stays
		{ Note(60, 0, 150), 50, 150 }, // panning stays
		{ Note(60, 0, 200), 200, 200 },
	};
	for (const Case &c : cases) {
		set(3, 1, c.before);
		block(3, 0, 3, 2);
		ed->block_amplify_volumes(c.percent);
		EXPECT_EQ(cell(3, 1).volume, c.volume_after) << (int)c.before.volume << " at " << c.percent;
		set(3, 1, Note());
	}
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_VOLUME_SCALE);
}

TEST_F(EditorCoreTest, TwoRowCommandsNeedTwoRows) {
	struct Cmd {
		int action; // -1: amplify, -2: reassign
		int op;
	} cmds[] = {
		{ KB_PATTERN_BLOCK_RAMP_WIPE_EFFECTS, 5 }, { KB_PATTERN_BLOCK_RAMP_VOLUMES, 6 }, { -1, 10 },
		{ KB_PATTERN_BLOCK_SET_INSTRUMENT, 11 }, { KB_PATTERN_DOUBLE_BLOCK_LENGTH, 13 },
		{ KB_PATTERN_HALVE_BLOCK_LENGTH, 14 }, { KB_PATTERN_BLOCK_WIPE_STRAY_VOLUMES, 15 }, { -2, 17 },
	};
	const unsigned char map[12] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 };
	for (int active = 0; active < 2; active++) {
		for (const Cmd &c : cmds) {
			for (int r = 0; r < 4; r++)
				set(0, r, Note((uint8_t)(60 + r), 255, (uint8_t)(r == 0 ? 0 : 255), 3, (uint8_t)(r * 16)));
			set(0, 1, Note(255, 255, 20));
			block(0, 1, 0, 1); // one row only, or no block at all
			ed->block_active = active == 1;
			int pushes = ed->get_undo_push_count();
			if (c.action == -1)
				ed->block_amplify_volumes(50);
			else if (c.action == -2)
				ed->block_reassign_notes(map);
			else
				EXPECT_TRUE(press(c.action));
			EXPECT_EQ(ed->get_undo_op(0), c.op) << c.op;
			EXPECT_EQ(ed->get_undo_push_count(), pushes + 1);
			EXPECT_EQ(cell(0, 0), Note(60, 255, 0, 3, 0)) << c.op;
			EXPECT_EQ(cell(0, 1), Note(255, 255, 20)) << c.op;
			EXPECT_EQ(cell(0, 2), Note(62, 255, 255, 3, 32)) << c.op;
			// break the merge with the next command
			ed->set_current_pattern(1);
			ed->set_current_pattern(0);
		}
	}
}

TEST_F(EditorCoreTest, SetInstrumentSetVolumeWipeStray) {
	ed->instrument_memory = 7;
	ed->volume_memory = 22;
	set(0, 0, Note(60, 2));
	set(0, 1, Note(60));
	set(0, 2, Note(255, 5, 30));
	block(0, 0, 0, 2);
	press(KB_PATTERN_BLOCK_SET_INSTRUMENT);
	EXPECT_EQ(column(0, 0, 3), std::vector<std::string>({ "C-5 08 .. .00", "C-5 .. .. .00", "... 08 30 .00",
									   "... .. .. .00" }));
	// set volume: every cell of the block, one row is enough
	block(0, 1, 0, 1);
	press(KB_PATTERN_BLOCK_SET_VOLUME);
	EXPECT_EQ(text(0, 1), "C-5 .. 22 .00");
	block(0, 3, 0, 3);
	press(KB_PATTERN_BLOCK_SET_VOLUME);
	EXPECT_EQ(text(0, 3), "... .. 22 .00");
	// without a block nothing
	ed->unmark_block();
	ed->volume_memory = 11;
	cursor(0, 0);
	press(KB_PATTERN_BLOCK_SET_VOLUME);
	EXPECT_EQ(text(0, 0), "C-5 08 .. .00");

	// wipe stray: volumes without instrument on empty, cut or off notes
	const Note before[] = { Note(255, 255, 30), Note(Note::CUT, 255, 31), Note(Note::OFF, 255, 32),
		Note(60, 255, 33), Note(255, 4, 34), Note(Note::OFF, 4, 35) };
	const char *after[] = { "... .. .. .00", "^^^ .. .. .00", "=== .. .. .00", "C-5 .. 33 .00", "... 05 34 .00",
		"=== 05 35 .00" };
	for (int r = 0; r < 6; r++)
		set(8, r, before[r]);
	block(8, 0, 8, 5);
	press(KB_PATTERN_BLOCK_WIPE_STRAY_VOLUMES);
	for (int r = 0; r < 6; r++)
		EXPECT_EQ(text(8, r), after[r]) << r;
}

TEST_F(EditorCoreTest, DoubleThenHalveRestoresBlock) {
	for (int r = 0; r < 8; r++)
		set(0, r, Note((uint8_t)(10 + r)));
	block(0, 0, 0, 7);
	EXPECT_TRUE(press(KB_PATTERN_HALVE_BLOCK_LENGTH));
	EXPECT_EQ(notes(this, pat(), 0, 0, 8), Col({ 10, 12, 14, 16, 255, 255, 255, 255, 255 }));

	for (int r = 0; r < 8; r++)
		set(1, r, Note((uint8_t)(20 + r)));
	block(1, 0, 1, 3);
	EXPECT_TRUE(press(KB_PATTERN_DOUBLE_BLOCK_LENGTH));
	EXPECT_EQ(notes(this, pat(), 1, 0, 8), Col({ 20, 255, 21, 255, 22, 255, 23, 27, 255 }));
	EXPECT_EQ(ed->block_end_row, 3); // the block itself keeps its rows
	block(1, 0, 1, 6);
	press(KB_PATTERN_HALVE_BLOCK_LENGTH);
	EXPECT_EQ(notes(this, pat(), 1, 0, 7), Col({ 20, 21, 22, 23, 255, 255, 255, 27 }));

	// doubling near the end stops at the last row
	for (int r = 56; r < 64; r++)
		set(2, r, Note((uint8_t)r));
	block(2, 60, 2, 63);
	ed->block_double_length();
	EXPECT_EQ(notes(this, pat(), 2, 58, 63), Col({ 58, 59, 60, 255, 61, 255 }));
}

TEST_F(EditorCoreTest, ReassignNotes) {
	unsigned char identity[12];
	for (int i = 0; i < 12; i++)
		identity[i] = (unsigned char)i;
	struct Case {
		int entry, value; // one entry of the map changed
		int note, want;
	} cases[] = {
		{ 11, 12, 119, 108 }, // B-9 to C: 120 is out, 108 = C-9
		{ 11, 12, 59, 60 }, // B-4 to C-5
		{ 0, 7, 60, 67 },
		{ 0, 7, 61, 61 }, // other semitones keep their note
		{ 11, 40, 119, 112 }, // a map entry beyond an octave stays below 120
		{ 11, 255, 119, 111 }, // 255 is 3 semitones above 21 octaves
		{ 11, 255, 11, 111 },
		{ 5, 0, 113, 108 },
		{ 0, 3, Note::OFF, Note::OFF },
		{ 0, 3, Note::CUT, Note::CUT },
		{ 0, 3, Note::EMPTY, Note::EMPTY },
	};
	for (const Case &c : cases) {
		unsigned char map[12];
		for (int i = 0; i < 12; i++)
			map[i] = identity[i];
		map[c.entry] = (unsigned char)c.value;
		set(1, 1, Note((uint8_t)c.note, 3, 40));
		block(1, 0, 1, 1);
		ed->block_reassign_notes(map);
		Note n = cell(1, 1);
		EXPECT_EQ(n.note, c.want) << c.note << " map " << c.entry << "=" << c.value;
		EXPECT_LE(n.note == 255 || n.note >= 253 ? 0 : n.note, 119);
		EXPECT_EQ(n.instrument, 3);
		EXPECT_EQ(n.volume, 40);
	}
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_REASSIGN_NOTES);
	EXPECT_EQ(ed->get_undo_count(), 1); // like steps merge
}

TEST_F(EditorCoreTest, BlockOutsideShortenedPatternIsLimited) {
	block(60, 40, 63, 63);
	pat()->set_length(16); // the block now lies below the pattern's end
	set(61, 15, Note(50));
	ed->block_cut();
	ed->block_copy();
	ed->block_set_volume();
	ed->block_ramp_volumes();
	ed->raise_notes_octave();
	EXPECT_LE(cell(61, 15).note, 119);
	ed->block_time_scale(2, 2, 2, 0);
	cursor(0, 15);
	ed->block_paste_insert();
	ed->clamp_cursor_and_view();
	EXPECT_EQ(pat()->get_length(), 16);
}

TEST_F(EditorCoreTest, ClipboardIsSharedWithinTheSessionOnly) {
	set(0, 0, Note(33, 1));
	block(0, 0, 0, 0);
	ed->block_copy();
	{
		EditorCore other(song.get(), player.get(), session.get());
		other.current_pattern = 4;
		other.cursor_channel = 9;
		other.cursor_row = 9;
		other.block_paste_overwrite();
		EXPECT_EQ(cell(9, 9, 4), Note(33, 1));
	}
	// the first editor still pastes after the second is gone
	cursor(1, 1);
	ed->block_paste_overwrite();
	EXPECT_EQ(cell(1, 1), Note(33, 1));
	// an editor of another session starts with an empty clipboard
	EditorSession fresh;
	EditorCore stranger(song.get(), player.get(), &fresh);
	stranger.cursor_channel = 2;
	stranger.cursor_row = 2;
	stranger.block_paste_overwrite();
	EXPECT_TRUE(cell(2, 2).is_empty());
}
