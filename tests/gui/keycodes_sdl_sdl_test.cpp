/*
 * Checks how SDL key symbols become GUI key codes and how SDL modifier bits become the GUI mask.
 * One test walks the symbol ranges by index, another pins SDL constants to GUI constants, and a
 * third probes the gaps and both ends, so a range that is shifted, too short or too long shows up.
 * The modifier test calls a static function and needs no KeycodesSDL object.
 */
#include "gui/drivers/keycodes_sdl.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

TEST(KeycodesSDL, SymbolRanges) {
	GUI::KeycodesSDL k;
	// key index ranges and their first SDL symbols
	struct Range {
		int first_index, last_index, first_symbol;
	} ranges[] = {
		{ 2, 3, 8 }, { 4, 5, 12 }, { 6, 6, 19 }, { 7, 7, 27 }, { 8, 12, 32 },
		{ 13, 39, 38 }, { 40, 71, 91 }, { 72, 72, 127 }, { 73, 209, 160 }, { 210, 232, 300 },
	};
	int checked = 0;
	for (const Range &r : ranges) {
		// Symbols and indexes advance together within a row: in { 13, 39, 38 }, index 15 is
		// expected for symbol 38 + 2 = 40.
		for (int i = r.first_index; i <= r.last_index; i++) {
			EXPECT_EQ(k.get_keycode(r.first_symbol + (i - r.first_index)), i) << "index " << i;
			checked++;
		}
	}
	EXPECT_EQ(checked, 231); // every index but 0 and 1, which share symbol 0
	EXPECT_EQ(k.get_keycode(0), 0); // never 1: the first match wins
}

TEST(KeycodesSDL, SymbolsOfNamedKeys) {
	GUI::KeycodesSDL k;
	struct Case {
		int sym, key;
	} cases[] = {
		{ SDLK_BACKSPACE, KEY_BACKSPACE }, { SDLK_TAB, KEY_TAB }, { SDLK_RETURN, KEY_RETURN },
		{ SDLK_ESCAPE, KEY_ESCAPE }, { SDLK_SPACE, KEY_SPACE }, { SDLK_QUOTE, KEY_QUOTE },
		{ SDLK_0, KEY_0 }, { SDLK_9, KEY_9 }, { SDLK_AT, KEY_AT },
		{ SDLK_LEFTBRACKET, KEY_LEFT_BRACKET }, { SDLK_BACKQUOTE, KEY_BACKQUOTE },
		{ SDLK_a, KEY_A }, { SDLK_z, KEY_Z }, { SDLK_DELETE, KEY_DELETE },
		{ SDLK_WORLD_0, KEY_INTL__0 }, { SDLK_WORLD_95, KEY_INTL__95 },
		{ SDLK_KP0, KEY_KEYPAD_0 }, { SDLK_KP_ENTER, KEY_KEYPAD_ENTER }, { SDLK_KP_EQUALS, KEY_KEYPAD_EQUALS },
		{ SDLK_UP, KEY_UP }, { SDLK_DOWN, KEY_DOWN }, { SDLK_RIGHT, KEY_RIGHT }, { SDLK_LEFT, KEY_LEFT },
		{ SDLK_INSERT, KEY_INSERT }, { SDLK_HOME, KEY_HOME }, { SDLK_END, KEY_END },
		{ SDLK_PAGEUP, KEY_PAGEUP }, { SDLK_PAGEDOWN, KEY_PAGEDOWN }, { SDLK_F1, KEY_F1 }, { SDLK_F15, KEY_F15 },
		{ SDLK_NUMLOCK, KEY_NUM_LOCK }, { SDLK_SCROLLOCK, KEY_SCROL_LOCK }, { SDLK_RSHIFT, KEY_RIGHT_SHIFT },
		{ SDLK_LCTRL, KEY_LEFT_CONTROL }, { SDLK_LMETA, KEY_LEFT_META }, { SDLK_RSUPER, KEY_RIGHT_SUPER },
		{ SDLK_MENU, KEY_MENU }, { SDLK_EURO, KEY_EURO }, { SDLK_UNDO, KEY_UNDO },
	};
	for (const Case &c : cases)
		EXPECT_EQ(k.get_keycode(c.sym), c.key) << "symbol " << c.sym;
}

TEST(KeycodesSDL, SymbolsOutsideTheRangesAreUnknown) {
	GUI::KeycodesSDL k;
	std::vector<int> outside = { 1, 7, 10, 11, 14, 18, 20, 26, 28, 31, 37, 123, 126, 297, 298, 299, 323, 400, 100000, -1 };
	// The ASCII capitals fall between the rows that end at symbol 64 and start at 91; SDL names
	// letter keys by their lower-case codes.
	for (int s = 65; s <= 90; s++)
		outside.push_back(s);
	// This gap lies between the single symbol 127 and the row that starts at 160.
	for (int s = 128; s <= 159; s++)
		outside.push_back(s);
	for (int s : outside)
		EXPECT_EQ(k.get_keycode(s), KEY_UNKNOWN) << "symbol " << s;
}

TEST(KeycodesSDL, ModifierMask) {
	// Left and right variants fold into one mask bit, lock and mode bits add nothing, and combined
	// modifiers are or-ed together.
	struct Case {
		unsigned int mod, mask;
	} cases[] = {
		{ KMOD_NONE, 0 },
		{ KMOD_LSHIFT, KEY_MASK_SHIFT }, { KMOD_RSHIFT, KEY_MASK_SHIFT },
		{ KMOD_LALT, KEY_MASK_ALT }, { KMOD_RALT, KEY_MASK_ALT },
		{ KMOD_LCTRL, KEY_MASK_CTRL }, { KMOD_RCTRL, KEY_MASK_CTRL },
		{ KMOD_LMETA, KEY_MASK_META }, { KMOD_RMETA, KEY_MASK_META },
		{ KMOD_NUM | KMOD_CAPS | KMOD_MODE, 0 },
		{ KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_RMETA,
				KEY_MASK_SHIFT | KEY_MASK_CTRL | KEY_MASK_ALT | KEY_MASK_META },
	};
	for (const Case &c : cases)
		EXPECT_EQ(GUI::KeycodesSDL::get_modifier_mask(c.mod), c.mask) << std::hex << c.mod;
}
