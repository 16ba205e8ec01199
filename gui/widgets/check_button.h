#ifndef GUI_CHECK_BUTTON_H
#define GUI_CHECK_BUTTON_H

#include "gui/widgets/button.h"

namespace GUI {

// A toggle button drawn with a check box before a left-aligned text: it
// reads the skin's check-button entries wherever a button reads its own.
class CheckButton : public Button {

public:
	const StyleBox &get_stylebox(int p_id) override;
	FontID get_font(int p_id) override;
	BitmapID get_bitmap(int p_id) override;
	int get_constant(int p_id) override;
	const Color &get_color(int p_id) override;

	explicit CheckButton(BitmapID p_icon = -1);
	explicit CheckButton(const String &p_text, BitmapID p_icon = -1);
};

} // namespace GUI

#endif
