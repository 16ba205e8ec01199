/*
 * Drives playback from the mixer's callback: the constructor registers tick_callback, and each
 * call runs process_tick, sets the time to the next call from the tempo and, outside a render,
 * publishes a snapshot. The transport calls change the same voices, channels and position, so they
 * hold the audio lock (play leaves that to the caller when p_lock is false) and publish a snapshot
 * after the change. reset brings the state back to the song's settings. Further down are voice
 * queries and the conversion between notes, periods and frequencies.
 */
#include "player/player.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "mixer/mixer.h"
#include "song/song.h"

namespace {

int clamp_setting(int p_value) {
	return p_value < 0 ? 0 : (p_value > 64 ? 64 : p_value);
}

} // namespace

// take_snapshot uses one index for both voice tables.
static_assert((int)PlaybackSnapshot::MAX_VOICES == (int)Player::MAX_VOICES, "a snapshot holds every voice");

void Player::tick_callback(void *p_userdata) {
	static_cast<Player *>(p_userdata)->tick();
}

// Takes no lock itself; publish_snapshot is the variant that does. Every field is assigned, also
// for idle voices, so nothing an earlier use left in the buffer shows through.
void Player::take_snapshot() {
	PlaybackSnapshot &s = snapshots.get_writing();
	s.play_mode = play_mode;
	s.order = order;
	s.pattern = pattern;
	s.row = row;
	s.voice_limit = voice_limit;
	s.active_voices = mixer ? mixer->get_active_voice_count() : 0;
	int mixer_voices = mixer ? mixer->get_max_voices() : 0;
	for (int i = 0; i < MAX_VOICES; i++) {
		const Voice &pv = voices[i];
		PlaybackSnapshot::Voice &v = s.voices[i];
		// The mixer can have fewer voices than the table, so the bound is tested before
		// is_voice_active is asked. Without a mixer the bound is 0 and the pointer stays
		// untouched.
		v.mixing = i < mixer_voices && mixer->is_voice_active(i);
		// as is_voice_active and get_voice_envelope_pos have it
		v.playing = pv.note_state == NOTE_STATE_START || pv.note_state == NOTE_STATE_RETRIGGER || v.mixing;
		v.sample = pv.sample_index;
		v.volume = pv.volume;
		// Must stand in the order of the ENVELOPE_ types, because t picks both the state here and
		// the envelope in get_instrument_envelope.
		const EnvelopeState *states[PlaybackSnapshot::ENVELOPE_TYPES] = { &pv.volume_envelope, &pv.pan_envelope, &pv.pitch_envelope };
		for (int t = 0; t < PlaybackSnapshot::ENVELOPE_TYPES; t++) {
			v.envelopes[t] = v.playing ? get_instrument_envelope(pv.instrument, t) : nullptr;
			v.envelope_positions[t] = v.playing ? envelope_position(*states[t]) : -1;
		}
		v.mixed_sample = v.mixing ? mixer->get_voice_sample_id(i) : Sample_ID();
		v.mixed_position = v.mixing ? mixer->get_voice_sample_pos(i) : 0;
	}
	snapshots.publish();
}

void Player::publish_snapshot() {
	AudioLock lock;
	take_snapshot();
}

void Player::clear_voice(Voice &p_voice) {
	p_voice = Voice();
	p_voice.cutoff = 255;
	p_voice.instrument_index = -1;
}

void Player::clear_channel(Channel &p_channel) {
	p_channel = Channel();
	p_channel.cutoff = 255;
	p_channel.note = Note::EMPTY;
	p_channel.old_note = Note::EMPTY;
	p_channel.instrument_index = 255;
	p_channel.voice_index = 255;
	// a cleared channel has no command (0 would be A and volume-column fine slide)
	p_channel.command = 255;
	p_channel.volume_command = 255;
}

int Player::next_random() {
	// Park-Miller minimal standard, without overflow
	if (random_seed == 0) {
		// A seed of 0 would give 0 again for ever.
		random_seed = 0x12345987;
	}
	// Splitting the seed keeps both products within an int; it works because 2147483647 is 127773
	// * 16807 + 2836. Seed 127773 gives hi 1 and lo 0, so -2836, and adding the modulus makes that
	// 2147480811.
	int hi = random_seed / 127773;
	int lo = random_seed % 127773;
	random_seed = 16807 * lo - 2836 * hi;
	if (random_seed < 0) {
		random_seed += 2147483647;
	}
	return random_seed;
}

