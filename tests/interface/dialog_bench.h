#ifndef TESTS_INTERFACE_DIALOG_BENCH_H
#define TESTS_INTERFACE_DIALOG_BENCH_H

#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "gui/base/window.h"
#include "interface/config_file.h"
#include "interface/pl_skin.h"
#include "tests/gui/manual_timer.h"
#include "tests/gui/widget_harness.h"
#include "tests/temp_dir.h"

// A recording painter with a list of fullscreen modes: switching to a mode
// makes it the screen size, switching back gives the size from before.
class ModePainter : public ScreenRecordingPainter {
public:
	std::vector<GUI::Point> modes;
	bool fullscreen = false;
	GUI::Point windowed_size;
	int flushes = 0; // whole-screen updates
	std::vector<int> switches; // mode index per switch to fullscreen, -1 per switch back

	void update_screen() override { flushes++; }
	int get_fullscreen_mode_count() const override { return (int)modes.size(); }
	GUI::Point get_fullscreen_mode(int p_index) const override;
	void set_fullscreen(bool p_fullscreen, int p_mode_index) override;
	bool is_fullscreen() const override { return fullscreen; }

	explicit ModePainter(const GUI::Point &p_screen_size);
};

// A root window on a ModePainter with the tracker's skin and a hand-moved
// timer, for dialogs that are child windows of it. Input goes in screen
// coordinates through the root window, each followed by its update pass.
struct DialogBench {
	ModePainter painter;
	ManualTimer timer;
	PLSkin skin;
	GUI::Window window;

	void settle();
	// screen position of a point of a frame inside a window
	static GUI::Point screen_pos(GUI::Frame *p_frame, const GUI::Point &p_local);
	static GUI::Point screen_center(GUI::Frame *p_frame);
	void click(const GUI::Point &p_pos);
	void click(GUI::Frame *p_frame) { click(screen_center(p_frame)); }
	void key_tap(unsigned long p_keycode, int p_modifiers = 0);
	// opens a combo's popup with its arrow and clicks the item's row
	void choose(GUI::Frame *p_combo, int p_index);

	explicit DialogBench(const GUI::Point &p_size = GUI::Point(640, 480));
	~DialogBench();
};

// "plumo.cfg" in a folder of its own, read and written through ConfigFile.
struct ConfigBench {
	TempDir dir;
	FileAccess file;
	ConfigFile config;

	// writes the text as the file and reads it; false when reading failed
	bool load(const std::string &p_text);
	// saves and gives the bytes written
	std::string save();

	ConfigBench();
};

#endif
