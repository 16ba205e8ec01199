// Songs loaded from small MOD and S3M files, played through the player and
// the software mixer: what a listener hears of their pitch and placement.
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "mixer/mixer_soft.h"
#include "player/player.h"
#include "s3m_test_writer.h"
#include "song/song.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace format_fixtures;

// a low rate: the mixer steps through the sample in 1/8192 frames, and each
// output frame then takes many of them
const int RATE = 11025;
const int ROW_FRAMES = RATE * 6 / 50; // speed 6 at tempo 125
const int CYCLE = 32; // frames of one cycle of the test wave
const double PAL_CLOCK = 3546895.0;
// the mixer's step through a sample counts 1/8192 frames, truncated: a
// wave's frequency can come out that much lower
const double MIXER_STEP_HZ = (double)RATE / 8192 / CYCLE;

struct Channels {
	std::vector<double> left;
	std::vector<double> right;
};

double rms(const std::vector<double> &p_wave, int p_from, int p_to) {
	double sum = 0;
	for (int i = p_from; i < p_to; i++)
		sum += p_wave[i] * p_wave[i];
	return std::sqrt(sum / (p_to - p_from));
}

// cycles per second from the rising zero crossings between two frames
double frequency(const std::vector<double> &p_wave, int p_from, int p_to) {
	double first = -1, last = -1;
	int crossings = 0;
	for (int i = p_from + 1; i < p_to; i++) {
		if (p_wave[i - 1] < 0 && p_wave[i] >= 0) {
			double at = i - 1 + -p_wave[i - 1] / (p_wave[i] - p_wave[i - 1]);
			if (first < 0)
				first = at;
			else
				crossings++;
			last = at;
		}
	}
	return crossings > 0 ? crossings * RATE / (last - first) : 0;
}

class ModulePlaybackTest : public FormatTest {
protected:
	Song song;

	Channels render(int p_frames) {
		Mixer_Soft mixer;
		mixer.set_mix_rate(RATE);
		Channels out;
		{
			Player player(&mixer, &song);
			player.play_song();
			while ((int)out.left.size() < p_frames) {
				int n = mixer.process(1024);
				if (n <= 0)
					break;
				const int32_t *buffer = mixer.get_mix_buffer();
				for (int i = 0; i < n; i++) {
					out.left.push_back(buffer[2 * i]);
					out.right.push_back(buffer[2 * i + 1]);
				}
			}
			player.stop();
		}
		return out;
	}

	void load_mod(const ModDesc &p_desc) {
		Loader_MOD loader(&file);
		ASSERT_EQ(loader.load_song(write("play.mod", mod_build(p_desc)).c_str(), &song), Loader::FILE_OK);
	}
};

// A MOD of one looped square wave sample (CYCLE frames a cycle)
ModDesc square_wave_mod(const char *p_signature = "M.K.", int p_channels = 4, int p_finetune = 0) {
	ModDesc desc;
	desc.signature = p_signature;
	desc.channels = p_channels;
	ModSampleDesc &s = desc.samples[0];
	s.length_words = CYCLE * 8;
	s.loop_start = 0;
	s.loop_length = s.length_words;
	s.finetune = (uint8_t)(p_finetune & 0x0F);
	for (int i = 0; i < CYCLE * 16; i++)
		s.data.push_back((int8_t)(i % CYCLE < CYCLE / 2 ? 100 : -100));
	desc.patterns.push_back(std::vector<uint32_t>((size_t)64 * p_channels, 0));
	return desc;
}

void put(ModDesc &r_desc, int p_row, int p_channel, uint32_t p_cell) {
	r_desc.patterns[0][(size_t)p_row * r_desc.channels + p_channel] = p_cell;
}

// The note's frequency is the PAL Amiga's: 3546895 / period frames a
// second, each finetune step 1/8 semitone.
TEST_F(ModulePlaybackTest, ModPitchFollowsThePalClock) {
	struct Case {
		int period, finetune;
		double tolerance; // relative
	};
	const Case cases[] = {
		{ 428, 0, 0.0002 }, { 113, 0, 0.0002 }, { 856, 0, 0.0002 }, { 453, 0, 0.0002 }, { 1712, 0, 0.0002 },
		{ 428, 7, 0.0004 }, { 428, -8, 0.0004 }, { 428, -1, 0.0004 }, { 226, 3, 0.0008 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.period << " finetune " << c.finetune);
		ModDesc desc = square_wave_mod("M.K.", 4, c.finetune);
		put(desc, 0, 0, mod_cell(1, c.period, 0, 0));
		load_mod(desc);
		Channels out = render(RATE * 3 / 2);
		double expected = PAL_CLOCK / c.period / CYCLE * std::pow(2.0, c.finetune / 96.0);
		EXPECT_NEAR(frequency(out.left, RATE / 10, RATE * 3 / 2), expected, expected * c.tolerance + MIXER_STEP_HZ);
	}
}

// Channels 0 and 3 sound left, 1 and 2 right, each a quarter in from the edge.
TEST_F(ModulePlaybackTest, ModChannelsSitAQuarterInFromTheEdges) {
	for (int channel = 0; channel < 4; channel++) {
		SCOPED_TRACE(channel);
		ModDesc desc = square_wave_mod();
		put(desc, 0, channel, mod_cell(1, 428, 0, 0));
		load_mod(desc);
		Channels out = render(RATE / 2);
		double left = rms(out.left, RATE / 10, RATE / 2), right = rms(out.right, RATE / 10, RATE / 2);
		bool on_left = channel == 0 || channel == 3;
		double near_side = on_left ? left : right, far_side = on_left ? right : left;
		EXPECT_GT(far_side, 0.30 * near_side);
		EXPECT_LT(far_side, 0.36 * near_side);
	}
}

