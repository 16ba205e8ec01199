#include "mixer/mixer_soft.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

namespace {

// A sample of 8- or 16-bit, mono or stereo frames built from values in the
// 8-bit range (16-bit data holds them x 100), and the values as the inner
// loops read them.
struct SeamSample {
	std::vector<int> view[2]; // per channel, 16-bit view
	std::vector<int16_t> words;
	std::vector<int8_t> bytes;
};

class MixerSoftTest : public ::testing::Test {
protected:
	MemPool_Malloc mempool;
	SampleManager_MemPool samples;
	std::unique_ptr<Mixer_Soft> mixer;

	void SetUp() override {
		mixer.reset(new Mixer_Soft);
	}

	Sample_ID make16(const std::vector<int16_t> &p_values, int p_loop_type = 0, int p_begin = 0, int p_end = 0, bool p_stereo = false) {
		int frames = (int)p_values.size() / (p_stereo ? 2 : 1);
		Sample_ID id = samples.create(true, p_stereo, frames);
		samples.store_data(id, 0, p_values.data(), frames);
		samples.set_loop_begin(id, p_begin);
		samples.set_loop_end(id, p_end);
		samples.set_loop_type(id, (SampleManager::LoopType)p_loop_type);
		return id;
	}

	Sample_ID make_seam(const SeamSample &p_sample, bool p_16bits, bool p_stereo, int p_frames, int p_loop_type, int p_begin, int p_end);

	// Renders p_frames in calls of p_chunk frames into both sides, divided
	// by the output gain.
	void render_sides(int p_frames, int p_chunk, std::vector<int32_t> &r_left, std::vector<int32_t> &r_right) {
		while ((int)r_left.size() < p_frames) {
			const int want = std::min(p_chunk, p_frames - (int)r_left.size());
			ASSERT_EQ(mixer->process(want), want);
			const int32_t *buf = mixer->get_mix_buffer();
			for (int k = 0; k < want; k++) {
				r_left.push_back(buf[2 * k] / 255);
				r_right.push_back(buf[2 * k + 1] / 255);
			}
		}
	}

	// Plain playback: no ramps, no declicker, no effects; total volume 512
	// and surround make the gains exactly 1024 and -1024.
	void plain() {
		mixer->set_volume_ramp_enabled(false);
		mixer->set_declicker_enabled(false);
		mixer->set_effects_enabled(false);
		mixer->set_total_volume(512);
	}

	void start(int p_voice, Sample_ID p_id, int p_frequency = Mixer::C5_FREQUENCY, int p_pan = Mixer::PAN_SURROUND, int p_volume = 512) {
		mixer->setup_voice(p_voice, p_id, 0);
		mixer->set_voice_frequency(p_voice, p_frequency);
		mixer->set_voice_panning(p_voice, p_pan);
		mixer->set_voice_volume(p_voice, p_volume);
	}

	// Renders p_frames in calls of p_chunk frames; returns left (or right)
	// values divided by the output gain.
	std::vector<int32_t> render(int p_frames, int p_chunk = 1024, bool p_right = false) {
		std::vector<int32_t> out;
		while ((int)out.size() < p_frames) {
			int want = std::min(p_chunk, p_frames - (int)out.size());
			int got = mixer->process(want);
			EXPECT_EQ(got, want);
			const int32_t *buf = mixer->get_mix_buffer();
			for (int i = 0; i < got; i++) {
				out.push_back(buf[i * 2 + (p_right ? 1 : 0)] / 255);
			}
		}
		return out;
	}
};

/* settings and voice operations */

TEST_F(MixerSoftTest, Defaults) {
	EXPECT_EQ(mixer->get_interpolation(), 1);
	EXPECT_TRUE(mixer->is_volume_ramp_enabled());
	EXPECT_TRUE(mixer->is_declicker_enabled());
	EXPECT_TRUE(mixer->is_filters_enabled());
	EXPECT_TRUE(mixer->is_effects_enabled());
	EXPECT_TRUE(mixer->is_clipping_enabled());
	EXPECT_FALSE(mixer->is_oversampling_enabled());
	EXPECT_EQ(mixer->get_total_volume(), 127);
	EXPECT_EQ(mixer->get_max_voices(), 128);
	EXPECT_EQ(mixer->get_mix_rate(), 44100);
	mixer->set_total_volume(0x12345);
	EXPECT_EQ(mixer->get_total_volume(), 0x2345);
}

TEST_F(MixerSoftTest, PanningIsStoredAsOneTo254OrSurround) {
	Sample_ID id = make16(std::vector<int16_t>(100, 0));
	mixer->setup_voice(3, id, 0);
	const int cases[][2] = { { 0, 1 }, { -7, 1 }, { 1, 1 }, { 128, 128 }, { 254, 254 }, { 255, 254 }, { 512, 512 }, { 600, 254 } };
	for (const auto &c : cases) {
		mixer->set_voice_panning(3, c[0]);
		EXPECT_EQ(mixer->get_voice_panning(3), c[1]) << c[0];
	}
}

TEST_F(MixerSoftTest, VolumeOutsideRangeIsRefused) {
	Sample_ID id = make16(std::vector<int16_t>(100, 0));
	mixer->setup_voice(0, id, 0);
	mixer->set_voice_volume(0, 512);
	EXPECT_EQ(mixer->get_voice_volume(0), 512);
	mixer->set_voice_volume(0, 0);
	EXPECT_EQ(mixer->get_voice_volume(0), 0);
	mixer->set_voice_volume(0, 300);
	for (int bad : { 513, -1 }) {
		testing::internal::CaptureStdout();
		mixer->set_voice_volume(0, bad);
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("INVALID INDEX " + std::to_string(bad) + "/513"), std::string::npos) << out;
		EXPECT_EQ(mixer->get_voice_volume(0), 300);
	}
}

TEST_F(MixerSoftTest, VoiceChecksReport) {
	testing::internal::CaptureStdout();
	EXPECT_FALSE(mixer->is_voice_active(128));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("MESSAGE: \"Invalid voice index!\""), std::string::npos) << out;

	testing::internal::CaptureStdout();
	EXPECT_EQ(mixer->get_voice_sample_pos(5), -1);
	EXPECT_EQ(mixer->get_voice_panning(5), -1);
	EXPECT_EQ(mixer->get_voice_volume(5), -1);
	EXPECT_TRUE(mixer->get_voice_sample_id(5).is_null());
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("\"Voice not configured!\""), std::string::npos) << out;

	testing::internal::CaptureStdout();
	mixer->set_voice_frequency(-1, 100);
	mixer->stop_voice(200);
	EXPECT_EQ(mixer->get_voice_sample_pos(-3), -1);
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Invalid voice index!"), std::string::npos);

	// stop on an idle voice reports nothing
	testing::internal::CaptureStdout();
	mixer->stop_voice(7);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

	// the filter setter reports from its own file
	testing::internal::CaptureStdout();
	mixer->set_voice_filter(128, true, 1000, 0);
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("mixer/mixer_soft_filter.cpp"), std::string::npos) << out;
}

