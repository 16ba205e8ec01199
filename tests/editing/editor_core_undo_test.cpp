#include "tests/editing/editor_core_fixture.h"

TEST_F(EditorCoreTest, ToggleFieldMaskByField) {
	struct Case {
		int field;
		bool ins, vol, com; // masks after one toggle from (true, true, false)
	} cases[] = {
		{ 0, true, true, false }, { 1, true, true, false }, { 2, false, true, false },
		{ 3, false, true, false }, { 4, true, false, false }, { 5, true, false, false },
		{ 6, true, true, true }, { 7, true, true, true }, { 8, true, true, true },
	};
	for (const Case &c : cases) {
		ed->instrument_mask = true;
		ed->volume_mask = true;
		ed->command_mask = false;
		cursor(0, 0, c.field);
		EXPECT_TRUE(press(KB_PATTERN_CURSOR_TOGGLE_MASK));
		EXPECT_EQ(ed->instrument_mask, c.ins) << c.field;
		EXPECT_EQ(ed->volume_mask, c.vol) << c.field;
		EXPECT_EQ(ed->command_mask, c.com) << c.field;
	}
}

TEST_F(EditorCoreTest, LikeOperationsMergeIntoOneEntry) {
	ed->set_current_pattern(5);
	int pushes = ed->get_undo_push_count();
	set(0, 0, Note(10));
	set(0, 1, Note(11));
	set(0, 2, Note(12));
	for (int row = 0; row < 3; row++) {
		block(0, row, 0, row);
		ed->block_cut();
	}
	EXPECT_EQ(ed->get_undo_push_count(), pushes + 1);
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_BLOCK_CUT);
	EXPECT_EQ(ed->get_undo_pattern(0), 5);
	EXPECT_TRUE(pat()->is_empty());
	ed->undo(0);
	EXPECT_EQ(cell(0, 0).note, 10);
	EXPECT_EQ(cell(0, 1).note, 11);
	EXPECT_EQ(cell(0, 2).note, 12);

	// another op, or a forced push, makes a new entry
	int before = ed->get_undo_push_count();
	block(0, 0, 0, 5);
	ed->block_time_scale(1, 1, 1, 0);
	ed->block_time_scale(1, 1, 1, 0);
	EXPECT_EQ(ed->get_undo_push_count(), before + 2);
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_TIME_SCALE);
	EXPECT_EQ(ed->get_undo_op(1), EditorCore::UNDO_TIME_SCALE);
}

TEST_F(EditorCoreTest, UndoSwapsBackAndThirdPressKeepsSecond) {
	set(0, 0, Note(1));
	block(0, 0, 0, 0);
	ed->block_cut(); // pattern 0: note 1 -> empty
	set(0, 1, Note(2)); // a change after the cut

	ed->undo(0); // first press: before the cut
	EXPECT_EQ(cell(0, 0).note, 1);
	EXPECT_TRUE(cell(0, 1).is_empty());
	ASSERT_EQ(ed->get_undo_count(), 2);
	EXPECT_TRUE(ed->is_undo_from_undo(0));
	EXPECT_FALSE(ed->is_undo_from_undo(1));
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_BLOCK_CUT);

	ed->undo(0); // second press: the content before the first undo returns
	EXPECT_TRUE(cell(0, 0).is_empty());
	EXPECT_EQ(cell(0, 1).note, 2);
	EXPECT_EQ(ed->get_undo_count(), 2); // its push was skipped

	press(KB_PATTERN_UNDO_LATEST_ACTION); // third press keeps the second's content
	EXPECT_TRUE(cell(0, 0).is_empty());
	EXPECT_EQ(cell(0, 1).note, 2);
	EXPECT_EQ(ed->get_undo_count(), 2);

	// the older entry still restores the state before the cut
	ed->undo(1);
	EXPECT_EQ(cell(0, 0).note, 1);
	EXPECT_TRUE(cell(0, 1).is_empty());
}

TEST_F(EditorCoreTest, RingKeepsTenAndCountsEveryPush) {
	for (int p = 1; p <= 11; p++)
		ed->set_current_pattern(p);
	EXPECT_EQ(ed->get_undo_count(), 10);
	EXPECT_EQ(ed->get_undo_push_count(), 11);
	EXPECT_EQ(ed->undo_top, 9);
	EXPECT_EQ(ed->get_undo_pattern(0), 11);
	EXPECT_EQ(ed->get_undo_pattern(9), 2); // pattern 1's entry was dropped
	// accessors outside the ring
	EXPECT_EQ(ed->get_undo_pattern(10), 0);
	EXPECT_EQ(ed->get_undo_op(-1), 0);
	EXPECT_FALSE(ed->is_undo_from_undo(10));

	// undo of the oldest entry while the ring is full drops that very entry
	// from the ring but still restores its snapshot
	set(0, 0, Note(40), 2);
	ed->undo(9);
	EXPECT_TRUE(cell(0, 0, 2).is_empty());
	EXPECT_EQ(ed->get_undo_count(), 10);
	EXPECT_EQ(ed->get_undo_pattern(0), 2);
	EXPECT_TRUE(ed->is_undo_from_undo(0));
	ed->undo(0);
	EXPECT_EQ(cell(0, 0, 2).note, 40);

	ed->undo(10);
	ed->undo(-1); // nothing
	EXPECT_EQ(ed->get_undo_push_count(), 12);
}

