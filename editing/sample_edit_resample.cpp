// Resampling, loop alignment and loop unrolling of SampleEditOps.

#include "editing/sample_edit_ops.h"

#include <cstddef>
#include <cstdint>

namespace {

const double VALUE_MIN = -32768;
const double VALUE_MAX = 32767;

// Four-point cubic through y0 .. y3 at t (0..1) between y1 and y2. The
// coefficients are whole numbers, as exact in integers as in doubles.
inline int16_t cubic(int p_y0, int p_y1, int p_y2, int p_y3, double p_t) {
	double a0 = p_y3 - p_y2 - p_y0 + p_y1;
	double a1 = p_y0 - p_y1 - (p_y3 - p_y2 - p_y0 + p_y1);
	double a2 = p_y2 - p_y0;
	double v = ((a0 * p_t + a1) * p_t + a2) * p_t + p_y1;
	if (v > VALUE_MAX)
		v = VALUE_MAX;
	if (v < VALUE_MIN)
		v = VALUE_MIN;
	return (int16_t)(int)v;
}

} // namespace

// Resamples to p_frames frames with four-point cubic interpolation and puts
// p_lead silent frames in front.
void SampleEditOps::resample(int p_frames, int p_lead) {
	if (p_frames <= 1 || p_lead < 0)
		return;
	if ((int64_t)p_frames + p_lead > MAX_RESAMPLE_FRAMES)
		return;
	int total = p_frames + p_lead;
	Sample_ID n = begin_rebuild(store->is_16bits(sample), channels == 2, total);
	if (n.is_null())
		return;
	int s = size;
	// Output in runs, each from the window of input frames it reads (the
	// position only grows); the leading frames of the new entry stay silent.
	// A run holds about RUN_FRAMES input frames however far the rate moves.
	int run = (int)((int64_t)RUN_FRAMES * p_frames / s);
	if (run < 1)
		run = 1;
	if (run > RUN_FRAMES)
		run = RUN_FRAMES;
	int16_t *out = get_run(run_b, run);
	for (int c = 0; c < channels; c++) {
		int16_t ends[2];
		if (store->read_frames(sample, 0, 1, ends, c) || store->read_frames(sample, s - 1, 1, ends + 1, c)) {
			store->destroy(n);
			return;
		}
		const int first = ends[0];
		const int last = ends[1];
		for (int i0 = 0; i0 < p_frames; i0 += run) {
			const int count = p_frames - i0 < run ? p_frames - i0 : run;
			int from = (int)((double)i0 * s / p_frames) - 1;
			int to = (int)((double)(i0 + count - 1) * s / p_frames) + 2;
			if (from < 0)
				from = 0;
			if (to > s - 1)
				to = s - 1;
			int16_t *window = get_run(run_a, to - from + 1);
			if (store->read_frames(sample, from, to - from + 1, window, c)) {
				store->destroy(n);
				return;
			}
			// the position only grows: first the frames whose neighbours lie
			// before frame 0, then those with all four inside, then the end
			auto at_edge = [&](int p_i, double p_pos) {
				int k = (int)p_pos;
				const int16_t *y = window + (k - from); // frame k
				out[p_i - i0] = cubic(p_pos < 1 ? first : y[-1], y[0], p_pos + 1 < s ? y[1] : last, p_pos + 2 < s ? y[2] : last, p_pos - k);
			};
			const int end = i0 + count;
			int i = i0;
			for (; i < end; i++) {
				double pos = (double)i * s / p_frames;
				if (pos >= 1)
					break;
				at_edge(i, pos);
			}
			for (; i < end; i++) {
				double pos = (double)i * s / p_frames;
				if (!(pos + 2 < s))
					break;
				int k = (int)pos;
				const int16_t *y = window + (k - from);
				out[i - i0] = cubic(y[-1], y[0], y[1], y[2], pos - k);
			}
			for (; i < end; i++)
				at_edge(i, (double)i * s / p_frames);
			store->write_frames(n, p_lead + i0, count, out, c);
		}
	}
	int64_t lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	int64_t c5 = store->get_c5_freq(sample);
	finish_rebuild(n, store->get_loop_type(sample),
			(int)(lb * p_frames / s + p_lead), (int)(le * p_frames / s + p_lead),
			(int)(c5 * p_frames / s));
	clear_selection();
}

void SampleEditOps::cmd_resample_hz(int p_rate) {
	int c5 = store->get_c5_freq(sample);
	if (c5 <= 0 || p_rate <= 0)
		return;
	int64_t m = (int64_t)size * p_rate / c5;
	if (m > MAX_RESAMPLE_FRAMES)
		m = MAX_RESAMPLE_FRAMES; // a huge ratio must not overflow the length
	resample((int)m, 0);
}

void SampleEditOps::cmd_align_loop(int p_granularity) {
	int lt = store->get_loop_type(sample);
	int64_t lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lt == 0 || p_granularity < 1 || lb < 0 || lb >= le || le > size)
		return; // no loop, or one whose begin is not before its end
	int64_t s = size, n = p_granularity;
	int64_t m, lead = 0;
	if (le - lb <= 127) {
		m = s * n;
	} else {
		m = s;
		while (((le * m / s) - (lb * m / s)) % n != 0 && m <= MAX_RESAMPLE_FRAMES)
			m++;
		int64_t b = lb * m / s;
		lead = (n - (b % n)) % n;
	}
	if (m == s && lead == 0)
		return;
	if (m + lead > MAX_RESAMPLE_FRAMES)
		return;
	resample((int)m, (int)lead);
}

// Turns a ping-pong loop into a forward loop holding the whole cycle:
// the loop forwards, then backwards without repeating its two ends.
void SampleEditOps::cmd_unroll_loop() {
	if (store->get_loop_type(sample) != SampleManager::LOOP_PING_PONG)
		return;
	int lb = store->get_loop_begin(sample), le = store->get_loop_end(sample);
	if (lb < 0 || le > size || le - lb < 2)
		return; // a one-frame loop or a begin at or after the end stays
	int n = le - lb;
	int extra = n - 1;
	Sample_ID nid = begin_rebuild(store->is_16bits(sample), channels == 2, size + extra);
	if (nid.is_null())
		return;
	// the loop forwards as it is, then backwards from its last frame: new
	// frame le - 1 + i is old frame le - 1 - i
	if (copy_frames(sample, 0, nid, 0, le)) {
		store->destroy(nid);
		return;
	}
	int16_t *run = get_run(run_a, RUN_FRAMES * channels);
	for (int i = 0; i < extra; i += RUN_FRAMES) {
		int k = extra - i < RUN_FRAMES ? extra - i : RUN_FRAMES;
		if (store->read_frames(sample, le - i - k, k, run)) {
			store->destroy(nid);
			return;
		}
		reverse_frames(run, k, channels);
		store->write_frames(nid, le - 1 + i, k, run);
	}
	finish_rebuild(nid, SampleManager::LOOP_FORWARD, lb, le + extra - 1, store->get_c5_freq(sample));
	clear_selection();
}
