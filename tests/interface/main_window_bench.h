#ifndef TESTS_INTERFACE_MAIN_WINDOW_BENCH_H
#define TESTS_INTERFACE_MAIN_WINDOW_BENCH_H

#include "editing/tracker_core.h"
#include "interface/interface.h"
#include "interface/tracker_assembly.h"
#include "interface/tracker_display.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/gui/widget_harness.h"

// The harness's painter and manual timer, which the harness keeps.
class HarnessDisplay : public TrackerDisplay {
	WidgetHarness *harness;

public:
	GUI::Painter *get_painter() override;
	GUI::Timer *get_timer() override;
	void remove_all_timers() override;

	explicit HarnessDisplay(WidgetHarness *p_harness) :
			harness(p_harness) {}
};

// The whole main window as the tracker assembles it, drawn in the headless
// harness, over its own mixer and sample store and a configuration without
// a file; as in the tracker, its scroll bars take no keyboard focus. With
// p_real_folders the file dialogs browse the real file system while the
// bench lives.
struct MainWindowBench {
	static const int DEFAULT_WIDTH = TrackerAssembly::WINDOW_WIDTH;
	static const int DEFAULT_HEIGHT = TrackerAssembly::WINDOW_HEIGHT;

	WidgetHarness h; // outlives the window the tracker draws through it
	TrackerAssembly tracker;
	SampleManager_MemPool &store;
	Mixer_Soft &mixer;
	Interface *ui;

	TrackerCore *core() { return ui->get_tracker_core(); }
	Song *song() { return core()->song; }

	explicit MainWindowBench(WidgetHarness::PainterKind p_painter = WidgetHarness::PAINTER_SURFACE, bool p_real_folders = false,
			const GUI::Point &p_size = GUI::Point(DEFAULT_WIDTH, DEFAULT_HEIGHT));
	MainWindowBench(const MainWindowBench &) = delete;
	MainWindowBench &operator=(const MainWindowBench &) = delete;
};

#endif
