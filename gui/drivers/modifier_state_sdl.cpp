#include "gui/drivers/modifier_state_sdl.h"

#include <SDL/SDL.h>

#include "gui/drivers/keycodes_sdl.h"

namespace GUI {

namespace {

// the modifier bits of the SDL state this keeps; the lock keys stay SDL's
const unsigned int MODIFIER_BITS = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_META;

// the bit of a modifier key, 0 for any other key
unsigned int modifier_bit(unsigned int p_sdl_key) {

	switch (p_sdl_key) {
		case SDLK_LSHIFT: return KMOD_LSHIFT;
		case SDLK_RSHIFT: return KMOD_RSHIFT;
		case SDLK_LCTRL: return KMOD_LCTRL;
		case SDLK_RCTRL: return KMOD_RCTRL;
		case SDLK_LALT: return KMOD_LALT;
		case SDLK_RALT: return KMOD_RALT;
		case SDLK_LMETA: return KMOD_LMETA;
		case SDLK_RMETA: return KMOD_RMETA;
		default: return 0;
	}
}

} // namespace

unsigned int ModifierStateSDL::key_event(unsigned int p_sdl_key, bool p_pressed) {

	unsigned int bit = modifier_bit(p_sdl_key);
	unsigned int mask = get_mask();
	if (p_pressed) {
		held |= bit;
		return mask;
	}
	held &= ~bit;
	return get_mask();
}

void ModifierStateSDL::take_from_sdl(unsigned int p_sdl_mod) {

	held = p_sdl_mod & MODIFIER_BITS;
}

unsigned int ModifierStateSDL::get_mask() const {

	return KeycodesSDL::get_modifier_mask(held);
}

ModifierStateSDL::ModifierStateSDL() :
		held(0) {
}

} // namespace GUI
