/*
 * Checks the SDL sound driver from opening a device to the bytes its callback delivers. A fake
 * mixer supplies known frames, and the callback can be run directly on the test thread while the
 * driver's lock holds SDL's audio thread off, which makes conversion and peaks predictable. Other
 * tests let the real thread run and watch the number of mixer calls to see whether it is held.
 * Calls to init return true on failure. Lock levels have to survive a stop or restart in the
 * middle, so many tests count them on both sides of finish and init.
 */
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "drivers/sdl/sound_driver_sdl.h"
#include "tests/silent_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Produces a fixed stereo frame pattern and records what it was asked for.
class FakeMixer : public SilentMixer {
public:
	// Interleaved left and right samples, hence two values for each frame.
	int32_t buffer[Mixer::MAX_PROCESS_FRAMES * 2] = {};
	std::vector<int32_t> pattern = { 0, 0 }; // stereo frames repeated
	std::vector<int> requests;
	// While false, the audio thread's own calls leave requests alone. It is switched on and off
	// under the driver's lock, so the list holds the sizes from one direct callback.
	bool record = false;
	// Atomic because the test thread polls it while the audio thread counts up, without taking the
	// lock.
	std::atomic<int> process_calls{ 0 };
	std::atomic<int> rate{ 0 };
	int produced = 0;

	int get_mix_rate() override { return rate; }

	int process(int p_frames) override {
		process_calls++;
		if (record)
			requests.push_back(p_frames);
		int n = p_frames < Mixer::MAX_PROCESS_FRAMES ? p_frames : Mixer::MAX_PROCESS_FRAMES;
		int pat_frames = (int)pattern.size() / 2;
		for (int i = 0; i < n; i++) {
			// Continues the pattern where the last call stopped, also across calls. With 6 pattern
			// frames and 4 already produced, the next 4 frames are 4, 5, 0 and 1.
			int k = (produced + i) % pat_frames;
			buffer[i * 2] = pattern[k * 2];
			buffer[i * 2 + 1] = pattern[k * 2 + 1];
		}
		produced += n;
		return n;
	}
	int32_t *get_mix_buffer() override { return buffer; }
	void set_mix_rate(int p_hz) override { rate = p_hz; }
};

class SoundDriverSDLTest : public testing::Test {
protected:
	// Members are destroyed in reverse order, so the driver goes before the mixer and the params
	// it has pointers to. Keep it last.
	SoundDriverParams params;
	FakeMixer mixer;
	SoundDriverSDL driver;

	void SetUp() override {
		// headless by default; an explicit choice (such as "disk") is kept
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		params.set_mixer(&mixer);
		driver.set_params(&params);
	}
	void TearDown() override {
		// The test for active is needed because finish on a stopped driver prints a failed
		// condition.
		if (driver.is_active())
			driver.finish();
	}

	bool open(int p_bits, bool p_stereo, int p_buffer = 1024, int p_freq = 44100) {
		params.set_bits(p_bits);
		params.set_stereo(p_stereo);
		params.set_buffer_size(p_buffer);
		params.set_mix_freq(p_freq);
		// Passes on the driver's result, so true means that the device could not be opened.
		return driver.init();
	}

	// Runs the callback on this thread while SDL's audio thread is held off.
	std::vector<uint8_t> callback(int p_bytes) {
		// The 0xAA filler makes samples that the callback leaves unwritten stand out.
		std::vector<uint8_t> stream(p_bytes, 0xAA);
		driver.lock();
		// Restarts the pattern at its first frame, since the audio thread may have consumed any
		// number of frames before the lock was taken.
		mixer.produced = 0;
		mixer.requests.clear();
		mixer.record = true;
		driver.audio_callback(stream.data(), p_bytes);
		mixer.record = false;
		driver.unlock();
		return stream;
	}

	// Waits until SDL's audio thread has run the callback again (or gives up).
	bool callback_runs() {
		int start = mixer.process_calls;
		// Up to 200 waits of 10 ms, so about two seconds pass before the thread is taken for
		// stopped.
		for (int i = 0; i < 200; i++) {
			SDL_Delay(10);
			if (mixer.process_calls != start)
				return true;
		}
		return false;
	}
};