// Gives -1 when no pattern stands between p_order and the end of the list.
int Player::first_pattern_order_from(int p_order) const {
	for (int i = p_order; i < Song::MAX_ORDERS; i++) {
		int entry = song->get_order(i);
		if (entry == Song::ORDER_NONE) {
			break; // the end of the list: orders behind it are not played
		}
		if (entry < Song::MAX_PATTERNS) {
			return i;
		}
	}
	return -1;
}

// In a list of pattern, break, pattern, end, order 0 leads to 2, and 2 wraps back to 0. A p_order
// of -1 asks for the first playable order. The result is -1 when the search from the start finds
// no pattern either.
int Player::next_order_after(int p_order) const {
	// Orders beyond the list (a B parameter, a position from a file) wrap to the start.
	if (p_order < -1 || p_order >= Song::MAX_ORDERS - 1) {
		p_order = -1;
	}
	// break entries are skipped; the end marker wraps to the first order
	int next = first_pattern_order_from(p_order + 1);
	// A search from -1 already began at order 0, so there is nothing to wrap to.
	if (next == -1 && p_order != -1) {
		next = first_pattern_order_from(0);
	}
	return next;
}

bool Player::use_instruments() const {
	return song->get_use_instruments();
}

// Length of the current row in ticks. Speed 6 with 2 delay rows and 3 delay ticks gives 6 * 3 + 3
// = 21.
int Player::row_length() const {
	return speed * (1 + row_delay_rows) + row_delay_ticks;
}

Player::Player(Mixer *p_mixer, Song *p_song) {
	for (int i = 0; i < MAX_VOICES; i++) {
		clear_voice(voices[i]);
	}
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		clear_channel(channels[i]);
	}
	song = p_song;
	mixer = p_mixer;
	song_end = false;
	play_mode = PLAY_NOTHING;
	fixed_voices = false;
	vibrato_disabled = false;
	filters_enabled = true;
	random_seed = INITIAL_RANDOM_SEED;
	// These defaults stay when there is no song or mixer, because reset then returns at once.
	global_volume = 128;
	speed = 6;
	tempo = 125;
	current_tick = 0;
	effect_tick = 0;
	order = 0;
	pattern = 0;
	row = 0;
	jump_order = -1;
	loop_jumped = false;
	jump_order_by_b = false;
	row_start = RowStart{ 0, 0, 0, -1, false };
	pending_end = END_NONE;
	row_start_pending_end = END_NONE;
	row_delay_rows = 0;
	row_delay_ticks = 0;
	row_delay_set = false;
	render_mode = false;
	render_tick_frame = 0;
	render_end_frame = -1;
	render_waiting_passes = NO_PASSES_COUNTED;
	// set_voice_limit reads the old limit to know which voices to end, so it needs a value first.
	voice_limit = MAX_VOICES;
	if (mixer) {
		set_voice_limit(mixer->get_max_voices());
		mixer->set_process_callback(&Player::tick_callback, this);
	}
	reset();
	take_snapshot();
}

Player::~Player() {
	// the mixer must not call back into a deleted player
	if (mixer) {
		AudioLock lock;
		mixer->set_process_callback(nullptr, nullptr);
	}
}

