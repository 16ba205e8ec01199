#include "mixer/mixer_soft_chorus.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <memory>
#include <vector>

namespace {

// Runs the chorus over p_frames in chunks the way the mixer does, with
// no voice sends, and returns the produced stereo frames.
std::vector<int32_t> run(Mixer_Soft_Chorus &p_chorus, int p_frames, int p_rate, int p_chunk, bool p_prepare) {
	std::vector<int32_t> out(p_frames * 2, 0);
	for (int done = 0; done < p_frames; done += p_chunk) {
		int n = std::min(p_chunk, p_frames - done);
		if (p_prepare)
			p_chorus.prepare(n);
		p_chorus.process(&out[done * 2], n, p_rate);
	}
	return out;
}

TEST(MixerSoftChorus, DefaultsAndFigures) {
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	EXPECT_EQ(chorus->get_delay_ms(), 6);
	EXPECT_EQ(chorus->get_separation_ms(), 3);
	EXPECT_EQ(chorus->get_depth_ms10(), 6);
	EXPECT_EQ(chorus->get_speed_hz10(), 5);
	EXPECT_EQ(chorus->get_write_pos(), 0);
	EXPECT_EQ(chorus->get_lfo_phase(), 0u);

	Mixer_Soft_Chorus::Figures f = chorus->compute_figures(44100);
	EXPECT_EQ(f.delay, 264);
	EXPECT_EQ(f.separation, 132);
	EXPECT_EQ(f.depth, 26);
	EXPECT_EQ(f.period, 88200u); // two seconds
	EXPECT_EQ(f.phase_step, 48695u);

	// oversampling doubles every delay in frames (up to truncation)
	Mixer_Soft_Chorus::Figures d = chorus->compute_figures(88200);
	EXPECT_EQ(d.delay, 529); // 264.6 frames at 44100 truncate to 264, 529.2 to 529
	EXPECT_EQ(d.separation, 264);
	EXPECT_EQ(d.depth, 52);
	EXPECT_EQ(d.period, 176400u);
	EXPECT_EQ(d.phase_step, 24347u);
}

TEST(MixerSoftChorus, HostileSpeedsNeverDivideByZero) {
	struct Case {
		int speed;
		uint32_t period;
	} cases[] = {
		{ 0, 441000 }, // taken as the slowest speed
		{ -5, 441000 },
		{ INT_MIN, 441000 },
		{ 1, 441000 },
		{ 255, 1729 },
		{ 441000, 1 }, // exactly 10 x rate
		{ 441001, 1 }, // the period would be 0
		{ INT_MAX, 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.speed);
		auto chorus = std::make_unique<Mixer_Soft_Chorus>();
		chorus->set_params(6, 3, 6, c.speed);
		EXPECT_EQ(chorus->get_speed_hz10(), c.speed); // stored as given
		Mixer_Soft_Chorus::Figures f = chorus->compute_figures(44100);
		EXPECT_EQ(f.period, c.period);
		EXPECT_EQ(f.phase_step, (uint32_t)(4294967295ull / c.period));
		int32_t mix[64] = {};
		chorus->process(mix, 32, 44100);
		EXPECT_EQ(chorus->get_write_pos(), 32);
	}
	// a rate of 0 makes the period 0 for any speed
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	EXPECT_EQ(chorus->compute_figures(0).period, 1u);
	int32_t mix[8] = {};
	chorus->process(mix, 4, 0);
}

TEST(MixerSoftChorus, OscillatorShape) {
	EXPECT_EQ(Mixer_Soft_Chorus::lfo(0), 0);
	EXPECT_EQ(Mixer_Soft_Chorus::lfo(0x40000000u), 16383); // top of the positive hump
	EXPECT_EQ(Mixer_Soft_Chorus::lfo(0xC0000000u), -16384); // bottom of the negative one
	EXPECT_EQ(Mixer_Soft_Chorus::lfo(0x80000000u), -1); // NOT of 0
	int prev = -1;
	for (uint32_t ph = 0; ph < 0x40000000u; ph += 0x01000000u) {
		int v = Mixer_Soft_Chorus::lfo(ph);
		EXPECT_GE(v, prev);
		EXPECT_GE(v, 0);
		EXPECT_EQ(Mixer_Soft_Chorus::lfo(ph + 0x80000000u), -v - 1); // the second half mirrors the first
		prev = v;
	}
}

TEST(MixerSoftChorus, DepthZeroDelaysLeftAndRightExactly) {
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	chorus->set_params(6, 3, 0, 5);
	const int rate = 44100;
	const int chunk = 100;
	const int send_frame = 37; // frame within the first chunk
	std::vector<int32_t> out(2000 * 2, 0);
	for (int done = 0; done < 2000; done += chunk) {
		chorus->prepare(chunk);
		if (done == 0) {
			int32_t *ring = chorus->get_ring();
			int idx = (chorus->get_write_pos() + send_frame) * 2;
			ring[idx & Mixer_Soft_Chorus::RING_INT_MASK] += 1000; // left send
			ring[(idx + 1) & Mixer_Soft_Chorus::RING_INT_MASK] += 3000; // right send
		}
		chorus->process(&out[done * 2], chunk, rate);
	}
	for (int i = 0; i < 2000; i++) {
		EXPECT_EQ(out[i * 2], i == send_frame + 264 + 132 ? 1000 : 0) << i;
		EXPECT_EQ(out[i * 2 + 1], i == send_frame + 264 ? 3000 : 0) << i;
	}
	EXPECT_EQ(chorus->get_write_pos(), 2000);
	EXPECT_EQ(chorus->get_lfo_phase(), 2000u * 48695u);
}

TEST(MixerSoftChorus, TapSwingsAroundTheDelay) {
	// A ring whose right values count the frames shows the tap offset of every
	// output frame: offset = position - value read.
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	int32_t *ring = chorus->get_ring();
	for (int k = 0; k < Mixer_Soft_Chorus::RING_FRAMES; k++) {
		ring[k * 2] = k;
		ring[k * 2 + 1] = k;
	}
	const int frames = 88200; // one full oscillator period
	std::vector<int32_t> out = run(*chorus, frames, 44100, 1024, false);
	int min_off = INT_MAX, max_off = INT_MIN;
	for (int i = 0; i < frames; i++) {
		int pos = i & Mixer_Soft_Chorus::RING_MASK;
		int right_off = (pos - out[i * 2 + 1]) & Mixer_Soft_Chorus::RING_MASK;
		int left_off = (pos - out[i * 2]) & Mixer_Soft_Chorus::RING_MASK;
		ASSERT_EQ(left_off, right_off + 132) << i;
		// the oscillator at this frame, checked against the formula
		uint32_t phase = (uint32_t)i * 48695u;
		ASSERT_EQ(right_off, ((Mixer_Soft_Chorus::lfo(phase) * 26) >> 15) + 264 + 6) << i;
		min_off = std::min(min_off, right_off);
		max_off = std::max(max_off, right_off);
	}
	EXPECT_EQ(min_off, 270 - 13);
	EXPECT_EQ(max_off, 270 + 12);
	EXPECT_EQ(out[1], 0 - 270 + Mixer_Soft_Chorus::RING_FRAMES); // frame 0 reads ring frame -270
}

TEST(MixerSoftChorus, PrepareClearsExactlyTheChunkWithWrap) {
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	std::vector<int32_t> scratch(8000 * 2);
	chorus->process(scratch.data(), 8000, 44100);
	ASSERT_EQ(chorus->get_write_pos(), 8000);
	int32_t *ring = chorus->get_ring();
	for (int i = 0; i < Mixer_Soft_Chorus::RING_INTS; i++)
		ring[i] = 7;
	chorus->prepare(500); // frames 8000..8191 and 0..307
	for (int k = 0; k < Mixer_Soft_Chorus::RING_FRAMES; k++) {
		bool cleared = k >= 8000 || k < 308;
		EXPECT_EQ(ring[k * 2], cleared ? 0 : 7) << k;
		EXPECT_EQ(ring[k * 2 + 1], cleared ? 0 : 7) << k;
	}
	chorus->process(scratch.data(), 500, 44100);
	EXPECT_EQ(chorus->get_write_pos(), 308);
}

TEST(MixerSoftChorus, LongDelaysFromFilesStayInsideTheRing) {
	// byte-sized song values at twice the rate reach past the ring; reads wrap
	auto chorus = std::make_unique<Mixer_Soft_Chorus>();
	chorus->set_params(255, 255, 255, 255);
	chorus->get_ring()[5] = 1;
	std::vector<int32_t> out = run(*chorus, 20000, 88200, 1024, true);
	// every read lands on a ring frame: nothing but the one value set there
	for (size_t i = 0; i < out.size(); i++)
		ASSERT_TRUE(out[i] == 0 || out[i] == 1) << i << ": " << out[i];
	EXPECT_EQ(chorus->get_write_pos(), 20000 % Mixer_Soft_Chorus::RING_FRAMES);
	chorus->set_params(-1, INT_MIN, INT_MAX, 1);
	out = run(*chorus, 5000, 88200, 1024, true);
	// each frame of the ring was cleared for a chunk since: silence
	for (size_t i = 0; i < out.size(); i++)
		ASSERT_EQ(out[i], 0) << i;
	EXPECT_EQ(chorus->get_write_pos(), 25000 % Mixer_Soft_Chorus::RING_FRAMES);
}

} // namespace
