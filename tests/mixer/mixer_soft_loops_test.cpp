#include "mixer/mixer_soft_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

typedef Mixer_Soft_Run R;

// Random 16-bit and 8-bit values of the same count, drawn in turn from rand().
struct RandomSamples {
	std::vector<int16_t> data16;
	std::vector<int8_t> data8;

	explicit RandomSamples(size_t p_values) :
			data16(p_values), data8(p_values) {
		for (size_t i = 0; i < p_values; i++) {
			data16[i] = (int16_t)(rand() % 65536 - 32768);
			data8[i] = (int8_t)(rand() % 256 - 128);
		}
	}
	const void *begin(bool p_16bits) const {
		return p_16bits ? (const void *)data16.data() : (const void *)data8.data();
	}
	const void *end(bool p_16bits) const {
		return p_16bits ? (const void *)(data16.data() + data16.size()) : (const void *)(data8.data() + data8.size());
	}
};

// Two sets of outputs, buses and filter history for runs a and b compared.
struct TwinOutputs {
	std::vector<int32_t> dst_a, dst_b;
	std::vector<int32_t> ring_a, ring_b;
	std::vector<int32_t> rev_a, rev_b;
	int32_t hist_a[4], hist_b[4];

	TwinOutputs(int p_frames, const int32_t (&p_history)[4]) :
			dst_a(p_frames * 2, 0), dst_b(p_frames * 2, 0),
			ring_a(16384, 0), ring_b(16384, 0),
			rev_a(p_frames * 2, 0), rev_b(p_frames * 2, 0) {
		std::copy(p_history, p_history + 4, hist_a);
		std::copy(p_history, p_history + 4, hist_b);
	}
	void bind(R &r_a, R &r_b, bool p_history = true) {
		r_a.dst = dst_a.data();
		r_a.chorus_ring = ring_a.data();
		r_a.reverb_buffer = rev_a.data();
		r_b.dst = dst_b.data();
		r_b.chorus_ring = ring_b.data();
		r_b.reverb_buffer = rev_b.data();
		if (p_history) {
			r_a.history = hist_a;
			r_b.history = hist_b;
		}
	}
};

// One frame of a 16-bit mono pair at a fraction, constant unity gain.
int32_t interpolate16(int16_t p_a, int16_t p_b, int32_t p_frac, bool p_linear) {
	int16_t data[3] = { p_a, p_b, 0 };
	int32_t dst[2] = { 0, 0 };
	R run;
	run.src = data;
	run.frac = p_frac;
	run.inc = 0;
	run.count = 1;
	run.dst = dst;
	run.gain_left = 1024;
	run.gain_right = 1024;
	mixer_soft_get_loop(R::FEATURE_16BITS | (p_linear ? R::FEATURE_LINEAR : 0))(run);
	EXPECT_EQ(dst[0], dst[1]);
	return dst[0];
}

