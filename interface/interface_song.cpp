// The "Song.." menu: new, open, save, export, clean up and quit.
#include "interface/interface.h"

#include "core/audio_lock.h"
#include "editing/editor_core.h"
#include "gui/base/window.h"
#include "gui/widgets/button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/question_box.h"
#include "interface/cleanup_window.h"
#include "interface/load_messages.h"
#include "interface/new_song_window.h"
#include "interface/quit_window.h"
#include "interface/save_messages.h"
#include "interface/wav_saver_dialog.h"
#include "song/song.h"
#include "song/song_fingerprint.h"

#include <cerrno>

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

const char *const SAVE_CHANGES_QUESTION = "Save changes to the song?";
const char *const SAVE_ERROR_TEXT = "Error Saving";

// index of the last folder separator of a path, -1 without one
int last_separator(const GUI::String &p_path) {
	for (int i = p_path.length() - 1; i >= 0; i--) {
		if (p_path[i] == '/' || p_path[i] == '\\')
			return i;
	}
	return -1;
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

	new_song_window = new NewSongWindow(window);
	new_song_window->confirmed_signal.connect(this, &Interface::new_song_proceed);
	cleanup_window = new CleanupWindow(window);
	cleanup_window->confirmed_signal.connect(this, &Interface::cleanup_remove);
	quit_window = new QuitWindow(window);
	quit_window->exit_signal.connect(this, &Interface::quit_exit_pressed);

	does_not_fit_question = new GUI::QuestionBox(window);
	does_not_fit_question->yes_signal.connect(this, &Interface::save_confirmed);
	does_not_fit_question->no_signal.connect(this, &Interface::drop_pending_action);

	save_changes_question = new GUI::QuestionBox(window, "Save", "Discard", "Cancel");
	save_changes_question->yes_signal.connect(this, &Interface::save_changes_pressed);
	save_changes_question->no_signal.connect(this, &Interface::discard_changes_pressed);
	save_changes_question->get_cancel_button()->pressed_signal.connect(this, &Interface::drop_pending_action);
	save_changes_question->cancel_signal.connect(this, &Interface::drop_pending_action);
}

void Interface::song_menu_selected(int p_id) {

	// a command of the user's own replaces one that waited for an answer
	pending_action = PENDING_NONE;
	switch (p_id) {
		case SONG_NEW:
			ask_to_save_then(PENDING_NEW);
			break;
		case SONG_OPEN:
			ask_to_save_then(PENDING_OPEN);
			break;
		case SONG_SAVE:
			if (song_file_name.empty()) {
				show_save_as_dialog();
				break;
			}
			save_song_as(song_file_name, false);
			break;
		case SONG_SAVE_AS:
			show_save_as_dialog();
			break;
		case SONG_EXPORT_WAV:
			if (wav_saver_dialog)
				wav_saver_dialog->show();
			break;
		case SONG_CLEAN_UP:
			cleanup_window->ask();
			break;
		case SONG_QUIT:
			show_quit_window();
			break;
		default:
			break;
	}
}

void Interface::show_save_as_dialog() {

	set_filters(song_dialog, SAVE_FILTERS, (int)(sizeof(SAVE_FILTERS) / sizeof(SAVE_FILTERS[0])));
	// a song with a file opens the dialog in its folder, its name ready
	int separator = last_separator(song_file_name);
	if (separator > 0)
		song_dialog->set_dir(song_file_name.left(separator));
	else if (separator == 0)
		song_dialog->set_dir("/");
	song_dialog->show(GUI::FileDialog::MODE_SAVE);
	song_dialog->set_file_name(song_file_name.substr(separator + 1, song_file_name.length() - separator - 1));
}

/* changes */

bool Interface::is_song_changed() const {
	return song_fingerprint(*tracker_core.song) != saved_fingerprint;
}

void Interface::mark_song_saved() {
	saved_fingerprint = song_fingerprint(*tracker_core.song);
}

void Interface::ask_to_save_then(int p_action) {

	if (!is_song_changed()) {
		start_action(p_action);
		return;
	}
	pending_action = p_action;
	// RETURN saves
	save_changes_question->get_yes_button()->grab_focus();
	save_changes_question->show(SAVE_CHANGES_QUESTION);
}

void Interface::start_action(int p_action) {

	switch (p_action) {
		case PENDING_NEW:
			new_song_window->ask();
			song_file_name = GUI::String();
			break;
		case PENDING_OPEN:
			set_filters(song_dialog, OPEN_FILTERS, (int)(sizeof(OPEN_FILTERS) / sizeof(OPEN_FILTERS[0])));
			song_dialog->show(GUI::FileDialog::MODE_LOAD);
			break;
		case PENDING_QUIT:
			quit_window->ask();
			break;
		default:
			break;
	}
}

void Interface::continue_action(int p_action) {

	// the changes are saved or given up: a quit asks nothing more
	if (p_action == PENDING_QUIT)
		exit_requested = true;
	else
		start_action(p_action);
}