// Leaves play_mode, song_end and voice_limit alone; stop and play set the mode themselves.
void Player::reset() {
	if (!song || !mixer) {
		return;
	}
	for (int i = 0; i < voice_limit; i++) {
		clear_voice(voices[i]);
		mixer->stop_voice(i);
	}
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		Channel &c = channels[i];
		clear_channel(c);
		// the settings are edited in place, so keep them inside 0..64 here
		c.channel_volume = (int16_t)clamp_setting(song->get_channel_volume(i));
		if (song->get_channel_surround(i)) {
			c.channel_pan = PAN_SURROUND;
		} else {
			// Scales 0..64 to 0..255, rounding down: 32 gives 8160 / 64 = 127.
			c.channel_pan = (int16_t)(clamp_setting(song->get_channel_pan(i)) * 255 / 64);
		}
		c.chorus_send = (int16_t)(clamp_setting(song->get_channel_chorus(i)) * 255 / 64);
		c.reverb_send = (int16_t)(clamp_setting(song->get_channel_reverb(i)) * 255 / 64);
	}
	speed = song->get_speed();
	if (speed < 1) {
		speed = 1;
	}
	tempo = song->get_tempo();
	if (tempo < Song::MIN_TEMPO) {
		tempo = Song::MIN_TEMPO; // the tick length divides by it
	}
	global_volume = song->get_global_volume();
	order = 0;
	pattern = 0;
	row = 0;
	jump_order = -1;
	current_tick = speed;
	loop_jumped = false;
	row_delay_rows = 0;
	row_delay_ticks = 0;
	row_delay_set = false;
	pending_end = END_NONE;
}

void Player::stop() {
	AudioLock lock;
	play_mode = PLAY_NOTHING;
	if (mixer) {
		for (int i = 0; i < voice_limit; i++) {
			clear_voice(voices[i]);
			mixer->stop_voice(i);
		}
	}
	// reset does this too, but not without a song or mixer.
	for (int i = 0; i < Song::MAX_CHANNELS; i++) {
		clear_channel(channels[i]);
	}
	reset();
	take_snapshot();
}

void Player::play(int p_pattern, int p_order, int p_row, bool p_lock) {
	ERR_FAIL_COND(!song || !mixer);
	ERR_FAIL_COND(p_pattern < -1 || p_pattern >= Song::MAX_PATTERNS);
	// the audio thread ends a song by itself: read the mode under the lock
	if (p_lock) {
		lock_audio();
	}
	if (play_mode != PLAY_NOTHING) {
		// stop takes the audio lock again inside this one, so the lock has to allow nesting on one
		// thread.
		stop();
	}
	reset();
	bool started = true;
	if (p_pattern == -1) {
		// next_order_after looks behind the order it is given, so one less is passed to let
		// p_order itself count: for 3 the search starts at 3, and if that is a break entry the
		// next pattern is taken.
		int first = next_order_after(p_order == -1 ? -1 : p_order - 1);
		if (first == -1) {
			// No order to play: play_mode stays PLAY_NOTHING and the song counts as ended at once.
			song_end = true;
			started = false;
		} else {
			play_mode = PLAY_SONG;
			order = first;
			pattern = song->get_order(first);
		}
	} else {
		play_mode = PLAY_PATTERN;
		pattern = p_pattern;
	}
	if (started) {
		row = p_row < 0 ? 0 : p_row;
		song_end = false;
		render_play_started();
	}
	take_snapshot();
	if (p_lock) {
		unlock_audio();
	}
}

void Player::play_song() {
	play(-1, -1, -1, true);
}

void Player::play_song_from_order(int p_order) {
	play(-1, p_order, -1, true);
}

void Player::play_song_from_order_row(int p_order, int p_row) {
	play(-1, p_order, p_row, true);
}

void Player::play_pattern(int p_pattern) {
	play(p_pattern, -1, -1, true);
}

// Moves only the position: voices and current_tick stay as they are, unless no order holds a
// pattern and reset runs.
void Player::goto_next_order() {
	if (play_mode != PLAY_SONG || !song) {
		return;
	}
	AudioLock lock;
	row = 0;
	pending_end = END_NONE;
	jump_order = -1; // a pending jump of this row would undo the move
	int next = next_order_after(order);
	if (next == -1) {
		reset(); // order and pattern 0: never a break or end marker
	} else {
		order = next;
		pattern = song->get_order(order);
	}
	take_snapshot();
}

void Player::goto_previous_order() {
	if (play_mode != PLAY_SONG || !song) {
		return;
	}
	AudioLock lock;
	move_to_previous_order();
	take_snapshot();
}