int16_t s16(const std::vector<uint8_t> &p_s, int p_index) {
	int16_t v;
	// Copies the two bytes instead of casting the pointer, which avoids alignment and aliasing
	// trouble. Index 1 reads bytes 2 and 3.
	memcpy(&v, &p_s[p_index * 2], 2);
	return v;
}

TEST_F(SoundDriverSDLTest, NameAndInactiveState) {
	EXPECT_STREQ(driver.get_name(), "SDL Audio");
	EXPECT_FALSE(driver.is_active());
	testing::internal::CaptureStdout();
	driver.lock();
	driver.lock();
	EXPECT_EQ(driver.get_lock_count(), 0);
	driver.unlock();
	driver.unlock();
	// One unlock more than there were locks. On a driver that has not been started this stays
	// silent and the count stays at 0; on a running one it is reported.
	driver.unlock();
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

	testing::internal::CaptureStdout();
	driver.finish();
	EXPECT_NE(testing::internal::GetCapturedStdout().find("COND FAILED: !active"), std::string::npos);
}

TEST_F(SoundDriverSDLTest, InitWritesBackGrantedValues) {
	params.set_mixer(nullptr); // keep the audio thread quiet
	ASSERT_FALSE(open(2, true, 512, 22050)) << SDL_GetError();
	EXPECT_TRUE(driver.is_active());
	EXPECT_EQ(driver.get_obtained_format().format, AUDIO_S16LSB);
	EXPECT_EQ(driver.get_obtained_format().channels, 2);
	EXPECT_EQ(params.get_bits(), 1); // 32-bit opens 16-bit output
	// The device may grant other values than were asked for, so the params are compared with the
	// obtained format and not with 22050 and 512.
	EXPECT_EQ(params.get_mix_freq(), driver.get_obtained_format().freq);
	EXPECT_EQ(params.get_buffer_size(), driver.get_obtained_format().samples);
	EXPECT_TRUE(params.is_stereo());

	testing::internal::CaptureStdout();
	// A second init on an active driver is refused and leaves the open device running.
	EXPECT_TRUE(driver.init());
	EXPECT_NE(testing::internal::GetCapturedStdout().find("COND FAILED: active"), std::string::npos);
	driver.finish();
	EXPECT_FALSE(driver.is_active());

	ASSERT_FALSE(open(0, false));
	EXPECT_EQ(driver.get_obtained_format().format, AUDIO_S8);
	EXPECT_EQ(params.get_bits(), 0);
	EXPECT_FALSE(params.is_stereo());
}

TEST_F(SoundDriverSDLTest, WithoutADeviceTheCallbackRunsInRealTimeOnTheSilentDevice) {
	// Copied into a string because a later setenv may invalidate the pointer that getenv returned.
	std::string chosen = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
	setenv("SDL_AUDIODRIVER", "no_such_device", 1);
	testing::internal::CaptureStderr();
	bool failed = open(1, true, 1024, 44100);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "no_such_device"); // the user's choice stays
	setenv("SDL_AUDIODRIVER", chosen.c_str(), 1);
	ASSERT_FALSE(failed);
	EXPECT_NE(err.find("Couldn't open audio"), std::string::npos);
	EXPECT_TRUE(driver.is_active());
	EXPECT_TRUE(driver.is_silent());

	// about one second of frames in one second
	int frames_before = mixer.produced;
	Uint32 start = SDL_GetTicks();
	SDL_Delay(1000);
	// The lock keeps the audio thread from adding frames between the two readings, so the count
	// and the elapsed time belong together.
	driver.lock();
	int frames = mixer.produced - frames_before;
	Uint32 elapsed = SDL_GetTicks() - start;
	driver.unlock();
	// Wide bounds allow for a busy machine: for 1000 ms, anything between 22050 and 88200 frames
	// passes.
	EXPECT_GT(frames, 44100 * (int)elapsed / 1000 / 2);
	EXPECT_LT(frames, 44100 * (int)elapsed / 1000 * 2);

	// a real device again: not silent
	driver.finish();
	EXPECT_FALSE(driver.is_silent());
	ASSERT_FALSE(open(1, true));
	EXPECT_FALSE(driver.is_silent());
}