TEST_F(MixerSoftTest, SetupVoiceChecksAndStartsPastTheEnd) {
	Sample_ID plain_id = make16(std::vector<int16_t>(8, 100));
	Sample_ID fwd = make16(std::vector<int16_t>(8, 100), SampleManager::LOOP_FORWARD, 3, 8);
	Sample_ID pp = make16(std::vector<int16_t>(8, 100), SampleManager::LOOP_PING_PONG, 3, 8);

	testing::internal::CaptureStdout();
	mixer->setup_voice(0, Sample_ID(), 0);
	mixer->setup_voice(0, plain_id, -1);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("\"Invalid Sample ID!\""), std::string::npos) << out;
	EXPECT_NE(out.find("\"start index < 0???\""), std::string::npos) << out;
	EXPECT_FALSE(mixer->is_voice_active(0));

	testing::internal::CaptureStdout();
	mixer->setup_voice(0, plain_id, 8);
	out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "wtf ssize 8, p_start at 8\n");
	EXPECT_FALSE(mixer->is_voice_active(0));

	testing::internal::CaptureStdout();
	mixer->setup_voice(1, fwd, 8);
	mixer->setup_voice(2, pp, 20);
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(mixer->is_voice_active(1));
	EXPECT_EQ(mixer->get_voice_sample_pos(1), 3);
	EXPECT_TRUE(mixer->is_voice_active(2));

	mixer->setup_voice(3, plain_id, 5);
	EXPECT_EQ(mixer->get_voice_sample_pos(3), 5);
	EXPECT_TRUE(mixer->get_voice_sample_id(3) == plain_id);

	// a far ping-pong start is folded into the loop and plays
	mixer->set_voice_frequency(2, Mixer::C5_FREQUENCY);
	mixer->set_voice_volume(2, 512);
	render(64);
	EXPECT_TRUE(mixer->is_voice_active(2));
	int pos = mixer->get_voice_sample_pos(2);
	// between calls the position may sit one step past the loop point
	EXPECT_GE(pos, 2);
	EXPECT_LE(pos, 9);
}

TEST_F(MixerSoftTest, GainFigures) {
	struct Case {
		int total, volume, pan;
		int32_t left, right;
	} cases[] = {
		{ 127, 512, 128, 252, 254 },
		{ 127, 512, 1, 504, 1 },
		{ 127, 512, 254, 1, 504 },
		{ 127, 512, 512, 254, -254 },
		{ 512, 512, 512, 1024, -1024 },
		{ 127, 0, 64, 0, 0 },
		{ 127, 256, 128, 126, 127 },
	};
	for (const Case &c : cases) {
		int32_t l, r;
		Mixer_Soft::compute_gains(c.total, c.volume, c.pan, l, r);
		EXPECT_EQ(l, c.left) << c.total << " " << c.volume << " " << c.pan;
		EXPECT_EQ(r, c.right) << c.total << " " << c.volume << " " << c.pan;
	}
}

TEST_F(MixerSoftTest, IncrementFigures) {
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, 66976, 44100), 8192);
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, 66976, 88200), 4096);
	EXPECT_EQ(Mixer_Soft::compute_increment(22050, 66976 * 2, 44100), 8192);
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, 66976 / 2, 44100), 4096);
	// values from files that must not divide by zero or overflow
	EXPECT_EQ(Mixer_Soft::compute_increment(0, 66976, 44100), 0);
	EXPECT_EQ(Mixer_Soft::compute_increment(1, 66976, 44100), 0);
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, -5, 44100), 0);
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, 0, 44100), 0);
	EXPECT_EQ(Mixer_Soft::compute_increment(44100, 66976, 0), 0);
	int64_t huge = Mixer_Soft::compute_increment(INT_MAX, INT_MAX, 1);
	EXPECT_GT(huge, 0);
	EXPECT_LE(huge, (int64_t)1 << 44);
}

/* processing loop */

struct CallbackLog {
	Mixer_Soft *mixer = nullptr;
	std::vector<int> positions; // frames mixed when the callback ran
	std::vector<int> next_intervals; // interval set by the n-th call, if any
	int calls = 0;
};

void log_callback(void *p_userdata) {
	CallbackLog *log = (CallbackLog *)p_userdata;
	log->positions.push_back(log->mixer->is_voice_active(0) ? log->mixer->get_voice_sample_pos(0) : -1);
	if (log->calls < (int)log->next_intervals.size()) {
		log->mixer->set_process_callback_interval(log->next_intervals[log->calls]);
	}
	log->calls++;
}

TEST_F(MixerSoftTest, ProcessSizes) {
	CallbackLog log;
	log.mixer = mixer.get();
	mixer->set_process_callback(log_callback, &log);
	EXPECT_EQ(mixer->process(0), 0);
	EXPECT_EQ(log.calls, 0); // the pending callback stays pending
	EXPECT_EQ(mixer->process(5000), 1024);
	EXPECT_GE(log.calls, 1);
	EXPECT_EQ(mixer->process(-3), 0);
}

// A long sample played at one frame per frame tells where each callback ran.
TEST_F(MixerSoftTest, CallbackTimingAcrossCalls) {
	for (int chunk : { 1024, 1, 700, 882 }) {
		mixer.reset(new Mixer_Soft);
		plain();
		Sample_ID id = make16(std::vector<int16_t>(4000, 1));
		start(0, id);
		CallbackLog log;
		log.mixer = mixer.get();
		mixer->set_process_callback(log_callback, &log);
		mixer->set_process_callback_interval(20000);
		render(1024, chunk);
		if (chunk == 1024) {
			ASSERT_EQ(log.positions, (std::vector<int>{ 0, 882 }));
		}
		render(1024, chunk);
		EXPECT_EQ(log.positions, (std::vector<int>{ 0, 882, 1764 })) << chunk; // 1764 is frame 740 of the second call
		samples.destroy(id);
	}
}

TEST_F(MixerSoftTest, CallbackSettingAnIntervalMeasuresTheNextOne) {
	plain();
	Sample_ID id = make16(std::vector<int16_t>(4000, 1));
	start(0, id);
	CallbackLog log;
	log.mixer = mixer.get();
	log.next_intervals = { 10000, 20000 }; // 441 frames, then 882
	mixer->set_process_callback(log_callback, &log);
	render(2300, 300);
	ASSERT_EQ(log.positions.size(), 4u);
	EXPECT_EQ(log.positions[0], 0);
	EXPECT_EQ(log.positions[1], 441);
	EXPECT_EQ(log.positions[2], 1323);
	EXPECT_EQ(log.positions[3], 1323 + 882);
}

