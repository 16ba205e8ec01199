#ifndef GUI_LINE_EDIT_H
#define GUI_LINE_EDIT_H

#include "gui/base/frame.h"

namespace GUI {

// One line of editable text in a framed strip: a cursor, a selection made
// with the mouse or Shift and the cursor keys, the clipboard of its window
// tree (Window::get_clipboard), one step of undo and an optional length limit.
class LineEdit : public Widget {

	Point size;
	bool editable;
	String undo_text;
	String text;
	int cursor_pos;
	int scroll_pos;
	int max_length;
	int sel_begin;
	int sel_end;
	int sel_anchor;
	bool sel_active;
	bool mouse_selecting;
	bool shift_selecting;

	// the text width minus the margins; may be negative
	int get_text_area_width();
	int get_char_width(int p_index);

	void insert_text(const String &p_text);
	void delete_selection();
	void cut_selection();
	void copy_selection();
	void paste();
	// the window tree's clipboard; empty outside a window
	String get_clipboard();
	void set_clipboard(const String &p_text);
	void backspace();
	void emit_text_changed();
	void clear_selection();
	void update_selection();
	void shift_selection_begin(bool p_shift);
	void shift_selection_end(bool p_shift);
	void set_scroll_pos(int p_pos);
	void set_cursor_at_x(int p_x);
	void undo();

public:
	Signal<Method1<String> > text_changed_signal;
	Signal<Method1<String> > text_entered_signal;
	Signal<Method> editing_left_signal;

	void resized(const Point &p_new_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	void focus_exit() override;
	void window_hid() override;
	~LineEdit() override;
	Point compute_minimum_size() override;

	String get_text() const;
	void set_text(const String &p_text);
	void clear();
	void set_max_length(int p_length);
	int get_max_length() const;
	void select_all();
	void set_editable(bool p_editable);
	bool is_editable() const;
	int get_cursor_pos() const;
	void set_cursor_pos(int p_pos);
	int get_scroll_pos() const;

	bool has_selection() const;
	int get_selection_begin() const;
	int get_selection_end() const;

	LineEdit(const String &p_text = String());
};

} // namespace GUI

#endif
