#ifndef GUI_PIXEL_MATH_H
#define GUI_PIXEL_MATH_H

#include <cmath>

namespace GUI {

// A length or offset in pixels from a computed double: truncated toward
// zero, 0 for a value that is not a number, held inside a range that later
// sums of pixel values cannot overflow.
inline int pixels_from(double p_value) {

	const double limit = 1 << 28;
	if (std::isnan(p_value))
		return 0;
	if (p_value > limit)
		return (int)limit;
	if (p_value < -limit)
		return -(int)limit;
	return (int)p_value;
}

} // namespace GUI

#endif
