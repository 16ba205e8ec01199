// The "File.." menu, renaming, and the sample dialogs' results.
#include "interface/sample_screen.h"

#include "core/audio_lock.h"
#include "editing/tracker_core.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/list.h"
#include "gui/widgets/message_box.h"
#include "interface/sample_editor.h"
#include "interface/sample_file_dialog.h"
#include "interface/save_messages.h"
#include "song/song.h"

#include <cerrno>

namespace {

const char *const SAVE_FAILED = "Error Saving";
const char *const SAVE_UNKNOWN_EXTENSION = "Unknown File Extension";

} // namespace

// Before set_in_window has made the message box, the text is silently dropped.
void SampleScreen::show_message(const GUI::String &p_text) {
	if (message_box)
		message_box->show(p_text);
}

// Runs one File command on the current slot. Commands that change the slot hold the audio lock
// just for the change and refresh the widgets after releasing it.
void SampleScreen::file_menu_item(int p_id) {

	Sample *sample = get_current();
	if (!sample)
		return;
	switch (p_id) {
		case FILE_CLEAR: {
			{
				AudioLock lock;
				sample->reset();
			}
			// Besides the names, this selects the slot again, so the editor, the sliders and the
			// note preview take over the sample's new state.
			update_sample_list();
		} break;
		case FILE_LOAD: {
			if (!sample_file_dialog)
				return;
			// The target is set before opening, so the dialog knows the slot it loads into.
			sample_file_dialog->set_target_sample(current_sample);
			sample_file_dialog->open();
		} break;
		case FILE_SAVE: {
			// A slot without sample data has nothing to save, so no dialog appears.
			if (sample->get_sample_id().is_null() || !file_dialog)
				return;
			// The same dialog serves each save; without clearing, the two filters would be added
			// again every time.
			file_dialog->clear_filters();
			file_dialog->add_filter("IT Sample", ".its");
			file_dialog->add_filter("RIFF Wave File", ".wav");
			file_dialog->show(GUI::FileDialog::MODE_SAVE);
		} break;
		case FILE_COPY: {
			// nothing plays the clipboard, and reading needs no audio lock
			clipboard = *sample;
			clipboard_filled = true;
		} break;
		case FILE_CUT: {
			// The copy has to come before the reset, which empties the slot.
			clipboard = *sample;
			clipboard_filled = true;
			{
				AudioLock lock;
				sample->reset();
			}
			update_sample_list();
		} break;
		case FILE_PASTE: {
			// nothing was copied: the slot keeps its sample
			if (!clipboard_filled)
				return;
			// the data is copied apart; the slot takes it in one short hold
			Sample pasted(clipboard);
			{
				AudioLock lock;
				// The id is taken out of the temporary before the assignment, so the assignment
				// under the lock meets a null id and has no sample data to duplicate. The slot
				// then receives the id itself, and the temporary no longer refers to the data when
				// it is destroyed.
				Sample_ID data = pasted.get_sample_id();
				pasted.set_sample_id(Sample_ID());
				*sample = pasted;
				sample->set_sample_id(data);
			}
			update_sample_list();
		} break;
		case FILE_MAKE_INSTRUMENT: {
			Song *song = tracker->song;
			if (!song->get_use_instruments())
				return;
			// The row comes from the list's selection, not from current_sample, and is checked
			// because it may be no valid slot.
			int row = sample_list->get_selected(0);
			if (row < 0 || row >= Song::MAX_SAMPLES)
				return;
			{
				AudioLock lock;
				song->make_instrument_from_sample(row);
			}
			samples_changed.call();
		} break;
		default:
			break;
	}
}

void SampleScreen::edit_menu_item(int p_id) {
	sample_editor->run_edit_command(p_id);
}

// Receives the path from the save dialog and writes the current sample, reporting a failure in the
// message box.
void SampleScreen::file_chosen(GUI::String p_path) {

	if (!file_dialog || file_dialog->get_mode() != GUI::FileDialog::MODE_SAVE)
		return;
	Sample *sample = get_current();
	if (!sample)
		return;
	// Cleared first so that an old error is not blamed on this save, and copied right after it
	// because later calls may overwrite errno.
	errno = 0;
	Saver::Error result = tracker->formats.save_sample(p_path.utf8().get_data(), sample);
	int error = errno;
	if (result == Saver::SAVE_UNKNOWN_EXTENSION)
		show_message(SAVE_UNKNOWN_EXTENSION);
	else if (result != Saver::SAVE_OK)
		show_message(save_failure_text(SAVE_FAILED, error));
}

// The edited row may differ from the current sample, so the name goes to the slot of that row.
void SampleScreen::sample_renamed(int p_row, GUI::String p_text) {

	if (p_row < 0 || p_row >= Song::MAX_SAMPLES)
		return;
	Sample *sample = tracker->song->get_sample(p_row);
	if (sample)
		sample->set_name(p_text.substr(0, NAME_MAX_LENGTH).ascii(false).get_data());
}

void SampleScreen::samples_loaded() {

	update_sample_list();
	samples_changed.call();
}