TEST_F(MixerSoftTest, ZeroIntervalAndZeroRateStillProgress) {
	CallbackLog log;
	log.mixer = mixer.get();
	mixer->set_process_callback(log_callback, &log);
	mixer->set_process_callback_interval(0);
	EXPECT_EQ(mixer->process(100), 100);
	EXPECT_EQ(log.calls, 100); // one frame per interval at least

	Sample_ID id = make16(std::vector<int16_t>(64, 1000), SampleManager::LOOP_PING_PONG, 10, 64);
	start(1, id);
	for (int rate : { 0, -44100, 1, 7000, INT_MAX }) {
		mixer->set_mix_rate(rate);
		mixer->set_process_callback_interval(128);
		log.calls = 0;
		EXPECT_EQ(mixer->process(256), 256) << rate;
		EXPECT_GE(log.calls, 1);
	}
	mixer->set_process_callback_interval(-50);
	EXPECT_EQ(mixer->process(10), 10);
}

TEST_F(MixerSoftTest, OutputGainAndClipping) {
	plain();
	mixer->set_total_volume(127); // gains 254 and -254
	Sample_ID id = make16(std::vector<int16_t>(2000, 32767));
	for (int v = 0; v < 5; v++) {
		start(v, id);
	}
	mixer->process(16);
	const int32_t *buf = mixer->get_mix_buffer();
	// 5 * (32767 * 254 >> 10) = 40635 and 5 * (32767 * -254 >> 10) = -40640
	EXPECT_EQ(buf[20], 8388607);
	EXPECT_EQ(buf[21], -8388607);

	mixer->set_clipping_enabled(false);
	mixer->process(16);
	EXPECT_EQ(buf[20], 40635 * 255);
	EXPECT_EQ(buf[21], -40640 * 255);

	// one voice stays below the limit either way
	for (int v = 1; v < 5; v++) {
		mixer->stop_voice(v);
	}
	mixer->set_clipping_enabled(true);
	mixer->process(16);
	EXPECT_EQ(buf[20], 8127 * 255);
	EXPECT_EQ(buf[21], -8128 * 255);
}

TEST_F(MixerSoftTest, OversamplingDecimator) {
	plain();
	mixer->set_oversampling_enabled(true);
	Sample_ID id = make16(std::vector<int16_t>(4000, 1000));
	start(0, id);
	mixer->process(8);
	const int32_t *buf = mixer->get_mix_buffer();
	const int32_t x = 1000 * 255;
	EXPECT_EQ(buf[0], x >> 2);
	EXPECT_EQ(buf[1], -x >> 2);
	for (int i = 1; i < 8; i++) {
		EXPECT_EQ(buf[i * 2], (x >> 1) + (x >> 2) + (x >> 2)) << i;
		EXPECT_EQ(buf[i * 2 + 1], (-x >> 1) + (-x >> 2) + (-x >> 2)) << i;
	}
	// at twice the rate the sample advances half a frame per mixed frame
	EXPECT_EQ(mixer->get_voice_sample_pos(0), 8);
	mixer->set_oversampling_enabled(false);
	mixer->process(8);
	EXPECT_EQ(mixer->get_voice_sample_pos(0), 16);
}

/* loops and the end of the data */

std::vector<int16_t> ramp8() {
	return { 100, 200, 300, 400, 500, 600, 700, 800 };
}

// The loop rules give the same frames however the output is cut into calls,
// including calls that end exactly on the loop end.
TEST_F(MixerSoftTest, LoopModesOnFrameBoundaries) {
	const std::vector<int32_t> one_shot = { 100, 200, 300, 400, 500, 600, 700, 800, 0, 0, 0, 0 };
	const std::vector<int32_t> forward = { 100, 200, 300, 400, 500, 600, 700, 800, 300, 400, 500, 600, 700, 800, 300, 400, 500, 600, 700, 800, 300 };
	const std::vector<int32_t> ping_pong = { 100, 200, 300, 400, 500, 600, 700, 800, 800, 800, 700, 600, 500, 400, 300, 400, 500, 600, 700, 800, 800, 800, 700, 600, 500, 400, 300, 400 };
	struct Case {
		int type;
		const std::vector<int32_t> *expected;
	} cases[] = {
		{ SampleManager::LOOP_NONE, &one_shot },
		{ SampleManager::LOOP_FORWARD, &forward },
		{ SampleManager::LOOP_PING_PONG, &ping_pong },
	};
	for (const Case &c : cases) {
		for (int chunk : { 1, 2, 7, 8, 9, 64 }) {
			for (int linear = 0; linear < 2; linear++) {
				mixer.reset(new Mixer_Soft);
				plain();
				mixer->set_interpolation(linear);
				mixer->set_process_callback_interval(1000000); // one chunk per call
				Sample_ID id = make16(ramp8(), c.type, 2, 8);
				start(0, id);
				std::vector<int32_t> out = render((int)c.expected->size(), chunk);
				EXPECT_EQ(out, *c.expected) << "type " << c.type << " chunk " << chunk << " linear " << linear;
				EXPECT_EQ(mixer->is_voice_active(0), c.type != SampleManager::LOOP_NONE);
				samples.destroy(id);
			}
		}
	}
}

