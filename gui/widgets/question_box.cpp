/*
 * Builds a question from a label and two or three buttons and turns an answer into yes_signal or
 * no_signal. The label is the only store of the text: show(p_text) writes it and get_text reads it
 * back. RETURN with no button focused does nothing, because the base's empty return_without_button
 * is kept.
 */
#include "gui/widgets/question_box.h"

#include "gui/containers/box_container.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/window_box.h"

namespace GUI {

void QuestionBox::yes_pressed() {

	// Hidden before the signal, so a handler may show the box again with the next question; hiding
	// afterwards would close it.
	hide();
	yes_signal.call();
}

void QuestionBox::no_pressed() {

	hide();
	no_signal.call();
}

void QuestionBox::show(const String &p_text) {

	label->set_text(p_text);
	Window::show();
}

String QuestionBox::get_text() const {

	return label->get_text();
}

QuestionBox::QuestionBox(Window *p_parent, const String &p_yes, const String &p_no, const String &p_cancel) :
		MessageWindow(p_parent, PLACEMENT_CENTER),
		cancel_button(nullptr) {

	WindowBox *box = new WindowBox("!!", true);
	label = new Label("", Label::ALIGN_LEFT);
	box->add_frame(label, 0);
	CenterContainer *center = new CenterContainer;
	box->add_frame(center, 0);
	HBoxContainer *buttons = new HBoxContainer;
	center->set_frame(buttons);
	yes_button = new Button(p_yes, -1);
	buttons->add_frame(yes_button, 0);
	no_button = new Button(p_no, -1);
	buttons->add_frame(no_button, 0);
	yes_button->pressed_signal.connect(this, &QuestionBox::yes_pressed);
	no_button->pressed_signal.connect(this, &QuestionBox::no_pressed);
	if (!p_cancel.empty()) {
		cancel_button = new Button(p_cancel, -1);
		buttons->add_frame(cancel_button, 0);
		cancel_button->pressed_signal.connect(static_cast<Window *>(this), &Window::hide);
	}
	set_root_frame(box);
}

} // namespace GUI
