#include "mixer/mixer_soft_voice_run.h"

#include <climits>
#include <cstring>

namespace {

// Longest run whose relative position stays inside 32 bits:
// FRAC_ONE - 1 + (run - 1) * |inc| <= 2^31 - 1.
const int64_t FRAC_RUN_SPAN = (int64_t)INT32_MAX - (Mixer_Soft::FRAC_ONE - 1);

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

} // namespace

Mixer_Soft::VoiceRun::VoiceRun(Mixer_Soft &r_mixer, Voice &r_voice, const SampleManager::View &p_sample, int p_frames, int32_t *p_destination) :
		mixer(r_mixer),
		voice(r_voice),
		loop_unroll(r_mixer.loop_unroll) {
	const ChunkSettings &cs = r_mixer.chunk_settings;
	const bool to_mix_buffer = p_destination == nullptr;
	sends = cs.effects && (r_voice.reverb_send != 0 || r_voice.chorus_send != 0) && to_mix_buffer;
	filtered = cs.filters && r_voice.filter_on;

	set_up_sample(p_sample);
	set_up_gains(cs, p_frames);
	if (filtered) {
		set_up_filter(p_frames);
	} else {
		voice.filter_running = false;
	}
	run_state.history = voice.filter_history;
	run_state.filter_queue = r_mixer.queue_filters && to_mix_buffer ? &r_mixer.filter_queue : nullptr;
	set_up_sends(r_mixer, sends);
	select_loops(p_sample);

	dst_base = to_mix_buffer ? r_mixer.mix_buffer + r_mixer.buffer_fill : p_destination;
	chorus_base = r_mixer.chorus.get_write_pos();
	pos = voice.position;
	inc = voice.increment;
	backwards = voice.backwards;
	remaining = p_frames;
	max_run = FRAC_RUN_SPAN / (inc < 0 ? -inc : inc) + 1;
	set_up_seam();
}

/* set-up */

// The data, its frame width and loop region.
inline void Mixer_Soft::VoiceRun::set_up_sample(const SampleManager::View &p_sample) {
	data = (const uint8_t *)p_sample.data;
	frame_bytes = (p_sample.stereo ? 2 : 1) * (p_sample.is_16bits ? 2 : 1);
	data_end = data + (ptrdiff_t)(p_sample.size + 1) * frame_bytes;
	loop_begin = p_sample.loop_begin;
	loop_end = p_sample.loop_end;
	c5_freq = p_sample.c5_freq;
	set_up_region(p_sample);
	run_state.src_end = data_end;
}

inline void Mixer_Soft::VoiceRun::set_up_seam() {
	forward_end = region_end - (voice.sample_queued ? 1 : 0);
	seam_filled = false;
	seam_pos = linear ? region_end - FRAC_ONE : region_end;
	seam_base = region_end - FRAC_ONE;
}

inline void Mixer_Soft::VoiceRun::set_up_region(const SampleManager::View &p_sample) {
	const int size = p_sample.size;
	loop_used = p_sample.loop_type != SampleManager::LOOP_NONE && loop_end <= size && loop_begin >= 0 && loop_begin < loop_end;
	ping_pong = p_sample.loop_type == SampleManager::LOOP_PING_PONG;
	size_pos = (int64_t)size << FRAC_BITS;
	region_begin = loop_used ? (int64_t)loop_begin << FRAC_BITS : 0;
	region_end = loop_used ? (int64_t)loop_end << FRAC_BITS : size_pos;
	loop_len = region_end - region_begin;
}

// Gain steps; a ramp runs when either side changes, so a hard-panned voice
// (far gain 0) ramps too.
void Mixer_Soft::VoiceRun::set_up_gains(const ChunkSettings &p_settings, int p_frames) {
	step_left = (int32_t)(((int64_t)voice.left_gain - voice.left_gain_prev) * RAMP_SCALE / p_frames);
	step_right = (int32_t)(((int64_t)voice.right_gain - voice.right_gain_prev) * RAMP_SCALE / p_frames);
	declicker = p_settings.declicker;
	ramp = p_settings.volume_ramp && ((step_left != 0 || step_right != 0) || (voice.click && declicker));
	audible = !(voice.left_gain_prev == 0 && voice.right_gain_prev == 0 && voice.left_gain == 0 && voice.right_gain == 0);
	linear = p_settings.interpolation == 1;

	run_state.gain_left = ramp ? voice.left_gain_prev * RAMP_SCALE : voice.left_gain_prev;
	run_state.gain_right = ramp ? voice.right_gain_prev * RAMP_SCALE : voice.right_gain_prev;
	run_state.step_left = ramp ? step_left : 0;
	run_state.step_right = ramp ? step_right : 0;
}

// A filter that was off starts from silence at its new coefficients; short
// calls take the new coefficients at once, longer ones ramp to them.
void Mixer_Soft::VoiceRun::set_up_filter(int p_frames) {
	Voice &v = voice;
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
}

