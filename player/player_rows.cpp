#include "player/player.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "mixer/mixer.h"
#include "song/song.h"

namespace {

int clamp_int(int p_value, int p_min, int p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

// the note that chooses an instrument's sample for a lone instrument number
// on a channel that has played no note
const uint8_t LONE_INSTRUMENT_NOTE = 60;

// the S command's note delay (SDx)
const int S_NOTE_DELAY = 0xD;

// volume-column commands (Channel::volume_command): 0 and 1 are the fine
// volume slides
const uint8_t VOLUME_PLAIN_SLIDES_FIRST = 2;
const uint8_t VOLUME_TONE_PORTAMENTO = VolumeColumn::SLIDE_COMMANDS;
const uint8_t VOLUME_COMMAND_NONE = 255;

bool sample_has_data(const Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	return p_sample && sm && sm->check(p_sample->get_sample_id());
}

} // namespace

int Player::get_sample_c5_rate(const Sample *p_sample) const {
	if (!sample_has_data(p_sample)) {
		return 0;
	}
	return SampleManager::get_singleton()->get_c5_freq(p_sample->get_sample_id());
}

bool Player::sample_loops(const Sample *p_sample) const {
	if (!sample_has_data(p_sample)) {
		return false;
	}
	return SampleManager::get_singleton()->get_loop_type(p_sample->get_sample_id()) != SampleManager::LOOP_NONE;
}

void Player::process_tick() {
	if (!song || !mixer) {
		return;
	}
	if (current_tick >= row_length()) {
		// A note delay that did not start within its row is dropped.
		for (int i = 0; i < Song::MAX_CHANNELS; i++) {
			Channel &c = channels[i];
			if (c.note_delay > 0) {
				c.note_delay = 0;
				c.holds_cell = 0;
				if (c.note_state == NOTE_STATE_START) {
					c.note_state = NOTE_STATE_NONE;
				}
			}
		}
		// in render mode a wrap ends the song only onto a played row
		bool wrap_ends = pending_end == END_WRAP && !render_mode;
		if ((pending_end == END_STOP || wrap_ends) && play_mode == PLAY_SONG) {
			song_end = true;
			if (pending_end == END_STOP) {
				play_mode = PLAY_NOTHING;
				reset();
			}
		}
		pending_end = END_NONE;
		if (play_mode != PLAY_NOTHING) {
			read_row();
		}
	}
	process_effects();
	if (use_instruments()) {
		process_new_note_actions();
	}
	assign_voices();
	update_mixer();
	if (current_tick < 0x40000000) {
		current_tick++;
	}
}

void Player::read_row() {
	current_tick = 0;
	row_delay_rows = 0;
	row_delay_ticks = 0;
	row_delay_set = false;
	if (jump_order >= 0) {
		order = jump_order;
	}
	jump_order = -1;
	if (render_mode) {
		render_row_read();
	}
	row_start = RowStart{ order, pattern, row, -1, loop_jumped };
	row_start_pending_end = pending_end;
	loop_jumped = false;
	jump_order_by_b = false;

	Pattern *p = (pattern >= 0 && pattern < Song::MAX_PATTERNS) ? song->get_pattern(pattern) : nullptr;
	int length = p ? (int)p->get_length() : (int)Pattern::DEFAULT_LENGTH;
	bool inside = p && row >= 0 && row < length;
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		Note cell = inside ? p->get_note((uint8_t)i, (uint16_t)row) : Note();
		process_cell(i, cell);
	}

	row++;
	if (row >= length) {
		if (play_mode == PLAY_SONG) {
			int next = next_order_after(order);
			if (next == -1) {
				pending_end = END_STOP;
			} else {
				pattern = song->get_order(next);
				if (next <= order) {
					pending_end = END_WRAP;
				}
				order = next;
			}
		}
		row = 0;
	}
}

