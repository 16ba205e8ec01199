/*
 * Folds a song's content into one 64-bit number, feeding it word by word to a running Digest.
 * song_fingerprint owns the digest and passes it by reference through the add_ helpers, so each
 * continues from the state the last one left and the order of the calls shapes the result. Small
 * fields are packed into shared words at separate bit positions. Sample data is read from the
 * store under a lock, so the cost grows with the audio a song holds.
 */
#include "song/song_fingerprint.h"

#include "core/sample_manager.h"
#include "song/song.h"

#include <cstring>

namespace {

// Takes 64-bit words: for a fixed state each word leads to another state,
// so one changed word changes the result.
class Digest {
	// From a state of 0 a zero word gives (0 ^ 0) * PRIME = 0, so leading zero words would leave
	// no trace; the start must not be 0.
	static constexpr uint64_t START = 0xCBF29CE484222325ULL;
	static constexpr uint64_t PRIME = 0x100000001B3ULL;
	uint64_t state = START;

public:
	// The xor can be undone, and so can multiplying by an odd number modulo 2^64, so two different
	// states stay different while the same words follow. PRIME must stay odd for this.
	void add(uint64_t p_word) { state = (state ^ p_word) * PRIME; }

	// The length goes in first because the tail is padded with zeros: without it, two bytes and
	// the same two bytes plus a zero byte would give the same words. Ten bytes add three words:
	// 10, the first eight bytes, then the last two with six zero bytes. Words take the machine's
	// byte order, so results compare only between machines that share it.
	void add_bytes(const void *p_data, size_t p_bytes) {
		add(p_bytes);
		const uint8_t *bytes = (const uint8_t *)p_data;
		while (p_bytes >= sizeof(uint64_t)) {
			uint64_t word;
			memcpy(&word, bytes, sizeof(word));
			add(word);
			bytes += sizeof(word);
			p_bytes -= sizeof(word);
		}
		uint64_t rest = 0;
		memcpy(&rest, bytes, p_bytes);
		add(rest);
	}

	// A null text counts as an empty one.
	void add_text(const char *p_text) { add_bytes(p_text, p_text ? strlen(p_text) : 0); }

