// The "Song.." menu: new, open, save, export, clean up and quit.
#include "interface/interface.h"

#include "core/audio_lock.h"
#include "editing/editor_core.h"
#include "gui/base/window.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/window_box.h"
#include "interface/load_messages.h"
#include "interface/wav_saver_dialog.h"
#include "song/song.h"

namespace {

struct FilterEntry {
	const char *description;
	const char *extension;
};

const FilterEntry OPEN_FILTERS[] = {
	{ "Impulse Tracker", ".it" },
	{ "Fast Tracker 2", ".xm" },
	{ "Scream Tracker 3", ".s3m" },
	{ "Standard Module", ".mod" },
};

const FilterEntry SAVE_FILTERS[] = {
	{ "Impulse Tracker", ".it" },
	{ "Fast Tracker 2", ".xm" },
};

// a failed load leaves the song as it was
const char *const LOAD_KEPT_NOTE = " - the song stays as it was";

const char *const DOES_NOT_FIT_QUESTION = "The file held more than this song keeps: saving loses that part. Save anyway?";

GUI::Window *make_popup(GUI::Window *p_parent) {
	return new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
}

GUI::CheckButton *add_check(GUI::WindowBox *p_box, const char *p_text) {
	GUI::CheckButton *check = new GUI::CheckButton(p_text);
	p_box->add_frame(check);
	return check;
}

GUI::Button *add_centered_button(GUI::WindowBox *p_box, const char *p_text) {
	GUI::CenterContainer *center = new GUI::CenterContainer;
	p_box->add_frame(center);
	GUI::Button *button = new GUI::Button(p_text);
	center->set_frame(button);
	return button;
}

void set_filters(GUI::FileDialog *p_dialog, const FilterEntry *p_filters, int p_count) {
	p_dialog->clear_filters();
	for (int i = 0; i < p_count; i++)
		p_dialog->add_filter(p_filters[i].description, p_filters[i].extension);
}

} // namespace

void Interface::build_song_windows() {

	song_dialog = new GUI::FileDialog(window);
	song_dialog->file_chosen_signal.connect(this, &Interface::song_file_chosen);
	song_dialog->set_dir(default_paths.song_path);

	new_song_window = make_popup(window);
	GUI::WindowBox *new_box = new GUI::WindowBox("New Song");
	new_song_window->set_root_frame(new_box);
	new_box->add_frame(new GUI::MarginGroup("New Song"));
	keep_patterns = add_check(new_box, "Keep Patterns");
	keep_instruments = add_check(new_box, "Keep Instruments");
	keep_samples = add_check(new_box, "Keep Samples");
	keep_variables = add_check(new_box, "Keep Variables");
	add_centered_button(new_box, "Proceed")->pressed_signal.connect(this, &Interface::new_song_proceed);

	cleanup_window = make_popup(window);
	GUI::WindowBox *clean_box = new GUI::WindowBox("Clean Up");
	cleanup_window->set_root_frame(clean_box);
	clean_patterns = add_check(clean_box, "Unused Patterns");
	clean_instruments = add_check(clean_box, "Unused Instruments");
	clean_samples = add_check(clean_box, "Unused Samples");
	clean_orders = add_check(clean_box, "Unused Orders");
	clean_box->add_frame(new GUI::HSeparator);
	reset_volumes = add_check(clean_box, "Reset Default Volumes");
	reset_pannings = add_check(clean_box, "Reset Default Pannings");
	add_centered_button(clean_box, "Remove")->pressed_signal.connect(this, &Interface::cleanup_remove);

	quit_window = make_popup(window);
	GUI::WindowBox *quit_box = new GUI::WindowBox("Quit");
	quit_window->set_root_frame(quit_box);
	quit_box->add_frame(new GUI::Label("Really Quit?", GUI::Label::ALIGN_LEFT));
	add_centered_button(quit_box, "Exit")->pressed_signal.connect(this, &Interface::quit_exit_pressed);

	does_not_fit_question = new GUI::QuestionBox(window);
	does_not_fit_question->yes_signal.connect(this, &Interface::save_confirmed);
}