void Player::process_cell(int p_channel, const Note &p_cell) {
	Channel &c = channels[p_channel];
	c.note_without_data = 0;
	c.lone_instrument_read = 0;
	c.holds_cell = 0;
	if (holds_back(p_cell)) {
		hold_cell(p_channel, p_cell);
		return;
	}
	int cutoff = c.cutoff;
	int resonance = c.resonance;
	process_note(p_channel, p_cell.note, p_cell.instrument);
	if (c.note_started && p_cell.instrument == Note::NO_INSTRUMENT && song->get_note_keeps_envelopes()) {
		keep_playing_envelopes(c);
	}
	process_volume_column(p_channel, p_cell.volume);
	c.command = p_cell.command;
	c.parameter = p_cell.parameter;
	if (c.lone_instrument_read && c.command == CMD_Q && song->get_lone_sample_swaps_at_loop_end()) {
		// a retrigger beside a lone sample number swaps the sample at once,
		// at the pitch the note has
		take_pending_instrument(c);
	}
	bool porta = c.command == CMD_G || c.command == CMD_L ||
			(p_cell.volume >= VolumeColumn::TONE_FIRST && p_cell.volume < VolumeColumn::TONE_FIRST + VolumeColumn::STEPS);
	if (porta) {
		// a note slid to keeps the filter it has
		c.cutoff = cutoff;
		c.resonance = resonance;
	}
	// with compatible Gxx a tone portamento onto such a note slides the old
	// one on, unless the empty sample takes over the playing note (it would
	// at the end of its loop)
	bool slides_on = porta && song->get_compatible_gxx() && !song->get_lone_sample_swaps_at_loop_end();
	if (c.note_without_data && !slides_on) {
		cut_for_empty_sample(c);
	}
}

// Where the song says so, a note delay holds back the whole cell; a note
// off alone beside it is the key-off command and acts as in any song.
bool Player::holds_back(const Note &p_cell) const {
	if (!song->get_note_delay_holds_cell() || p_cell.command != CMD_S || (p_cell.parameter >> 4) != S_NOTE_DELAY ||
			(p_cell.parameter & 0x0F) == 0) {
		return false;
	}
	bool key_off_alone = p_cell.note == Note::OFF && p_cell.instrument == Note::NO_INSTRUMENT && p_cell.volume == Note::NO_VOLUME;
	return !key_off_alone;
}

// The cell waits for the tick of its delay. Until then the volume column's
// slides act on the playing note, its fine slides not at all, and a tone
// portamento goes on at the speed it had.
void Player::hold_cell(int p_channel, const Note &p_cell) {
	Channel &c = channels[p_channel];
	c.held_cell = p_cell;
	c.holds_cell = 1;
	c.note_started = 0;
	uint8_t v = p_cell.volume;
	bool sets = v <= VolumeColumn::VOLUME_LAST || (v >= VolumeColumn::PAN_FIRST && v <= VolumeColumn::PAN_LAST);
	process_volume_column(p_channel, sets ? (uint8_t)VolumeColumn::EMPTY : v);
	if (c.volume_command < VOLUME_PLAIN_SLIDES_FIRST) {
		c.volume_command = VOLUME_COMMAND_NONE;
	} else if (c.volume_command == VOLUME_TONE_PORTAMENTO) {
		c.volume_parameter = 0;
	}
	c.command = p_cell.command;
	c.parameter = p_cell.parameter;
}

// The held cell on its tick: its note, or without one the channel's last
// note, starts with fresh envelopes; an instrument number brings the
// sample's defaults, the volume column's volume or panning comes after
// them. A tone portamento beside it keeps sliding to its old target.
void Player::play_held_cell(int p_channel) {
	Channel &c = channels[p_channel];
	c.holds_cell = 0;
	const Note cell = c.held_cell;
	uint8_t note = cell.note == Note::EMPTY ? c.note : cell.note;
	if (note == Note::EMPTY) {
		return; // no note played on this channel yet
	}
	uint16_t target = c.porta_target;
	process_note(p_channel, note, cell.instrument);
	if (note == Note::OFF) {
		// a note off held back releases nothing: the note goes on from the
		// start of its envelopes and fade
		restart_envelopes(c);
		c.note_flags &= ~FLAG_KEY_OFF;
	}
	if (c.note_without_data) {
		cut_for_empty_sample(c);
	}
	if (c.volume_command == VOLUME_TONE_PORTAMENTO) {
		c.porta_target = target;
	}
	uint8_t v = cell.volume;
	if (v <= VolumeColumn::VOLUME_LAST || (v >= VolumeColumn::PAN_FIRST && v <= VolumeColumn::PAN_LAST)) {
		int volume_command = c.volume_command;
		int volume_parameter = c.volume_parameter;
		process_volume_column(p_channel, v);
		c.volume_command = (uint8_t)volume_command;
		c.volume_parameter = (uint8_t)volume_parameter;
	}
	// the new note sounds at its own pitch and volume on this tick
	c.period_changed = 0;
	c.volume_changed = 0;
}

