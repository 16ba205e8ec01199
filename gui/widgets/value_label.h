#ifndef GUI_VALUE_LABEL_H
#define GUI_VALUE_LABEL_H

#include "gui/base/frame.h"
#include "gui/widgets/range.h"

namespace GUI {

// Shows a range's value as text with the step's decimals and an optional
// suffix, wide enough for any value of the range. It does not own the range.
class ValueLabel : public Widget {

	int align;
	RangeBase *range;
	String suffix;

	void value_changed_redraw(double p_value);

public:
	enum Align {
		ALIGN_LEFT = 0,
		ALIGN_CENTER = 1,
		ALIGN_RIGHT = 2
	};

	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	Point compute_minimum_size() override;

	// an earlier range stays connected until one of the two is destroyed
	void set_range(RangeBase *p_range);
	RangeBase *get_range() const;
	void set_suffix(const String &p_suffix);
	String get_suffix() const;
	void set_align(int p_align);
	int get_align() const;
	// the text drawn: the value text and the suffix
	String get_text() const;

	ValueLabel();
};

} // namespace GUI

#endif
