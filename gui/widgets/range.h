#ifndef GUI_RANGE_H
#define GUI_RANGE_H

#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

namespace GUI {

// A numeric value between limits, with a step for rounding and a page (the
// visible amount of what it scrolls). Widgets that show or edit a number
// read and write it through this interface and listen to its two signals.
class RangeBase {

	RangeBase(const RangeBase &) = delete;
	RangeBase &operator=(const RangeBase &) = delete;

public:
	virtual void set_min(double p_min) = 0;
	virtual double get_min() const = 0;
	virtual void set_max(double p_max) = 0;
	virtual double get_max() const = 0;
	virtual void set_value(double p_value) = 0;
	virtual double get_value() const = 0;
	virtual void set_step(double p_step) = 0;
	virtual double get_step() const = 0;
	virtual void set_page(double p_page) = 0;
	virtual double get_page() const = 0;

	// the value's place over the whole range, 0 at min and 1 at max; 0 when
	// the range is empty or the result is not a finite number
	virtual double get_unit_value() const;
	virtual void set_unit_value(double p_unit);

	virtual ~RangeBase();

	// limits, step or page were set
	Signal<Method> range_changed_signal;
	// the value changed; the argument is the new value
	Signal<Method1<double> > value_changed_signal;

	// min, max and step, then the value (clamped and rounded to them)
	void setup(double p_min, double p_max, double p_value, double p_step);
	void step_up();
	void step_down();
	// the value with as many decimals as the step has (at most 4)
	String get_value_text() const;

	// decimals a step needs in the value text
	static int get_step_decimals(double p_step);

	RangeBase();
};

class Range : public RangeBase {

	double min;
	double max;
	double value;
	double step;
	double page;

public:
	void set_min(double p_min) override;
	double get_min() const override;
	void set_max(double p_max) override;
	double get_max() const override;
	// clamped to [min, max - page] (min wins), then rounded to the step; a
	// request that is not a number, or that ends up infinite, is ignored
	void set_value(double p_value) override;
	double get_value() const override;
	void set_step(double p_step) override;
	double get_step() const override;
	void set_page(double p_page) override;
	double get_page() const override;

	Range();
};

// Nearest multiple of the step counted from 0, halves going up; the value
// as it is for a step of 0 or one that is not a finite number.
double range_round_to_step(double p_value, double p_step);

} // namespace GUI

#endif
