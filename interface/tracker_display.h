#ifndef TRACKER_DISPLAY_H
#define TRACKER_DISPLAY_H

namespace GUI {
class Painter;
class Timer;
}

// What the tracker's root window draws with and takes its timers from,
// made outside the application layer: the SDL screen in the program, an
// offscreen surface in a benchmark or a test.
class TrackerDisplay {
public:
	virtual GUI::Painter *get_painter() = 0;
	virtual GUI::Timer *get_timer() = 0;
	// at shut-down, before the window tree goes: no timer fires after this
	virtual void remove_all_timers() = 0;

	// deletes the timer, then the painter, where the display made them
	virtual ~TrackerDisplay();
};

#endif