// A short forward loop that each call goes round many times: every frame is
// the linear interpolation at its position folded into the loop, the frame
// after the loop's last being the loop's first (whatever the sample holds
// after the loop), and the voice ends each call where it should.
TEST_F(MixerSoftTest, ShortLoopsGoneRoundManyTimesACall) {
	const std::vector<int16_t> same_after = { 1000, -2000, 3000, 500, 7000, 9, 1000, 42 };
	const std::vector<int16_t> other_after = { 1000, -2000, 3000, 500, 7000, 9, 555, 42 };
	const int begin = 0, end = 6;
	for (const std::vector<int16_t> *data : { &same_after, &other_after }) {
		for (int chunk : { 100, 1024 }) {
			mixer.reset(new Mixer_Soft);
			plain();
			mixer->set_process_callback_interval(1000000);
			Sample_ID id = make16(*data, SampleManager::LOOP_FORWARD, begin, end);
			const int frequency = Mixer::C5_FREQUENCY * 37 / 100;
			start(0, id, frequency);
			const int64_t inc = Mixer_Soft::compute_increment(samples.get_c5_freq(id), frequency, 44100);
			const int64_t len = (int64_t)(end - begin) << 13;
			const int FRAMES = 3000;
			std::vector<int32_t> out;
			int64_t pos = 0;
			while ((int)out.size() < FRAMES) {
				std::vector<int32_t> part = render(chunk, chunk);
				out.insert(out.end(), part.begin(), part.end());
				pos += (int64_t)chunk * inc;
				int64_t folded = (pos - inc) % len + inc; // the last frame folded, one increment on
				EXPECT_EQ(mixer->get_voice_sample_pos(0), (int)(folded >> 13)) << "after " << out.size();
			}
			for (int k = 0; k < FRAMES; k++) {
				const int64_t p = ((int64_t)k * inc) % len;
				if (k > 0) {
					ASSERT_NE(p, 0) << "frame " << k << " lies on the loop start"; // keeps the model simple
				}
				const int i = (int)(p >> 13), f = (int)(p & 8191);
				const int32_t a = (*data)[i], b = (*data)[begin + (i + 1 - begin) % (end - begin)];
				ASSERT_EQ(out[k], a + (((b - a) * f) >> 13)) << "frame " << k << " chunk " << chunk;
			}
			samples.destroy(id);
		}
	}
}

// The frames of the two channels as a seam sample.
SeamSample seam_sample(const int *p_channel0, const int *p_channel1, int p_frames, bool p_16bits, bool p_stereo) {
	SeamSample s;
	for (int i = 0; i < p_frames; i++) {
		for (int c = 0; c < (p_stereo ? 2 : 1); c++) {
			const int v = c == 0 ? p_channel0[i] : p_channel1[i];
			s.words.push_back((int16_t)(v * 100));
			s.bytes.push_back((int8_t)v);
			s.view[c].push_back(p_16bits ? v * 100 : v * 256);
		}
	}
	return s;
}

// The first p_frames frames of a seam sample, with a loop.
Sample_ID MixerSoftTest::make_seam(const SeamSample &p_sample, bool p_16bits, bool p_stereo, int p_frames, int p_loop_type, int p_begin, int p_end) {
	Sample_ID id = samples.create(p_16bits, p_stereo, p_frames);
	if (p_16bits) {
		samples.store_data(id, 0, p_sample.words.data(), p_frames);
	} else {
		samples.store_data(id, 0, p_sample.bytes.data(), p_frames);
	}
	samples.set_loop_begin(id, p_begin);
	samples.set_loop_end(id, p_end);
	samples.set_loop_type(id, (SampleManager::LoopType)p_loop_type);
	return id;
}

// The seam of a forward loop, whatever the sample holds after the loop: the
// loop's last frame leans toward its first, and a frame exactly on the loop
// end reads the first. Every width and channel count, both interpolations,
// steps that land on the loop end or between frames, and calls of any length
// (the long ones go round the loop from its repeated copy).
TEST_F(MixerSoftTest, ForwardLoopSeamReadsTheLoopStart) {
	const int SIZE = 10;
	// the frames after the loop stand out
	const int channel0[SIZE] = { 10, 20, 30, 40, 50, 60, 120, -120, 110, 0 };
	const int channel1[SIZE] = { -5, 15, -25, 35, -45, 55, -110, 100, 90, 0 };
	struct Loop {
		int begin, end;
	} loops[] = { { 2, 6 }, { 5, 6 }, { 2, SIZE } };
	const int FRAMES = 120;
	for (int is16 = 0; is16 < 2; is16++) {
		for (int stereo = 0; stereo < 2; stereo++) {
			const SeamSample sample = seam_sample(channel0, channel1, SIZE, is16, stereo);
			for (const Loop &loop : loops) {
				for (int linear = 0; linear < 2; linear++) {
					for (int percent : { 50, 37, 100, 125 }) {
						for (int chunk : { 1, 7, 1024 }) {
							mixer.reset(new Mixer_Soft);
							plain();
							mixer->set_interpolation(linear);
							mixer->set_process_callback_interval(1000000);
							Sample_ID id = make_seam(sample, is16, stereo, SIZE, SampleManager::LOOP_FORWARD, loop.begin, loop.end);
							const int frequency = (int)((int64_t)Mixer::C5_FREQUENCY * percent / 100);
							start(0, id, frequency);
							const int64_t inc = Mixer_Soft::compute_increment(samples.get_c5_freq(id), frequency, 44100);
							const int64_t begin = (int64_t)loop.begin << 13, len = (int64_t)(loop.end - loop.begin) << 13;
							std::vector<int32_t> left, right;
							render_sides(FRAMES, chunk, left, right);
							for (int k = 0; k < FRAMES; k++) {
								int64_t p = (int64_t)k * inc;
								if (p >= begin) {
									p = begin + (p - begin) % len;
								}
								const int i = (int)(p >> 13), f = (int)(p & 8191);
								const int next = i + 1 < loop.end ? i + 1 : loop.begin;
								int32_t expected[2];
								for (int c = 0; c < 2; c++) {
									const std::vector<int> &w = sample.view[stereo ? c : 0];
									expected[c] = linear ? w[i] + (((w[next] - w[i]) * f) >> 13) : w[i];
								}
								const std::string where = "16-bit " + std::to_string(is16) + " stereo " + std::to_string(stereo) + " loop " +
										std::to_string(loop.begin) + ".." + std::to_string(loop.end) + " linear " + std::to_string(linear) +
										" step " + std::to_string(percent) + "% chunk " + std::to_string(chunk) + " frame " + std::to_string(k);
								ASSERT_EQ(left[k], expected[0]) << where;
								ASSERT_EQ(right[k], -expected[1]) << where;
							}
							samples.destroy(id);
						}
					}
				}
			}
		}
	}
}

