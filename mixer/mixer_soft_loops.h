#ifndef MIXER_SOFT_LOOPS_H
#define MIXER_SOFT_LOOPS_H

#include <cstdint>

// Inner mixing loops: one specialised loop for every combination of the six
// features below, so the per-frame code holds no feature tests.
//
// A run never crosses a loop boundary. Positions inside a run are relative to
// src with 13 fraction bits (frame = frac >> 13, fraction = frac & 8191); the
// accumulator is 64 bits wide so no run length or increment can overflow it.
struct Mixer_Soft_FilterQueue;

struct Mixer_Soft_Run {
	enum Feature {
		FEATURE_16BITS = 1,
		FEATURE_STEREO = 2,
		FEATURE_LINEAR = 4,
		FEATURE_FILTER = 8,
		FEATURE_RAMP = 16,
		FEATURE_SENDS = 32,
		FEATURE_COUNT = 64
	};

	// Fixed-point scales of the run's values
	enum {
		FRAC_BITS = 13, // fraction bits of positions and increments
		FRAC_ONE = 1 << FRAC_BITS, // one frame
		FRAC_MASK = FRAC_ONE - 1,
		GAIN_BITS = 10, // gains: 1024 = unity
		RAMP_BITS = 9, // extra fraction bits of gains while they ramp
		COEFF_BITS = 22, // filter coefficients: 4194304 = 1.0
		HISTORY_BITS = 10, // fraction bits of the filter history (previous outputs)
		SEND_BITS = 8, // send levels: 256 = unity
		BYTE_TO_WORD_BITS = 8, // 8-bit values scaled to the 16-bit range
		CHORUS_RING_MASK = 16383, // ints of the chorus ring, minus one
	};

	const void *src = nullptr; // first frame of the run in the sample data
	const void *src_end = nullptr; // end of the readable data (after the guard frame), null when not known
	int64_t frac = 0; // 0..8191 at start, then position relative to src
	int64_t inc = 0; // frames per output frame, 13 fraction bits
	int count = 0;
	int32_t *dst = nullptr; // stereo int32 frames, added to

	// gains (GAIN_BITS; with a ramp they carry RAMP_BITS more fraction bits)
	int32_t gain_left = 0;
	int32_t gain_right = 0;
	int32_t step_left = 0;
	int32_t step_right = 0;

	// filter coefficients c0, c1, c2 (COEFF_BITS) and their steps per frame
	int32_t coeffs[3] = { 0, 0, 0 };
	int32_t coeff_steps[3] = { 0, 0, 0 };
	int32_t *history = nullptr; // y1 left, y1 right, y2 left, y2 right (HISTORY_BITS)

	int32_t *chorus_ring = nullptr; // 16384 ints, index masked
	int32_t chorus_index = 0; // ints
	int32_t chorus_send = 0;
	int32_t *reverb_buffer = nullptr; // linear, one chunk
	int32_t reverb_index = 0; // ints
	int32_t reverb_send = 0;

	// filtered runs with fixed coefficients may wait here (null: mixed at once)
	Mixer_Soft_FilterQueue *filter_queue = nullptr;
};

// Filtered runs waiting for their recurrence: their interpolated values are
// kept, one filter channel a lane, until the lanes are full or the queue is
// flushed; then the recurrences of all lanes run side by side and each run's
// gains, sends and output follow. Runs wait only while the destination, the
// send buses and the filter history stay untouched by anything else; a run
// on a history that is waiting flushes the queue first.
struct Mixer_Soft_FilterQueue {
	enum {
		LANES = 8,
		MAX_FRAMES = 2048,
		MIN_FRAMES = 16 // shorter runs are mixed at once
	};

	struct Job {
		void (*output)(const Job &p_job, const int32_t *p_left, const int32_t *p_right) = nullptr;
		int32_t *history = nullptr; // y1 left, y1 right, y2 left, y2 right (HISTORY_BITS)
		int lane = 0; // left values; right values in the next lane
		bool stereo = false;
		int count = 0;
		int32_t k[3] = { 0, 0, 0 }; // coefficients (COEFF_BITS)
		int32_t *dst = nullptr;
		int32_t gain_left = 0;
		int32_t gain_right = 0;
		int32_t step_left = 0;
		int32_t step_right = 0;
		int32_t *chorus_ring = nullptr;
		int32_t chorus_index = 0;
		int32_t chorus_send = 0;
		int32_t *reverb_buffer = nullptr;
		int32_t reverb_index = 0;
		int32_t reverb_send = 0;
	};

	alignas(32) int32_t values[LANES][MAX_FRAMES] = {};
	Job jobs[LANES];
	int job_count = 0;
	int lanes_used = 0;
};

// Runs every waiting run of the queue and empties it.
void mixer_soft_flush_filters(Mixer_Soft_FilterQueue &r_queue);

typedef void (*Mixer_Soft_LoopFunc)(Mixer_Soft_Run &p_run);

// The loop for a set of Mixer_Soft_Run::Feature bits (0..63). The loop writes
// back the running gains, coefficients and filter history; frac, dst and the
// send indices are left at the position after the last frame.
Mixer_Soft_LoopFunc mixer_soft_get_loop(int p_features);

#endif
