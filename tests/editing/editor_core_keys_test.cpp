/*
 * Checks the path from a key code through the bindings to an editor action, then the order list
 * operations. A dispatched action is answered with true and wins over the character that came with
 * the key, while text typed into a field is answered with false. Tests that need ordinary keys
 * replace the fixture's bindings, and looped cases put the editor state back first.
 */
#include "tests/editing/editor_core_fixture.h"

#include <set>

// Pins down by number which actions do_key_action() takes: 18 to 21, 38, 48 to 50, 69 to 71 and 73
// upwards must be refused. Renumbering the actions therefore shows up here.
TEST_F(EditorCoreTest, ActionsHandledByTheDispatcher) {
	std::set<int> handled;
	for (int a = 0; a <= 17; a++)
		handled.insert(a);
	for (int a = 22; a <= 37; a++)
		handled.insert(a);
	for (int a = 39; a <= 47; a++)
		handled.insert(a);
	for (int a = 51; a <= 68; a++)
		handled.insert(a);
	handled.insert(72);

	// Runs one round past the last action: at KB_MAX the code is -2, which is bound to nothing and
	// must be refused.
	for (int a = 0; a <= KB_MAX; a++) {
		if (a > 0) {
			// a fresh editor, song and bindings for every action
			TearDown();
			// The test framework has already run SetUp() for round 0 and tears down the last
			// round, so the rounds between rebuild by hand.
			SetUp();
		}
		cursor(5, 20, 3);
		set(5, 20, Note(60, 3, 30, 4, 5));
		int code = a == KB_MAX ? -2 : key(a);
		bool want = handled.count(a) > 0;
		EXPECT_EQ(ed->do_key_action(code, false), want) << a << " " << KeyBindList::get_bind_name(a);
		if (!want) {
			// nothing changes for an action the dispatcher leaves alone
			EXPECT_EQ(ed->cursor_channel, 5) << a;
			EXPECT_EQ(ed->cursor_row, 20) << a;
			EXPECT_EQ(ed->cursor_field, 3) << a;
			EXPECT_EQ(cell(5, 20), Note(60, 3, 30, 4, 5)) << a;
			EXPECT_EQ(ed->get_undo_push_count(), 0) << a;
			EXPECT_EQ(ed->current_pattern, 0) << a;
			EXPECT_FALSE(ed->block_active) << a;
		}
	}
}

// The whole code must match: with plain Up bound, Ctrl+Up does nothing, and Alt+Q raises the note
// from 40 to 41 while plain Q leaves it.
TEST_F(EditorCoreTest, KeyCodesToActions) {
	// realistic codes: Shift and Ctrl make different keys
	KeyBindList::set_bind_code(KB_CURSOR_MOVE_UP, KEY_UP);
	KeyBindList::set_bind_code(KB_CURSOR_MOVE_DOWN, KEY_DOWN);
	KeyBindList::set_bind_code(KB_CURSOR_MOVE_RIGHT, KEY_RIGHT);
	KeyBindList::set_bind_code(KB_PATTERN_BLOCK_CURSOR_RAISE, KEY_Q | KEY_MASK_ALT);
	KeyBindList::set_bind_code(KB_PATTERN_SET_CURSOR_SPACING_TO_3, KEY_3 | KEY_MASK_ALT);
	KeyBindList::set_bind_code(KB_PATTERN_GOTO_NEXT_PATTERN, KEY_KEYPAD_PLUS);
	KeyBindList::set_bind_code(KB_VIRTUAL_PIANO_C0, KEY_Z);

	struct Case {
		int code;
		int ch;
		bool consumed;
		// State expected after the key, starting from row 10, channel 2, field 0, step 1 and
		// pattern 0; a note of 255 means the note is not checked.
		int row, channel, field, step, pattern, note;
	} cases[] = {
		{ KEY_DOWN, 0, true, 11, 2, 0, 1, 0, 255 },
		{ KEY_UP, 0, true, 9, 2, 0, 1, 0, 255 },
		{ KEY_UP | KEY_MASK_CTRL, 0, false, 10, 2, 0, 1, 0, 255 },
		{ KEY_RIGHT, 0, true, 10, 2, 1, 1, 0, 255 },
		{ KEY_3 | KEY_MASK_ALT, 0, true, 10, 2, 0, 3, 0, 255 },
		{ KEY_KEYPAD_PLUS, 0, true, 10, 2, 0, 1, 1, 255 },
		{ KEY_Z, 'z', true, 11, 2, 0, 1, 0, 48 },
		{ KEY_Q | KEY_MASK_ALT, 0, true, 10, 2, 0, 1, 0, 41 },
		{ KEY_Q, 'q', false, 10, 2, 0, 1, 0, 40 },
	};
	for (const Case &c : cases) {
		ed->current_pattern = 0;
		ed->cursor_step = 1;
		cursor(2, 10, 0);
		set(2, 10, Note(40));
		EXPECT_EQ(ed->press_key(c.code, c.ch, false), c.consumed) << c.code;
		EXPECT_EQ(ed->cursor_row, c.row) << c.code;
		EXPECT_EQ(ed->cursor_channel, c.channel) << c.code;
		EXPECT_EQ(ed->cursor_field, c.field) << c.code;
		EXPECT_EQ(ed->cursor_step, c.step) << c.code;
		EXPECT_EQ(ed->current_pattern, c.pattern) << c.code;
		if (c.note != 255) {
			// Reads the row the key was pressed on, not the one the cursor moved to: Z writes 48
			// at row 10 and then steps to 11.
			EXPECT_EQ(cell(2, 10, 0).note, c.note) << c.code;
		}
		set(2, 10, Note(), 0);
		set(2, 10, Note(), 1);
	}
}

