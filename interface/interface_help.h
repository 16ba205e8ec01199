#ifndef INTERFACE_HELP_H
#define INTERFACE_HELP_H

#include "gui/base/window.h"

// A "Help!" window holding one fixed text in a scrollable text area:
// kind 0 the command list, kind 1 the notes on installing skins.
class InterfaceHelp : public GUI::Window {

public:
	enum Kind {
		KIND_COMMAND_LIST = 0,
		KIND_SKINS = 1
	};

	// the text of a kind; empty for any other kind
	static const char *get_help_text(int p_kind);

	~InterfaceHelp() override;
	InterfaceHelp(GUI::Window *p_parent, int p_kind);
};

#endif