void Interface::song_menu_selected(int p_id) {

	switch (p_id) {
		case SONG_NEW:
			keep_patterns->set_checked(false);
			keep_instruments->set_checked(false);
			keep_samples->set_checked(false);
			keep_variables->set_checked(false);
			new_song_window->show();
			song_file_name = GUI::String();
			break;
		case SONG_OPEN:
			set_filters(song_dialog, OPEN_FILTERS, (int)(sizeof(OPEN_FILTERS) / sizeof(OPEN_FILTERS[0])));
			song_dialog->show(GUI::FileDialog::MODE_LOAD);
			break;
		case SONG_SAVE:
			if (song_file_name.empty()) {
				song_menu_selected(SONG_SAVE_AS);
				break;
			}
			save_song_as(song_file_name, false);
			break;
		case SONG_SAVE_AS:
			set_filters(song_dialog, SAVE_FILTERS, (int)(sizeof(SAVE_FILTERS) / sizeof(SAVE_FILTERS[0])));
			song_dialog->show(GUI::FileDialog::MODE_SAVE);
			break;
		case SONG_EXPORT_WAV:
			if (wav_saver_dialog)
				wav_saver_dialog->show();
			break;
		case SONG_CLEAN_UP:
			clean_patterns->set_checked(false);
			clean_instruments->set_checked(false);
			clean_samples->set_checked(false);
			clean_orders->set_checked(false);
			reset_volumes->set_checked(false);
			reset_pannings->set_checked(false);
			cleanup_window->show();
			break;
		case SONG_QUIT:
			show_quit_window();
			break;
		default:
			break;
	}
}

void Interface::open_song(GUI::String p_path) {

	on_stop();
	int result = tracker_core.formats.load_song(p_path.utf8().get_data(), tracker_core.song);
	if (result == Loader::FILE_OK) {
		song_file_name = p_path;
		song_does_not_fit = tracker_core.formats.get_last_song_does_not_fit();
	}
	if (const char *error = load_error_text(result))
		message_box->show(GUI::String(error) + LOAD_KEPT_NOTE);

	int first = tracker_core.song->get_order(0);
	if (first >= 0 && first <= PATTERN_NUMBER_MAX) {
		tracker_core.editor->set_current_pattern(first);
		tracker_core.editor->change_flags |= EditorCore::CHANGED_ALL;
	}
	refresh_all();
}

void Interface::song_file_chosen(GUI::String p_path) {

	switch (song_dialog->get_mode()) {
		case GUI::FileDialog::MODE_LOAD:
			open_song(p_path);
			break;
		case GUI::FileDialog::MODE_SAVE:
			save_song_as(p_path, true);
			break;
		default:
			break;
	}
}

void Interface::save_song_as(const GUI::String &p_path, bool p_takes_name) {

	pending_save_path = p_path;
	pending_save_takes_name = p_takes_name;
	// the file the song came from held more than it keeps: ask first
	if (song_does_not_fit) {
		does_not_fit_question->show(DOES_NOT_FIT_QUESTION);
		return;
	}
	save_confirmed();
}

void Interface::save_confirmed() {

	int result = tracker_core.formats.save_song(pending_save_path.utf8().get_data(), tracker_core.song);
	if (result == Saver::SAVE_UNKNOWN_EXTENSION) {
		message_box->show("Unknown File Extension");
	} else if (result == Saver::SAVE_ERROR) {
		message_box->show("Error Saving");
	} else if (result == Saver::SAVE_OK) {
		if (pending_save_takes_name)
			song_file_name = pending_save_path;
		song_does_not_fit = false; // the file now holds the song as it is
	}
}

void Interface::new_song_proceed() {

	new_song_window->hide();
	// as for opening a song: nothing plays what is cleared, and the audio
	// thread reads nothing while it changes
	on_stop();
	{
		AudioLock lock;
		tracker_core.song->clear(!keep_patterns->is_checked(), !keep_samples->is_checked(),
				!keep_instruments->is_checked(), !keep_variables->is_checked());
	}
	if (!keep_patterns->is_checked() && !keep_samples->is_checked() && !keep_instruments->is_checked())
		song_does_not_fit = false; // nothing of the loaded file is left
	refresh_all();
}

void Interface::cleanup_remove() {

	cleanup_window->hide();
	Song *song = tracker_core.song;
	{
		// the song plays on: the audio thread reads nothing while it changes
		AudioLock lock;
		if (clean_orders->is_checked())
			song->cleanup_unused_orders();
		if (clean_patterns->is_checked())
			song->cleanup_unused_patterns();
		if (clean_instruments->is_checked())
			song->cleanup_unused_instruments();
		if (clean_samples->is_checked())
			song->cleanup_unused_samples();
		if (reset_pannings->is_checked())
			song->reset_default_pannings();
		if (reset_volumes->is_checked())
			song->reset_default_volumes();
	}
	refresh_all();
}

void Interface::quit_exit_pressed() {
	exit_requested = true;
}

void Interface::show_quit_window() {
	quit_window->show();
}
