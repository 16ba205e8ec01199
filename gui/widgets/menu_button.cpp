/*
 * Draws a button with the menu-button skin entries and reports presses and toggles with a pointer
 * to itself. One handler can therefore serve many items, as in PopUpMenu, which reads the id and
 * data back from the item it is handed.
 */
#include "gui/widgets/menu_button.h"

namespace GUI {

namespace {

// the menu-button entries, read wherever a button reads its own
const Button::SkinRedirect MENUBUTTON_SKIN = {
	SB_MENUBUTTON_NORMAL,
	FONT_MENUBUTTON,
	BITMAP_MENUBUTTON_CHECKED,
	BITMAP_MENUBUTTON_UNCHECKED,
	C_MENUBUTTON_SEPARATION,
	C_MENUBUTTON_EXTRA_MARGIN,
	C_MENUBUTTON_DISPLACEMENT,
	C_MENUBUTTON_CHECKBOX_SIZE,
	COLOR_MENUBUTTON_FONT,
	COLOR_MENUBUTTON_SHORTCUT_FONT
};

} // namespace

const StyleBox &MenuButton::get_stylebox(int p_id) {

	return redirect_stylebox(MENUBUTTON_SKIN, p_id);
}

FontID MenuButton::get_font(int) {

	return redirect_font(MENUBUTTON_SKIN);
}

BitmapID MenuButton::get_bitmap(int p_id) {

	return redirect_bitmap(MENUBUTTON_SKIN, p_id);
}

int MenuButton::get_constant(int p_id) {

	return redirect_constant(MENUBUTTON_SKIN, p_id, checkable);
}

const Color &MenuButton::get_color(int p_id) {

	return redirect_color(MENUBUTTON_SKIN, p_id);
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

// The pointer is stored as given and not freed by the destructor, so what it points to stays the
// caller's to release.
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

// checkable is set only at construction and also decides toggle mode. PopUpMenu::finish_item reads
// it to choose which of the two signals to connect. The id stays -1 until set_id.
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
