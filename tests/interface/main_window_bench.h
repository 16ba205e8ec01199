#ifndef TESTS_INTERFACE_MAIN_WINDOW_BENCH_H
#define TESTS_INTERFACE_MAIN_WINDOW_BENCH_H

#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/gui/widget_harness.h"

// A configuration that holds nothing.
class NullConfig : public ConfigApi {
public:
	void write_section(const GUI::String &) override {}
	void write_entry(const GUI::String &, const GUI::String &, const GUI::String &) override {}
	bool save() override { return false; }
	bool load() override { return true; }
};

// The whole main window with the tracker's skin in the headless harness,
// over its own mixer and sample store; as in the tracker, its scroll bars
// take no keyboard focus.
// With p_real_folders the file dialogs browse the real file system while
// the bench lives.
struct MainWindowBench {
	static const int DEFAULT_WIDTH = 750;
	static const int DEFAULT_HEIGHT = 550;

	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	NullConfig config;
	WidgetHarness h;
	Interface *ui;

	TrackerCore *core() { return ui->get_tracker_core(); }
	Song *song() { return core()->song; }

	explicit MainWindowBench(WidgetHarness::PainterKind p_painter = WidgetHarness::PAINTER_SURFACE, bool p_real_folders = false,
			const GUI::Point &p_size = GUI::Point(DEFAULT_WIDTH, DEFAULT_HEIGHT));
	~MainWindowBench();
	MainWindowBench(const MainWindowBench &) = delete;
	MainWindowBench &operator=(const MainWindowBench &) = delete;

private:
	GUI::FileSystem *(*saved_file_system)();
};

#endif