// A ping-pong loop turns on its own frames: one ending before the data's end
// plays exactly as the same loop ending there (whose guard frame repeats its
// last frame), the frames after it never heard.
TEST_F(MixerSoftTest, PingPongTurnReadsOnlyTheLoop) {
	const int SIZE = 10, BEGIN = 2, END = 6;
	const int channel0[SIZE] = { 10, 20, 30, 40, 50, 60, 120, -120, 110, 0 };
	const int channel1[SIZE] = { -5, 15, -25, 35, -45, 55, -110, 100, 90, 0 };
	const int FRAMES = 100;
	for (int is16 = 0; is16 < 2; is16++) {
		for (int stereo = 0; stereo < 2; stereo++) {
			const SeamSample sample = seam_sample(channel0, channel1, SIZE, is16, stereo);
			for (int linear = 0; linear < 2; linear++) {
				for (int percent : { 50, 37, 100, 125 }) {
					for (int chunk : { 1, 7, 1024 }) {
						std::vector<int32_t> sides[2][2]; // [data size END or SIZE][left, right]
						for (int longer = 0; longer < 2; longer++) {
							mixer.reset(new Mixer_Soft);
							plain();
							mixer->set_interpolation(linear);
							mixer->set_process_callback_interval(1000000);
							Sample_ID id = make_seam(sample, is16, stereo, longer ? SIZE : END, SampleManager::LOOP_PING_PONG, BEGIN, END);
							start(0, id, (int)((int64_t)Mixer::C5_FREQUENCY * percent / 100));
							render_sides(FRAMES, chunk, sides[longer][0], sides[longer][1]);
							samples.destroy(id);
						}
						const std::string where = "16-bit " + std::to_string(is16) + " stereo " + std::to_string(stereo) + " linear " +
								std::to_string(linear) + " step " + std::to_string(percent) + "% chunk " + std::to_string(chunk);
						EXPECT_EQ(sides[1][0], sides[0][0]) << where;
						EXPECT_EQ(sides[1][1], sides[0][1]) << where;
						if (is16 && !stereo && linear && percent == 50) {
							// half a frame a step: the turn holds the last frame (6000) from
							// position 5 to 6 and back to 5
							const std::vector<int32_t> turn(sides[1][0].begin() + 7, sides[1][0].begin() + 16);
							EXPECT_EQ(turn, (std::vector<int32_t>{ 4500, 5000, 5500, 6000, 6000, 6000, 6000, 6000, 5500 })) << where;
						}
					}
				}
			}
		}
	}
}

// The other paths through a loop's seam read only the loop too: a fade-in
// of a click start that reaches the loop end, a declick tail across it (and
// round a short loop from its repeated copy), the filter, oversampling and
// the sends. A loop ending before the data's end gives exactly the output of
// the same loop ending there.
TEST_F(MixerSoftTest, SeamPathsReadOnlyTheLoop) {
	const int SIZE = 10, END = 6;
	// frame 5 (6000 or 15360 in the 16-bit view) starts with a click
	const int channel0[SIZE] = { 10, 20, 30, 40, 50, 60, 120, -120, 110, 0 };
	const int channel1[SIZE] = { -5, 15, -25, 35, -45, 55, -110, 100, 90, 0 };
	const int FRAMES = 120;
	struct Case {
		const char *name;
		int start, percent;
		bool ramps, oversampling, filter;
		int stop_after; // frames before stop_voice, or -1
		int chunk; // short calls go once round the loop at most
	} cases[] = {
		{ "fade-in to the end", END - 1, 37, true, false, false, -1, 7 },
		{ "tail across the end", 3, 15, true, false, false, 8, 8 },
		{ "tail round the loop", 0, 160, true, false, false, 40, 50 },
		{ "filter, oversampled", 0, 125, false, true, true, -1, 5 },
		{ "everything at once", END - 1, 250, true, true, true, 20, 10 },
	};
	for (int type : { SampleManager::LOOP_FORWARD, SampleManager::LOOP_PING_PONG }) {
		for (int begin : { 2, END - 1 }) {
			for (int is16 = 0; is16 < 2; is16++) {
				for (int stereo = 0; stereo < 2; stereo++) {
					const SeamSample sample = seam_sample(channel0, channel1, SIZE, is16, stereo);
					for (int linear = 0; linear < 2; linear++) {
						for (const Case &c : cases) {
							std::vector<int32_t> out[2]; // data size END or SIZE
							for (int longer = 0; longer < 2; longer++) {
								mixer.reset(new Mixer_Soft);
								mixer->set_interpolation(linear);
								mixer->set_volume_ramp_enabled(c.ramps);
								mixer->set_declicker_enabled(c.ramps);
								mixer->set_oversampling_enabled(c.oversampling);
								mixer->set_process_callback_interval(1000000);
								Sample_ID id = make_seam(sample, is16, stereo, longer ? SIZE : END, type, begin, END);
								mixer->setup_voice(0, id, c.start);
								mixer->set_voice_frequency(0, (int)((int64_t)Mixer::C5_FREQUENCY * c.percent / 100));
								mixer->set_voice_panning(0, 90);
								mixer->set_voice_volume(0, 300);
								mixer->set_voice_filter(0, c.filter, 1500, 200);
								mixer->set_voice_chorus_send(0, 40);
								mixer->set_voice_reverb_send(0, 40);
								for (int done = 0; done < FRAMES;) {
									const int n = std::min(c.chunk, c.stop_after > done ? c.stop_after - done : FRAMES - done);
									mixer->process(n);
									const int32_t *buf = mixer->get_mix_buffer();
									out[longer].insert(out[longer].end(), buf, buf + 2 * n);
									done += n;
									if (done == c.stop_after) {
										mixer->stop_voice(0);
									}
								}
								samples.destroy(id);
							}
							EXPECT_EQ(out[1], out[0]) << c.name << ": type " << type << " loop " << begin << ".." << END << " 16-bit " << is16
													  << " stereo " << stereo << " linear " << linear;
						}
					}
				}
			}
		}
	}
}

TEST_F(MixerSoftTest, OneShotEndsAndStops) {
	plain();
	Sample_ID id = make16({ 0, 1000 });
	start(0, id, Mixer::C5_FREQUENCY / 2); // half a frame per frame
	std::vector<int32_t> out = render(8);
	EXPECT_EQ(out, (std::vector<int32_t>{ 0, 500, 1000, 500, 0, 0, 0, 0 }));
	EXPECT_FALSE(mixer->is_voice_active(0));
	mixer->process(8);
	EXPECT_EQ(mixer->get_active_voice_count(), 0);
}

TEST_F(MixerSoftTest, LoopWithBadPointsPlaysAsNoLoop) {
	plain();
	Sample_ID id = make16(ramp8(), SampleManager::LOOP_FORWARD, 5, 5);
	start(0, id);
	std::vector<int32_t> out = render(12);
	EXPECT_EQ(out, (std::vector<int32_t>{ 100, 200, 300, 400, 500, 600, 700, 800, 0, 0, 0, 0 }));
	EXPECT_FALSE(mixer->is_voice_active(0));
}

