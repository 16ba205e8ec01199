#ifndef GUI_MESSAGE_BOX_H
#define GUI_MESSAGE_BOX_H

#include "gui/containers/box_container.h"
#include "gui/widgets/message_window.h"

namespace GUI {

class Label;

// A modal notice titled "!!": one line of text above an "Ok" button. "Ok",
// RETURN, the close button, Escape and a press outside all close it; it
// reports nothing. Callers keep one and show it again with a new text.
class MessageBox : public MessageWindow {

protected:
	void return_without_button() override;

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
