/*
 * Mixes the active voices into an interleaved stereo buffer on request. process() cuts the request
 * into chunks that end where the process callback is due, so voice changes made in the callback
 * begin at an exact frame. mix_chunk then copies the settings, prepares and mixes the voices, adds
 * the tails of stopped ones, runs chorus and reverb, and applies the output gain. With
 * oversampling the chunks hold twice the frames, and decimate() halves them once the whole request
 * is mixed.
 */
#include "mixer/mixer_soft.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The target attribute builds a single function for AVX2 while the rest of the file keeps the
// normal instruction set, so the choice can wait until run time.
#define MIXER_SOFT_OUTPUT_AVX2 1
#include <immintrin.h>
#else
#define MIXER_SOFT_OUTPUT_AVX2 0
#endif

#include "core/error_macros.h"
#include "mixer/mixer_soft_filter.h"
#include "mixer/mixer_soft_loops.h"
#include "mixer/mixer_soft_voice_run.h"

namespace {

// Largest increment: 2^31 frames per output frame, far past any sample length,
// so positions stay well inside 64 bits.
const int64_t MAX_INCREMENT = (int64_t)1 << 44;
const int64_t USEC_PER_SECOND = 1000000;

// Goes through unsigned because signed overflow is undefined in C++; here a sum that is too large
// wraps, so INT32_MAX + 1 becomes INT32_MIN.
inline int32_t wrap_add(int32_t p_a, int32_t p_b) {
	return (int32_t)((uint32_t)p_a + (uint32_t)p_b);
}

// The first channel of a frame in the 16-bit view (8-bit data reads as byte * 256).
int read_first_channel(const SampleManager::View &p_sample, int p_frame) {
	const int channels = p_sample.stereo ? 2 : 1;
	if (p_sample.is_16bits) {
		return ((const int16_t *)p_sample.data)[(ptrdiff_t)p_frame * channels];
	}
	// A multiplication, since shifting a negative byte left is undefined before C++20. A byte of
	// -3 reads as -768.
	return ((const int8_t *)p_sample.data)[(ptrdiff_t)p_frame * channels] * (1 << Mixer_Soft_Run::BYTE_TO_WORD_BITS);
}

#if MIXER_SOFT_OUTPUT_AVX2

bool cpu_has_avx2() {
	static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
	return has;
}

// The clipping output gain of apply_output_gain, eight values at a time;
// returns the values done.
__attribute__((target("avx2"))) int clip_gain_avx2(int32_t *p_buffer, int p_ints, int32_t p_limit, int32_t p_gain) {
	const __m256 lim = _mm256_set1_ps((float)p_limit);
	const __m256 neg_lim = _mm256_set1_ps(-(float)p_limit);
	const __m256 clip = _mm256_set1_ps((float)Mixer::CLIP_MAX);
	const __m256 neg_clip = _mm256_set1_ps(-(float)Mixer::CLIP_MAX);
	const __m256 g = _mm256_set1_ps((float)p_gain);
	int i = 0;
	// Stops before a partial group of eight; the caller goes on from the returned index with its
	// narrower loops.
	for (; i + 8 <= p_ints; i += 8) {
		__m256 f = _mm256_cvtepi32_ps(_mm256_loadu_si256((const __m256i *)(p_buffer + i)));
		f = _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(f, neg_lim), lim), g);
		f = _mm256_min_ps(_mm256_max_ps(f, neg_clip), clip);
		_mm256_storeu_si256((__m256i *)(p_buffer + i), _mm256_cvttps_epi32(f));
	}
	return i;
}

#endif

} // namespace

/* helpers */

