#ifndef CLEANUP_WINDOW_H
#define CLEANUP_WINDOW_H

#include "gui/base/window.h"

namespace GUI {
class CheckButton;
}

// "Clean Up": which unused parts of the song go and which defaults are
// reset. It is shown with nothing chosen; "Remove" hides it and emits
// remove_signal, and closing it otherwise changes nothing.
class CleanupWindow : public GUI::Window {

public:
	// in the order of the window
	enum Choice {
		UNUSED_PATTERNS = 0,
		UNUSED_INSTRUMENTS = 1,
		UNUSED_SAMPLES = 2,
		UNUSED_ORDERS = 3,
		RESET_VOLUMES = 4,
		RESET_PANNINGS = 5,
		CHOICE_COUNT = 6
	};

private:
	GUI::CheckButton *checks[CHOICE_COUNT];

	void remove_pressed();

public:
	GUI::Signal<GUI::Method> remove_signal;

	// shows the window with every choice cleared
	void ask();
	// p_choice: a Choice
	bool is_chosen(int p_choice) const;

	explicit CleanupWindow(GUI::Window *p_parent);
};

#endif
