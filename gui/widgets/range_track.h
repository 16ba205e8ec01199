#ifndef GUI_RANGE_TRACK_H
#define GUI_RANGE_TRACK_H

#include "gui/widgets/range_owner.h"

namespace GUI {

// A range shown along a horizontal or vertical track: the widget's size,
// a left-button drag that moves the value by the pointer's travel, and the
// arrow, Home and End keys that step it. Subclasses measure and draw the
// track and say where along it a point lies.
class RangeTrack : public RangeOwner {

	int orientation;
	bool dragging;
	float drag_start_ratio;
	float drag_start_unit;

protected:
	int width;
	int height;

	bool is_horizontal() const { return orientation == HORIZONTAL; }
	// p_pos as a fraction of the length the value travels
	virtual double get_ratio_at(const Point &p_pos) = 0;
	// a press of the left button starts a drag, its release ends it;
	// false for any other button
	bool drag_button(const Point &p_pos, int p_button, bool p_pressed);
	// while dragging: the unit value the pointer at p_pos asks for (not
	// limited to 0..1); false when there is no drag
	bool get_drag_unit(const Point &p_pos, double &r_unit);

public:
	enum Orientation {
		VERTICAL = 0,
		HORIZONTAL = 1
	};

	void resized(const Point &p_size) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;

	bool is_dragging() const { return dragging; }
	int get_orientation() const { return orientation; }

	// fills only along its track; takes the focus by a click and Tab
	explicit RangeTrack(int p_orientation);
};

} // namespace GUI

#endif
