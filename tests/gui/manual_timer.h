#ifndef TESTS_GUI_MANUAL_TIMER_H
#define TESTS_GUI_MANUAL_TIMER_H

#include <memory>
#include <vector>

#include "gui/base/timer.h"

// Timer service whose clock a test moves by hand. advance() fires every
// timer as it falls due, in time order (a timer due twice in the advanced
// span fires twice). Ids are never reused. A callback's target that dies
// ends its connection, as with the real timer, but the timer itself stays
// active until removed, so active_count() shows timers a widget forgot.
class ManualTimer : public GUI::Timer {

	struct Entry {
		GUI::Signal<GUI::Method> signal;
		int interval = 0;
		unsigned int due = 0;
		bool active = false;
		int fired = 0;
	};

	std::vector<std::unique_ptr<Entry> > entries;
	unsigned int now = 0;

	Entry *find(int p_id) const;

public:
	enum {
		MAX_FIRINGS_PER_ADVANCE = 100000 // stops a runaway timer
	};

	int create_timer(const GUI::Method &p_method, int p_interval_ms) override;
	void remove_timer(int p_id) override;
	int get_interval(int p_id) const override;
	// restarts the wait from now
	void set_interval(int p_id, int p_interval_ms) override;
	unsigned int get_ticks() const override { return now; }

	// moves the clock by p_ms; returns the number of callbacks fired
	int advance(int p_ms);
	// fires one timer at once, whether or not it is due
	void fire(int p_id);

	bool is_active(int p_id) const;
	int active_count() const;
	// times the timer fired so far; -1 for an id never made
	int fired_count(int p_id) const;
	int created_count() const { return (int)entries.size(); }
};

#endif