TEST(MixerSoftLoops, InterpolationFigures) {
	struct Case {
		int16_t a, b;
		int32_t frac;
		bool linear;
		int32_t expected;
	} cases[] = {
		{ 0, 1000, 4096, true, 500 },
		{ 1000, 0, 1, true, 999 },
		{ 1000, 0, 0, true, 1000 },
		{ -32768, 32767, 8191, true, 32759 },
		{ 0, 1000, 8191, false, 0 }, // nearest frame ignores the fraction
		{ -5, 1000, 4096, false, -5 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(interpolate16(c.a, c.b, c.frac, c.linear), c.expected) << c.a << " " << c.b << " " << c.frac;
	}
}

TEST(MixerSoftLoops, EightBitValuesAreScaled) {
	int8_t data[2] = { 127, 127 };
	for (int linear = 0; linear < 2; linear++) {
		int32_t dst[2] = { 0, 0 };
		R run;
		run.src = data;
		run.count = 1;
		run.dst = dst;
		run.gain_left = 1024;
		run.gain_right = 1024;
		mixer_soft_get_loop(linear ? R::FEATURE_LINEAR : 0)(run);
		EXPECT_EQ(dst[0], 32512);
		EXPECT_EQ(dst[1], 32512);
	}
	int8_t low[2] = { -128, -128 };
	int32_t dst[2] = { 0, 0 };
	R run;
	run.src = low;
	run.count = 1;
	run.dst = dst;
	run.gain_left = 1024;
	run.gain_right = 512;
	mixer_soft_get_loop(0)(run);
	EXPECT_EQ(dst[0], -32768);
	EXPECT_EQ(dst[1], -16384);
}

// A ramp from 0 to 1024 over 4 frames: gains 0, 256, 512, 768, then 1024 left
// for the next run; the result is the same whether 4 frames go in one block or
// one by one.
TEST(MixerSoftLoops, RampFromZeroToUnity) {
	std::vector<int16_t> data(16, 1024);
	for (int split = 0; split < 2; split++) {
		for (int linear = 0; linear < 2; linear++) {
			int32_t dst[8] = { 0 };
			R run;
			run.src = data.data();
			run.inc = 8192;
			run.dst = dst;
			run.gain_left = 0;
			run.gain_right = 0;
			run.step_left = 131072;
			run.step_right = 131072;
			Mixer_Soft_LoopFunc loop = mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_RAMP | (linear ? R::FEATURE_LINEAR : 0));
			if (split) {
				for (int i = 0; i < 4; i++) {
					run.count = 1;
					loop(run);
				}
			} else {
				run.count = 4;
				loop(run);
			}
			const int32_t expected[4] = { 0, 256, 512, 768 };
			for (int i = 0; i < 4; i++) {
				EXPECT_EQ(dst[i * 2], expected[i]) << i;
				EXPECT_EQ(dst[i * 2 + 1], expected[i]) << i;
			}
			EXPECT_EQ(run.gain_left >> 9, 1024);
			EXPECT_EQ(run.gain_right >> 9, 1024);
			EXPECT_EQ(run.frac, 4 * 8192);
		}
	}
}

TEST(MixerSoftLoops, StereoUsesLeftAndRightGains) {
	int16_t data[6] = { 1000, -2000, 1000, -2000, 0, 0 };
	int32_t dst[2] = { 0, 0 };
	R run;
	run.src = data;
	run.count = 1;
	run.dst = dst;
	run.gain_left = 512;
	run.gain_right = 256;
	mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_STEREO | R::FEATURE_LINEAR)(run);
	EXPECT_EQ(dst[0], 500);
	EXPECT_EQ(dst[1], -500);
}

TEST(MixerSoftLoops, SendsReachBothBusesAndTheChorusIndexWraps) {
	std::vector<int16_t> data(8, 4096);
	std::vector<int32_t> ring(16384, 0);
	std::vector<int32_t> reverb(8, 0);
	int32_t dst[4] = { 0 };
	R run;
	run.src = data.data();
	run.inc = 8192;
	run.count = 2;
	run.dst = dst;
	run.gain_left = 1024;
	run.gain_right = 512;
	run.chorus_ring = ring.data();
	run.chorus_index = 16382;
	run.chorus_send = 128;
	run.reverb_buffer = reverb.data();
	run.reverb_index = 2;
	run.reverb_send = 64;
	mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_SENDS)(run);
	EXPECT_EQ(dst[0], 4096);
	EXPECT_EQ(dst[1], 2048);
	EXPECT_EQ(ring[16382], 2048);
	EXPECT_EQ(ring[16383], 1024);
	EXPECT_EQ(ring[0], 2048); // second frame wrapped to the ring's start
	EXPECT_EQ(ring[1], 1024);
	EXPECT_EQ(reverb[2], 1024);
	EXPECT_EQ(reverb[3], 512);
	EXPECT_EQ(reverb[4], 1024);
	EXPECT_EQ(reverb[0], 0);
	EXPECT_EQ(run.chorus_index, 16386);
	EXPECT_EQ(run.reverb_index, 6);
}