// A note without an instrument number on the playing note's instrument
// starts the sample again; the envelopes, the fade and a key off go on.
void Player::keep_playing_envelopes(Channel &p_channel) {
	Channel &c = p_channel;
	if (c.note_state != NOTE_STATE_START || !c.voice || c.voice->instrument != c.instrument ||
			(c.voice->flags & FLAG_CUT) || !mixer->is_voice_active(c.voice_index)) {
		return;
	}
	c.note_state = NOTE_STATE_SAMPLE_AGAIN;
	c.note_flags = c.flags_before_note & (FLAG_KEY_OFF | FLAG_FADE_OUT);
}

void Player::set_note(Channel &p_channel, uint8_t p_note) {
	if (p_channel.note != Note::EMPTY) {
		p_channel.old_note = p_channel.note;
	}
	p_channel.note = p_note;
	p_channel.note_state = NOTE_STATE_START;
	p_channel.sample_offset = -1;
	p_channel.note_started = 1;
	p_channel.note_ended_by_cell = 0;
	if (p_channel.panbrello_waveform != 0) {
		p_channel.panbrello_position = 0;
	}
}

void Player::set_instrument(Channel &p_channel, uint8_t p_instrument) {
	ERR_FAIL_INDEX(p_instrument, Song::MAX_INSTRUMENTS);
	p_channel.instrument = use_instruments() ? song->get_instrument(p_instrument) : nullptr;
	p_channel.tremor_counter = 0;
	p_channel.retrigger_counter = 0;
	p_channel.instrument_index = p_instrument;
}

// The instrument number beside a note cut is the channel's for the notes
// after it that have none: its sample (in sample mode) and that sample's
// default volume.
void Player::take_instrument_after_cut(Channel &p_channel, uint8_t p_instrument) {
	set_instrument(p_channel, p_instrument);
	if (!use_instruments()) {
		Sample *s = song->get_sample(p_instrument);
		if (!sample_has_data(s)) {
			return;
		}
		p_channel.sample = s;
		p_channel.sample_index = p_instrument;
	}
	if (p_channel.sample) {
		int v = p_channel.sample->get_default_volume();
		p_channel.note_volume = (int16_t)(v > 64 ? 64 : v);
	}
}

// The sample instrument (or, in sample mode, sample) p_instrument plays for
// the channel's last note; null when it names none with data.
Sample *Player::get_instrument_sample(const Channel &p_channel, uint8_t p_instrument, uint8_t &r_sample_number) const {
	if (!use_instruments()) {
		r_sample_number = p_instrument;
		Sample *s = song->get_sample(p_instrument);
		return sample_has_data(s) ? s : nullptr;
	}
	const Instrument *ins = song->get_instrument(p_instrument);
	uint8_t note = p_channel.note < Note::NOTES ? p_channel.note : LONE_INSTRUMENT_NOTE;
	r_sample_number = ins->get_sample_number(note);
	if (r_sample_number >= Song::MAX_SAMPLES) {
		return nullptr;
	}
	Sample *s = song->get_sample(r_sample_number);
	return sample_has_data(s) ? s : nullptr;
}

// The channel's note still plays: it has a voice the mixer plays, not cut
// and not faded out.
bool Player::note_sounds(const Channel &p_channel) const {
	const Voice *v = p_channel.voice;
	return v && !(v->flags & FLAG_CUT) && v->fadeout > 0 && mixer->is_voice_active(p_channel.voice_index);
}

// The playing note's envelopes start again from their first tick and its
// fade goes back to full.
void Player::restart_envelopes(Channel &p_channel) {
	Channel &c = p_channel;
	c.note_flags &= ~FLAG_FADE_OUT;
	if (!c.instrument || !note_sounds(c)) {
		return;
	}
	Voice &v = *c.voice;
	start_envelope(v, c.instrument->get_volume_envelope(), v.volume_envelope, nullptr);
	start_envelope(v, c.instrument->get_pan_envelope(), v.pan_envelope, nullptr);
	start_envelope(v, c.instrument->get_pitch_filter_envelope(), v.pitch_envelope, nullptr);
	v.fadeout = FADEOUT_FULL;
}

// An instrument that plays nothing for a note leaves the playing note its
// own instrument; the notes after it take the new number.
void Player::keep_playing_instrument(Channel &p_channel) {
	Channel &c = p_channel;
	if (!c.voice || !c.voice->instrument || c.voice->instrument == c.instrument) {
		return;
	}
	c.lone_instrument = c.instrument_index;
	c.lone_instrument_pending = 1;
	c.instrument = c.voice->instrument;
	c.instrument_index = (uint8_t)c.voice->instrument_index;
}