void Mixer_Soft::VoiceRun::set_up_sends(Mixer_Soft &r_mixer, bool p_sends) {
	run_state.chorus_ring = r_mixer.chorus.get_ring();
	run_state.chorus_send = voice.chorus_send;
	if (p_sends && voice.chorus_send != 0) {
		r_mixer.chorus_fed = true;
	}
	run_state.reverb_buffer = r_mixer.reverb_send_buffer;
	run_state.reverb_send = voice.reverb_send;
}

void Mixer_Soft::VoiceRun::select_loops(const SampleManager::View &p_sample) {
	int features = 0;
	if (p_sample.is_16bits) {
		features |= Mixer_Soft_Run::FEATURE_16BITS;
	}
	if (p_sample.stereo) {
		features |= Mixer_Soft_Run::FEATURE_STEREO;
	}
	if (filtered) {
		features |= Mixer_Soft_Run::FEATURE_FILTER;
	}
	if (ramp) {
		features |= Mixer_Soft_Run::FEATURE_RAMP;
	}
	if (sends) {
		features |= Mixer_Soft_Run::FEATURE_SENDS;
	}
	loop_nearest = mixer_soft_get_loop(features);
	loop_main = linear ? mixer_soft_get_loop(features | Mixer_Soft_Run::FEATURE_LINEAR) : loop_nearest;
}

/* declicked start */

// The first run (at most DECLICK_TAIL_FRAMES) ramps up from silence to the
// gains the ramp would reach at its end.
void Mixer_Soft::VoiceRun::start_fade_in(int &r_run) {
	if (r_run > DECLICK_TAIL_FRAMES) {
		r_run = DECLICK_TAIL_FRAMES;
	}
	int64_t end_left = (int64_t)run_state.gain_left + (int64_t)r_run * step_left;
	int64_t end_right = (int64_t)run_state.gain_right + (int64_t)r_run * step_right;
	run_state.gain_left = 0;
	run_state.gain_right = 0;
	run_state.step_left = (int32_t)(end_left / r_run);
	run_state.step_right = (int32_t)(end_right / r_run);
}

// After the fade-in, the ramp goes on at its own steps.
void Mixer_Soft::VoiceRun::end_fade_in() {
	run_state.step_left = step_left;
	run_state.step_right = step_right;
	voice.click = false;
}

/* runs */

// Mixes p_count frames from p_start (relative to p_base) at output frame p_offset.
inline void Mixer_Soft::VoiceRun::mix_frames(Mixer_Soft_LoopFunc p_loop, const uint8_t *p_base, int64_t p_start, int p_count, int p_offset) {
	run_state.src = p_base + (ptrdiff_t)(p_start >> FRAC_BITS) * frame_bytes;
	run_state.frac = (int32_t)(p_start & (FRAC_ONE - 1));
	run_state.inc = (int32_t)(uint32_t)(uint64_t)inc;
	run_state.count = p_count;
	run_state.dst = dst_base + p_offset * 2;
	run_state.chorus_index = (chorus_base + p_offset) * 2;
	run_state.reverb_index = p_offset * 2;
	p_loop(run_state);
}

void Mixer_Soft::VoiceRun::fill_seam() {
	const int last = loop_end - 1;
	const int after = ping_pong ? last : loop_begin;
	const int second = ping_pong ? last : (loop_begin + 1 < loop_end ? loop_begin + 1 : loop_begin);
	memcpy(seam, data + (ptrdiff_t)last * frame_bytes, (size_t)frame_bytes);
	memcpy(seam + frame_bytes, data + (ptrdiff_t)after * frame_bytes, (size_t)frame_bytes);
	memcpy(seam + 2 * frame_bytes, data + (ptrdiff_t)second * frame_bytes, (size_t)frame_bytes);
	seam_filled = true;
}

// Mixes p_count frames from p_start, all of them at or past seam_pos.
void Mixer_Soft::VoiceRun::mix_from_seam(int64_t p_start, int p_count, int p_offset) {
	if (!seam_filled) {
		fill_seam();
	}
	run_state.src_end = seam + SEAM_FRAMES * frame_bytes;
	mix_frames(loop_main, seam, p_start - seam_base, p_count, p_offset);
	run_state.src_end = data_end;
}

// Mixes a run that does not cross the loop end; the frames from seam_pos
// on come from the seam.
void Mixer_Soft::VoiceRun::mix_seamed(int64_t p_start, int p_count, int p_offset) {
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
}

// A run of a sample without a loop: a frame exactly on the guard frame is
// read without its successor.
void Mixer_Soft::VoiceRun::mix_one_shot_run(int p_run) {
	if (linear && !backwards && pos + (int64_t)(p_run - 1) * inc == size_pos) {
		if (p_run > 1) {
			mix_frames(loop_main, data, pos, p_run - 1, done);
		}
		mix_frames(loop_nearest, data, size_pos, 1, done + p_run - 1);
	} else if (linear && backwards && pos == size_pos) {
		mix_frames(loop_nearest, data, pos, 1, done);
		if (p_run > 1) {
			mix_frames(loop_main, data, pos + inc, p_run - 1, done + 1);
		}
	} else {
		mix_frames(loop_main, data, pos, p_run, done);
	}
}

