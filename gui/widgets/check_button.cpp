#include "gui/widgets/check_button.h"

namespace GUI {

enum {
	// what a check button answers for ids it does not redirect
	OTHER_STYLEBOX = SB_ROOT_CONTAINER,
	OTHER_BITMAP = 0,
	OTHER_CONSTANT = 0,
	OTHER_COLOR = COLOR_WINDOWTOP_FONT
};

const StyleBox &CheckButton::get_stylebox(int p_id) {

	if (p_id >= SB_BUTTON_NORMAL && p_id <= SB_BUTTON_UNCHECKED)
		return Button::get_stylebox(SB_CHECKBUTTON_NORMAL + (p_id - SB_BUTTON_NORMAL));
	return Button::get_stylebox(OTHER_STYLEBOX);
}

FontID CheckButton::get_font(int) {

	return Button::get_font(FONT_CHECKBUTTON);
}

BitmapID CheckButton::get_bitmap(int p_id) {

	switch (p_id) {
		case BITMAP_BUTTON_CHECKED:
			return Button::get_bitmap(BITMAP_CHECKBUTTON_CHECKED);
		case BITMAP_BUTTON_UNCHECKED:
			return Button::get_bitmap(BITMAP_CHECKBUTTON_UNCHECKED);
		default:
			return OTHER_BITMAP;
	}
}

int CheckButton::get_constant(int p_id) {

	switch (p_id) {
		case C_BUTTON_SEPARATION:
			return Button::get_constant(C_CHECKBUTTON_SEPARATION);
		case C_BUTTON_EXTRA_MARGIN:
			return Button::get_constant(C_CHECKBUTTON_EXTRA_MARGIN);
		case C_BUTTON_DISPLACEMENT:
			return Button::get_constant(C_CHECKBUTTON_DISPLACEMENT);
		case C_BUTTON_CHECKBOX_SIZE:
			return Button::get_constant(C_CHECKBUTTON_CHECKBOX_SIZE);
		case C_BUTTON_HAS_CHECKBOX:
			return 1;
		default:
			return OTHER_CONSTANT;
	}
}

const Color &CheckButton::get_color(int p_id) {

	switch (p_id) {
		case COLOR_BUTTON_FONT:
			return Button::get_color(COLOR_CHECKBUTTON_FONT);
		case COLOR_BUTTON_SHORTCUT_FONT:
			return Button::get_color(COLOR_CHECKBUTTON_SHORTCUT_FONT);
		default:
			return Button::get_color(OTHER_COLOR);
	}
}

CheckButton::CheckButton(BitmapID p_icon) :
		Button(p_icon) {

	set_toggle_mode(true);
}

CheckButton::CheckButton(const String &p_text, BitmapID p_icon) :
		Button(p_text, p_icon) {

	set_toggle_mode(true);
}

} // namespace GUI
