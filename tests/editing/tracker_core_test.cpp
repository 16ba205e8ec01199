#include "editing/tracker_core.h"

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

#include <gtest/gtest.h>

namespace {

struct TrackerCoreTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	void SetUp() override { FileAccess::make_default(); }
};

TEST_F(TrackerCoreTest, RegistersFormatsInOrder) {
	TrackerCore core(&mixer);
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
	for (int i = 0; i < 8; i++)
		mixer.process(1024);
	EXPECT_GT(mixer.get_active_voice_count(), 0);
	delete core; // the song's sample data goes with it
	EXPECT_FALSE(store.check(id));
	mixer.process(1024); // stopped voices only finish their declick tail
	EXPECT_EQ(mixer.get_active_voice_count(), 0);
}

} // namespace
