#ifndef INTERFACE_PATTERN_SCREEN_H
#define INTERFACE_PATTERN_SCREEN_H

#include "gui/containers/box_container.h"

class EditorCore;
class OrderListEditor;
class PatternEditor;
class PatternEditorRows;
class PatternEditorTop;
class TrackerCore;

namespace GUI {
class ArrowButton;
class Button;
class ComboBox;
class HScrollBar;
class SpinBox;
class VScrollBar;
class Window;
class WindowBox;
} // namespace GUI

// The Patterns page: the pattern grid with its row numbers, channel headers
// and scroll bars, the order list, the pattern selector, the undo list and
// the Editing Options window. It keeps the widgets, the editing core's view
// and the song in step and follows the play position; the editing itself
// is the widgets' and the editing core's.
class PatternScreen : public GUI::VBoxContainer {

	PatternEditor *pattern_editor;
	PatternEditorRows *pattern_rows;
	PatternEditorTop *pattern_top;
	OrderListEditor *order_list;
	GUI::VScrollBar *order_scroll;
	GUI::VScrollBar *row_scroll;
	GUI::HScrollBar *channel_scroll;
	GUI::VBoxContainer *order_list_column;
	GUI::ArrowButton *order_list_toggle;
	GUI::SpinBox *pattern_spin;
	EditorCore *editor;
	bool scroll_sync; // the screen writes the scroll bars
	bool pattern_sync; // the screen writes the pattern box and scroll ranges
	GUI::Window *options_window; // owned
	GUI::ComboBox *undo_list;
	GUI::SpinBox *cursor_step_spin;
	GUI::SpinBox *highlight_major_spin;
	GUI::SpinBox *highlight_minor_spin;
	GUI::Button *instrument_mask_button;
	GUI::Button *volume_mask_button;
	GUI::Button *command_mask_button;
	GUI::SpinBox *pattern_length_spin;
	GUI::SpinBox *apply_next_spin;
	GUI::WindowBox *options_box;
	bool options_fill; // show_options is filling the window
	bool length_edited; // the length field changed since the window opened

	void build_top_bar();
	void build_body();
	void build_options_window(GUI::Window *p_parent);
	void repaint_grid_parts();

	void pattern_number_changed(double p_value);
	void undo_selected();
	void channel_mute_changed();
	void update_scroll_pages();
	void editor_wheel_scrolled(GUI::Direction p_direction);
	void row_scroll_changed(double p_value);
	void channel_scroll_changed(double p_value);
	void options_value_changed(double p_value);
	void options_changed();
	void pattern_length_edited(double p_value);
	void apply_pattern_length();

public:
	enum {
		MAX_HIGHLIGHT_MINOR = 32,
		MAX_HIGHLIGHT_MAJOR = 128,
		MIN_PATTERN_LENGTH = 1, // an XM pattern may be this short
		MAX_PATTERN_LENGTH = 256,
	};

	void set_in_window() override;

	void update_from_song();
	void update_playback_position();
	void handle_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void focus_pattern_editor();
	void focus_order_list();
	void toggle_order_list();
	void show_options();
	void sync_scroll_bars();
	void sync_pattern();
	void update_undo_list();

	// parts of the page, for the main window and tests
	PatternEditor *get_pattern_editor() const { return pattern_editor; }
	PatternEditorRows *get_pattern_rows() const { return pattern_rows; }
	PatternEditorTop *get_pattern_top() const { return pattern_top; }
	OrderListEditor *get_order_list() const { return order_list; }
	GUI::VScrollBar *get_order_scroll() const { return order_scroll; }
	GUI::VScrollBar *get_row_scroll() const { return row_scroll; }
	GUI::HScrollBar *get_channel_scroll() const { return channel_scroll; }
	GUI::VBoxContainer *get_order_list_column() const { return order_list_column; }
	GUI::ArrowButton *get_order_list_toggle() const { return order_list_toggle; }
	GUI::SpinBox *get_pattern_spin() const { return pattern_spin; }
	GUI::ComboBox *get_undo_list() const { return undo_list; }
	GUI::Window *get_options_window() const { return options_window; }
	GUI::SpinBox *get_cursor_step_spin() const { return cursor_step_spin; }
	GUI::SpinBox *get_highlight_major_spin() const { return highlight_major_spin; }
	GUI::SpinBox *get_highlight_minor_spin() const { return highlight_minor_spin; }
	GUI::Button *get_instrument_mask_button() const { return instrument_mask_button; }
	GUI::Button *get_volume_mask_button() const { return volume_mask_button; }
	GUI::Button *get_command_mask_button() const { return command_mask_button; }
	GUI::SpinBox *get_pattern_length_spin() const { return pattern_length_spin; }
	GUI::SpinBox *get_apply_next_spin() const { return apply_next_spin; }

	explicit PatternScreen(TrackerCore *p_core);
	~PatternScreen() override;
};

#endif
