// The "Song.." menu: new, open, save, export, clean up and quit.
#include "interface/interface.h"

#include "editing/editor_core.h"
#include "gui/base/window.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_box.h"
#include "song/song.h"

void Interface::build_song_windows() {

	quit_window = new GUI::Window(window, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::WindowBox *box = new GUI::WindowBox("Quit");
	quit_window->set_root_frame(box);
	box->add_frame(new GUI::Label("Really Quit?", GUI::Label::ALIGN_LEFT));
	GUI::CenterContainer *center = new GUI::CenterContainer;
	box->add_frame(center);
	GUI::Button *exit_button = new GUI::Button("Exit");
	center->set_frame(exit_button);
	exit_button->pressed_signal.connect(this, &Interface::quit_exit_pressed);
}

void Interface::song_menu_selected(int p_id) {

	switch (p_id) {
		case SONG_QUIT:
			show_quit_window();
			break;
		default:
			break;
	}
}

void Interface::open_song(GUI::String p_path) {

	static const char *const LOAD_MESSAGES[] = {
		nullptr, "Unknown File Type", "Can't Open File!", "File Corrupted", "Out Of Memory"
	};

	on_stop();
	int result = tracker_core.formats.load_song(p_path.utf8().get_data(), tracker_core.song);
	if (result == Loader::FILE_OK)
		song_file_name = p_path;
	if (result > 0 && result < (int)(sizeof(LOAD_MESSAGES) / sizeof(LOAD_MESSAGES[0])))
		message_box->show(LOAD_MESSAGES[result]);

	int first = tracker_core.song->get_order(0);
	if (first >= 0 && first <= PATTERN_NUMBER_MAX) {
		tracker_core.editor->set_current_pattern(first);
		tracker_core.editor->change_flags |= EditorCore::CHANGED_ALL;
	}
	refresh_all();
}

void Interface::song_file_chosen(GUI::String p_path) {
	(void)p_path;
}

void Interface::new_song_proceed() {
}

void Interface::cleanup_remove() {
}

void Interface::quit_exit_pressed() {
	exit_requested = true;
}

void Interface::show_quit_window() {
	quit_window->show();
}
