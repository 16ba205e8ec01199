/*
 * Admits only plain decimal numbers as settings: config_is_number checks the text before it is
 * converted, so "12px" is refused and not read as 12. config_setting replaces a refused value with
 * the default and reports it.
 */
#include "interface/config_number.h"

#include <cstdio>

bool config_is_number(const GUI::String &p_text) {

	int i = 0;
	int len = p_text.length();
	if (i < len && (p_text[i] == '-' || p_text[i] == '+'))
		i++;
	int digits = 0;
	for (; i < len && p_text[i] >= '0' && p_text[i] <= '9'; i++)
		digits++;
	// Digits on one side of the point are enough: "5." and ".5" pass, while "." fails on the digit
	// count.
	if (i < len && p_text[i] == '.') {
		for (i++; i < len && p_text[i] >= '0' && p_text[i] <= '9'; i++)
			digits++;
	}
	return digits > 0 && i == len;
}

int config_setting(const GUI::String &p_section, const GUI::String &p_key, const GUI::String &p_value,
		int p_min, int p_max, int p_default) {

	double value;
	// The range is tested before truncation, so 64.5 with a maximum of 64 is refused.
	if (config_number_within(p_value, p_min, p_max, &value))
		return (int)value;
	config_report_refused(p_section, p_key, p_value, p_default);
	return p_default;
}

bool config_number_within(const GUI::String &p_text, double p_min, double p_max, double *r_value) {

	if (!config_is_number(p_text))
		return false;
	*r_value = p_text.to_double();
	return *r_value >= p_min && *r_value <= p_max;
}

void config_report_refused(const GUI::String &p_section, const GUI::String &p_key, const GUI::String &p_value, int p_used) {

	printf("Setting %s of [%s] is out of range: \"%s\" read, %d used\n", p_key.utf8().get_data(),
			p_section.utf8().get_data(), p_value.utf8().get_data(), p_used);
}
