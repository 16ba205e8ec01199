/*
 * Pins down the key codes, their names and the modifier bits. A list of names is built
 * independently in code order, so a name's position is its key code; the tests compare it with the
 * name table, and a derived spelling of each name with the constants. Further tests fix chosen
 * numeric values, the text made for a key with modifiers, and the lookup from system codes to key
 * codes. Inserting, removing or reordering a key shifts the codes after it and shows up in several
 * tests at once.
 */
#include "gui/base/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes are copied into the result while the temporary returned by utf8() still exists;
// returning the bare pointer would leave it dangling.
std::string u8(const GUI::String &p_str) {
	return p_str.utf8().get_data();
}

// The key names of the system, row by row.
std::vector<std::string> system_key_names() {
	// Order and spelling both matter, as each entry is compared exactly with the table entry of
	// the same index.
	std::vector<std::string> n = { "Unknown", "First", "BackSpace", "Tab", "Clear", "Return", "Pause",
		"Escape", "Space", "Exclaim", "DoubleQuote", "Hash", "Dollar", "Ampersand", "Quote",
		"Left Pharentesis", "Right Pharentesis", "Asterisk", "Plus", "Comma", "Minus", "Period", "Slash" };
	// 23 names come before, so digit d lands on index 23 + d.
	for (int d = 0; d <= 9; d++)
		n.push_back(std::to_string(d));
	for (const char *s : { "Colon", "Semicolon", "Less", "Equals", "Greater", "Question", "At",
				 "Left Bracket", "BackSlash", "Right Bracket", "Caret", "Underscore", "Backquote" })
		n.push_back(s);
	// The ten digits and 13 signs end at index 45, so A is 46 and Z is 71.
	for (char c = 'A'; c <= 'Z'; c++)
		n.push_back(std::string(1, c));
	n.push_back("Delete");
	// Both ends count: 0 to 95 are 96 names, filling indices 73 to 168.
	for (int i = 0; i <= 95; i++)
		n.push_back("Intl. " + std::to_string(i));
	for (int i = 0; i <= 9; i++)
		n.push_back("KeyPad " + std::to_string(i));
	for (const char *s : { "KeyPad Period", "KeyPad Divide", "KeyPad Multiply", "KeyPad Minus",
				 "KeyPad Plus", "KeyPad Enter", "KeyPad Equals", "Up", "Down", "Right", "Left",
				 "Insert", "Home", "End", "Pageup", "Pagedown" })
		n.push_back(s);
	// F1 follows Pagedown at index 194, so this run covers 195 to 209.
	for (int i = 1; i <= 15; i++)
		n.push_back("F" + std::to_string(i));
	for (const char *s : { "Num Lock", "Caps Lock", "Scrol Lock", "Right Shift", "Left Shift",
				 "Right Control", "Left Control", "Right Alt", "Left Alt", "Right Meta", "Left Meta",
				 "Left Super", "Right Super", "Mode", "Compose", "Help", "Print", "Sysreq", "Break",
				 "Menu", "Power", "Euro", "Undo" })
		n.push_back(s);
	// The last 23 names take indices 210 to 232, which makes 233 in all.
	return n;
}

// KEY_ + the name in capitals, blanks and dots turned into underscores
std::string constant_name(const std::string &p_name) {
	std::string c = "KEY_";
	// Each blank and each dot gives its own underscore, so "Intl. 5" becomes KEY_INTL__5 with two.
	// The cast is needed because toupper is undefined for negative char values.
	for (char ch : p_name)
		c += (ch == ' ' || ch == '.') ? '_' : (char)toupper((unsigned char)ch);
	return c;
}

// Pairs a constant's value with its name as written in the source, so that the two can be checked
// against each other.
struct KeyConst {
	int value;
	const char *spelled;
};

// The # operator takes the argument as written, so the text cannot drift from the constant beside
// it.
#define K(m_name) { m_name, #m_name }

