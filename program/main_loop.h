#ifndef MAIN_LOOP_H
#define MAIN_LOOP_H

#include <SDL/SDL.h>

#include "gui/drivers/modifier_state_sdl.h"

namespace GUI {
class Window;
class PainterSDL;
class TimerSDL;
class KeycodeTranslator;
}
class InterfaceBase;

// The tracker's event loop: waits for SDL events, hands every queued event
// to the root window, then runs one update pass. It ends when the interface
// asks to exit, when a shut-down is asked for (a signal), or when SDL fails.
class MainLoop {

	GUI::Window *window;
	GUI::PainterSDL *painter;
	GUI::TimerSDL *timer;
	GUI::KeycodeTranslator *keys;
	InterfaceBase *interface;
	bool double_click_armed;
	bool last_press_doubled; // the latest left press sent a double click
	Uint32 last_left_press;
	GUI::ModifierStateSDL modifiers;
	unsigned int seen_mode_changes; // the painter's count when last looked at

	void handle_motion(const SDL_Event &p_event);
	void handle_button(const SDL_Event &p_event);
	void handle_resize(int p_width, int p_height);
	// the next event, as SDL_WaitEvent gives it, looking at the shut-down
	// request between polls; false when it is there or SDL failed
	bool wait_event(SDL_Event *r_event);

public:
	enum {
		DOUBLE_CLICK_MS = 250, // a second left press sooner than this is a double click
		RESIZE_BPP = 32,
		LEFT_BUTTON = 1,
		WAIT_STEP_MS = 10 // sleep between two looks at an empty queue
	};

	// milliseconds since start; tests replace it
	Uint32 (*get_ticks)();
	// a shut-down without asking was requested (a signal); tests replace it
	bool (*shutdown_requested)();

	// one event (and the mouse events it takes along from the queue)
	void handle_event(const SDL_Event &p_event);
	// until the interface asks to exit, a shut-down is requested or
	// waiting fails
	void run();

	// sets a resizable video mode; when SDL cannot (or the size is not
	// positive) the previous mode stays. The painter and the window follow
	// the surface that is current afterwards. False when the mode was kept.
	static bool set_video_mode(GUI::PainterSDL *p_painter, int p_width, int p_height, int p_bpp);

	MainLoop(GUI::Window *p_window, GUI::PainterSDL *p_painter, GUI::TimerSDL *p_timer, GUI::KeycodeTranslator *p_keys, InterfaceBase *p_interface);
};

#endif
