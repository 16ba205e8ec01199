#ifndef CONFIG_NUMBER_H
#define CONFIG_NUMBER_H

#include <climits>

#include "gui/string/rstring.h"

// A number of a configuration value or a field: read with to_double and
// truncated toward zero; values beyond int stop at its limits instead of
// overflowing the conversion.
inline int config_whole_number(const GUI::String &p_text) {
	double value = p_text.to_double();
	if (!(value == value))
		return 0;
	if (value >= (double)INT_MAX)
		return INT_MAX;
	if (value <= (double)INT_MIN)
		return INT_MIN;
	return (int)value;
}

#endif
