// The shown sample: the list, the parameter controls, the piano keys.
#include "interface/sample_screen.h"

#include "core/audio_lock.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/list.h"
#include "gui/widgets/range.h"
#include "gui/widgets/slider.h"
#include "interface/sample_editor.h"
#include "interface/sample_file_dialog.h"
#include "interface/slider_value.h"
#include "interface/sample_status_list.h"
#include "song/instrument.h"
#include "song/song.h"

namespace {

// a slider's value as the sample's byte: truncated, the low 8 bits kept
uint8_t slider_byte(const GUI::HSlider *p_slider, int p_offset = 0) {
	// With the pan slider at -10 and an offset of 32 this gives 22.
	return (uint8_t)((int)p_slider->get_range()->get_value() + p_offset);
}

void show_value(GUI::HSlider *p_slider, int p_value) {
	p_slider->get_range()->set_value(p_value);
}

} // namespace

// Null means an index outside the slots or a slot for which the song returns no sample; callers
// stop in both cases.
Sample *SampleScreen::get_current() const {
	if (current_sample < 0 || current_sample >= Song::MAX_SAMPLES)
		return nullptr;
	return tracker->song->get_sample(current_sample);
}

// Makes a slot current and loads its values into the widgets. An index outside the slots leaves
// everything as it was.
void SampleScreen::select_sample(int p_index) {

	// the current sample stays a slot number
	if (p_index < 0 || p_index >= Song::MAX_SAMPLES)
		return;
	current_sample = p_index;
	Sample *sample = get_current();
	if (!sample)
		return;
	// Setting a slider can call apply_parameters, which writes all controls at once. Without this
	// flag the first slider set would store the previous sample's remaining values in this one.
	// The early returns lie above this line, so the flag cannot stay set.
	updating = true;

	sample_editor->set_sample(sample->get_sample_id());
	show_value(global_volume_slider, sample->get_global_volume());
	show_value(default_volume_slider, sample->get_default_volume());
	show_value(pan_slider, sample->get_pan() - PAN_CENTER);
	pan_check->set_checked(sample->get_pan_enabled());
	vibrato_wave_combo->select(sample->get_vibrato_type());
	show_value(vibrato_speed_slider, sample->get_vibrato_speed());
	show_value(vibrato_depth_slider, sample->get_vibrato_depth());
	show_value(vibrato_rate_slider, sample->get_vibrato_rate());

	tracker->note_preview->set_preview_sample(sample->get_sample_id());

	// Unless set_current_sample is running, the pattern editor's instrument follows the sample.
	// With instruments in use, that is the lowest-numbered one whose note map contains this
	// sample; if none does, the memory stays unchanged.
	if (!selecting) {
		Song *song = tracker->song;
		EditorCore *editor = tracker->editor;
		if (song->get_use_instruments()) {
			for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
				const Instrument *instrument = song->get_instrument(i);
				if (!instrument)
					continue;
				bool maps = false;
				// The loop ends at the first matching note: one note that plays the sample is
				// enough.
				for (int note = 0; note < Note::NOTES && !maps; note++)
					maps = instrument->get_sample_number((uint8_t)note) == p_index;
				if (maps) {
					editor->instrument_memory = i;
					instrument_changed.call(i);
					break;
				}
			}
		} else {
			// Without instruments, the sample's index itself serves as the instrument number, and
			// no signal is sent.
			editor->instrument_memory = p_index;
		}
	}
	updating = false;
}

// Writes every control into the current sample, whichever one changed. It does nothing while
// select_sample is filling the widgets.
void SampleScreen::apply_parameters() {

	if (updating)
		return;
	Sample *sample = get_current();
	if (!sample)
		return;
	// Held to the end of the function, so the audio side meets the parameters either all old or
	// all new.
	AudioLock lock;
	sample->set_global_volume(slider_byte(global_volume_slider));
	sample->set_default_volume(slider_byte(default_volume_slider));
	// Undoes the shift made for display: slider 0 is stored as 32, and -32 as 0.
	sample->set_pan(slider_byte(pan_slider, PAN_CENTER));
	sample->set_pan_enabled(pan_check->is_checked());
	sample->set_vibrato_type(vibrato_wave_combo->get_selected());
	// The vibrato numbers are passed together with the stored value, so each must be read from the
	// sample before it is overwritten.
	sample->set_vibrato_speed((uint8_t)kept_or_slider_value(sample->get_vibrato_speed(), vibrato_speed_slider));
	sample->set_vibrato_depth((uint8_t)kept_or_slider_value(sample->get_vibrato_depth(), vibrato_depth_slider));
	sample->set_vibrato_rate((uint8_t)kept_or_slider_value(sample->get_vibrato_rate(), vibrato_rate_slider));
}

void SampleScreen::value_changed(double) {
	apply_parameters();
}

void SampleScreen::choice_changed(int) {
	apply_parameters();
}

// Rewrites all the row texts, with a blank for a slot that has no sample, then selects the current
// slot again.
void SampleScreen::update_sample_list() {

	Song *song = tracker->song;
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		const Sample *sample = song->get_sample(i);
		sample_list->set_string(sample ? sample->get_name() : "", i);
	}
	sample_list->select(current_sample, false);
	// Called even though the index is the same, because the slot may hold other data now.
	select_sample(current_sample);
}

// Selects a slot from code. The flag makes select_sample leave the pattern editor's instrument
// alone, unlike a click in the list.
void SampleScreen::set_current_sample(int p_index) {

	selecting = true;
	sample_list->select(p_index, false);
	select_sample(p_index);
	selecting = false;
}

void SampleScreen::update_playback_position() {

	sample_editor->update_positions();
	status_list->update();
}

// Call this after set_in_window; before that there are no dialogs to take the directory.
void SampleScreen::set_sample_path(const GUI::String &p_directory) {

	if (file_dialog)
		file_dialog->set_dir(p_directory);
	if (sample_file_dialog)
		sample_file_dialog->set_dir(p_directory);
}

// Plays the current sample from the piano keys and moves between slots with the page keys. The
// repeat flag is ignored, so a held page key keeps stepping.
void SampleScreen::piano_key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	// Key bindings are looked up by key code and modifiers combined in one number.
	int action = KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers));
	if (action == KB_MAX)
		return;
	int note = tracker->editor->get_piano_note(action);
	// A negative note means the action is not a piano key. Piano keys need their release as well,
	// which ends the preview; the page keys below act on the press alone.
	if (note >= 0) {
		if (p_pressed)
			tracker->note_preview->preview_sample_note(note);
		else
			tracker->note_preview->release_sample_note(note);
		return;
	}
	if (!p_pressed)
		return;
	// the neighbour slots, stopping at the first and the last
	if (action == KB_CURSOR_PAGE_UP && current_sample > 0)
		set_current_sample(current_sample - 1);
	else if (action == KB_CURSOR_PAGE_DOWN && current_sample < Song::MAX_SAMPLES - 1)
		set_current_sample(current_sample + 1);
}