TEST_F(SoundDriverSDLTest, SoundOffRunsTheCallbackInRealTimeWithoutDeviceOrPeaks) {
	// values no device takes, and a device that does not exist: neither is asked
	params.set_mix_freq(500);
	params.set_buffer_size(0);
	params.set_bits(0);
	// Loud enough to drive the meters to full scale, so the zero peaks below show that metering is
	// off and not that the signal was quiet.
	mixer.pattern = { 4096 * 8192, -4096 * 8192 };
	std::string chosen = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
	setenv("SDL_AUDIODRIVER", "no_such_device", 1);
	testing::internal::CaptureStderr();
	bool failed = driver.init_silent();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "no_such_device");
	setenv("SDL_AUDIODRIVER", chosen.c_str(), 1);
	ASSERT_FALSE(failed);
	EXPECT_TRUE(driver.is_active());
	EXPECT_TRUE(driver.is_silent());
	EXPECT_TRUE(driver.is_sound_off());
	EXPECT_EQ(params.get_mix_freq(), 500);
	EXPECT_EQ(params.get_buffer_size(), 0);
	EXPECT_EQ(params.get_bits(), 0);

	// about one second of frames in one second, the meters at zero
	int frames_before = mixer.produced;
	Uint32 start = SDL_GetTicks();
	SDL_Delay(1000);
	driver.lock();
	int frames = mixer.produced - frames_before;
	Uint32 elapsed = SDL_GetTicks() - start;
	driver.unlock();
	// The params still hold the untouched 500, so the rate in use has to be taken from the
	// obtained format.
	int rate = driver.get_obtained_format().freq;
	EXPECT_EQ(mixer.get_mix_rate(), rate);
	EXPECT_GT(frames, rate * (int)elapsed / 1000 / 2);
	EXPECT_LT(frames, rate * (int)elapsed / 1000 * 2);
	EXPECT_EQ(driver.get_output_peak_left(), 0);
	EXPECT_EQ(driver.get_output_peak_right(), 0);

	// sound on again: the meters move
	driver.finish();
	EXPECT_FALSE(driver.is_sound_off());
	ASSERT_FALSE(open(1, true, 256));
	EXPECT_FALSE(driver.is_sound_off());
	// The same loud pattern now reaches the meter: 64 bytes are 16 frames of 16-bit stereo.
	callback(64);
	EXPECT_EQ(driver.get_output_peak_left(), 1023);
}

TEST_F(SoundDriverSDLTest, InitRefusesOutOfRangeSettings) {
	// One value is out of range in each case and the other is ordinary. SDL keeps the buffer size
	// in 16 bits, where 65536 would wrap to 0 and 131072 + 1024 to a harmless looking 1024, so the
	// range has to be checked before the value is narrowed.
	struct Case {
		int freq, buffer;
	} cases[] = {
		{ 0, 1024 }, { -44100, 1024 }, { 999, 1024 }, { 384001, 1024 },
		{ 44100, 0 }, { 44100, -1 }, { 44100, 65536 }, { 44100, 131072 + 1024 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.freq << " " << c.buffer);
		testing::internal::CaptureStdout();
		EXPECT_TRUE(open(1, true, c.buffer, c.freq));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("COND FAILED"), std::string::npos) << out;
		EXPECT_FALSE(driver.is_active());
		EXPECT_EQ(params.get_buffer_size(), c.buffer); // nothing written back
	}
	SoundDriverSDL no_params;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(no_params.init());
	EXPECT_NE(testing::internal::GetCapturedStdout().find("COND FAILED: !params"), std::string::npos);
}

