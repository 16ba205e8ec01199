/*
 * Holds the whole song: patterns, samples, instruments, the order list, channel settings and
 * playback variables, and offers range-checked access to them. The larger operations join these
 * parts: a pattern cell's instrument field names an instrument when use_instruments is set, whose
 * note map then names a sample; otherwise the field names the sample directly. The counting,
 * clean-up and conversion methods follow that chain. Code here takes no audio lock of its own;
 * Pattern's methods take it for their own changes.
 */
#include "song/song.h"

#include "core/error_macros.h"

#include <cstdio>
#include <cstring>

namespace {

// Clears the whole buffer first, so text cut at p_size - 1 characters still ends in a zero and no
// bytes of a longer earlier text remain. Null leaves an empty text.
void copy_text(char *r_dst, int p_size, const char *p_src) {
	memset(r_dst, 0, p_size);
	if (!p_src)
		return;
	for (int i = 0; i < p_size - 1 && p_src[i]; i++)
		r_dst[i] = p_src[i];
}

} // namespace

void Song::set_name(const char *p_name) {
	copy_text(name, MAX_NAME_LEN, p_name);
}

void Song::set_name_field(const char *p_field, int p_len) {
	memset(name, 0, sizeof(name));
	if (!p_field || p_len <= 0)
		return;
	// Zeros inside the field are kept, and the last byte of the buffer stays a terminator.
	memcpy(name, p_field, (size_t)(p_len < MAX_NAME_LEN - 1 ? p_len : MAX_NAME_LEN - 1));
}

void Song::set_message(const char *p_message) {
	copy_text(message, MAX_MESSAGE_LEN, p_message);
}

void Song::set_speed(int p_speed) {
	// A value out of range is refused rather than clamped, so the earlier speed stays in force.
	ERR_FAIL_COND(p_speed<MIN_SPEED);
	ERR_FAIL_COND(p_speed>MAX_SPEED);
	variables.speed = p_speed;
}

void Song::set_tempo(int p_tempo) {
	ERR_FAIL_COND(p_tempo<MIN_TEMPO);
	ERR_FAIL_COND(p_tempo>MAX_TEMPO);
	variables.tempo = p_tempo;
}

/* channel settings */

void Song::set_channel_pan(unsigned p_channel, unsigned p_pan) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	// The index check excludes its upper bound, hence the + 1: MAX_CHANNEL_VALUE itself is a legal
	// setting.
	ERR_FAIL_INDEX((int)p_pan, MAX_CHANNEL_VALUE + 1);
	channel_settings[p_channel].pan = p_pan;
}

int Song::get_channel_pan(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, -1);
	return channel_settings[p_channel].pan;
}

void Song::set_channel_volume(unsigned p_channel, unsigned p_volume) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	ERR_FAIL_INDEX((int)p_volume, MAX_CHANNEL_VALUE + 1);
	channel_settings[p_channel].volume = p_volume;
}

int Song::get_channel_volume(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, -1);
	return channel_settings[p_channel].volume;
}

void Song::set_channel_chorus(unsigned p_channel, unsigned p_amount) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	ERR_FAIL_INDEX((int)p_amount, MAX_CHANNEL_VALUE + 1);
	channel_settings[p_channel].chorus = p_amount;
}

int Song::get_channel_chorus(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, -1);
	return channel_settings[p_channel].chorus;
}

void Song::set_channel_reverb(unsigned p_channel, unsigned p_amount) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	ERR_FAIL_INDEX((int)p_amount, MAX_CHANNEL_VALUE + 1);
	channel_settings[p_channel].reverb = p_amount;
}

int Song::get_channel_reverb(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, -1);
	return channel_settings[p_channel].reverb;
}

void Song::set_channel_surround(unsigned p_channel, bool p_surround) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	channel_settings[p_channel].surround = p_surround;
}

bool Song::get_channel_surround(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, false);
	return channel_settings[p_channel].surround;
}

void Song::set_channel_mute(unsigned p_channel, bool p_mute) {
	ERR_FAIL_INDEX((int)p_channel, MAX_CHANNELS);
	channel_settings[p_channel].mute = p_mute;
}

