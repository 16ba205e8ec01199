#ifndef GUI_MESSAGE_WINDOW_H
#define GUI_MESSAGE_WINDOW_H

#include "gui/base/window.h"

namespace GUI {

// A modal popup that tells or asks something: RETURN presses its focused
// button as Space does; Escape and a press outside close it.
class MessageWindow : public Window {

	void key_unused(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);

protected:
	// RETURN while no button has the focus
	virtual void return_without_button();

public:
	// false when the focus is on no button
	bool press_focused_button();

	MessageWindow(Window *p_parent, int p_placement = PLACEMENT_CENTER);
};

} // namespace GUI

#endif
