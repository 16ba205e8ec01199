#ifndef THEME_FOLDERS_H
#define THEME_FOLDERS_H

#include "gui/string/rstring.h"

// Where the themes installed with the tracker are: "skins" beside the
// executable in a build tree, the themes folder under the install prefix
// (share/plumo/skins) for an installed tracker.
class ThemeFolders {
public:
	// the folder of the running executable; empty when the system does not
	// say (p_argv0 is used then when it names a path)
	static GUI::String get_program_dir(const char *p_argv0);
	// the first of the two places that is a folder; empty for none
	static GUI::String find_installed(const GUI::String &p_program_dir);
};

#endif
