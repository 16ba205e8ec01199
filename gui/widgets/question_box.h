#ifndef GUI_QUESTION_BOX_H
#define GUI_QUESTION_BOX_H

#include "gui/base/window.h"

namespace GUI {

class Label;

// A modal yes-or-no question. "Yes" hides the box and emits yes_signal;
// "No", the close button, Escape and a press outside only hide it.
class QuestionBox : public Window {

	Label *label;

	void yes_pressed();

public:
	Signal<Method> yes_signal;

	using Window::show;
	void show(const String &p_text);
	String get_text() const;

	QuestionBox(Window *p_parent);
};

} // namespace GUI

#endif
