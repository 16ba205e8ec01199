/*
 * Stores the settings of an instrument: its note and sample maps, the volume, pan and pitch groups
 * with their envelopes, and its name. Numbers are range-checked before they are stored. reset()
 * brings all of these to a known start, and the constructor relies on it for that.
 */
#include "song/instrument.h"

#include "core/error_macros.h"
#include "song/song.h"

#include <cstring>

void Instrument::set_sample_number(uint8_t p_note, uint8_t p_sample) {
	ERR_FAIL_COND(p_note>=Note::NOTES);
	// Note::EMPTY is let through although it is no sample index; it marks a note without a sample,
	// and is_empty() looks for it.
	ERR_FAIL_COND(p_sample>=Song::MAX_SAMPLES && p_sample!=Note::EMPTY);
	sample_number[p_note] = p_sample;
}

uint8_t Instrument::get_sample_number(uint8_t p_note) const {
	ERR_FAIL_COND_V(p_note>=Note::NOTES, 0);
	return sample_number[p_note];
}

void Instrument::set_note_number(uint8_t p_note, uint8_t p_note_id) {
	ERR_FAIL_COND(p_note>=Note::NOTES);
	ERR_FAIL_COND(p_note_id>=Note::NOTES && p_note_id!=Note::EMPTY);
	note_number[p_note] = p_note_id;
}

uint8_t Instrument::get_note_number(uint8_t p_note) const {
	ERR_FAIL_COND_V(p_note>=Note::NOTES, 0);
	return note_number[p_note];
}

void Instrument::set_volume_global_amount(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_VOLUME);
	volume.global_amount = p_amount;
}

void Instrument::set_volume_fadeout(uint16_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_FADEOUT);
	// Stored in fine steps, the unit set_volume_fadeout_fine writes directly, so both setters
	// change the same value.
	volume.fadeout = (uint16_t)(p_amount * FADEOUT_FINE_STEPS);
}

uint16_t Instrument::get_volume_fadeout() const {
	// Rounds up, so a small fine fadeout does not read back as 0: a stored 1 gives 1, and an
	// amount set by set_volume_fadeout comes back unchanged.
	return (uint16_t)((volume.fadeout + FADEOUT_FINE_STEPS - 1) / FADEOUT_FINE_STEPS);
}

void Instrument::set_volume_fadeout_fine(uint16_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_FADEOUT_FINE);
	volume.fadeout = p_amount;
}

void Instrument::set_volume_random_variation(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_VOLUME_RANDOM);
	volume.random_variation = p_amount;
}

void Instrument::set_pan_default_amount(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_PAN);
	pan.default_amount = p_amount;
}

void Instrument::set_pan_pitch_separation(int8_t p_amount) {
	ERR_FAIL_COND(p_amount<-32);
	ERR_FAIL_COND(p_amount>32);
	pan.pitch_separation = p_amount;
}

void Instrument::set_pan_pitch_center(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>=Note::NOTES);
	pan.pitch_center = p_amount;
}

void Instrument::set_pan_random_variation(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_PAN_RANDOM);
	pan.random_variation = p_amount;
}

void Instrument::set_filter_default_cutoff(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_FILTER_CUTOFF);
	pitch.default_cutoff = p_amount;
}

void Instrument::set_filter_default_resonance(uint8_t p_amount) {
	ERR_FAIL_COND(p_amount>MAX_FILTER_RESONANCE);
	pitch.default_resonance = p_amount;
}

void Instrument::set_name(const char *p_name) {
	memset(name, 0, sizeof(name));
	if (!p_name)
		return;
	// Stops one short of the array, so the zero fill above leaves a terminator even when the name
	// is too long.
	for (int i = 0; i < MAX_NAME_LEN - 1 && p_name[i]; i++)
		name[i] = p_name[i];
}

void Instrument::set_name_field(const char *p_field, int p_len) {
	memset(name, 0, sizeof(name));
	if (!p_field || p_len <= 0)
		return;
	// Copies by length and not up to a zero, so zeros inside the field and the bytes after them
	// are kept. The last byte of name stays zero.
	memcpy(name, p_field, (size_t)(p_len < MAX_NAME_LEN - 1 ? p_len : MAX_NAME_LEN - 1));
}

void Instrument::reset() {
	for (int i = 0; i < Note::NOTES; i++) {
		sample_number[i] = Note::EMPTY;
		note_number[i] = (uint8_t)i;
	}
	new_note_action = NNA_NOTE_CUT;
	duplicate_check_type = DCT_DISABLED;
	duplicate_check_action = DCA_NOTE_CUT;

	volume.envelope.reset();
	// The range goes in before the nodes, because add_node clamps each value to it and
	// Envelope::reset does not set it.
	volume.envelope.set_min_value(0);
	volume.envelope.set_max_value(64);
	volume.envelope.add_node(0, 64, false);
	volume.envelope.add_node(30, 64, false);
	volume.global_amount = 128;
	volume.fadeout = 0;
	volume.random_variation = 0;

	pan.envelope.reset();
	pan.envelope.set_min_value(-32);
	pan.envelope.set_max_value(32);
	pan.envelope.add_node(0, 0, false);
	pan.envelope.add_node(30, 0, false);
	pan.use_default = false;
	pan.default_amount = 32;
	pan.pitch_separation = 0;
	pan.pitch_center = 48;
	pan.random_variation = 0;

	pitch.envelope.reset();
	pitch.envelope.set_min_value(-32);
	pitch.envelope.set_max_value(32);
	pitch.envelope.add_node(0, 0, false);
	pitch.envelope.add_node(30, 0, false);
	pitch.use_as_filter = false;
	pitch.use_default_cutoff = false;
	pitch.default_cutoff = 0;
	pitch.use_default_resonance = false;
	pitch.default_resonance = 0;

	memset(name, 0, sizeof(name));
}

bool Instrument::is_empty() const {
	// Only the sample map counts: an instrument with a name or edited envelopes but no sample is
	// still empty.
	for (int i = 0; i < Note::NOTES; i++) {
		if (sample_number[i] != Note::EMPTY)
			return false;
	}
	return true;
}

Instrument::Instrument() {
	reset();
}
