#ifndef GUI_UP_DOWN_H
#define GUI_UP_DOWN_H

#include "gui/widgets/range_owner.h"

namespace GUI {

// Two step arrows, one above the other, bound to a range: the left button
// steps, the middle one pages, the right one goes to the limit and the
// wheel steps, up in the upper half and down in the lower one.
class UpDown : public RangeOwner {

	int width;
	int height;

public:
	void resized(const Point &p_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	String get_type() override;
	Point compute_minimum_size() override;

	UpDown();
};

} // namespace GUI

#endif
