/*
 * Holds the table that ties actions to key codes and names, reached through static functions. They
 * work on the one registered list, which the constructor sets and the destructor clears, so they
 * have a fallback for when no list exists. A key press is resolved by find_action, which searches
 * the table for its code. Codes start out as -1, meaning unbound, and are filled in later through
 * the setters.
 */
#include "editing/key_bindings.h"

namespace {

// Indexed by action number, so the order has to follow the action constants exactly: a name
// inserted or moved here without the same change there shifts the labels of the actions after it.
// Too many names fail to compile, but too few leave null pointers at the end.
const char *const action_names[KB_MAX] = {
	"Cursor - Move Up",
	"Cursor - Move Down",
	"Cursor - Move Left",
	"Cursor - Move Right",
	"Cursor - Move Up One Row",
	"Cursor - Move Down One Row",
	"Cursor - Move Left a Whole Track",
	"Cursor - Move Right a Whole Track",
	"Cursor - Page Up",
	"Cursor - Page Down",
	"Cursor - Home",
	"Cursor - End",
	"Cursor - Insert",
	"Cursor - Delete",
	"Cursor - Tab",
	"Cursor - BackTab",
	"Cursor - Clear Field",
	"Cursor - Write Mask",
	"Pattern - Insert Note Off/Toggle PanMask",
	"Pattern - Cursor Insert Note Cut",
	"Pattern - Cursor Play Field",
	"Pattern - Cursor Play Row",
	"Pattern - Pan Window Up",
	"Pattern - Pan Window Down",
	"Pattern - Mark Block Begin",
	"Pattern - Mark Block End",
	"Pattern - Mark Column/All",
	"Pattern - Block Copy",
	"Pattern - Block Paste Insert",
	"Pattern - Block Paste Overwrite",
	"Pattern - Block Paste Mix",
	"Pattern - Block Unmark",
	"Pattern - Block Cut",
	"Pattern - Block Set Instrument",
	"Pattern - Block Set Volume",
	"Pattern - Block Wipe Stray Volumes",
	"Pattern - Block Ramp Volumes",
	"Pattern - Block Ramp/Wipe Effects",
	"Pattern - Block Amplify Volumes",
	"Pattern - Double Block Length",
	"Pattern - Halve Block Length",
	"Pattern - Cursor Toggle Mask",
	"Pattern - Cursor Remember Field",
	"Pattern - Write Field Memory",
	"Pattern - Block/Cursor Raise",
	"Pattern - Block/Cursor Lower",
	"Pattern - Block/Cursor Raise Octave",
	"Pattern - Block/Cursor Lower Octave",
	"Pattern - Reassign Notes Menu",
	"Pattern - Block Time Scale",
	"Pattern - Block Time Scale (Linear)",
	"Pattern - Goto Next Pattern",
	"Pattern - Goto Prev Pattern",
	"Pattern - Goto Next Order",
	"Pattern - Goto Prev Order",
	"Pattern - Toggle Mute Channel",
	"Pattern - Toggle Solo Channel",
	"Pattern - Next Instrument",
	"Pattern - Prev Instrument",
	"Pattern - Set Cursor Spacing to 0",
	"Pattern - Set Cursor Spacing to 1",
	"Pattern - Set Cursor Spacing to 2",
	"Pattern - Set Cursor Spacing to 3",
	"Pattern - Set Cursor Spacing to 4",
	"Pattern - Set Cursor Spacing to 5",
	"Pattern - Set Cursor Spacing to 6",
	"Pattern - Set Cursor Spacing to 7",
	"Pattern - Set Cursor Spacing to 8",
	"Pattern - Set Cursor Spacing to 9",
	"Pattern - Options Dialog",
	"Pattern - Hide Orderlist",
	"Pattern - Toggle Song Follow",
	"Pattern - Undo Latest Action",
	"Orderlist Insert Break",
	"Virtual Piano - C-0",
	"Virtual Piano - C#0",
	"Virtual Piano - D-0",
	"Virtual Piano - D#0",
	"Virtual Piano - E-0",
	"Virtual Piano - F-0",
	"Virtual Piano - F#0",
	"Virtual Piano - G-0",
	"Virtual Piano - G#0",
	"Virtual Piano - A-0",
	"Virtual Piano - A#0",
	"Virtual Piano - B-0",
	"Virtual Piano - C-1",
	"Virtual Piano - C#1",
	"Virtual Piano - D-1",
	"Virtual Piano - D#1",
	"Virtual Piano - E-1",
	"Virtual Piano - F-1",
	"Virtual Piano - F#1",
	"Virtual Piano - G-1",
	"Virtual Piano - G#1",
	"Virtual Piano - A-1",
	"Virtual Piano - A#1",
	"Virtual Piano - B-1",
	"Virtual Piano - C-2",
	"Virtual Piano - C#2",
	"Virtual Piano - D-2",
	"Virtual Piano - D#2",
	"Virtual Piano - E-2",
	"Player - Play Song",
	"Player - Stop Song",
	"Player - FastForward Song",
	"Player - Rewind Song",
	"Player - Play Pattern (Loop)",
	"Player - Play From Cursor",
	"Player - Play From Current Order",
	"Global - Raise Editing Octave",
	"Global - Lower Editing Octave",
	"Global - Go to Pattern Screen (Pattern)",
	"Global - Go to Pattern Screen (Orders)",
	"Global - Go to Samples Screen",
	"Global - Go to Instruments Screen",
	"Global - Go to Variables Screen",
	"File - Open",
	"File - Save",
	"File - Save As",
	"Display - Toggle FullScreen",
	"PlumoTracker - Quit",
};

} // namespace

