#include "tests/interface/main_window_bench.h"

#include <memory>

#include "core/sound_driver.h"

const int MainWindowBench::DEFAULT_WIDTH;
const int MainWindowBench::DEFAULT_HEIGHT;

GUI::Painter *HarnessDisplay::get_painter() {
	return harness->painter;
}

GUI::Timer *HarnessDisplay::get_timer() {
	return &harness->timer;
}

void HarnessDisplay::remove_all_timers() {
	// the manual timer numbers its timers from 0 and never reuses an id
	for (int id = 0; id < harness->timer.created_count(); id++)
		harness->timer.remove_timer(id);
}

namespace {

// the engine of a tracker without a configuration file or a sound driver
TrackerAssembly *with_engine(TrackerAssembly *p_tracker) {
	p_tracker->build_engine(GUI::String(), std::unique_ptr<SoundDriver>());
	return p_tracker;
}

} // namespace

MainWindowBench::MainWindowBench(WidgetHarness::PainterKind p_painter, bool p_real_folders, const GUI::Point &p_size) :
		h(p_painter, p_size),
		tracker(p_real_folders),
		store(*with_engine(&tracker)->get_sample_manager()),
		mixer(*tracker.get_mixer()),
		ui(nullptr) {
	tracker.build_window(std::unique_ptr<TrackerDisplay>(new HarnessDisplay(&h)), p_size);
	h.attach_window(tracker.get_window());
	ui = tracker.get_interface();
	h.settle();
}