int64_t Mixer_Soft::compute_increment(int p_c5_freq, int p_frequency, int p_rate) {
	// Zero doubles as "cannot play": prepare_voice ends a voice that gets it.
	if (p_c5_freq <= 0 || p_frequency <= 0 || p_rate <= 0) {
		return 0;
	}
	// a = c5 * 256 * frequency / C5_FREQUENCY, b = a * FRAC_ONE / rate,
	// increment = b >> 8; saturating where hostile values would overflow 64 bits
	uint64_t x = (uint64_t)p_c5_freq << INCREMENT_EXTRA_BITS;
	// With c5 = 44100, the note C-5 (66976) and a rate of 44100, x and a are both 11289600, b is
	// 256 * FRAC_ONE and the increment is FRAC_ONE, one sample frame per output frame. At a rate
	// of 88200 it is half that. The extra bits keep precision through the two divisions.
	uint64_t a;
	if ((uint64_t)p_frequency > UINT64_MAX / x) {
		a = UINT64_MAX / (uint64_t)C5_FREQUENCY;
	} else {
		a = x * (uint64_t)p_frequency / (uint64_t)C5_FREQUENCY;
	}
	int64_t b;
	if (a > (uint64_t)INT64_MAX / FRAC_ONE) {
		b = INT64_MAX / p_rate;
	} else {
		b = (int64_t)(a * FRAC_ONE) / p_rate;
	}
	int64_t inc = b >> INCREMENT_EXTRA_BITS;
	if (inc > MAX_INCREMENT) {
		inc = MAX_INCREMENT;
	}
	return inc;
}

void Mixer_Soft::compute_gains(int p_total_volume, int p_volume, int p_panning, int32_t &r_left, int32_t &r_right) {
	// Fits 32 bits because the total volume is stored in 16 bits and a voice's volume stops at
	// 512: 65535 * 512 = 33553920.
	int32_t v = p_total_volume * p_volume;
	if (p_panning == PAN_SURROUND) {
		// Surround plays both sides equally loud with the right one inverted, so the two cancel
		// when summed to mono.
		r_left = v >> SURROUND_GAIN_SHIFT;
		r_right = -(v >> SURROUND_GAIN_SHIFT);
	} else {
		// The two weights add up to PAN_FULL, so what one side loses the other gains. The volume
		// is shifted down before it is multiplied, which leaves room for the weight.
		r_left = ((PAN_FULL - p_panning) * (v >> PAN_GAIN_SHIFT)) >> PAN_BITS;
		r_right = (p_panning * (v >> PAN_GAIN_SHIFT)) >> PAN_BITS;
	}
}

int Mixer_Soft::get_safe_mix_rate() const {
	if (mix_rate < MIN_MIX_RATE) {
		return MIN_MIX_RATE;
	}
	if (mix_rate > MAX_MIX_RATE) {
		return MAX_MIX_RATE;
	}
	return mix_rate;
}

/* process callback */

void Mixer_Soft::set_process_callback_interval(int p_usec) {
	callback_interval_us = p_usec;
	// Makes the next process() run the callback before it mixes anything, then count with the new
	// interval.
	frames_to_callback = 0;
}

void Mixer_Soft::set_process_callback(ProcessCallback p_callback, void *p_userdata) {
	process_callback = p_callback;
	process_userdata = p_userdata;
}

/* voices */

void Mixer_Soft::setup_voice(int p_voice, Sample_ID p_sample, int p_start) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	if (!sample_manager || !sample_manager->check(p_sample)) {
		ERR_FAIL_MSG("Invalid Sample ID!");
	}
	if (p_start < 0) {
		ERR_FAIL_MSG("start index < 0???");
	}

	Voice &v = voices[p_voice];
	// Must come before the fields are overwritten: stop_voice renders the old note's fading tail
	// from them.
	if (v.active) {
		stop_voice(p_voice);
	}

	v.sample = p_sample;
	v.sample_queued = false;
	v.left_gain = START_GAIN;
	v.right_gain = START_GAIN;
	v.backwards = false;
	v.position = (int64_t)p_start << FRAC_BITS;
	// Zero marks a voice that no chunk has prepared yet. stop_voice and mix_voice skip such a
	// voice, so a note stopped before it sounded leaves no tail.
	v.increment = 0;

	int size = sample_manager->get_size(p_sample);
	if (p_start < size) {
		v.active = true;
		v.just_started = true;
		return;
	}

	printf("wtf ssize %i, p_start at %i\n", size, p_start);
	// The start lies at or past the sample's end. Without a loop the voice stays idle, as
	// stop_voice left it; a forward loop starts from its beginning.
	switch (sample_manager->get_loop_type(p_sample)) {
		case SampleManager::LOOP_NONE:
			break;
		case SampleManager::LOOP_FORWARD:
			v.position = (int64_t)sample_manager->get_loop_begin(p_sample) << FRAC_BITS;
			v.active = true;
			v.just_started = true;
			break;
		default:
			// folded back into the loop when mixed
			v.active = true;
			v.just_started = true;
			break;
	}
}

