/*
 * Checks how the registry hands work to loaders and savers: the lock depth they run at, the result
 * that comes back, and who deletes them. Stub formats answer without touching a file and report
 * through pointers to the test's own locals, which must outlive the registry's use of them. A fake
 * sound driver supplies the depth counter.
 */
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "fileio/format_registry.h"
#include "tests/fake_sound_driver.h"

#include <gtest/gtest.h>

namespace {

// Records the lock depth seen inside each call.
class DepthLoader : public Loader {
public:
	// Both pointers are borrowed from the test body.
	const FakeSoundDriver *driver;
	int *seen;
	DepthLoader(const FakeSoundDriver *p_driver, int *p_seen) :
			driver(p_driver), seen(p_seen) {}
	bool can_load_song() override { return true; }
	bool can_load_sample() override { return true; }
	bool can_load_instrument() override { return true; }
	Error load_song(const char *, Song *) override { return record(); }
	Error load_sample(const char *, Sample *) override { return record(); }
	Error load_instrument(const char *, Song *, int) override { return record(); }
	Error record() {
		*seen = driver->level;
		// Differs from the FILE_UNRECOGNIZED of an empty registry, so getting it back proves the
		// loader was reached.
		return FILE_CORRUPTED;
	}
};

// Twin of DepthLoader for saving, with SAVE_ERROR as the telling result.
class DepthSaver : public Saver {
public:
	const FakeSoundDriver *driver;
	int *seen;
	DepthSaver(const FakeSoundDriver *p_driver, int *p_seen) :
			driver(p_driver), seen(p_seen) {}
	Error save_song(const char *, Song *) override { return record(); }
	Error save_sample(const char *, Sample *) override { return record(); }
	Error save_instrument(const char *, Song *, int) override { return record(); }
	Error record() {
		*seen = driver->level;
		return SAVE_ERROR;
	}
};

// A load reads its file apart and takes the lock only to put what it read
// in place; a save only reads what the audio thread only reads too: neither
// holds the audio lock around the loader or saver.
TEST(FormatRegistryTest, NeitherLoadsNorSavesHoldTheAudioLockAroundTheFormats) {
	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	FakeSoundDriver *d = &driver;
	// The recorded depth means something only if this driver is the current one, so the test stops
	// here otherwise.
	ASSERT_EQ(SoundDriverManager::get_driver(), d);
	// -1 is put back before each call, so a call that never reaches the stub fails the check for
	// 0.
	int seen = -1;
	FormatRegistry reg;
	reg.add_loader(new DepthLoader(d, &seen));
	reg.add_saver(new DepthSaver(d, &seen));

	EXPECT_EQ(reg.load_song("a", nullptr), Loader::FILE_CORRUPTED);
	EXPECT_EQ(seen, 0);
	seen = -1;
	EXPECT_EQ(reg.load_sample("a", nullptr), Loader::FILE_CORRUPTED);
	EXPECT_EQ(seen, 0);
	seen = -1;
	EXPECT_EQ(reg.load_instrument("a", nullptr, 0), Loader::FILE_CORRUPTED);
	EXPECT_EQ(seen, 0);
	seen = -1;
	EXPECT_EQ(reg.save_song("a", nullptr), Saver::SAVE_ERROR);
	EXPECT_EQ(seen, 0);
	seen = -1;
	EXPECT_EQ(reg.save_sample("a", nullptr), Saver::SAVE_ERROR);
	EXPECT_EQ(seen, 0);
	seen = -1;
	EXPECT_EQ(reg.save_instrument("a", nullptr, 0), Saver::SAVE_ERROR);
	EXPECT_EQ(seen, 0);
	EXPECT_EQ(d->level, 0);

	FormatRegistry empty;
	EXPECT_EQ(empty.load_song("a", nullptr), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(empty.save_song("a", nullptr), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(d->level, 0);
}

// counts its own destruction
class DyingSaver : public Saver {
public:
	std::vector<int> *log;
	int id;
	DyingSaver(std::vector<int> *p_log, int p_id) :
			log(p_log), id(p_id) {}
	~DyingSaver() override { log->push_back(id); }
	Error save_song(const char *, Song *) override { return SAVE_UNKNOWN_EXTENSION; }
	Error save_sample(const char *, Sample *) override { return SAVE_UNKNOWN_EXTENSION; }
	Error save_instrument(const char *, Song *, int) override { return SAVE_UNKNOWN_EXTENSION; }
};

TEST(FormatRegistryTest, OwnsAndDeletesInOrderAndRefusesAnEleventh) {
	std::vector<int> log;
	// Dies after the last check, so a 99 in the log would mean the registry deleted a saver it had
	// refused.
	DyingSaver extra(&log, 99);
	{
		FormatRegistry reg;
		for (int i = 0; i < 10; i++)
			EXPECT_FALSE(reg.add_saver(new DyingSaver(&log, i)));
		testing::internal::CaptureStdout();
		EXPECT_TRUE(reg.add_saver(&extra)); // refused: still the caller's
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(reg.get_saver_count(), 10);
		// Ten savers that all decline give the same answer as an empty registry.
		EXPECT_EQ(reg.save_song("a.it", nullptr), Saver::SAVE_UNKNOWN_EXTENSION);
	}
	EXPECT_EQ(log, (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

} // namespace