TEST(MixerSoftLoops, MonoFilterKeepsTheRightHistory) {
	int16_t data[4] = { 1000, 1000, 1000, 1000 };
	int32_t dst[6] = { 0 };
	int32_t history[4] = { 0, 77, 0, 99 };
	R run;
	run.src = data;
	run.inc = 8192;
	run.count = 3;
	run.dst = dst;
	run.gain_left = 1024;
	run.gain_right = 1024;
	// c0 = 1.0, c1 = c2 = 0: the filter passes its input
	run.coeffs[0] = 1 << R::COEFF_BITS;
	run.history = history;
	mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_FILTER)(run);
	EXPECT_EQ(dst[4], 1000);
	EXPECT_EQ(history[0], 1000 << R::HISTORY_BITS);
	EXPECT_EQ(history[2], 1000 << R::HISTORY_BITS);
	EXPECT_EQ(history[1], 77);
	EXPECT_EQ(history[3], 99);
}

// A resonant filter driven at full scale keeps growing values that 32-bit
// products would wrap; the fixed-point output tracks a floating reference.
TEST(MixerSoftLoops, ResonantFilterDoesNotWrap) {
	const int N = 1200;
	std::vector<int16_t> data(N + 1);
	for (int i = 0; i <= N; i++) {
		data[i] = ((i / 28) & 1) ? -32768 : 32767; // near the resonance
	}
	// poles at radius 0.995, a period of about 57 frames
	const double g = 0.012, b0 = 1.978, b1 = 1.0 - g - b0;
	int32_t coeffs[3] = { (int32_t)(4096 * g), (int32_t)(4096 * b0), (int32_t)(4096 * b1) };
	std::vector<int32_t> dst(2 * N, 0);
	int32_t history[4] = { 0, 0, 0, 0 };
	R run;
	run.src = data.data();
	run.inc = 8192;
	run.count = N;
	run.dst = dst.data();
	run.gain_left = 1024;
	run.gain_right = 1024;
	for (int c = 0; c < 3; c++) {
		run.coeffs[c] = coeffs[c] * 1024;
	}
	run.history = history;
	mixer_soft_get_loop(R::FEATURE_16BITS | R::FEATURE_FILTER)(run);

	// reference with the same integer coefficients, in floating point
	double y1 = 0, y2 = 0, peak = 0, worst = 0;
	for (int i = 0; i < N; i++) {
		double y = (coeffs[0] * (double)data[i] + coeffs[1] * y1 + coeffs[2] * y2) / 4096.0;
		y2 = y1;
		y1 = y;
		peak = std::max(peak, std::abs(y));
		worst = std::max(worst, std::abs(y - dst[i * 2]));
	}
	EXPECT_GT(peak, 300000.0); // past the point where 32-bit products overflow
	EXPECT_LT(worst, peak * 0.02);
}

// Every member of the family gives the same result in one long run as in
// runs of one to three frames (which never take the four-frame path).
TEST(MixerSoftLoops, LongRunsMatchShortRuns) {
	srand(1234);
	const int FRAMES = 203;
	const RandomSamples samples(2 * (FRAMES * 3 + 4));
	for (int features = 0; features < R::FEATURE_COUNT; features++) {
		for (int gain_case = 0; gain_case < 2; gain_case++) {
			TwinOutputs out(FRAMES, { 5, -7, 11, 13 });
			const bool ramp = (features & R::FEATURE_RAMP) != 0;
			R a;
			a.src = samples.begin((features & R::FEATURE_16BITS) != 0);
			a.frac = 1234;
			a.inc = 8192 + 3001 * (gain_case + 1);
			a.count = FRAMES;
			a.gain_left = ramp ? 300 * 512 : 300;
			a.gain_right = ramp ? -700 * 512 : -700;
			a.step_left = ramp ? 997 : 0;
			a.step_right = ramp ? -555 : 0;
			if (gain_case == 1) {
				// gains too wide for 16-bit products
				a.gain_left = ramp ? 40000 * 512 : 40000;
				a.gain_right = ramp ? -50000 * 512 : -50000;
			}
			a.coeffs[0] = 1000 * 1024;
			a.coeffs[1] = 4000 * 1024;
			a.coeffs[2] = -1000 * 1024;
			a.coeff_steps[0] = 3;
			a.coeff_steps[1] = -5;
			a.coeff_steps[2] = 2;
			a.chorus_send = 100;
			a.chorus_index = 16300;
			a.reverb_send = 200;
			R b = a;
			out.bind(a, b);

			Mixer_Soft_LoopFunc loop = mixer_soft_get_loop(features);
			loop(a);
			int left = FRAMES;
			int run_len = 1;
			while (left > 0) {
				b.count = run_len < left ? run_len : left;
				left -= b.count;
				loop(b);
				run_len = run_len % 3 + 1;
			}
			ASSERT_EQ(out.dst_a, out.dst_b) << "features " << features << " gains " << gain_case;
			ASSERT_EQ(out.ring_a, out.ring_b) << "features " << features;
			ASSERT_EQ(out.rev_a, out.rev_b) << "features " << features;
			for (int h = 0; h < 4; h++) {
				ASSERT_EQ(out.hist_a[h], out.hist_b[h]) << "features " << features;
			}
			ASSERT_EQ(a.frac, b.frac);
			ASSERT_EQ(a.gain_left, b.gain_left);
			ASSERT_EQ(a.gain_right, b.gain_right);
			ASSERT_EQ(a.coeffs[1], b.coeffs[1]);
			ASSERT_EQ(a.dst - out.dst_a.data(), FRAMES * 2);
		}
	}
}

