#ifndef GUI_WINDOW_BUTTON_H
#define GUI_WINDOW_BUTTON_H

#include "gui/widgets/base_button.h"

namespace GUI {

// A title-bar button. The close kind hides the window that holds it when
// pressed; pressed_signal follows as for every button.
class WindowButton : public BaseButton {

public:
	enum Kind {
		KIND_CLOSE = 0,
		KIND_MAXIMIZE = 1,
		KIND_MINIMIZE = 2
	};

private:
	int kind;

	// the skin's bitmap for the kind, or -1 when the glyph is drawn as text
	BitmapID glyph_bitmap();
	String glyph_text() const;

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	Point compute_minimum_size() override;
	void pressed() override;

	int get_kind() const { return kind; }

	WindowButton(int p_kind);
};

} // namespace GUI

#endif
