#ifndef CHECK_CHOICE_WINDOW_H
#define CHECK_CHOICE_WINDOW_H

#include "gui/base/window.h"

#include <vector>

namespace GUI {
class CheckButton;
class WindowBox;
} // namespace GUI

// A titled popup of check buttons over one centred button that carries the
// choice out. It is shown with nothing checked; the button hides it and
// emits confirmed_signal, and closing it otherwise changes nothing.
// Subclasses fill it in order: frames, checks, then the button.
class CheckChoiceWindow : public GUI::Window {

	GUI::WindowBox *box;
	std::vector<GUI::CheckButton *> checks;

	void button_pressed();

protected:
	// a frame of the subclass's own (a heading, a separator)
	void add_frame(GUI::Frame *p_frame);
	// the next choice, numbered from 0
	void add_check(const char *p_text);
	void add_button(const char *p_text);

public:
	GUI::Signal<GUI::Method> confirmed_signal;

	// shows the window with every choice cleared
	void ask();
	// false for a choice that is not there
	bool is_checked(int p_choice) const;

	CheckChoiceWindow(GUI::Window *p_parent, const char *p_title);
};

#endif