// The block paths read forward and backward runs the way frame-by-frame
// mixing does, and stop short of the end of the data: each run here has
// from none to 16 readable frames past the last frame it reads (a block
// reads 16 bytes from its lowest frame when its frames lie close enough).
TEST(MixerSoftLoops, BlockPathsMatchFramesInBothDirections) {
	srand(99);
	const int FRAMES = 157;
	for (int features = 0; features < R::FEATURE_COUNT; features++) {
		if (!(features & R::FEATURE_LINEAR) || (features & R::FEATURE_FILTER)) {
			continue; // the block paths serve unfiltered linear runs
		}
		const bool is16 = (features & R::FEATURE_16BITS) != 0;
		const int channels = (features & R::FEATURE_STEREO) ? 2 : 1;
		const int value_bytes = is16 ? 2 : 1;
		for (int backwards = 0; backwards < 2; backwards++) {
			for (int inc_case = 0; inc_case < 3; inc_case++) {
				for (int past = 0; past <= 16; past++) {
					const int64_t inc_abs = inc_case == 0 ? 1901 : (inc_case == 1 ? 8192 : 8192 * 3 + 77);
					const int64_t inc = backwards ? -inc_abs : inc_abs;
					const int64_t frac0 = 4321;
					// frames from the run's first frame to its furthest one
					const int64_t span = ((frac0 + (FRAMES - 1) * inc_abs) >> 13) + 2;
					const int64_t first = backwards ? span : 0; // the run's frame 0 in the buffer
					std::vector<uint8_t> bytes((size_t)((first + (backwards ? 2 : span) + past) * channels * value_bytes));
					for (uint8_t &b : bytes) {
						b = (uint8_t)rand();
					}
					const uint8_t *src = bytes.data() + first * channels * value_bytes;
					TwinOutputs out(FRAMES, { 0, 0, 0, 0 });
					const bool ramp = (features & R::FEATURE_RAMP) != 0;
					R a;
					a.src = src;
					a.src_end = bytes.data() + bytes.size();
					a.frac = frac0;
					a.inc = inc;
					a.count = FRAMES;
					a.gain_left = ramp ? 700 * 512 : 700;
					a.gain_right = ramp ? 90 * 512 : 90;
					a.step_left = ramp ? -1201 : 0;
					a.step_right = ramp ? 3333 : 0;
					a.chorus_send = 77;
					a.chorus_index = 16384 - 40;
					a.reverb_send = 150;
					R b = a;
					out.bind(a, b, false);
					Mixer_Soft_LoopFunc loop = mixer_soft_get_loop(features);
					loop(a);
					for (int left = FRAMES; left > 0; left--) {
						b.count = 1;
						loop(b);
					}
					ASSERT_EQ(out.dst_a, out.dst_b) << "features " << features << " backwards " << backwards << " inc " << inc << " past " << past;
					ASSERT_EQ(out.ring_a, out.ring_b) << "features " << features;
					ASSERT_EQ(out.rev_a, out.rev_b) << "features " << features;
					ASSERT_EQ(a.frac, b.frac);
					ASSERT_EQ(a.gain_left, b.gain_left);
					ASSERT_EQ(a.gain_right, b.gain_right);
					ASSERT_EQ(a.chorus_index, b.chorus_index);
				}
			}
		}
	}
}

