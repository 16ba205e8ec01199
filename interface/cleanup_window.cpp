#include "interface/cleanup_window.h"

#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/window_box.h"

namespace {

const char *const CHECK_TEXTS[CleanupWindow::CHOICE_COUNT] = {
	"Unused Patterns",
	"Unused Instruments",
	"Unused Samples",
	"Unused Orders",
	"Reset Default Volumes",
	"Reset Default Pannings",
};

// a line between what is removed and what is reset
const int FIRST_RESET = CleanupWindow::RESET_VOLUMES;

} // namespace

CleanupWindow::CleanupWindow(GUI::Window *p_parent) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER) {

	GUI::WindowBox *box = new GUI::WindowBox("Clean Up");
	set_root_frame(box);
	for (int i = 0; i < CHOICE_COUNT; i++) {
		if (i == FIRST_RESET)
			box->add_frame(new GUI::HSeparator);
		checks[i] = new GUI::CheckButton(CHECK_TEXTS[i]);
		box->add_frame(checks[i]);
	}
	GUI::CenterContainer *center = new GUI::CenterContainer;
	box->add_frame(center);
	GUI::Button *remove = new GUI::Button("Remove");
	center->set_frame(remove);
	remove->pressed_signal.connect(this, &CleanupWindow::remove_pressed);
}

void CleanupWindow::ask() {

	for (GUI::CheckButton *check : checks)
		check->set_checked(false);
	show();
}

bool CleanupWindow::is_chosen(int p_choice) const {
	return p_choice >= 0 && p_choice < CHOICE_COUNT && checks[p_choice]->is_checked();
}

void CleanupWindow::remove_pressed() {

	hide();
	remove_signal.call();
}
