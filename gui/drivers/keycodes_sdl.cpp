#include "gui/drivers/keycodes_sdl.h"

#include <SDL/SDL.h>

namespace GUI {

unsigned int KeycodesSDL::get_modifier_mask(unsigned int p_sdl_mod) {

	unsigned int mask = 0;
	if (p_sdl_mod & KMOD_SHIFT)
		mask |= KEY_MASK_SHIFT;
	if (p_sdl_mod & KMOD_ALT)
		mask |= KEY_MASK_ALT;
	if (p_sdl_mod & KMOD_CTRL)
		mask |= KEY_MASK_CTRL;
	if (p_sdl_mod & KMOD_META)
		mask |= KEY_MASK_META;
	return mask;
}

KeycodesSDL::KeycodesSDL() {

	// key index ranges and the SDL symbols they map to, one to one in order
	static const struct {
		int first_index;
		int last_index;
		int first_symbol;
	} ranges[] = {
		{ KEY_UNKNOWN, KEY_FIRST, SDLK_UNKNOWN }, // both take symbol 0
		{ KEY_BACKSPACE, KEY_TAB, SDLK_BACKSPACE },
		{ KEY_CLEAR, KEY_RETURN, SDLK_CLEAR },
		{ KEY_PAUSE, KEY_PAUSE, SDLK_PAUSE },
		{ KEY_ESCAPE, KEY_ESCAPE, SDLK_ESCAPE },
		{ KEY_SPACE, KEY_DOLLAR, SDLK_SPACE },
		{ KEY_AMPERSAND, KEY_AT, SDLK_AMPERSAND },
		{ KEY_LEFT_BRACKET, KEY_Z, SDLK_LEFTBRACKET },
		{ KEY_DELETE, KEY_DELETE, SDLK_DELETE },
		{ KEY_INTL__0, KEY_F15, SDLK_WORLD_0 },
		{ KEY_NUM_LOCK, KEY_UNDO, SDLK_NUMLOCK },
	};

	for (const auto &r : ranges) {
		for (int i = r.first_index; i <= r.last_index; i++) {
			// index 1 shares symbol 0 with index 0
			int sym = (r.first_index == KEY_UNKNOWN) ? SDLK_UNKNOWN : r.first_symbol + (i - r.first_index);
			set_code(sym, i);
		}
	}
}

} // namespace GUI
