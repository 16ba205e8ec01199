#ifndef MODIFIER_STATE_SDL_H
#define MODIFIER_STATE_SDL_H

namespace GUI {

// The modifier keys held (Shift, Ctrl, Alt, Meta), kept from the modifier
// keys' own presses and releases. SDL's modifier state can keep a key that
// was let go while a video-mode change or another window took the keyboard;
// after a mode change and when the window regains the focus the state is
// taken again from SDL, and from then on it follows the keys again.
class ModifierStateSDL {

	unsigned int held; // SDLMod bits of the modifier keys

public:
	// the KEY_MASK_* bits for a key event of an SDL key (SDLKey), as SDL
	// gives them: a modifier's press counts from the next event on, its
	// release already for its own event
	unsigned int key_event(unsigned int p_sdl_key, bool p_pressed);
	// the state from an SDL modifier state (SDLMod)
	void take_from_sdl(unsigned int p_sdl_mod);
	// KEY_MASK_* bits of what is held now
	unsigned int get_mask() const;

	ModifierStateSDL();
};

} // namespace GUI

#endif