void Mixer_Soft::stop_voice(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	Voice &v = voices[p_voice];
	v.sample_queued = false;
	if (!v.active) {
		return;
	}

	// The tail is mixed outside mix_chunk, so the settings have to be copied here as well.
	latch_settings();
	if (chunk_settings.declicker && v.increment != 0) {
		memset(declick_scratch, 0, sizeof(declick_scratch));
		// Renders the frames the voice would have played next. Fading them out replaces the sudden
		// jump to silence that would be heard as a click.
		mix_voice(p_voice, DECLICK_TAIL_FRAMES, declick_scratch);
		for (int k = 0; k < DECLICK_TAIL_FRAMES; k++) {
			// The mask wraps the index, which requires DECLICK_RING_FRAMES to be a power of two.
			// Tails are added to the ring, so those of several voices stopped together overlap
			// correctly.
			int32_t *ring = &declick_ring[((declick_pos + k) & (DECLICK_RING_FRAMES - 1)) * 2];
			for (int c = 0; c < 2; c++) {
				// The weight falls in a straight line from DECLICK_TAIL_FRAMES at k = 0 to 1 at
				// the last frame.
				int32_t tail = (declick_scratch[k * 2 + c] >> DECLICK_TAIL_SHIFT) * (DECLICK_TAIL_FRAMES - k);
				ring[c] = wrap_add(ring[c], tail);
			}
		}
		// declick_live counts the frames from declick_pos on that may hold a tail. It is raised,
		// not summed, because each new tail starts at the current position.
		if (declick_live < DECLICK_TAIL_FRAMES) {
			declick_live = DECLICK_TAIL_FRAMES;
		}
	}
	v.active = false;
}

void Mixer_Soft::set_voice_frequency(int p_voice, int p_frequency) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	voices[p_voice].frequency = p_frequency;
}

void Mixer_Soft::set_voice_panning(int p_voice, int p_pan) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	// PAN_SURROUND lies outside the left-right range and has to pass unclamped. The other values
	// stay one step away from both ends, so neither side's weight reaches 0.
	if (p_pan != PAN_SURROUND) {
		if (p_pan <= 0) {
			p_pan = 1;
		} else if (p_pan > PAN_FULL - 1) {
			p_pan = PAN_FULL - 1;
		}
	}
	voices[p_voice].panning = p_pan;
}

void Mixer_Soft::set_voice_volume(int p_voice, int p_volume) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	// A value outside 0..512 is refused and the old volume stays, unlike panning, which is
	// clamped. compute_gains relies on this bound.
	ERR_FAIL_INDEX(p_volume, MAX_VOLUME + 1);
	voices[p_voice].volume = p_volume;
}

void Mixer_Soft::queue_voice_sample(int p_voice, Sample_ID p_sample) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	Voice &v = voices[p_voice];
	if (!v.active) {
		return;
	}
	v.queued_sample = p_sample;
	v.sample_queued = p_sample != v.sample;
}

void Mixer_Soft::set_voice_reverb_send(int p_voice, int p_level) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	voices[p_voice].reverb_send = p_level;
}

void Mixer_Soft::set_voice_chorus_send(int p_voice, int p_level) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	voices[p_voice].chorus_send = p_level;
}

void Mixer_Soft::set_reverb_mode(int p_preset) {
	reverb.set_preset(p_preset);
}

void Mixer_Soft::set_chorus_params(int p_delay_ms, int p_separation_ms, int p_depth_ms10, int p_speed_hz10) {
	chorus.set_params(p_delay_ms, p_separation_ms, p_depth_ms10, p_speed_hz10);
}

