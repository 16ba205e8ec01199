// The "File.." commands of the Instruments page: clear, load, save, the
// clipboard and the remaps.
#include "interface/instrument_screen.h"

#include "core/audio_lock.h"
#include "editing/tracker_core.h"
#include "fileio/loader.h"
#include "fileio/saver.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "interface/load_messages.h"
#include "song/song.h"

namespace {

const char *save_error_text(Saver::Error p_error) {
	switch (p_error) {
		case Saver::SAVE_UNKNOWN_EXTENSION:
			return "Unknown File Extension";
		case Saver::SAVE_ERROR:
			return "Error Saving (Can't Create file)";
		default:
			return nullptr;
	}
}

} // namespace

void InstrumentScreen::replace_instrument(const Instrument &p_with) {

	// the player reads the record while a song or a preview plays
	AudioLock lock;
	*core->song->get_instrument(current_instrument) = p_with;
}

void InstrumentScreen::file_menu_item(int p_id) {

	Song *song = core->song;
	Instrument *ins = song->get_instrument(current_instrument);
	if (!ins || p_id < 0 || p_id >= FILE_ITEM_COUNT)
		return;

	switch (p_id) {
		case FILE_CLEAR: {
			AudioLock lock;
			ins->reset(); // the samples it plays stay
		} break;
		case FILE_CLEAR_WITH_SAMPLES: {
			{
				// the song resets the slots and the record field by field
				AudioLock lock;
				song->clear_instrument_with_samples(current_instrument);
			}
			sample_list_changed.call();
		} break;
		case FILE_LOAD:
			show_file_dialog(GUI::FileDialog::MODE_LOAD_MULTIPLE);
			return;
		case FILE_SAVE:
			show_file_dialog(GUI::FileDialog::MODE_SAVE);
			return;
		case FILE_COPY:
			clipboard = *ins;
			return;
		case FILE_CUT: {
			clipboard = *ins;
			AudioLock lock;
			ins->reset();
		} break;
		case FILE_PASTE:
			replace_instrument(clipboard);
			break;
		case FILE_REMAP: {
			// copies and resets whole records the player reads
			AudioLock lock;
			song->separate_instrument_samples(current_instrument);
		} break;
		case FILE_REMAP_ALL:
			for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
				AudioLock lock;
				song->separate_instrument_samples(i);
			}
			break;
	}
	update_instrument_list();
}

void InstrumentScreen::show_file_dialog(int p_mode) {

	if (!file_dialog)
		return;
	file_dialog->clear_filters();
	file_dialog->add_filter("IT Instrument", ".iti");
	if (p_mode != GUI::FileDialog::MODE_SAVE)
		file_dialog->add_filter("FT2 Instrument", ".xi");
	file_dialog->show(p_mode);
}

void InstrumentScreen::files_chosen() {
	file_chosen(GUI::String());
}

void InstrumentScreen::file_chosen(GUI::String p_path) {

	if (!file_dialog)
		return;
	file_dialog->hide();
	int mode = file_dialog->get_mode();
	if (mode == GUI::FileDialog::MODE_LOAD_MULTIPLE)
		load_files();
	else if (mode == GUI::FileDialog::MODE_SAVE)
		save_file(p_path);
	update_instrument_list();
}

void InstrumentScreen::load_files() {

	bool samples_changed = false;
	int count = file_dialog->get_selected_file_count();
	// files beyond the last slot are not loaded
	for (int i = 0; i < count && current_instrument + i < Song::MAX_INSTRUMENTS; i++) {
		if (load_file(file_dialog->get_selected_file(i), current_instrument + i))
			samples_changed = true;
	}
	if (samples_changed)
		sample_list_changed.call();
}

bool InstrumentScreen::load_file(const GUI::String &p_path, int p_slot) {

	Song *song = core->song;
	// the loader reads the file apart and puts the instrument and its
	// samples in place at once; a load that fails changes nothing
	Sample_ID before[Song::MAX_SAMPLES];
	for (int s = 0; s < Song::MAX_SAMPLES; s++)
		before[s] = song->get_sample(s)->get_sample_id();

	Loader::Error err = core->formats.load_instrument(p_path.utf8().get_data(), song, p_slot);
	if (err != Loader::FILE_OK) {
		const char *text = load_error_text(err);
		if (text && message_box)
			message_box->show(text);
		return false;
	}

	for (int s = 0; s < Song::MAX_SAMPLES; s++) {
		if (song->get_sample(s)->get_sample_id() != before[s])
			return true;
	}
	return false;
}

void InstrumentScreen::save_file(const GUI::String &p_path) {

	// no extension is added: only a name ending in ".iti" is saved
	Saver::Error err = core->formats.save_instrument(p_path.utf8().get_data(), core->song, current_instrument);
	const char *text = save_error_text(err);
	if (text && message_box)
		message_box->show(text);
}
