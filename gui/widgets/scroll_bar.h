#ifndef GUI_SCROLL_BAR_H
#define GUI_SCROLL_BAR_H

#include "gui/widgets/range_track.h"

namespace GUI {

// A track with a grabber whose length shows the range's page against the
// whole range. Dragging anywhere moves the value by the pointer's travel;
// the wheel and the arrow, Home and End keys step it.
//
// It takes the keyboard focus unless its window tree says scroll bars do
// not (Window::set_scroll_bars_take_focus), as of when it is placed there.
class ScrollBar : public RangeTrack {

	int get_track_length();

protected:
	double get_ratio_at(const Point &p_pos) override;

public:
	void set_in_window() override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	String get_type() override;
	Point compute_minimum_size() override;

	// grabber length and offset along the track, in pixels
	int get_grabber_length();
	int get_grabber_offset();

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
