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

// True when p_text is a plain decimal number: an optional sign, digits, and
// optionally a point and more digits.
bool config_is_number(const GUI::String &p_text);

// True when p_text is a plain number from p_min to p_max; r_value is the
// number read.
bool config_number_within(const GUI::String &p_text, double p_min, double p_max, double *r_value);

// A numeric setting read from the configuration: the value truncated toward
// zero when p_value is a number from p_min to p_max (what the setting's
// dialog offers), else p_default, and the refusal reported.
int config_setting(const GUI::String &p_section, const GUI::String &p_key, const GUI::String &p_value,
		int p_min, int p_max, int p_default);

// One line on standard output: the value of a setting was refused and
// p_used is used instead.
void config_report_refused(const GUI::String &p_section, const GUI::String &p_key, const GUI::String &p_value, int p_used);

#endif