int Mixer_Soft::get_voice_sample_pos(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_V_MSG(-1, "Invalid voice index!");
	}
	if (!voices[p_voice].active) {
		ERR_FAIL_V_MSG(-1, "Voice not configured!");
	}
	// The shift drops the fraction: a position of 2.5 frames reads as 2.
	return (int)(voices[p_voice].position >> FRAC_BITS);
}

int Mixer_Soft::get_voice_panning(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_V_MSG(-1, "Invalid voice index!");
	}
	if (!voices[p_voice].active) {
		ERR_FAIL_V_MSG(-1, "Voice not configured!");
	}
	return voices[p_voice].panning;
}

int Mixer_Soft::get_voice_volume(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_V_MSG(-1, "Invalid voice index!");
	}
	if (!voices[p_voice].active) {
		ERR_FAIL_V_MSG(-1, "Voice not configured!");
	}
	return voices[p_voice].volume;
}

Sample_ID Mixer_Soft::get_voice_sample_id(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_V_MSG(Sample_ID(), "Invalid voice index!");
	}
	if (!voices[p_voice].active) {
		ERR_FAIL_V_MSG(Sample_ID(), "Voice not configured!");
	}
	return voices[p_voice].sample;
}

bool Mixer_Soft::is_voice_active(int p_voice) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_V_MSG(false, "Invalid voice index!");
	}
	return voices[p_voice].active;
}

// The number of voices the latest chunk mixed, not a live count. A voice set up or stopped since
// then shows only after the next chunk.
int Mixer_Soft::get_active_voice_count() {
	return active_voice_count;
}

int Mixer_Soft::get_max_voices() {
	return MAX_VOICES;
}

// Returns the rate as it was set, even outside the supported range; process() works with the
// clamped one from get_safe_mix_rate.
int Mixer_Soft::get_mix_rate() {
	return mix_rate;
}

int32_t *Mixer_Soft::get_mix_buffer() {
	return mix_buffer;
}

void Mixer_Soft::set_mix_rate(int p_hz) {
	mix_rate = p_hz;
}

/* voice mixing */

void Mixer_Soft::latch_settings() {
	chunk_settings.interpolation = interpolation.load(std::memory_order_relaxed);
	chunk_settings.volume_ramp = volume_ramp.load(std::memory_order_relaxed);
	chunk_settings.declicker = declicker.load(std::memory_order_relaxed);
	chunk_settings.filters = filters.load(std::memory_order_relaxed);
	chunk_settings.effects = effects.load(std::memory_order_relaxed);
	chunk_settings.clipping = clipping.load(std::memory_order_relaxed);
	chunk_settings.total_volume = total_volume.load(std::memory_order_relaxed);
}

// Brings a voice up to date for the coming chunk and fills in r_sample. It returns false after
// switching the voice off, which happens when the frequency, the sample or the resulting increment
// is unusable.
bool Mixer_Soft::prepare_voice(Voice &r_voice, SampleManager::View &r_sample) {
	if (r_voice.frequency <= 0) {
		r_voice.active = false;
		return false;
	}
	if (!sample_manager || !sample_manager->get_view(r_voice.sample, r_sample)) {
		ERR_PRINT("Sample ID is invalid for this voice, disabling");
		r_voice.active = false;
		return false;
	}

	int64_t inc = compute_increment(r_sample.c5_freq, r_voice.frequency, effective_rate);
	if (inc == 0) {
		r_voice.active = false;
		return false;
	}
	// The sign carries the playing direction, so a frequency change in the middle of a backward
	// pass keeps it.
	r_voice.increment = r_voice.backwards ? -inc : inc;

	// Saved before compute_gains replaces them, so a volume ramp has both its start and its end.
	r_voice.left_gain_prev = r_voice.left_gain;
	r_voice.right_gain_prev = r_voice.right_gain;
	compute_gains(chunk_settings.total_volume, r_voice.volume, r_voice.panning, r_voice.left_gain, r_voice.right_gain);

	const bool starting = r_voice.just_started;
	if (starting) {
		int64_t frame = r_voice.position >> FRAC_BITS;
		int value = 0;
		// A start past the sample's end can still be here, since setup_voice lets some loop types
		// keep such a position; it counts as silence instead of reading outside the data.
		if (frame >= 0 && frame < r_sample.size && r_sample.data) {
			value = read_first_channel(r_sample, (int)frame);
		}
		// A note whose first value is already far from zero begins with a jump, and this flag
		// records that.
		r_voice.click = (value < 0 ? -value : value) > CLICK_THRESHOLD;
		// A new note has no earlier gain to ramp from, so both ends are made equal and it starts
		// at full level.
		r_voice.left_gain_prev = r_voice.left_gain;
		r_voice.right_gain_prev = r_voice.right_gain;
		r_voice.just_started = false;
	}

	if (r_voice.filter_on) {
		update_filter_coeffs(r_voice);
		if (starting) {
			// no ramp into a new note from the last note's filter
			for (int c = 0; c < 3; c++) {
				r_voice.filter_prev_coeffs[c] = r_voice.filter_coeffs[c];
			}
		}
	}
	return true;
}

