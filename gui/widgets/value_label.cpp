/*
 * Draws the range's value text and suffix, but takes its size from the range's limits, so a moving
 * value needs no new layout. Two signals keep it current: a changed value only redraws, while a
 * changed range asks for a new minimum size.
 */
#include "gui/widgets/value_label.h"

#include <cmath>

#include "gui/base/painter.h"

namespace GUI {

namespace {

enum {
	// the value text's integer part never has more digits than this
	MAX_INTEGER_DIGITS = 10
};

int integer_digits(double p_magnitude) {

	int digits = 1;
	double n = p_magnitude;
	// 12345 is divided four times and gives 5. The cap also ends the loop for an infinite limit,
	// which division never shrinks.
	while (n >= 10 && digits < MAX_INTEGER_DIGITS) {
		n /= 10;
		digits++;
	}
	return digits;
}

} // namespace

void ValueLabel::value_changed_redraw(double) {

	update();
}

void ValueLabel::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p || !range)
		return;

	FontID font = get_font(FONT_LABEL);
	int m = get_constant(C_LABEL_MARGIN);
	String text = get_text();
	int text_w = p->get_text_width(font, text);
	// The text is centred between the margins and then moved down to its baseline: height 30,
	// margin 3, font height 14 and ascent 11 give 5 + 3 + 11 = 19.
	int y = (p_size.y - 2 * m - p->get_font_height(font)) / 2 + m + p->get_font_ascent(font);
	int x;
	switch (align) {
		case ALIGN_LEFT:
			x = m;
			break;
		case ALIGN_CENTER:
			x = (p_size.x - 2 * m - text_w) / 2 + m;
			break;
		case ALIGN_RIGHT:
			x = p_size.x - m - text_w;
			break;
		default:
			x = 0;
			break;
	}
	p->draw_text(font, Point(x, y), text, get_color(COLOR_LABEL_FONT));
}

Point ValueLabel::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p || !range)
		return Point();

	int decimals = RangeBase::get_step_decimals(range->get_step());
	double max = range->get_max();
	double a = std::trunc(std::fabs(max));
	double b = std::trunc(std::fabs(range->get_min()));
	double n;
	bool sign;
	if (a > b) {
		n = a;
		sign = max < 0;
	} else {
		n = b;
		sign = true;
	}

	int chars = integer_digits(n);
	// Two decimals add three characters, the point included.
	if (decimals > 0)
		chars += decimals + 1;
	if (sign)
		chars++;

	FontID font = get_font(FONT_LABEL);
	// Digits may differ in width, so the widest stands for each character counted.
	int digit_w = 0;
	for (char16_t c = '0'; c <= '9'; c++) {
		int w = p->get_char_width(font, c);
		if (w > digit_w)
			digit_w = w;
	}

	int m = get_constant(C_LABEL_MARGIN);
	int width = chars * digit_w + 2 * m;
	if (!suffix.empty())
		width += p->get_text_width(font, suffix);
	return Point(width, p->get_font_height(font) + 2 * m);
}

void ValueLabel::set_range(RangeBase *p_range) {

	if (p_range) {
		// connect skips a connection that exists or a signal that is calling
		p_range->range_changed_signal.connect(this, &Frame::minimum_size_changed);
		p_range->value_changed_signal.connect(this, &ValueLabel::value_changed_redraw);
	}
	// A null range is accepted: the label then has no text and asks for no space.
	range = p_range;
	minimum_size_changed();
}

RangeBase *ValueLabel::get_range() const {

	return range;
}

void ValueLabel::set_suffix(const String &p_suffix) {

	suffix = p_suffix;
	// The suffix is part of both the drawn text and the minimum width.
	update();
	minimum_size_changed();
}

String ValueLabel::get_suffix() const {

	return suffix;
}

void ValueLabel::set_align(int p_align) {

	align = p_align;
	update();
}

int ValueLabel::get_align() const {

	return align;
}

String ValueLabel::get_text() const {

	if (!range)
		return String();
	String text = range->get_value_text();
	if (!suffix.empty())
		text += suffix;
	return text;
}

ValueLabel::ValueLabel() :
		align(ALIGN_CENTER), range(nullptr) {
}

} // namespace GUI
