#ifndef GUI_COMBO_BOX_H
#define GUI_COMBO_BOX_H

#include "gui/containers/box_container.h"

namespace GUI {

class Window;
class LineEdit;
class ArrowButton;
class List;

// A one-line field with a down-arrow button; the button opens a popup
// window under the field with the choices in a list. Choosing an item puts
// its text into the field and emits item_selected_signal.
class ComboBox : public HBoxContainer {

public:
	// root box of the popup: its background is the combo's popup style
	class HBCCombo : public HBoxContainer {
	public:
		const StyleBox &get_stylebox(int p_id) override;
	};

	enum Mode {
		MODE_READ_ONLY = 0,
		MODE_RENAME = 1, // RETURN in the field renames the selected item
		MODE_APPEND = 2 // RETURN in the field appends the typed text
	};

private:
	HBCCombo *popup_box;
	int mode;
	LineEdit *line_edit;
	ArrowButton *arrow;
	Point view_size;
	Window *popup;
	List *list;

	void show_popup();
	void close_popup_when_empty();
	void list_item_selected(int p_index);
	void text_entered(String p_text);

public:
	Signal<Method1<int> > item_selected_signal;

	void set_in_window() override;
	void resized(const Point &p_new_size) override;
	void skin_changed() override;
	~ComboBox() override;

	void add_string(const String &p_text, int p_position = -1);
	void add_string_sorted(const String &p_text);
	void select(int p_index);
	int get_selected() const;
	int get_string_count() const;
	String get_string(int p_index) const;
	int find_string(const String &p_text) const;
	void set_string(const String &p_text, int p_index);
	void remove_string(int p_index);
	void clear();

	LineEdit *get_line_edit() const;
	String get_text() const;

	// the popup parts, for owners that restyle them; null before the combo
	// is in a window
	Window *get_popup() const;
	List *get_list() const;
	ArrowButton *get_arrow() const;

	explicit ComboBox(int p_mode = MODE_READ_ONLY);
};

} // namespace GUI

#endif
