#ifndef NEW_SONG_WINDOW_H
#define NEW_SONG_WINDOW_H

#include "gui/base/window.h"

namespace GUI {
class CheckButton;
}

// "New Song": what of the current song a new one keeps. It is shown with
// nothing kept; "Proceed" hides it and emits proceed_signal, and closing it
// otherwise changes nothing.
class NewSongWindow : public GUI::Window {

public:
	enum Keep {
		KEEP_PATTERNS = 0,
		KEEP_INSTRUMENTS = 1,
		KEEP_SAMPLES = 2,
		KEEP_VARIABLES = 3,
		KEEP_COUNT = 4
	};

private:
	GUI::CheckButton *checks[KEEP_COUNT];

	void proceed_pressed();

public:
	GUI::Signal<GUI::Method> proceed_signal;

	// shows the window with every choice cleared
	void ask();
	// p_what: a Keep
	bool keeps(int p_what) const;

	explicit NewSongWindow(GUI::Window *p_parent);
};

#endif
