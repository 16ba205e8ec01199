#ifndef GUI_ARROW_BUTTON_H
#define GUI_ARROW_BUTTON_H

#include "gui/widgets/base_button.h"

namespace GUI {

// A button showing a filled arrow pointing up, left, down or right.
class ArrowButton : public BaseButton {

	int direction;
	bool no_arrow_size;

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	String get_type() override;
	Point compute_minimum_size() override;

	// GUI::Direction: 0 up, 1 left, 2 down, 3 right
	void set_direction(int p_direction);
	int get_direction() const;

	// p_no_arrow_size: the minimum size leaves the arrow out, so the arrow
	// fills whatever size the layout gives
	ArrowButton(int p_direction, bool p_no_arrow_size = false);
};

} // namespace GUI

#endif
