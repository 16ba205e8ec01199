#ifndef CLEANUP_WINDOW_H
#define CLEANUP_WINDOW_H

#include "interface/check_choice_window.h"

// "Clean Up": which unused parts of the song go and which defaults are
// reset (a Choice each); "Remove" confirms.
class CleanupWindow : public CheckChoiceWindow {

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

	explicit CleanupWindow(GUI::Window *p_parent);
};

#endif
