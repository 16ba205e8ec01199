#ifndef SLIDER_VALUE_H
#define SLIDER_VALUE_H

#include "gui/widgets/range.h"
#include "gui/widgets/slider.h"

// The value a parameter slider writes back: its whole value, except that a
// stored value beyond the slider's end (a file may hold one) stays as long
// as the slider is left at that end.
inline int kept_or_slider_value(int p_stored, const GUI::Slider *p_slider) {
	int shown = (int)p_slider->get_range()->get_value();
	int max = (int)p_slider->get_range()->get_max();
	return (p_stored > max && shown == max) ? p_stored : shown;
}

#endif
