/*
 * Checks a stereo reverb built on one circular delay line, both against an independent integer
 * model and against figures worked out by hand. Samples are interleaved 32-bit left/right pairs,
 * and process() adds its result to the output buffer, so the tests fill that buffer with known
 * values first. A usable rate has to be set before anything is heard, because a newly constructed
 * reverb has no line. The later tests cover state: which calls keep the line, cursor and filters,
 * which rebuild them from zero, and how bad arguments are refused.
 */
#include "mixer/mixer_soft_reverb.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// Frame-by-frame model of the network, every index wrapped on its own.
struct ReferenceReverb {
	// Entries 1 to 10 are gains in units of 1/32768; entries 11 to 34 are offsets into the line,
	// in frames once the constructor has scaled them.
	int32_t p[35];
	std::vector<int32_t> line;
	// Filter memories: st[0] and st[1] follow the left input, st[2] and st[3] the right. They
	// persist between frames.
	int32_t st[4] = { 0, 0, 0, 0 };
	int cursor = 0;

	ReferenceReverb(int p_preset, int p_rate) {
		memcpy(p, Mixer_Soft_Reverb::preset_table[p_preset], sizeof(p));
		int32_t longest = 0;
		for (int i = 11; i < 35; i++) {
			// The table holds offsets in steps of 8 frames at 44100 Hz, so 1238 becomes 9904 there
			// and 4952 at 22050. The product needs 64 bits: 65528 * 44100 is already above the
			// 32-bit limit.
			p[i] = (int32_t)(((int64_t)p[i] * 8 * p_rate) / 44100);
			longest = std::max(longest, p[i]);
		}
		// One slot more than the longest offset, so that this offset does not wrap onto offset 0.
		line.assign(longest + 1, 0);
	}
	// Multiplies by a gain in 1/32768 units. The shift rounds towards minus infinity, not zero:
	// -32767 times 32767 gives -32767, and -1 times a positive gain stays -1. The tests compare
	// exactly, so this rounding has to match.
	static int32_t q(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 15); }
	// The cursor moves forward one slot a frame, so a value written at offset w is met at a
	// smaller offset r after w - r frames. It returns a reference because the same lookup serves
	// reads and writes.
	int32_t &x(int k) { return line[(cursor + p[k]) % line.size()]; }

	void frame(int32_t inL, int32_t inR, int32_t &outL, int32_t &outR) {
		int32_t Lin = q(p[9], inL), Rin = q(p[10], inR);
		int32_t a = q(p[6], x(21)), b = q(p[6], x(22));
		// One-pole low-pass: the state moves by the fraction p[1] of its distance to the input
		// plus the wall feedback. With a gain below 32768, a state of -1 never gets back to 0,
		// because the step rounds to 0.
		st[0] += q(Lin + a - st[0], p[1]);
		st[3] += q(Rin + b - st[3], p[1]);
		x(15) = st[0];
		x(16) = st[3];
		a = q(p[6], x(30));
		b = q(p[6], x(29));
		st[1] += q(Lin + a - st[1], p[1]);
		st[2] += q(Rin + b - st[2], p[1]);
		x(23) = st[1];
		x(24) = st[2];
		int32_t x11 = x(11), x12 = x(12);
		// Four comb reads are summed, less the feedback of the first all-pass. The result is
		// stored at offset 31 and comes back through offset 11.
		int32_t L = q(p[2], x(17)) + q(p[3], x(19)) + q(p[4], x(25)) + q(p[5], x(27)) - q(p[7], x11);
		int32_t R = q(p[2], x(18)) + q(p[3], x(20)) + q(p[4], x(26)) + q(p[5], x(28)) - q(p[7], x12);
		x(31) = L;
		x(32) = R;
		int32_t x13 = x(13), x14 = x(14);
		// The first all-pass output (delayed value plus gain times the new one) feeds the second
		// all-pass directly, whose own feedback is subtracted here.
		int32_t L2 = x11 + q(p[7], L) - q(p[8], x13);
		int32_t R2 = x12 + q(p[7], R) - q(p[8], x14);
		x(33) = L2;
		x(34) = R2;
		outL += q(p[8], L2) + x13;
		outR += x14 + q(p[8], R2);
		cursor = (cursor + 1) % (int)line.size();
	}
};