// Increments longer than the loop keep the position inside it: the frames
// follow the loop's own period (forward) or triangle (ping-pong).
TEST_F(MixerSoftTest, IncrementsLongerThanTheLoop) {
	const int begin = 2, end = 8, len = end - begin;
	const std::vector<int16_t> data = ramp8();
	for (int type : { SampleManager::LOOP_FORWARD, SampleManager::LOOP_PING_PONG }) {
		for (int step : { 1, 5, 6, 7, 13, 31 }) {
			mixer.reset(new Mixer_Soft);
			plain();
			Sample_ID id = make16(data, type, begin, end);
			start(0, id, Mixer::C5_FREQUENCY * step);
			std::vector<int32_t> out = render(60, 17);
			for (int k = 0; k < 60; k++) {
				int u = k * step - begin;
				int frame;
				if (u < 0) {
					frame = begin + u;
				} else if (type == SampleManager::LOOP_FORWARD) {
					frame = begin + u % len;
				} else {
					int m = u % (2 * len);
					frame = m <= len ? begin + m : begin + 2 * len - m;
				}
				int32_t expected = data[frame < end ? frame : end - 1]; // the guard frame repeats the last one
				ASSERT_EQ(out[k], expected) << "type " << type << " step " << step << " frame " << k;
			}
			EXPECT_TRUE(mixer->is_voice_active(0));
			samples.destroy(id);
		}
	}
}

TEST_F(MixerSoftTest, HugeIncrementsStayInsideTheData) {
	plain();
	for (int type : { SampleManager::LOOP_NONE, SampleManager::LOOP_FORWARD, SampleManager::LOOP_PING_PONG }) {
		Sample_ID id = make16(ramp8(), type, 1, 7);
		samples.set_c5_freq(id, 2000000000);
		start(0, id, INT_MAX);
		render(300, 100);
		EXPECT_EQ(mixer->is_voice_active(0), type != SampleManager::LOOP_NONE);
		samples.destroy(id);
	}
}

// The block paths read up to the very ends of a sample's block (its
// allocation ends with the guard frame, so the sanitizer sees any read past
// it, and a ping-pong loop from frame 0 reads down to the block's first
// byte) and mix in one call what they mix a frame at a time. The
// increments lie on both sides of the widest step whose groups of four
// frames are read with one 16-byte load: 2-byte frames (8-bit stereo,
// 16-bit mono) up to 16384, whose groups end on the load's last byte,
// 1-byte frames up to 38229. (One shots play unfiltered: a frame
// exactly on the end is mixed only by a run that reaches it, and a filter
// would ring on after it.)
TEST_F(MixerSoftTest, BlockReadsStayInsideTheBlockAtEveryStep) {
	const int SIZE = 61;
	const int FRAMES = 700;
	// with a mix rate of FRAC_ONE, a C-5 rate of n gives an increment of n
	const int MIX_RATE = 8192;
	const int increments[] = { 1901, 8192, 16384, 17384, 38229, 39229 };
	const struct {
		const char *what;
		int type, begin;
	} loops[] = {
		{ "one shot to the guard frame", SampleManager::LOOP_NONE, 0 },
		{ "forward loop to the end", SampleManager::LOOP_FORWARD, 7 },
		{ "ping-pong loop over the whole block", SampleManager::LOOP_PING_PONG, 0 },
	};
	int channel0[SIZE], channel1[SIZE];
	for (int f = 0; f < SIZE; f++) {
		channel0[f] = (f * 37) % 251 - 125;
		channel1[f] = 120 - (f * 53) % 241;
	}
	for (int is16 = 0; is16 < 2; is16++) {
		for (int stereo = 0; stereo < 2; stereo++) {
			const SeamSample sample = seam_sample(channel0, channel1, SIZE, is16, stereo);
			for (const auto &loop : loops) {
				for (int inc : increments) {
					for (int filter = 0; filter < (loop.type == SampleManager::LOOP_NONE ? 1 : 2); filter++) {
						std::vector<int32_t> out[2]; // one call, frame by frame
						for (int by_frame = 0; by_frame < 2; by_frame++) {
							mixer.reset(new Mixer_Soft);
							plain();
							mixer->set_interpolation(1);
							mixer->set_mix_rate(MIX_RATE);
							mixer->set_process_callback_interval(1000000);
							Sample_ID id = make_seam(sample, is16, stereo, SIZE, loop.type, loop.begin, SIZE);
							samples.set_c5_freq(id, inc);
							start(0, id, Mixer::C5_FREQUENCY, 90, 300);
							mixer->set_voice_filter(0, filter != 0, 3000, 100);
							for (int done = 0; done < FRAMES;) {
								const int n = by_frame ? 1 : std::min((int)Mixer::MAX_PROCESS_FRAMES, FRAMES - done);
								ASSERT_EQ(mixer->process(n), n);
								const int32_t *buf = mixer->get_mix_buffer();
								out[by_frame].insert(out[by_frame].end(), buf, buf + 2 * n);
								done += n;
							}
							samples.destroy(id);
						}
						ASSERT_EQ(out[0], out[1]) << loop.what << ": 16-bit " << is16 << " stereo " << stereo << " increment " << inc
												  << " filter " << filter;
					}
				}
			}
		}
	}
}

TEST_F(MixerSoftTest, StereoChannelsTakeTheirGains) {
	plain();
	mixer->set_total_volume(127);
	Sample_ID id = make16({ 1000, 2000, 1000, 2000, 1000, 2000, 1000, 2000 }, 0, 0, 0, true);
	start(0, id, Mixer::C5_FREQUENCY, 1); // hard left: gains 504 and 1
	mixer->process(2);
	const int32_t *buf = mixer->get_mix_buffer();
	EXPECT_EQ(buf[0], ((1000 * 504) >> 10) * 255);
	EXPECT_EQ(buf[1], ((2000 * 1) >> 10) * 255);
}

/* voice preparation */

TEST_F(MixerSoftTest, UnplayableVoiceDoesNotSilenceTheOthers) {
	plain();
	Sample_ID a = make16(std::vector<int16_t>(100, 100));
	Sample_ID gone = make16(std::vector<int16_t>(100, 5000));
	Sample_ID b = make16(std::vector<int16_t>(100, 20));
	start(0, a);
	start(1, gone);
	start(2, b);
	start(3, a, 0); // frequency 0
	start(4, a, -66976); // negative frequency
	samples.destroy(gone);
	testing::internal::CaptureStdout();
	std::vector<int32_t> out = render(4);
	std::string report = testing::internal::GetCapturedStdout();
	EXPECT_NE(report.find("\"Sample ID is invalid for this voice, disabling\""), std::string::npos) << report;
	EXPECT_EQ(out[0], 120);
	EXPECT_FALSE(mixer->is_voice_active(1));
	EXPECT_FALSE(mixer->is_voice_active(3));
	EXPECT_FALSE(mixer->is_voice_active(4));
	EXPECT_TRUE(mixer->is_voice_active(2));
	EXPECT_EQ(mixer->get_active_voice_count(), 2);
}

