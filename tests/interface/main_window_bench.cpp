#include "tests/interface/main_window_bench.h"

#include "drivers/file_access.h"
#include "editing/editor_core.h"
#include "gui/drivers/file_system_posix.h"
#include "interface/pl_skin.h"

const int MainWindowBench::DEFAULT_WIDTH;
const int MainWindowBench::DEFAULT_HEIGHT;

MainWindowBench::MainWindowBench(WidgetHarness::PainterKind p_painter, bool p_real_folders, const GUI::Point &p_size) :
		h(p_painter, p_size, new PLSkin),
		saved_file_system(GUI::FileSystem::instance_func) {
	FileAccess::make_default();
	if (p_real_folders)
		GUI::FileSystemPosix::make_default();
	h.window->set_scroll_bars_take_focus(false); // as in the tracker
	ui = new Interface(h.window, &mixer, &config);
	h.settle();
}

MainWindowBench::~MainWindowBench() {
	h.timer.remove_timer(ui->get_indicator_timer_id());
	delete ui;
	GUI::FileSystem::instance_func = saved_file_system;
}
