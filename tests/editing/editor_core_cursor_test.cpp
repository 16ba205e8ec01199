/*
 * Checks where an EditorCore puts its cursor, view and current pattern after each motion, and
 * which notes its piano actions give. Most cases set a start with the fixture's cursor(), call one
 * motion, then compare the editor's public fields. change_flags keeps bits from earlier calls, so
 * a test that checks it presets it first. The limits come from the song: channels 0 to 63,
 * patterns 0 to 199, and rows up to the current pattern's length, which some tests shorten
 * beforehand.
 */
#include "tests/editing/editor_core_fixture.h"

TEST_F(EditorCoreTest, ConstructionValues) {
	EXPECT_EQ(ed->cursor_channel, 0);
	EXPECT_EQ(ed->cursor_row, 0);
	EXPECT_EQ(ed->cursor_field, 0);
	EXPECT_EQ(ed->current_pattern, 0);
	// 255 marks an empty note, volume or command, whereas an empty parameter is 0.
	EXPECT_EQ(ed->note_memory, 255);
	EXPECT_EQ(ed->instrument_memory, 1);
	EXPECT_EQ(ed->volume_memory, 255);
	EXPECT_EQ(ed->command_memory, 255);
	EXPECT_EQ(ed->parameter_memory, 0);
	EXPECT_TRUE(ed->instrument_mask);
	EXPECT_TRUE(ed->volume_mask);
	EXPECT_FALSE(ed->command_mask);
	EXPECT_FALSE(ed->volume_pan);
	EXPECT_EQ(ed->cursor_step, 1);
	EXPECT_FALSE(ed->block_active);
	EXPECT_EQ(ed->undo_top, -1);
	EXPECT_EQ(ed->get_undo_count(), 0);
	EXPECT_EQ(ed->get_undo_push_count(), 0);
	EXPECT_EQ(ed->orderlist_cursor, 0);
	EXPECT_EQ(ed->orderlist_digit, 0);
	EXPECT_FALSE(ed->song_follow);
	EXPECT_FALSE(ed->shift_held);
	EXPECT_EQ(ed->song, song.get());
	EXPECT_EQ(ed->player, player.get());
}

// A channel has fields 0 to 8, and stepping off one end lands on the opposite end of the
// neighbouring channel. The cursor flag is expected even at the two outer corners, where nothing
// moves.
TEST_F(EditorCoreTest, FieldWrapAcrossChannels) {
	struct Case {
		int channel, field;
		bool right;
		int want_channel, want_field;
	} cases[] = {
		{ 63, 8, true, 63, 8 }, // last field of the last channel stays
		{ 62, 8, true, 63, 0 },
		{ 5, 3, true, 5, 4 },
		{ 0, 0, false, 0, 0 }, // first field of channel 0 stays
		{ 1, 0, false, 0, 8 },
		{ 5, 3, false, 5, 2 },
	};
	for (const Case &c : cases) {
		cursor(c.channel, 10, c.field);
		ed->change_flags = 0;
		if (c.right)
			ed->cursor_move_right();
		else
			ed->cursor_move_left();
		EXPECT_EQ(ed->cursor_channel, c.want_channel) << c.channel << "/" << c.field;
		EXPECT_EQ(ed->cursor_field, c.want_field) << c.channel << "/" << c.field;
		EXPECT_EQ(ed->cursor_row, 10);
		EXPECT_EQ(ed->change_flags & EditorCore::CHANGED_CURSOR, EditorCore::CHANGED_CURSOR);
	}
}

// The target row is limited to 0..length - 1 rather than the move being refused: with 32 rows, 30
// + 4 = 34 gives 31, and 2 - 4 = -2 gives 0.
TEST_F(EditorCoreTest, RowMotionStopsAtPatternEdges) {
	pat()->set_length(32);
	struct Case {
		int step, start;
		bool down;
		int want;
	} cases[] = {
		{ 1, 0, false, 0 },
		{ 1, 31, true, 31 },
		{ 4, 30, true, 31 },
		{ 4, 2, false, 0 },
		{ 3, 10, true, 13 },
		{ 3, 10, false, 7 },
		{ 0, 10, true, 10 }, // a step of 0 stays
		{ 9, 20, true, 29 },
	};
	for (const Case &c : cases) {
		ed->cursor_step = c.step;
		cursor(0, c.start);
		if (c.down)
			ed->cursor_step_down();
		else
			ed->cursor_step_up();
		EXPECT_EQ(ed->cursor_row, c.want) << c.step << " " << c.start;
	}

	// a cursor left past the end by a shorter pattern is pulled back
	cursor(0, 50);
	ed->cursor_move_down(1);
	EXPECT_EQ(ed->cursor_row, 31);
	cursor(0, 5);
	// A negative distance turns the upward move into a downward one, 5 + 100 = 105, so moving up
	// has to respect the lower edge too.
	ed->cursor_move_up(-100); // never past the pattern end
	EXPECT_EQ(ed->cursor_row, 31);
}