// A note without an instrument number takes the one a lone number named
// while the note before played on.
void Player::take_pending_instrument(Channel &p_channel) {
	Channel &c = p_channel;
	if (!c.lone_instrument_pending) {
		return;
	}
	c.lone_instrument_pending = 0;
	set_instrument(c, c.lone_instrument);
	if (!use_instruments()) {
		Sample *s = song->get_sample(c.lone_instrument);
		c.sample = sample_has_data(s) ? s : nullptr;
		c.sample_index = c.lone_instrument;
	}
}

// In sample mode the voice goes on with p_sample (none: stops) where its
// sample reaches the end of its loop; the playing sample itself drops a
// swap queued before.
void Player::queue_sample_swap(Channel &p_channel, Sample *p_sample, uint8_t p_index) {
	Channel &c = p_channel;
	c.swap_queued = p_sample != c.sample ? 1 : 0;
	c.swap_sample = p_sample;
	c.swap_index = p_index;
	mixer->queue_voice_sample(c.voice_index, p_sample ? p_sample->get_sample_id() : Sample_ID());
}

// Once the mixer took the queued sample, the voice and its channel play it
// (at the pitch it had: the period stays). A note starting drops the swap.
void Player::take_swapped_sample(int p_index, bool p_starting) {
	Voice &v = voices[p_index];
	if (!v.in_use || !v.channel || v.channel->voice != &v || !v.channel->swap_queued) {
		return;
	}
	Channel &c = *v.channel;
	if (p_starting || !mixer->is_voice_active(p_index)) {
		c.swap_queued = 0;
		return;
	}
	if (c.swap_sample && mixer->get_voice_sample_id(p_index) == c.swap_sample->get_sample_id()) {
		c.swap_queued = 0;
		c.sample = c.swap_sample;
		c.sample_index = c.swap_index;
		v.sample = c.sample;
		v.sample_index = c.sample_index;
	}
}

// An instrument number without a note (p_beside_note_off: beside a note
// off) brings back the default volume of the sample it names for the
// channel's note and serves the notes after it. What it does to the
// playing note depends on the song's rules: in sample mode the note plays
// on with its own sample, or takes the new one at its loop end; an
// instrument of another sample swaps it in; where the note has stopped by
// itself the number starts it again.
void Player::take_lone_instrument(int p_channel, uint8_t p_instrument, bool p_beside_note_off) {
	Channel &c = channels[p_channel];
	if (p_instrument >= Song::MAX_INSTRUMENTS) {
		set_instrument(c, p_instrument); // reports the bad number
		return;
	}
	bool instruments = use_instruments();
	c.lone_instrument_read = 1;
	if (song->get_note_recalls_offset()) {
		c.note_offset = -1;
	}
	if (song->get_lone_instrument_restarts_envelopes()) {
		// the playing note starts over on its own sample; the number is
		// the next note's
		c.lone_instrument = p_instrument;
		c.lone_instrument_pending = 1;
		if (c.sample) {
			int v = c.sample->get_default_volume();
			c.note_volume = (int16_t)(v > 64 ? 64 : v);
			if (c.sample->get_pan_enabled()) {
				c.note_pan = (int16_t)clamp_int(c.sample->get_pan() * 255 >> 6, 0, 255);
			}
		}
		if (!p_beside_note_off) {
			restart_envelopes(c);
			c.note_flags &= ~FLAG_KEY_OFF;
		}
		return;
	}

	uint8_t sample_number = 0;
	Sample *s = get_instrument_sample(c, p_instrument, sample_number);
	bool swaps = !instruments && song->get_lone_sample_swaps_at_loop_end() && note_sounds(c) && !p_beside_note_off;
	if (swaps && s != c.sample) {
		// the playing sample ends its loop first; the volume is the new
		// sample's at once
		queue_sample_swap(c, s, p_instrument);
		c.lone_instrument = p_instrument;
		c.lone_instrument_pending = 1;
		if (s) {
			int v = s->get_default_volume();
			c.note_volume = (int16_t)(v > 64 ? 64 : v);
		}
		return;
	}
	if (swaps) {
		queue_sample_swap(c, s, p_instrument); // drops one queued before
	}
	if (!instruments && !s) {
		// in sample mode a lone number of a sample without data stops the
		// channel's sound, and the notes after it play that empty sample
		if (c.voice) {
			mixer->stop_voice(c.voice_index);
		}
		c.sample = nullptr;
		c.lone_instrument_pending = 0;
		set_instrument(c, p_instrument);
		return;
	}

	bool sounds = note_sounds(c);
	if (instruments && !s) {
		// an instrument without a sample for the note plays nothing: the
		// playing note keeps its own
		set_instrument(c, p_instrument);
		keep_playing_instrument(c);
		return;
	}
	bool restarts = !sounds && !p_beside_note_off && !c.note_ended_by_cell && c.note < Note::NOTES &&
			!song->get_lone_instrument_starts_no_note() &&
			(!song->get_lone_sample_swaps_at_loop_end() || sample_loops(s));
	if (restarts) {
		// the note stopped by itself (a cut command, an envelope that
		// ended): the number starts it again
		process_note(p_channel, c.note, p_instrument);
		return;
	}

	// another instrument brings its own envelopes
	bool new_instrument = instruments && sounds && c.voice->instrument != song->get_instrument(p_instrument);
	if (instruments) {
		set_instrument(c, p_instrument);
		c.lone_instrument_pending = 0;
	} else {
		c.lone_instrument = p_instrument;
		c.lone_instrument_pending = 1;
	}
	if (s) {
		int v = s->get_default_volume();
		c.note_volume = (int16_t)(v > 64 ? 64 : v);
	}
	if (instruments && s && s != c.sample && sounds && !p_beside_note_off) {
		// the new instrument's sample goes on from where the old one was
		c.sample = s;
		c.sample_index = sample_number;
		c.sample_offset = mixer->get_voice_sample_pos(c.voice_index);
		c.note_state = NOTE_STATE_RETRIGGER;
	}
	if ((new_instrument && !p_beside_note_off) || (instruments && song->get_old_effects())) {
		restart_envelopes(c);
	}
}

