/*
 * Turns SDL events into calls on the root window, the timer and the interface. run() waits in
 * wait_event() for the first event, drains the queue through handle_event(), then lets the window
 * process its updates once, so a burst of input costs one pass. Mouse events branch off to
 * handlers that take further queued events of their kind with them. The modifier state follows the
 * key events and is read again from SDL where releases may have been missed.
 */
#include "program/main_loop.h"

#include <cstdio>

#include "gui/base/window.h"
#include "gui/drivers/keycodes_sdl.h"
#include "gui/drivers/painter_sdl.h"
#include "gui/drivers/timer_sdl.h"
#include "interface/interface_base.h"
#include "program/shutdown_signals.h"

namespace {

const Uint32 VIDEO_FLAGS = SDL_SWSURFACE | SDL_RESIZABLE;
const Uint32 BUTTON_EVENTS = SDL_MOUSEBUTTONDOWNMASK | SDL_MOUSEBUTTONUPMASK;

Uint32 sdl_ticks() {
	return SDL_GetTicks();
}

bool signal_requested() {
	return ShutdownSignals::is_requested();
}

} // namespace

MainLoop::MainLoop(GUI::Window *p_window, GUI::PainterSDL *p_painter, GUI::TimerSDL *p_timer, GUI::KeycodeTranslator *p_keys, InterfaceBase *p_interface) :
		window(p_window),
		painter(p_painter),
		timer(p_timer),
		keys(p_keys),
		interface(p_interface),
		double_click_armed(false),
		last_press_doubled(false),
		last_left_press(0),
		seen_mode_changes(p_painter ? p_painter->get_mode_change_count() : 0),
		get_ticks(sdl_ticks),
		shutdown_requested(signal_requested) {
	// A modifier already held at start-up sent no key event here, so the state begins with SDL's.
	modifiers.take_from_sdl(SDL_GetModState());
}

bool MainLoop::set_video_mode(GUI::PainterSDL *p_painter, int p_width, int p_height, int p_bpp) {

	// The old size and depth are copied now because SDL_SetVideoMode may free the surface they are
	// read from.
	SDL_Surface *old = SDL_GetVideoSurface();
	int old_w = old ? old->w : 0;
	int old_h = old ? old->h : 0;
	int old_bpp = old ? old->format->BitsPerPixel : 0;
	SDL_Surface *screen = nullptr;
	if (p_width > 0 && p_height > 0)
		screen = SDL_SetVideoMode(p_width, p_height, p_bpp, VIDEO_FLAGS);
	bool set = screen != nullptr;
	// After a failure SDL may still have a surface, which is then kept; with none left the old
	// size is set again. The result stays false in both cases, even when the painter gets a new
	// surface.
	if (!set) {
		printf("Unable to set a video mode of %i x %i: %s\n", p_width, p_height, SDL_GetError());
		screen = SDL_GetVideoSurface();
		if (!screen && old_w > 0 && old_h > 0)
			screen = SDL_SetVideoMode(old_w, old_h, old_bpp, VIDEO_FLAGS);
	}
	if (p_painter && screen)
		p_painter->set_screen(screen);
	return set;
}

void MainLoop::handle_resize(int p_width, int p_height) {

	set_video_mode(painter, p_width, p_height, RESIZE_BPP);
	// The size comes from the painter, not from the event, so a refused resize leaves the window
	// matching the surface really in use.
	window->set_size(painter->get_screen_size());
	window->redraw(GUI::Rect());
	window->update_screen();
}

void MainLoop::handle_motion(const SDL_Event &p_event) {

	double_click_armed = false;
	SDL_MouseMotionEvent motion = p_event.motion;
	int rel_x = motion.xrel;
	int rel_y = motion.yrel;
	SDL_Event next;
	// Queued motions are folded into one call: the steps are summed, position and button state
	// come from the last one. Steps of 3, 5 and -2 give a relative x of 6.
	while (SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) > 0) {
		rel_x += next.motion.xrel;
		rel_y += next.motion.yrel;
		motion = next.motion;
	}
	window->mouse_motion(GUI::Point(motion.x, motion.y), GUI::Point(rel_x, rel_y), motion.state);
}