// Filtered runs take a shorter path when the coefficients hold still. Runs of
// one frame with a step take the stepping path on the same coefficients when
// these are set back after every frame, so it must give exactly the same output.
TEST(MixerSoftLoops, FixedFilterCoefficientsMatchTheSteppingPath) {
	srand(7);
	const int FRAMES = 301;
	const RandomSamples samples(2 * (FRAMES * 2 + 4));
	for (int features = 0; features < R::FEATURE_COUNT; features++) {
		if (!(features & R::FEATURE_FILTER)) {
			continue;
		}
		const bool ramp = (features & R::FEATURE_RAMP) != 0;
		TwinOutputs out(FRAMES, { 100, -200, 300, -400 });
		R a;
		a.src = samples.begin((features & R::FEATURE_16BITS) != 0);
		a.src_end = samples.end((features & R::FEATURE_16BITS) != 0);
		a.frac = 77;
		a.inc = 8192 + 2500;
		a.count = FRAMES;
		a.gain_left = ramp ? 900 * 512 : 900;
		a.gain_right = ramp ? 45 * 512 : 45;
		a.step_left = ramp ? -301 : 0;
		a.step_right = ramp ? 77 : 0;
		// a resonant set
		a.coeffs[0] = 150 * 1024;
		a.coeffs[1] = 7900 * 1024;
		a.coeffs[2] = -3954 * 1024;
		a.chorus_send = 30;
		a.chorus_index = 16384 - 100;
		a.reverb_send = 90;
		R b = a;
		for (int c = 0; c < 3; c++) {
			b.coeff_steps[c] = 1;
		}
		out.bind(a, b);
		Mixer_Soft_LoopFunc loop = mixer_soft_get_loop(features);
		loop(a);
		b.count = 1;
		for (int n = 0; n < FRAMES; n++) {
			loop(b);
			ASSERT_EQ(b.coeffs[1], 7900 * 1024 + 1);
			std::copy(a.coeffs, a.coeffs + 3, b.coeffs);
		}
		ASSERT_EQ(out.dst_a, out.dst_b) << "features " << features;
		ASSERT_EQ(out.ring_a, out.ring_b) << "features " << features;
		ASSERT_EQ(out.rev_a, out.rev_b) << "features " << features;
		for (int h = 0; h < 4; h++) {
			ASSERT_EQ(out.hist_a[h], out.hist_b[h]) << "features " << features;
		}
		EXPECT_EQ(a.coeffs[1], 7900 * 1024);
	}
}

