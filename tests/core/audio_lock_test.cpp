#include "core/audio_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Turns the probe on for a test and off again after it.
struct ProbeOn {
	ProbeOn() { AudioLockProbe::set_enabled(true); }
	~ProbeOn() { AudioLockProbe::set_enabled(false); }
};

void hold_for(int p_ms) {
	AudioLock lock;
	std::this_thread::sleep_for(std::chrono::milliseconds(p_ms));
}

TEST(AudioLockProbe, TimesOutermostHoldsOnlyWhileOn) {
	AudioLockProbe::reset();
	hold_for(2);
	EXPECT_EQ(AudioLockProbe::get_hold_count(), 0);
	EXPECT_EQ(AudioLockProbe::get_longest_hold_ms(), 0);
	{
		ProbeOn on;
		EXPECT_TRUE(AudioLockProbe::is_enabled());
		{
			// nested levels are one hold
			AudioLock outer;
			AudioLock inner;
			{
				AudioLock innermost;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		EXPECT_EQ(AudioLockProbe::get_hold_count(), 1);
		EXPECT_GE(AudioLockProbe::get_longest_hold_ms(), 5);
		double longest = AudioLockProbe::get_longest_hold_ms();
		{
			AudioLock brief;
		}
		EXPECT_EQ(AudioLockProbe::get_hold_count(), 2);
		EXPECT_EQ(AudioLockProbe::get_longest_hold_ms(), longest); // the longest stays
		AudioLockProbe::reset();
		EXPECT_EQ(AudioLockProbe::get_hold_count(), 0);
		EXPECT_EQ(AudioLockProbe::get_longest_hold_ms(), 0);
	}
	EXPECT_FALSE(AudioLockProbe::is_enabled());
	hold_for(1);
	EXPECT_EQ(AudioLockProbe::get_hold_count(), 0);

	// switched on inside a hold, it times that hold from then on
	{
		AudioLock lock;
		AudioLockProbe::set_enabled(true);
	}
	EXPECT_EQ(AudioLockProbe::get_hold_count(), 1);
	AudioLockProbe::set_enabled(false);
}

// Frames the store moves count toward the hold they are moved in: only
// under a hold, only while the probe is on; the most in one outermost hold
// is kept until a reset.
TEST(AudioLockProbe, CountsFramesPerOutermostHold) {
	AudioLockProbe::reset();
	AudioLockProbe::count_frames(1000); // off
	{
		AudioLock lock;
		AudioLockProbe::count_frames(1000);
	}
	EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 0);
	ProbeOn on;
	AudioLockProbe::count_frames(5000); // not held
	EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 0);
	{
		AudioLock outer;
		AudioLockProbe::count_frames(300);
		{
			AudioLock inner;
			AudioLockProbe::count_frames(200);
		}
		EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 0); // counted at the release
	}
	EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 500);
	{
		AudioLock smaller;
		AudioLockProbe::count_frames(100);
	}
	EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 500); // each hold starts at 0
	AudioLockProbe::reset();
	EXPECT_EQ(AudioLockProbe::get_most_frames_in_a_hold(), 0);
}

void note_call(void *p_log) {
	static_cast<std::vector<int> *>(p_log)->push_back(is_audio_locked() ? 1 : 0);
}

void other_call(void *p_log) {
	static_cast<std::vector<int> *>(p_log)->push_back(2);
}

TEST(AudioLock, DeferredCallsRunAfterTheOutermostRelease) {
	std::vector<int> log;
	EXPECT_FALSE(is_audio_locked());
	call_after_audio_unlock(&note_call, &log); // not held: at once
	ASSERT_EQ(log, std::vector<int>({ 0 }));

	log.clear();
	{
		AudioLock outer;
		{
			AudioLock inner;
			EXPECT_TRUE(is_audio_locked());
			call_after_audio_unlock(&note_call, &log);
			call_after_audio_unlock(&note_call, &log); // the same pair: once
			call_after_audio_unlock(&other_call, &log);
		}
		EXPECT_TRUE(log.empty()); // an inner release is not the end of the hold
	}
	EXPECT_FALSE(is_audio_locked());
	ASSERT_EQ(log.size(), 2u);
	EXPECT_EQ(std::count(log.begin(), log.end(), 0), 1); // ran with the lock free
	EXPECT_EQ(std::count(log.begin(), log.end(), 2), 1);

	log.clear();
	{
		AudioLock lock;
		call_after_audio_unlock(&note_call, &log);
		cancel_after_audio_unlock(&note_call, &log);
	}
	EXPECT_TRUE(log.empty());
}

// A full queue of pairs waits; one more, with no room left, runs at once,
// still under the hold; the others run after it.
TEST(AudioLock, ACallWithNoRoomToWaitRunsAtOnce) {
	const int ROOM = MAX_AUDIO_UNLOCK_CALLS;
	std::vector<int> logs[ROOM + 1];
	{
		AudioLock lock;
		for (int i = 0; i < ROOM; i++)
			call_after_audio_unlock(&note_call, &logs[i]);
		call_after_audio_unlock(&note_call, &logs[ROOM]);
		EXPECT_EQ(logs[ROOM], std::vector<int>({ 1 }));
		for (int i = 0; i < ROOM; i++)
			EXPECT_TRUE(logs[i].empty()) << i;
	}
	for (int i = 0; i < ROOM; i++)
		EXPECT_EQ(logs[i], std::vector<int>({ 0 })) << i;
}

TEST(AudioLock, EachThreadCountsItsOwnHold) {
	AudioLock lock;
	bool seen_by_other = true;
	std::thread([&] { seen_by_other = is_audio_locked(); }).join();
	EXPECT_FALSE(seen_by_other);
	EXPECT_TRUE(is_audio_locked());
}

} // namespace
