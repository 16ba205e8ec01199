#ifndef NEW_SONG_WINDOW_H
#define NEW_SONG_WINDOW_H

#include "interface/check_choice_window.h"

// "New Song": what of the current song a new one keeps (a Keep each);
// "Proceed" confirms.
class NewSongWindow : public CheckChoiceWindow {

public:
	enum Keep {
		KEEP_PATTERNS = 0,
		KEEP_INSTRUMENTS = 1,
		KEEP_SAMPLES = 2,
		KEEP_VARIABLES = 3,
		KEEP_COUNT = 4
	};

	explicit NewSongWindow(GUI::Window *p_parent);
};

#endif
