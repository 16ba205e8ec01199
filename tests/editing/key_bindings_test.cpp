/*
 * Checks the table that ties action numbers to names and key codes. The calls are static, yet the
 * codes live in a KeyBindList object: while one exists the calls reach it, and without one a
 * lookup finds nothing and a write is dropped. Tests that bind keys therefore create a local list
 * first, and its end of scope keeps the bindings from reaching the next test. The action count,
 * 122, doubles as the "no such action" result of find_action.
 */
#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"

#include <gtest/gtest.h>

#include <string>

TEST(KeyBindings, NamesAndCount) {
	KeyBindList list;
	EXPECT_EQ(KeyBindList::get_bind_count(), 122);
	struct Case {
		int action;
		const char *name;
	} cases[] = {
		{ 0, "Cursor - Move Up" },
		{ 17, "Cursor - Write Mask" },
		{ 18, "Pattern - Insert Note Off/Toggle PanMask" },
		{ 50, "Pattern - Block Time Scale (Linear)" },
		{ 72, "Pattern - Undo Latest Action" },
		{ 73, "Orderlist Insert Break" },
		{ 74, "Virtual Piano - C-0" },
		{ 75, "Virtual Piano - C#0" },
		{ 102, "Virtual Piano - E-2" },
		{ 103, "Player - Play Song" },
		{ 112, "Global - Go to Pattern Screen (Pattern)" },
		{ 120, "Display - Toggle FullScreen" },
		{ 121, "PlumoTracker - Quit" },
		{ 122, "Error" },
		{ -1, "Error" },
		{ 100000, "Error" },
	};
	for (const Case &c : cases)
		EXPECT_STREQ(KeyBindList::get_bind_name(c.action), c.name) << c.action;

	// the virtual piano runs semitone by semitone from C-0 to E-2
	const char *notes[12] = { "C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-" };
	for (int a = KB_VIRTUAL_PIANO_C0; a <= KB_VIRTUAL_PIANO_E2; a++) {
		int n = a - KB_VIRTUAL_PIANO_C0;
		// n counts semitones from C-0, so the octave is n / 12 and the note n % 12. Action 102
		// gives n = 28, hence notes[4] and octave 2: "E-2".
		std::string expect = std::string("Virtual Piano - ") + notes[n % 12] + std::to_string(n / 12);
		EXPECT_EQ(KeyBindList::get_bind_name(a), expect);
	}
	EXPECT_EQ(KB_VIRTUAL_PIANO_E2 - KB_VIRTUAL_PIANO_C0 + 1, 29);

	// every name is distinct and non-empty
	for (int i = 0; i < 122; i++) {
		ASSERT_NE(std::string(KeyBindList::get_bind_name(i)), "") << i;
		// Stopping j below i compares each pair once and never a name with itself.
		for (int j = 0; j < i; j++)
			EXPECT_STRNE(KeyBindList::get_bind_name(i), KeyBindList::get_bind_name(j));
	}
}

// plumo.cfg stores each binding under its action's number: renumbering the
// actions would bind the keys of saved settings to other actions.
TEST(KeyBindings, ActionConstants) {
	EXPECT_EQ(KB_CURSOR_MOVE_UP, 0);
	EXPECT_EQ(KB_CURSOR_WRITE_MASK, 17);
	EXPECT_EQ(KB_PATTERN_BLOCK_AMPLIFY_VOLUMES, 38);
	EXPECT_EQ(KB_PATTERN_WRITE_FIELD_MEMORY, 43);
	EXPECT_EQ(KB_ORDERLIST_INSERT_BREAK, 73);
	EXPECT_EQ(KB_VIRTUAL_PIANO_C0, 74);
	EXPECT_EQ(KB_PLAYER_PLAY_SONG, 103);
	EXPECT_EQ(KB_GLOBAL_GO_TO_VARIABLES_SCREEN, 116);
	EXPECT_EQ(KB_FILE_OPEN, 117);
	EXPECT_EQ(KB_PLUMOTRACKER_QUIT, 121);
	// KB_MAX is one past the last action, so it must grow with the list; it equals the 122 that
	// find_action returns for an unbound key.
	EXPECT_EQ(KB_MAX, 122);
}

