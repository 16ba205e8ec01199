#ifndef GUI_BUTTON_H
#define GUI_BUTTON_H

#include "gui/widgets/base_button.h"

namespace GUI {

// A push button with a text (an "&" marks the accelerator character, "&&"
// is a plain "&"), an optional icon before it and an optional shortcut key
// name at its right. Every look comes from the skin's button entries
// through the frame's look-ups, so subclasses restyle it by redirecting ids.
class Button : public BaseButton {

	BitmapID icon;
	String text;
	int accelerator_index;
	int shortcut;

	void parse_text(const String &p_text);

public:
	// the skin ids a restyled button reads in place of the button's own
	struct SkinRedirect {
		int stylebox_normal; // first of a run laid out like SB_BUTTON_NORMAL..SB_BUTTON_UNCHECKED
		int font;
		int bitmap_checked;
		int bitmap_unchecked;
		int separation;
		int extra_margin;
		int displacement;
		int checkbox_size;
		int font_color;
		int shortcut_font_color;
	};

protected:
	// the look-ups through p_redirect; ids it does not redirect get neutral answers
	const StyleBox &redirect_stylebox(const SkinRedirect &p_redirect, int p_id);
	FontID redirect_font(const SkinRedirect &p_redirect);
	BitmapID redirect_bitmap(const SkinRedirect &p_redirect, int p_id);
	int redirect_constant(const SkinRedirect &p_redirect, int p_id, bool p_has_checkbox);
	const Color &redirect_color(const SkinRedirect &p_redirect, int p_id);

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	String get_type() override;
	Point compute_minimum_size() override;

	String get_text() const;
	void set_text(const String &p_text);
	// index in the shown text of the marked character; -1 = none
	int get_accelerator_index() const;

	bool has_icon() const;
	BitmapID get_icon() const;
	void set_icon(BitmapID p_icon);

	// key code with modifier bits; 0 = none
	void set_shortcut(int p_keycode);
	int get_shortcut() const;

	explicit Button(BitmapID p_icon = -1);
	explicit Button(const String &p_text, BitmapID p_icon = -1);
};

} // namespace GUI

#endif
