#ifndef INTERFACE_PATTERN_EDITOR_H
#define INTERFACE_PATTERN_EDITOR_H

#include "gui/base/frame.h"

class EditorCore;
class PatternTranspose;
class Song;
struct PatternGeometry;

namespace GUI {
class MarginGroup;
class SpinBox;
class VBoxContainer;
class Window;
} // namespace GUI

// The pattern grid: the editing core's current pattern as rows by channels,
// one 13-character cell per channel and row. It holds no pattern state: the
// view, cursor, block and undo list live in the editing core; keys and the
// mouse become editing-core operations and the signals report what changed.
class PatternEditor : public GUI::Widget {

	Song *song;
	EditorCore *editor;
	GUI::Point view_size;
	int press_channel;
	int press_row;
	bool press_pending;
	bool dragging;

	// the block command windows, child windows of the grid's window (which
	// owns them); null until the grid is in a window
	GUI::Window *volume_scale_window;
	GUI::SpinBox *amplify_spin;
	GUI::MarginGroup *amplify_group;
	GUI::Window *time_scale_window;
	GUI::VBoxContainer *stretch_curve_box;
	GUI::SpinBox *initial_stretch_spin;
	GUI::SpinBox *final_stretch_spin;
	GUI::SpinBox *total_stretch_spin;
	GUI::SpinBox *offset_spin;
	bool time_scale_linear;
	PatternTranspose *transpose_window;

	bool has_pattern() const;
	bool row_is_highlight(int p_row, int p_interval) const;
	bool in_block(int p_channel, int p_row) const;
	void repaint_after_key(int p_old_cursor_row);
	bool cursor_action_code(int p_raw_code) const;

	// the windows of the block commands; nothing before they are built
	void open_volume_scale_window();
	void open_time_scale_window(bool p_show_stretch_fields);
	void open_reassign_window();
	void build_volume_scale_window(GUI::Window *p_parent);
	void build_time_scale_window(GUI::Window *p_parent);
	void volume_scale_entered(GUI::String p_text);
	void notes_reassigned();

public:
	// a grid position mapped to a cell of the current pattern
	struct Cell {
		int channel = 0;
		int row = 0;
		int field = 0;
		bool outside = false;
	};

	GUI::Signal<GUI::Method1<GUI::Direction> > wheel_scrolled;
	GUI::Signal<GUI::Method> undo_list_changed;
	GUI::Signal<GUI::Method1<int> > instrument_changed;
	GUI::Signal<GUI::Method> view_changed;
	GUI::Signal<GUI::Method> view_size_changed;
	GUI::Signal<GUI::Method> pattern_changed;

	GUI::Point get_view_size() const;

	void volume_scale_apply();
	void time_scale_apply();

	// the block command windows and their fields, for the screen and tests
	GUI::Window *get_volume_scale_window() const { return volume_scale_window; }
	GUI::SpinBox *get_amplify_spin() const { return amplify_spin; }
	GUI::Window *get_time_scale_window() const { return time_scale_window; }
	GUI::VBoxContainer *get_stretch_curve_box() const { return stretch_curve_box; }
	GUI::SpinBox *get_initial_stretch_spin() const { return initial_stretch_spin; }
	GUI::SpinBox *get_final_stretch_spin() const { return final_stretch_spin; }
	GUI::SpinBox *get_total_stretch_spin() const { return total_stretch_spin; }
	GUI::SpinBox *get_offset_spin() const { return offset_spin; }
	bool is_time_scale_linear() const { return time_scale_linear; }
	PatternTranspose *get_transpose_window() const { return transpose_window; }

	int get_char_width();
	int get_column_width();
	int get_row_height();
	int get_font_height();
	Cell get_cell_at(const GUI::Point &p_pos);
	void update_visible_area();
	void draw_rows(const GUI::Rect &p_exposed);
	void draw_row(int p_visible_row);
	void draw_cursor();
	// a cell's 13 characters at their places from the text start
	void draw_cell_text(const PatternGeometry &p_geometry, const char *p_text, const GUI::Point &p_pos, GUI::FontID p_font, const GUI::Color &p_color);

	void set_in_window() override;
	void resized(const GUI::Point &p_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;

	explicit PatternEditor(EditorCore *p_editor);
	~PatternEditor() override;
};

#endif
