#ifndef KEYCODES_SDL_H
#define KEYCODES_SDL_H

#include "gui/base/keyboard.h"

namespace GUI {

// Key translator filled with the SDL 1.2 key symbols (SDLKey values).
class KeycodesSDL : public KeycodeTranslator {
public:
	// KEY_MASK_* bits for an SDL modifier state (SDLMod): either Shift,
	// Alt, Control or Meta key sets its bit
	static unsigned int get_modifier_mask(unsigned int p_sdl_mod);

	KeycodesSDL();
};

} // namespace GUI

#endif
