/*
 * Checks the driver registry, the choice of the current driver and the audio lock that goes
 * through it. The registry is static and shared by the tests; each leaves it empty because its
 * fake drivers are local and leave the registry when destroyed. init_driver returns false on
 * success and true on failure.
 */
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "tests/fake_sound_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Locking with no driver must stay silent, while asking for the driver's state reports the current
// index 0 against a count of 0.
TEST(SoundDriverManager, WithoutDriverLockDoesNothing) {
	testing::internal::CaptureStdout();
	lock_audio();
	lock_audio();
	unlock_audio();
	unlock_audio();
	std::string quiet = testing::internal::GetCapturedStdout();
	EXPECT_EQ(quiet, "");
	testing::internal::CaptureStdout();
	EXPECT_FALSE(SoundDriverManager::is_driver_active());
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("INVALID INDEX 0/0"), std::string::npos);
}

TEST(SoundDriverManager, DefaultParams) {
	SoundDriverParams *p = SoundDriverManager::get_params();
	EXPECT_EQ(p->get_mix_freq(), 44100);
	EXPECT_EQ(p->get_bits(), 1);
	EXPECT_EQ(p->get_buffer_size(), 2048);
	EXPECT_TRUE(p->is_stereo());
	EXPECT_EQ(p->get_mixer(), nullptr);
}

// Two plain locks and a scoped one bring the level to 3, yet the device is locked only on the way
// up from 0 and unlocked only on the way back to 0.
TEST(SoundDriverManager, NestedLockTakesDeviceLockOnce) {
	FakeSoundDriver d;
	SoundDriverManager::register_driver(&d);
	EXPECT_EQ(d.params, SoundDriverManager::get_params());
	lock_audio();
	lock_audio();
	{
		AudioLock scoped;
		EXPECT_EQ(d.level, 3);
	}
	unlock_audio();
	unlock_audio();
	EXPECT_EQ(d.level, 0);
	EXPECT_EQ(d.device_locks, 1);
	EXPECT_EQ(d.device_unlocks, 1);
}

// Five drivers fill the table. The sixth leaves the first five in place and is not given the
// shared parameters, so its pointer stays null.
TEST(SoundDriverManager, SixthRegistrationIsRefused) {
	FakeSoundDriver d[6];
	for (int i = 0; i < 5; i++)
		SoundDriverManager::register_driver(&d[i]);
	testing::internal::CaptureStdout();
	SoundDriverManager::register_driver(&d[5]);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: sound_driver_count>=MAX_SOUND_DRIVERS"), std::string::npos);
	EXPECT_EQ(SoundDriverManager::get_driver_count(), 5);
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(SoundDriverManager::get_driver(i), &d[i]);
	EXPECT_EQ(d[5].params, nullptr);
}

TEST(SoundDriverManager, DestroyedDriverLeavesTheRegistry) {
	FakeSoundDriver a, c;
	SoundDriverManager::register_driver(&a);
	{
		FakeSoundDriver b;
		SoundDriverManager::register_driver(&b);
		SoundDriverManager::register_driver(&c);
		// The order is now a, b, c, and c at index 2 becomes the current driver.
		EXPECT_FALSE(SoundDriverManager::init_driver(2));
		EXPECT_EQ(SoundDriverManager::get_driver_count(), 3);
	}
	// With b gone, c moves from index 2 to 1 and the current index must follow it; left at 2, it
	// would point past the end.
	EXPECT_EQ(SoundDriverManager::get_driver_count(), 2);
	EXPECT_EQ(SoundDriverManager::get_driver(0), &a);
	EXPECT_EQ(SoundDriverManager::get_driver(1), &c);
	EXPECT_EQ(SoundDriverManager::get_driver(-1), &c); // still the current one
	{
		// The lock must reach the driver that moved, not the one now at its old place.
		AudioLock lock;
		EXPECT_EQ(c.level, 1);
	}
	{
		// This driver takes index 2 after a and c. When it is destroyed as the current one, there
		// is nothing to follow and the choice falls back to index 0.
		FakeSoundDriver d;
		SoundDriverManager::register_driver(&d);
		EXPECT_FALSE(SoundDriverManager::init_driver(2));
	}
	EXPECT_EQ(SoundDriverManager::get_current_driver_index(), 0); // the current one went
	EXPECT_EQ(SoundDriverManager::get_driver(-1), &a);
}

TEST(SoundDriverManager, InitDriverIndices) {
	FakeSoundDriver a;
	SoundDriverManager::register_driver(&a);
	testing::internal::CaptureStdout();
	// A bad index is refused before anything changes: the current index stays 0 and the registered
	// driver is not started.
	EXPECT_TRUE(SoundDriverManager::init_driver(7));
	EXPECT_EQ(SoundDriverManager::get_driver(3), nullptr);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("INVALID INDEX 7/1"), std::string::npos);
	EXPECT_EQ(SoundDriverManager::get_current_driver_index(), 0);
	EXPECT_EQ(a.inits, 0);

	// -1 stands for the current driver, here index 0.
	EXPECT_FALSE(SoundDriverManager::init_driver(-1));
	EXPECT_TRUE(SoundDriverManager::is_driver_active());
	EXPECT_EQ(SoundDriverManager::get_driver(-1), &a);
	// restarting the running driver finishes it first
	EXPECT_FALSE(SoundDriverManager::init_driver(-1));
	EXPECT_EQ(a.finishes, 1);
	EXPECT_EQ(a.inits, 2);
	SoundDriverManager::finish_driver();
	EXPECT_FALSE(SoundDriverManager::is_driver_active());

	FakeSoundDriver b;
	b.fail_init = true;
	SoundDriverManager::register_driver(&b);
	// The choice is made before the start is tried, so a failed start leaves index 1 current but
	// inactive.
	EXPECT_TRUE(SoundDriverManager::init_driver(1));
	EXPECT_EQ(SoundDriverManager::get_current_driver_index(), 1); // stays current on failure
	EXPECT_FALSE(SoundDriverManager::is_driver_active());
}

} // namespace
