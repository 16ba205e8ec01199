#ifndef GUI_SLIDER_H
#define GUI_SLIDER_H

#include "gui/widgets/range_owner.h"

namespace GUI {

// A fixed-size grabber on a track that sets a value. A vertical slider grows
// upwards: its minimum is at the bottom.
class Slider : public RangeOwner {

	int orientation;
	int width;
	int height;
	bool dragging;
	float drag_start_ratio;
	float drag_start_unit;

	bool is_horizontal() const { return orientation == 1; }
	int get_grabber_size();
	// the length the grabber travels
	int get_usable_length();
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
	Point compute_minimum_size() override;

	// the grabber's offset from the track's start margin, in pixels
	int get_grabber_offset();
	bool is_dragging() const { return dragging; }
	int get_orientation() const { return orientation; }

	explicit Slider(int p_orientation);
};

class HSlider : public Slider {
public:
	HSlider();
};

} // namespace GUI

#endif
