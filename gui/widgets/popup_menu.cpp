/*
 * Builds menu items, finds them by id and reports choices. The add_item and add_check_item
 * overloads end in one that calls new_item, sets the caller's method, data, shortcut or check
 * state, and then calls finish_item, which connects the item to item_pressed or item_toggled.
 * Those handlers hide the menu and emit two signals, first with the data pointer and then without
 * it. Items live in item_box inside root_box, so clear can replace the inner box while the root
 * frame stays.
 */
#include "gui/widgets/popup_menu.h"

#include "gui/widgets/menu_button.h"
#include "gui/widgets/separator.h"

namespace GUI {

MenuButton *PopUpMenu::new_item(const String &p_text, BitmapID p_icon, bool p_checkable, int p_id, bool p_auto_id) {

	MenuButton *item = new MenuButton(p_text, p_icon, p_checkable);
	item_box->add_frame(item, 0);
	if (p_auto_id) {
		item->set_id(next_id);
		next_id++;
	} else {
		item->set_id(p_id);
		// The counter follows the last explicit id up or down: after an explicit 10 the next
		// automatic id is 11, after a later explicit 2 it is 3. Ids are not checked for
		// duplicates.
		next_id = p_id + 1;
	}
	return item;
}

// Called last when an item is added, so set_checked has run before item_toggled is connected, and
// the starting state can neither hide the menu nor be reported by its signals.
void PopUpMenu::finish_item(MenuButton *p_item) {

	item_box->request_relayout();
	if (p_item->is_checkable())
		p_item->menu_toggled_signal.connect(this, &PopUpMenu::item_toggled);
	else
		p_item->menu_pressed_signal.connect(this, &PopUpMenu::item_pressed);
}

MenuButton *PopUpMenu::find_item(int p_id) const {

	// boxes keep their children from the tail: walk back to front
	for (Container::Element *e = item_box->get_last_element(); e; e = e->prev) {
		// item_box holds separators too, and the static_cast below is valid only for a MenuButton.
		// The name must stay equal to what MenuButton::get_type returns, or no id is found.
		if (e->frame->get_type() != "MenuButton")
			continue;
		MenuButton *item = static_cast<MenuButton *>(e->frame);
		if (item->get_id() == p_id)
			return item;
	}
	return nullptr;
}

void PopUpMenu::item_pressed(MenuButton *p_item) {

	// Id and data are copied first, so both signals report the item as it was when chosen, even if
	// a handler of the first one calls clear().
	int id = p_item->get_id();
	void *data = p_item->get_data();
	hide();
	item_pressed_data_signal.call(id, data);
	item_pressed_signal.call(id);
}

void PopUpMenu::item_toggled(MenuButton *p_item, bool p_checked) {

	int id = p_item->get_id();
	void *data = p_item->get_data();
	hide();
	item_toggled_data_signal.call(id, p_checked, data);
	item_toggled_signal.call(id, p_checked);
}

/* plain items */

void PopUpMenu::add_item(BitmapID p_icon, const String &p_text, const Method &p_method, int p_shortcut) {

	MenuButton *item = new_item(p_text, p_icon, false, -1, true);
	// The method hangs on the button's own signal and finish_item connects the menu's as well, so
	// this item is also reported with its automatic id and null data.
	item->pressed_signal.connect(p_method);
	item->set_shortcut(p_shortcut);
	finish_item(item);
}

void PopUpMenu::add_item(const String &p_text, const Method &p_method, int p_shortcut) {

	add_item(-1, p_text, p_method, p_shortcut);
}

void PopUpMenu::add_item(BitmapID p_icon, const String &p_text, void *p_data, int p_shortcut) {

	MenuButton *item = new_item(p_text, p_icon, false, -1, true);
	item->set_data(p_data);
	item->set_shortcut(p_shortcut);
	finish_item(item);
}

void PopUpMenu::add_item(BitmapID p_icon, const String &p_text, int p_id, void *p_data, int p_shortcut) {

	MenuButton *item = new_item(p_text, p_icon, false, p_id, false);
	item->set_data(p_data);
	item->set_shortcut(p_shortcut);
	finish_item(item);
}

void PopUpMenu::add_item(const String &p_text, void *p_data, int p_shortcut) {

	add_item(-1, p_text, p_data, p_shortcut);
}

void PopUpMenu::add_item(const String &p_text, int p_id, void *p_data, int p_shortcut) {

	add_item(-1, p_text, p_id, p_data, p_shortcut);
}

/* check items */

void PopUpMenu::add_check_item(BitmapID p_icon, const String &p_text, const Method1<bool> &p_method, bool p_checked) {

	MenuButton *item = new_item(p_text, p_icon, true, -1, true);
	item->toggled_signal.connect(p_method);
	item->set_checked(p_checked);
	finish_item(item);
}

void PopUpMenu::add_check_item(const String &p_text, const Method1<bool> &p_method, bool p_checked) {

	add_check_item(-1, p_text, p_method, p_checked);
}

void PopUpMenu::add_check_item(BitmapID p_icon, const String &p_text, bool p_checked, void *p_data) {

	MenuButton *item = new_item(p_text, p_icon, true, -1, true);
	item->set_data(p_data);
	item->set_checked(p_checked);
	finish_item(item);
}

void PopUpMenu::add_check_item(BitmapID p_icon, const String &p_text, int p_id, bool p_checked, void *p_data) {

	MenuButton *item = new_item(p_text, p_icon, true, p_id, false);
	item->set_data(p_data);
	item->set_checked(p_checked);
	finish_item(item);
}

void PopUpMenu::add_check_item(const String &p_text, bool p_checked, void *p_data) {

	add_check_item(-1, p_text, p_checked, p_data);
}

void PopUpMenu::add_check_item(const String &p_text, int p_id, bool p_checked, void *p_data) {

	add_check_item(-1, p_text, p_id, p_checked, p_data);
}

/* structure */

void PopUpMenu::add_separator() {

	item_box->add_frame(new HSeparator, 0);
}

void PopUpMenu::clear() {

	// Replacing the whole box drops items and separators together, without having to tell them
	// apart.
	delete item_box;
	item_box = new VBoxContainer;
	root_box->add_frame(item_box, 0);
	set_size(Point(1, 1));
	next_id = 0;
}

void PopUpMenu::popup() {

	show();
	set_focus(nullptr);
}

void PopUpMenu::popup(const Point &p_pos) {

	set_pos(p_pos);
	popup();
}

/* queries */

bool PopUpMenu::has_item(int p_id) const {

	return find_item(p_id) != nullptr;
}

// The queries answer an unknown id with a neutral value: unchecked, empty text, icon -1 or null
// data. A real item can have the same values, so only has_item tells the two cases apart.
bool PopUpMenu::is_item_checked(int p_id) const {

	MenuButton *item = find_item(p_id);
	return item ? item->is_checked() : false;
}

String PopUpMenu::get_item_text(int p_id) const {

	MenuButton *item = find_item(p_id);
	return item ? item->get_text() : String();
}

BitmapID PopUpMenu::get_item_icon(int p_id) const {

	MenuButton *item = find_item(p_id);
	return item ? item->get_icon() : -1;
}

void *PopUpMenu::get_item_data(int p_id) const {

	MenuButton *item = find_item(p_id);
	return item ? item->get_data() : nullptr;
}

PopUpMenu::~PopUpMenu() {
}

PopUpMenu::PopUpMenu(Window *p_parent) :
		Window(p_parent, MODE_POPUP, PLACEMENT_KEEP_ON_SCREEN),
		next_id(0) {

	root_box = new VBoxContainer;
	set_root_frame(root_box);
	item_box = new VBoxContainer;
	root_box->add_frame(item_box, 0);
}

} // namespace GUI
