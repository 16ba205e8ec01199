/*
 * Turns the player's per-voice state into mixer settings for one tick: volume, panning, frequency,
 * filter and effect sends. update_mixer picks the voices that start or sound and hands them to
 * update_voice, which first starts the sample and envelopes, then advances the envelopes and
 * auto-vibrato, and finally writes the results to the mixer. Voice state such as fadeout, envelope
 * positions and the vibrato sweep carries over from tick to tick, so running a voice twice in a
 * tick would advance it twice. The note state is a one-shot request that update_voice consumes
 * once the start steps have read it.
 */
#include "player/player.h"

#include <cstdint>

#include "core/sample_manager.h"
#include "mixer/mixer.h"
#include "song/song.h"

// Positive half of a sine wave with a peak of 64 at index 64. update_voice gets the other half by
// negating the value for positions 128 to 255.
const int8_t player_autovibrato_table[128] = {
	0, 1, 3, 4, 6, 7, 9, 10, 12, 14, 15, 17, 18, 20, 21, 23,
	24, 25, 27, 28, 30, 31, 32, 34, 35, 36, 38, 39, 40, 41, 42, 44,
	45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 54, 55, 56, 57, 57, 58,
	59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63,
	64, 63, 63, 63, 63, 63, 63, 63, 62, 62, 62, 61, 61, 60, 60, 59,
	59, 58, 57, 57, 56, 55, 54, 54, 53, 52, 51, 50, 49, 48, 47, 46,
	45, 44, 42, 41, 40, 39, 38, 36, 35, 34, 32, 31, 30, 28, 27, 25,
	24, 23, 21, 20, 18, 17, 15, 14, 12, 10, 9, 7, 6, 4, 3, 1,
};

// Filter cutoff in Hz by cutoff value, rising exponentially: 48 entries double the frequency, as
// from 440 at index 84 to 880 at index 132.
const float player_cutoff_table[256] = {
	130.0f, 132.0f, 134.0f, 136.0f, 138.0f, 140.0f, 142.0f, 144.0f, 146.0f, 148.0f, 151.0f, 153.0f,
	155.0f, 157.0f, 160.0f, 162.0f, 164.0f, 167.0f, 169.0f, 172.0f, 174.0f, 177.0f, 179.0f, 182.0f,
	184.0f, 187.0f, 190.0f, 193.0f, 195.0f, 198.0f, 201.0f, 204.0f, 207.0f, 210.0f, 213.0f, 216.0f,
	220.0f, 223.0f, 226.0f, 229.0f, 233.0f, 236.0f, 239.0f, 243.0f, 246.0f, 250.0f, 254.0f, 257.0f,
	261.0f, 265.0f, 269.0f, 273.0f, 277.0f, 281.0f, 285.0f, 289.0f, 293.0f, 297.0f, 302.0f, 306.0f,
	311.0f, 315.0f, 320.0f, 324.0f, 329.0f, 334.0f, 339.0f, 344.0f, 349.0f, 354.0f, 359.0f, 364.0f,
	369.0f, 375.0f, 380.0f, 386.0f, 391.0f, 397.0f, 403.0f, 409.0f, 415.0f, 421.0f, 427.0f, 433.0f,
	440.0f, 446.0f, 452.0f, 459.0f, 466.0f, 472.0f, 479.0f, 486.0f, 493.0f, 501.0f, 508.0f, 515.0f,
	523.0f, 530.0f, 538.0f, 546.0f, 554.0f, 562.0f, 570.0f, 578.0f, 587.0f, 595.0f, 604.0f, 613.0f,
	622.0f, 631.0f, 640.0f, 649.0f, 659.0f, 668.0f, 678.0f, 688.0f, 698.0f, 708.0f, 718.0f, 729.0f,
	739.0f, 750.0f, 761.0f, 772.0f, 783.0f, 795.0f, 806.0f, 818.0f, 830.0f, 842.0f, 854.0f, 867.0f,
	880.0f, 892.0f, 905.0f, 918.0f, 932.0f, 945.0f, 959.0f, 973.0f, 987.0f, 1002.0f, 1016.0f, 1031.0f,
	1046.0f, 1061.0f, 1077.0f, 1092.0f, 1108.0f, 1124.0f, 1141.0f, 1157.0f, 1174.0f, 1191.0f, 1209.0f, 1226.0f,
	1244.0f, 1262.0f, 1280.0f, 1299.0f, 1318.0f, 1337.0f, 1357.0f, 1376.0f, 1396.0f, 1417.0f, 1437.0f, 1458.0f,
	1479.0f, 1501.0f, 1523.0f, 1545.0f, 1567.0f, 1590.0f, 1613.0f, 1637.0f, 1661.0f, 1685.0f, 1709.0f, 1734.0f,
	1760.0f, 1785.0f, 1811.0f, 1837.0f, 1864.0f, 1891.0f, 1919.0f, 1947.0f, 1975.0f, 2004.0f, 2033.0f, 2062.0f,
	2093.0f, 2123.0f, 2154.0f, 2185.0f, 2217.0f, 2249.0f, 2282.0f, 2315.0f, 2349.0f, 2383.0f, 2418.0f, 2453.0f,
	2489.0f, 2525.0f, 2561.0f, 2599.0f, 2637.0f, 2675.0f, 2714.0f, 2753.0f, 2793.0f, 2834.0f, 2875.0f, 2917.0f,
	2959.0f, 3003.0f, 3046.0f, 3091.0f, 3135.0f, 3181.0f, 3227.0f, 3274.0f, 3322.0f, 3370.0f, 3419.0f, 3469.0f,
	3520.0f, 3571.0f, 3623.0f, 3675.0f, 3729.0f, 3783.0f, 3838.0f, 3894.0f, 3951.0f, 4008.0f, 4066.0f, 4125.0f,
	4186.0f, 4246.0f, 4308.0f, 4371.0f, 4434.0f, 4499.0f, 4564.0f, 4631.0f, 4698.0f, 4766.0f, 4836.0f, 4906.0f,
	4978.0f, 5050.0f, 5123.0f, 5198.0f,
};