void Mixer_Soft::mix_voice(int p_voice, int p_frames, int32_t *p_destination) {
	if ((unsigned int)p_voice >= MAX_VOICES) {
		ERR_FAIL_MSG("Invalid voice index!");
	}
	SampleManager::View sample;
	if (voices[p_voice].increment == 0 || !sample_manager || !sample_manager->get_view(voices[p_voice].sample, sample)) {
		return; // never prepared, or no data
	}
	mix_prepared_voice(voices[p_voice], sample, p_frames, p_destination);
}

void Mixer_Soft::mix_prepared_voice(Voice &r_voice, const SampleManager::View &p_sample, int p_frames, int32_t *p_destination) {
	// A null destination means the mix buffer. buffer_fill counts integers, hence the division by
	// 2 to get stereo frames, and a longer request is cut to the room left.
	if (p_destination == nullptr) {
		// the mix buffer holds what is left of the current call
		int room = (MIX_BUFFER_INTS - buffer_fill) / 2;
		if (p_frames > room) {
			p_frames = room;
		}
	}
	if (p_frames < 1 || !p_sample.data) {
		return;
	}
	VoiceRun run(*this, r_voice, p_sample, p_frames, p_destination);
	run.mix();
}

/* processing loop */

void Mixer_Soft::mix_chunk(int p_frames) {
	const int n = oversampling_active ? p_frames * 2 : p_frames;
	int32_t *out = mix_buffer + buffer_fill;
	latch_settings();
	const ChunkSettings &cs = chunk_settings;

	// Has to precede the voice loop: the reverb reads its send buffer afterwards and must find
	// this chunk's sends alone.
	if (cs.effects) {
		chorus.prepare(n);
		memset(reverb_send_buffer, 0, sizeof(int32_t) * 2 * n);
	}

	int mixed = 0;
	queue_filters = true;
	for (int i = 0; i < MAX_VOICES; i++) {
		Voice &v = voices[i];
		if (!v.active) {
			continue;
		}
		SampleManager::View sample;
		if (!prepare_voice(v, sample)) {
			continue;
		}
		mix_prepared_voice(v, sample, n, nullptr);
		mixed++;
	}
	// Flushed before the tails, effects and output gain, which need the finished voice mix. The
	// flag is cleared afterwards, so voices mixed outside this loop, as in stop_voice, run with it
	// off.
	mixer_soft_flush_filters(filter_queue);
	queue_filters = false;

	if (cs.declicker) {
		// only the frames that may hold a tail are visited; the others are 0
		const int live = declick_live < n ? declick_live : n;
		for (int k = 0; k < live; k++) {
			int32_t *ring = &declick_ring[declick_pos * 2];
			out[k * 2] = wrap_add(out[k * 2], ring[0]);
			out[k * 2 + 1] = wrap_add(out[k * 2 + 1], ring[1]);
			ring[0] = 0;
			ring[1] = 0;
			declick_pos = (declick_pos + 1) & (DECLICK_RING_FRAMES - 1);
		}
		// Skips the silent rest in one step. With n = 100 and 30 live frames, the loop moves the
		// position by 30 and this adds 70, keeping the ring in time with the output.
		declick_pos = (declick_pos + (n - live)) & (DECLICK_RING_FRAMES - 1);
		declick_live -= live;
	}

	if (cs.effects) {
		// Once RING_FRAMES frames have passed without input, the chorus is treated as silent and
		// merely advanced, which saves the processing. The count stops growing there, so a long
		// silence can't overflow it.
		if (chorus_fed) {
			chorus_fed = false;
			chorus_idle_frames = 0;
		} else if (chorus_idle_frames < Mixer_Soft_Chorus::RING_FRAMES) {
			chorus_idle_frames += n;
		}
		if (chorus_idle_frames >= Mixer_Soft_Chorus::RING_FRAMES) {
			chorus.advance(n, effective_rate);
		} else {
			chorus.process(out, n, effective_rate);
		}
		reverb.update_rate(effective_rate);
		reverb.process(reverb_send_buffer, out, n);
	}

	// Comes last, so that clipping covers the voices, tails and effects together.
	apply_output_gain(out, n * 2);

	active_voice_count = mixed;
}

