#ifndef GUI_MESSAGE_BOX_H
#define GUI_MESSAGE_BOX_H

#include "gui/base/window.h"
#include "gui/containers/box_container.h"

namespace GUI {

class Label;

// A modal notice titled "!!": one line of text above an "Ok" button. "Ok",
// RETURN, the close button, Escape and a press outside all close it; it
// reports nothing. Callers keep one and show it again with a new text.
class MessageBox : public Window {

	void key_unused(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);

public:
	VBoxContainer *content_vbox; // takes all spare height; callers may fill it
	Label *label;

	using Window::show;
	void show(const String &p_text);

	// p_placement: 1 centred at the minimum size, 2 three quarters of the screen
	MessageBox(Window *p_parent, int p_placement = PLACEMENT_CENTER);
};

} // namespace GUI

#endif