bool Song::get_channel_mute(unsigned p_channel) const {
	ERR_FAIL_INDEX_V((int)p_channel, MAX_CHANNELS, false);
	return channel_settings[p_channel].mute;
}

/* parts */

Pattern *Song::get_pattern(unsigned p_pattern) {
	ERR_FAIL_INDEX_V((int)p_pattern, MAX_PATTERNS, nullptr);
	return &patterns[p_pattern];
}

const Pattern *Song::get_pattern(unsigned p_pattern) const {
	ERR_FAIL_INDEX_V((int)p_pattern, MAX_PATTERNS, nullptr);
	return &patterns[p_pattern];
}

Sample *Song::get_sample(unsigned p_sample) {
	ERR_FAIL_INDEX_V((int)p_sample, MAX_SAMPLES, nullptr);
	return &samples[p_sample];
}

const Sample *Song::get_sample(unsigned p_sample) const {
	ERR_FAIL_INDEX_V((int)p_sample, MAX_SAMPLES, nullptr);
	return &samples[p_sample];
}

Instrument *Song::get_instrument(unsigned p_instrument) {
	ERR_FAIL_INDEX_V((int)p_instrument, MAX_INSTRUMENTS, nullptr);
	return &instruments[p_instrument];
}

const Instrument *Song::get_instrument(unsigned p_instrument) const {
	ERR_FAIL_INDEX_V((int)p_instrument, MAX_INSTRUMENTS, nullptr);
	return &instruments[p_instrument];
}

int Song::get_order(unsigned p_order) const {
	// An index past the list reads like an unused entry.
	ERR_FAIL_INDEX_V((int)p_order, MAX_ORDERS, ORDER_NONE);
	return orders[p_order];
}

void Song::set_order(unsigned p_order, uint8_t p_value) {
	ERR_FAIL_INDEX((int)p_order, MAX_ORDERS);
	// 200..253 name no pattern: never let a file put one in the list
	ERR_FAIL_COND(p_value>=MAX_PATTERNS && p_value<ORDER_BREAK);
	orders[p_order] = p_value;
}

bool Song::sample_has_data(int p_sample) const {
	// Answers false without reporting an error, so a number that names no sample can be passed in.
	if (p_sample < 0 || p_sample >= MAX_SAMPLES)
		return false;
	return !samples[p_sample].get_sample_id().is_null();
}

/* whole song */

void Song::clear(bool p_patterns_and_orders, bool p_samples, bool p_instruments, bool p_variables) {
	// The four flags choose the parts independently. Clearing samples destroys their stored data,
	// and clearing patterns also returns them to the default length.
	if (p_variables) {
		memset(name, 0, sizeof(name));
		memset(message, 0, sizeof(message));
		variables.row_highlight_minor = 4;
		variables.row_highlight_major = 16;
		variables.mixing_volume = 48;
		variables.old_effects = false;
		// The mode is left alone when the instruments are kept: switching it off would make the
		// instrument fields in the patterns select samples directly.
		if (p_instruments)
			variables.use_instruments = false;
		variables.stereo_separation = 128;
		variables.linear_slides = true;
		variables.stereo = true;
		variables.compatible_gxx = false;
		variables.instant_key_off = false;
		variables.portamento_restarts_envelopes = false;
		variables.portamento_needs_sound = false;
		variables.offset_past_end_stops = false;
		variables.lone_instrument_restarts_envelopes = false;
		variables.lone_instrument_starts_no_note = false;
		variables.note_recalls_offset = false;
		variables.lone_sample_swaps_at_loop_end = false;
		variables.note_cut_zeroes_volume = false;
		variables.envelope_end_holds = false;
		variables.note_delay_holds_cell = false;
		variables.note_keeps_envelopes = false;
		variables.portamento_ignores_offset = false;
		variables.amiga_pal_periods = false;
		variables.amiga_slide_limits = false;
		variables.global_volume = 128;
		variables.speed = 6;
		variables.tempo = 125;
		variables.restart_order = 0;
		variables.saved_channel_count = 0;
		variables.extended_filter_range = false;
		for (int i = 0; i < MAX_CHANNELS; i++) {
			channel_settings[i].pan = 32;
			channel_settings[i].volume = 64;
			channel_settings[i].mute = false;
			channel_settings[i].surround = false;
			channel_settings[i].chorus = 0;
			channel_settings[i].reverb = 0;
		}
		chorus.delay_ms = 6;
		chorus.separation_ms = 3;
		chorus.depth_ms10 = 6;
		chorus.speed_hz10 = 5;
		reverb_mode = 0;
	}

	if (p_samples) {
		for (int i = 0; i < MAX_SAMPLES; i++)
			samples[i].reset();
	}

	if (p_instruments) {
		for (int i = 0; i < MAX_INSTRUMENTS; i++)
			instruments[i].reset();
	}

	if (p_patterns_and_orders) {
		for (int i = 0; i < MAX_PATTERNS; i++)
			patterns[i].clear();
		for (int i = 0; i < MAX_ORDERS; i++)
			orders[i] = ORDER_NONE;
	}
}