TEST_F(EditorCoreTest, ChannelMotionPagesAndTabs) {
	cursor(62, 0, 5);
	ed->cursor_channel_right(1);
	EXPECT_EQ(ed->cursor_channel, 63);
	ed->cursor_channel_right(1);
	EXPECT_EQ(ed->cursor_channel, 63);
	EXPECT_EQ(ed->cursor_field, 5); // field unchanged
	ed->cursor_channel_left(100);
	EXPECT_EQ(ed->cursor_channel, 0);

	cursor(0, 0);
	// A page is the song's major row highlight, looked up at each call: 16 rows at first, then 8
	// after the change, so 16 + 8 = 24.
	ed->cursor_page_down();
	EXPECT_EQ(ed->cursor_row, 16);
	song->set_row_highlight_major(8);
	ed->cursor_page_down();
	EXPECT_EQ(ed->cursor_row, 24);
	ed->cursor_page_up();
	EXPECT_EQ(ed->cursor_row, 16);

	cursor(3, 0, 6);
	ed->cursor_tab();
	EXPECT_EQ(ed->cursor_channel, 4);
	EXPECT_EQ(ed->cursor_field, 0);
	cursor(63, 0, 6);
	// With no channel to the right, tab still returns to field 0.
	ed->cursor_tab();
	EXPECT_EQ(ed->cursor_channel, 63);
	EXPECT_EQ(ed->cursor_field, 0);

	// back tab: field 0 first, then one channel left; flag 1 only from field 0
	cursor(3, 0, 6);
	ed->change_flags = 0;
	ed->cursor_back_tab();
	EXPECT_EQ(ed->cursor_channel, 3);
	EXPECT_EQ(ed->cursor_field, 0);
	EXPECT_EQ(ed->change_flags & EditorCore::CHANGED_CURSOR, 0);
	ed->cursor_back_tab();
	EXPECT_EQ(ed->cursor_channel, 2);
	EXPECT_EQ(ed->change_flags & EditorCore::CHANGED_CURSOR, EditorCore::CHANGED_CURSOR);
	cursor(0, 0, 0);
	ed->cursor_back_tab();
	EXPECT_EQ(ed->cursor_channel, 0);
}

// Each press settles one coordinate, in the order field, channel, row. Home goes from channel 5,
// row 20, field 3 to field 0, then channel 0, then row 0; End takes the same order towards field
// 8, channel 63 and the last row.
TEST_F(EditorCoreTest, HomeAndEndInThreePresses) {
	cursor(5, 20, 3);
	ed->change_flags = 0;
	ed->cursor_home();
	EXPECT_EQ(ed->cursor_field, 0);
	EXPECT_EQ(ed->cursor_channel, 5);
	ed->cursor_home();
	EXPECT_EQ(ed->cursor_channel, 0);
	EXPECT_EQ(ed->cursor_row, 20);
	ed->cursor_home();
	EXPECT_EQ(ed->cursor_row, 0);
	EXPECT_EQ(ed->change_flags, 0); // home leaves the flags alone

	cursor(5, 20, 3);
	ed->cursor_end();
	EXPECT_EQ(ed->cursor_field, 8);
	EXPECT_EQ(ed->cursor_channel, 5);
	ed->cursor_end();
	EXPECT_EQ(ed->cursor_channel, 63);
	EXPECT_EQ(ed->cursor_field, 8);
	EXPECT_EQ(ed->cursor_row, 20);
	ed->cursor_end();
	EXPECT_EQ(ed->cursor_row, 63);
}

