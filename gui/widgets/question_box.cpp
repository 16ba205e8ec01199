#include "gui/widgets/question_box.h"

#include "gui/containers/box_container.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/window_box.h"

namespace GUI {

void QuestionBox::yes_pressed() {

	hide();
	yes_signal.call();
}

void QuestionBox::show(const String &p_text) {

	label->set_text(p_text);
	Window::show();
}

String QuestionBox::get_text() const {

	return label->get_text();
}

QuestionBox::QuestionBox(Window *p_parent) :
		Window(p_parent, MODE_POPUP, PLACEMENT_CENTER) {

	WindowBox *box = new WindowBox("!!", true);
	label = new Label("", Label::ALIGN_LEFT);
	box->add_frame(label, 0);
	CenterContainer *center = new CenterContainer;
	box->add_frame(center, 0);
	HBoxContainer *buttons = new HBoxContainer;
	center->set_frame(buttons);
	Button *yes = new Button("Yes", -1);
	buttons->add_frame(yes, 0);
	Button *no = new Button("No", -1);
	buttons->add_frame(no, 0);
	yes->pressed_signal.connect(this, &QuestionBox::yes_pressed);
	no->pressed_signal.connect(static_cast<Window *>(this), &Window::hide);
	set_root_frame(box);
}

} // namespace GUI
