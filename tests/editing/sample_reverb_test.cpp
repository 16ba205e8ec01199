/*
 * Drives the reverb with short signals and checks line lengths, coefficients, timing and output
 * range. Delays are measured from outside: a single impulse goes in, and the first frame where the
 * output starts, or where two responses differ, gives the delay. Other tests feed the same object
 * block after block, since its lines carry state from one process call to the next.
 */
#include "editing/sample_reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(SampleReverb, LineLengthsAt44100) {
	SampleReverb r;
	// No rate is set here, so these are the lengths of a newly built reverb.
	const int combs[] = { 1115, 1188, 1277, 1355, 1422, 1491, 1556, 1616 };
	const int allpasses[] = { 224, 340, 440, 555 };
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(r.get_comb_length(i), combs[i]) << i;
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(r.get_allpass_length(i), allpasses[i]) << i;
}

TEST(SampleReverb, LowRateGivesMinimumLines) {
	SampleReverb r;
	r.set_mix_rate(100);
	// 100 x 225/44100 = 0.51 .. 100 x 1617/44100 = 3.67: all at the minimum
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(r.get_comb_length(i), 5);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(r.get_allpass_length(i), 5);
	std::vector<float> in(64, 0.5f), out(64);
	r.set_wet(1);
	r.process(in.data(), out.data(), 64);
	for (float v : out)
		EXPECT_TRUE(std::isfinite(v));
}

TEST(SampleReverb, DefaultsPassTheInputThrough) {
	SampleReverb r;
	std::vector<float> in(300), out(300);
	for (int i = 0; i < 300; i++)
		in[i] = std::sin(i * 0.1f);
	r.process(in.data(), out.data(), 300);
	for (int i = 0; i < 300; i++)
		EXPECT_FLOAT_EQ(out[i], in[i]);
}

TEST(SampleReverb, CoefficientsAndClamps) {
	SampleReverb r;
	r.set_room_size(1);
	EXPECT_FLOAT_EQ(r.get_comb_feedback(0), 0.98f);
	r.set_room_size(0);
	EXPECT_FLOAT_EQ(r.get_comb_feedback(7), 0.7f);
	// Out of range, so it is held at 1 and gives the same 0.98 as the full room size.
	r.set_room_size(5);
	EXPECT_FLOAT_EQ(r.get_comb_feedback(3), 0.98f);
	r.set_damping(0.5f);
	double d = 0.75;
	// With d = 0.75 the exponent is about -0.801, so the expected coefficient is about 0.449.
	EXPECT_NEAR(r.get_comb_damp(0), std::exp(-62831.853071795864 * d * d / 44100), 1e-6);
	r.set_hpf(3);
	EXPECT_EQ(r.get_hpf(), 1.0f);
	r.set_hpf(-1);
	EXPECT_EQ(r.get_hpf(), 0.0f);
}

// Wet-only impulse response: the impulse reaches the combs at once and its
// pre-delay echo p frames later; the combs answer one line length after that.
std::vector<float> impulse_response(float p_predelay_ms, float p_feedback) {
	SampleReverb r;
	r.set_wet(1);
	r.set_dry(0);
	r.set_predelay(p_predelay_ms);
	r.set_predelay_feedback(p_feedback);
	std::vector<float> in(1024, 0.0f), out(1024), all;
	in[0] = 1;
	// Twelve blocks make 12288 frames, enough to hold the latest echo looked for, at 6615 + 1115 =
	// 7730.
	for (int block = 0; block < 12; block++) {
		r.process(in.data(), out.data(), 1024);
		all.insert(all.end(), out.begin(), out.end());
		// Cleared after the first block, or every block would start with another impulse.
		in[0] = 0;
	}
	return all;
}

int first_difference(const std::vector<float> &p_a, const std::vector<float> &p_b) {
	// Exact comparison works because both runs do identical arithmetic until the echo arrives.
	// Both vectors must be equally long; -1 means no difference.
	for (size_t i = 0; i < p_a.size(); i++) {
		if (p_a[i] != p_b[i])
			return (int)i;
	}
	return -1;
}

TEST(SampleReverb, PreDelayFrames) {
	std::vector<float> dry_path = impulse_response(0, 0);
	int first = 0;
	while (dry_path[first] == 0)
		first++;
	EXPECT_EQ(first, 1115);
	// 0 ms still delays by 10 frames; 150 ms at 44100 Hz is 6615 frames
	EXPECT_EQ(first_difference(dry_path, impulse_response(0, 0.5f)), 10 + 1115);
	EXPECT_EQ(first_difference(impulse_response(150, 0), impulse_response(150, 0.5f)), 6615 + 1115);
	// the tail stays bounded and decays
	std::vector<float> tail = impulse_response(150, 0.4f);
	float early = 0, late = 0;
	for (int i = 0; i < 4096; i++)
		early = std::max(early, std::fabs(tail[i]));
	for (size_t i = tail.size() - 2048; i < tail.size(); i++)
		late = std::max(late, std::fabs(tail[i]));
	EXPECT_LT(early, 4.0f);
	EXPECT_LT(late, early);
}

TEST(SampleReverb, BlocksAreCutAndStateCarriesOver) {
	SampleReverb whole, pieces;
	for (SampleReverb *r : { &whole, &pieces }) {
		r->set_wet(1);
		r->set_predelay(0);
	}
	// The 7 marks frames that process has not written.
	std::vector<float> in(2000), a(2000, 7.0f), b(1024);
	for (int i = 0; i < 2000; i++)
		in[i] = (i % 37) / 37.0f - 0.5f;
	whole.process(in.data(), a.data(), 2000);
	EXPECT_EQ(a[1024], 7.0f); // only the first 1024 frames were written
	// One frame per call must give the same output as a single large block, which holds only if
	// all state survives between calls.
	for (int i = 0; i < 1024; i++)
		pieces.process(&in[i], &b[i], 1);
	for (int i = 0; i < 1024; i++)
		ASSERT_FLOAT_EQ(a[i], b[i]) << i;
}

TEST(SampleReverb, OutputIsClampedToTheSampleRange) {
	struct Case {
		float in;
		int16_t out;
	} cases[] = { { 0.0f, 0 }, { 1234.7f, 1234 }, { -1234.7f, -1234 }, { 32767.0f, 32767 },
		{ 40000.0f, 32767 }, { -32768.0f, -32768 }, { -90000.0f, -32768 }, { NAN, 0 } };
	// Fractions are cut toward zero on both sides, and NAN becomes 0.
	for (const Case &c : cases)
		EXPECT_EQ(SampleReverb::to_sample_value(c.in), c.out) << c.in;
	// a loud wet mix saturates instead of wrapping
	SampleReverb r;
	r.set_wet(3);
	r.set_predelay(0);
	std::vector<float> in(1024, 30000.0f), out(1024);
	// The shortest comb answers after 1115 frames, so a single block would not contain any reverb
	// yet.
	for (int i = 0; i < 4; i++)
		r.process(in.data(), out.data(), 1024);
	float peak = 0;
	for (float v : out)
		peak = std::max(peak, v);
	// Makes sure the mix really leaves the sample range; otherwise the clamp below would prove
	// nothing.
	EXPECT_GT(peak, 32767.0f);
	EXPECT_EQ(SampleReverb::to_sample_value(peak), 32767);
}

} // namespace