void Mixer_Soft::apply_output_gain(int32_t *p_buffer, int p_ints) {
	const int32_t gain = output_gain;
	if (chunk_settings.clipping) {
		// clamping the input first keeps the product inside 32 bits and
		// gives the same result as limiting the full product
		const int32_t limit = gain > 0 ? (int32_t)(CLIP_MAX / gain + 1) : 0;
		int i = 0;
#if MIXER_SOFT_OUTPUT_AVX2
		if (cpu_has_avx2()) {
			i = clip_gain_avx2(p_buffer, p_ints, limit, gain);
		}
#endif
#if defined(__SSE2__)
		// limit * gain stays below 2^24, so single floats hold every
		// step exactly: the same results as the integer form below
		const __m128 lim = _mm_set1_ps((float)limit);
		const __m128 neg_lim = _mm_set1_ps(-(float)limit);
		const __m128 clip = _mm_set1_ps((float)CLIP_MAX);
		const __m128 neg_clip = _mm_set1_ps(-(float)CLIP_MAX);
		const __m128 g = _mm_set1_ps((float)gain);
		// Continues where the wider loop stopped; the integer loop below finishes the last one to
		// three values, or does everything without SSE2.
		for (; i + 4 <= p_ints; i += 4) {
			__m128 f = _mm_cvtepi32_ps(_mm_loadu_si128((const __m128i *)(p_buffer + i)));
			f = _mm_mul_ps(_mm_min_ps(_mm_max_ps(f, neg_lim), lim), g);
			f = _mm_min_ps(_mm_max_ps(f, neg_clip), clip);
			_mm_storeu_si128((__m128i *)(p_buffer + i), _mm_cvttps_epi32(f));
		}
#endif
		for (; i < p_ints; i++) {
			int32_t s = p_buffer[i];
			s = s > limit ? limit : s;
			s = s < -limit ? -limit : s;
			s *= gain;
			s = s > CLIP_MAX ? CLIP_MAX : s;
			s = s < -CLIP_MAX ? -CLIP_MAX : s;
			p_buffer[i] = s;
		}
	} else {
		// Without clipping a product that is too large wraps, and the unsigned multiplication
		// keeps that defined.
		for (int i = 0; i < p_ints; i++) {
			p_buffer[i] = (int32_t)((uint32_t)p_buffer[i] * (uint32_t)gain);
		}
	}
}

void Mixer_Soft::decimate(int p_frames) {
	// 1/4, 1/2, 1/4 centred on the odd input frame of the previous pair;
	// state: previous odd left, right, previous even left, right
	for (int i = 0; i < p_frames; i++) {
		for (int c = 0; c < 2; c++) {
			int32_t even = mix_buffer[i * 4 + c];
			int32_t odd = mix_buffer[i * 4 + 2 + c];
			int32_t out = wrap_add(wrap_add(decimator_state[c] >> 1, decimator_state[2 + c] >> 2), even >> 2);
			decimator_state[2 + c] = even;
			decimator_state[c] = odd;
			mix_buffer[i * 2 + c] = out;
		}
	}
}