TEST_F(EditorCoreTest, DispatchedCommandsRunTheirOperation) {
	// pan window
	ed->set_visible_rows(16);
	ed->first_visible_row = 10;
	cursor(0, 12);
	EXPECT_TRUE(press(KB_PATTERN_PAN_WINDOW_DOWN));
	EXPECT_EQ(ed->first_visible_row, 11);
	EXPECT_TRUE(press(KB_PATTERN_PAN_WINDOW_UP));
	EXPECT_TRUE(press(KB_PATTERN_PAN_WINDOW_UP));
	EXPECT_EQ(ed->first_visible_row, 9);

	// cursor moves
	cursor(4, 12, 2);
	press(KB_CURSOR_MOVE_UP_ONE_ROW);
	EXPECT_EQ(ed->cursor_row, 11);
	// With a step of 4 the two kinds of move differ: down goes from 11 to 15, the one-row move
	// from 15 to 16.
	ed->cursor_step = 4;
	press(KB_CURSOR_MOVE_DOWN);
	EXPECT_EQ(ed->cursor_row, 15);
	press(KB_CURSOR_MOVE_DOWN_ONE_ROW);
	EXPECT_EQ(ed->cursor_row, 16);
	press(KB_CURSOR_MOVE_LEFT_A_WHOLE_TRACK);
	EXPECT_EQ(ed->cursor_channel, 3);
	press(KB_CURSOR_MOVE_RIGHT_A_WHOLE_TRACK);
	press(KB_CURSOR_MOVE_RIGHT_A_WHOLE_TRACK);
	EXPECT_EQ(ed->cursor_channel, 5);
	press(KB_CURSOR_MOVE_LEFT);
	EXPECT_EQ(ed->cursor_field, 1);
	press(KB_CURSOR_PAGE_DOWN);
	EXPECT_EQ(ed->cursor_row, 32);
	press(KB_CURSOR_PAGE_UP);
	EXPECT_EQ(ed->cursor_row, 16);
	press(KB_CURSOR_HOME);
	EXPECT_EQ(ed->cursor_field, 0);
	press(KB_CURSOR_END);
	EXPECT_EQ(ed->cursor_field, 8);
	press(KB_CURSOR_TAB);
	EXPECT_EQ(ed->cursor_channel, 6);
	press(KB_CURSOR_BACKTAB);
	EXPECT_EQ(ed->cursor_channel, 5);

	// spacing 0..9
	for (int s = 0; s <= 9; s++) {
		// Relies on the ten spacing actions having consecutive numbers.
		press(KB_PATTERN_SET_CURSOR_SPACING_TO_0 + s);
		EXPECT_EQ(ed->cursor_step, s);
	}

	// write field memory (43) is consumed without effect
	cursor(0, 0, 0);
	ed->note_memory = 60;
	EXPECT_TRUE(press(KB_PATTERN_WRITE_FIELD_MEMORY));
	EXPECT_TRUE(cell(0, 0).is_empty());
	EXPECT_EQ(ed->cursor_row, 0);
}