// The order here carries no meaning, as entries are looked up by value. A new key constant must be
// added, though, or its index is reported as not seen.
const KeyConst key_constants[] = {
	K(KEY_UNKNOWN), K(KEY_FIRST), K(KEY_BACKSPACE), K(KEY_TAB),
	K(KEY_CLEAR), K(KEY_RETURN), K(KEY_PAUSE), K(KEY_ESCAPE),
	K(KEY_SPACE), K(KEY_EXCLAIM), K(KEY_DOUBLEQUOTE), K(KEY_HASH),
	K(KEY_DOLLAR), K(KEY_AMPERSAND), K(KEY_QUOTE), K(KEY_LEFT_PHARENTESIS),
	K(KEY_RIGHT_PHARENTESIS), K(KEY_ASTERISK), K(KEY_PLUS), K(KEY_COMMA),
	K(KEY_MINUS), K(KEY_PERIOD), K(KEY_SLASH), K(KEY_0),
	K(KEY_1), K(KEY_2), K(KEY_3), K(KEY_4),
	K(KEY_5), K(KEY_6), K(KEY_7), K(KEY_8),
	K(KEY_9), K(KEY_COLON), K(KEY_SEMICOLON), K(KEY_LESS),
	K(KEY_EQUALS), K(KEY_GREATER), K(KEY_QUESTION), K(KEY_AT),
	K(KEY_LEFT_BRACKET), K(KEY_BACKSLASH), K(KEY_RIGHT_BRACKET), K(KEY_CARET),
	K(KEY_UNDERSCORE), K(KEY_BACKQUOTE), K(KEY_A), K(KEY_B),
	K(KEY_C), K(KEY_D), K(KEY_E), K(KEY_F),
	K(KEY_G), K(KEY_H), K(KEY_I), K(KEY_J),
	K(KEY_K), K(KEY_L), K(KEY_M), K(KEY_N),
	K(KEY_O), K(KEY_P), K(KEY_Q), K(KEY_R),
	K(KEY_S), K(KEY_T), K(KEY_U), K(KEY_V),
	K(KEY_W), K(KEY_X), K(KEY_Y), K(KEY_Z),
	K(KEY_DELETE), K(KEY_INTL__0), K(KEY_INTL__1), K(KEY_INTL__2),
	K(KEY_INTL__3), K(KEY_INTL__4), K(KEY_INTL__5), K(KEY_INTL__6),
	K(KEY_INTL__7), K(KEY_INTL__8), K(KEY_INTL__9), K(KEY_INTL__10),
	K(KEY_INTL__11), K(KEY_INTL__12), K(KEY_INTL__13), K(KEY_INTL__14),
	K(KEY_INTL__15), K(KEY_INTL__16), K(KEY_INTL__17), K(KEY_INTL__18),
	K(KEY_INTL__19), K(KEY_INTL__20), K(KEY_INTL__21), K(KEY_INTL__22),
	K(KEY_INTL__23), K(KEY_INTL__24), K(KEY_INTL__25), K(KEY_INTL__26),
	K(KEY_INTL__27), K(KEY_INTL__28), K(KEY_INTL__29), K(KEY_INTL__30),
	K(KEY_INTL__31), K(KEY_INTL__32), K(KEY_INTL__33), K(KEY_INTL__34),
	K(KEY_INTL__35), K(KEY_INTL__36), K(KEY_INTL__37), K(KEY_INTL__38),
	K(KEY_INTL__39), K(KEY_INTL__40), K(KEY_INTL__41), K(KEY_INTL__42),
	K(KEY_INTL__43), K(KEY_INTL__44), K(KEY_INTL__45), K(KEY_INTL__46),
	K(KEY_INTL__47), K(KEY_INTL__48), K(KEY_INTL__49), K(KEY_INTL__50),
	K(KEY_INTL__51), K(KEY_INTL__52), K(KEY_INTL__53), K(KEY_INTL__54),
	K(KEY_INTL__55), K(KEY_INTL__56), K(KEY_INTL__57), K(KEY_INTL__58),
	K(KEY_INTL__59), K(KEY_INTL__60), K(KEY_INTL__61), K(KEY_INTL__62),
	K(KEY_INTL__63), K(KEY_INTL__64), K(KEY_INTL__65), K(KEY_INTL__66),
	K(KEY_INTL__67), K(KEY_INTL__68), K(KEY_INTL__69), K(KEY_INTL__70),
	K(KEY_INTL__71), K(KEY_INTL__72), K(KEY_INTL__73), K(KEY_INTL__74),
	K(KEY_INTL__75), K(KEY_INTL__76), K(KEY_INTL__77), K(KEY_INTL__78),
	K(KEY_INTL__79), K(KEY_INTL__80), K(KEY_INTL__81), K(KEY_INTL__82),
	K(KEY_INTL__83), K(KEY_INTL__84), K(KEY_INTL__85), K(KEY_INTL__86),
	K(KEY_INTL__87), K(KEY_INTL__88), K(KEY_INTL__89), K(KEY_INTL__90),
	K(KEY_INTL__91), K(KEY_INTL__92), K(KEY_INTL__93), K(KEY_INTL__94),
	K(KEY_INTL__95), K(KEY_KEYPAD_0), K(KEY_KEYPAD_1), K(KEY_KEYPAD_2),
	K(KEY_KEYPAD_3), K(KEY_KEYPAD_4), K(KEY_KEYPAD_5), K(KEY_KEYPAD_6),
	K(KEY_KEYPAD_7), K(KEY_KEYPAD_8), K(KEY_KEYPAD_9), K(KEY_KEYPAD_PERIOD),
	K(KEY_KEYPAD_DIVIDE), K(KEY_KEYPAD_MULTIPLY), K(KEY_KEYPAD_MINUS), K(KEY_KEYPAD_PLUS),
	K(KEY_KEYPAD_ENTER), K(KEY_KEYPAD_EQUALS), K(KEY_UP), K(KEY_DOWN),
	K(KEY_RIGHT), K(KEY_LEFT), K(KEY_INSERT), K(KEY_HOME),
	K(KEY_END), K(KEY_PAGEUP), K(KEY_PAGEDOWN), K(KEY_F1),
	K(KEY_F2), K(KEY_F3), K(KEY_F4), K(KEY_F5),
	K(KEY_F6), K(KEY_F7), K(KEY_F8), K(KEY_F9),
	K(KEY_F10), K(KEY_F11), K(KEY_F12), K(KEY_F13),
	K(KEY_F14), K(KEY_F15), K(KEY_NUM_LOCK), K(KEY_CAPS_LOCK),
	K(KEY_SCROL_LOCK), K(KEY_RIGHT_SHIFT), K(KEY_LEFT_SHIFT), K(KEY_RIGHT_CONTROL),
	K(KEY_LEFT_CONTROL), K(KEY_RIGHT_ALT), K(KEY_LEFT_ALT), K(KEY_RIGHT_META),
	K(KEY_LEFT_META), K(KEY_LEFT_SUPER), K(KEY_RIGHT_SUPER), K(KEY_MODE),
	K(KEY_COMPOSE), K(KEY_HELP), K(KEY_PRINT), K(KEY_SYSREQ),
	K(KEY_BREAK), K(KEY_MENU), K(KEY_POWER), K(KEY_EURO),
	K(KEY_UNDO),   
};

} // namespace

