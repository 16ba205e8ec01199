#ifndef TESTS_INTERFACE_PATTERN_PAGE_BENCH_H
#define TESTS_INTERFACE_PATTERN_PAGE_BENCH_H

#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "gui/base/container.h"
#include "gui/base/window.h"
#include "gui/widgets/button.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/tracker_core.h"
#include "interface/default_key_binds.h"
#include "interface/pl_skin.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/pattern.h"
#include "song/song.h"
#include "tests/editing/editor_core_fixture.h"
#include "tests/gui/widget_harness.h"

// A tracker core over a silent mixer, the default key bindings and a
// harness window with the tracker skin: what the Patterns page runs on.
struct PatternPageBench {
	// with the harness font (8 by 13) and the tracker skin's separations
	enum {
		CHAR_W = 8,
		FONT_H = 13,
		ORDER_ROW_H = 13 + 2,
		GRID_COLUMN_W = 13 * CHAR_W + 5,
		GRID_ROW_H = 13 + 1,
	};

	// the tracker core loads through the default file access
	struct FileAccessDefault {
		FileAccessDefault() { FileAccess::make_default(); }
	} file_access;
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
	KeyBindList bindings;
	SilentMixer mixer;
	TrackerCore core;
	Song &song;
	EditorCore &editor;
	Player &player;
	WidgetHarness h;

	explicit PatternPageBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_RECORDING, GUI::Point p_window = GUI::Point(800, 600)) :
			core(&mixer),
			song(*core.song),
			editor(*core.editor),
			player(*core.player),
			h(p_kind, p_window, new PLSkin) {
		set_default_key_binds();
	}

	ScreenRecordingPainter *rec() { return h.get_recorder(); }

	// the frame's centre on the screen, also inside a child window
	GUI::Point screen_center(GUI::Frame *p_frame) {
		GUI::Window *w = p_frame->get_window();
		return (w ? w->get_global_pos() : GUI::Point()) + h.center_of(p_frame);
	}
	void click_on(GUI::Frame *p_frame) { h.click(screen_center(p_frame)); }

	// presses the key bound to the action, with the modifiers of its binding
	void press_action(int p_action, unsigned long p_unicode = 0) {
		int code = KeyBindList::get_bind_code(p_action);
		h.key_press(code & KEY_CODE_MASK, code & ~KEY_CODE_MASK, p_unicode);
	}
	std::string cell_text(int p_channel, int p_row) {
		char out[14];
		editor.get_cell_text(p_channel, p_row, out);
		return out;
	}
	void mark_block(int p_begin_channel, int p_begin_row, int p_end_channel, int p_end_row) {
		editor.block_begin_channel = p_begin_channel;
		editor.block_begin_row = p_begin_row;
		editor.block_end_channel = p_end_channel;
		editor.block_end_row = p_end_row;
		editor.block_active = true;
	}
	void set(int p_channel, int p_row, const Note &p_note, int p_pattern = -1) {
		song.get_pattern(p_pattern < 0 ? editor.current_pattern : p_pattern)->set_note((uint8_t)p_channel, (uint16_t)p_row, p_note);
	}
	Note get(int p_channel, int p_row, int p_pattern = -1) {
		return song.get_pattern(p_pattern < 0 ? editor.current_pattern : p_pattern)->get_note((uint8_t)p_channel, (uint16_t)p_row);
	}
};

// the first button with that text in the frame's tree, or in a window's
struct BlockFinder {
	static GUI::Button *find(GUI::Frame *p_frame, const std::string &p_text) {
		if (GUI::Button *button = dynamic_cast<GUI::Button *>(p_frame))
			return std::string(button->get_text().ascii().get_data()) == p_text ? button : nullptr;
		GUI::Container *c = dynamic_cast<GUI::Container *>(p_frame);
		if (!c)
			return nullptr;
		for (GUI::Container::ChildIterator it = c->get_first_child(); it.frame; it = c->get_next_child(it))
			if (GUI::Button *found = find(it.frame, p_text))
				return found;
		return nullptr;
	}
	static GUI::Button *find(GUI::Window *p_window, const std::string &p_text) {
		return p_window ? find(p_window->get_root_frame(), p_text) : nullptr;
	}
};

struct SignalCounter : public GUI::SignalTarget {
	int count = 0;
	void bump() { count++; }
};

#endif
