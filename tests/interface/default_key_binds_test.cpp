/*
 * Compares the default key bindings with a full table of actions, names, shown key texts and key
 * codes, and checks that lookups lead back from a code to its action. The bindings are reached
 * through static calls on KeyBindList, so they are state shared by the whole program. Both tests
 * therefore build a list first, which unbinds every row, and then set the defaults. The first test
 * goes through the table row by row; the second counts how often each code is used, without the
 * table.
 */
#include <gtest/gtest.h>

#include <map>

#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "interface/default_key_binds.h"

namespace {

// One expected binding. The rows stand in the order of their action numbers, from 0 to 121, and a
// new action needs its row here as well.
struct Row {
	// The index of the action in KeyBindList, used directly for reading its code and name.
	int action;
	const char *name;
	// The text must match get_key_name exactly, with modifiers in the order Alt, Shift, Ctrl and "
	// + " between the parts: "Alt + Shift + Q", but "Shift + Ctrl + S".
	const char *key;
	// The low byte is the key and the bits above it are the modifiers: 0x0400 Shift, 0x0800 Alt
	// and 0x2000 Ctrl. Q is 0x003E, so Alt + Shift + Q is 0x0800 + 0x0400 + 0x003E = 0x0C3E.
	// Numbers are written out here instead of key constants, so a changed constant shows up as a
	// failure.
	int code;
};

// action | name | key as shown to the user | code
const Row table[] = {
	{ 0, "Cursor - Move Up", "Up", 0x00BA },
	{ 1, "Cursor - Move Down", "Down", 0x00BB },
	{ 2, "Cursor - Move Left", "Left", 0x00BD },
	{ 3, "Cursor - Move Right", "Right", 0x00BC },
	{ 4, "Cursor - Move Up One Row", "Ctrl + Home", 0x20BF },
	{ 5, "Cursor - Move Down One Row", "Ctrl + End", 0x20C0 },
	{ 6, "Cursor - Move Left a Whole Track", "Alt + Left", 0x08BD },
	{ 7, "Cursor - Move Right a Whole Track", "Alt + Right", 0x08BC },
	{ 8, "Cursor - Page Up", "Pageup", 0x00C1 },
	{ 9, "Cursor - Page Down", "Pagedown", 0x00C2 },
	{ 10, "Cursor - Home", "Home", 0x00BF },
	{ 11, "Cursor - End", "End", 0x00C0 },
	{ 12, "Cursor - Insert", "Insert", 0x00BE },
	{ 13, "Cursor - Delete", "Delete", 0x0048 },
	{ 14, "Cursor - Tab", "Tab", 0x0003 },
	{ 15, "Cursor - BackTab", "Shift + Tab", 0x0403 },
	{ 16, "Cursor - Clear Field", "Period", 0x0015 },
	{ 17, "Cursor - Write Mask", "Space", 0x0008 },
	{ 18, "Pattern - Insert Note Off/Toggle PanMask", "Backquote", 0x002D },
	{ 19, "Pattern - Cursor Insert Note Cut", "1", 0x0018 },
	{ 20, "Pattern - Cursor Play Field", "4", 0x001B },
	{ 21, "Pattern - Cursor Play Row", "8", 0x001F },
	{ 22, "Pattern - Pan Window Up", "Alt + Up", 0x08BA },
	{ 23, "Pattern - Pan Window Down", "Alt + Down", 0x08BB },
	{ 24, "Pattern - Mark Block Begin", "Alt + B", 0x082F },
	{ 25, "Pattern - Mark Block End", "Alt + E", 0x0832 },
	{ 26, "Pattern - Mark Column/All", "Alt + L", 0x0839 },
	{ 27, "Pattern - Block Copy", "Alt + C", 0x0830 },
	{ 28, "Pattern - Block Paste Insert", "Alt + P", 0x083D },
	{ 29, "Pattern - Block Paste Overwrite", "Alt + O", 0x083C },
	{ 30, "Pattern - Block Paste Mix", "Alt + M", 0x083A },
	{ 31, "Pattern - Block Unmark", "Alt + U", 0x0842 },
	{ 32, "Pattern - Block Cut", "Alt + Z", 0x0847 },
	{ 33, "Pattern - Block Set Instrument", "Alt + S", 0x0840 },
	{ 34, "Pattern - Block Set Volume", "Alt + V", 0x0843 },
	{ 35, "Pattern - Block Wipe Stray Volumes", "Alt + W", 0x0844 },
	{ 36, "Pattern - Block Ramp Volumes", "Alt + K", 0x0838 },
	{ 37, "Pattern - Block Ramp/Wipe Effects", "Alt + X", 0x0845 },
	{ 38, "Pattern - Block Amplify Volumes", "Alt + J", 0x0837 },
	{ 39, "Pattern - Double Block Length", "Alt + F", 0x0833 },
	{ 40, "Pattern - Halve Block Length", "Alt + G", 0x0834 },
	{ 41, "Pattern - Cursor Toggle Mask", "Comma", 0x0013 },
	{ 42, "Pattern - Cursor Remember Field", "Return", 0x0005 },
	{ 43, "Pattern - Write Field Memory", "Space", 0x0008 },
	{ 44, "Pattern - Block/Cursor Raise", "Alt + Q", 0x083E },
	{ 45, "Pattern - Block/Cursor Lower", "Alt + A", 0x082E },
	{ 46, "Pattern - Block/Cursor Raise Octave", "Alt + Shift + Q", 0x0C3E },
	{ 47, "Pattern - Block/Cursor Lower Octave", "Alt + Shift + A", 0x0C2E },
	{ 48, "Pattern - Reassign Notes Menu", "Alt + R", 0x083F },
	{ 49, "Pattern - Block Time Scale", "Alt + Shift + T", 0x0C41 },
	{ 50, "Pattern - Block Time Scale (Linear)", "Alt + T", 0x0841 },
	{ 51, "Pattern - Goto Next Pattern", "KeyPad Plus", 0x00B7 },
	{ 52, "Pattern - Goto Prev Pattern", "KeyPad Minus", 0x00B6 },
	{ 53, "Pattern - Goto Next Order", "Ctrl + KeyPad Plus", 0x20B7 },
	{ 54, "Pattern - Goto Prev Order", "Ctrl + KeyPad Minus", 0x20B6 },
	{ 55, "Pattern - Toggle Mute Channel", "F9", 0x00CB },
	{ 56, "Pattern - Toggle Solo Channel", "F10", 0x00CC },
	{ 57, "Pattern - Next Instrument", "Shift + Period", 0x0415 },
	{ 58, "Pattern - Prev Instrument", "Shift + Comma", 0x0413 },
	{ 59, "Pattern - Set Cursor Spacing to 0", "Alt + 0", 0x0817 },
	{ 60, "Pattern - Set Cursor Spacing to 1", "Alt + 1", 0x0818 },
	{ 61, "Pattern - Set Cursor Spacing to 2", "Alt + 2", 0x0819 },
	{ 62, "Pattern - Set Cursor Spacing to 3", "Alt + 3", 0x081A },
	{ 63, "Pattern - Set Cursor Spacing to 4", "Alt + 4", 0x081B },
	{ 64, "Pattern - Set Cursor Spacing to 5", "Alt + 5", 0x081C },
	{ 65, "Pattern - Set Cursor Spacing to 6", "Alt + 6", 0x081D },
	{ 66, "Pattern - Set Cursor Spacing to 7", "Alt + 7", 0x081E },
	{ 67, "Pattern - Set Cursor Spacing to 8", "Alt + 8", 0x081F },
	{ 68, "Pattern - Set Cursor Spacing to 9", "Alt + 9", 0x0820 },
	{ 69, "Pattern - Options Dialog", "Shift + F2", 0x04C4 },
	{ 70, "Pattern - Hide Orderlist", "Shift + F11", 0x04CD },
	{ 71, "Pattern - Toggle Song Follow", "Ctrl + F", 0x2033 },
	{ 72, "Pattern - Undo Latest Action", "Ctrl + BackSpace", 0x2002 },
	{ 73, "Orderlist Insert Break", "Equals", 0x0024 },
	{ 74, "Virtual Piano - C-0", "Z", 0x0047 },
	{ 75, "Virtual Piano - C#0", "S", 0x0040 },
	{ 76, "Virtual Piano - D-0", "X", 0x0045 },
	{ 77, "Virtual Piano - D#0", "D", 0x0031 },
	{ 78, "Virtual Piano - E-0", "C", 0x0030 },
	{ 79, "Virtual Piano - F-0", "V", 0x0043 },
	{ 80, "Virtual Piano - F#0", "G", 0x0034 },
	{ 81, "Virtual Piano - G-0", "B", 0x002F },
	{ 82, "Virtual Piano - G#0", "H", 0x0035 },
	{ 83, "Virtual Piano - A-0", "N", 0x003B },
	{ 84, "Virtual Piano - A#0", "J", 0x0037 },
	{ 85, "Virtual Piano - B-0", "M", 0x003A },
	{ 86, "Virtual Piano - C-1", "Q", 0x003E },
	{ 87, "Virtual Piano - C#1", "2", 0x0019 },
	{ 88, "Virtual Piano - D-1", "W", 0x0044 },
	{ 89, "Virtual Piano - D#1", "3", 0x001A },
	{ 90, "Virtual Piano - E-1", "E", 0x0032 },
	{ 91, "Virtual Piano - F-1", "R", 0x003F },
	{ 92, "Virtual Piano - F#1", "5", 0x001C },
	{ 93, "Virtual Piano - G-1", "T", 0x0041 },
	{ 94, "Virtual Piano - G#1", "6", 0x001D },
	{ 95, "Virtual Piano - A-1", "Y", 0x0046 },
	{ 96, "Virtual Piano - A#1", "7", 0x001E },
	{ 97, "Virtual Piano - B-1", "U", 0x0042 },
	{ 98, "Virtual Piano - C-2", "I", 0x0036 },
	{ 99, "Virtual Piano - C#2", "9", 0x0020 },
	{ 100, "Virtual Piano - D-2", "O", 0x003C },
	{ 101, "Virtual Piano - D#2", "0", 0x0017 },
	{ 102, "Virtual Piano - E-2", "P", 0x003D },
	{ 103, "Player - Play Song", "F5", 0x00C7 },
	{ 104, "Player - Stop Song", "F8", 0x00CA },
	{ 105, "Player - FastForward Song", "Alt + KeyPad Plus", 0x08B7 },
	{ 106, "Player - Rewind Song", "Alt + KeyPad Minus", 0x08B6 },
	{ 107, "Player - Play Pattern (Loop)", "F6", 0x00C8 },
	{ 108, "Player - Play From Cursor", "F7", 0x00C9 },
	{ 109, "Player - Play From Current Order", "Shift + F6", 0x04C8 },
	{ 110, "Global - Raise Editing Octave", "KeyPad Multiply", 0x00B5 },
	{ 111, "Global - Lower Editing Octave", "KeyPad Divide", 0x00B4 },
	{ 112, "Global - Go to Pattern Screen (Pattern)", "F2", 0x00C4 },
	{ 113, "Global - Go to Pattern Screen (Orders)", "F11", 0x00CD },
	{ 114, "Global - Go to Samples Screen", "F3", 0x00C5 },
	{ 115, "Global - Go to Instruments Screen", "F4", 0x00C6 },
	{ 116, "Global - Go to Variables Screen", "F12", 0x00CE },
	{ 117, "File - Open", "Ctrl + O", 0x203C },
	{ 118, "File - Save", "Ctrl + S", 0x2040 },
	{ 119, "File - Save As", "Shift + Ctrl + S", 0x2440 },
	{ 120, "Display - Toggle FullScreen", "Ctrl + Return", 0x2005 },
	{ 121, "PlumoTracker - Quit", "Ctrl + X", 0x2045 },
};

TEST(DefaultKeyBinds, EveryRowGetsItsKey) {
	KeyBindList list; // every row unbound
	// The loop below only sees rows of the table. Without this check an action added to
	// KeyBindList but not to the table would go untested.
	ASSERT_EQ(sizeof(table) / sizeof(table[0]), (size_t)KeyBindList::get_bind_count());
	// Must come after the list is built, as building it clears the bindings.
	set_default_key_binds();

	const int space = KEY_SPACE;
	for (const Row &r : table) {
		// Names the action in a failure, since the checks below are the same for every row.
		SCOPED_TRACE(r.name);
		EXPECT_EQ(KeyBindList::get_bind_code(r.action), r.code);
		EXPECT_STREQ(KeyBindList::get_bind_name(r.action), r.name);
		// The comparison is made inside EXPECT_TRUE, so a failure would show only "false"; the
		// name that was really returned is added by hand as UTF-8.
		EXPECT_TRUE(get_key_name(r.code) == r.key) << get_key_name(r.code).utf8().get_data();
		// the lowest row wins a lookup: Space always means Write Mask
		int expected = r.code == space ? (int)KB_CURSOR_WRITE_MASK : r.action;
		EXPECT_EQ(KeyBindList::find_action(r.code), expected);
	}
}

// Guards against two actions on one key. A lookup returns a single action, so a second action on a
// taken key could not be reached through it. Space is the one accepted exception.
TEST(DefaultKeyBinds, OnlySpaceIsShared) {
	KeyBindList list;
	set_default_key_binds();
	// Maps a key code to the number of actions bound to it.
	std::map<int, int> uses;
	for (int a = 0; a < KeyBindList::get_bind_count(); a++) {
		// -1 is the code of an unbound row. Checked for each action, because several unbound rows
		// would otherwise appear below only as one code used too often.
		EXPECT_NE(KeyBindList::get_bind_code(a), -1) << a;
		// A code seen for the first time starts at zero, as the map creates its entry on access.
		uses[KeyBindList::get_bind_code(a)]++;
	}
	// Space must be counted exactly twice, for rows 17 and 43, and each other code exactly once. A
	// failure prints the code in hexadecimal, the way the table writes it.
	for (const auto &u : uses)
		EXPECT_EQ(u.second, u.first == KEY_SPACE ? 2 : 1) << std::hex << u.first;
	// Fixed numbers this time, independent of the table and the action constants. The shared key
	// gives the lower of its two rows.
	EXPECT_EQ(KeyBindList::find_action(0x0008), 17);
	// The last row of all, so the lookup has to reach the end of the list. The modifier counts
	// too: X without Ctrl is 0x0045 and belongs to row 76.
	EXPECT_EQ(KeyBindList::find_action(0x2045), 121);
	// This code and the next differ only in the Shift bit, 0x0C3E against 0x083E, and lead to
	// different actions. A lookup must compare the whole code and may not drop a modifier.
	EXPECT_EQ(KeyBindList::find_action(0x0C3E), 46);
	EXPECT_EQ(KeyBindList::find_action(0x083E), 44);
}

} // namespace
