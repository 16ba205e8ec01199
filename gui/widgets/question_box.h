#ifndef GUI_QUESTION_BOX_H
#define GUI_QUESTION_BOX_H

#include "gui/widgets/message_window.h"

namespace GUI {

class Button;
class Label;

// A modal question with two answers, "Yes" and "No" unless named otherwise,
// and an optional third button that only closes it. The first answer hides
// the box and emits yes_signal, the second hides it and emits no_signal; the
// third button, the close button, Escape and a press outside only hide it.
// RETURN presses the focused button.
class QuestionBox : public MessageWindow {

	Label *label;
	Button *yes_button;
	Button *no_button;
	Button *cancel_button; // null without a third button

	void yes_pressed();
	void no_pressed();

public:
	Signal<Method> yes_signal;
	Signal<Method> no_signal;

	using Window::show;
	void show(const String &p_text);
	String get_text() const;

	Button *get_yes_button() const { return yes_button; }
	Button *get_no_button() const { return no_button; }
	Button *get_cancel_button() const { return cancel_button; }

	// p_cancel empty: no third button
	QuestionBox(Window *p_parent, const String &p_yes = "Yes", const String &p_no = "No", const String &p_cancel = String());
};

} // namespace GUI

#endif