// Finds the next order that names a pattern, skipping break and unused entries and wrapping at the
// end of the list. With pattern 5, a break and pattern 7 in entries 0 to 2 and the rest unused, 0
// gives 2 and 2 gives 0. Pass -1 to search from entry 0.
int Song::get_next_order(int p_order) const {
	ERR_FAIL_COND_V(p_order<-1 || p_order>=MAX_ORDERS, -1);
	int order = p_order;
	// The last step comes back to p_order itself, so a lone playable order returns its own index;
	// -1 means that no order names a pattern.
	for (int i = 0; i < MAX_ORDERS; i++) {
		order++;
		if (order >= MAX_ORDERS)
			order = 0;
		if (orders[order] < MAX_PATTERNS)
			return order;
	}
	return -1;
}

// This is the last used index plus one, so gaps and break entries before it are included.
int Song::get_used_order_count() const {
	for (int i = MAX_ORDERS - 1; i >= 0; i--) {
		if (orders[i] != ORDER_NONE)
			return i + 1;
	}
	return 0;
}

int Song::get_used_pattern_count() const {
	for (int i = MAX_PATTERNS - 1; i >= 0; i--) {
		if (!patterns[i].is_empty())
			return i + 1;
	}
	return 0;
}

// An instrument counts when at least one note maps to a sample with data; a name or other settings
// alone do not make it used.
int Song::get_used_instrument_count() const {
	for (int i = MAX_INSTRUMENTS - 1; i >= 0; i--) {
		for (int n = 0; n < Note::NOTES; n++) {
			int s = instruments[i].get_sample_number(n);
			if (s < MAX_SAMPLES && sample_has_data(s))
				return i + 1;
		}
	}
	return 0;
}

int Song::get_used_channel_count() const {
	int count = 0;
	for (int p = 0; p < MAX_PATTERNS; p++) {
		const Pattern &pat = patterns[p];
		if (pat.is_empty())
			continue;
		int len = pat.get_length();
		// Channels are tried from the right and only down to the count reached so far. Once a
		// pattern has used channel 3 the count is 4, and later patterns are searched in channel 4
		// and up.
		for (int c = MAX_CHANNELS - 1; c >= count; c--) {
			bool used = false;
			for (int r = 0; r < len; r++) {
				if (!pat.get_note(c, r).is_empty()) {
					used = true;
					break;
				}
			}
			if (used) {
				count = c + 1;
				break;
			}
		}
	}
	return count;
}

// Instrument i takes over sample i, so the numbers already in the pattern cells still lead to the
// same samples. Existing instruments are overwritten, and use_instruments is not changed here.
void Song::make_instruments_from_samples() {
	for (int i = 0; i < MAX_INSTRUMENTS; i++) {
		Instrument &ins = instruments[i];
		ins.reset();
		ins.set_name(samples[i].get_name());
		if (sample_has_data(i)) {
			for (int n = 0; n < Note::NOTES; n++)
				ins.set_sample_number(n, i);
		}
	}
}

