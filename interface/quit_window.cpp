/*
 * Builds the quit question from a label and a centered button, and passes the press on as
 * exit_signal, so quitting itself is up to whoever connects to it.
 */
#include "interface/quit_window.h"

#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/window_box.h"

QuitWindow::QuitWindow(GUI::Window *p_parent) :
		GUI::MessageWindow(p_parent, PLACEMENT_CENTER) {

	GUI::WindowBox *box = new GUI::WindowBox("Quit");
	set_root_frame(box);
	box->add_frame(new GUI::Label("Really Quit?", GUI::Label::ALIGN_LEFT));
	GUI::CenterContainer *center = new GUI::CenterContainer;
	box->add_frame(center);
	// Kept in a member because ask() focuses it at each opening.
	exit_button = new GUI::Button("Exit");
	center->set_frame(exit_button);
	exit_button->pressed_signal.connect(this, &QuitWindow::exit_pressed);
}

void QuitWindow::ask() {

	exit_button->grab_focus();
	show();
}

void QuitWindow::exit_pressed() {
	exit_signal.call();
}