TEST(Keyboard, NameTableMatchesTheKeyList) {
	std::vector<std::string> names = system_key_names();
	// Both counts are asserted before the loop, because it reads the two tables up to KEY_COUNT.
	ASSERT_EQ(names.size(), 233u);
	ASSERT_EQ(KEY_COUNT, 233);
	for (int i = 0; i < KEY_COUNT; i++) {
		EXPECT_STREQ(key_names[i], names[i].c_str()) << "index " << i;
		// The table and the function are checked separately; a bare index has no modifier bits, so
		// the function must return the plain name.
		EXPECT_EQ(u8(get_key_name(i)), names[i]) << "index " << i;
	}
}

TEST(Keyboard, EveryConstantFollowsTheNamingRule) {
	std::vector<std::string> names = system_key_names();
	std::vector<int> seen(KEY_COUNT, 0);
	for (const KeyConst &k : key_constants) {
		// The range is asserted first, since the value then indexes names and seen.
		ASSERT_GE(k.value, 0) << k.spelled;
		ASSERT_LT(k.value, KEY_COUNT) << k.spelled;
		EXPECT_EQ(constant_name(names[k.value]), k.spelled) << "index " << k.value;
		// Counting finds both gaps and duplicates: a key without a constant stays at 0, and two
		// constants with the same value give 2.
		seen[k.value]++;
	}
	for (int i = 0; i < KEY_COUNT; i++)
		EXPECT_EQ(seen[i], 1) << "index " << i << " " << constant_name(names[i]);
}

// plumo.cfg stores the bound keys as these codes: changing them would change
// what the keys of saved settings mean.
TEST(Keyboard, ConstantValues) {
	// First and last members of a run are pinned together: Z - A is 25 and the Intl. keys span 95,
	// so a key slipped in between would move the later value.
	EXPECT_EQ(KEY_UNKNOWN, 0);
	EXPECT_EQ(KEY_BACKSPACE, 2);
	EXPECT_EQ(KEY_TAB, 3);
	EXPECT_EQ(KEY_RETURN, 5);
	EXPECT_EQ(KEY_ESCAPE, 7);
	EXPECT_EQ(KEY_SPACE, 8);
	EXPECT_EQ(KEY_0, 23);
	EXPECT_EQ(KEY_9, 32);
	EXPECT_EQ(KEY_A, 46);
	EXPECT_EQ(KEY_Z, 71);
	EXPECT_EQ(KEY_DELETE, 72);
	EXPECT_EQ(KEY_INTL__0, 73);
	EXPECT_EQ(KEY_INTL__95, 168);
	EXPECT_EQ(KEY_UP, 186);
	EXPECT_EQ(KEY_DOWN, 187);
	EXPECT_EQ(KEY_RIGHT, 188);
	EXPECT_EQ(KEY_LEFT, 189);
	EXPECT_EQ(KEY_F1, 195);
	EXPECT_EQ(KEY_F15, 209);
	EXPECT_EQ(KEY_UNDO, 232);
}

