#include "gui/drivers/timer_sdl.h"

#include <cstdint>

namespace GUI {

int TimerSDL::create_timer(const Method &p_method, int p_interval_ms) {

	int id = -1;
	for (int i = 0; i < MAX_TIMERS; i++) {
		if (!slots[i].active) {
			id = i;
			break;
		}
	}
	if (id < 0)
		return -1;

	TimerSlot &slot = slots[id];
	slot.id = id;
	slot.generation.store(slot.generation.load() + 1);
	int interval = p_interval_ms > 0 ? p_interval_ms : 0;
	slot.interval.store(interval);

	// a timer without a positive interval never expires; SDL would end its
	// timer by itself after one expiry and leave a dead id behind
	slot.sdl_timer = nullptr;
	if (interval > 0) {
		slot.sdl_timer = SDL_AddTimer((Uint32)interval, sdl_timer_callback, &slot);
		if (!slot.sdl_timer)
			return -1;
	}

	slot.method = p_method;
	slot.active = true;
	slot.pending.clear();
	if (slot.signal.is_calling())
		slot.pending.connect(slot.method);
	else
		slot.signal.connect(slot.method);
	return id;
}

void TimerSDL::remove_timer(int p_id) {

	if (p_id < 0 || p_id >= MAX_TIMERS || !slots[p_id].active)
		return;

	TimerSlot &slot = slots[p_id];
	slot.signal.disconnect(slot.method);
	slot.pending.clear();
	if (slot.sdl_timer) {
		SDL_RemoveTimer(slot.sdl_timer);
		slot.sdl_timer = nullptr;
	}
	slot.active = false;
}

int TimerSDL::get_interval(int p_id) const {

	if (p_id < 0 || p_id >= MAX_TIMERS || !slots[p_id].active)
		return -1;
	return slots[p_id].interval.load();
}

void TimerSDL::set_interval(int p_id, int p_interval_ms) {

	if (p_id < 0 || p_id >= MAX_TIMERS || !slots[p_id].active)
		return;

	TimerSlot &slot = slots[p_id];
	if (p_interval_ms <= 0) {
		// stop the SDL timer here, before the callback could end it by
		// returning 0 and leave its id stale
		if (slot.sdl_timer) {
			SDL_RemoveTimer(slot.sdl_timer);
			slot.sdl_timer = nullptr;
		}
		slot.interval.store(0);
		return;
	}
	slot.interval.store(p_interval_ms);
	if (!slot.sdl_timer) {
		// stopped (or made without an interval): start it again
		slot.sdl_timer = SDL_AddTimer((Uint32)p_interval_ms, sdl_timer_callback, &slot);
	}
}

unsigned int TimerSDL::get_ticks() const {

	return SDL_GetTicks();
}

void TimerSDL::advance_loop_count() {

	loop_count++;
}

void TimerSDL::fire(int p_id, bool p_check_generation, unsigned int p_generation) {

	if (p_id < 0 || p_id >= MAX_TIMERS || !slots[p_id].active)
		return;

	TimerSlot &slot = slots[p_id];
	if (p_check_generation && slot.generation.load() != p_generation)
		return; // the event belongs to a timer that is gone
	if (slot.fired_pass == loop_count)
		return; // already fired in this pass

	slot.fired_pass = loop_count;
	slot.signal.call();

	if (slot.active && slot.pending.get_connection_count() > 0 && !slot.signal.is_calling()) {
		slot.pending.clear();
		slot.signal.connect(slot.method);
	}
}

void TimerSDL::fire_timer(int p_id) {

	fire(p_id, false, 0);
}

bool TimerSDL::fire_timer_event(const SDL_Event &p_event) {

	if (p_event.type != SDL_USEREVENT || p_event.user.code != EVENT_CODE)
		return false;

	uintptr_t addr = (uintptr_t)p_event.user.data1;
	uintptr_t first = (uintptr_t)&slots[0];
	uintptr_t end = (uintptr_t)&slots[MAX_TIMERS];
	if (addr < first || addr >= end || (addr - first) % sizeof(TimerSlot) != 0)
		return false; // not one of this service's slots

	int id = (int)((addr - first) / sizeof(TimerSlot));
	fire(id, true, (unsigned int)(uintptr_t)p_event.user.data2);
	return true;
}

void TimerSDL::remove_all_timers() {

	for (int i = 0; i < MAX_TIMERS; i++) {
		if (slots[i].active)
			remove_timer(i);
	}
}

Uint32 TimerSDL::sdl_timer_callback(Uint32 p_interval, void *p_slot) {

	(void)p_interval;
	TimerSlot *slot = static_cast<TimerSlot *>(p_slot);

	SDL_Event event;
	event.type = SDL_USEREVENT;
	event.user.type = SDL_USEREVENT;
	event.user.code = EVENT_CODE;
	event.user.data1 = slot;
	event.user.data2 = (void *)(uintptr_t)slot->generation.load();
	SDL_PushEvent(&event); // a full queue only drops this expiry

	int interval = slot->interval.load();
	return interval > 0 ? (Uint32)interval : 0;
}

TimerSDL::TimerSDL() :
		loop_count(0) {
}

TimerSDL::~TimerSDL() {

	remove_all_timers();
}

} // namespace GUI
