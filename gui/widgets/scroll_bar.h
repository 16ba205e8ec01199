#ifndef GUI_SCROLL_BAR_H
#define GUI_SCROLL_BAR_H

#include "gui/widgets/range_owner.h"

namespace GUI {

// A track with a grabber whose length shows the range's page against the
// whole range. Dragging anywhere moves the value by the pointer's travel;
// the wheel and the arrow, Home and End keys step it.
class ScrollBar : public RangeOwner {

	static bool can_focus_by_default;

	int orientation;
	int width;
	int height;
	bool dragging;
	float drag_start_ratio;
	float drag_start_unit;

	bool is_horizontal() const { return orientation == 1; }
	int get_track_length();
	double get_ratio_at(const Point &p_pos);

public:
	enum Orientation {
		VERTICAL = 0,
		HORIZONTAL = 1
	};

	void resized(const Point &p_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	String get_type() override;
	Point compute_minimum_size() override;

	// grabber length and offset along the track, in pixels
	int get_grabber_length();
	int get_grabber_offset();
	bool is_dragging() const { return dragging; }
	int get_orientation() const { return orientation; }

	// whether scroll bars made from now on take the keyboard focus
	static void set_can_focus_by_default(bool p_can_focus);
	static bool get_can_focus_by_default();

	explicit ScrollBar(int p_orientation);
};

class HScrollBar : public ScrollBar {
public:
	HScrollBar();
};

class VScrollBar : public ScrollBar {
public:
	VScrollBar();
};

} // namespace GUI

#endif
