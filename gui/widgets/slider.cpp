/*
 * Draws a slider and maps pointer positions to unit values of its range. The grabber has a fixed
 * size, so its travel is the widget's length less the grabber and the track margins, and both the
 * pointer ratio and the drawn offset are based on that travel. A drag writes a unit value from 0
 * to 1, while the wheel steps the range. Vertical sliders mirror both mappings, since pixels count
 * downwards and values upwards.
 */
#include "gui/widgets/slider.h"

#include <cmath>

#include "gui/base/painter.h"
#include "gui/widgets/pixel_math.h"

namespace GUI {

namespace {

enum {
	WHEEL_UP = 4,
	WHEEL_DOWN = 5
};

const Color WHITE_TINT(255, 255, 255);

} // namespace

int Slider::get_grabber_size() {

	// A positive constant means a square grabber drawn from a style box; otherwise the bitmap sets
	// the size. draw and compute_minimum_size make the same choice, so the three must change
	// together.
	int size = get_constant(C_SLIDER_GRABBER_SIZE);
	if (size > 0)
		return size;
	Painter *p = get_painter();
	if (!p)
		return 0;
	Point b = p->get_bitmap_size(get_bitmap(is_horizontal() ? BITMAP_SLIDER_GRABBER_H : BITMAP_SLIDER_GRABBER_V));
	return is_horizontal() ? b.x : b.y;
}

int Slider::get_usable_length() {

	Painter *p = get_painter();
	if (!p)
		return 0;
	const StyleBox &track = get_stylebox(is_horizontal() ? SB_SLIDER_NORMAL_H : SB_SLIDER_NORMAL_V);
	Point margins = p->get_stylebox_min_size(track, false);
	// A width of 220 with a grabber of 16 and margins of 4 in total leaves 200 pixels of travel.
	if (is_horizontal())
		return width - get_grabber_size() - margins.x;
	return height - get_grabber_size() - margins.y;
}

double Slider::get_ratio_at(const Point &p_pos) {

	int usable = get_usable_length();
	if (usable <= 0)
		return 0; // no travel: the pointer cannot move the grabber
	if (is_horizontal())
		return (double)p_pos.x / usable;
	// Counted from the bottom edge, so moving up raises the ratio. The margins are left out
	// because a drag uses only differences of ratios.
	return (double)(height - p_pos.y) / usable;
}

int Slider::get_grabber_offset() {

	int usable = get_usable_length();
	int offset = pixels_from(get_range()->get_unit_value() * usable);
	// With 200 pixels of travel, a unit value of 0.25 lies 50 pixels from the left, or 150 from
	// the top on a vertical slider.
	return is_horizontal() ? offset : usable - offset;
}

void Slider::draw(const Point &, const Point &, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	Point size(width, height);
	const StyleBox &track = get_stylebox(is_horizontal() ? SB_SLIDER_NORMAL_H : SB_SLIDER_NORMAL_V);
	p->draw_stylebox(track, Point(), size, p_exposed);
	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_SLIDER_FOCUS), Point(), size, p_exposed);

	int left = p->get_stylebox_margin(track, StyleBox::MARGIN_LEFT);
	int top = p->get_stylebox_margin(track, StyleBox::MARGIN_TOP);
	int offset = get_grabber_offset();
	Point at = is_horizontal() ? Point(left + offset, top) : Point(left, top + offset);

	int grabber_size = get_constant(C_SLIDER_GRABBER_SIZE);
	if (grabber_size > 0) {
		const StyleBox &grabber = get_stylebox(is_horizontal() ? SB_SLIDER_GRABBER_H : SB_SLIDER_GRABBER_V);
		p->draw_stylebox(grabber, at, Point(grabber_size, grabber_size), p_exposed);
	} else {
		BitmapID bitmap = get_bitmap(is_horizontal() ? BITMAP_SLIDER_GRABBER_H : BITMAP_SLIDER_GRABBER_V);
		// Without a valid bitmap only the track is drawn.
		if (p->is_bitmap_valid(bitmap))
			p->draw_bitmap(bitmap, at, WHITE_TINT);
	}
}

void Slider::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (drag_button(p_pos, p_button, p_pressed) || !p_pressed)
		return;
	RangeBase *r = get_range();
	if (p_button == WHEEL_UP)
		r->step_up();
	else if (p_button == WHEEL_DOWN)
		r->step_down();
}

void Slider::mouse_motion(const Point &p_pos, const Point &, int) {

	double u;
	if (!get_drag_unit(p_pos, u))
		return;

	RangeBase *r = get_range();
	// NaN compares false with both limits, so without its own test it would pass through to the
	// range.
	if (std::isnan(u) || u < 0)
		u = 0;
	if (u > 1)
		u = 1;
	if (u != r->get_unit_value())
		r->set_unit_value(u);
}

Point Slider::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();

	Point m = p->get_stylebox_min_size(get_stylebox(is_horizontal() ? SB_SLIDER_NORMAL_H : SB_SLIDER_NORMAL_V), false);
	int grabber_size = get_constant(C_SLIDER_GRABBER_SIZE);
	if (grabber_size > 0)
		return m + Point(grabber_size, grabber_size);
	return m + p->get_bitmap_size(get_bitmap(is_horizontal() ? BITMAP_SLIDER_GRABBER_H : BITMAP_SLIDER_GRABBER_V));
}

Slider::Slider(int p_orientation) :
		RangeTrack(p_orientation) {
}

HSlider::HSlider() :
		Slider(HORIZONTAL) {
}

} // namespace GUI