// Frame-by-frame reference of a run: interpolation, filter, gains, sends and
// output in 32-bit wrapping arithmetic, one frame after the other.
void reference_run(R &r_run, int p_features) {
	const bool is16 = p_features & R::FEATURE_16BITS, stereo = p_features & R::FEATURE_STEREO;
	const bool linear = p_features & R::FEATURE_LINEAR, filter = p_features & R::FEATURE_FILTER;
	const bool ramp = p_features & R::FEATURE_RAMP, sends = p_features & R::FEATURE_SENDS;
	auto value = [&](int64_t p_i) -> int32_t {
		return is16 ? ((const int16_t *)r_run.src)[p_i] : ((const int8_t *)r_run.src)[p_i] * 256;
	};
	auto wrap = [](int64_t p_v) { return (int32_t)(uint32_t)(uint64_t)p_v; };
	for (int n = 0; n < r_run.count; n++) {
		const int64_t i = r_run.frac >> 13;
		const int32_t f = (int32_t)(r_run.frac & 8191);
		int32_t x[2];
		for (int c = 0; c < 2; c++) {
			const int64_t at = stereo ? 2 * i + c : i;
			x[c] = value(at);
			if (linear) {
				x[c] += wrap((int64_t)(value(at + (stereo ? 2 : 1)) - x[c]) * f) >> 13;
			}
		}
		int32_t *y1 = r_run.history, *y2 = r_run.history + 2;
		for (int c = 0; c < (stereo ? 2 : 1) && filter; c++) {
			// coefficients 1.0 = 2^22; y1, y2 carry ten fraction bits
			int64_t acc = (int64_t)r_run.coeffs[0] * x[c] * 1024 + (int64_t)r_run.coeffs[1] * y1[c] + (int64_t)r_run.coeffs[2] * y2[c];
			y2[c] = y1[c];
			y1[c] = wrap(acc >> 22);
			x[c] = y1[c] >> 10;
		}
		if (!stereo) {
			x[1] = x[0];
		}
		for (int c = 0; filter && c < 3; c++) {
			r_run.coeffs[c] = wrap((int64_t)r_run.coeffs[c] + r_run.coeff_steps[c]);
		}
		const int32_t g[2] = { ramp ? r_run.gain_left >> 9 : r_run.gain_left, ramp ? r_run.gain_right >> 9 : r_run.gain_right };
		for (int c = 0; c < 2; c++) {
			const int32_t out = wrap((int64_t)x[c] * g[c]) >> 10;
			if (sends) {
				int32_t &ch = r_run.chorus_ring[(r_run.chorus_index + c) & 16383];
				ch = wrap((int64_t)ch + (wrap((int64_t)r_run.chorus_send * out) >> 8));
				int32_t &rv = r_run.reverb_buffer[r_run.reverb_index + c];
				rv = wrap((int64_t)rv + (wrap((int64_t)r_run.reverb_send * out) >> 8));
			}
			r_run.dst[c] = wrap((int64_t)r_run.dst[c] + out);
		}
		if (sends) {
			r_run.chorus_index += 2;
			r_run.reverb_index += 2;
		}
		r_run.dst += 2;
		if (ramp) {
			r_run.gain_left = wrap((int64_t)r_run.gain_left + r_run.step_left);
			r_run.gain_right = wrap((int64_t)r_run.gain_right + r_run.step_right);
		}
		r_run.frac += r_run.inc;
	}
}

