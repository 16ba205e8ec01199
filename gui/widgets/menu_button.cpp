#include "gui/widgets/menu_button.h"

namespace GUI {

enum {
	// what a menu item answers for ids it does not redirect
	OTHER_STYLEBOX = SB_ROOT_CONTAINER,
	OTHER_BITMAP = 0,
	OTHER_CONSTANT = 0,
	OTHER_COLOR = COLOR_WINDOWTOP_FONT
};

const StyleBox &MenuButton::get_stylebox(int p_id) {

	if (p_id >= SB_BUTTON_NORMAL && p_id <= SB_BUTTON_UNCHECKED)
		return Button::get_stylebox(SB_MENUBUTTON_NORMAL + (p_id - SB_BUTTON_NORMAL));
	return Button::get_stylebox(OTHER_STYLEBOX);
}

FontID MenuButton::get_font(int) {

	return Button::get_font(FONT_MENUBUTTON);
}

BitmapID MenuButton::get_bitmap(int p_id) {

	switch (p_id) {
		case BITMAP_BUTTON_CHECKED:
			return Button::get_bitmap(BITMAP_MENUBUTTON_CHECKED);
		case BITMAP_BUTTON_UNCHECKED:
			return Button::get_bitmap(BITMAP_MENUBUTTON_UNCHECKED);
		default:
			return OTHER_BITMAP;
	}
}

int MenuButton::get_constant(int p_id) {

	switch (p_id) {
		case C_BUTTON_SEPARATION:
			return Button::get_constant(C_MENUBUTTON_SEPARATION);
		case C_BUTTON_EXTRA_MARGIN:
			return Button::get_constant(C_MENUBUTTON_EXTRA_MARGIN);
		case C_BUTTON_DISPLACEMENT:
			return Button::get_constant(C_MENUBUTTON_DISPLACEMENT);
		case C_BUTTON_CHECKBOX_SIZE:
			return Button::get_constant(C_MENUBUTTON_CHECKBOX_SIZE);
		case C_BUTTON_HAS_CHECKBOX:
			return checkable ? 1 : 0;
		default:
			return OTHER_CONSTANT;
	}
}

const Color &MenuButton::get_color(int p_id) {

	switch (p_id) {
		case COLOR_BUTTON_FONT:
			return Button::get_color(COLOR_MENUBUTTON_FONT);
		case COLOR_BUTTON_SHORTCUT_FONT:
			return Button::get_color(COLOR_MENUBUTTON_SHORTCUT_FONT);
		default:
			return Button::get_color(OTHER_COLOR);
	}
}

String MenuButton::get_type() {

	return "MenuButton";
}

void MenuButton::pressed() {

	menu_pressed_signal.call(this);
}

void MenuButton::toggled(bool p_checked) {

	menu_toggled_signal.call(this, p_checked);
}

void MenuButton::set_id(int p_id) {

	id = p_id;
}

int MenuButton::get_id() const {

	return id;
}

void MenuButton::set_data(void *p_data) {

	data = p_data;
}

void *MenuButton::get_data() const {

	return data;
}

bool MenuButton::is_checkable() const {

	return checkable;
}

MenuButton::~MenuButton() {
}

MenuButton::MenuButton(const String &p_text, BitmapID p_icon, bool p_checkable) :
		Button(p_text, p_icon),
		checkable(p_checkable),
		id(-1),
		data(nullptr) {

	set_toggle_mode(p_checkable);
}

MenuButton::MenuButton(BitmapID p_icon, bool p_checkable) :
		Button(p_icon),
		checkable(p_checkable),
		id(-1),
		data(nullptr) {

	set_toggle_mode(p_checkable);
}

} // namespace GUI