// Releases a voice as a note-off does: key off, and a fade where the volume
// envelope is off or p_instrument's loops (it would never end by itself).
void Player::release_voice(Voice &p_voice, const Instrument *p_instrument) {
	p_voice.flags |= FLAG_KEY_OFF;
	if (!p_voice.volume_envelope.enabled || (p_instrument && p_instrument->get_volume_envelope()->is_loop_enabled())) {
		p_voice.flags |= FLAG_FADE_OUT;
	}
}

// The channel's voice leaves it and plays on by its new-note action
// (continue, note off or fade).
void Player::release_to_background(Channel &p_channel) {
	Voice &v = *p_channel.voice;
	p_channel.voice = nullptr;
	p_channel.voice_index = 255;
	v.in_use = 0;
	switch (v.nna) {
		case 2: {
			release_voice(v, v.instrument);
		} break;
		case 3: {
			v.flags |= FLAG_FADE_OUT;
		} break;
		default: break;
	}
}

// A note of a sample that holds no data plays silence: the note it takes
// over ends by its new-note action (process_cell decides, knowing the
// command).
void Player::cut_for_empty_sample(Channel &p_channel) {
	if (!p_channel.voice) {
		return;
	}
	if (p_channel.voice->nna == 0) {
		mixer->stop_voice(p_channel.voice_index);
	} else {
		release_to_background(p_channel);
	}
}

// Releases the channel's note as a note-off does: only instruments have
// something to release.
void Player::key_off(Channel &p_channel) {
	Channel &c = p_channel;
	if (!use_instruments() || !c.instrument) {
		return;
	}
	c.note_flags |= FLAG_KEY_OFF;
	const Envelope *env = c.instrument->get_volume_envelope();
	bool instant = song->get_instant_key_off();
	if (instant || !(env->is_enabled() && !env->is_loop_enabled())) {
		c.note_flags |= FLAG_FADE_OUT;
	}
	// an instant key off also drops a note without volume envelope to 0; its
	// fade runs on, so a later volume command is heard until the fade ends
	if (instant && !env->is_enabled()) {
		c.note_volume = 0;
	}
}