// Takes the first instrument whose notes map to no sample and leaves the song unchanged when there
// is none. The map, note translation and name are written; the slot's other settings stay as they
// were.
void Song::make_instrument_from_sample(int p_sample) {
	if (!variables.use_instruments)
		return;
	ERR_FAIL_COND(!get_sample( p_sample ));

	for (int i = 0; i < MAX_INSTRUMENTS; i++) {
		Instrument &ins = instruments[i];
		bool maps = false;
		for (int n = 0; n < Note::NOTES; n++) {
			if (ins.get_sample_number(n) < MAX_SAMPLES) {
				maps = true;
				break;
			}
		}
		if (maps)
			continue;

		for (int n = 0; n < Note::NOTES; n++) {
			ins.set_sample_number(n, p_sample);
			ins.set_note_number(n, n);
		}
		ins.set_name(samples[p_sample].get_name());
		return;
	}
}

// The samples are reset even when other instruments map to them. A sample shared by several notes
// is reset once, since it has no data at the next note.
void Song::clear_instrument_with_samples(int p_instrument) {
	ERR_FAIL_INDEX(p_instrument, MAX_INSTRUMENTS);
	Instrument &ins = instruments[p_instrument];
	for (int n = 0; n < Note::NOTES; n++) {
		int s = ins.get_sample_number(n);
		if (s >= MAX_SAMPLES) // maps to no sample
			continue;
		if (sample_has_data(s))
			samples[s].reset();
	}
	// Comes last because the loop reads the map that this wipes.
	ins.reset();
}

// Splits an instrument into one copy per sample and points the pattern cells at the copies. Say
// instrument 3 maps notes below 60 to sample 4 and the others to sample 7, and instruments 10 and
// 11 are the first empty ones: remap[4] becomes 10 and remap[7] becomes 11, so a cell with note 72
// and instrument 3 changes to instrument 11. The note itself stays.
void Song::separate_instrument_samples(unsigned p_instrument) {
	ERR_FAIL_COND(!variables.use_instruments);
	ERR_FAIL_INDEX((int)p_instrument, MAX_INSTRUMENTS);

	int remap[MAX_SAMPLES];
	for (int i = 0; i < MAX_SAMPLES; i++)
		remap[i] = -1;
	int copies = 0;
	Instrument &src = instruments[p_instrument];

	for (int n = 0; n < Note::NOTES; n++) {
		int sn = src.get_sample_number(n);
		if (sn >= MAX_SAMPLES || !sample_has_data(sn))
			continue;
		printf("sample %i\n", sn);
		if (remap[sn] != -1) {
			printf("already mapped to %i\n", remap[sn]);
			continue;
		}
		puts("isn't remapped");
		// An earlier copy already maps its notes to a sample, so it no longer counts as empty and
		// is not picked twice.
		for (int k = 0; k < MAX_INSTRUMENTS; k++) {
			if (instruments[k].is_empty()) {
				remap[sn] = k;
				break;
			}
		}
		ERR_FAIL_COND(remap[sn]==-1);
		int k = remap[sn];
		printf("map to %i\n", k);
		Instrument &dst = instruments[k];
		dst = src;
		// every note plays sample sn; the note translation of the source stays
		for (int m = 0; m < Note::NOTES; m++)
			dst.set_sample_number(m, sn);
		copies++;
	}

	printf("remapped %i\n", copies);

	// With fewer than two samples there is nothing to split, so a single copy is undone and the
	// source stays.
	if (copies < 2) {
		for (int i = 0; i < MAX_SAMPLES; i++) {
			if (remap[i] != -1)
				instruments[remap[i]].reset();
		}
		return;
	}

	for (int p = 0; p < MAX_PATTERNS; p++) {
		Pattern &pat = patterns[p];
		if (pat.is_empty())
			continue;
		int len = pat.get_length();
		for (int c = 0; c < MAX_CHANNELS; c++) {
			for (int r = 0; r < len; r++) {
				Note note = pat.get_note(c, r);
				if (note.note >= Note::NOTES || note.instrument != p_instrument)
					continue;
				// Looked up in the source's map, which is why the source is reset after this loop.
				int sn = src.get_sample_number(note.note);
				// a note that maps to no sample (or to one without data)
				// has no copy: the cell is left as it is
				if (sn >= MAX_SAMPLES || remap[sn] == -1)
					continue;
				note.instrument = (uint8_t)remap[sn];
				pat.set_note(c, r, note);
			}
		}
	}

	src.reset();
}

