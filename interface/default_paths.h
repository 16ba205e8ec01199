#ifndef DEFAULT_PATHS_H
#define DEFAULT_PATHS_H

#include "gui/string/rstring.h"

// The folders where songs, samples and instruments are opened and saved.
struct DefaultPaths {
	GUI::String song_path;
	GUI::String sample_path;
	GUI::String instrument_path;

	DefaultPaths() :
			song_path("."), sample_path("."), instrument_path(".") {}
};

#endif
