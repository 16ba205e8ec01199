#ifndef GUI_POPUP_MENU_H
#define GUI_POPUP_MENU_H

#include "gui/base/window.h"
#include "gui/containers/box_container.h"

namespace GUI {

class MenuButton;

// A popup window listing plain and check items, with separators. A choice
// hides the popup first and is reported afterwards; Escape or a press
// outside closes it without a report. Items get automatic ids unless the
// caller names one; automatic ids continue after the last explicit id.
class PopUpMenu : public Window {

	VBoxContainer *item_box;
	VBoxContainer *root_box;
	int next_id;

	MenuButton *new_item(const String &p_text, BitmapID p_icon, bool p_checkable, int p_id, bool p_auto_id);
	void finish_item(MenuButton *p_item);
	// the first item with the id in order of adding, or null
	MenuButton *find_item(int p_id) const;

	void item_pressed(MenuButton *p_item);
	void item_toggled(MenuButton *p_item, bool p_checked);

public:
	Signal<Method2<int, void *> > item_pressed_data_signal;
	Signal<Method3<int, bool, void *> > item_toggled_data_signal;
	Signal<Method1<int> > item_pressed_signal;
	Signal<Method2<int, bool> > item_toggled_signal;

	/* plain items; a shortcut of 0 shows no shortcut text */

	void add_item(BitmapID p_icon, const String &p_text, const Method &p_method, int p_shortcut = 0);
	void add_item(const String &p_text, const Method &p_method, int p_shortcut = 0);
	void add_item(BitmapID p_icon, const String &p_text, void *p_data, int p_shortcut = 0);
	void add_item(BitmapID p_icon, const String &p_text, int p_id, void *p_data, int p_shortcut = 0);
	void add_item(const String &p_text, void *p_data, int p_shortcut = 0);
	void add_item(const String &p_text, int p_id, void *p_data, int p_shortcut = 0);

	/* check items */

	void add_check_item(BitmapID p_icon, const String &p_text, const Method1<bool> &p_method, bool p_checked);
	void add_check_item(const String &p_text, const Method1<bool> &p_method, bool p_checked);
	void add_check_item(BitmapID p_icon, const String &p_text, bool p_checked, void *p_data);
	void add_check_item(BitmapID p_icon, const String &p_text, int p_id, bool p_checked, void *p_data);
	void add_check_item(const String &p_text, bool p_checked, void *p_data);
	void add_check_item(const String &p_text, int p_id, bool p_checked, void *p_data);

	void add_separator();
	// removes every item and separator; automatic ids start at 0 again
	void clear();

	// shown with no item focused
	void popup();
	// at p_pos, relative to the parent window
	void popup(const Point &p_pos);

	bool has_item(int p_id) const;
	bool is_item_checked(int p_id) const;
	String get_item_text(int p_id) const;
	BitmapID get_item_icon(int p_id) const;
	void *get_item_data(int p_id) const;

	~PopUpMenu() override;
	PopUpMenu(Window *p_parent);
};

} // namespace GUI

#endif