TEST_F(SoundDriverSDLTest, NestedLockHoldsTheAudioThreadOff) {
	ASSERT_FALSE(open(1, true, 256)) << SDL_GetError();
	ASSERT_TRUE(callback_runs());
	EXPECT_EQ(mixer.rate, 44100);

	driver.lock();
	driver.lock();
	driver.lock();
	EXPECT_EQ(driver.get_lock_count(), 3);
	// Read after the lock is taken, when no callback can be under way. A buffer of 256 frames
	// lasts about 6 ms at 44100 Hz, so a free thread would have called the mixer several times
	// during the wait.
	int frozen = mixer.process_calls;
	SDL_Delay(100);
	EXPECT_EQ(mixer.process_calls, frozen);
	driver.unlock();
	driver.unlock();
	EXPECT_EQ(driver.get_lock_count(), 1);
	SDL_Delay(50);
	EXPECT_EQ(mixer.process_calls, frozen); // still held at the last level
	driver.unlock();
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_TRUE(callback_runs());

	testing::internal::CaptureStdout();
	// The count is already 0 and the driver is running, so this unlock is reported and must not
	// take the count below zero.
	driver.unlock();
	EXPECT_NE(testing::internal::GetCapturedStdout().find("COND FAILED: lockcount==0"), std::string::npos);
	EXPECT_EQ(driver.get_lock_count(), 0);
}

TEST_F(SoundDriverSDLTest, FinishUnderTheLockReleasesIt) {
	ASSERT_FALSE(open(1, true, 256)) << SDL_GetError();
	driver.lock();
	driver.lock();
	driver.finish(); // must not close the device while holding SDL's lock
	EXPECT_FALSE(driver.is_active());
	EXPECT_EQ(driver.get_lock_count(), 0);
	testing::internal::CaptureStdout();
	// The two callers still owe their unlocks for the locks taken before finish. These are
	// accepted without a report, unlike a truly surplus unlock.
	driver.unlock();
	driver.unlock();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

	// a later start locks normally again
	ASSERT_FALSE(open(1, true, 256));
	driver.lock();
	EXPECT_EQ(driver.get_lock_count(), 1);
	int frozen = mixer.process_calls;
	SDL_Delay(60);
	EXPECT_EQ(mixer.process_calls, frozen);
	driver.unlock();
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_TRUE(callback_runs());
}

TEST_F(SoundDriverSDLTest, RestartInsideTheLockKeepsItBalanced) {
	// what a driver restart made through the manager under the audio lock does
	ASSERT_FALSE(open(1, true, 256)) << SDL_GetError();
	driver.lock();
	driver.finish();
	// The pair made while the driver is stopped must cancel out, leaving just the first caller's
	// level for init to take up again. Counting it wrongly would give 0 or 2 below.
	driver.lock(); // nested while stopped
	driver.unlock();
	ASSERT_FALSE(driver.init());
	// the caller's level is held again on the new device
	EXPECT_EQ(driver.get_lock_count(), 1);
	int frozen = mixer.process_calls;
	SDL_Delay(60);
	EXPECT_EQ(mixer.process_calls, frozen);
	testing::internal::CaptureStdout();
	driver.unlock();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_TRUE(callback_runs());
}

TEST_F(SoundDriverSDLTest, EachDriverKeepsItsOwnLockLevels) {
	// this driver stops while a caller holds its lock: the caller owes an unlock
	ASSERT_FALSE(open(1, true, 256)) << SDL_GetError();
	driver.lock();
	driver.finish();

	// a second driver starts free of that caller's level and counts its own
	SoundDriverParams other_params;
	FakeMixer other_mixer;
	other_params.set_mixer(&other_mixer);
	other_params.set_buffer_size(256);
	SoundDriverSDL other;
	other.set_params(&other_params);
	ASSERT_FALSE(other.init()) << SDL_GetError();
	EXPECT_EQ(other.get_lock_count(), 0);
	int start = other_mixer.process_calls;
	for (int i = 0; i < 200 && other_mixer.process_calls == start; i++)
		SDL_Delay(10);
	EXPECT_NE(other_mixer.process_calls, start); // its audio thread is not held
	other.lock();
	other.lock();
	EXPECT_EQ(other.get_lock_count(), 2);
	// The first driver is stopped and reports 0, whatever the second one counts. A counter shared
	// by both would show here.
	EXPECT_EQ(driver.get_lock_count(), 0);
	other.unlock();
	other.unlock();
	other.finish();

	// the first driver's caller pays its unlock without a complaint, and a
	// restart of that driver holds nothing
	testing::internal::CaptureStdout();
	// Settles the level left from before finish. Because the debt is paid before the restart, the
	// next init has nothing to take up again.
	driver.unlock();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	ASSERT_FALSE(open(1, true, 256));
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_TRUE(callback_runs());
}