TEST_F(MixerSoftTest, FirstFrameClickFadesIn) {
	for (int16_t value : { (int16_t)1001, (int16_t)1000, (int16_t)-1001 }) {
		mixer.reset(new Mixer_Soft);
		plain();
		mixer->set_volume_ramp_enabled(true);
		mixer->set_declicker_enabled(true);
		mixer->set_process_callback_interval(1000000);
		Sample_ID id = make16(std::vector<int16_t>(200, value));
		start(0, id);
		std::vector<int32_t> out = render(64);
		if (value == 1000) {
			EXPECT_EQ(out[0], 1000);
		} else {
			EXPECT_EQ(out[0], 0) << value;
			EXPECT_NEAR(out[16], value / 2, 40) << value;
			EXPECT_LT(std::abs(out[30]), std::abs((int)value)) << value;
			EXPECT_EQ(out[40], value) << value;
		}
		samples.destroy(id);
	}
}

// The volume ramp runs when either side changes: a hard-panned voice, whose
// far gain stays 0, glides to the new volume instead of jumping.
TEST_F(MixerSoftTest, HardPannedVolumeChangeRamps) {
	mixer->set_effects_enabled(false);
	mixer->set_process_callback_interval(20000); // chunks of 882 frames
	Sample_ID id = make16(std::vector<int16_t>(4000, 800));
	start(0, id, Mixer::C5_FREQUENCY, 1);
	render(882);
	mixer->set_voice_volume(0, 256);
	std::vector<int32_t> out = render(882);
	const int32_t old_level = (800 * 504) >> 10; // gains 504 -> 252
	const int32_t new_level = (800 * 252) >> 10;
	EXPECT_EQ(out[0], old_level);
	EXPECT_GT(out[441], new_level + 50);
	EXPECT_LT(out[441], old_level - 50);
	out = render(10);
	EXPECT_EQ(out[0], new_level);

	// with the ramp off the old gains hold for one chunk
	mixer->set_volume_ramp_enabled(false);
	mixer->set_voice_volume(0, 512);
	out = render(882);
	EXPECT_EQ(out[441], new_level);
	out = render(10);
	EXPECT_EQ(out[0], old_level);
}

/* declicker */

TEST_F(MixerSoftTest, StopLeavesADeclickTail) {
	plain();
	mixer->set_declicker_enabled(true);
	Sample_ID id = make16(std::vector<int16_t>(4000, 1000));
	start(0, id);
	render(100);
	mixer->stop_voice(0);
	EXPECT_FALSE(mixer->is_voice_active(0));
	std::vector<int32_t> left = render(40, 40);
	// 1000 >> 5 = 31 per step, fading from 32/32 to 1/32
	for (int k = 0; k < 32; k++) {
		EXPECT_EQ(left[k], 31 * (32 - k)) << k;
	}
	for (int k = 32; k < 40; k++) {
		EXPECT_EQ(left[k], 0) << k;
	}
}

TEST_F(MixerSoftTest, TailFadesInRightChannelAndAcrossCalls) {
	plain();
	mixer->set_declicker_enabled(true);
	Sample_ID id = make16(std::vector<int16_t>(4000, 1000));
	start(0, id);
	render(100);
	mixer->stop_voice(0);
	std::vector<int32_t> right = render(40, 5, true);
	for (int k = 0; k < 32; k++) {
		EXPECT_EQ(right[k], -32 * (32 - k)) << k; // -1000 >> 5 = -32
	}
	EXPECT_EQ(right[35], 0);
}

TEST_F(MixerSoftTest, NoTailWithoutMixingOrWithoutDeclicker) {
	plain();
	mixer->set_declicker_enabled(true);
	Sample_ID id = make16(std::vector<int16_t>(4000, 1000));
	start(0, id);
	mixer->stop_voice(0); // set up but never mixed
	std::vector<int32_t> out = render(40);
	for (int32_t v : out) {
		EXPECT_EQ(v, 0);
	}

	mixer->set_declicker_enabled(false);
	start(0, id);
	render(50);
	mixer->stop_voice(0);
	out = render(40);
	for (int32_t v : out) {
		EXPECT_EQ(v, 0);
	}
}

TEST_F(MixerSoftTest, NewNoteOnAPlayingVoiceFadesTheOldOne) {
	plain();
	mixer->set_declicker_enabled(true);
	Sample_ID loud = make16(std::vector<int16_t>(4000, 1000));
	Sample_ID quiet = make16(std::vector<int16_t>(4000, 0));
	start(0, loud);
	render(100);
	mixer->setup_voice(0, quiet, 0);
	EXPECT_TRUE(mixer->is_voice_active(0));
	std::vector<int32_t> out = render(34);
	EXPECT_EQ(out[0], 31 * 32);
	EXPECT_EQ(out[31], 31);
	EXPECT_EQ(out[33], 0);
}

/* filter and effects in the voice pass */

TEST_F(MixerSoftTest, FiltersFollowTheGlobalSetting) {
	std::vector<int16_t> square(4000);
	for (size_t i = 0; i < square.size(); i++) {
		square[i] = ((i / 4) & 1) ? -20000 : 20000;
	}
	auto run = [&](bool p_filter_on, bool p_filters_enabled) {
		mixer.reset(new Mixer_Soft);
		plain();
		mixer->set_filters_enabled(p_filters_enabled);
		Sample_ID id = make16(square);
		start(0, id);
		mixer->set_voice_filter(0, p_filter_on, 500, 0);
		std::vector<int32_t> out = render(600, 100);
		samples.destroy(id);
		return out;
	};
	std::vector<int32_t> dry = run(false, true);
	std::vector<int32_t> wet = run(true, true);
	std::vector<int32_t> off = run(true, false);
	EXPECT_EQ(dry, off);
	EXPECT_NE(dry, wet);
	// a 500 Hz low-pass takes a 5512 Hz square down a lot
	int32_t peak = 0;
	for (int i = 300; i < 600; i++) {
		peak = std::max(peak, std::abs(wet[i]));
	}
	EXPECT_LT(peak, 4000);
	EXPECT_GT(peak, 0);
}

TEST_F(MixerSoftTest, SendsReachTheEffects) {
	auto run = [&](int p_reverb, int p_chorus, bool p_effects) {
		mixer.reset(new Mixer_Soft);
		plain();
		mixer->set_effects_enabled(p_effects);
		Sample_ID id = make16(std::vector<int16_t>(8000, 3000));
		start(0, id);
		mixer->set_voice_reverb_send(0, p_reverb);
		mixer->set_voice_chorus_send(0, p_chorus);
		std::vector<int32_t> out = render(3000);
		samples.destroy(id);
		return out;
	};
	std::vector<int32_t> dry = run(0, 0, true);
	EXPECT_EQ(dry[2500], 3000);
	std::vector<int32_t> chorus = run(0, 255, true);
	EXPECT_EQ(chorus[10], 3000); // before the chorus delay
	EXPECT_NE(chorus[2500], 3000);
	std::vector<int32_t> reverb = run(255, 0, true);
	EXPECT_NE(reverb, dry);
	EXPECT_EQ(run(255, 255, false), dry);
}

