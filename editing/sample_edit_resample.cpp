// Resampling, loop alignment and loop unrolling of SampleEditOps.

#include "editing/sample_edit_ops.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
	// one channel whole at a time; the leading frames of the new entry stay silent
	std::vector<int16_t> in((size_t)s);
	std::vector<int16_t> out((size_t)p_frames);
	for (int c = 0; c < channels; c++) {
		if (store->read_frames(sample, 0, s, in.data(), c)) {
			store->destroy(n);
			return;
		}
		const int16_t *y = in.data();
		double first = y[0];
		double last = y[s - 1];
		for (int i = 0; i < p_frames; i++) {
			double pos = (double)i * s / p_frames;
			int k = (int)pos;
			double t = pos - k;
			double y0 = pos < 1 ? first : y[k - 1];
			double y1 = y[k];
			double y2 = pos + 1 < s ? y[k + 1] : last;
			double y3 = pos + 2 < s ? y[k + 2] : last;
			double a0 = y3 - y2 - y0 + y1;
			double a1 = y0 - y1 - a0;
			double a2 = y2 - y0;
			double v = ((a0 * t + a1) * t + a2) * t + y1;
			if (v > 32767)
				v = 32767;
			if (v < -32768)
				v = -32768;
			out[i] = (int16_t)(int)v;
		}
		store->write_frames(n, p_lead, p_frames, out.data(), c);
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
		for (int j = 0; j < k / 2; j++) {
			for (int c = 0; c < channels; c++) {
				int16_t v = run[j * channels + c];
				run[j * channels + c] = run[(k - 1 - j) * channels + c];
				run[(k - 1 - j) * channels + c] = v;
			}
		}
		store->write_frames(nid, le - 1 + i, k, run);
	}
	finish_rebuild(nid, SampleManager::LOOP_FORWARD, lb, le + extra - 1, store->get_c5_freq(sample));
	clear_selection();
}