// The list the static functions work on; null before the first one is constructed.
KeyBindList *KeyBindList::singleton = nullptr;

// Needs no registered list, so it can be used for loops over the actions at any time.
int KeyBindList::get_bind_count() {

	return KB_MAX;
}

int KeyBindList::get_bind_code(int p_action) {

	// The range is tested before the list, so a bad action gives 0 even when no list exists, while
	// a valid action without a list gives -1, the same as an unbound one.
	if (p_action < 0 || p_action >= KB_MAX)
		return 0;
	if (!singleton)
		return -1;
	return singleton->bindings[p_action].code;
}

void KeyBindList::set_bind_code(int p_action, int p_code) {

	// Bad actions are dropped silently. The code is not compared with the other bindings, so two
	// actions may end up with the same one; find_action then reports the lower action.
	if (p_action < 0 || p_action >= KB_MAX || !singleton)
		return;
	singleton->bindings[p_action].code = p_code;
}

const char *KeyBindList::get_bind_name(int p_action) {

	// The fallback is a real string, so callers can print the result without a null test. The text
	// is a constant and must not be freed.
	if (p_action < 0 || p_action >= KB_MAX || !singleton)
		return "Error";
	return singleton->bindings[p_action].name;
}

// The unchecked forms keep a range guard too: an out-of-range action reads
// as unbound and is not stored, instead of touching memory past the table.
int KeyBindList::get_bind_code_unchecked(int p_action) {

	// Both failures give -1 here, unlike get_bind_code, which returns 0 for a bad action.
	if (!singleton || p_action < 0 || p_action >= KB_MAX)
		return -1;
	return singleton->bindings[p_action].code;
}

void KeyBindList::set_bind_code_unchecked(int p_action, int p_code) {

	if (!singleton || p_action < 0 || p_action >= KB_MAX)
		return;
	singleton->bindings[p_action].code = p_code;
}

int KeyBindList::find_action(int p_code) {

	// KB_MAX means not found. It is one past the last action, so callers must test for it before
	// using the result as an index.
	if (!singleton)
		return KB_MAX;
	// The first match wins. Searching for -1 finds the first unbound action rather than nothing,
	// so a caller with no key should not ask.
	for (int i = 0; i < KB_MAX; i++) {
		if (singleton->bindings[i].code == p_code)
			return i;
	}
	return KB_MAX;
}

KeyBindList::KeyBindList() {

	for (int i = 0; i < KB_MAX; i++) {
		bindings[i].code = -1;
		bindings[i].name = "";
	}
	// The entries point at the constant names above; the text is not copied.
	for (int i = 0; i < KB_MAX; i++)
		bindings[i].name = action_names[i];
	// Registered once the table is filled, so the static functions do not see a half-built list. A
	// list constructed later takes over from an earlier one.
	singleton = this;
}

// Unregisters just itself: destroying an older list leaves a newer one in place.
KeyBindList::~KeyBindList() {

	// never leave the static operations a dangling table
	if (singleton == this)
		singleton = nullptr;
}
