/*
 * Runs TrackerAssembly from start to end with a fake driver and display, and checks what it saves,
 * in which order it stops things and what it leaves in process-wide state. The fakes write to a
 * shared Journal, which adds to each event whether the window still exists and whether the player
 * is stopped. The Journal must outlive the assembly, and its tracker pointer has to be set before
 * the first event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sample_manager.h"
#include "core/sound_driver_manager.h"
#include "drivers/file_access_wrapper.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "interface/interface.h"
#include "interface/tracker_assembly.h"
#include "interface/tracker_display.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/fake_sound_driver.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/main_window_bench.h"
#include "tests/temp_dir.h"

namespace {

const char *const CONFIG_NAME = "plumo.cfg";
const GUI::Point WINDOW_SIZE(TrackerAssembly::WINDOW_WIDTH, TrackerAssembly::WINDOW_HEIGHT);

// What the fakes saw during a shut-down, in order.
struct Journal {
	TrackerAssembly *tracker = nullptr;
	std::vector<std::string> events;

	// Asks the tracker at the moment of the event. Without an interface the play state is left
	// out, so the text is then just "no window" or "window".
	std::string state() const {
		std::string s = tracker->get_window() ? "window" : "no window";
		if (tracker->get_interface())
			s += tracker->get_interface()->get_tracker_core()->player->get_play_mode() == Player::PLAY_NOTHING ? ", stopped" : ", playing";
		return s;
	}
	void note(const std::string &p_what) { events.push_back(p_what + ": " + state()); }
};

// The fake driver, noting its finish and its end.
class JournalDriver : public FakeSoundDriver {
	Journal *journal;
	// Points to a flag in the test, which can still be read after the driver is deleted.
	bool *gone;

public:
	void finish() override {
		// Noted before the base class finishes, so the entry shows the state in which the driver
		// was asked to stop.
		journal->note("driver finished");
		FakeSoundDriver::finish();
	}

	JournalDriver(Journal *p_journal, bool *r_gone) :
			journal(p_journal), gone(r_gone) {}
	~JournalDriver() override { *gone = true; }
};

// The harness's display; notes when its timers go and when it goes itself.
class JournalDisplay : public HarnessDisplay {
	Journal *journal;

public:
	void remove_all_timers() override {
		HarnessDisplay::remove_all_timers();
		journal->note("timers removed");
	}

	JournalDisplay(WidgetHarness *p_harness, Journal *p_journal) :
			HarnessDisplay(p_harness), journal(p_journal) {}
	~JournalDisplay() override { journal->note("display gone"); }
};

// The returned pointer owns the driver. r_driver gets a plain pointer to the same object, valid
// only as long as the owner keeps it.
std::unique_ptr<SoundDriver> journal_driver(Journal *p_journal, bool *r_gone, JournalDriver **r_driver) {
	*r_driver = new JournalDriver(p_journal, r_gone);
	return std::unique_ptr<SoundDriver>(*r_driver);
}

TEST(TrackerAssembly, ShutDownSavesWhileTheWindowLivesAndStopsAudioBeforeTheWindowGoes) {

	TempDir dir;
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	Journal journal;
	bool driver_gone = false;
	JournalDriver *driver = nullptr;
	{
		// The inner block destroys the tracker while the journal and the harness still live, so
		// driver_gone can be checked after it.
		TrackerAssembly tracker(false);
		journal.tracker = &tracker;
		tracker.build_engine(GUI::String(dir.file(CONFIG_NAME).c_str()), journal_driver(&journal, &driver_gone, &driver));
		tracker.build_window(std::unique_ptr<TrackerDisplay>(new JournalDisplay(&h, &journal)), WINDOW_SIZE);
		ASSERT_FALSE(SoundDriverManager::init_driver(-1));
		Song *song = tracker.get_interface()->get_tracker_core()->song;
		// Gives the order list an entry to play; the assertion below confirms that playback runs,
		// so "stopped" in the journal is the work of shut_down().
		song->set_order(0, 0);
		Player *player = tracker.get_interface()->get_tracker_core()->player;
		player->play_song();
		ASSERT_NE(player->get_play_mode(), Player::PLAY_NOTHING);
		// The file must not exist yet, so the sections found later can only come from shut_down().
		EXPECT_FALSE(dir.exists(CONFIG_NAME));

		tracker.shut_down();
		// the settings dialogs wrote their sections while they still existed
		std::string saved = dir.read(CONFIG_NAME);
		EXPECT_NE(saved.find("[SoundDriver]"), std::string::npos) << saved;
		EXPECT_NE(saved.find("[SoftwareMixer]"), std::string::npos) << saved;
		std::vector<std::string> expected = {
			"driver finished: window, stopped",
			"timers removed: window, stopped",
			"display gone: no window",
		};
		EXPECT_EQ(journal.events, expected);
		// No timer that the harness handed out may still run once the window is gone.
		for (int id = 0; id < h.timer.created_count(); id++)
			EXPECT_FALSE(h.timer.is_active(id)) << id;
		// the driver stays until the assembly goes
		EXPECT_FALSE(driver_gone);
		EXPECT_EQ(SoundDriverManager::get_driver_count(), 1);

		tracker.shut_down(); // a second time does nothing
		EXPECT_EQ(journal.events.size(), expected.size());
	}
	EXPECT_TRUE(driver_gone);
}

TEST(TrackerAssembly, OwnsItsSoundDriverAndLeavesTheProcessAsItFoundIt) {

	struct Case {
		const char *what;
		bool with_window;
		bool real_folders;
	};
	const Case cases[] = {
		{ "shut down by the destructor", true, true },
		{ "window never built", false, true },
		{ "no real folders", true, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		TempDir dir;
		WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
		FileAccessWrapper *(*file_access_before)() = FileAccessWrapper::create_func;
		GUI::FileSystem *(*file_system_before)() = GUI::FileSystem::instance_func;
		Journal journal;
		bool driver_gone = false;
		JournalDriver *driver = nullptr;
		{
			// shut_down() is not called in this test: leaving the inner block has to do the whole
			// job through the destructor.
			TrackerAssembly tracker(c.real_folders);
			journal.tracker = &tracker;
			// Compares two truth values: the folder function must change with real folders and
			// stay the same without them.
			EXPECT_EQ(GUI::FileSystem::instance_func != file_system_before, c.real_folders);
			EXPECT_NE(FileAccessWrapper::create_func, nullptr);
			tracker.build_engine(GUI::String(dir.file(CONFIG_NAME).c_str()), journal_driver(&journal, &driver_gone, &driver));

			// While the assembly lives, the global sample manager and mixer are its own. After the
			// block the mixer must be null again, as a pointer left there would dangle.
			EXPECT_EQ(SampleManager::get_singleton(), tracker.get_sample_manager());
			EXPECT_EQ(SoundDriverManager::get_params()->get_mixer(), tracker.get_mixer());
			ASSERT_EQ(SoundDriverManager::get_driver_count(), 1);
			EXPECT_EQ(SoundDriverManager::get_driver(-1), driver);
			EXPECT_FALSE(driver->is_active()) << "audio starts only when asked";

			if (c.with_window) {
				tracker.build_window(std::unique_ptr<TrackerDisplay>(new JournalDisplay(&h, &journal)), WINDOW_SIZE);
				h.attach_window(tracker.get_window());
				h.settle();
			}
		}
		EXPECT_TRUE(driver_gone);
		EXPECT_EQ(SoundDriverManager::get_driver_count(), 0);
		EXPECT_EQ(SoundDriverManager::get_params()->get_mixer(), nullptr);
		EXPECT_EQ(FileAccessWrapper::create_func, file_access_before);
		EXPECT_EQ(GUI::FileSystem::instance_func, file_system_before);
		// only a tracker that showed its window saves its settings
		EXPECT_EQ(dir.exists(CONFIG_NAME), c.with_window);
	}
}

} // namespace