void MainLoop::handle_button(const SDL_Event &p_event) {

	SDL_Event event = p_event;
	for (;;) {
		const SDL_MouseButtonEvent &b = event.button;
		bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
		bool left_press = pressed && b.button == LEFT_BUTTON;
		Uint32 interval = 0;
		if (left_press) {
			Uint32 now = get_ticks();
			// Unsigned subtraction stays right when the tick counter wraps. Presses at 1000 and
			// 1200 give 200, which is below DOUBLE_CLICK_MS.
			interval = now - last_left_press;
			last_left_press = now;
		}
		int mods = modifiers.get_mask();
		GUI::Point pos(b.x, b.y);
		window->mouse_button(pos, b.button, pressed, mods);
		// button events arm the next left press, so motion while a button is
		// held does not cancel; the release of a double click does not, so a
		// third press starts over
		bool left_release = !pressed && b.button == LEFT_BUTTON;
		// The press itself has already gone out through mouse_button, so a double click reaches
		// the window as a press followed by mouse_doubleclick.
		if (left_press && double_click_armed && interval < DOUBLE_CLICK_MS) {
			window->mouse_doubleclick(pos, mods);
			double_click_armed = false;
			last_press_doubled = true;
		} else if (!(left_release && last_press_doubled)) {
			double_click_armed = true;
			if (left_press)
				last_press_doubled = false;
		}
		if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, BUTTON_EVENTS) <= 0)
			break;
	}
}

void MainLoop::handle_event(const SDL_Event &p_event) {

	switch (p_event.type) {
		case SDL_KEYDOWN:
		case SDL_KEYUP: {
			const SDL_keysym &sym = p_event.key.keysym;
			bool pressed = p_event.key.state == SDL_PRESSED;
			window->key(sym.unicode, keys->get_keycode(sym.sym), pressed, false, modifiers.key_event(sym.sym, pressed));
		} break;
		case SDL_ACTIVEEVENT:
			// keys let go while another window had the keyboard sent nothing
			if (p_event.active.gain && (p_event.active.state & SDL_APPINPUTFOCUS))
				modifiers.take_from_sdl(SDL_GetModState());
			break;
		case SDL_MOUSEMOTION:
			handle_motion(p_event);
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			handle_button(p_event);
			break;
		case SDL_QUIT:
			interface->show_quit_window();
			break;
		case SDL_VIDEORESIZE:
			handle_resize(p_event.resize.w, p_event.resize.h);
			break;
		case SDL_USEREVENT:
			timer->fire_timer_event(p_event);
			break;
		default:
			break;
	}
	// a mode change (fullscreen on or off, a resize) loses key releases
	if (painter && painter->get_mode_change_count() != seen_mode_changes) {
		seen_mode_changes = painter->get_mode_change_count();
		modifiers.take_from_sdl(SDL_GetModState());
	}
}

bool MainLoop::wait_event(SDL_Event *r_event) {

	for (;;) {
		if (shutdown_requested())
			return false;
		SDL_PumpEvents();
		int taken = SDL_PeepEvents(r_event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
		if (taken < 0)
			return false;
		if (taken > 0)
			return true;
		SDL_Delay(WAIT_STEP_MS);
	}
}

void MainLoop::run() {

	bool exit = false;
	while (!exit) {
		SDL_Event event;
		if (!wait_event(&event))
			break;
		handle_event(event);
		// The request is checked before each further event, so a steady stream of input cannot
		// hold up the exit.
		while (!shutdown_requested() && SDL_PollEvent(&event))
			handle_event(event);
		timer->advance_loop_count();
		window->process_updates();
		exit = interface->is_exit_requested() || shutdown_requested();
	}
}
