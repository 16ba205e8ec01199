/*
 * Creates the SDL painter and timer, owns both until destruction and hands them out as the plain
 * GUI types the display interface asks for.
 */
#include "program/display_sdl.h"

#include "gui/drivers/painter_sdl.h"
#include "gui/drivers/timer_sdl.h"

DisplaySDL::DisplaySDL(SDL_Surface *p_screen) :
		painter(new GUI::PainterSDL(p_screen)),
		timer(new GUI::TimerSDL) {
}

DisplaySDL::~DisplaySDL() {
	delete timer;
	delete painter;
}

GUI::Painter *DisplaySDL::get_painter() {
	return painter;
}

GUI::Timer *DisplaySDL::get_timer() {
	return timer;
}

void DisplaySDL::remove_all_timers() {
	timer->remove_all_timers();
}