TEST_F(SoundDriverSDLTest, ThroughTheManagerLock) {
	SoundDriverManager::register_driver(&driver);
	// The manager hands its own params to the driver, so the mixer and the small buffer have to be
	// set there again.
	SoundDriverManager::get_params()->set_mixer(&mixer);
	SoundDriverManager::get_params()->set_buffer_size(256);
	ASSERT_FALSE(SoundDriverManager::init_driver(-1)) << SDL_GetError();
	{
		AudioLock a;
		AudioLock b;
		EXPECT_EQ(driver.get_lock_count(), 2);
		// Restarts the driver while both locks are held. Their two levels have to be back
		// afterwards, as each AudioLock still gives up one at the end of the block.
		EXPECT_FALSE(SoundDriverManager::init_driver(-1)); // finishes, then starts again
		EXPECT_TRUE(driver.is_active());
		EXPECT_EQ(driver.get_lock_count(), 2);
	}
	EXPECT_EQ(driver.get_lock_count(), 0);
	EXPECT_TRUE(callback_runs());
	SoundDriverManager::finish_driver();
	EXPECT_FALSE(driver.is_active());
}

TEST_F(SoundDriverSDLTest, CallbackWithoutMixerZeroFills) {
	params.set_mixer(nullptr);
	ASSERT_FALSE(open(1, true, 256)) << SDL_GetError();
	std::vector<uint8_t> stream(4096, 0xAA);
	driver.lock();
	driver.audio_callback(stream.data(), 4096);
	driver.unlock();
	for (uint8_t b : stream)
		ASSERT_EQ(b, 0);
	EXPECT_EQ(mixer.process_calls, 0);
}

TEST_F(SoundDriverSDLTest, FrameCountsPerFormat) {
	// Frames are bytes divided by the size of a sample times the channels: 4096 bytes of 16-bit
	// stereo are 4096 / 4 = 1024 frames, and 8-bit mono gives 4096. The last case needs several
	// mixer calls, since 2500 frames exceed what one call returns.
	struct Case {
		int bits;
		bool stereo;
		int bytes;
		int frames;
	} cases[] = {
		{ 1, true, 4096, 1024 },
		{ 1, false, 4096, 2048 },
		{ 0, true, 4096, 2048 },
		{ 0, false, 4096, 4096 },
		{ 1, true, 10000, 2500 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.bits << " " << c.stereo << " " << c.bytes);
		ASSERT_FALSE(open(c.bits, c.stereo, 256)) << SDL_GetError();
		callback(c.bytes);
		EXPECT_EQ(mixer.produced, c.frames);
		ASSERT_FALSE(mixer.requests.empty());
		EXPECT_EQ(mixer.requests[0], c.frames); // asks for all that remains, gets at most 1024
		EXPECT_EQ(mixer.rate, 44100);
		driver.finish();
	}
}