// The memory holds 0 to 98, or 255 for none. Next stops at 98 and leaves none as it is; previous
// stops at 0.
TEST_F(EditorCoreTest, NextAndPrevInstrument) {
	struct Case {
		int before;
		bool next;
		int after;
	} cases[] = {
		{ 1, true, 2 }, { 97, true, 98 }, { 98, true, 98 }, { 255, true, 255 },
		{ 1, false, 0 }, { 0, false, 0 }, { 98, false, 97 },
		{ 255, false, 98 }, // from none: the last instrument, never 254
	};
	for (const Case &c : cases) {
		ed->instrument_memory = c.before;
		EXPECT_TRUE(press(c.next ? KB_PATTERN_NEXT_INSTRUMENT : KB_PATTERN_PREV_INSTRUMENT));
		EXPECT_EQ(ed->instrument_memory, c.after) << c.before << (c.next ? " next" : " prev");
	}
}

// The answer is false whether or not the character was taken, so the cell and the cursor tell the
// two apart: '5' changes nothing, 'e' writes E and moves down.
TEST_F(EditorCoreTest, TypingInFieldsAnswersFalse) {
	set(0, 0, Note(60));
	cursor(0, 0, 6);
	EXPECT_FALSE(ed->press_key(-2, '5', false)); // a digit in the command field
	EXPECT_EQ(cell(0, 0).command, 255);
	EXPECT_EQ(ed->cursor_row, 0);
	EXPECT_FALSE(ed->press_key(-2, 'e', false));
	EXPECT_EQ(cell(0, 0).command, cmd('E'));
	EXPECT_EQ(ed->cursor_row, 1);

	// a dispatched key wins over typing
	cursor(0, 0, 6);
	EXPECT_TRUE(ed->press_key(key(KB_CURSOR_MOVE_DOWN), 'x', false));
	EXPECT_EQ(cell(0, 0).command, cmd('E'));
	EXPECT_EQ(ed->cursor_row, 1);
}

TEST_F(EditorCoreTest, GotoOrderKeys) {
	// A break entry names no pattern: stepping onto it moves the order cursor but leaves the
	// current pattern as it was.
	song->set_order(0, 4);
	song->set_order(1, Song::ORDER_BREAK);
	song->set_order(2, 9);
	EXPECT_TRUE(press(KB_PATTERN_GOTO_NEXT_ORDER)); // onto the break
	EXPECT_EQ(ed->orderlist_cursor, 1);
	EXPECT_EQ(ed->current_pattern, 0);
	press(KB_PATTERN_GOTO_NEXT_ORDER);
	EXPECT_EQ(ed->orderlist_cursor, 2);
	EXPECT_EQ(ed->current_pattern, 9);
	press(KB_PATTERN_GOTO_PREV_ORDER);
	press(KB_PATTERN_GOTO_PREV_ORDER);
	EXPECT_EQ(ed->orderlist_cursor, 0);
	EXPECT_EQ(ed->current_pattern, 4);
	press(KB_PATTERN_GOTO_PREV_ORDER);
	EXPECT_EQ(ed->orderlist_cursor, 0);
	EXPECT_TRUE(press(KB_PATTERN_GOTO_PREV_PATTERN));
	EXPECT_EQ(ed->current_pattern, 3);
	EXPECT_TRUE(press(KB_PATTERN_GOTO_NEXT_PATTERN));
	EXPECT_EQ(ed->current_pattern, 4);
}

