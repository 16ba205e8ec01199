#ifndef TESTS_INTERFACE_SAMPLE_SCREEN_BENCH_H
#define TESTS_INTERFACE_SAMPLE_SCREEN_BENCH_H

#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "gui/drivers/file_system_posix.h"
#include "interface/pl_skin.h"
#include "interface/sample_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"

// The Samples page alone in a root window, over a song of its own, drawn by
// the recording painter.
struct SampleScreenBench {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore *core;
	Song *song;
	GUI::FileSystem *(*saved_file_system)();
	WidgetHarness h;
	SampleScreen *screen;

	ScreenRecordingPainter *rec() { return h.get_recorder(); }

	// data of p_frames 16-bit mono frames, a ramp, in slot p_slot
	Sample_ID give_data(int p_slot, int p_frames = 64, const char *p_name = "") {
		Sample *s = song->get_sample(p_slot);
		s->reset();
		Sample_ID id = store.create(true, false, p_frames);
		for (int i = 0; i < p_frames; i++)
			store.set_data(id, i, (int16_t)(i * 256 - 8000));
		store.set_c5_freq(id, 22050);
		s->set_sample_id(id);
		s->set_name(p_name);
		return id;
	}

	// a player voice playing song sample p_sample at p_volume (0..256)
	void place_voice(int p_voice, int p_sample, int p_volume) {
		Player::Voice &v = const_cast<Player::Voice &>(core->player->get_voice(p_voice));
		v.note_state = Player::NOTE_STATE_START;
		v.sample_index = p_sample;
		v.volume = (uint16_t)p_volume;
		core->player->publish_snapshot();
	}

	explicit SampleScreenBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_RECORDING) :
			core((FileAccess::make_default(), new TrackerCore(&mixer))),
			song(core->song),
			saved_file_system(GUI::FileSystem::instance_func),
			h(p_kind, GUI::Point(800, 600), new PLSkin),
			screen(new SampleScreen(core)) {
		GUI::FileSystemPosix::make_default(); // the dialogs browse real folders
		h.set_root(screen);
		screen->update_sample_list();
		h.settle();
	}
	~SampleScreenBench() {
		delete h.window; // the screen and its windows go with the root window
		h.window = nullptr;
		delete core;
		GUI::FileSystem::instance_func = saved_file_system;
	}
	SampleScreenBench(const SampleScreenBench &) = delete;
	SampleScreenBench &operator=(const SampleScreenBench &) = delete;
};

#endif