TEST_F(EditorCoreTest, UndoOfAnotherPatternLeavesCurrentAlone) {
	ed->set_current_pattern(7);
	set(1, 1, Note(20));
	pat()->set_length(48);
	block(1, 1, 1, 1);
	ed->block_cut();
	pat()->set_length(32);
	ed->set_current_pattern(2);
	set(0, 0, Note(99));

	ed->undo(1); // the cut of pattern 7
	EXPECT_EQ(cell(1, 1, 7).note, 20);
	EXPECT_EQ(pat(7)->get_length(), 48); // the length comes back too
	EXPECT_EQ(cell(0, 0, 2).note, 99);
	EXPECT_EQ(ed->current_pattern, 2);
}

TEST_F(EditorCoreTest, MuteAndSolo) {
	ed->toggle_mute(3);
	EXPECT_TRUE(song->get_channel_mute(3));
	EXPECT_EQ(ed->change_flags, EditorCore::CHANGED_ALL);
	ed->toggle_mute(3);
	EXPECT_FALSE(song->get_channel_mute(3));
	ed->toggle_mute(64);
	ed->toggle_solo(64);
	ed->toggle_mute(-1);

	auto muted_count = [&]() {
		int n = 0;
		for (int c = 0; c < 64; c++)
			n += song->get_channel_mute(c) ? 1 : 0;
		return n;
	};
	EXPECT_EQ(muted_count(), 0);
	ed->toggle_solo(4);
	EXPECT_EQ(muted_count(), 63);
	EXPECT_FALSE(song->get_channel_mute(4));
	ed->toggle_solo(9); // another channel becomes the only audible one
	EXPECT_EQ(muted_count(), 63);
	EXPECT_FALSE(song->get_channel_mute(9));
	EXPECT_TRUE(song->get_channel_mute(4));
	ed->toggle_solo(9); // again: everything audible
	EXPECT_EQ(muted_count(), 0);

	cursor(12, 0);
	ed->change_flags = 1;
	EXPECT_TRUE(press(KB_PATTERN_TOGGLE_SOLO_CHANNEL));
	EXPECT_EQ(ed->change_flags, EditorCore::CHANGED_ALL);
	EXPECT_FALSE(song->get_channel_mute(12));
	EXPECT_TRUE(press(KB_PATTERN_TOGGLE_MUTE_CHANNEL));
	EXPECT_TRUE(song->get_channel_mute(12));
	EXPECT_EQ(muted_count(), 64);
}

TEST_F(EditorCoreTest, NoteTexts) {
	struct Case {
		int note;
		const char *text;
	} cases[] = {
		{ 0, "C-0" }, { 1, "C#0" }, { 11, "B-0" }, { 60, "C-5" }, { 61, "C#5" }, { 70, "A#5" },
		{ 119, "B-9" }, { Note::CUT, "^^^" }, { Note::OFF, "===" }, { Note::EMPTY, "..." },
		{ 120, "???" }, { 252, "???" }, { -1, "???" }, { 1000, "???" },
	};
	for (const Case &c : cases) {
		char out[4] = { 'x', 'x', 'x', 'x' };
		EditorCore::get_note_text(c.note, out);
		EXPECT_STREQ(out, c.text) << c.note;
	}
}

TEST_F(EditorCoreTest, CellTexts) {
	struct Case {
		Note note;
		const char *text;
	} cases[] = {
		{ Note(60, 0, 64, 255, 0), "C-5 01 64 .00" },
		{ Note(), "... .. .. .00" },
		{ Note(255, 255, 255, 255, 0xAB), "... .. .. .AB" },
		{ Note(Note::OFF, 98, 0), "=== 99 00 .00" },
		{ Note(Note::CUT, 9, 65, 25, 0xFF), "^^^ 10 A0 ZFF" },
		{ Note(130, 255, 124), "??? .. F9 .00" },
		{ Note(12, 255, 150), "C-1 ..p22 .00" },
		{ Note(12, 255, 128), "C-1 ..p00 .00" },
		{ Note(12, 255, 192), "C-1 ..p64 .00" },
		{ Note(12, 255, 200), "C-1 .. G7 .00" },
		{ Note(12, 255, 203), "C-1 .. H0 .00" },
		{ Note(12, 255, 212), "C-1 .. H9 .00" },
		{ Note(12, 255, 125), "C-1 .. ?? .00" },
		{ Note(12, 255, 127), "C-1 .. ?? .00" },
		{ Note(12, 255, 213), "C-1 .. ?? .00" },
		{ Note(12, 255, 254), "C-1 .. ?? .00" },
		{ Note(12, 150, 5, 30, 1), "C-1 ?? 05 ?01" }, // values never stored keep the width
		{ Note(12, 3, 9, 0, 0x0F), "C-1 04 09 A0F" },
	};
	for (const Case &c : cases) {
		set(5, 7, c.note);
		EXPECT_EQ(text(5, 7), c.text);
		EXPECT_EQ(text(5, 7).size(), 13u);
		set(5, 7, Note());
	}
	// positions 3, 6 and 9 of the empty cell are blanks
	std::string e = text(0, 0);
	EXPECT_EQ(e[3], ' ');
	EXPECT_EQ(e[6], ' ');
	EXPECT_EQ(e[9], ' ');
	// outside the pattern: the empty cell
	EXPECT_EQ(text(64, 0), "... .. .. .00");
	EXPECT_EQ(text(0, 64), "... .. .. .00");
}