// A typed digit replaces the decimal place at orderlist_digit; after the third digit the position
// returns to 0 and the cursor goes to the next entry.
TEST_F(EditorCoreTest, OrderListEditing) {
	// typing 1, 2, 5 on an empty entry
	ed->orderlist_type_digit(1);
	EXPECT_EQ(song->get_order(0), 100);
	EXPECT_EQ(ed->orderlist_digit, 1);
	ed->orderlist_type_digit(2);
	EXPECT_EQ(song->get_order(0), 120);
	ed->orderlist_type_digit(5);
	EXPECT_EQ(song->get_order(0), 125);
	EXPECT_EQ(ed->orderlist_digit, 0);
	EXPECT_EQ(ed->orderlist_cursor, 1);

	struct Case {
		// Position 0 is the hundreds: 2 over 050 gives 250, held at 199. Position 1 is the tens: 9
		// over 123 gives 193. An empty entry counts as 000, so 3 in the tens gives 30.
		int before, digit_pos, digit, after;
	} cases[] = {
		{ 50, 0, 2, 199 }, // 250 is capped
		{ 199, 2, 7, 197 },
		{ 199, 1, 0, 109 },
		{ 123, 1, 9, 193 },
		{ Song::ORDER_BREAK, 2, 4, 4 }, // a break starts from 000
		{ Song::ORDER_NONE, 1, 3, 30 },
		{ 7, 0, 0, 7 },
	};
	for (const Case &c : cases) {
		ed->orderlist_cursor = 10;
		ed->orderlist_digit = c.digit_pos;
		song->set_order(10, (uint8_t)c.before);
		ed->orderlist_type_digit(c.digit);
		EXPECT_EQ(song->get_order(10), c.after) << c.before << " " << c.digit_pos << " " << c.digit;
	}

	// cursor and digit limits
	ed->orderlist_set_cursor(500);
	EXPECT_EQ(ed->orderlist_cursor, 199);
	ed->orderlist_cursor_down();
	ed->orderlist_page_down();
	EXPECT_EQ(ed->orderlist_cursor, 199);
	ed->orderlist_page_up();
	// A page is 8 entries: 199 - 8 = 191.
	EXPECT_EQ(ed->orderlist_cursor, 191);
	ed->orderlist_set_cursor(-4);
	ed->orderlist_cursor_up();
	ed->orderlist_page_up();
	EXPECT_EQ(ed->orderlist_cursor, 0);
	ed->orderlist_page_down();
	EXPECT_EQ(ed->orderlist_cursor, 8);
	ed->orderlist_digit = 0;
	ed->orderlist_digit_left();
	EXPECT_EQ(ed->orderlist_digit, 0);
	ed->orderlist_digit_right();
	ed->orderlist_digit_right();
	ed->orderlist_digit_right();
	EXPECT_EQ(ed->orderlist_digit, 2);

	// break and clear move down; at 199 the cursor stays
	ed->orderlist_set_cursor(3);
	ed->orderlist_insert_break();
	EXPECT_EQ(song->get_order(3), Song::ORDER_BREAK);
	EXPECT_EQ(ed->orderlist_cursor, 4);
	ed->orderlist_set_cursor(3);
	ed->orderlist_clear_field();
	EXPECT_EQ(song->get_order(3), Song::ORDER_NONE);
	ed->orderlist_set_cursor(199);
	ed->orderlist_insert_break();
	EXPECT_EQ(song->get_order(199), Song::ORDER_BREAK);
	EXPECT_EQ(ed->orderlist_cursor, 199);
	EXPECT_EQ(ed->get_undo_push_count(), 0);
}

// Entries equal their index, so the values show each shift; the three steps build on one another.
TEST_F(EditorCoreTest, OrderListInsertAndDelete) {
	for (int i = 0; i < 200; i++)
		song->set_order(i, (uint8_t)(i % 200));
	ed->orderlist_set_cursor(199);
	// Below the last entry there is no room to shift, so the 199 is lost and 255 takes its place.
	ed->orderlist_insert();
	EXPECT_EQ(song->get_order(199), 255);
	EXPECT_EQ(song->get_order(198), 198);

	ed->orderlist_set_cursor(0);
	ed->orderlist_delete();
	for (int i = 0; i < 198; i++)
		EXPECT_EQ(song->get_order(i), i + 1) << i;
	EXPECT_EQ(song->get_order(198), 255); // the old 199 entry, emptied before
	EXPECT_EQ(song->get_order(199), 255);

	ed->orderlist_set_cursor(5);
	ed->orderlist_insert();
	EXPECT_EQ(song->get_order(5), 255);
	// Entry 5 held 6 after the delete; the insert pushes that value down one place and leaves
	// entry 4 alone.
	EXPECT_EQ(song->get_order(6), 6);
	EXPECT_EQ(song->get_order(4), 5);
	EXPECT_EQ(song->get_order(199), 255);
}

TEST_F(EditorCoreTest, OrderTexts) {
	song->set_order(0, 0);
	song->set_order(1, 7);
	song->set_order(2, 42);
	song->set_order(3, 199);
	song->set_order(4, Song::ORDER_BREAK);
	const char *want[] = { "000", "007", "042", "199", "+++", "..." };
	for (int i = 0; i < 6; i++) {
		char out[4];
		ed->get_order_text(i, out);
		EXPECT_STREQ(out, want[i]) << i;
	}
	char out[4];
	// Entries end at 199, and an index past them reads as empty.
	ed->get_order_text(200, out);
	EXPECT_STREQ(out, "...");
}

TEST_F(EditorCoreTest, NoKeyCodeFindsNoAction) {
	// unbound actions hold -1; a key code of -1 must not reach them
	KeyBindList::set_bind_code(KB_CURSOR_MOVE_DOWN, -1);
	KeyBindList::set_bind_code(KB_VIRTUAL_PIANO_C0, -1);
	// In field 0 a wrong match with the piano key would write a note, and one with move down would
	// change the row.
	cursor(0, 5, 0);
	EXPECT_FALSE(ed->press_key(-1, 0, false));
	EXPECT_EQ(ed->cursor_row, 5);
	EXPECT_TRUE(cell(0, 5).is_empty());
}