int Mixer_Soft::process(int p_frames) {
	if (p_frames > MAX_PROCESS_FRAMES) {
		p_frames = MAX_PROCESS_FRAMES;
	}
	if (p_frames < 0) {
		p_frames = 0;
	}
	buffer_fill = 0;

	const int rate = get_safe_mix_rate();
	// Read once per call, because the buffer layout, the effective rate and the final decimation
	// must agree for all its chunks.
	oversampling_active = oversampling.load(std::memory_order_relaxed);
	effective_rate = oversampling_active ? rate * 2 : rate;
	const int factor = oversampling_active ? 2 : 1;

	// Needed because the chunks add to the buffer instead of overwriting it.
	memset(mix_buffer, 0, sizeof(int32_t) * 2 * factor * p_frames);

	int remaining = p_frames;
	while (remaining > 0) {
		// The countdown survives between calls. At 44100 Hz and 10000 microseconds an interval is
		// 441 frames, so a request for 1024 starting at zero is mixed as 441, 441 and 142, and the
		// next call begins with 299 left.
		if (frames_to_callback <= 0) {
			if (process_callback) {
				process_callback(process_userdata);
			}
			// at least one frame per interval, whatever the rate and interval
			int64_t frames = (int64_t)callback_interval_us * (int64_t)get_safe_mix_rate() / USEC_PER_SECOND;
			if (frames < 1) {
				frames = 1;
			} else if (frames > INT_MAX) {
				frames = INT_MAX;
			}
			frames_to_callback = (int)frames;
		}
		int chunk = frames_to_callback < remaining ? frames_to_callback : remaining;
		mix_chunk(chunk);
		buffer_fill += chunk * 2 * factor;
		frames_to_callback -= chunk;
		remaining -= chunk;
	}

	if (oversampling_active) {
		decimate(p_frames);
	}
	return p_frames;
}

/* settings */

void Mixer_Soft::set_interpolation(int p_interpolation) {
	interpolation.store(p_interpolation, std::memory_order_relaxed);
}

int Mixer_Soft::get_interpolation() const {
	return interpolation.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_volume_ramp_enabled(bool p_enabled) {
	volume_ramp.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_volume_ramp_enabled() const {
	return volume_ramp.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_declicker_enabled(bool p_enabled) {
	// While this is off the ring isn't drained either, so tails already in it wait until it is
	// switched on again.
	declicker.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_declicker_enabled() const {
	return declicker.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_filters_enabled(bool p_enabled) {
	filters.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_filters_enabled() const {
	return filters.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_effects_enabled(bool p_enabled) {
	// Switching this off makes mix_chunk skip the chorus and reverb processing, not just mute it.
	effects.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_effects_enabled() const {
	return effects.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_clipping_enabled(bool p_enabled) {
	clipping.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_clipping_enabled() const {
	return clipping.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_oversampling_enabled(bool p_enabled) {
	// Takes effect at the next process() call, while the settings copied by latch_settings can
	// change from one chunk to the next.
	oversampling.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_oversampling_enabled() const {
	return oversampling.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_total_volume(int p_volume) {
	// The cast keeps the low 16 bits and doesn't clamp: 65536 is stored as 0.
	total_volume.store((uint16_t)p_volume, std::memory_order_relaxed);
}

int Mixer_Soft::get_total_volume() const {
	return total_volume.load(std::memory_order_relaxed);
}

/* construction */

Mixer_Soft::Mixer_Soft() {
	memset(mix_buffer, 0, sizeof(mix_buffer));
	memset(reverb_send_buffer, 0, sizeof(reverb_send_buffer));
	memset(declick_ring, 0, sizeof(declick_ring));
	memset(declick_scratch, 0, sizeof(declick_scratch));
	memset(decimator_state, 0, sizeof(decimator_state));
	// Fetched once, so the sample manager has to exist before the mixer is built; with a null
	// pointer setup_voice refuses every sample.
	sample_manager = SampleManager::get_singleton();
}

Mixer_Soft::~Mixer_Soft() {
}