// Feeds one non-zero frame followed by silence and returns only what the reverb adds. The reverb
// is not reset first, so any tail already in it is included.
std::vector<int32_t> run_impulse(Mixer_Soft_Reverb &p_reverb, int p_frames, int32_t p_left, int32_t p_right) {
	std::vector<int32_t> in(1024 * 2, 0), out(p_frames * 2, 0);
	for (int done = 0; done < p_frames; done += 1024) {
		int n = std::min(1024, p_frames - done);
		// The input block is reused, so it must be cleared or the impulse would repeat every 1024
		// frames.
		std::fill(in.begin(), in.end(), 0);
		if (done == 0) {
			in[0] = p_left;
			in[1] = p_right;
		}
		p_reverb.process(in.data(), &out[done * 2], n);
	}
	return out;
}

// Covers both channels over the frames from p_from_frame up to but not including p_to_frame. The
// range must not be empty, as its length is the divisor.
double rms(const std::vector<int32_t> &p_v, int p_from_frame, int p_to_frame) {
	double s = 0;
	for (int i = p_from_frame * 2; i < p_to_frame * 2; i++)
		s += (double)p_v[i] * p_v[i];
	return sqrt(s / ((p_to_frame - p_from_frame) * 2));
}

TEST(MixerSoftReverb, ConstructionState) {
	Mixer_Soft_Reverb reverb;
	EXPECT_EQ(reverb.get_preset(), 0);
	EXPECT_EQ(reverb.get_rate(), 1);
	EXPECT_EQ(reverb.get_line(), nullptr);
	EXPECT_EQ(reverb.get_line_length(), 0);
	// no line yet: processing adds nothing
	int32_t in[4] = { 1000, 1000, 1000, 1000 }, out[4] = { 5, 6, 7, 8 };
	reverb.process(in, out, 2);
	EXPECT_EQ(out[0], 5);
	EXPECT_EQ(out[3], 8);
	EXPECT_STREQ(Mixer_Soft_Reverb::get_preset_name(0), "Room");
	EXPECT_STREQ(Mixer_Soft_Reverb::get_preset_name(8), "Half Echo");
}

TEST(MixerSoftReverb, LineLengthsAndTapsAt44100) {
	const int expected_length[9] = { 9905, 7969, 18465, 28633, 44497, 63153, 65529, 65529, 7049 };
	for (int preset = 0; preset < 9; preset++) {
		SCOPED_TRACE(Mixer_Soft_Reverb::get_preset_name(preset));
		Mixer_Soft_Reverb reverb;
		reverb.update_rate(44100);
		reverb.set_preset(preset);
		EXPECT_EQ(reverb.get_line_length(), expected_length[preset]);
		const int32_t *params = reverb.get_params();
		for (int i = 1; i <= 10; i++)
			EXPECT_EQ(params[i], Mixer_Soft_Reverb::preset_table[preset][i]) << i; // gains unchanged
		for (int i = 11; i < 35; i++) {
			// At 44100 Hz the rate cancels out, leaving exactly the factor 8.
			EXPECT_EQ(params[i], Mixer_Soft_Reverb::preset_table[preset][i] * 8) << i;
			EXPECT_LT(params[i], reverb.get_line_length());
		}
		// the longest tap is the left same-side write
		EXPECT_EQ(reverb.get_line_length(), params[15] + 1);
		// every input gain inverts
		EXPECT_EQ(params[9], -32768);
		EXPECT_EQ(params[10], -32768);
	}
	// "Echo" and "Delay" differ only in the wall gain
	for (int i = 0; i < 35; i++) {
		if (i != 6) {
			EXPECT_EQ(Mixer_Soft_Reverb::preset_table[6][i], Mixer_Soft_Reverb::preset_table[7][i]) << i;
		}
	}
	EXPECT_EQ(Mixer_Soft_Reverb::preset_table[6][6], -32512);
	EXPECT_EQ(Mixer_Soft_Reverb::preset_table[7][6], 0);
	EXPECT_EQ(Mixer_Soft_Reverb::preset_table[0][15], 1238); // 9904 frames, about 225 ms
}

TEST(MixerSoftReverb, OversampledRateDoublesTaps) {
	Mixer_Soft_Reverb reverb;
	reverb.update_rate(88200);
	EXPECT_EQ(reverb.get_params()[15], 19808);
	EXPECT_EQ(reverb.get_line_length(), 19809);
	reverb.update_rate(48000); // truncating conversion
	// 9904 * 48000 / 44100 is 10779.86, which is cut to 10779.
	EXPECT_EQ(reverb.get_params()[15], (int)((1238LL * 8 * 48000) / 44100));
	EXPECT_EQ(reverb.get_params()[14], 8);
	EXPECT_EQ(reverb.get_rate(), 48000);
}

