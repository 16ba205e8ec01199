#ifndef GUI_TIMER_H
#define GUI_TIMER_H

#include "gui/signals/signals.h"

namespace GUI {

// Periodic callbacks, always called on the main thread.
class Timer {

public:
	// -1 when no timer could be made
	virtual int create_timer(const Method &p_method, int p_interval_ms) = 0;
	virtual void remove_timer(int p_id) = 0;
	// -1 for a bad or inactive id
	virtual int get_interval(int p_id) const = 0;
	virtual void set_interval(int p_id, int p_interval_ms) = 0;
	// milliseconds since start-up
	virtual unsigned int get_ticks() const = 0;

	virtual ~Timer();
};

} // namespace GUI

#endif