namespace {

// A voice's volume is the product of its fadeout (FADEOUT_FULL, 2^15),
// channel volume (64), note volume (256) and envelope (64) brought down to
// 0..256; the mixer's 0..512 takes the mixing and global volumes (128 each)
// in as well.
const int VOLUME_SHIFT = 27;
// The full product has 15 + 6 + 8 + 6 = 35 bits. The two extra volumes add 14, and 49 - 40 leaves
// the 9 bits of 512.
const int MIXER_VOLUME_SHIFT = 40;
static_assert(Player::FADEOUT_FULL == 1 << 15, "the shifts above count the fadeout's bits");
static_assert(Player::FADEOUT_FULL == Instrument::MAX_FADEOUT_FINE, "an instrument's largest fade silences in one tick");

int clamp_int(int p_value, int p_min, int p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

// The node is dereferenced unchecked, so p_index must name an existing node. step_envelope
// compares loop indices with the node count before it calls this.
int envelope_node_tick(Envelope *p_envelope, int p_index) {
	return p_envelope->get_node(p_index)->tick;
}

} // namespace

// Either continues from p_carried or rewinds to position 0. Carrying needs an envelope that allows
// it and a carried state that has not finished. The enabled and paused switches of p_state survive
// both ways. A null envelope gets NO_VALUE and no loops.
void Player::start_envelope(Voice &p_voice, Envelope *p_envelope, EnvelopeState &p_state, const EnvelopeState *p_carried) {
	(void)p_voice;
	uint8_t enabled = p_state.enabled;
	uint8_t paused = p_state.paused;
	if (p_envelope && p_carried && p_envelope->is_carry_enabled() && !p_carried->finished) {
		p_state = *p_carried;
		p_state.enabled = enabled; // the switches of this note
		p_state.paused = paused;
		return;
	}
	p_state.position = 0;
	p_state.sustain_active = p_envelope && p_envelope->is_sustain_loop_enabled() ? 1 : 0;
	p_state.loop_active = p_envelope && p_envelope->is_loop_enabled() ? 1 : 0;
	p_state.finished = 0;
	p_state.ended_at_zero = 0;
	p_state.value = p_envelope ? p_envelope->get_value_at_pos(0) : Envelope::NO_VALUE;
	p_state.enabled = enabled;
}

// Reads the value at the current position, then moves the position on for the next tick. The
// result says whether p_state.value may be used; on false the caller stays with its neutral value.
// A paused envelope keeps returning its last value without moving.
bool Player::step_envelope(Voice &p_voice, Envelope *p_envelope, EnvelopeState &p_state) {
	if (!p_state.enabled || !p_envelope) {
		return false;
	}
	if (p_state.paused) {
		return p_state.value != Envelope::NO_VALUE;
	}
	if (p_voice.flags & FLAG_KEY_OFF) {
		// Key off ends the sustain loop until the envelope is started again, and from this tick on
		// the ordinary loop can take over.
		p_state.sustain_active = 0;
	}
	int value = p_envelope->get_value_at_pos(p_state.position);
	if (value == Envelope::NO_VALUE) {
		return false;
	}
	p_state.value = value;
	p_state.position++;
	int count = p_envelope->get_node_count();
	if (p_state.sustain_active) {
		int begin = p_envelope->get_sustain_loop_begin();
		int end = p_envelope->get_sustain_loop_end();
		// The test comes after the increment, so the end node's tick is still played. With nodes
		// at ticks 10 and 20, reading tick 20 moves the position to 21, which goes back to 10.
		// When both ends are the same node, the envelope holds there.
		if (begin < count && end < count && p_state.position > envelope_node_tick(p_envelope, end)) {
			p_state.position = envelope_node_tick(p_envelope, begin);
		}
	} else if (p_state.loop_active) {
		int begin = p_envelope->get_loop_begin();
		int end = p_envelope->get_loop_end();
		if (begin < count && end < count && p_state.position > envelope_node_tick(p_envelope, end)) {
			p_state.position = envelope_node_tick(p_envelope, begin);
		}
	}
	int last_tick = envelope_node_tick(p_envelope, count - 1);
	// A loop that ends on the last node has already moved the position back, so it does not finish
	// here. Otherwise the position stays on the last tick, and later calls keep returning the
	// final value.
	if (p_state.position > last_tick) {
		p_state.finished = 1;
		p_state.position = last_tick;
		if (p_envelope->get_node(count - 1)->value == 0) {
			p_state.ended_at_zero = 1;
		}
	}
	return true;
}

void Player::get_filter_params(const Voice &p_voice, int &r_cutoff_hz, int &r_resonance) const {
	int index = clamp_int(p_voice.effective_cutoff, 0, 255);
	r_cutoff_hz = (int)player_cutoff_table[index];
	r_resonance = p_voice.resonance & 0xFF;
}

// Scales filter_envelope_value in place from 0..64 to 0..255, so it must be set afresh before each
// call. A negative value means no filter envelope. For example, a cutoff of 200 with an envelope
// of 32 gives 32 * 255 / 64 = 127, then 200 * 127 / 255 = 99.
void Player::update_filter(int p_index, Voice &p_voice) {
	Voice &v = p_voice;
	if (v.filter_envelope_value >= 0) {
		v.filter_envelope_value = v.filter_envelope_value * 255 / 64;
		v.effective_cutoff = v.cutoff * v.filter_envelope_value / 255;
		if (v.effective_cutoff >= 255) {
			// An effective cutoff of 255 switches the filter off below. Staying at 254 keeps it on
			// while an envelope drives it, even at its peak.
			v.effective_cutoff = 254;
		}
	} else {
		v.effective_cutoff = v.cutoff;
	}
	if (v.effective_cutoff >= 0 && v.effective_cutoff <= 254 && filters_enabled) {
		int cutoff_hz;
		int resonance;
		get_filter_params(v, cutoff_hz, resonance);
		mixer->set_voice_filter(p_index, true, cutoff_hz, resonance);
	} else {
		mixer->set_voice_filter(p_index, false, 0, 0);
	}
}

// Scales Mixer::C5_FREQUENCY by the ratio of the period's frequency to that of C-5, so the C-5
// period itself yields exactly C5_FREQUENCY. The 64-bit product avoids overflow before the
// division, and the result is capped to fit an int.
int Player::get_voice_frequency(int p_period, int p_c5_rate) const {
	if (!song->get_linear_slides() && song->get_amiga_pal_periods()) {
		return get_amiga_pal_frequency(p_period, p_c5_rate, Mixer::C5_FREQUENCY);
	}
	// frequency relative to C-5, in 1/256 Hz
	uint64_t reference = (uint64_t)(uint32_t)get_frequency(get_period(120, p_c5_rate));
	if (reference == 0) {
		reference = 1;
	}
	uint64_t frequency = (uint64_t)(uint32_t)get_frequency(p_period) * (uint64_t)Mixer::C5_FREQUENCY / reference;
	return frequency > 0x7FFFFFFF ? 0x7FFFFFFF : (int)frequency;
}

// The order matters: starting a note resets the fadeout and envelopes that the volume, pan and
// pitch steps then read. The early returns leave the later mixer settings untouched.
void Player::update_voice(int p_index) {
	Voice &v = voices[p_index];
	SampleManager *sm = SampleManager::get_singleton();
	// This state restarts the sample but keeps the fadeout and vibrato sweep. update_mixer does
	// not list it among the starting states, so such a voice gets here only while the mixer
	// reports it active.
	bool again = v.note_state == NOTE_STATE_SAMPLE_AGAIN;
	bool starting = v.note_state == NOTE_STATE_START || v.note_state == NOTE_STATE_RETRIGGER || again;
	take_swapped_sample(p_index, starting);
	if (!v.sample || !sm || !sm->check(v.sample->get_sample_id())) {
		if (starting) {
			v.note_state = NOTE_STATE_NONE; // nothing to start: free the voice
		}
		return;
	}
	bool instruments = use_instruments() && v.instrument;
	int c5_rate = sm->get_c5_freq(v.sample->get_sample_id());

	v.period = clamp_int(v.period, MIN_PERIOD, MAX_PERIOD);
	// Auto-vibrato and the pitch envelope bend this tick's output only, so a
	// voice that left its channel (and gets no new period) does not drift.
	int period = v.period;

	if (starting && song->get_offset_past_end_stops() && v.sample_offset >= sm->get_size(v.sample->get_sample_id())) {
		// the offset leaves nothing to play: the channel falls silent
		mixer->stop_voice(p_index);
		v.note_state = NOTE_STATE_NONE;
		return;
	}
	if (starting) {
		mixer->setup_voice(p_index, v.sample->get_sample_id(), v.sample_offset < 0 ? 0 : v.sample_offset);
		if (!again) {
			v.fadeout = FADEOUT_FULL;
			v.autovibrato_sweep = 0;
		}
	}

	// A retrigger or a repeated sample start leaves the envelopes running from where they are;
	// only a new note or a portamento goes through start_envelope.
	if (instruments && (v.note_state == NOTE_STATE_START || v.note_state == NOTE_STATE_PORTA)) {
		const EnvelopeState *carried = nullptr;
		EnvelopeState own[3];
		if (v.note_state == NOTE_STATE_PORTA) {
			// the sound goes on under the portamento: carried envelopes
			// continue from where this voice has them; the fade starts over
			v.fadeout = FADEOUT_FULL;
			own[ENVELOPE_VOLUME] = v.volume_envelope;
			own[ENVELOPE_PAN] = v.pan_envelope;
			own[ENVELOPE_PITCH] = v.pitch_envelope;
			carried = own;
		} else if (v.in_use && v.channel && v.channel->carry_available) {
			carried = v.channel->carried_envelopes;
		}
		start_envelope(v, v.instrument->get_volume_envelope(), v.volume_envelope, carried ? &carried[ENVELOPE_VOLUME] : nullptr);
		start_envelope(v, v.instrument->get_pan_envelope(), v.pan_envelope, carried ? &carried[ENVELOPE_PAN] : nullptr);
		start_envelope(v, v.instrument->get_pitch_filter_envelope(), v.pitch_envelope, carried ? &carried[ENVELOPE_PITCH] : nullptr);
	}
	// Cleared only after the sample and envelope starts have read it, so the next tick continues
	// the note instead of starting it again.
	v.note_state = NOTE_STATE_NONE;

	// Neutral values, used when there is no instrument or step_envelope returns false: full
	// volume, no pan shift and no pitch bend.
	int volume_env = 64;
	int pan_env = 0;
	int pitch_env = 0;
	if (instruments) {
		if (step_envelope(v, v.instrument->get_volume_envelope(), v.volume_envelope)) {
			volume_env = clamp_int(v.volume_envelope.value, 0, 64);
		}
		if (step_envelope(v, v.instrument->get_pan_envelope(), v.pan_envelope)) {
			pan_env = clamp_int(v.pan_envelope.value, -32, 32);
		}
		if (step_envelope(v, v.instrument->get_pitch_filter_envelope(), v.pitch_envelope)) {
			pitch_env = clamp_int(v.pitch_envelope.value, -32, 32);
		}
		// where the song holds an ended envelope the note plays on, silent
		// at a last value of 0, until an instrument number restarts it
		if (v.volume_envelope.finished && !song->get_envelope_end_holds()) {
			if (v.volume_envelope.ended_at_zero) {
				// Zero fadeout makes this tick's volume 0 and also triggers the stop_voice further
				// down.
				v.fadeout = 0;
			} else {
				v.flags |= FLAG_FADE_OUT;
			}
		}
	}

	// volume
	int channel_volume = clamp_int(v.channel_volume, 0, 64);
	int final_volume = clamp_int(v.final_volume, 0, 256);
	// Multiplying everything before shifting keeps precision at low volumes, and the full product
	// of 2^35 needs 64 bits. With all factors full but the envelope at 32, the product is 2^34 and
	// v.volume is 128; mixing and global volumes of 128 then give a mixer volume of 256.
	uint64_t product = (uint64_t)v.fadeout * (uint64_t)channel_volume * (uint64_t)final_volume * (uint64_t)volume_env;
	v.volume = (uint16_t)(product >> VOLUME_SHIFT);
	int mixing_volume = clamp_int(song->get_mixing_volume(), 0, 0xFFFF);
	int global = clamp_int(global_volume, 0, 128);
	uint64_t mixed = (product * (uint64_t)mixing_volume * (uint64_t)global) >> MIXER_VOLUME_SHIFT;
	// The mixing volume is let through above 128, so the result can exceed the mixer's range and
	// is capped here.
	v.mixer_volume = mixed > 512 ? 512 : (int)mixed;

	bool muted = false;
	if (v.channel && v.channel_index >= 0 && v.channel_index < Song::MAX_CHANNELS) {
		muted = song->get_channel_mute(v.channel_index) && !v.channel->audible_when_muted;
	}
	// Muting affects only what the mixer receives. The voice keeps its computed volumes, and its
	// envelopes and fade go on.
	mixer->set_voice_volume(p_index, muted ? 0 : v.mixer_volume);

	// panning
	int pan;
	if (!song->get_stereo()) {
		pan = 128;
	} else if (v.pan == PAN_SURROUND) {
		pan = PAN_SURROUND;
	} else if (!instruments) {
		pan = v.pan;
	} else {
		int p = clamp_int(v.pan, 0, 255);
		// The envelope swings only as far as the nearer edge. At pan 192 the room is 64, so an
		// envelope of 16 gives 192 + 16 * 64 / 32 = 224. A voice at pan 0 has no room and does not
		// move.
		int room = 128 - (p > 128 ? p - 128 : 128 - p);
		pan = clamp_int(p + (pan_env * room) / 32, 0, 255);
	}
	mixer->set_voice_panning(p_index, pan);

	// auto-vibrato: speed steps the position, rate ramps the depth in
	int depth = v.sample->get_vibrato_depth();
	if (depth > 0 && period != 0) {
		int position = v.autovibrato_position;
		int w;
		switch (v.sample->get_vibrato_type()) {
			case 0: {
				w = player_autovibrato_table[position & 0x7F];
				if (position >= 128) {
					w = -w;
				}
			} break;
			// A falling ramp: -1 down to -64 over positions 0 to 127, then a jump to 63 and down
			// to 0. The default case is the rising counterpart, from 0 to 63, then from -64 to -1.
			case 1: w = 63 - ((position ^ 0x80) >> 1); break;
			case 2: w = position < 128 ? 64 : -64; break;
			default: w = ((position ^ 0x80) >> 1) - 64; break;
		}
		int s;
		// The sweep holds the depth with 8 fractional bits. With depth 4 and rate 64 it needs 16
		// ticks to reach 4 * 256 = 1024, after which the full depth applies.
		if ((v.autovibrato_sweep >> 8) < depth) {
			int sweep = v.autovibrato_sweep + v.sample->get_vibrato_rate();
			v.autovibrato_sweep = (uint16_t)(sweep > 0xFFFF ? 0xFFFF : sweep);
			s = v.autovibrato_sweep;
		} else {
			s = depth * 256;
		}
		int shift = song->get_linear_slides() ? 17 : 16;
		// A positive wave value shortens the period. At w = 64 and depth 32 the change is 64 *
		// 8192 >> 16 = 8, or 4 with linear slides.
		period -= (w * s) >> shift;
		period = clamp_int(period, MIN_PERIOD, MAX_PERIOD);
	}
	// Advances even at depth 0 and wraps at 256, one full wave; a speed of 4 takes 64 ticks for
	// it.
	v.autovibrato_position = (uint8_t)(v.autovibrato_position + v.sample->get_vibrato_speed());

	// pitch or filter envelope
	int filter_value = -1;
	if (instruments && v.pitch_envelope.enabled) {
		if (v.instrument->get_pitch_use_as_filter()) {
			filter_value = pitch_env + 32;
		} else {
			// get_period is given two steps per note here, so the envelope's -32..32 spans 16
			// notes either way. Only the difference between the two periods is added, which keeps
			// slides and vibrato already in the period.
			int base_note2 = v.real_note * 2;
			int shifted_note2 = base_note2 + pitch_env;
			int o = get_period(shifted_note2 < 0 ? 0 : shifted_note2, c5_rate) - get_period(base_note2, c5_rate);
			if (period + o >= 0) {
				period += o;
			}
			period = clamp_int(period, MIN_PERIOD, MAX_PERIOD);
		}
	}

	// A fade that reached 0 at the end of the previous tick is noticed here.
	if (v.fadeout == 0 || (v.flags & FLAG_CUT)) {
		mixer->stop_voice(p_index);
		return;
	}

	mixer->set_voice_frequency(p_index, get_voice_frequency(period, c5_rate));

	// fade out
	if (instruments && (v.flags & FLAG_FADE_OUT)) {
		int fade = v.instrument->get_volume_fadeout_fine();
		// Applied after this tick's volume was computed, so it is heard from the next tick. The
		// comparison keeps the unsigned value from wrapping below 0. A fade of 1024 takes a full
		// fadeout of 32768 to 0 in 32 ticks.
		v.fadeout = v.fadeout < fade ? 0 : (uint16_t)(v.fadeout - fade);
	}

	// Must precede update_filter, which rescales the value in place; -1 tells it that no filter
	// envelope applies.
	v.filter_envelope_value = filter_value;
	update_filter(p_index, v);

	mixer->set_voice_reverb_send(p_index, clamp_int(v.reverb_send, 0, 255));
	mixer->set_voice_chorus_send(p_index, clamp_int(v.chorus_send, 0, 255));
}

void Player::update_mixer() {
	for (int i = 0; i < voice_limit; i++) {
		// only a voice that starts or sounds has anything to update
		const Voice &v = voices[i];
		if (v.note_state == NOTE_STATE_START || v.note_state == NOTE_STATE_RETRIGGER || mixer->is_voice_active(i)) {
			update_voice(i);
		}
	}
	int reverb_mode = song->get_reverb_mode();
	// A mode outside the valid range leaves the mixer's current reverb mode in place.
	if (reverb_mode >= 0 && reverb_mode < Song::REVERB_MODE_MAX) {
		mixer->set_reverb_mode(reverb_mode);
	}
	mixer->set_chorus_params(song->get_chorus_delay_ms(), song->get_chorus_separation_ms(),
			song->get_chorus_depth_ms10(), song->get_chorus_speed_hz10());
}
