#ifndef QUIT_WINDOW_H
#define QUIT_WINDOW_H

#include "gui/widgets/message_window.h"

namespace GUI {
class Button;
}

// "Really Quit?" with an "Exit" button that emits exit_signal; RETURN
// presses Exit, Escape and a press outside close the window.
class QuitWindow : public GUI::MessageWindow {

	GUI::Button *exit_button;

	void exit_pressed();

public:
	GUI::Signal<GUI::Method> exit_signal;

	// shows the window with the focus on Exit
	void ask();

	explicit QuitWindow(GUI::Window *p_parent);
};

#endif