// In files of the Amiga's own trackers a slide stops at the hardware's
// periods 113 and 856; other MODs slide on.
TEST_F(ModulePlaybackTest, ModSlidesHoldInsideTheAmigaRange) {
	struct Case {
		const char *signature;
		int channels;
		int period, effect, parameter;
		double expected_period;
	};
	const Case cases[] = {
		{ "M.K.", 4, 120, 0x1, 0x01, 113 }, { "M!K!", 4, 800, 0x2, 0x08, 856 },
		{ "8CHN", 8, 120, 0x1, 0x01, 120 - 8 * 5 }, { "8CHN", 8, 808, 0x2, 0x08, 808 + 8 * 40 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.signature << " " << c.period << " " << c.effect);
		ModDesc desc = square_wave_mod(c.signature, c.channels);
		put(desc, 0, 0, mod_cell(1, c.period, c.effect, c.parameter));
		for (int row = 1; row < 8; row++)
			put(desc, row, 0, mod_cell(0, 0, c.effect, c.parameter));
		load_mod(desc);
		Channels out = render(ROW_FRAMES * 14);
		double expected = PAL_CLOCK / c.expected_period / CYCLE;
		EXPECT_NEAR(frequency(out.left, ROW_FRAMES * 9, ROW_FRAMES * 14), expected, expected * 0.001);
	}
}

// A00, 100 and the slide of 600 have no memory in a MOD: after A04, 102 and
// 604 they hold what the slide reached.
TEST_F(ModulePlaybackTest, ModSlidesByZeroHold) {
	ModDesc desc = square_wave_mod();
	put(desc, 0, 0, mod_cell(1, 428, 0xA, 0x04));
	put(desc, 1, 0, mod_cell(0, 0, 0xA, 0x04));
	put(desc, 0, 1, mod_cell(1, 428, 0x1, 0x02));
	put(desc, 1, 1, mod_cell(0, 0, 0x1, 0x02));
	put(desc, 0, 2, mod_cell(1, 428, 0x6, 0x04));
	put(desc, 1, 2, mod_cell(0, 0, 0x6, 0x04));
	for (int row = 2; row < 6; row++) {
		put(desc, row, 0, mod_cell(0, 0, 0xA, 0x00));
		put(desc, row, 1, mod_cell(0, 0, 0x1, 0x00));
		put(desc, row, 2, mod_cell(0, 0, 0x6, 0x00));
	}
	// each channel alone
	for (int channel = 0; channel < 3; channel++) {
		SCOPED_TRACE(channel);
		ModDesc one = desc;
		for (int row = 0; row < 6; row++) {
			for (int other = 0; other < 3; other++) {
				if (other != channel)
					put(one, row, other, 0);
			}
		}
		load_mod(one);
		Channels out = render(ROW_FRAMES * 6);
		const std::vector<double> &wave = channel == 0 ? out.left : out.right;
		if (channel == 1) {
			double reached = frequency(wave, ROW_FRAMES * 2, ROW_FRAMES * 3);
			EXPECT_NEAR(frequency(wave, ROW_FRAMES * 5, ROW_FRAMES * 6), reached, reached * 0.001);
			EXPECT_NEAR(reached, PAL_CLOCK / (428 - 2 * 2 * 5) / CYCLE, reached * 0.001);
		} else {
			double start = rms(wave, 0, ROW_FRAMES / 6);
			double reached = rms(wave, ROW_FRAMES * 2, ROW_FRAMES * 3);
			EXPECT_NEAR(rms(wave, ROW_FRAMES * 5, ROW_FRAMES * 6), reached, reached * 0.02);
			// 64 down by 4 on ticks 1..5 of two rows
			EXPECT_NEAR(reached / start, 24.0 / 64.0, 0.02);
		}
	}
}

// An S3M channel plays where its pan table entry or its side puts it.
TEST_F(ModulePlaybackTest, S3MChannelsPlayAtTheirPans) {
	struct Case {
		uint8_t setting;
		int pan; // table entry, -1 no table
		double right_share; // of left + right
	};
	const Case cases[] = { { 0, -1, 0.2 }, { 8, -1, 0.8 }, { 8, 0x20, 0.0 }, { 0, 0x2F, 1.0 }, { 0, 0x27, 0.47 } };
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << (int)c.setting << " " << c.pan);
		S3MDesc desc;
		desc.orders = { 0 };
		desc.channel_settings = { c.setting };
		desc.pan_flag = c.pan < 0 ? 0 : 252;
		desc.pans = { (uint8_t)(c.pan < 0 ? 0 : c.pan) };
		S3MSampleDesc s;
		s.length = CYCLE * 16;
		s.loop_end = s.length;
		s.flags = 1;
		for (uint32_t i = 0; i < s.length; i++)
			s.data.push_back(i % CYCLE < CYCLE / 2 ? 228 : 28);
		desc.samples = { s };
		std::vector<uint8_t> rows;
		s3m_entry(rows, 0, 0x40, 1);
		s3m_end_row(rows, 64);
		desc.patterns = { rows };
		Loader_S3M loader(&file);
		ASSERT_EQ(loader.load_song(write("play.s3m", s3m_build(desc)).c_str(), &song), Loader::FILE_OK);
		Channels out = render(RATE / 2);
		double left = rms(out.left, RATE / 10, RATE / 2), right = rms(out.right, RATE / 10, RATE / 2);
		ASSERT_GT(left + right, 0);
		EXPECT_NEAR(right / (left + right), c.right_share, 0.02);
	}
}

} // namespace
