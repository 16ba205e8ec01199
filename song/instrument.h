#ifndef INSTRUMENT_H
#define INSTRUMENT_H

#include "song/envelope.h"
#include "song/note.h"

#include <cstdint>

// One instrument: a note-to-sample map with note translation, new-note and
// duplicate-check actions, volume, panning and pitch settings and three
// envelopes. Plain data: copying it copies the instrument with its envelopes.
// Setters take no lock; the player reads the record on the audio thread.
class Instrument {
public:
	enum NewNoteAction {
		NNA_NOTE_CUT = 0,
		NNA_NOTE_CONTINUE = 1,
		NNA_NOTE_OFF = 2,
		NNA_NOTE_FADE = 3
	};

	enum DuplicateCheckType {
		DCT_DISABLED = 0,
		DCT_NOTE = 1,
		DCT_SAMPLE = 2,
		DCT_INSTRUMENT = 3
	};

	enum DuplicateCheckAction {
		DCA_NOTE_CUT = 0,
		DCA_NOTE_OFF = 1,
		DCA_NOTE_FADE = 2
	};

	static constexpr int MAX_VOLUME = 128;
	// The fade takes its amount from a note's level every tick. The level
	// counts from MAX_FADEOUT_FINE down; the tracker's own fadeout steps are
	// FADEOUT_FINE_STEPS of those (1024 of them silence a note in one tick).
	static constexpr int MAX_FADEOUT = 1024;
	static constexpr int FADEOUT_FINE_STEPS = 32;
	static constexpr int MAX_FADEOUT_FINE = MAX_FADEOUT * FADEOUT_FINE_STEPS;
	static constexpr int MAX_VOLUME_RANDOM = 100;
	static constexpr int MAX_PAN = 128;
	static constexpr int MAX_PAN_RANDOM = 64;
	static constexpr int MAX_FILTER_CUTOFF = 127;
	static constexpr int MAX_FILTER_RESONANCE = 127;
	static constexpr int MAX_NAME_LEN = 27; // the 26 bytes of the name field and a terminator

private:
	uint8_t sample_number[Note::NOTES];
	uint8_t note_number[Note::NOTES];

	int new_note_action;
	int duplicate_check_type;
	int duplicate_check_action;

	struct Volume {
		Envelope envelope;
		uint8_t global_amount;
		uint16_t fadeout; // fine steps
		uint8_t random_variation;
	} volume;

	struct Pan {
		Envelope envelope;
		bool use_default;
		uint8_t default_amount;
		int8_t pitch_separation;
		uint8_t pitch_center;
		uint8_t random_variation;
	} pan;

	struct Pitch {
		Envelope envelope;
		bool use_as_filter;
		bool use_default_cutoff;
		uint8_t default_cutoff;
		bool use_default_resonance;
		uint8_t default_resonance;
	} pitch;

	char name[MAX_NAME_LEN];

public:
	void set_sample_number(uint8_t p_note, uint8_t p_sample);
	uint8_t get_sample_number(uint8_t p_note) const;
	void set_note_number(uint8_t p_note, uint8_t p_note_id);
	uint8_t get_note_number(uint8_t p_note) const;

	void set_new_note_action(int p_action) { new_note_action = p_action; }
	int get_new_note_action() const { return new_note_action; }
	void set_duplicate_check_type(int p_type) { duplicate_check_type = p_type; }
	int get_duplicate_check_type() const { return duplicate_check_type; }
	void set_duplicate_check_action(int p_action) { duplicate_check_action = p_action; }
	int get_duplicate_check_action() const { return duplicate_check_action; }

	void set_volume_global_amount(uint8_t p_amount);
	uint8_t get_volume_global_amount() const { return volume.global_amount; }
	// in the tracker's steps; a fade finer than a step reads as one step
	void set_volume_fadeout(uint16_t p_amount);
	uint16_t get_volume_fadeout() const;
	// in fine steps, exactly as the player fades
	void set_volume_fadeout_fine(uint16_t p_amount);
	uint16_t get_volume_fadeout_fine() const { return volume.fadeout; }
	void set_volume_random_variation(uint8_t p_amount);
	uint8_t get_volume_random_variation() const { return volume.random_variation; }

	void set_pan_default_amount(uint8_t p_amount);
	uint8_t get_pan_default_amount() const { return pan.default_amount; }
	void set_pan_default_enabled(bool p_enabled) { pan.use_default = p_enabled; }
	bool get_pan_default_enabled() const { return pan.use_default; }
	void set_pan_pitch_separation(int8_t p_amount);
	int get_pan_pitch_separation() const { return pan.pitch_separation; }
	void set_pan_pitch_center(uint8_t p_amount);
	uint8_t get_pan_pitch_center() const { return pan.pitch_center; }
	void set_pan_random_variation(uint8_t p_amount);
	uint8_t get_pan_random_variation() const { return pan.random_variation; }

	void set_pitch_use_as_filter(bool p_enabled) { pitch.use_as_filter = p_enabled; }
	bool get_pitch_use_as_filter() const { return pitch.use_as_filter; }
	void set_filter_use_default_cutoff(bool p_enabled) { pitch.use_default_cutoff = p_enabled; }
	bool get_filter_use_default_cutoff() const { return pitch.use_default_cutoff; }
	void set_filter_default_cutoff(uint8_t p_amount);
	uint8_t get_filter_default_cutoff() const { return pitch.default_cutoff; }
	void set_filter_use_default_resonance(bool p_enabled) { pitch.use_default_resonance = p_enabled; }
	bool get_filter_use_default_resonance() const { return pitch.use_default_resonance; }
	void set_filter_default_resonance(uint8_t p_amount);
	uint8_t get_filter_default_resonance() const { return pitch.default_resonance; }

	Envelope *get_volume_envelope() { return &volume.envelope; }
	Envelope *get_pan_envelope() { return &pan.envelope; }
	Envelope *get_pitch_filter_envelope() { return &pitch.envelope; }
	const Envelope *get_volume_envelope() const { return &volume.envelope; }
	const Envelope *get_pan_envelope() const { return &pan.envelope; }
	const Envelope *get_pitch_filter_envelope() const { return &pitch.envelope; }

	const char *get_name() const { return name; }
	void set_name(const char *p_name); // 26 characters at most; null empties
	// the field's bytes as they are, zeros inside included (p_len at most 26)
	void set_name_field(const char *p_field, int p_len);

	void reset();
	bool is_empty() const; // every note maps to sample 255

	Instrument();
};

#endif
