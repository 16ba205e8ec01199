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

std::vector<int8_t> square_wave(int p_frames, int p_amplitude) {
	std::vector<int8_t> data;
	for (int i = 0; i < p_frames; i++)
		data.push_back((int8_t)(i % CYCLE < CYCLE / 2 ? p_amplitude : -p_amplitude));
	return data;
}

// A lone sample number in a MOD brings the new sample's volume at once; the
// playing sample ends its loop first and the new one goes on from its own
// loop start at the pitch the note had (its finetune left aside). An empty
// slot falls silent there, and then a looped sample's number starts at once.
TEST_F(ModulePlaybackTest, ModLoneSampleNumberSwapsAtTheLoopEnd) {
	ModDesc desc = square_wave_mod();
	// 108 cycles: at period 428 the loop first ends 3.5 rows in
	ModSampleDesc &first = desc.samples[0];
	first.data = square_wave(CYCLE * 108, 100);
	first.length_words = CYCLE * 54;
	first.loop_length = first.length_words;
	ModSampleDesc &second = desc.samples[1];
	second.data = square_wave(CYCLE * 32, 50);
	second.length_words = CYCLE * 16;
	second.loop_start = CYCLE * 8;
	second.loop_length = CYCLE * 8;
	second.volume = 32;
	second.finetune = 7;
	put(desc, 0, 0, mod_cell(1, 428, 0, 0));
	put(desc, 2, 0, mod_cell(2, 0, 0, 0));
	put(desc, 5, 0, mod_cell(3, 0, 0, 0)); // sample 3 holds nothing
	put(desc, 8, 0, mod_cell(1, 0, 0, 0));
	load_mod(desc);
	Channels out = render(ROW_FRAMES * 10);
	auto level = [&](double p_from, double p_to) {
		return rms(out.left, (int)(p_from * ROW_FRAMES), (int)(p_to * ROW_FRAMES));
	};
	double full = level(0.2, 1.8);
	ASSERT_GT(full, 0);
	EXPECT_NEAR(level(2.1, 3.3) / full, 0.5, 0.02); // the old sample at the new volume
	EXPECT_NEAR(level(3.6, 4.9) / full, 0.25, 0.02);
	double pitch = PAL_CLOCK / 428 / CYCLE;
	EXPECT_NEAR(frequency(out.left, (int)(3.6 * ROW_FRAMES), (int)(4.9 * ROW_FRAMES)), pitch, pitch * 0.002);
	EXPECT_LT(level(5.5, 7.9) / full, 0.01);
	EXPECT_NEAR(level(8.1, 9.9) / full, 1.0, 0.02);
}

// S3M samples are stored unsigned: a square wave of p_amplitude, and of
// p_later_amplitude from frame p_change on
S3MSampleDesc s3m_square_sample(uint32_t p_frames, bool p_loop, int p_amplitude, uint32_t p_change = 0, int p_later_amplitude = 0) {
	S3MSampleDesc s;
	s.length = p_frames;
	s.loop_end = p_loop ? p_frames : 0;
	s.flags = p_loop ? 1 : 0;
	for (uint32_t i = 0; i < p_frames; i++) {
		int amplitude = p_change && i >= p_change ? p_later_amplitude : p_amplitude;
		s.data.push_back((uint8_t)(i % CYCLE < CYCLE / 2 ? 128 + amplitude : 128 - amplitude));
	}
	return s;
}

struct S3MCell {
	int row, note, instrument, command, parameter;
};

// channel 0 of one pattern
std::vector<uint8_t> s3m_rows(const std::vector<S3MCell> &p_cells) {
	std::vector<uint8_t> rows;
	for (int row = 0; row < 64; row++) {
		for (const S3MCell &c : p_cells) {
			if (c.row == row)
				s3m_entry(rows, 0, c.note, c.instrument, -1, c.command, c.parameter);
		}
		s3m_end_row(rows);
	}
	return rows;
}

// The header's Amiga-limits flag holds slides inside the Amiga's periods
// (113..856, in four units each); without it the slide goes on.
TEST_F(ModulePlaybackTest, S3MAmigaLimitsHoldSlides) {
	struct Case {
		uint16_t flags;
		int note; // C-5 is period 856, C-4 1712
		char command;
		int period; // reached after 8 rows of 5 ticks by 64
	};
	const Case cases[] = {
		{ 0x10, 0x50, 'F', 452 },
		{ 0x10, 0x40, 'E', 3424 },
		{ 0x00, 0x40, 'E', 1712 + 8 * 5 * 64 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.flags << " " << c.command);
		S3MDesc desc;
		desc.flags = c.flags;
		desc.orders = { 0 };
		desc.samples = { s3m_square_sample(CYCLE * 16, true, 100) };
		std::vector<S3MCell> cells = { { 0, c.note, 1, c.command - '@', 0x10 } };
		for (int row = 1; row < 8; row++)
			cells.push_back({ row, -1, 0, c.command - '@', 0x10 });
		desc.patterns = { s3m_rows(cells) };
		Loader_S3M loader(&file);
		ASSERT_EQ(loader.load_song(write("play.s3m", s3m_build(desc)).c_str(), &song), Loader::FILE_OK);
		Channels out = render(ROW_FRAMES * 12);
		double expected = 8363.0 * 1712 / c.period / CYCLE;
		EXPECT_NEAR(frequency(out.left, ROW_FRAMES * 9, ROW_FRAMES * 12), expected, expected * 0.005);
	}
}

// An S3M note without an instrument number starts at the offset the last
// note started at, a lone number sends the next one to the start, and a
// retrigger plays from the start. An offset past the end of a sample
// without a loop plays nothing; a retrigger then plays it from its start.
TEST_F(ModulePlaybackTest, S3MNoteRecallsTheOffsetARetriggerStartsOver) {
	S3MDesc desc;
	desc.orders = { 0 };
	// loud for 2 rows from the start, a quarter as loud for 2 rows from the offset
	desc.samples = { s3m_square_sample(4096, false, 100, 2048, 25) };
	const int O = 'O' - '@', Q = 'Q' - '@';
	desc.patterns = { s3m_rows({
			{ 0, 0x40, 1, O, 0x08 },
			{ 2, 0x40, 0, -1, 0 },
			{ 4, -1, 0, Q, 0x03 },
			{ 6, 0x40, 0, -1, 0 },
			{ 8, 255, 1, -1, 0 }, // a lone number
			{ 10, 0x40, 0, -1, 0 },
			{ 12, 0x40, 1, O, 0x20 }, // past the end
			{ 14, 0x40, 0, -1, 0 },
			{ 16, -1, 0, Q, 0x03 },
	}) };
	Loader_S3M loader(&file);
	ASSERT_EQ(loader.load_song(write("play.s3m", s3m_build(desc)).c_str(), &song), Loader::FILE_OK);
	Channels out = render(ROW_FRAMES * 17);
	auto level = [&](double p_from, double p_to) {
		return rms(out.left, (int)(p_from * ROW_FRAMES), (int)(p_to * ROW_FRAMES));
	};
	double loud = level(10.1, 10.9);
	ASSERT_GT(loud, 0);
	const struct {
		double from, to, share;
	} windows[] = {
		{ 0.1, 0.9, 0.25 }, { 2.1, 2.9, 0.25 }, { 4.6, 4.95, 1.0 }, { 6.1, 6.9, 0.25 },
		{ 12.1, 12.9, 0.0 }, { 14.1, 14.9, 0.0 }, { 16.6, 16.95, 1.0 },
	};
	for (const auto &w : windows)
		EXPECT_NEAR(level(w.from, w.to) / loud, w.share, 0.02) << w.from;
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