TEST_F(EditorCoreTest, ClampCursorAndView) {
	ed->set_visible_channels(4);
	ed->set_visible_rows(16);

	// cursor right of the view scrolls it, flag 4
	cursor(10, 0);
	ed->change_flags = 0;
	ed->clamp_cursor_and_view();
	// The view scrolls just far enough to make the cursor's channel the last of the four shown: 10
	// - 4 + 1 = 7.
	EXPECT_EQ(ed->first_visible_channel, 7);
	EXPECT_EQ(ed->change_flags, EditorCore::CHANGED_ALL);

	// inside the view nothing changes and no flag is set
	ed->change_flags = 0;
	cursor(8, 3);
	ed->clamp_cursor_and_view();
	EXPECT_EQ(ed->first_visible_channel, 7);
	EXPECT_EQ(ed->first_visible_row, 0);
	EXPECT_EQ(ed->change_flags, 0);

	cursor(2, 40);
	ed->clamp_cursor_and_view();
	EXPECT_EQ(ed->first_visible_channel, 2);
	// Channel 2 lies left of the view and becomes its first channel; row 40 lies below it and
	// becomes the last of 16 rows: 40 - 16 + 1 = 25.
	EXPECT_EQ(ed->first_visible_row, 25);

	// out-of-range cursor values come back inside the pattern
	cursor(70, 100);
	ed->clamp_cursor_and_view();
	EXPECT_EQ(ed->cursor_channel, 63);
	EXPECT_EQ(ed->cursor_row, 63);
	// The view start follows from the limited cursor row, 63 - 16 + 1 = 48, not from the row 100
	// asked for.
	EXPECT_EQ(ed->first_visible_row, 48);

	// a pattern shorter than the view: the view starts at 0, and a repeat
	// call with nothing to change sets no flag
	pat()->set_length(8);
	ed->clamp_cursor_and_view();
	EXPECT_EQ(ed->cursor_row, 7);
	EXPECT_EQ(ed->first_visible_row, 0);
	ed->change_flags = 0;
	ed->clamp_cursor_and_view();
	EXPECT_EQ(ed->change_flags, 0);
}

// Here the view leads and the cursor is pulled to its nearest visible edge. The start is at most
// 64 - 16 = 48; going back to 0 shows rows 0 to 15, so a cursor on row 48 ends on 15.
TEST_F(EditorCoreTest, FirstVisibleRowAndChannel) {
	ed->set_visible_rows(16);
	cursor(0, 0);
	ed->set_first_visible_row(10);
	EXPECT_EQ(ed->first_visible_row, 10);
	EXPECT_EQ(ed->cursor_row, 10);
	ed->set_first_visible_row(100);
	EXPECT_EQ(ed->first_visible_row, 48);
	EXPECT_EQ(ed->cursor_row, 48);
	ed->set_first_visible_row(-5);
	EXPECT_EQ(ed->first_visible_row, 0);
	EXPECT_EQ(ed->cursor_row, 15);

	// a 32-row pattern in a view of 40 rows stays at 0 whatever is asked
	pat()->set_length(32);
	ed->set_visible_rows(40);
	// The highest start would be 32 - 40 = -8 here, so the lower limit of 0 has to win.
	for (int r : { -3, 0, 5, 31, 200 }) {
		ed->set_first_visible_row(r);
		EXPECT_EQ(ed->first_visible_row, 0) << r;
	}

	ed->set_visible_channels(4);
	cursor(0, 0);
	ed->set_first_visible_channel(10);
	EXPECT_EQ(ed->first_visible_channel, 10);
	EXPECT_EQ(ed->cursor_channel, 10);
	cursor(30, 0);
	ed->set_first_visible_channel(10);
	// Channels 10 to 13 are shown, so a cursor on 30 is pulled back to 13.
	EXPECT_EQ(ed->cursor_channel, 13);
}

TEST_F(EditorCoreTest, CurrentPatternSwitchPushesUndo) {
	ed->set_current_pattern(0); // the current one: nothing
	EXPECT_EQ(ed->get_undo_push_count(), 0);
	// 200 is one past the last pattern. Out-of-range numbers are ignored, not limited, and push no
	// undo entry.
	ed->set_current_pattern(200);
	ed->set_current_pattern(-1);
	EXPECT_EQ(ed->current_pattern, 0);
	EXPECT_EQ(ed->get_undo_push_count(), 0);

	ed->set_current_pattern(3);
	ed->set_current_pattern(5);
	ed->set_current_pattern(3);
	EXPECT_EQ(ed->current_pattern, 3);
	ASSERT_EQ(ed->get_undo_count(), 3);
	// Index 0 is the newest entry, and each holds the pattern switched to: 3, 5, 3. The patterns
	// left behind would read 5, 3, 0.
	EXPECT_EQ(ed->get_undo_pattern(0), 3);
	EXPECT_EQ(ed->get_undo_pattern(1), 5);
	EXPECT_EQ(ed->get_undo_pattern(2), 3);
	EXPECT_EQ(ed->get_undo_op(0), EditorCore::UNDO_PATTERN_SWITCH);

	ed->set_current_pattern(199);
	ed->goto_next_pattern();
	EXPECT_EQ(ed->current_pattern, 199);
	ed->set_current_pattern(0);
	ed->goto_prev_pattern();
	EXPECT_EQ(ed->current_pattern, 0);
	ed->goto_next_pattern();
	EXPECT_EQ(ed->current_pattern, 1);
}

