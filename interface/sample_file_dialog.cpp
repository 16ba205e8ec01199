#include "interface/sample_file_dialog.h"

#include "core/audio_lock.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "fileio/loader.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "interface/load_messages.h"
#include "song/song.h"

namespace {

struct FilterEntry {
	const char *description;
	const char *extension;
};

const FilterEntry FILTERS[] = {
	{ "IT Sample", ".its" },
	{ "RIFF Wave File", ".wav" },
	{ "IT Song (Library)", ".it" },
	{ "XM Song (Library)", ".xm" },
	{ "S3M Song (Library)", ".s3m" },
};

} // namespace

void SampleFileDialog::set_target_sample(int p_slot) {

	target_sample = p_slot;
}

void SampleFileDialog::open() {

	// the check keeps its state while it is hidden
	if (core->song->get_use_instruments())
		make_instruments->show();
	else
		make_instruments->hide();
	show(MODE_LOAD_MULTIPLE);
	core->note_preview->stop_sample_preview();
}

bool SampleFileDialog::bypass_filters() {

	return file_system.is_inside_song();
}

void SampleFileDialog::file_selected(const GUI::String &p_entry) {

	core->note_preview->stop_sample_preview();
	if (file_system.is_inside_song())
		file_system.load_preview_sample(p_entry);
	else
		file_system.load_preview_sample(file_system.get_current_dir() + "/" + p_entry);
}

void SampleFileDialog::window_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	int action = KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers));
	if (action == KB_MAX)
		return;

	switch (action) {
		case KB_PLAYER_STOP_SONG:
		case KB_GLOBAL_RAISE_EDITING_OCTAVE:
		case KB_GLOBAL_LOWER_EDITING_OCTAVE:
			if (get_root() != this)
				get_root()->key_signal.call(p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
			return;
		default:
			break;
	}

	int note = core->editor->get_piano_note(action);
	if (note < 0)
		return;
	if (p_pressed)
		core->note_preview->preview_sample_note(note);
	else
		core->note_preview->release_sample_note(note);
}

void SampleFileDialog::load_chosen_files() {

	if (get_mode() != MODE_LOAD_MULTIPLE)
		return;

	Song *song = core->song;
	int chosen = get_selected_file_count();
	// slots from the target to the last one; a target outside them takes nothing
	int room = target_sample >= 0 && target_sample < Song::MAX_SAMPLES ? Song::MAX_SAMPLES - target_sample : 0;
	int loaded = 0;
	int first_error = Loader::FILE_OK;

	for (int i = 0; i < chosen && i < room; i++) {
		int slot = target_sample + i;
		Sample *target = song->get_sample(slot);

		if (!file_system.is_inside_song()) {
			if (i == 0 && !file_system.change_dir(get_selected_name(0))) {
				// a song (or a folder) was entered: show what is in it
				update_file_list();
				return;
			}
			// read apart and put in place at once; a failed load leaves the slot as it was
			int result = core->formats.load_sample(get_selected_file(i).utf8().get_data(), target);
			if (result != Loader::FILE_OK) {
				if (first_error == Loader::FILE_OK)
					first_error = result;
				continue;
			}
		} else {
			// copied apart: only taking the slot's place holds the audio lock;
			// the slot's old data goes with the copy, freed after the hold
			Sample copied;
			if (!file_system.copy_sample(get_selected_name(i), &copied))
				continue;
			loader_replace_sample(target, &copied);
		}
		loaded++;

		if (make_instruments->is_checked()) {
			AudioLock lock;
			song->make_instrument_from_sample(slot);
		}
	}

	hide();
	samples_loaded.call();

	if (const char *error = load_error_text(first_error)) {
		error_box->show(error);
	} else if (chosen > room) {
		error_box->show("Only " + GUI::String::num(loaded) + " of " + GUI::String::num(chosen) + " samples imported: no slot after " + GUI::String::num(Song::MAX_SAMPLES));
	}
}

void SampleFileDialog::dialog_hidden() {

	// the file previewed last is not held on: the song's memory is what
	// the main window's figure shows
	file_system.release_preview_sample();
}

SampleFileDialog::~SampleFileDialog() {
}

SampleFileDialog::SampleFileDialog(GUI::Window *p_parent, TrackerCore *p_core) :
		GUI::FileDialog(p_parent),
		core(p_core),
		file_system(p_core),
		target_sample(0),
		options(nullptr),
		make_instruments(nullptr),
		error_box(nullptr) {

	set_file_system(&file_system, false);
	key_signal.connect(this, &SampleFileDialog::window_key);
	files_chosen_signal.connect(this, &SampleFileDialog::load_chosen_files);
	hidden_signal.connect(this, &SampleFileDialog::dialog_hidden);

	clear_filters();
	for (const FilterEntry &f : FILTERS)
		add_filter(f.description, f.extension);

	options = new GUI::MarginGroup("Options");
	get_extra_vbox()->add_frame(options, 0);
	make_instruments = new GUI::CheckButton("Make Instrument(s) from Sample(s)");
	options->add_frame(make_instruments, 0);
	set_incremental_search(false);

	// shown after the dialog hid, so it is a window of the dialog's parent
	error_box = new GUI::MessageBox(p_parent ? p_parent : this);
}