// Every loop gives the reference's bytes, filtered or not, forward and
// backward, with coefficients that hold still or step, and with a filter
// driven far past 32 bits.
TEST(MixerSoftLoops, EveryLoopMatchesTheFrameByFrameReference) {
	srand(4242);
	const int FRAMES = 389;
	const RandomSamples samples(2 * (FRAMES * 3 + 4));
	struct Coeffs {
		int32_t c[3], step[3];
	} coeff_cases[] = {
		{ { 1000 * 1024, 4000 * 1024, -1000 * 1024 }, { 0, 0, 0 } },
		{ { 150 * 1024, 7900 * 1024, -3954 * 1024 }, { 517, -3001, 1999 } },
		{ { 4093 * 1024, ((1 << 19) - 3) * 1024, ((1 << 19) - 5) * 1024 }, { 0, 0, 0 } }, // wraps
		{ { 4093 * 1024, ((1 << 19) - 3) * 1024, -((1 << 19) - 7) * 1024 }, { -7, 3, 5 } },
	};
	for (int features = 0; features < R::FEATURE_COUNT; features++) {
		for (int backwards = 0; backwards < 2; backwards++) {
			for (const Coeffs &cc : coeff_cases) {
				if (!(features & R::FEATURE_FILTER) && &cc != &coeff_cases[0]) {
					continue;
				}
				const bool ramp = (features & R::FEATURE_RAMP) != 0;
				TwinOutputs out(FRAMES, { 5, -7, 11, 13 });
				R a;
				const bool is16 = features & R::FEATURE_16BITS;
				// backward runs start far enough in to read down from there
				const int channels = (features & R::FEATURE_STEREO) ? 2 : 1;
				const int value_bytes = is16 ? 2 : 1;
				a.src = (const uint8_t *)samples.begin(is16) + (backwards ? (FRAMES * 3 / 2 + 2) * channels * value_bytes : 0);
				a.src_end = samples.end(is16);
				a.frac = 2345;
				a.inc = backwards ? -(8192 + 4111) : 8192 + 4111;
				a.count = FRAMES;
				a.gain_left = ramp ? 800 * 512 : 800;
				a.gain_right = ramp ? -60 * 512 : -60;
				a.step_left = ramp ? -777 : 0;
				a.step_right = ramp ? 1234 : 0;
				for (int c = 0; c < 3; c++) {
					a.coeffs[c] = cc.c[c];
					a.coeff_steps[c] = cc.step[c];
				}
				a.chorus_send = 100;
				a.chorus_index = 16384 - 200;
				a.reverb_send = 200;
				R b = a;
				out.bind(a, b);
				mixer_soft_get_loop(features)(a);
				reference_run(b, features);
				ASSERT_EQ(out.dst_a, out.dst_b) << "features " << features << " coefficients " << (&cc - coeff_cases) << " backwards " << backwards;
				ASSERT_EQ(out.ring_a, out.ring_b) << "features " << features;
				ASSERT_EQ(out.rev_a, out.rev_b) << "features " << features;
				for (int h = 0; h < 4; h++) {
					ASSERT_EQ(out.hist_a[h], out.hist_b[h]) << "features " << features << " coefficients " << (&cc - coeff_cases);
				}
				ASSERT_EQ(a.frac, b.frac);
				if (ramp) {
					ASSERT_EQ(a.gain_left, b.gain_left);
					ASSERT_EQ(a.gain_right, b.gain_right);
				}
				if (features & R::FEATURE_FILTER) {
					for (int c = 0; c < 3; c++) {
						ASSERT_EQ(a.coeffs[c], b.coeffs[c]);
					}
				}
			}
		}
	}
}