void Player::process_note(int p_channel, uint8_t p_note, uint8_t p_instrument) {
	Channel &c = channels[p_channel];
	c.note_started = 0;
	if (p_note == Note::EMPTY && p_instrument == 255) {
		return;
	}
	if (p_note >= Note::NOTES) {
		if (p_note == Note::CUT) {
			// the cut stops the sample; the volume stays for the next note
			// unless the song says otherwise
			if (song->get_note_cut_zeroes_volume()) {
				c.note_volume = 0;
			}
			c.note_flags |= FLAG_KEY_OFF | FLAG_CUT;
			c.note_ended_by_cell = 1;
			c.lone_instrument_pending = 0;
			if (p_instrument < Song::MAX_INSTRUMENTS) {
				take_instrument_after_cut(c, p_instrument);
			}
		} else if (p_note == Note::OFF) {
			key_off(c);
			c.note_ended_by_cell = 1;
			if (p_instrument != 255) {
				take_lone_instrument(p_channel, p_instrument, true);
			}
		} else if (p_note == Note::EMPTY) {
			take_lone_instrument(p_channel, p_instrument, false);
		}
		return;
	}

	set_note(c, p_note);
	bool instruments = use_instruments();
	bool has_instrument_number = p_instrument != 255;
	c.note_has_instrument = has_instrument_number ? 1 : 0;
	if (!has_instrument_number && song->get_note_recalls_offset()) {
		c.sample_offset = c.note_offset;
	}
	if (has_instrument_number) {
		c.lone_instrument_pending = 0;
	} else {
		take_pending_instrument(c);
	}

	if (has_instrument_number && p_instrument < Song::MAX_INSTRUMENTS) {
		set_instrument(c, p_instrument);
		int sample_number;
		if (instruments) {
			if (!c.instrument) {
				c.note_state = NOTE_STATE_NONE;
				return;
			}
			sample_number = c.instrument->get_sample_number(p_note);
			if (sample_number >= Song::MAX_SAMPLES) {
				c.note_state = NOTE_STATE_NONE;
				keep_playing_instrument(c);
				return;
			}
			int mapped = c.instrument->get_note_number(p_note);
			if (mapped >= Note::NOTES) {
				c.note_state = NOTE_STATE_NONE; // the note map plays nothing for this note
				keep_playing_instrument(c);
				return;
			}
			c.real_note = (uint8_t)mapped;
		} else {
			sample_number = c.instrument_index;
			c.real_note = p_note;
		}
		c.sample_index = (uint8_t)sample_number;
		Sample *s = song->get_sample(sample_number);
		if (!sample_has_data(s)) {
			c.note_state = NOTE_STATE_NONE;
			c.note_without_data = 1;
			return;
		}
		c.sample = s;
	} else {
		if (has_instrument_number) {
			set_instrument(c, p_instrument); // reports the bad number
			has_instrument_number = false;
		}
		if (instruments) {
			if (!c.instrument) {
				c.note_state = NOTE_STATE_NONE;
				return;
			}
			// the instrument's sample map chooses the sample for this note too
			int sample_number = c.instrument->get_sample_number(p_note);
			Sample *s = sample_number < Song::MAX_SAMPLES ? song->get_sample(sample_number) : nullptr;
			int mapped = c.instrument->get_note_number(p_note);
			if (!sample_has_data(s) || mapped >= Note::NOTES) {
				c.note_state = NOTE_STATE_NONE;
				if (s && mapped < Note::NOTES) {
					c.note_without_data = 1;
				} else {
					keep_playing_instrument(c);
				}
				return;
			}
			c.sample_index = (uint8_t)sample_number;
			c.sample = s;
			c.real_note = (uint8_t)mapped;
		} else if (!sample_has_data(c.sample)) {
			c.note_state = NOTE_STATE_NONE;
			return;
		} else {
			c.real_note = p_note;
		}
	}

	// panning
	c.note_pan = c.channel_pan;
	if (c.sample->get_pan_enabled()) {
		c.note_pan = (int16_t)clamp_int(c.sample->get_pan() * 255 >> 6, 0, 255);
	} else if (instruments && c.instrument && c.instrument->get_pan_default_enabled()) {
		c.note_pan = (int16_t)clamp_int(c.instrument->get_pan_default_amount() * 255 >> 6, 0, 255);
	}

	if (instruments && c.instrument) {
		Instrument *ins = c.instrument;
		int separation = ins->get_pan_pitch_separation();
		if (separation != 0 && c.channel_pan != PAN_SURROUND) {
			int16_t delta = (int16_t)(((int)p_note - (int)ins->get_pan_pitch_center()) * separation);
			c.note_pan = (int16_t)clamp_int((int16_t)(delta / 8) + c.note_pan, 0, 255);
		}
		int volume_variation = ins->get_volume_random_variation();
		if (volume_variation != 0) {
			c.random_volume = (int16_t)(100 - (next_random() & 0x7FFFFFFF) % volume_variation);
		} else {
			c.random_volume = 100;
		}
		int pan_variation = ins->get_pan_random_variation();
		if (pan_variation != 0 && c.note_pan != PAN_SURROUND) {
			int l = (next_random() & 0x7FFFFFFF) % (pan_variation * 4);
			int r2 = next_random();
			c.note_pan = (int16_t)clamp_int((r2 & 1) ? c.note_pan - l : c.note_pan + l, 0, 255);
		}
		if (ins->get_filter_use_default_cutoff()) {
			c.cutoff = (ins->get_filter_default_cutoff() & 0x7F) * 2;
		}
		if (ins->get_filter_use_default_resonance()) {
			c.resonance = (ins->get_filter_default_resonance() & 0x7F) * 2;
		}
		c.envelopes_paused = 0;
		c.volume_envelope_on = ins->get_volume_envelope()->is_enabled() ? 1 : 0;
		c.pan_envelope_on = ins->get_pan_envelope()->is_enabled() ? 1 : 0;
		c.pitch_envelope_on = ins->get_pitch_filter_envelope()->is_enabled() ? 1 : 0;
		c.nna = (uint8_t)(ins->get_new_note_action() & 3);
		c.dct = (uint8_t)(ins->get_duplicate_check_type() & 3);
		c.dca = (uint8_t)clamp_int(ins->get_duplicate_check_action(), 0, 2);
	} else {
		c.nna = 0;
		c.dct = 0;
		c.dca = 0;
	}

	if (has_instrument_number) {
		int v = c.sample->get_default_volume();
		c.note_volume = (int16_t)(v > 64 ? 64 : v);
		c.volume = c.note_volume;
	}

	int period = clamp_int(get_period(c.real_note * 2, get_sample_c5_rate(c.sample)), 0, 0xFFFF);
	c.period = (uint16_t)period;
	c.porta_target = (uint16_t)period;
	c.flags_before_note = c.note_flags;
	c.note_flags = 0;
}

