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