TEST(KeyBindings, LookupsByFullKeyCode) {
	KeyBindList list;
	// every row starts unbound
	for (int i = 0; i < 122; i++)
		EXPECT_EQ(KeyBindList::get_bind_code(i), -1) << i;

	EXPECT_EQ(KeyBindList::find_action(KEY_UP), 122);
	EXPECT_EQ(KeyBindList::find_action(-1), 0); // the lowest unbound action

	KeyBindList::set_bind_code(KB_CURSOR_MOVE_UP, KEY_UP);
	KeyBindList::set_bind_code_unchecked(KB_PATTERN_GOTO_PREV_PATTERN, KEY_UP | KEY_MASK_CTRL);
	EXPECT_EQ(KeyBindList::get_bind_code(0), KEY_UP);
	EXPECT_EQ(KeyBindList::get_bind_code_unchecked(KB_PATTERN_GOTO_PREV_PATTERN), KEY_UP | KEY_MASK_CTRL);
	EXPECT_EQ(KeyBindList::find_action(KEY_UP), 0);
	// The modifier bits are part of the compared code, so Ctrl+Up and plain Up are separate
	// bindings and Shift+Up matches neither.
	EXPECT_EQ(KeyBindList::find_action(KEY_UP | KEY_MASK_CTRL), KB_PATTERN_GOTO_PREV_PATTERN);
	EXPECT_EQ(KeyBindList::find_action(KEY_UP | KEY_MASK_SHIFT), 122);
	// Row 0 now holds KEY_UP, which leaves row 1 as the first one still at -1.
	EXPECT_EQ(KeyBindList::find_action(-1), 1);

	// two actions on one key: the lower wins until one is rebound
	KeyBindList::set_bind_code(KB_FILE_SAVE, KEY_S | KEY_MASK_CTRL);
	KeyBindList::set_bind_code(KB_FILE_SAVE_AS, KEY_S | KEY_MASK_CTRL);
	EXPECT_EQ(KeyBindList::find_action(KEY_S | KEY_MASK_CTRL), KB_FILE_SAVE);
	// Rebinding overwrites the action's single code, so the old key falls through to the next
	// action that has it.
	KeyBindList::set_bind_code(KB_FILE_SAVE, KEY_S | KEY_MASK_CTRL | KEY_MASK_SHIFT);
	EXPECT_EQ(KeyBindList::find_action(KEY_S | KEY_MASK_CTRL), KB_FILE_SAVE_AS);
	KeyBindList::set_bind_code(KB_PLUMOTRACKER_QUIT, KEY_F4 | KEY_MASK_ALT);
	EXPECT_EQ(KeyBindList::find_action(KEY_F4 | KEY_MASK_ALT), 121);

	// out-of-range actions
	EXPECT_EQ(KeyBindList::get_bind_code(122), 0);
	EXPECT_EQ(KeyBindList::get_bind_code(-1), 0);
	KeyBindList::set_bind_code(122, KEY_Q);
	KeyBindList::set_bind_code(-1, KEY_Q);
	KeyBindList::set_bind_code_unchecked(122, KEY_Q);
	KeyBindList::set_bind_code_unchecked(-5, KEY_Q);
	// None of the four writes above landed in a row, although two used the unchecked setter.
	EXPECT_EQ(KeyBindList::find_action(KEY_Q), 122);
	// Outside the table the unchecked getter answers -1 where the checked one answers 0, so the
	// two are not interchangeable for such actions.
	EXPECT_EQ(KeyBindList::get_bind_code_unchecked(122), -1);
}

// Needs a process in which no KeyBindList is alive at this point.
TEST(KeyBindings, WithoutTable) {
	EXPECT_EQ(KeyBindList::get_bind_code_unchecked(0), -1);
	KeyBindList::set_bind_code_unchecked(0, KEY_A); // nothing
	KeyBindList::set_bind_code(0, KEY_A);
	EXPECT_EQ(KeyBindList::find_action(KEY_A), 122);
	EXPECT_EQ(KeyBindList::get_bind_code(0), -1);
	EXPECT_EQ(KeyBindList::get_bind_count(), 122);
	{
		KeyBindList list;
		// The new table starts unbound: the writes made without a table were not kept for it.
		EXPECT_EQ(KeyBindList::get_bind_code(0), -1);
		KeyBindList::set_bind_code(0, KEY_A);
		EXPECT_EQ(KeyBindList::find_action(KEY_A), 0);
	}
	// a destroyed table is no longer reached
	EXPECT_EQ(KeyBindList::get_bind_code_unchecked(0), -1);
	EXPECT_EQ(KeyBindList::find_action(KEY_A), 122);
}