TEST(MixerSoftReverb, MatchesFrameByFrameModel) {
	// chunk sizes that cut the stretches at odd places; every preset, two rates
	const int rates[] = { 44100, 22050 };
	srand(1234);
	for (int rate : rates) {
		for (int preset = 0; preset < 9; preset++) {
			SCOPED_TRACE(preset);
			Mixer_Soft_Reverb reverb;
			reverb.update_rate(rate);
			reverb.set_preset(preset);
			ReferenceReverb ref(preset, rate);
			ASSERT_EQ((int)ref.line.size(), reverb.get_line_length());
			// Two full laps and 3000 frames more, so reads and writes cross the wrap of the line
			// repeatedly.
			const int total = reverb.get_line_length() * 2 + 3000;
			int done = 0;
			int chunk = 1;
			std::vector<int32_t> in, out, ref_out;
			while (done < total) {
				int n = std::min(chunk, total - done);
				in.assign(n * 2, 0);
				for (int i = 0; i < n * 2; i++)
					in[i] = (rand() % 200001) - 100000;
				// Both outputs start at 3, so overwriting instead of adding would show.
				out.assign(n * 2, 3);
				ref_out.assign(n * 2, 3);
				reverb.process(in.data(), out.data(), n);
				for (int i = 0; i < n; i++)
					ref.frame(in[i * 2], in[i * 2 + 1], ref_out[i * 2], ref_out[i * 2 + 1]);
				// Stops at the first mismatch, since both sides carry their state forward and
				// later frames would differ as a consequence.
				ASSERT_EQ(out, ref_out) << "at frame " << done;
				done += n;
				// Gives 1, 8, 57, 400, 753 and so on, staying within 1 to 2048, so the loop always
				// advances.
				chunk = chunk * 7 % 2048 + 1;
			}
			EXPECT_EQ(reverb.get_cursor(), total % reverb.get_line_length());
		}
	}
}

TEST(MixerSoftReverb, DelayPresetGivesOneInvertedEcho) {
	// Wall gain 0 and unit comb 1: the left input travels same-side write (X15),
	// comb 1 (X17), all-pass write and read (X31, X11), all-pass 2 (X33, X13):
	// 65528 - 32808 frames, then 8 and 8 more.
	Mixer_Soft_Reverb reverb;
	reverb.update_rate(44100);
	reverb.set_preset(Mixer_Soft_Reverb::PRESET_DELAY);
	std::vector<int32_t> out = run_impulse(reverb, 40000, 32768, 0);
	const int echo = 65528 - 32808 + 8 + 8; // 32736
	for (int i = 0; i < echo; i++) {
		ASSERT_EQ(out[i * 2], 0) << i;
		ASSERT_EQ(out[i * 2 + 1], 0) << i;
	}
	// inverted to -32768, then two gains of 32767, each truncating downwards
	EXPECT_EQ(out[echo * 2], -32767);
	for (int i = echo + 1; i < 40000; i++)
		ASSERT_LE(abs(out[i * 2]), 2) << i; // only the filters' rounding remains
}

TEST(MixerSoftReverb, ImpulseStaysBoundedAndDecays) {
	const int rate = 44100;
	for (int preset = 0; preset < 9; preset++) {
		SCOPED_TRACE(Mixer_Soft_Reverb::get_preset_name(preset));
		Mixer_Soft_Reverb reverb;
		reverb.update_rate(rate);
		reverb.set_preset(preset);
		const int seconds = 20;
		std::vector<int32_t> out = run_impulse(reverb, rate * seconds, 1 << 20, -(1 << 20));
		int32_t peak = 0;
		for (int32_t v : out)
			peak = std::max(peak, abs(v));
		EXPECT_GT(peak, 0);
		EXPECT_LT(peak, 1 << 21); // never louder than twice the impulse
		double first = rms(out, 0, rate * 2);
		double last = rms(out, rate * (seconds - 2), rate * seconds);
		// "Echo" feeds back 32512/32768 every 0.74 s and fades slowly
		EXPECT_LT(last, first * (preset == Mixer_Soft_Reverb::PRESET_ECHO ? 0.9 : 0.001));
	}
}

