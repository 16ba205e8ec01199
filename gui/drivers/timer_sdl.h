#ifndef GUI_TIMER_SDL_H
#define GUI_TIMER_SDL_H

#include <atomic>

#include <SDL/SDL.h>

#include "gui/base/timer.h"

namespace GUI {

// Timers on SDL 1.2. SDL's timer thread only posts a user event for each
// expiry; the main loop hands those events back here and the bound method
// runs on the main thread, at most once per main-loop pass.
class TimerSDL : public Timer {

public:
	enum {
		MAX_TIMERS = 8192,
		EVENT_CODE = 0xC10C // user-event code of a timer expiry
	};

private:
	struct TimerSlot {
		int id; // first field: a posted event's data1 points here
		Method method;
		Signal<Method> signal;
		std::atomic<int> interval; // also read by the SDL timer thread
		bool active;
		SDL_TimerID sdl_timer; // null while no SDL timer runs for the slot
		int fired_pass;
		// changes with every timer made in the slot; posted with each event
		// (data2) so a queued event of an old timer never fires a new one
		std::atomic<unsigned int> generation;
		// holds the method of a timer made while the slot's signal was being
		// called (the old timer's method removed its timer and made this
		// one) until that call returns; being connected here, the death of
		// its target meanwhile cancels it
		Signal<Method> pending;

		TimerSlot() :
				id(-1), interval(0), active(false), sdl_timer(nullptr), fired_pass(0), generation(0) {}
	};

	int loop_count;
	TimerSlot slots[MAX_TIMERS];

	void fire(int p_id, bool p_check_generation, unsigned int p_generation);

	TimerSDL(const TimerSDL &) = delete;
	TimerSDL &operator=(const TimerSDL &) = delete;

public:
	int create_timer(const Method &p_method, int p_interval_ms) override;
	void remove_timer(int p_id) override;
	int get_interval(int p_id) const override;
	void set_interval(int p_id, int p_interval_ms) override;
	unsigned int get_ticks() const override;

	// once per main-loop pass, after the queued events are handled
	void advance_loop_count();
	int get_loop_count() const { return loop_count; }

	// fires the timer in slot p_id, whichever timer it now holds
	void fire_timer(int p_id);
	// the main loop's entry for SDL events: fires the timer an expiry event
	// names, unless that timer is gone; false for any other event
	bool fire_timer_event(const SDL_Event &p_event);

	void remove_all_timers();

	// runs on SDL's timer thread: posts the event, returns the next wait
	static Uint32 sdl_timer_callback(Uint32 p_interval, void *p_slot);

	TimerSDL();
	~TimerSDL() override;
};

} // namespace GUI

#endif