// A short forward loop that the call goes round several times is mixed
// from a copy of the loop repeated end to end, in long runs. Frame n of
// the call then lies at u + n * inc from the copy's start; each of its
// frames reads what it reads in the sample, the loop's last frame
// followed by its first as at the seam. False when the call goes the
// usual way.
bool Mixer_Soft::VoiceRun::mix_unrolled_loop() {
	if (!loop_used || ping_pong || backwards || pos < region_begin || remaining <= 0 || voice.sample_queued) {
		return false;
	}
	int64_t u = pos - region_begin;
	if (u >= loop_len) {
		u %= loop_len;
	}
	const int64_t u_last = u + (int64_t)(remaining - 1) * inc;
	const int64_t frames_needed = (u_last >> FRAC_BITS) + 2;
	const int loop_frames = loop_end - loop_begin;
	// (a last frame exactly on a loop end would leave the voice's position
	// on the end rather than the start: that call goes the usual way)
	if (frames_needed > LOOP_UNROLL_FRAMES || u_last < LOOP_UNROLL_MIN_TURNS * loop_len || u_last % loop_len == 0) {
		return false;
	}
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
			const bool fade_in = fading_in();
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
	return true;
}

// The sample reached the end of its loop (its end) with another queued:
// the voice goes on in the queued sample's loop, as far past its begin as
// it went past the end, at the same step: its frequency turns to the new
// sample's C-5 rate, so later calls keep the pitch. False (the voice ended)
// when the queued sample has no loop to play.
bool Mixer_Soft::VoiceRun::take_queued_sample() {
	voice.sample_queued = false;
	const int64_t past = pos - region_end;
	const int previous_c5_freq = c5_freq;
	SampleManager::View next;
	SampleManager *sm = mixer.sample_manager;
	if (voice.queued_sample.is_null() || !sm || !sm->get_view(voice.queued_sample, next) || !next.data) {
		pos = 0;
		voice.active = false;
		return false;
	}
	voice.sample = voice.queued_sample;
	set_up_sample(next);
	if (!loop_used) {
		pos = 0;
		voice.active = false;
		return false;
	}
	pos = region_begin + (past < loop_len ? past : past % loop_len);
	if (c5_freq > 0) {
		int64_t frequency = ((int64_t)voice.frequency * previous_c5_freq + c5_freq / 2) / c5_freq;
		voice.frequency = (int32_t)(frequency > INT_MAX ? INT_MAX : (frequency < 1 ? 1 : frequency));
	}
	set_up_seam();
	select_loops(next);
	return true;
}

// Brings a forward position back into the loop, turning a ping-pong loop;
// false when a sample without a loop has ended.
bool Mixer_Soft::VoiceRun::wrap_forward() {
	if (pos < 0) {
		pos = 0;
	}
	if (pos < region_end) {
		return true;
	}
	if (voice.sample_queued) {
		return take_queued_sample();
	}
	if (loop_used) {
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
	} else {
		pos = 0;
		voice.active = false;
		return false;
	}
	return true;
}

// The same for a backward position.
bool Mixer_Soft::VoiceRun::wrap_backward() {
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
		voice.active = false;
		return false;
	}
	return true;
}

// Frames up to the next boundary, at most what is left of the call and the
// longest run; 0 (and the voice stopped) when none fits. A frame exactly on
// the loop end belongs to a queued sample.
int Mixer_Soft::VoiceRun::next_run() {
	const int64_t boundary = backwards ? region_begin : forward_end;
	int64_t run64 = (boundary - pos) / inc + 1;
	if (run64 < 1) {
		voice.active = false;
		return 0;
	}
	if (run64 > max_run) {
		run64 = max_run;
	}
	return run64 < remaining ? (int)run64 : remaining;
}

void Mixer_Soft::VoiceRun::mix_run(int p_run) {
	if (audible) {
		const bool fade_in = fading_in();
		if (fade_in) {
			start_fade_in(p_run);
		}
		if (loop_used) {
			mix_seamed(pos, p_run, done);
		} else {
			mix_one_shot_run(p_run);
		}
		if (fade_in) {
			end_fade_in();
		}
	}
	advance(p_run);
}

inline void Mixer_Soft::VoiceRun::advance(int p_run) {
	pos += (int64_t)p_run * inc;
	done += p_run;
	remaining -= p_run;
}

void Mixer_Soft::VoiceRun::mix() {
	mix_unrolled_loop();
	while (remaining > 0) {
		if (!backwards && !wrap_forward()) {
			break;
		}
		if (backwards && !wrap_backward()) {
			break;
		}
		const int run = next_run();
		if (run == 0) {
			break;
		}
		mix_run(run);
	}
	voice.position = pos;
	voice.increment = inc;
	voice.backwards = backwards;
}