TEST(MixerSoftReverb, SilentSendsLetTheTailDecayIntoTheMix) {
	Mixer_Soft_Reverb reverb;
	reverb.update_rate(44100);
	std::vector<int32_t> out = run_impulse(reverb, 44100, 1 << 20, 0);
	// frames after the impulse still carry the tail although the input is zero
	EXPECT_GT(rms(out, 20000, 44100), 0.0);
}

TEST(MixerSoftReverb, PresetChangeRebuildsAndSamePresetKeepsTail) {
	Mixer_Soft_Reverb reverb;
	reverb.update_rate(44100);
	reverb.set_preset(Mixer_Soft_Reverb::PRESET_HALL);
	run_impulse(reverb, 3000, 1 << 20, 1 << 20);
	// Fetches pointer and length on every call, because a rebuild can change both. Summing
	// magnitudes gives 0 only when every slot is 0.
	auto line_energy = [&reverb]() {
		double e = 0;
		for (int i = 0; i < reverb.get_line_length(); i++)
			e += fabs((double)reverb.get_line()[i]);
		return e;
	};
	ASSERT_GT(line_energy(), 0.0);
	int cursor = reverb.get_cursor();
	// A non-zero cursor is needed here, or the later check for 0 would prove nothing.
	ASSERT_NE(cursor, 0);

	reverb.set_preset(Mixer_Soft_Reverb::PRESET_HALL); // the preset in use: nothing happens
	EXPECT_GT(line_energy(), 0.0);
	EXPECT_EQ(reverb.get_cursor(), cursor);
	reverb.update_rate(44100); // the same rate: nothing happens either
	EXPECT_EQ(reverb.get_cursor(), cursor);

	reverb.set_preset(Mixer_Soft_Reverb::PRESET_ROOM);
	EXPECT_EQ(reverb.get_line_length(), 9905);
	reverb.set_preset(Mixer_Soft_Reverb::PRESET_HALL);
	EXPECT_EQ(reverb.get_line_length(), 44497);
	EXPECT_EQ(line_energy(), 0.0); // switching away and back cleared the tail
	EXPECT_EQ(reverb.get_cursor(), 0);
	// and the state filters start again from 0: output equals a fresh reverb's
	Mixer_Soft_Reverb fresh;
	fresh.update_rate(44100);
	fresh.set_preset(Mixer_Soft_Reverb::PRESET_HALL);
	EXPECT_EQ(run_impulse(reverb, 5000, 12345, -777), run_impulse(fresh, 5000, 12345, -777));

	// a new rate rebuilds as well
	reverb.update_rate(88200);
	// The longest offset doubles but the extra slot does not: 2 * 44496 + 1 = 88993.
	EXPECT_EQ(reverb.get_line_length(), 2 * 44497 - 1);
	EXPECT_EQ(line_energy(), 0.0);
}

TEST(MixerSoftReverb, InvalidPresetAndRateAreRefused) {
	Mixer_Soft_Reverb reverb;
	reverb.update_rate(44100);
	testing::internal::CaptureStdout();
	reverb.set_preset(9);
	reverb.set_preset(-1);
	std::string report = testing::internal::GetCapturedStdout();
	EXPECT_NE(report.find("INVALID INDEX 9/9"), std::string::npos) << report;
	EXPECT_EQ(reverb.get_preset(), 0);
	EXPECT_EQ(reverb.get_line_length(), 9905);

	// rates that cannot be used leave the reverb silent instead of indexing wildly
	const int bad_rates[] = { 0, -44100, Mixer_Soft_Reverb::MAX_RATE + 1 };
	for (int r : bad_rates) {
		testing::internal::CaptureStdout();
		reverb.update_rate(r);
		std::string rep = testing::internal::GetCapturedStdout();
		EXPECT_NE(rep.find("COND FAILED"), std::string::npos) << rep;
		// A refused rate also drops the line built for the previous rate, so process() leaves the
		// output as it was.
		EXPECT_EQ(reverb.get_line(), nullptr);
		int32_t in[2] = { 100, 100 }, out[2] = { 1, 2 };
		reverb.process(in, out, 1);
		EXPECT_EQ(out[0], 1);
		EXPECT_EQ(out[1], 2);
		testing::internal::CaptureStdout();
		reverb.update_rate(r); // the same rate again: no new report
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	}
	// A usable rate brings the line back, still for preset 0.
	reverb.update_rate(44100);
	EXPECT_EQ(reverb.get_line_length(), 9905);
}

} // namespace