TEST_F(EditorCoreTest, PatternSwitchNormalisesBlockToShorterPattern) {
	block(2, 40, 5, 60);
	// The block's rows 40 to 60 all lie below this shorter pattern, so both ends have to move, and
	// stay in order.
	pat(1)->set_length(32);
	ed->set_current_pattern(1);
	EXPECT_LE(ed->block_begin_row, ed->block_end_row);
	EXPECT_LE(ed->block_end_row, 31);
	EXPECT_GE(ed->block_begin_row, 0);
	EXPECT_EQ(ed->change_flags & EditorCore::CHANGED_ALL, EditorCore::CHANGED_ALL);
}

TEST_F(EditorCoreTest, SongFollow) {
	ed->song_follow = true;
	EXPECT_FALSE(ed->update_song_follow()); // player stopped

	player->play_pattern(7);
	// A non-zero start value shows that a successful follow clears the flags. Unlike
	// set_current_pattern, following pushes no undo entry.
	ed->change_flags = 5;
	EXPECT_TRUE(ed->update_song_follow());
	EXPECT_EQ(ed->current_pattern, 7);
	EXPECT_EQ(ed->cursor_row, 0);
	EXPECT_EQ(ed->change_flags, 0);
	EXPECT_EQ(ed->get_undo_push_count(), 0);
	EXPECT_FALSE(ed->update_song_follow()); // nothing changed

	ed->song_follow = false;
	// Pattern 2 differs from the playing pattern 7, so only the switched-off follow keeps the
	// editor here.
	ed->current_pattern = 2;
	EXPECT_FALSE(ed->update_song_follow());
	EXPECT_EQ(ed->current_pattern, 2);
	player->stop();
}

TEST_F(EditorCoreTest, EditingOctaveAndPianoNotes) {
	EXPECT_EQ(ed->get_editing_octave(), EditorSession::DEFAULT_OCTAVE);
	ed->set_editing_octave(9);
	// Octaves outside 0 to 8 are refused, leaving the default of 4 in place.
	ed->set_editing_octave(-1);
	EXPECT_EQ(ed->get_editing_octave(), 4);
	// A note is the key's distance from C0 plus 12 per octave: C1 in octave 4 is 12 + 48 = 60.
	// Results stop at 119, and actions outside C0 to E2 give -1.
	struct Case {
		int octave, action, note;
	} cases[] = {
		{ 4, KB_VIRTUAL_PIANO_C0, 48 },
		{ 4, KB_VIRTUAL_PIANO_C1, 60 },
		{ 0, KB_VIRTUAL_PIANO_CS0, 1 },
		{ 8, KB_VIRTUAL_PIANO_E2, 119 }, // 28 + 96 capped
		{ 8, KB_VIRTUAL_PIANO_B0, 107 },
		{ 4, KB_VIRTUAL_PIANO_C0 - 1, -1 },
		{ 4, KB_VIRTUAL_PIANO_E2 + 1, -1 },
		{ 4, KB_MAX, -1 },
	};
	for (const Case &c : cases) {
		ed->set_editing_octave(c.octave);
		EXPECT_EQ(ed->get_piano_note(c.action), c.note) << c.action << " at " << c.octave;
	}
	// the octave is the session's: another editor of it plays in it, one of
	// another session does not
	ed->set_editing_octave(2);
	EditorCore same(song.get(), player.get(), session.get());
	EXPECT_EQ(same.get_piano_note(KB_VIRTUAL_PIANO_C0), 24);
	EditorSession other_session;
	EditorCore other(song.get(), player.get(), &other_session);
	EXPECT_EQ(other.get_piano_note(KB_VIRTUAL_PIANO_C0), 48);
}