// Walks forward round the list until it is back at the current order; the order seen just before
// that is the previous one. With patterns at 0, 2 and 5, order 2 leads over 5 and 0 back to 2, so
// the result is 0, and from order 0 it is 5. A single used order is its own previous one.
void Player::move_to_previous_order() {
	row = 0;
	pending_end = END_NONE;
	jump_order = -1;
	int previous = order;
	int current = next_order_after(order);
	int steps = 0;
	// The step limit ends the walk when order itself holds no pattern, as next_order_after then
	// never returns it.
	while (current != order && current != -1 && steps < Song::MAX_ORDERS) {
		previous = current;
		current = next_order_after(current);
		steps++;
	}
	if (current == -1) {
		reset();
		return;
	}
	if (current != order) {
		// The current order holds no pattern (the list was edited): take the
		// last used order before it, wrapping to the last used one.
		previous = -1;
		int last_used = -1;
		for (int i = 0; i < Song::MAX_ORDERS; i++) {
			if (song->get_order(i) < Song::MAX_PATTERNS) {
				if (i < order) {
					previous = i;
				}
				last_used = i;
			}
		}
		if (previous == -1) {
			previous = last_used;
		}
		if (previous == -1) {
			reset();
			return;
		}
	}
	order = previous;
	pattern = song->get_order(order);
}

void Player::play_event(int p_channel, const Note &p_cell, bool p_audible_when_muted) {
	ERR_FAIL_INDEX(p_channel, Song::MAX_CHANNELS);
	if (!song || !mixer) {
		return;
	}
	AudioLock lock;
	// With nothing playing, the cell is taken as on tick 0 and without a row delay. During
	// playback the running row keeps its tick and delays.
	if (play_mode == PLAY_NOTHING) {
		current_tick = 0;
		row_delay_rows = 0;
		row_delay_ticks = 0;
		row_delay_set = false;
	}
	channels[p_channel].audible_when_muted = p_audible_when_muted ? 1 : 0;
	process_cell(p_channel, p_cell);
	take_snapshot();
}

void Player::tick() {
	process_tick();
	if (mixer) {
		// Worked out after process_tick, so a tempo changed by this tick already counts for the
		// wait that follows.
		int interval = TICK_MICROSECONDS / (tempo > 0 ? tempo : 1);
		mixer->set_process_callback_interval(interval);
		if (render_mode) {
			render_tick_done(interval);
		}
	}
	// a render runs on the caller's thread with no screen to show it: the
	// transport call that ends it publishes again
	if (!render_mode) {
		take_snapshot();
	}
}

// A count out of range is ignored and the old limit stays. Lowering from 128 to 64 ends voices
// 64..127; raising ends none.
void Player::set_voice_limit(int p_count) {
	if (!mixer || p_count < 1 || p_count > mixer->get_max_voices() || p_count > MAX_VOICES) {
		return;
	}
	// voices above a lowered limit are never updated again: end them now
	for (int i = p_count; i < voice_limit; i++) {
		for (int j = 0; j < Song::MAX_CHANNELS; j++) {
			// A channel must not go on pointing at a voice that is ended here, since the entry may
			// serve another note once the limit is raised again.
			if (channels[j].voice == &voices[i]) {
				channels[j].voice = nullptr;
				channels[j].voice_index = 255;
			}
		}
		clear_voice(voices[i]);
		mixer->stop_voice(i);
	}
	voice_limit = p_count;
}

int Player::get_voice_volume(int p_voice) const {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, 0);
	return voices[p_voice].volume;
}

// A note waiting to start counts as active before the mixer sounds it.
bool Player::is_voice_active(int p_voice) const {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, false);
	const Voice &v = voices[p_voice];
	if (v.note_state == NOTE_STATE_START || v.note_state == NOTE_STATE_RETRIGGER) {
		return true;
	}
	return mixer && mixer->is_voice_active(p_voice);
}

int Player::get_voice_envelope_pos(int p_voice, int p_type) const {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, -1);
	if (!is_voice_active(p_voice)) {
		return -1;
	}
	const Voice &v = voices[p_voice];
	switch (p_type) {
		case ENVELOPE_VOLUME: return envelope_position(v.volume_envelope);
		case ENVELOPE_PAN: return envelope_position(v.pan_envelope);
		case ENVELOPE_PITCH: return envelope_position(v.pitch_envelope);
	}
	return -1;
}

