/*
 * Runs timers on a virtual clock that jumps from one due time to the next, so callbacks come in a
 * repeatable order without waiting. An id is an index into the entries, which are flagged inactive
 * rather than erased.
 */
#include "tests/gui/manual_timer.h"

ManualTimer::Entry *ManualTimer::find(int p_id) const {
	if (p_id < 0 || p_id >= (int)entries.size())
		return nullptr;
	return entries[p_id].get();
}

int ManualTimer::create_timer(const GUI::Method &p_method, int p_interval_ms) {
	entries.emplace_back(new Entry);
	Entry *e = entries.back().get();
	e->signal.connect(p_method);
	e->interval = p_interval_ms;
	// A wait of at least 1 keeps a zero interval from falling due again at the same instant.
	e->due = now + (p_interval_ms > 0 ? p_interval_ms : 1);
	e->active = true;
	return (int)entries.size() - 1;
}

void ManualTimer::remove_timer(int p_id) {
	Entry *e = find(p_id);
	if (e)
		e->active = false;
}

int ManualTimer::get_interval(int p_id) const {
	Entry *e = find(p_id);
	return e && e->active ? e->interval : -1;
}

void ManualTimer::set_interval(int p_id, int p_interval_ms) {
	Entry *e = find(p_id);
	if (!e || !e->active)
		return;
	e->interval = p_interval_ms;
	e->due = now + (p_interval_ms > 0 ? p_interval_ms : 1);
}

void ManualTimer::fire(int p_id) {
	Entry *e = find(p_id);
	if (!e || !e->active)
		return;
	e->fired++;
	e->signal.call();
}

int ManualTimer::advance(int p_ms) {
	unsigned int end = now + (p_ms > 0 ? p_ms : 0);
	int fired = 0;
	while (fired < MAX_FIRINGS_PER_ADVANCE) {
		int next = -1;
		for (int i = 0; i < (int)entries.size(); i++) {
			Entry *e = entries[i].get();
			// The strict comparison gives equal due times to the lowest id.
			if (e->active && e->due <= end && (next < 0 || e->due < entries[next]->due))
				next = i;
		}
		if (next < 0)
			break;
		Entry *e = entries[next].get();
		now = e->due;
		// Rescheduling comes before the callback, so a callback that removes the timer or changes
		// its interval has the last word.
		e->due = now + (e->interval > 0 ? e->interval : 1);
		fired++;
		fire(next);
	}
	now = end;
	return fired;
}

bool ManualTimer::is_active(int p_id) const {
	Entry *e = find(p_id);
	return e && e->active;
}

int ManualTimer::active_count() const {
	int n = 0;
	for (const std::unique_ptr<Entry> &e : entries)
		n += e->active ? 1 : 0;
	return n;
}

int ManualTimer::fired_count(int p_id) const {
	Entry *e = find(p_id);
	return e ? e->fired : -1;
}