void Player::process_volume_column(int p_channel, uint8_t p_volume) {
	Channel &c = channels[p_channel];
	int v = p_volume;
	c.volume_command = 255;
	if (v <= VolumeColumn::VOLUME_LAST) {
		c.note_volume = (int16_t)v;
	} else if (v <= VolumeColumn::SLIDES_LAST) {
		c.volume_command = (uint8_t)((v - VolumeColumn::SLIDES_FIRST) / VolumeColumn::STEPS);
		c.volume_parameter = (uint8_t)((v - VolumeColumn::SLIDES_FIRST) % VolumeColumn::STEPS);
	} else if (v >= VolumeColumn::PAN_FIRST && v <= VolumeColumn::PAN_LAST) {
		c.channel_pan = (int16_t)((v - VolumeColumn::PAN_FIRST) * 255 / 64);
		c.note_pan = c.channel_pan;
	} else if (v >= VolumeColumn::TONE_FIRST && v <= VolumeColumn::TONE_LAST) {
		c.volume_command = (uint8_t)((v - VolumeColumn::TONE_FIRST) / VolumeColumn::STEPS + VolumeColumn::SLIDE_COMMANDS);
		c.volume_parameter = (uint8_t)((v - VolumeColumn::TONE_FIRST) % VolumeColumn::STEPS);
	}
}

void Player::process_new_note_actions() {
	for (int i = Song::MAX_CHANNELS - 1; i >= 0; i--) {
		Channel &c = channels[i];
		// a delayed note acts when it starts, not while it waits
		if (c.note_state != NOTE_STATE_START || c.note_delay > 0) {
			continue;
		}
		if (c.voice) {
			Voice &v = *c.voice;
			// a cut or ended note leaves no envelopes to carry on
			bool sounding = !(v.flags & FLAG_CUT) && v.fadeout > 0 && mixer->is_voice_active(c.voice_index);
			if (c.instrument_index == v.instrument_index && sounding) {
				c.carried_envelopes[ENVELOPE_VOLUME] = v.volume_envelope;
				c.carried_envelopes[ENVELOPE_PAN] = v.pan_envelope;
				c.carried_envelopes[ENVELOPE_PITCH] = v.pitch_envelope;
				c.carry_available = 1;
			} else {
				c.carry_available = 0;
			}
			if (v.nna != 0) {
				release_to_background(c);
			}
		} else {
			c.carry_available = 0;
		}

		if (c.dct != 0) {
			for (int j = 0; j < voice_limit; j++) {
				Voice &v = voices[j];
				if (v.channel != &c || v.instrument_index != c.instrument_index || !mixer->is_voice_active(j)) {
					continue;
				}
				bool duplicate = false;
				switch (c.dct) {
					case 1: duplicate = v.real_note == c.real_note; break;
					case 2: duplicate = v.sample == c.sample; break;
					case 3: duplicate = true; break;
				}
				if (!duplicate) {
					continue;
				}
				switch (c.dca) {
					case 0: {
						v.fadeout = 0;
					} break;
					case 1: {
						release_voice(v, c.instrument);
					} break;
					case 2: {
						v.flags |= FLAG_FADE_OUT;
					} break;
				}
			}
		}
	}
}

