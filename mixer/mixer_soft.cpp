#include "mixer/mixer_soft.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIXER_SOFT_OUTPUT_AVX2 1
#include <immintrin.h>
#else
#define MIXER_SOFT_OUTPUT_AVX2 0
#endif

#include "core/error_macros.h"
#include "mixer/mixer_soft_filter.h"
#include "mixer/mixer_soft_loops.h"

namespace {

// Largest increment: 2^31 frames per output frame, far past any sample length,
// so positions stay well inside 64 bits.
const int64_t MAX_INCREMENT = (int64_t)1 << 44;
// Longest run whose relative position stays inside 32 bits:
// FRAC_ONE - 1 + (run - 1) * |inc| <= 2^31 - 1.
const int64_t FRAC_RUN_SPAN = (int64_t)INT32_MAX - (Mixer_Soft::FRAC_ONE - 1);
const int64_t USEC_PER_SECOND = 1000000;

inline int32_t wrap_add(int32_t p_a, int32_t p_b) {
	return (int32_t)((uint32_t)p_a + (uint32_t)p_b);
}

// Folds a ping-pong position that left the loop by more than one loop length
// back into it: forward positions end in [begin, end), backward ones in
// (begin, end].
void fold_ping_pong(int64_t &r_pos, int64_t &r_inc, bool &r_backwards, int64_t p_begin, int64_t p_len) {
	int64_t period = p_len * 2;
	int64_t u = r_backwards ? period - (r_pos - p_begin) : r_pos - p_begin;
	u %= period;
	if (u < 0) {
		u += period;
	}
	bool backwards = u >= p_len;
	r_pos = backwards ? p_begin + period - u : p_begin + u;
	if (backwards != r_backwards) {
		r_inc = -r_inc;
	}
	r_backwards = backwards;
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
	const __m256 clip = _mm256_set1_ps((float)Mixer_Soft::CLIP_MAX);
	const __m256 neg_clip = _mm256_set1_ps(-(float)Mixer_Soft::CLIP_MAX);
	const __m256 g = _mm256_set1_ps((float)p_gain);
	int i = 0;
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
	if (p_c5_freq <= 0 || p_frequency <= 0 || p_rate <= 0) {
		return 0;
	}
	// a = c5 * 256 * frequency / C5_FREQUENCY, b = a * FRAC_ONE / rate,
	// increment = b >> 8; saturating where hostile values would overflow 64 bits
	uint64_t x = (uint64_t)p_c5_freq << INCREMENT_EXTRA_BITS;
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
	int32_t v = p_total_volume * p_volume;
	if (p_panning == PAN_SURROUND) {
		r_left = v >> SURROUND_GAIN_SHIFT;
		r_right = -(v >> SURROUND_GAIN_SHIFT);
	} else {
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
	if (v.active) {
		stop_voice(p_voice);
	}

	v.sample = p_sample;
	v.left_gain = START_GAIN;
	v.right_gain = START_GAIN;
	v.backwards = false;
	v.position = (int64_t)p_start << FRAC_BITS;
	v.increment = 0;

	int size = sample_manager->get_size(p_sample);
	if (p_start < size) {
		v.active = true;
		v.just_started = true;
		return;
	}

	printf("wtf ssize %i, p_start at %i\n", size, p_start);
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
	if (!v.active) {
		return;
	}

	latch_settings();
	if (chunk_settings.declicker && v.increment != 0) {
		memset(declick_scratch, 0, sizeof(declick_scratch));
		mix_voice(p_voice, DECLICK_TAIL_FRAMES, declick_scratch);
		for (int k = 0; k < DECLICK_TAIL_FRAMES; k++) {
			int32_t *ring = &declick_ring[((declick_pos + k) & (DECLICK_RING_FRAMES - 1)) * 2];
			for (int c = 0; c < 2; c++) {
				int32_t tail = (declick_scratch[k * 2 + c] >> DECLICK_TAIL_SHIFT) * (DECLICK_TAIL_FRAMES - k);
				ring[c] = wrap_add(ring[c], tail);
			}
		}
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
	ERR_FAIL_INDEX(p_volume, MAX_VOLUME + 1);
	voices[p_voice].volume = p_volume;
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

int Mixer_Soft::get_active_voice_count() {
	return active_voice_count;
}

int Mixer_Soft::get_max_voices() {
	return MAX_VOICES;
}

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

bool Mixer_Soft::prepare_voice(Voice &r_voice, int p_frames) {
	(void)p_frames;
	if (r_voice.frequency <= 0) {
		r_voice.active = false;
		return false;
	}
	if (!sample_manager || !sample_manager->check(r_voice.sample)) {
		ERR_PRINT("Sample ID is invalid for this voice, disabling");
		r_voice.active = false;
		return false;
	}

	int64_t inc = compute_increment(sample_manager->get_c5_freq(r_voice.sample), r_voice.frequency, effective_rate);
	if (inc == 0) {
		r_voice.active = false;
		return false;
	}
	r_voice.increment = r_voice.backwards ? -inc : inc;

	r_voice.left_gain_prev = r_voice.left_gain;
	r_voice.right_gain_prev = r_voice.right_gain;
	compute_gains(chunk_settings.total_volume, r_voice.volume, r_voice.panning, r_voice.left_gain, r_voice.right_gain);

	const bool starting = r_voice.just_started;
	if (starting) {
		int64_t frame = r_voice.position >> FRAC_BITS;
		int value = 0;
		if (frame >= 0 && frame < sample_manager->get_size(r_voice.sample)) {
			value = sample_manager->get_data(r_voice.sample, (int)frame, 0);
		}
		r_voice.click = (value < 0 ? -value : value) > CLICK_THRESHOLD;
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
	Voice &v = voices[p_voice];
	if (v.increment == 0 || !sample_manager || !sample_manager->check(v.sample)) {
		return; // never prepared, or no data
	}

	// loop region and format, read at every call
	const SampleManager::LoopType loop_type = sample_manager->get_loop_type(v.sample);
	const int size = sample_manager->get_size(v.sample);
	const int loop_begin = sample_manager->get_loop_begin(v.sample);
	const int loop_end = sample_manager->get_loop_end(v.sample);
	const bool is16 = sample_manager->is_16bits(v.sample);
	const bool stereo = sample_manager->is_stereo(v.sample);

	if (p_destination == nullptr) {
		// the mix buffer holds what is left of the current call
		int room = (MIX_BUFFER_INTS - buffer_fill) / 2;
		if (p_frames > room) {
			p_frames = room;
		}
	}
	if (p_frames < 1) {
		return;
	}
	SampleDataLock data_lock(sample_manager, v.sample);
	const uint8_t *data = (const uint8_t *)data_lock.get();
	if (!data) {
		return;
	}
	const ptrdiff_t frame_bytes = (stereo ? 2 : 1) * (is16 ? 2 : 1);

	const bool loop_used = loop_type != SampleManager::LOOP_NONE && loop_end <= size && loop_begin >= 0 && loop_begin < loop_end;
	const bool ping_pong = loop_type == SampleManager::LOOP_PING_PONG;
	const int64_t size_pos = (int64_t)size << FRAC_BITS;
	const int64_t region_begin = loop_used ? (int64_t)loop_begin << FRAC_BITS : 0;
	const int64_t region_end = loop_used ? (int64_t)loop_end << FRAC_BITS : size_pos;
	const int64_t loop_len = region_end - region_begin;

	// gain steps; a ramp runs when either side changes, so a hard-panned
	// voice (far gain 0) ramps too
	const int32_t step_left = (int32_t)(((int64_t)v.left_gain - v.left_gain_prev) * RAMP_SCALE / p_frames);
	const int32_t step_right = (int32_t)(((int64_t)v.right_gain - v.right_gain_prev) * RAMP_SCALE / p_frames);
	const ChunkSettings &cs = chunk_settings;
	const bool ramp = cs.volume_ramp && ((step_left != 0 || step_right != 0) || (v.click && cs.declicker));
	const bool sends = cs.effects && (v.reverb_send != 0 || v.chorus_send != 0) && p_destination == nullptr;
	const bool audible = !(v.left_gain_prev == 0 && v.right_gain_prev == 0 && v.left_gain == 0 && v.right_gain == 0);
	const bool filter = cs.filters && v.filter_on;
	const bool linear = cs.interpolation == 1;

	Mixer_Soft_Run run_state;
	run_state.src_end = data + (ptrdiff_t)(size + 1) * frame_bytes;
	run_state.gain_left = ramp ? v.left_gain_prev * RAMP_SCALE : v.left_gain_prev;
	run_state.gain_right = ramp ? v.right_gain_prev * RAMP_SCALE : v.right_gain_prev;
	run_state.step_left = ramp ? step_left : 0;
	run_state.step_right = ramp ? step_right : 0;

	if (filter) {
		if (!v.filter_running) {
			for (int c = 0; c < 3; c++) {
				run_state.coeffs[c] = v.filter_coeffs[c];
			}
			for (int h = 0; h < 4; h++) {
				v.filter_history[h] = 0;
			}
		} else if (p_frames < MIN_COEFF_RAMP_FRAMES) {
			for (int c = 0; c < 3; c++) {
				run_state.coeffs[c] = v.filter_coeffs[c];
			}
		} else {
			for (int c = 0; c < 3; c++) {
				run_state.coeffs[c] = v.filter_prev_coeffs[c];
				run_state.coeff_steps[c] = (int32_t)(((int64_t)v.filter_coeffs[c] - v.filter_prev_coeffs[c]) / p_frames);
			}
		}
		v.filter_running = true;
		for (int c = 0; c < 3; c++) {
			v.filter_prev_coeffs[c] = v.filter_coeffs[c];
		}
	} else {
		v.filter_running = false;
	}
	run_state.history = v.filter_history;
	run_state.filter_queue = queue_filters && p_destination == nullptr ? &filter_queue : nullptr;

	run_state.chorus_ring = chorus.get_ring();
	run_state.chorus_send = v.chorus_send;
	if (sends && v.chorus_send != 0) {
		chorus_fed = true;
	}
	run_state.reverb_buffer = reverb_send_buffer;
	run_state.reverb_send = v.reverb_send;

	int features = 0;
	if (is16) {
		features |= Mixer_Soft_Run::FEATURE_16BITS;
	}
	if (stereo) {
		features |= Mixer_Soft_Run::FEATURE_STEREO;
	}
	if (filter) {
		features |= Mixer_Soft_Run::FEATURE_FILTER;
	}
	if (ramp) {
		features |= Mixer_Soft_Run::FEATURE_RAMP;
	}
	if (sends) {
		features |= Mixer_Soft_Run::FEATURE_SENDS;
	}
	const Mixer_Soft_LoopFunc loop_nearest = mixer_soft_get_loop(features);
	const Mixer_Soft_LoopFunc loop_main = linear ? mixer_soft_get_loop(features | Mixer_Soft_Run::FEATURE_LINEAR) : loop_nearest;

	int32_t *dst_base = p_destination ? p_destination : mix_buffer + buffer_fill;
	const int chorus_base = chorus.get_write_pos();

	int64_t pos = v.position;
	int64_t inc = v.increment;
	bool backwards = v.backwards;
	int remaining = p_frames;
	int done = 0;
	// the increment only changes sign below
	const int64_t max_run = FRAC_RUN_SPAN / (inc < 0 ? -inc : inc) + 1;

	// mixes p_count frames from p_start (relative to p_base) at output frame p_offset
	auto mix_frames = [&](Mixer_Soft_LoopFunc p_loop, const uint8_t *p_base, int64_t p_start, int p_count, int p_offset) {
		run_state.src = p_base + (ptrdiff_t)(p_start >> FRAC_BITS) * frame_bytes;
		run_state.frac = (int32_t)(p_start & (FRAC_ONE - 1));
		run_state.inc = (int32_t)(uint32_t)(uint64_t)inc;
		run_state.count = p_count;
		run_state.dst = dst_base + p_offset * 2;
		run_state.chorus_index = (chorus_base + p_offset) * 2;
		run_state.reverb_index = p_offset * 2;
		p_loop(run_state);
	};

	// a declicked start: the first run (at most DECLICK_TAIL_FRAMES) ramps up
	// from silence to the gains the ramp would reach at its end
	auto start_fade_in = [&](int &r_run) {
		if (r_run > DECLICK_TAIL_FRAMES) {
			r_run = DECLICK_TAIL_FRAMES;
		}
		int64_t end_left = (int64_t)run_state.gain_left + (int64_t)r_run * step_left;
		int64_t end_right = (int64_t)run_state.gain_right + (int64_t)r_run * step_right;
		run_state.gain_left = 0;
		run_state.gain_right = 0;
		run_state.step_left = (int32_t)(end_left / r_run);
		run_state.step_right = (int32_t)(end_right / r_run);
	};
	// after it, the ramp goes on at its own steps
	auto end_fade_in = [&]() {
		run_state.step_left = step_left;
		run_state.step_right = step_right;
		v.click = false;
	};

	// The seam of a loop: frames from seam_pos to the loop end read the
	// loop's last frame followed by what the loop goes on with, whatever the
	// data holds after the loop: a forward loop its first two frames (its
	// first again for a loop of one frame), a ping-pong loop its last frame
	// again (as the guard frame of a loop ending at the data's end). With
	// linear interpolation the seam starts one frame before the end (that
	// frame leans toward what follows); nearest frame reads only a frame
	// exactly on the end from it.
	uint8_t seam[SEAM_FRAMES * MAX_FRAME_BYTES];
	bool seam_filled = false; // filled when a run first reaches it
	const int64_t seam_pos = linear ? region_end - FRAC_ONE : region_end;
	const int64_t seam_base = region_end - FRAC_ONE; // where the seam's first frame lies
	const uint8_t *const seam_end = seam + SEAM_FRAMES * frame_bytes;
	const uint8_t *const data_end = (const uint8_t *)run_state.src_end;
	// mixes p_count frames from p_start, all of them at or past seam_pos
	auto mix_from_seam = [&](int64_t p_start, int p_count, int p_offset) {
		if (!seam_filled) {
			const int last = loop_end - 1;
			const int after = ping_pong ? last : loop_begin;
			const int second = ping_pong ? last : (loop_begin + 1 < loop_end ? loop_begin + 1 : loop_begin);
			memcpy(seam, data + (ptrdiff_t)last * frame_bytes, (size_t)frame_bytes);
			memcpy(seam + frame_bytes, data + (ptrdiff_t)after * frame_bytes, (size_t)frame_bytes);
			memcpy(seam + 2 * frame_bytes, data + (ptrdiff_t)second * frame_bytes, (size_t)frame_bytes);
			seam_filled = true;
		}
		run_state.src_end = seam_end;
		mix_frames(loop_main, seam, p_start - seam_base, p_count, p_offset);
		run_state.src_end = data_end;
	};
	// mixes a run that does not cross the loop end; the frames from
	// seam_pos on come from the seam
	auto mix_seamed = [&](int64_t p_start, int p_count, int p_offset) {
		if (!backwards) {
			const int64_t last = p_start + (int64_t)(p_count - 1) * inc;
			if (last < seam_pos) {
				mix_frames(loop_main, data, p_start, p_count, p_offset);
				return;
			}
			const int64_t before = p_start >= seam_pos ? 0 : (seam_pos - p_start + inc - 1) / inc;
			if (before > 0) {
				mix_frames(loop_main, data, p_start, (int)before, p_offset);
			}
			mix_from_seam(p_start + before * inc, p_count - (int)before, p_offset + (int)before);
		} else {
			const int64_t at_seam = p_start < seam_pos ? 0 : (p_start - seam_pos) / -inc + 1;
			const int n = at_seam < p_count ? (int)at_seam : p_count;
			if (n > 0) {
				mix_from_seam(p_start, n, p_offset);
			}
			if (n < p_count) {
				mix_frames(loop_main, data, p_start + (int64_t)n * inc, p_count - n, p_offset + n);
			}
		}
	};

	// A short forward loop that the chunk goes round several times is mixed
	// from a copy of the loop repeated end to end, in long runs. Frame n of
	// the chunk then lies at u + n * inc from the copy's start; each of its
	// frames reads what it reads in the sample, the loop's last frame
	// followed by its first as at the seam.
	if (loop_used && !ping_pong && !backwards && pos >= region_begin && remaining > 0) {
		int64_t u = pos - region_begin;
		if (u >= loop_len) {
			u %= loop_len;
		}
		const int64_t u_last = u + (int64_t)(remaining - 1) * inc;
		const int64_t frames_needed = (u_last >> FRAC_BITS) + 2;
		const int loop_frames = loop_end - loop_begin;
		// (a last frame exactly on a loop end would leave the voice's position
		// on the end rather than the start: that chunk goes the usual way)
		if (frames_needed <= LOOP_UNROLL_FRAMES && u_last >= LOOP_UNROLL_MIN_TURNS * loop_len && u_last % loop_len != 0) {
			const size_t period_bytes = (size_t)loop_frames * (size_t)frame_bytes;
			const size_t needed_bytes = (size_t)frames_needed * (size_t)frame_bytes;
			memcpy(loop_unroll, data + (ptrdiff_t)loop_begin * frame_bytes, period_bytes < needed_bytes ? period_bytes : needed_bytes);
			for (size_t have = period_bytes; have < needed_bytes; have *= 2) {
				memcpy(loop_unroll + have, loop_unroll, have < needed_bytes - have ? have : needed_bytes - have);
			}
			run_state.src_end = loop_unroll + needed_bytes;
			while (remaining > 0) {
				int run = remaining < max_run ? remaining : (int)max_run;
				if (audible) {
					const bool fade_in = ramp && v.click && cs.declicker;
					if (fade_in) {
						// the fade-in covers what the first run would cover frame by frame
						const int64_t to_loop_end = (loop_len - u) / inc + 1;
						if (run > to_loop_end) {
							run = (int)to_loop_end;
						}
						start_fade_in(run);
					}
					mix_frames(loop_main, loop_unroll, u, run, done);
					if (fade_in) {
						end_fade_in();
					}
				}
				u += (int64_t)run * inc;
				done += run;
				remaining -= run;
			}
			// as frame by frame: the last frame wrapped into the loop, then one increment on
			pos = region_begin + u_last % loop_len + inc;
			run_state.src_end = data_end;
		}
	}

	while (remaining > 0) {
		if (!backwards) {
			if (pos < 0) {
				pos = 0;
			}
			if (loop_used && pos >= region_end) {
				if (ping_pong) {
					pos = 2 * region_end - pos;
					inc = -inc;
					backwards = true;
					if (pos < region_begin) {
						fold_ping_pong(pos, inc, backwards, region_begin, loop_len);
					}
				} else {
					pos += region_begin - region_end;
					if (pos >= region_end) {
						pos = region_begin + (pos - region_begin) % loop_len;
					}
				}
			} else if (!loop_used && pos >= size_pos) {
				pos = 0;
				v.active = false;
				break;
			}
		}
		if (backwards) {
			if (pos > region_end) {
				// the data shrank under the voice
				pos = region_end;
			}
			if (loop_used && pos < region_begin) {
				if (ping_pong) {
					pos = 2 * region_begin - pos;
					inc = -inc;
					backwards = false;
					if (pos > region_end) {
						fold_ping_pong(pos, inc, backwards, region_begin, loop_len);
					}
				} else {
					pos += region_end - region_begin;
					if (pos < region_begin) {
						int64_t m = (pos - region_begin) % loop_len;
						pos = region_begin + (m < 0 ? m + loop_len : m);
					}
				}
			} else if (!loop_used && pos < 0) {
				pos = 0;
				v.active = false;
				break;
			}
		}

		const int64_t boundary = backwards ? region_begin : region_end;
		int64_t run64 = (boundary - pos) / inc + 1;
		if (run64 < 1) {
			v.active = false;
			break;
		}
		if (run64 > max_run) {
			run64 = max_run;
		}
		int run = run64 < remaining ? (int)run64 : remaining;

		if (audible) {
			const bool fade_in = ramp && v.click && cs.declicker;
			if (fade_in) {
				start_fade_in(run);
			}

			if (loop_used) {
				mix_seamed(pos, run, done);
			} else if (linear && !backwards && pos + (int64_t)(run - 1) * inc == size_pos) {
				// a frame exactly on the guard frame is read without its successor
				if (run > 1) {
					mix_frames(loop_main, data, pos, run - 1, done);
				}
				mix_frames(loop_nearest, data, size_pos, 1, done + run - 1);
			} else if (linear && backwards && pos == size_pos) {
				mix_frames(loop_nearest, data, pos, 1, done);
				if (run > 1) {
					mix_frames(loop_main, data, pos + inc, run - 1, done + 1);
				}
			} else {
				mix_frames(loop_main, data, pos, run, done);
			}

			if (fade_in) {
				end_fade_in();
			}
		}

		pos += (int64_t)run * inc;
		done += run;
		remaining -= run;
	}

	v.position = pos;
	v.increment = inc;
	v.backwards = backwards;
}

/* processing loop */

void Mixer_Soft::mix_chunk(int p_frames) {
	const int n = oversampling_active ? p_frames * 2 : p_frames;
	int32_t *out = mix_buffer + buffer_fill;
	latch_settings();
	const ChunkSettings &cs = chunk_settings;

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
		if (!prepare_voice(v, n)) {
			continue;
		}
		mix_voice(i, n, nullptr);
		mixed++;
	}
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
		declick_pos = (declick_pos + (n - live)) & (DECLICK_RING_FRAMES - 1);
		declick_live -= live;
	}

	if (cs.effects) {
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
	oversampling_active = oversampling.load(std::memory_order_relaxed);
	effective_rate = oversampling_active ? rate * 2 : rate;
	const int factor = oversampling_active ? 2 : 1;

	memset(mix_buffer, 0, sizeof(int32_t) * 2 * factor * p_frames);

	int remaining = p_frames;
	while (remaining > 0) {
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
	oversampling.store(p_enabled, std::memory_order_relaxed);
}

bool Mixer_Soft::is_oversampling_enabled() const {
	return oversampling.load(std::memory_order_relaxed);
}

void Mixer_Soft::set_total_volume(int p_volume) {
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
	sample_manager = SampleManager::get_singleton();
}

Mixer_Soft::~Mixer_Soft() {
}
