#ifndef INTERFACE_HELP_H
#define INTERFACE_HELP_H

#include "gui/base/window.h"

namespace GUI {
class TextEdit;
}

// A "Help!" window holding one fixed text in a scrollable text area:
// kind 0 the command list, drawn in the theme's fixed-width face so its
// columns line up, kind 1 the notes on installing skins.
class InterfaceHelp : public GUI::Window {

	int kind;
	GUI::TextEdit *text_edit;

public:
	enum Kind {
		KIND_COMMAND_LIST = 0,
		KIND_SKINS = 1
	};

	// the text of a kind; empty for any other kind
	static const char *get_help_text(int p_kind);

	// the skin notes end with the theme folders this tracker reads, in the
	// order it looks in them (an empty one: not found)
	void set_theme_folders(const GUI::String &p_user, const GUI::String &p_local, const GUI::String &p_installed);
	GUI::TextEdit *get_text_edit() const { return text_edit; }

	~InterfaceHelp() override;
	InterfaceHelp(GUI::Window *p_parent, int p_kind);
};

#endif