void Player::copy_channel_to_voice(Channel &p_channel, Voice &p_voice) {
	p_voice.resonance = p_channel.resonance;
	p_voice.cutoff = p_channel.cutoff;
	p_voice.reverb_send = p_channel.reverb_send;
	p_voice.chorus_send = p_channel.chorus_send;
	p_voice.instrument = p_channel.instrument;
	p_voice.sample = p_channel.sample;
	p_voice.period = p_channel.effective_period;
	p_voice.sample_offset = p_channel.sample_offset;
	p_voice.instrument_index = p_channel.instrument_index;
	p_voice.sample_index = p_channel.sample_index;
	p_voice.nna = p_channel.nna;
	p_voice.flags = p_channel.note_flags;
	p_voice.final_volume = p_channel.final_volume;
	p_voice.channel_volume = p_channel.channel_volume;
	p_voice.note_state = p_channel.note_state;
	p_voice.real_note = p_channel.real_note;
	p_voice.pan = p_channel.note_pan;
	p_voice.volume_envelope.enabled = p_channel.volume_envelope_on;
	p_voice.pan_envelope.enabled = p_channel.pan_envelope_on;
	p_voice.pitch_envelope.enabled = p_channel.pitch_envelope_on;
	p_voice.volume_envelope.paused = (p_channel.envelopes_paused >> ENVELOPE_VOLUME) & 1;
	p_voice.pan_envelope.paused = (p_channel.envelopes_paused >> ENVELOPE_PAN) & 1;
	p_voice.pitch_envelope.paused = (p_channel.envelopes_paused >> ENVELOPE_PITCH) & 1;
}

void Player::assign_voices() {
	bool instruments = use_instruments();
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		Channel &c = channels[i];
		// a held cell leaves the playing note its channel's changes
		if (c.note_delay > 0 && !c.holds_cell) {
			continue;
		}
		if (c.note_state == NOTE_STATE_START) {
			c.note_offset = c.sample_offset;
			int index = -1;
			if (instruments && !fixed_voices) {
				if (c.voice) {
					index = c.voice_index;
				} else {
					index = find_voice();
				}
			} else {
				index = i < voice_limit ? i : voice_limit - 1;
			}
			if (index >= 0 && index < voice_limit) {
				Voice &v = voices[index];
				if (v.in_use && v.channel_index != i && v.channel_index >= 0 && v.channel_index < Song::MAX_CHANNELS) {
					Channel &owner = channels[v.channel_index];
					if (owner.voice == &v) {
						owner.voice = nullptr;
						owner.voice_index = 255;
					}
				}
				v.channel = &c;
				v.channel_index = i;
				v.in_use = 1;
				c.voice = &v;
				c.voice_index = (uint8_t)index;
				copy_channel_to_voice(c, v);
			}
		} else if (c.voice) {
			copy_channel_to_voice(c, *c.voice);
		}
		c.note_state = NOTE_STATE_NONE;
	}
}

int Player::find_voice() {
	for (int i = 0; i < voice_limit; i++) {
		const Voice &v = voices[i];
		if ((v.note_state == NOTE_STATE_NONE || v.note_state == NOTE_STATE_PORTA) && !mixer->is_voice_active(i)) {
			return i;
		}
	}
	int best = -1;
	int best_score = 0;
	for (int i = 0; i < voice_limit; i++) {
		const Voice &v = voices[i];
		if (v.note_state != NOTE_STATE_NONE && v.note_state != NOTE_STATE_PORTA) {
			continue;
		}
		int score = v.mixer_volume;
		if (sample_loops(v.sample)) {
			score *= 2;
		}
		if (v.in_use && v.channel_index >= 0 && v.channel_index < Song::MAX_CHANNELS && channels[v.channel_index].voice == &v) {
			score *= 4;
		}
		if (best == -1 || score < best_score) {
			best = i;
			best_score = score;
		}
	}
	if (best == -1 || best_score > 56000) {
		return -1;
	}
	return best;
}