// Filtered runs that wait in a queue give the reference's bytes: mono and
// stereo runs side by side in up to all lanes, runs of unequal lengths, a
// run on a history still waiting, runs too short or too long to wait, runs
// whose coefficients step, and a filter driven far past 32 bits.
TEST(MixerSoftLoops, QueuedFilteredRunsMatchTheFrameByFrameReference) {
	srand(977);
	const int MAX_COUNT = Mixer_Soft_FilterQueue::MAX_FRAMES + 1;
	const RandomSamples samples(2 * (MAX_COUNT * 2 + 8));
	const int F = R::FEATURE_FILTER | R::FEATURE_LINEAR;
	const int W16 = R::FEATURE_16BITS, ST = R::FEATURE_STEREO, RAMP = R::FEATURE_RAMP, SENDS = R::FEATURE_SENDS;
	const int32_t coeffs[3][3] = {
		{ 1000 * 1024, 4000 * 1024, -1000 * 1024 },
		{ 4093 * 1024, ((1 << 19) - 3) * 1024, ((1 << 19) - 5) * 1024 }, // wraps
		{ 150 * 1024, 7900 * 1024, -3954 * 1024 },
	};
	struct Case {
		int features, count, history, coeffs;
		bool stepping;
	} cases[] = {
		{ F | W16, 389, 0, 0, false },
		{ F | ST | RAMP, 1000, 1, 0, false },
		{ F | W16 | ST | SENDS, 257, 2, 1, false },
		{ F | W16 | RAMP | SENDS, MAX_COUNT - 1, 3, 2, false },
		{ F | W16, 600, 0, 0, false }, // the history of the first run, still waiting
		{ F | RAMP, Mixer_Soft_FilterQueue::MIN_FRAMES - 1, 4, 0, false },
		{ F | W16 | ST, 300, 5, 2, true },
		{ R::FEATURE_FILTER | W16 | ST, 500, 6, 0, false },
		{ F | W16, MAX_COUNT, 7, 0, false },
		{ F | W16 | RAMP, 700, 8, 1, false },
		{ F, 801, 9, 2, false },
		{ F | W16 | ST | RAMP | SENDS, 900, 10, 0, false },
		{ F | ST, 123, 11, 1, false }, // no room left: the queue runs first
		{ F | W16 | ST, 64, 12, 2, false },
		{ F | ST | SENDS, 1500, 13, 0, false },
		{ F | W16 | ST | RAMP, 77, 14, 1, false }, // the last lanes: the queue runs
		{ F | W16, 999, 15, 2, false },
	};
	const int n = sizeof(cases) / sizeof(cases[0]);
	int32_t hist_a[n][4], hist_b[n][4];
	for (int h = 0; h < n; h++) {
		const int32_t start[4] = { 5 + h, -7, 11, 13 - h };
		std::copy(start, start + 4, hist_a[h]);
		std::copy(start, start + 4, hist_b[h]);
	}
	std::vector<TwinOutputs> outs;
	outs.reserve(n);
	std::vector<R> runs_a(n), runs_b(n);
	std::unique_ptr<Mixer_Soft_FilterQueue> queue(new Mixer_Soft_FilterQueue);
	for (int i = 0; i < n; i++) {
		const Case &c = cases[i];
		const bool ramp = (c.features & RAMP) != 0;
		const bool is16 = (c.features & W16) != 0;
		outs.emplace_back(c.count, hist_a[c.history]);
		R &a = runs_a[i];
		a.src = samples.begin(is16);
		a.src_end = samples.end(is16);
		a.frac = 2345 + 31 * i;
		a.inc = 8192 + 4111 - 97 * i;
		a.count = c.count;
		a.gain_left = ramp ? 800 * 512 : 800;
		a.gain_right = ramp ? -60 * 512 : -60 + i;
		a.step_left = ramp ? -777 : 0;
		a.step_right = ramp ? 1234 : 0;
		for (int k = 0; k < 3; k++) {
			a.coeffs[k] = coeffs[c.coeffs][k];
			a.coeff_steps[k] = c.stepping ? 311 * (k + 1) : 0;
		}
		a.chorus_send = 100;
		a.chorus_index = 16384 - 200 - 2 * i;
		a.reverb_send = 200;
		runs_b[i] = a;
		outs[i].bind(runs_a[i], runs_b[i], false);
		runs_a[i].history = hist_a[c.history];
		runs_b[i].history = hist_b[c.history];
		runs_a[i].filter_queue = queue.get();
		mixer_soft_get_loop(c.features)(runs_a[i]);
		reference_run(runs_b[i], c.features);
	}
	mixer_soft_flush_filters(*queue);
	EXPECT_EQ(queue->job_count, 0);
	for (int i = 0; i < n; i++) {
		const TwinOutputs &out = outs[i];
		const R &a = runs_a[i], &b = runs_b[i];
		ASSERT_EQ(out.dst_a, out.dst_b) << "run " << i;
		ASSERT_EQ(out.ring_a, out.ring_b) << "run " << i;
		ASSERT_EQ(out.rev_a, out.rev_b) << "run " << i;
		EXPECT_EQ(a.frac, b.frac) << "run " << i;
		EXPECT_EQ(a.dst - out.dst_a.data(), b.dst - out.dst_b.data()) << "run " << i;
		EXPECT_EQ(a.gain_left, b.gain_left) << "run " << i;
		EXPECT_EQ(a.gain_right, b.gain_right) << "run " << i;
		EXPECT_EQ(a.chorus_index, b.chorus_index) << "run " << i;
		EXPECT_EQ(a.reverb_index, b.reverb_index) << "run " << i;
		for (int k = 0; k < 3; k++) {
			EXPECT_EQ(a.coeffs[k], b.coeffs[k]) << "run " << i;
		}
	}
	for (int h = 0; h < n; h++) {
		for (int k = 0; k < 4; k++) {
			EXPECT_EQ(hist_a[h][k], hist_b[h][k]) << "history " << h;
		}
	}
}

} // namespace
