#ifndef GUI_TEXT_EDIT_H
#define GUI_TEXT_EDIT_H

#include <deque>

#include "gui/widgets/range_owner.h"

namespace GUI {

// Multi-line plain text with one cursor. The first visible line is the value
// of the owned range, so a scroll bar bound to it follows and drives the
// view; the view scrolls sideways to keep the cursor visible.
class TextEdit : public RangeOwner {

	int remembered_x;
	int cursor_col;
	int cursor_row;
	int scroll_x;
	int scroll_row;
	Point size;
	std::deque<String> lines;
	bool busy;

	int get_line_height();
	int get_visible_lines();
	int get_text_width(int p_count, const String &p_line);
	int get_column_at_x(int p_x, const String &p_line);
	void adjust_view();
	void insert_at_cursor(const String &p_text);
	void new_line();
	void backspace();
	void delete_forward();

public:
	Signal<Method> text_changed_signal;

	void resized(const Point &p_new_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	~TextEdit() override;
	Point compute_minimum_size() override;
	void value_changed(double p_value) override;

	// the lines joined by line feeds, as set or typed
	String get_text() const;
	void set_text(const String &p_text);
	void clear();
	void insert_text(const String &p_text);

	void set_cursor_row(int p_row);
	void set_cursor_col(int p_col);
	int get_cursor_row() const;
	int get_cursor_col() const;
	int get_scroll_row() const;
	int get_scroll_x() const;
	int get_line_count() const;
	String get_line(int p_index) const;

	TextEdit();
};

} // namespace GUI

#endif
