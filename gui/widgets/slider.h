#ifndef GUI_SLIDER_H
#define GUI_SLIDER_H

#include "gui/widgets/range_track.h"

namespace GUI {

// A fixed-size grabber on a track that sets a value. A vertical slider grows
// upwards: its minimum is at the bottom.
class Slider : public RangeTrack {

	int get_grabber_size();
	// the length the grabber travels
	int get_usable_length();

protected:
	double get_ratio_at(const Point &p_pos) override;

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const Point &p_pos, const Point &p_relative, int p_buttons) override;
	Point compute_minimum_size() override;

	// the grabber's offset from the track's start margin, in pixels
	int get_grabber_offset();

	explicit Slider(int p_orientation);
};

class HSlider : public Slider {
public:
	HSlider();
};

} // namespace GUI

#endif
