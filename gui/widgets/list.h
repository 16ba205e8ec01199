#ifndef GUI_LIST_H
#define GUI_LIST_H

#include <vector>

#include "gui/widgets/range_owner.h"

namespace GUI {

class Window;
class LineEdit;

// A scrolling list of text rows with single or multiple selection, a
// keyboard cursor, optional row numbers, type-ahead search and renaming in
// place. The first visible row is the value of its range, so a scroll bar
// bound to the same range scrolls it.
class List : public RangeOwner {

public:
	struct Item {
		String text;
		bool selected;
		Item *next;

		Item(const String &p_text) :
				text(p_text), selected(false), next(nullptr) {}
	};

	enum {
		DEFAULT_EDITOR_MAX_LENGTH = 128,
		MAX_NUMBER_DIGITS = 32,
		SEARCH_RESET_MS = 1500,
		WHEEL_ROWS = 4
	};

private:
	class RenameEditor;

	int cursor;
	int scroll_row;
	Item *items;
	bool multi_select;
	Point view_size;
	bool editable;
	bool hover_tracking;
	int hover_row;
	int number_base;
	int number_digits;
	int editor_max_length;
	Window *editor_window;
	LineEdit *editor;
	int edit_index;
	bool edit_opened_by_press; // the last press on a row opened the editor
	bool incremental_search;
	int search_timer;
	String search_text;

	Item *get_item(int p_index) const;
	void set_scroll_row(int p_row);
	// the range's maximum follows the item count; the view stays inside it
	void items_changed();
	void scroll_into_view();
	int get_row_at(const Point &p_pos, bool p_limit_to_visible);
	String get_row_text(int p_index, const Item *p_item);
	void begin_edit(int p_index);
	void end_edit();
	void editor_text_entered(String p_text);
	void editor_double_clicked();
	void search_timeout();
	void remove_search_timer();
	void type_ahead(unsigned long p_unicode);
	bool key_single(unsigned long p_code);
	bool key_multi(unsigned long p_code);
	void key_return();

public:
	Signal<Method1<int> > cursor_moved_signal;
	Signal<Method1<int> > item_selected_signal;
	Signal<Method1<int> > item_activated_signal;
	Signal<Method2<int, String> > item_edited_signal;
	Signal<Method> selection_changed_signal;
	Signal<Method> return_pressed_signal;

	void set_in_window() override;
	void resized(const Point &p_new_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const Point &p_pos, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	String get_type() override;
	~List() override;
	Point compute_minimum_size() override;
	void value_changed(double p_value) override;
	void range_set() override;

	/* settings */

	void set_multi_select(bool p_multi);
	bool is_multi_select() const;
	void set_hover_tracking(bool p_tracking);
	void set_editable(bool p_editable);
	bool is_editable() const;
	void set_number_base(int p_base);
	void set_number_digits(int p_digits);
	int get_number_digits() const;
	void set_incremental_search(bool p_on);
	void set_editor_max_length(int p_length);
	int get_editor_max_length() const;

	/* items */

	void insert_string(const String &p_text, int p_position = -1);
	void add_string_sorted(const String &p_text);
	// Each text where add_string_sorted, called for them in order, puts it
	// in a sorted list, with one sort and one pass over the list.
	void add_strings_sorted(const std::vector<String> &p_texts);
	void set_string(const String &p_text, int p_index);
	void remove_string(int p_index);
	void clear();
	int get_string_count() const;
	String get_string(int p_index) const;
	int find_string(const String &p_text) const;

	/* selection and cursor */

	void select(int p_index, bool p_clear_others = false);
	void unselect(int p_index);
	bool is_selected(int p_index) const;
	int get_selected_count() const;
	int get_selected(int p_n = 0) const;
	String get_selected_string(int p_n = 0) const;
	void set_cursor(int p_index);
	int get_cursor() const;

	/* view */

	int get_scroll_row() const;
	int get_row_height();
	int get_visible_rows();
	int get_full_height();
	int get_hover_row() const;
	String get_search_text() const;

	// the rename editor, null before the list is in a window
	Window *get_editor_window() const;
	LineEdit *get_editor() const;

	List();
};

} // namespace GUI

#endif
