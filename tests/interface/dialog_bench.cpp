/*
 * Builds the simulated screen and windows that dialog tests run on. click() and key_tap() send a
 * press and a release to the root window and then settle(), so a test reads the state after
 * pending updates ran. choose() is layered on click() and screen_pos(), which turn a frame's local
 * point into screen coordinates. ConfigBench instead sends text through real files in its
 * temporary folder.
 */
#include "tests/interface/dialog_bench.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "gui/base/frame.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/list.h"
#include "tests/interface/config_recorder.h"

/* ModePainter */

GUI::Point ModePainter::get_fullscreen_mode(int p_index) const {
	if (p_index < 0 || p_index >= (int)modes.size())
		return GUI::Point();
	return modes[p_index];
}

void ModePainter::set_fullscreen(bool p_fullscreen, int p_mode_index) {
	if (p_fullscreen) {
		if (p_mode_index < 0 || p_mode_index >= (int)modes.size())
			return;
		// Saved only when leaving windowed mode: going 640x480, mode 0, mode 1 and back must
		// restore 640x480, not the size of mode 0.
		if (!fullscreen)
			windowed_size = screen_size;
		screen_size = modes[p_mode_index];
		fullscreen = true;
		switches.push_back(p_mode_index);
	} else {
		// Switching back while already windowed keeps screen_size, since windowed_size may never
		// have been set, but still records -1.
		if (fullscreen)
			screen_size = windowed_size;
		fullscreen = false;
		switches.push_back(-1);
	}
}

namespace {

enum {
	FONT_FIRST = 32,
	FONT_COUNT = 96,
	FONT_WIDTH = 8,
	FONT_HEIGHT = 13,
	FONT_ASCENT = 11
};

} // namespace

ModePainter::ModePainter(const GUI::Point &p_screen_size) {
	screen_size = p_screen_size;
	GUI::BitmapID sheet = create_bitmap(GUI::Point(FONT_WIDTH * FONT_COUNT, FONT_HEIGHT), 0, false);
	GUI::FontID font = create_font(FONT_HEIGHT, FONT_ASCENT);
	// Glyphs sit side by side in one row: 'A' is code 65, so k is 33 and its cell starts at x 264.
	for (int k = 0; k < FONT_COUNT; k++)
		font_add_char(font, (char16_t)(FONT_FIRST + k), sheet, GUI::Rect(FONT_WIDTH * k, 0, FONT_WIDTH, FONT_HEIGHT), 0);
	font_bitmap = sheet;
	font_first_char = FONT_FIRST;
	font_cell_width = FONT_WIDTH;
}

/* DialogBench */

void DialogBench::settle() {
	window.process_updates();
}

GUI::Point DialogBench::screen_pos(GUI::Frame *p_frame, const GUI::Point &p_local) {
	GUI::Window *w = p_frame->get_window();
	GUI::Point origin = w ? w->get_global_pos() : GUI::Point();
	return origin + p_frame->get_global_pos() + p_local;
}

GUI::Point DialogBench::screen_center(GUI::Frame *p_frame) {
	GUI::Point s = p_frame->get_size();
	return screen_pos(p_frame, GUI::Point(s.x / 2, s.y / 2));
}

void DialogBench::click(const GUI::Point &p_pos) {
	window.mouse_motion(p_pos, GUI::Point(), 0);
	window.mouse_button(p_pos, 1, true, 0);
	window.mouse_button(p_pos, 1, false, 0);
	settle();
}

void DialogBench::key_tap(unsigned long p_keycode, int p_modifiers) {
	window.key(0, p_keycode, true, false, p_modifiers);
	window.key(0, p_keycode, false, false, p_modifiers);
	settle();
}

void DialogBench::choose(GUI::Frame *p_combo, int p_index) {
	GUI::ComboBox *combo = dynamic_cast<GUI::ComboBox *>(p_combo);
	ASSERT_TRUE(combo != nullptr);
	click(combo->get_arrow());
	ASSERT_TRUE(combo->get_popup() && combo->get_popup()->is_visible());
	GUI::List *list = combo->get_list();
	list->get_range()->set_value(p_index);
	settle();
	// Read after settle(), because setting the value may scroll the list. Spare height is split
	// above and below the rows: with height 100 and six rows of 16, top is 2 and visible row 2 is
	// clicked at y 42.
	int row = p_index - list->get_scroll_row();
	int rh = list->get_row_height();
	int top = (list->get_full_height() - list->get_string_count() * rh) / 2;
	click(screen_pos(list, GUI::Point(list->get_size().x / 2, top + row * rh + rh / 2)));
	ASSERT_FALSE(combo->get_popup()->is_visible());
}

DialogBench::DialogBench(const GUI::Point &p_size) :
		painter(p_size),
		window(&painter, &timer, &skin) {
	window.set_root_frame(new GUI::VBoxContainer); // the window owns it
	window.set_size(p_size);
}

DialogBench::~DialogBench() {
}

/* ConfigBench */

bool ConfigBench::load(const std::string &p_text) {
	dir.write("plumo.cfg", p_text);
	config.set_path(text_of(dir.file("plumo.cfg")));
	// ConfigFile::load() returns true on failure, hence the negation.
	return !config.load();
}

std::string ConfigBench::save() {
	config.set_path(text_of(dir.file("saved.cfg")));
	// Keeps what save() prints out of the test log; the capture must end before the expectation
	// reports.
	testing::internal::CaptureStdout();
	bool failed = config.save();
	testing::internal::GetCapturedStdout();
	EXPECT_FALSE(failed);
	return dir.read("saved.cfg");
}

ConfigBench::ConfigBench() :
		config(&file) {
}