	uint64_t get() const { return state; }
};

// Each filled cell is preceded by its position, so a note moved to another row or channel changes
// the result: row 3, column 5 gives 3 << 8 | 5 = 773. An empty pattern adds its length alone.
void add_pattern(Digest &r_digest, const Pattern *p_pattern) {
	r_digest.add(p_pattern->get_length());
	if (p_pattern->is_empty())
		return;
	for (int row = 0; row < p_pattern->get_length(); row++) {
		for (int column = 0; column < Pattern::WIDTH; column++) {
			Note n = p_pattern->get_note((uint8_t)column, (uint16_t)row);
			if (n.is_empty())
				continue;
			r_digest.add((uint64_t)row << 8 | (uint64_t)column);
			r_digest.add((uint64_t)n.note | (uint64_t)n.instrument << 8 | (uint64_t)n.volume << 16 |
					(uint64_t)n.command << 24 | (uint64_t)n.parameter << 32);
		}
	}
}

void add_sample(Digest &r_digest, const Sample *p_sample) {
	r_digest.add_text(p_sample->get_name());
	r_digest.add((uint64_t)p_sample->get_default_volume() | (uint64_t)p_sample->get_global_volume() << 8 |
			(uint64_t)p_sample->get_pan_enabled() << 16 | (uint64_t)p_sample->get_pan() << 24 |
			(uint64_t)p_sample->get_vibrato_speed() << 32 | (uint64_t)p_sample->get_vibrato_depth() << 40 |
			(uint64_t)p_sample->get_vibrato_rate() << 48);
	r_digest.add((uint64_t)(int64_t)p_sample->get_vibrato_type());

	SampleManager *store = SampleManager::get_singleton();
	// The id itself is not added: it only tells where the store keeps the data, and equal samples
	// under different ids should count as equal.
	Sample_ID id = p_sample->get_sample_id();
	// A slot without stored data adds one 0 in place of the format, loop and data words.
	if (!store || id.is_null() || !store->check(id)) {
		r_digest.add(0);
		return;
	}
	int frames = store->get_size(id);
	bool bits16 = store->is_16bits(id);
	bool stereo = store->is_stereo(id);
	r_digest.add((uint64_t)(uint32_t)frames | (uint64_t)bits16 << 32 | (uint64_t)stereo << 33 |
			(uint64_t)store->get_loop_type(id) << 34);
	r_digest.add((uint64_t)(uint32_t)store->get_loop_begin(id) | (uint64_t)(uint32_t)store->get_loop_end(id) << 32);
	r_digest.add((uint64_t)(uint32_t)store->get_c5_freq(id));
	// Held until the function returns, because add_bytes reads the store's memory in place. 1000
	// frames of 16-bit stereo are 1000 * 2 * 2 = 4000 bytes.
	SampleDataLock data(store, id);
	if (data.get() && frames > 0)
		r_digest.add_bytes(data.get(), (size_t)frames * (bits16 ? 2 : 1) * (stereo ? 2 : 1));
}

void add_envelope(Digest &r_digest, const Envelope *p_envelope) {
	int count = p_envelope->get_node_count();
	r_digest.add((uint64_t)(uint32_t)count | (uint64_t)p_envelope->is_enabled() << 32 |
			(uint64_t)p_envelope->is_carry_enabled() << 33 | (uint64_t)p_envelope->is_loop_enabled() << 34 |
			(uint64_t)p_envelope->is_sustain_loop_enabled() << 35);
	// The uint8_t casts keep each value inside its own eight bits: -32 becomes 0xE0, where
	// widening it directly would set all the bits above and cover its neighbours.
	r_digest.add((uint64_t)(uint8_t)p_envelope->get_loop_begin() | (uint64_t)(uint8_t)p_envelope->get_loop_end() << 8 |
			(uint64_t)(uint8_t)p_envelope->get_sustain_loop_begin() << 16 |
			(uint64_t)(uint8_t)p_envelope->get_sustain_loop_end() << 24 |
			(uint64_t)(uint8_t)p_envelope->get_min_value() << 32 | (uint64_t)(uint8_t)p_envelope->get_max_value() << 40);
	for (int i = 0; i < count && i < Envelope::MAX_NODES; i++) {
		const Envelope::Node *node = p_envelope->get_node(i);
		r_digest.add((uint64_t)node->tick | (uint64_t)(uint16_t)node->value << 16);
	}
}

void add_instrument(Digest &r_digest, const Instrument *p_instrument) {
	r_digest.add_text(p_instrument->get_name());
	// The note number needs no word of its own, since the loop adds the same count of words in the
	// same order for each instrument.
	for (int note = 0; note < Note::NOTES; note++)
		r_digest.add((uint64_t)p_instrument->get_sample_number((uint8_t)note) |
				(uint64_t)p_instrument->get_note_number((uint8_t)note) << 8);
	r_digest.add((uint64_t)(uint32_t)p_instrument->get_new_note_action() |
			(uint64_t)(uint32_t)p_instrument->get_duplicate_check_type() << 32);
	r_digest.add((uint64_t)(uint32_t)p_instrument->get_duplicate_check_action());
	r_digest.add((uint64_t)p_instrument->get_volume_global_amount() | (uint64_t)p_instrument->get_volume_fadeout() << 8 |
			(uint64_t)p_instrument->get_volume_random_variation() << 24);
	r_digest.add((uint64_t)p_instrument->get_pan_default_amount() | (uint64_t)p_instrument->get_pan_default_enabled() << 8 |
			(uint64_t)(uint8_t)p_instrument->get_pan_pitch_separation() << 16 |
			(uint64_t)p_instrument->get_pan_pitch_center() << 24 | (uint64_t)p_instrument->get_pan_random_variation() << 32);
	r_digest.add((uint64_t)p_instrument->get_pitch_use_as_filter() | (uint64_t)p_instrument->get_filter_use_default_cutoff() << 1 |
			(uint64_t)p_instrument->get_filter_use_default_resonance() << 2 |
			(uint64_t)p_instrument->get_filter_default_cutoff() << 8 |
			(uint64_t)p_instrument->get_filter_default_resonance() << 16);
	add_envelope(r_digest, p_instrument->get_volume_envelope());
	add_envelope(r_digest, p_instrument->get_pan_envelope());
	add_envelope(r_digest, p_instrument->get_pitch_filter_envelope());
}

void add_variables(Digest &r_digest, const Song &p_song) {
	r_digest.add_text(p_song.get_name());
	r_digest.add_text(p_song.get_message());
	const int numbers[] = {
		p_song.get_row_highlight_minor(), p_song.get_row_highlight_major(), p_song.get_mixing_volume(),
		p_song.get_stereo_separation(), p_song.get_global_volume(), p_song.get_speed(), p_song.get_tempo(),
		p_song.get_restart_order(), p_song.get_saved_channel_count(), p_song.get_reverb_mode(),
		p_song.get_chorus_delay_ms(), p_song.get_chorus_separation_ms(), p_song.get_chorus_depth_ms10(),
		p_song.get_chorus_speed_hz10(),
	};
	for (int n : numbers)
		r_digest.add((uint64_t)(int64_t)n);
	// The place in this list is the bit number: stereo alone gives 1, linear slides alone give 4.
	// The entries share one 64-bit word, so the list can hold at most 64.
	const bool switches[] = {
		p_song.get_stereo(), p_song.get_use_instruments(), p_song.get_linear_slides(), p_song.get_old_effects(),
		p_song.get_compatible_gxx(), p_song.get_instant_key_off(), p_song.get_portamento_restarts_envelopes(),
		p_song.get_portamento_needs_sound(), p_song.get_offset_past_end_stops(), p_song.get_extended_filter_range(),
		p_song.get_lone_instrument_restarts_envelopes(), p_song.get_lone_instrument_starts_no_note(),
		p_song.get_lone_sample_swaps_at_loop_end(), p_song.get_note_cut_zeroes_volume(),
		p_song.get_envelope_end_holds(), p_song.get_note_delay_holds_cell(), p_song.get_note_keeps_envelopes(),
		p_song.get_portamento_ignores_offset(), p_song.get_amiga_pal_periods(), p_song.get_amiga_slide_limits(),
	};
	uint64_t bits = 0;
	for (size_t i = 0; i < sizeof(switches) / sizeof(switches[0]); i++)
		bits |= (uint64_t)switches[i] << i;
	r_digest.add(bits);
	for (int c = 0; c < Song::MAX_CHANNELS; c++) {
		const Song::ChannelSettings &ch = p_song.channel_settings[c];
		r_digest.add((uint64_t)(uint8_t)ch.pan | (uint64_t)(uint8_t)ch.volume << 8 | (uint64_t)ch.surround << 16 |
				(uint64_t)ch.mute << 17 | (uint64_t)(uint8_t)ch.chorus << 24 | (uint64_t)(uint8_t)ch.reverb << 32);
	}
}

} // namespace

// Unused slots are walked too. That fixes which words belong to which slot, so content moved to
// another slot changes the result.
uint64_t song_fingerprint(const Song &p_song) {
	Digest digest;
	for (int i = 0; i < Song::MAX_ORDERS; i++)
		digest.add((uint64_t)p_song.get_order(i));
	for (int i = 0; i < Song::MAX_PATTERNS; i++)
		add_pattern(digest, p_song.get_pattern(i));
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		add_sample(digest, p_song.get_sample(i));
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		add_instrument(digest, p_song.get_instrument(i));
	add_variables(digest, p_song);
	return digest.get();
}