/* clean-ups */

void Song::collect_used_instrument_fields(bool *r_used) const {
	for (int i = 0; i < 256; i++)
		r_used[i] = false;
	for (int p = 0; p < MAX_PATTERNS; p++) {
		const Pattern &pat = patterns[p];
		if (pat.is_empty())
			continue;
		int len = pat.get_length();
		for (int r = 0; r < len; r++) {
			for (int c = 0; c < MAX_CHANNELS; c++)
				r_used[pat.get_note(c, r).instrument] = true;
		}
	}
}

void Song::cleanup_unused_patterns() {
	bool used[MAX_PATTERNS];
	for (int i = 0; i < MAX_PATTERNS; i++)
		used[i] = false;
	// Reads the whole list, including entries after the first unused one; cleanup_unused_orders
	// must run first if those should not keep patterns alive.
	for (int i = 0; i < MAX_ORDERS; i++) {
		if (orders[i] < MAX_PATTERNS)
			used[orders[i]] = true;
	}
	for (int i = 0; i < MAX_PATTERNS; i++) {
		if (!used[i] && !patterns[i].is_empty())
			patterns[i].clear();
	}
}

void Song::cleanup_unused_instruments() {
	// Without instruments the cell fields name samples and say nothing about instrument use.
	if (!variables.use_instruments)
		return;
	bool used[256];
	collect_used_instrument_fields(used);
	for (int i = 0; i < MAX_INSTRUMENTS; i++) {
		if (!used[i])
			instruments[i].reset();
	}
}

void Song::cleanup_unused_samples() {
	bool used_fields[256];
	collect_used_instrument_fields(used_fields);

	bool used[MAX_SAMPLES];
	for (int i = 0; i < MAX_SAMPLES; i++)
		used[i] = false;

	if (variables.use_instruments) {
		for (int i = 0; i < MAX_INSTRUMENTS; i++) {
			if (!used_fields[i])
				continue;
			// Every note of the map counts, whether or not a pattern plays it.
			for (int n = 0; n < Note::NOTES; n++) {
				int s = instruments[i].get_sample_number(n);
				if (s < MAX_SAMPLES)
					used[s] = true;
			}
		}
	} else {
		for (int i = 0; i < MAX_SAMPLES; i++)
			used[i] = used_fields[i];
	}

	for (int i = 0; i < MAX_SAMPLES; i++) {
		if (!used[i])
			samples[i].reset();
	}
}

// Keeps the list up to its first ORDER_NONE and blanks what follows. A break entry does not end
// it: in 3, break, 5, none, 7 only the 7 is removed.
void Song::cleanup_unused_orders() {
	bool end = false;
	for (int i = 0; i < MAX_ORDERS; i++) {
		if (end)
			orders[i] = ORDER_NONE;
		else if (orders[i] == ORDER_NONE)
			end = true;
	}
}

// Switches the defaults off but keeps the stored pan amounts.
void Song::reset_default_pannings() {
	for (int i = 0; i < MAX_INSTRUMENTS; i++)
		instruments[i].set_pan_default_enabled(false);
	for (int i = 0; i < MAX_SAMPLES; i++)
		samples[i].set_pan_enabled(false);
}

// Sets the full values, 64 for samples and 128 for instruments; the samples' global volume is not
// touched.
void Song::reset_default_volumes() {
	for (int i = 0; i < MAX_SAMPLES; i++)
		samples[i].set_default_volume(64);
	for (int i = 0; i < MAX_INSTRUMENTS; i++)
		instruments[i].set_volume_global_amount(128);
}

Song::Song() {
	memset(orders, ORDER_NONE, sizeof(orders));
	memset(name, 0, sizeof(name));
	memset(message, 0, sizeof(message));
	variables.use_instruments = false;
	// A new song is in the same state as a fully cleared one: speed 6, tempo 125, empty patterns
	// and an unused order list.
	clear(true, true, true, true);
}

Song::~Song() {
}