/* queued samples */

// A queued sample takes over where the playing one next reaches its loop
// end (its end, without a loop) and plays its own loop from the loop begin;
// one without a loop, or none, ends the voice there; queueing the playing
// sample changes nothing. However the calls cut the output, and also where
// the call would go round the playing loop from its repeated copy.
TEST_F(MixerSoftTest, QueuedSampleTakesOverAtTheLoopEnd) {
	const std::vector<int16_t> other = { 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800 };
	enum Target {
		LOOPED, // loop [4, 8)
		ONE_SHOT,
		NONE,
		OWN
	};
	struct Case {
		const char *name;
		int type; // the playing sample's loop, [2, 8)
		Target target;
		int queued_at; // output frame
		std::vector<int32_t> expected;
		bool active;
	} cases[] = {
		{ "forward", SampleManager::LOOP_FORWARD, LOOPED, 0, { 100, 200, 300, 400, 500, 600, 700, 800, 1500, 1600, 1700, 1800, 1500, 1600 }, true },
		{ "forward, queued in the loop", SampleManager::LOOP_FORWARD, LOOPED, 10,
				{ 100, 200, 300, 400, 500, 600, 700, 800, 300, 400, 500, 600, 700, 800, 1500, 1600, 1700, 1800, 1500 }, true },
		{ "one-shot", SampleManager::LOOP_NONE, LOOPED, 3, { 100, 200, 300, 400, 500, 600, 700, 800, 1500, 1600, 1700, 1800, 1500 }, true },
		{ "ping-pong", SampleManager::LOOP_PING_PONG, LOOPED, 0, { 100, 200, 300, 400, 500, 600, 700, 800, 1500, 1600, 1700, 1800, 1500 }, true },
		{ "to a one-shot", SampleManager::LOOP_FORWARD, ONE_SHOT, 0, { 100, 200, 300, 400, 500, 600, 700, 800, 0, 0, 0 }, false },
		{ "to none", SampleManager::LOOP_FORWARD, NONE, 10, { 100, 200, 300, 400, 500, 600, 700, 800, 300, 400, 500, 600, 700, 800, 0, 0 }, false },
		{ "its own", SampleManager::LOOP_FORWARD, OWN, 0, { 100, 200, 300, 400, 500, 600, 700, 800, 300, 400, 500, 600 }, true },
	};
	for (const Case &c : cases) {
		for (int chunk : { 1, 3, 64 }) {
			for (int linear = 0; linear < 2; linear++) {
				SCOPED_TRACE(testing::Message() << c.name << " chunk " << chunk << " linear " << linear);
				mixer.reset(new Mixer_Soft);
				plain();
				mixer->set_interpolation(linear);
				mixer->set_process_callback_interval(1000000);
				Sample_ID id = make16(ramp8(), c.type, 2, 8);
				Sample_ID next = make16(other, c.target == ONE_SHOT ? SampleManager::LOOP_NONE : SampleManager::LOOP_FORWARD, 4, 8);
				start(0, id);
				std::vector<int32_t> out = render(c.queued_at, chunk);
				mixer->queue_voice_sample(0, c.target == NONE ? Sample_ID() : (c.target == OWN ? id : next));
				std::vector<int32_t> rest = render((int)c.expected.size() - c.queued_at, chunk);
				out.insert(out.end(), rest.begin(), rest.end());
				EXPECT_EQ(out, c.expected);
				EXPECT_EQ(mixer->is_voice_active(0), c.active);
				if (c.active) {
					EXPECT_EQ(mixer->get_voice_sample_id(0), c.target == LOOPED ? next : id);
				}
				samples.destroy(id);
				samples.destroy(next);
			}
		}
	}
}

// The voice goes on at its step, as far into the new loop as it went past
// the old loop's end, in the new sample's format; later calls keep the
// step at the new sample's C-5 rate.
TEST_F(MixerSoftTest, QueuedSampleGoesOnAtTheStepAndPosition) {
	plain();
	mixer->set_interpolation(0);
	mixer->set_process_callback_interval(1000000);
	Sample_ID id = make16(ramp8(), SampleManager::LOOP_FORWARD, 2, 8);
	Sample_ID next = samples.create(false, false, 8);
	const int8_t bytes[8] = { 10, 20, 30, 40, 50, 60, 70, 80 };
	samples.store_data(next, 0, bytes, 8);
	samples.set_loop_begin(next, 2);
	samples.set_loop_end(next, 6);
	samples.set_loop_type(next, SampleManager::LOOP_FORWARD);
	samples.set_c5_freq(next, samples.get_c5_freq(id) / 2);
	start(0, id, Mixer::C5_FREQUENCY * 3 / 2);
	mixer->queue_voice_sample(0, next);
	// positions 0, 1.5 .. 7.5, then 9 is one frame past the end: 3, 4.5, 6 -> 2, 3.5, 5, 6.5 -> 2.5
	const std::vector<int32_t> expected = { 100, 200, 400, 500, 700, 800, 40 * 256, 50 * 256, 30 * 256, 40 * 256, 60 * 256, 30 * 256 };
	EXPECT_EQ(render(12, 12), expected);
	// the frequency follows the new rate, so the next call keeps the step: 4, 5.5, 7 -> 3, 4.5
	EXPECT_EQ(render(4, 4), (std::vector<int32_t>{ 50 * 256, 60 * 256, 40 * 256, 50 * 256 }));
}

// setup_voice and stop_voice drop a queued sample; an idle voice takes none.
TEST_F(MixerSoftTest, QueuedSampleDroppedByANewNote) {
	plain();
	mixer->set_process_callback_interval(1000000);
	Sample_ID id = make16(ramp8(), SampleManager::LOOP_FORWARD, 2, 8);
	const std::vector<int32_t> own = { 100, 200, 300, 400, 500, 600, 700, 800, 300, 400 };
	mixer->queue_voice_sample(0, Sample_ID()); // idle
	start(0, id);
	EXPECT_EQ(render(10), own);
	mixer->queue_voice_sample(0, Sample_ID());
	start(0, id);
	EXPECT_EQ(render(10), own);
	EXPECT_TRUE(mixer->is_voice_active(0));
	mixer->queue_voice_sample(0, Sample_ID());
	mixer->stop_voice(0);
	start(0, id);
	EXPECT_EQ(render(10), own);
}

} // namespace
