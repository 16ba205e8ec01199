/*
 * Builds a notice from a spare content box, a text label and an "Ok" button; show(p_text) replaces
 * the label's text before the window appears.
 */
#include "gui/widgets/message_box.h"

#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/window_box.h"

namespace GUI {

void MessageBox::return_without_button() {

	// The base class does nothing on RETURN without a focused button; a notice offers no choice,
	// so it closes.
	hide();
}

void MessageBox::show(const String &p_text) {

	label->set_text(p_text);
	Window::show();
}

MessageBox::MessageBox(Window *p_parent, int p_placement) :
		MessageWindow(p_parent, p_placement) {

	WindowBox *box = new WindowBox("!!", true);
	content_vbox = new VBoxContainer;
	box->add_frame(content_vbox, 1);
	label = new Label("", Label::ALIGN_LEFT);
	box->add_frame(label, 0);
	CenterContainer *center = new CenterContainer;
	box->add_frame(center, 0);
	Button *ok = new Button("Ok", -1);
	center->set_frame(ok);
	ok->pressed_signal.connect(static_cast<Window *>(this), &Window::hide);
	set_root_frame(box);
}

} // namespace GUI
