/*
 * Gives a toggle button the check-button look by overriding the skin getters: each one hands its
 * lookup, together with one shared table, to the base button's redirect helpers. Toggle mode is
 * switched on in both constructors.
 */
#include "gui/widgets/check_button.h"

namespace GUI {

namespace {

// the check-button entries, read wherever a button reads its own
const Button::SkinRedirect CHECKBUTTON_SKIN = {
	SB_CHECKBUTTON_NORMAL,
	FONT_CHECKBUTTON,
	BITMAP_CHECKBUTTON_CHECKED,
	BITMAP_CHECKBUTTON_UNCHECKED,
	C_CHECKBUTTON_SEPARATION,
	C_CHECKBUTTON_EXTRA_MARGIN,
	C_CHECKBUTTON_DISPLACEMENT,
	C_CHECKBUTTON_CHECKBOX_SIZE,
	COLOR_CHECKBUTTON_FONT,
	COLOR_CHECKBUTTON_SHORTCUT_FONT
};

} // namespace

const StyleBox &CheckButton::get_stylebox(int p_id) {

	return redirect_stylebox(CHECKBUTTON_SKIN, p_id);
}

// The requested id is ignored: the table holds one font and it answers each query.
FontID CheckButton::get_font(int) {

	return redirect_font(CHECKBUTTON_SKIN);
}

BitmapID CheckButton::get_bitmap(int p_id) {

	return redirect_bitmap(CHECKBUTTON_SKIN, p_id);
}

int CheckButton::get_constant(int p_id) {

	return redirect_constant(CHECKBUTTON_SKIN, p_id, true);
}

const Color &CheckButton::get_color(int p_id) {

	return redirect_color(CHECKBUTTON_SKIN, p_id);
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
