/*
 * Builds a TrackerCore around a mixer and checks its parts, its registered formats and its
 * destruction during playback. The core is created inside each test, so the mixer and the sample
 * store outlive it and can be examined afterwards. The last test adds a second thread that mixes
 * under the audio lock while songs are loaded and the core is deleted, so lifetime and locking are
 * exercised together.
 */
#include "editing/tracker_core.h"

#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/note_preview.h"
#include "fileio/loader_it.h"
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "fileio/loader_wav.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_it.h"
#include "fileio/saver_wav.h"
#include "fileio/saver_xm.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/fake_sound_driver.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct TrackerCoreTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	// Has to happen before a test builds its core, which registers no formats when file access
	// cannot be created.
	void SetUp() override { FileAccess::make_default(); }
};

TEST_F(TrackerCoreTest, RegistersFormatsInOrder) {
	TrackerCore core(&mixer);
	// The counts are fatal checks because the indexed calls below depend on them.
	ASSERT_EQ(core.formats.get_loader_count(), 5);
	ASSERT_EQ(core.formats.get_saver_count(), 3);
	EXPECT_NE(dynamic_cast<Loader_IT *>(core.formats.get_loader(0)), nullptr);
	EXPECT_NE(dynamic_cast<Loader_XM *>(core.formats.get_loader(1)), nullptr);
	EXPECT_NE(dynamic_cast<Loader_WAV *>(core.formats.get_loader(2)), nullptr);
	EXPECT_NE(dynamic_cast<Loader_S3M *>(core.formats.get_loader(3)), nullptr);
	EXPECT_NE(dynamic_cast<Loader_MOD *>(core.formats.get_loader(4)), nullptr);
	EXPECT_NE(dynamic_cast<Saver_IT *>(core.formats.get_saver(0)), nullptr);
	EXPECT_NE(dynamic_cast<Saver_XM *>(core.formats.get_saver(1)), nullptr);
	EXPECT_NE(dynamic_cast<Saver_WAV *>(core.formats.get_saver(2)), nullptr);
	ASSERT_NE(core.song, nullptr);
	ASSERT_NE(core.editor, nullptr);
	ASSERT_NE(core.note_preview, nullptr);
	ASSERT_NE(core.file_access, nullptr);
	EXPECT_EQ(core.mixer, &mixer);
	EXPECT_EQ(core.player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_FALSE(core.file_access->is_open());
}

TEST_F(TrackerCoreTest, DestroyingWhilePlayingStopsFirst) {
	// On the heap, so that the test decides when it is destroyed while the mixer lives on.
	TrackerCore *core = new TrackerCore(&mixer);
	Sample_ID id = store.create(true, false, 2000);
	for (int f = 0; f < 2000; f++)
		store.set_data(id, f, (int16_t)((f % 100) * 300 - 15000));
	store.set_loop_type(id, SampleManager::LOOP_FORWARD);
	store.set_loop_end(id, 2000);
	core->song->get_sample(0)->set_sample_id(id);
	core->song->get_sample(0)->set_default_volume(64);
	core->song->get_sample(0)->set_global_volume(64);
	core->song->set_order(0, 0);
	core->song->get_pattern(0)->set_note(0, 0, Note(60, 0));
	core->player->play_song();
	// The player advances as the mixer runs, so the note sounds only after some blocks have been
	// mixed.
	for (int i = 0; i < 8; i++)
		mixer.process(1024);
	EXPECT_GT(mixer.get_active_voice_count(), 0);
	delete core; // the song's sample data goes with it
	EXPECT_FALSE(store.check(id));
	mixer.process(1024); // stopped voices only finish their declick tail
	EXPECT_EQ(mixer.get_active_voice_count(), 0);
}

TEST_F(TrackerCoreTest, WithoutFileAccessNothingIsRegistered) {
	FileAccessWrapper *(*saved)() = FileAccessWrapper::create_func;
	FileAccessWrapper::create_func = nullptr;
	testing::internal::CaptureStdout();
	TrackerCore core(&mixer);
	std::string out = testing::internal::GetCapturedStdout();
	// The creation function is global, so it is put back at once; later tests would otherwise find
	// no file access.
	FileAccessWrapper::create_func = saved;
	EXPECT_NE(out.find("no file access"), std::string::npos) << out;
	EXPECT_EQ(core.file_access, nullptr);
	EXPECT_EQ(core.formats.get_loader_count(), 0);
	EXPECT_EQ(core.formats.get_saver_count(), 0);
	EXPECT_EQ(core.formats.load_song("song.it", core.song), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(core.formats.save_song("song.it", core.song), Saver::SAVE_UNKNOWN_EXTENSION);
}

// Pulls frames from the mixer under the audio lock until stopped.
class AudioThread {
	Mixer *mixer;
	std::atomic<bool> running{ true };
	std::atomic<int> mixes{ 0 };
	// Declared last because it starts running during construction and uses the members above,
	// which must be initialized by then.
	std::thread thread;

public:
	explicit AudioThread(Mixer *p_mixer) :
			mixer(p_mixer), thread([this] {
				while (running) {
					// Taken anew for each mix, so the test's thread gets a chance to load or
					// delete between two mixes.
					AudioLock lock;
					mixer->process(256);
					mixes++;
				}
			}) {}
	~AudioThread() { stop(); }
	// May be called twice, as the destructor calls it again; joinable is false after the first
	// join.
	void stop() {
		running = false;
		if (thread.joinable())
			thread.join();
	}
	// waits until the thread has mixed p_count more times
	void wait_mixes(int p_count) {
		// Calling this after stop, or while holding the audio lock, would wait forever because the
		// count could no longer rise.
		int target = mixes + p_count;
		while (mixes < target)
			std::this_thread::yield();
	}
};

// A looped saw on sample 0 and a note on every channel of pattern 0.
void make_playing_song(Song *p_song, SampleManager *p_store) {
	const int frames = 2000;
	Sample_ID id = p_store->create(true, false, frames);
	for (int f = 0; f < frames; f++)
		p_store->set_data(id, f, (int16_t)((f % 100) * 300 - 15000));
	p_store->set_loop_type(id, SampleManager::LOOP_FORWARD);
	p_store->set_loop_end(id, frames);
	// From here the song is responsible for the sample: deleting the core that owns the song also
	// destroys it in the store.
	p_song->get_sample(0)->set_sample_id(id);
	p_song->get_sample(0)->set_default_volume(64);
	p_song->get_sample(0)->set_global_volume(64);
	p_song->set_order(0, 0);
	for (int c = 0; c < 8; c++)
		p_song->get_pattern(0)->set_note(c, 0, Note(48 + c, 0));
}

TEST_F(TrackerCoreTest, SongReplacedAndCoreDestroyedWhileTheAudioThreadMixes) {
	FakeSoundDriver driver; // its lock is a mutex the thread below takes around every mix
	SoundDriverManager::register_driver(&driver);
	TempDir dir;
	ASSERT_FALSE(dir.get_path().empty());
	const std::string song_file = dir.file("song.it");
	const char *path = song_file.c_str();

	// Thread timing differs from round to round, so repeating raises the chance of hitting a bad
	// interleaving.
	for (int round = 0; round < 30; round++) {
		TrackerCore *core = new TrackerCore(&mixer);
		make_playing_song(core->song, &store);
		// Saved before the audio thread starts, so the load below has a complete song to read.
		ASSERT_EQ(core->formats.save_song(path, core->song), Saver::SAVE_OK);
		AudioThread audio(&mixer);
		core->player->play_song();
		audio.wait_mixes(8);
		EXPECT_GT(mixer.get_active_voice_count(), 0);

		// the loaded song replaces the playing one
		EXPECT_EQ(core->formats.load_song(path, core->song), Loader::FILE_OK);
		core->player->play_song();
		audio.wait_mixes(8);
		EXPECT_GT(mixer.get_active_voice_count(), 0);

		delete core;
		audio.wait_mixes(8); // the mixer goes on without player or song
		// The thread is joined before the final count, so no mix can be under way while it is
		// read.
		audio.stop();
		EXPECT_EQ(mixer.get_active_voice_count(), 0);
	}
}

} // namespace
