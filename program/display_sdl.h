#ifndef DISPLAY_SDL_H
#define DISPLAY_SDL_H

#include <SDL/SDL.h>

#include "interface/tracker_display.h"

namespace GUI {
class PainterSDL;
class TimerSDL;
}

// The tracker's display on SDL: a painter on the screen surface and SDL's
// timers.
class DisplaySDL : public TrackerDisplay {

	GUI::PainterSDL *painter;
	GUI::TimerSDL *timer;

	DisplaySDL(const DisplaySDL &) = delete;
	DisplaySDL &operator=(const DisplaySDL &) = delete;

public:
	GUI::Painter *get_painter() override;
	GUI::Timer *get_timer() override;
	void remove_all_timers() override;

	GUI::PainterSDL *get_painter_sdl() { return painter; }
	GUI::TimerSDL *get_timer_sdl() { return timer; }

	explicit DisplaySDL(SDL_Surface *p_screen);
	~DisplaySDL() override;
};

#endif