void Interface::save_changes_pressed() {

	// pending_action stays: a save that succeeds goes on with it
	if (song_file_name.empty())
		show_save_as_dialog();
	else
		save_song_as(song_file_name, false);
}

void Interface::discard_changes_pressed() {

	int action = pending_action;
	pending_action = PENDING_NONE;
	continue_action(action);
}

void Interface::drop_pending_action() {
	pending_action = PENDING_NONE;
}

void Interface::open_song(GUI::String p_path) {

	on_stop();
	int result = tracker_core.formats.load_song(p_path.utf8().get_data(), tracker_core.song);
	if (result == Loader::FILE_OK) {
		song_file_name = p_path;
		song_does_not_fit = tracker_core.formats.get_last_song_does_not_fit();
		// a block marked in the song before means nothing in this one
		tracker_core.editor->unmark_block();
	}
	if (const char *error = load_error_text(result))
		message_box->show(GUI::String(error) + LOAD_KEPT_NOTE);

	int first = tracker_core.song->get_order(0);
	if (first >= 0 && first < Song::MAX_PATTERNS) {
		tracker_core.editor->set_current_pattern(first);
		tracker_core.editor->change_flags |= EditorCore::CHANGED_ALL;
	}
	refresh_all();
	if (result == Loader::FILE_OK)
		mark_song_saved();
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

	errno = 0;
	int result = tracker_core.formats.save_song(pending_save_path.utf8().get_data(), tracker_core.song);
	int error = errno;
	if (result != Saver::SAVE_OK) {
		// what waited for the save does not go on
		pending_action = PENDING_NONE;
		if (result == Saver::SAVE_UNKNOWN_EXTENSION)
			message_box->show("Unknown File Extension");
		else if (result == Saver::SAVE_ERROR)
			message_box->show(save_failure_text(SAVE_ERROR_TEXT, error));
		return;
	}
	if (pending_save_takes_name)
		song_file_name = pending_save_path;
	song_does_not_fit = false; // the file now holds the song as it is
	mark_song_saved();

	int action = pending_action;
	pending_action = PENDING_NONE;
	continue_action(action);
}

void Interface::new_song_proceed() {

	bool keep_patterns = new_song_window->is_checked(NewSongWindow::KEEP_PATTERNS);
	bool keep_samples = new_song_window->is_checked(NewSongWindow::KEEP_SAMPLES);
	bool keep_instruments = new_song_window->is_checked(NewSongWindow::KEEP_INSTRUMENTS);
	bool keep_variables = new_song_window->is_checked(NewSongWindow::KEEP_VARIABLES);
	// as for opening a song: nothing plays what is cleared, and the audio
	// thread reads nothing while it changes
	on_stop();
	{
		AudioLock lock;
		tracker_core.song->clear(!keep_patterns, !keep_samples, !keep_instruments, !keep_variables);
		prepare_new_song();
	}
	if (!keep_patterns && !keep_samples && !keep_instruments)
		song_does_not_fit = false; // nothing of the loaded file is left
	// what was kept is saved nowhere yet: the song counts as changed unless
	// it is as empty as a new one
	saved_fingerprint = new_song_fingerprint;
	refresh_all();
}

void Interface::prepare_new_song() {

	Song *song = tracker_core.song;
	if (song->get_next_order(-1) < 0 && song->get_order(0) == Song::ORDER_NONE)
		song->set_order(0, 0);
	EditorCore *editor = tracker_core.editor;
	editor->unmark_block();
	editor->instrument_memory = FIRST_INSTRUMENT;
	screen_set_current_sample(FIRST_INSTRUMENT);
	screen_set_current_instrument(FIRST_INSTRUMENT);
}

void Interface::cleanup_remove() {

	Song *song = tracker_core.song;
	{
		// the song plays on: the audio thread reads nothing while it changes
		AudioLock lock;
		if (cleanup_window->is_checked(CleanupWindow::UNUSED_ORDERS))
			song->cleanup_unused_orders();
		if (cleanup_window->is_checked(CleanupWindow::UNUSED_PATTERNS))
			song->cleanup_unused_patterns();
		if (cleanup_window->is_checked(CleanupWindow::UNUSED_INSTRUMENTS))
			song->cleanup_unused_instruments();
		if (cleanup_window->is_checked(CleanupWindow::UNUSED_SAMPLES))
			song->cleanup_unused_samples();
		if (cleanup_window->is_checked(CleanupWindow::RESET_PANNINGS))
			song->reset_default_pannings();
		if (cleanup_window->is_checked(CleanupWindow::RESET_VOLUMES))
			song->reset_default_volumes();
	}
	refresh_all();
}

void Interface::quit_exit_pressed() {
	exit_requested = true;
}

void Interface::show_quit_window() {

	pending_action = PENDING_NONE;
	ask_to_save_then(PENDING_QUIT);
}
