#ifndef TESTS_GUI_WINDOW_TEST_SUPPORT_H
#define TESTS_GUI_WINDOW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/container.h"
#include "gui/base/frame.h"
#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "tests/gui/recording_painter.h"

// Headless helpers for driving windows and frames in tests.

// Recording painter that also keeps the rectangles copied to the display.
class ProbePainter : public RecordingPainter {
public:
	std::vector<GUI::Rect> screen_rects;
	int full_screen_updates = 0;

	void update_screen() override { full_screen_updates++; }
	void update_screen_rect(const GUI::Rect &p_rect) override { screen_rects.push_back(p_rect); }

	ProbePainter() { screen_size = GUI::Point(750, 550); }
};

// Timer service that never fires.
class NullTimer : public GUI::Timer {
public:
	int create_timer(const GUI::Method &, int) override { return -1; }
	void remove_timer(int) override {}
	int get_interval(int) const override { return -1; }
	void set_interval(int, int) override {}
	unsigned int get_ticks() const override { return 0; }
};

// Shared event log: one line per notice, "name:event ..." .
struct EventLog {
	std::vector<std::string> lines;

	void add(const std::string &p_line) { lines.push_back(p_line); }
	void clear() { lines.clear(); }
	// lines that start with p_prefix, in order
	std::vector<std::string> with_prefix(const std::string &p_prefix) const;
	bool has(const std::string &p_line) const;
};

// Leaf widget that logs every notice and input it gets.
class ProbeWidget : public GUI::Widget {
public:
	std::string name;
	EventLog *log;
	GUI::Point content_minimum;
	bool consume_keys = false;
	bool update_while_drawing = false;
	std::vector<GUI::Rect> drawn; // exposed rects
	bool *destroyed = nullptr;

	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const GUI::Point &p_pos, int p_modifiers) override;
	void mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	void mouse_enter() override;
	void mouse_leave() override;
	void focus_enter() override;
	void focus_exit() override;
	void window_hid() override;
	void skin_changed() override;
	void resized(const GUI::Point &p_size) override;
	GUI::Point compute_minimum_size() override { return content_minimum; }

	~ProbeWidget() override;
	ProbeWidget(const std::string &p_name, EventLog *p_log, int p_focus_mode = 0);
};

// Container that puts each child at a fixed rectangle given when it is
// added; its minimum is the bounding box of those rectangles.
class PlaceContainer : public GUI::Container {

	struct PlaceElement : public GUI::Container::Element {
		GUI::Rect place;
	};

public:
	GUI::Point compute_minimum_size() override;
	void layout(const GUI::Point &p_inner_size) override;
	Element *create_element() override { return new PlaceElement; }

	// added at the head like the boxes: Tab reaches children in the order
	// they are placed
	void place(GUI::Frame *p_frame, const GUI::Rect &p_rect);
	// move a child; asks for a new layout through minimum_size_changed
	void move(GUI::Frame *p_frame, const GUI::Rect &p_rect);
};

// Skin whose container style boxes have no margins, so frame positions are
// plain numbers.
class FlatSkin : public GUI::Skin {
public:
	FlatSkin();
};

// A root window (750 by 550 unless a fixture sets root_size first) over the
// probe painter, a timer that never fires and the flat skin, with a
// PlaceContainer as its root frame, laid out once; helpers place probe
// widgets and make child windows.
struct WindowFixture : public ::testing::Test {
	ProbePainter painter;
	NullTimer timer;
	FlatSkin skin;
	EventLog log;
	GUI::Point root_size = GUI::Point(750, 550);
	GUI::Window *root = nullptr;
	PlaceContainer *top = nullptr;

	void SetUp() override;
	void TearDown() override;

	// a probe widget logging into log, placed at p_rect in p_in
	ProbeWidget *add(PlaceContainer *p_in, const char *p_name, const GUI::Rect &p_rect, int p_focus = 0);
	// a child window whose root frame (a PlaceContainer) needs p_min
	GUI::Window *make_window(GUI::Window *p_parent, int p_mode, int p_placement, const GUI::Point &p_min,
			PlaceContainer **r_frame = nullptr);
	// a child window kept on screen at p_rect; popup() makes a popup one
	GUI::Window *child(GUI::Window *p_parent, const GUI::Rect &p_rect, PlaceContainer **r_frame,
			int p_mode = GUI::Window::MODE_NORMAL);
	GUI::Window *popup(GUI::Window *p_parent, const GUI::Rect &p_rect, PlaceContainer **r_frame,
			int p_mode = GUI::Window::MODE_POPUP) {
		return child(p_parent, p_rect, r_frame, p_mode);
	}
	// runs the update pass, then forgets the log and the copied rectangles
	void settle();
};

#endif
