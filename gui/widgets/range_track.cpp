/*
 * Keeps the size and drag state of a track widget and passes key presses on to the range steps. A
 * press records the pointer's ratio and the range's unit value; later motion adds the ratio
 * travelled since then, so the grabber does not jump to the pointer.
 */
#include "gui/widgets/range_track.h"

namespace GUI {

namespace {

enum {
	LEFT_BUTTON = 1,
	FOCUS_BY_CLICK_AND_TAB = 2
};

} // namespace

bool RangeTrack::drag_button(const Point &p_pos, int p_button, bool p_pressed) {

	if (p_button != LEFT_BUTTON)
		return false;
	if (p_pressed) {
		dragging = true;
		drag_start_ratio = (float)get_ratio_at(p_pos);
		drag_start_unit = (float)get_range()->get_unit_value();
	} else {
		dragging = false;
	}
	return true;
}

bool RangeTrack::get_drag_unit(const Point &p_pos, double &r_unit) {

	if (!dragging)
		return false;
	// Pressed at ratio 0.30 with the unit value at 0.50, a pointer now at 0.45 asks for 0.65.
	r_unit = drag_start_unit + (get_ratio_at(p_pos) - drag_start_ratio);
	return true;
}

void RangeTrack::resized(const Point &p_size) {

	width = p_size.x;
	height = p_size.y;
}

bool RangeTrack::key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (!p_pressed)
		return false;
	return step_by_key(p_keycode, is_horizontal());
}

RangeTrack::RangeTrack(int p_orientation) :
		orientation(p_orientation),
		dragging(false),
		drag_start_ratio(0),
		drag_start_unit(0),
		width(0),
		height(0) {

	if (is_horizontal())
		set_fill_y(false);
	else
		set_fill_x(false);
	set_focus_mode(FOCUS_BY_CLICK_AND_TAB);
}

} // namespace GUI
