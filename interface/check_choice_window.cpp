/*
 * Builds a popup from rows that subclasses append to one box, and reports the press of its button
 * by signal. Rows stand in call order, and the order of the add_check calls also sets the number
 * that is_checked takes. The checks keep their state after the button hides the window, so a
 * handler of confirmed_signal can still read them.
 */
#include "interface/check_choice_window.h"

#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/window_box.h"

CheckChoiceWindow::CheckChoiceWindow(GUI::Window *p_parent, const char *p_title) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER),
		box(new GUI::WindowBox(p_title)) {

	set_root_frame(box);
}

void CheckChoiceWindow::add_frame(GUI::Frame *p_frame) {
	box->add_frame(p_frame);
}

void CheckChoiceWindow::add_check(const char *p_text) {

	GUI::CheckButton *check = new GUI::CheckButton(p_text);
	box->add_frame(check);
	checks.push_back(check);
}

void CheckChoiceWindow::add_button(const char *p_text) {

	GUI::CenterContainer *center = new GUI::CenterContainer;
	box->add_frame(center);
	GUI::Button *button = new GUI::Button(p_text);
	center->set_frame(button);
	button->pressed_signal.connect(this, &CheckChoiceWindow::button_pressed);
}

void CheckChoiceWindow::ask() {

	for (GUI::CheckButton *check : checks)
		check->set_checked(false);
	show();
}

bool CheckChoiceWindow::is_checked(int p_choice) const {
	// The bounds are tested before the lookup, so -1 gives false.
	return p_choice >= 0 && p_choice < (int)checks.size() && checks[p_choice]->is_checked();
}

void CheckChoiceWindow::button_pressed() {

	hide();
	confirmed_signal.call();
}
