#include "interface/new_song_window.h"

#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/window_box.h"

namespace {

const char *const TITLE = "New Song";

const char *const CHECK_TEXTS[NewSongWindow::KEEP_COUNT] = {
	"Keep Patterns",
	"Keep Instruments",
	"Keep Samples",
	"Keep Variables",
};

} // namespace

NewSongWindow::NewSongWindow(GUI::Window *p_parent) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER) {

	GUI::WindowBox *box = new GUI::WindowBox(TITLE);
	set_root_frame(box);
	box->add_frame(new GUI::MarginGroup(TITLE));
	for (int i = 0; i < KEEP_COUNT; i++) {
		checks[i] = new GUI::CheckButton(CHECK_TEXTS[i]);
		box->add_frame(checks[i]);
	}
	GUI::CenterContainer *center = new GUI::CenterContainer;
	box->add_frame(center);
	GUI::Button *proceed = new GUI::Button("Proceed");
	center->set_frame(proceed);
	proceed->pressed_signal.connect(this, &NewSongWindow::proceed_pressed);
}

void NewSongWindow::ask() {

	for (GUI::CheckButton *check : checks)
		check->set_checked(false);
	show();
}

bool NewSongWindow::keeps(int p_what) const {
	return p_what >= 0 && p_what < KEEP_COUNT && checks[p_what]->is_checked();
}

void NewSongWindow::proceed_pressed() {

	hide();
	proceed_signal.call();
}