// -1 stands both for an envelope that is off and for one that has finished; 0 is a valid position.
int Player::envelope_position(const EnvelopeState &p_state) {
	if (!p_state.enabled || p_state.finished) {
		return -1;
	}
	return p_state.position;
}

// Null for a missing instrument or an unknown type, so callers can pass a voice's instrument
// without testing it.
Envelope *Player::get_instrument_envelope(Instrument *p_instrument, int p_type) const {
	if (!p_instrument) {
		return nullptr;
	}
	switch (p_type) {
		case ENVELOPE_VOLUME: return p_instrument->get_volume_envelope();
		case ENVELOPE_PAN: return p_instrument->get_pan_envelope();
		case ENVELOPE_PITCH: return p_instrument->get_pitch_filter_envelope();
	}
	return nullptr;
}

Envelope *Player::get_voice_envelope(int p_voice, int p_type) const {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, nullptr);
	return get_instrument_envelope(voices[p_voice].instrument, p_type);
}

int Player::get_voice_sample(int p_voice) const {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, -1);
	return voices[p_voice].sample_index;
}

// Finds which of the voice's envelopes p_envelope is by comparing addresses. A fully faded voice
// gives -1.
int Player::find_voice_envelope_pos(int p_voice, Envelope *p_envelope) {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, -1);
	if (!song || !p_envelope) {
		return -1;
	}
	AudioLock lock;
	const Voice &v = voices[p_voice];
	if (!use_instruments() || !v.instrument || v.fadeout == 0) {
		return -1;
	}
	const EnvelopeState *states[3] = { &v.volume_envelope, &v.pan_envelope, &v.pitch_envelope };
	for (int i = 0; i < 3; i++) {
		// i serves as the envelope type as well. Unlike envelope_position this does not look at
		// finished, so an envelope that has ended still gives its position.
		if (get_instrument_envelope(v.instrument, i) == p_envelope && states[i]->enabled) {
			return states[i]->position;
		}
	}
	return -1;
}

int Player::get_channel_voice(int p_channel) const {
	ERR_FAIL_INDEX_V(p_channel, Song::MAX_CHANNELS, -1);
	const Channel &c = channels[p_channel];
	if (!c.voice || c.voice_index == 255) {
		return -1;
	}
	return c.voice_index;
}

const char *Player::get_voice_sample_name(int p_voice) {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, nullptr);
	AudioLock lock;
	// The audio thread can change the voice's sample, so the pointer is read once, under the lock.
	const Sample *s = voices[p_voice].sample;
	return s ? s->get_name() : nullptr;
}

const char *Player::get_voice_instrument_name(int p_voice) {
	ERR_FAIL_INDEX_V(p_voice, MAX_VOICES, nullptr);
	AudioLock lock;
	const Instrument *ins = voices[p_voice].instrument;
	return ins ? ins->get_name() : nullptr;
}

// p_note2 goes to the linear conversion as it is and halved to the Amiga ones, so 120 becomes 60
// there. Linear periods ignore p_c5_rate. The modes are tested in the same order as in
// get_frequency, and a period only makes sense there under the mode that made it.
int Player::get_period(int p_note2, int p_c5_rate) const {
	if (!song || song->get_linear_slides()) {
		return get_linear_period(p_note2, 0);
	}
	if (song->get_amiga_pal_periods()) {
		return get_amiga_pal_period(p_note2 / 2, p_c5_rate);
	}
	return get_amiga_period(p_note2 / 2, p_c5_rate / 2);
}

int Player::get_frequency(int p_period) const {
	if (!song || song->get_linear_slides()) {
		return get_linear_frequency(p_period);
	}
	if (song->get_amiga_pal_periods()) {
		// Guards the division: a period of 0 or less gives the same frequency as period 1, the
		// highest there is.
		return p_period > 0 ? AMIGA_PERIOD_UNITS * AMIGA_PAL_CLOCK / p_period : AMIGA_PERIOD_UNITS * AMIGA_PAL_CLOCK;
	}
	return get_amiga_frequency(p_period);
}
