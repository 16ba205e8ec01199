/*
 * Holds a value with limits, a step and a page. RangeBase derives unit values, stepping and text
 * from the getters and setters; Range stores the numbers, and its set_value clamps, rounds and
 * signals.
 */
#include "gui/widgets/range.h"

#include <cmath>

namespace GUI {

enum {
	MAX_VALUE_DECIMALS = 4
};

double range_round_to_step(double p_value, double p_step) {

	if (p_step == 0 || !std::isfinite(p_step))
		return p_value;
	// Multiples count from zero, not from the minimum, and halves go up: with step 2, 7.3 becomes
	// 8 and 5 becomes 6.
	double rounded = p_step * std::floor(p_value / p_step + 0.5);
	return std::isfinite(rounded) ? rounded : p_value;
}

/* RangeBase */

double RangeBase::get_unit_value() const {

	double min = get_min();
	double max = get_max();
	if (max == min)
		return 0;
	double u = (get_value() - min) / (max - min);
	return std::isfinite(u) ? u : 0;
}

void RangeBase::set_unit_value(double p_unit) {

	if (p_unit == 1) {
		set_value(get_max());
		return;
	}
	double min = get_min();
	double v = min + p_unit * (get_max() - min);
	set_value(range_round_to_step(v, get_step()));
}

void RangeBase::setup(double p_min, double p_max, double p_value, double p_step) {

	set_min(p_min);
	set_max(p_max);
	set_step(p_step);
	// The value comes last because set_value clamps to the limits in force: on a new Range, 300
	// set before a maximum of 500 would become 100.
	set_value(p_value);
}

void RangeBase::step_up() {

	set_value(get_value() + get_step());
}

void RangeBase::step_down() {

	set_value(get_value() - get_step());
}

int RangeBase::get_step_decimals(double p_step) {

	// extended precision, so that fractions exact in base two count exactly
	long double f = (long double)p_step;
	f -= std::trunc(f);
	int d = 0;
	// 0.25 takes two turns: 2.5 leaves 0.5, then 5 leaves 0. A third never reaches 0 and stops at
	// the limit.
	while (f != 0 && d < MAX_VALUE_DECIMALS) {
		f *= 10;
		d++;
		f -= std::trunc(f);
	}
	return d;
}

String RangeBase::get_value_text() const {

	return String::num(get_value(), get_step_decimals(get_step()));
}

RangeBase::~RangeBase() {
}

RangeBase::RangeBase() {
}

/* Range */

void Range::set_min(double p_min) {

	min = p_min;
	range_changed_signal.call();
}

double Range::get_min() const {

	return min;
}

void Range::set_max(double p_max) {

	max = p_max;
	range_changed_signal.call();
}

double Range::get_max() const {

	return max;
}

void Range::set_value(double p_value) {

	// NaN would slip through both clamps below, since its comparisons are false.
	if (std::isnan(p_value))
		return;

	double v = p_value;
	if (v > max - page)
		v = max - page;
	// Checked last so that the minimum wins when the page exceeds the span: 0 to 5 with page 10
	// gives -5, then 0.
	if (v < min)
		v = min;

	if (v == value)
		return;

	v = range_round_to_step(v, step);
	if (!std::isfinite(v))
		return; // limits that are not finite numbers give no usable value

	value = v;
	value_changed_signal.call(v);
}

double Range::get_value() const {

	return value;
}

void Range::set_step(double p_step) {

	step = p_step;
	range_changed_signal.call();
}

double Range::get_step() const {

	return step;
}

void Range::set_page(double p_page) {

	page = p_page;
	// With maximum 100 and value 90, a page of 30 pulls the value to 70 before
	// range_changed_signal goes out.
	if (value > max - p_page)
		set_value(max - p_page);
	range_changed_signal.call();
}

double Range::get_page() const {

	return page;
}

Range::Range() :
		min(0), max(100), value(0), step(1), page(0) {
}

} // namespace GUI