// A bound key is one number: the low ten bits hold the index and the four bits above them the
// modifiers. KEY_A with Ctrl is 0x2000 + 46 = 0x202E, and masking with 0x3FF gives 46 back.
TEST(Keyboard, ModifierMasks) {
	EXPECT_EQ(KEY_MASK_SHIFT, 0x400);
	EXPECT_EQ(KEY_MASK_ALT, 0x800);
	EXPECT_EQ(KEY_MASK_META, 0x1000);
	EXPECT_EQ(KEY_MASK_CTRL, 0x2000);
	EXPECT_EQ(KEY_CODE_MASK, 0x3FF);
	// the index bits never reach the modifier bits
	EXPECT_EQ((KEY_COUNT - 1) & ~KEY_CODE_MASK, 0);
}

// Prefixes come in the fixed order Alt, Shift, Ctrl, Meta, whatever the order of the bits. A code
// without a usable key drops them altogether: 233 is the first index past the end, and -1 has all
// bits set, so its low ten bits give 1023. KEY_FIRST is an ordinary key here and keeps its prefix.
TEST(Keyboard, KeyNamesWithModifiers) {
	struct Case {
		unsigned int code;
		const char *text;
	} cases[] = {
		{ KEY_A, "A" },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "Shift + Ctrl + A" },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_MASK_ALT, "Alt + Shift + Ctrl + A" },
		{ KEY_UP | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_CTRL | KEY_MASK_META, "Alt + Shift + Ctrl + Meta + Up" },
		{ KEY_F1 | KEY_MASK_META, "Meta + F1" },
		{ KEY_HOME | KEY_MASK_ALT, "Alt + Home" },
		{ KEY_KEYPAD_ENTER | KEY_MASK_CTRL, "Ctrl + KeyPad Enter" },
		{ KEY_INTL__5 | KEY_MASK_SHIFT, "Shift + Intl. 5" },
		{ KEY_FIRST | KEY_MASK_SHIFT, "Shift + First" },
		{ (unsigned int)-1, "Unknown" }, // an unbound key
		{ KEY_UNKNOWN | KEY_MASK_CTRL | KEY_MASK_SHIFT, "Unknown" },
		{ 233, "Unknown" },
		{ 233 | KEY_MASK_ALT, "Unknown" },
		{ 0x3FF | KEY_MASK_META, "Unknown" },
		{ KEY_B | 0x4000, "B" }, // bits above the modifiers add nothing
	};
	for (const Case &c : cases)
		EXPECT_EQ(u8(get_key_name(c.code)), c.text) << std::hex << c.code;
}

// The table holds one system code per key, and get_keycode searches it for the key with that code.
// A code that no key holds also gives KEY_UNKNOWN, as 5 does here.
TEST(Keyboard, TranslatorTable) {
	GUI::KeycodeTranslator t;
	// all 0 after construction: every index answers 0, the first wins
	EXPECT_EQ(t.get_keycode(0), KEY_UNKNOWN);
	EXPECT_EQ(t.get_keycode(5), KEY_UNKNOWN);

	t.set_code(500, KEY_Q);
	EXPECT_EQ(t.get_keycode(500), KEY_Q);
	// KEY_Q still holds 500 as well; B comes before Q in the key order, so the search meets it
	// first.
	t.set_code(500, KEY_B); // a second index with the same code: the lower one wins
	EXPECT_EQ(t.get_keycode(500), KEY_B);
	t.set_code(77, -1); // ignored
	// KEY_COUNT is the first index outside the table; the accepted KEY_UNDO below is the last one
	// inside.
	t.set_code(77, KEY_COUNT);
	t.set_code(77, 100000);
	EXPECT_EQ(t.get_keycode(77), KEY_UNKNOWN);
	t.set_code(77, KEY_UNDO);
	EXPECT_EQ(t.get_keycode(77), KEY_UNDO);
}