TEST_F(SoundDriverSDLTest, ConversionAndClipping) {
	const int32_t full = 0x7FFF00;
	mixer.pattern = { full, -full, 0x7FFFFF, -0x800000, 0x12345678, (int32_t)0x87654321, 256, -257, 65536, -65537, 1000, 0 };

	ASSERT_FALSE(open(1, true, 256));
	std::vector<uint8_t> s = callback(6 * 4);
	// A 16-bit sample is the mixer value shifted right by 8 and then clipped. The shift rounds
	// down, so -257 becomes -2 and 1000 becomes 3, while 0x7FFFFF gives 0x7FFF.
	const int16_t stereo16[] = { 0x7FFF, -0x7FFF, 0x7FFF, -0x8000, 0x7FFF, -0x8000, 1, -2, 256, -257, 3, 0 };
	for (int i = 0; i < 12; i++)
		EXPECT_EQ(s16(s, i), stereo16[i]) << i;
	driver.finish();

	ASSERT_FALSE(open(1, false, 256));
	s = callback(6 * 2);
	// Each channel is shifted by 9, which halves it, before the two are added. With full and -full
	// that is 16383 - 16384 = -1. The third frame shows that clipping follows the sum: clipping
	// each side first would give about 0 and not -32768.
	const int16_t mono16[] = { 16383 - 16384, 16383 - 16384, -32768, 0 - 1, 128 - 129, 1 };
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(s16(s, i), mono16[i]) << i;
	driver.finish();

	ASSERT_FALSE(open(0, true, 256));
	s = callback(6 * 2);
	// The shift is 16 here, again rounding down: 65536 gives 1, -65537 gives -2, and 256 vanishes
	// to 0 while -257 still gives -1.
	const int8_t stereo8[] = { 127, -128, 127, -128, 127, -128, 0, -1, 1, -2, 0, 0 };
	for (int i = 0; i < 12; i++)
		EXPECT_EQ((int8_t)s[i], stereo8[i]) << i;
	driver.finish();

	ASSERT_FALSE(open(0, false, 256));
	s = callback(6);
	// Halving makes the shift 17, so 65536 on the left disappears and -65537 on the right leaves
	// -1.
	const int8_t mono8[] = { 63 - 64, 63 - 64, -128, 0 - 1, 0 - 1, 0 };
	for (int i = 0; i < 6; i++)
		EXPECT_EQ((int8_t)s[i], mono8[i]) << i;
}

TEST_F(SoundDriverSDLTest, MonoIsAsLoudPannedLeftOrRight) {
	ASSERT_FALSE(open(1, false, 256));
	mixer.pattern = { 0x400000, 0 };
	std::vector<uint8_t> left = callback(64);
	mixer.pattern = { 0, 0x400000 };
	std::vector<uint8_t> right = callback(64);
	EXPECT_EQ(left, right);
	// One side alone comes out at half its level: 0x400000 shifted right by 9 is 0x2000.
	EXPECT_EQ(s16(left, 0), 0x2000);
}

TEST_F(SoundDriverSDLTest, PeaksForTheMeter) {
	ASSERT_FALSE(open(1, true, 256));
	// A peak is the largest magnitude divided by 8192. On the left 4096 * 8192 would give 4096 and
	// is held at 1023; on the right 8388607 gives 1023 by itself.
	mixer.pattern = { 100, -8388607, -4096 * 8192, 3 << 13 };
	callback(64);
	EXPECT_EQ(driver.get_output_peak_left(), 1023); // clipped to full scale
	EXPECT_EQ(driver.get_output_peak_right(), 1023);
	EXPECT_EQ(driver.get_output_peak_left(), 0); // reset by the read
	EXPECT_EQ(driver.get_output_peak_right(), 0);

	// The sign is dropped: the left values 5 and -2 give 5, the right values -7 and 1 give 7.
	mixer.pattern = { 5 << 13, -(7 << 13), -(2 << 13), 1 << 13 };
	callback(64);
	mixer.pattern = { 1 << 13, 0 };
	callback(64); // smaller values do not lower the peak before it is read
	EXPECT_EQ(driver.get_output_peak_left(), 5);
	EXPECT_EQ(driver.get_output_peak_right(), 7);

	// The lowest 32-bit value has no positive counterpart in 32 bits, so taking its magnitude
	// needs care; it must still read as full scale.
	mixer.pattern = { (int32_t)0x80000000, (int32_t)0x80000000 };
	callback(64);
	EXPECT_EQ(driver.get_output_peak_left(), 1023);
}

} // namespace
