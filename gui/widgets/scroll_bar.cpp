/*
 * Draws a scroll bar and turns pointer input into values of its range. The grabber's length and
 * offset and the drag ratio all scale from the track length, which is the widget's size less the
 * track style's margins, so the grabber keeps pace with the pointer. A button is offered to the
 * drag code first and then to the wheel steps. Input changes only the range, whose signals bring
 * the redraw.
 */
#include "gui/widgets/scroll_bar.h"

#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "gui/widgets/pixel_math.h"

namespace GUI {

namespace {

enum {
	WHEEL_UP = 4,
	WHEEL_DOWN = 5,
	NO_FOCUS = 0,
	FOCUS_BY_CLICK_AND_TAB = 2
};

} // namespace

int ScrollBar::get_track_length() {

	Painter *p = get_painter();
	if (!p)
		return 0;
	const StyleBox &track = get_stylebox(is_horizontal() ? SB_SCROLLBAR_NORMAL_H : SB_SCROLLBAR_NORMAL_V);
	if (is_horizontal())
		return width - p->get_stylebox_margin(track, StyleBox::MARGIN_LEFT) - p->get_stylebox_margin(track, StyleBox::MARGIN_RIGHT);
	return height - p->get_stylebox_margin(track, StyleBox::MARGIN_TOP) - p->get_stylebox_margin(track, StyleBox::MARGIN_BOTTOM);
}

// The margin before the track is not taken off the point. A drag uses only the difference of two
// ratios, so that constant offset cancels out.
double ScrollBar::get_ratio_at(const Point &p_pos) {

	int length = get_track_length();
	if (length <= 0)
		return 0; // a track without length maps every point to its start
	return (double)(is_horizontal() ? p_pos.x : p_pos.y) / length;
}

int ScrollBar::get_grabber_length() {

	RangeBase *r = get_range();
	double span = r->get_max() - r->get_min();
	// An empty range would be a division by zero below.
	if (span == 0)
		return 1;

	int length = get_track_length();
	// The page's share of the range: a 200 pixel track over 0 to 100 with page 25 gives 50 pixels.
	// A page larger than the range is cut to the track.
	int g = pixels_from(length * r->get_page() / span);
	if (g > length)
		g = length;

	// The least length comes from the skin constant, or from the grabber style's own size when the
	// constant is not positive. It is applied last, so it wins over the page's share.
	int least = get_constant(C_SCROLLBAR_GRABBER_SIZE);
	if (least <= 0) {
		Painter *p = get_painter();
		const StyleBox &grabber = get_stylebox(is_horizontal() ? SB_SCROLLBAR_GRABBER_H : SB_SCROLLBAR_GRABBER_V);
		Point m = p ? p->get_stylebox_min_size(grabber, false) : Point();
		least = is_horizontal() ? m.x : m.y;
	}
	if (g < least)
		g = least;
	return g;
}

int ScrollBar::get_grabber_offset() {

	// With limits 0 to 100 and page 25 a Range stops at 75, so on 200 pixels the offset ends at
	// 150, just where a 50 pixel grabber meets the track's end.
	return pixels_from(get_range()->get_unit_value() * get_track_length());
}

void ScrollBar::draw(const Point &, const Point &, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	Point size(width, height);
	const StyleBox &track = get_stylebox(is_horizontal() ? SB_SCROLLBAR_NORMAL_H : SB_SCROLLBAR_NORMAL_V);
	p->draw_stylebox(track, Point(), size, p_exposed);
	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_SCROLLBAR_FOCUS), Point(), size, p_exposed);

	int left = p->get_stylebox_margin(track, StyleBox::MARGIN_LEFT);
	int top = p->get_stylebox_margin(track, StyleBox::MARGIN_TOP);
	int right = p->get_stylebox_margin(track, StyleBox::MARGIN_RIGHT);
	int bottom = p->get_stylebox_margin(track, StyleBox::MARGIN_BOTTOM);
	int along = get_grabber_offset();
	int length = get_grabber_length();

	const StyleBox &grabber = get_stylebox(is_horizontal() ? SB_SCROLLBAR_GRABBER_H : SB_SCROLLBAR_GRABBER_V);
	// Along the track the grabber takes its computed offset and length; across it fills the space
	// between the margins.
	if (is_horizontal())
		p->draw_stylebox(grabber, Point(left + along, top), Point(length, height - top - bottom), p_exposed);
	else
		p->draw_stylebox(grabber, Point(left, top + along), Point(width - left - right, length), p_exposed);
}

void ScrollBar::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	// Both press and release of the left button end here. Releases of other buttons are dropped,
	// so a wheel notch reported as press and release steps once.
	if (drag_button(p_pos, p_button, p_pressed) || !p_pressed)
		return;
	RangeBase *r = get_range();
	// the view follows the wheel: up shows what lies above (or to the left
	// on a horizontal bar, where the wheel up moves right)
	if (p_button == WHEEL_UP) {
		if (is_horizontal())
			r->step_up();
		else
			r->step_down();
	} else if (p_button == WHEEL_DOWN) {
		if (is_horizontal())
			r->step_down();
		else
			r->step_up();
	}
}

void ScrollBar::mouse_motion(const Point &p_pos, const Point &, int) {

	double u;
	if (!get_drag_unit(p_pos, u))
		return;

	RangeBase *r = get_range();
	double min = r->get_min();
	double max = r->get_max();
	// Unit 0.6 over 20 to 120 asks for 80. The unit is not limited to 0..1, so the value is cut to
	// the limits afterwards, leaving room for the page at the upper end.
	double v = min + u * (max - min);
	if (v < min)
		v = min;
	if (v > max - r->get_page())
		v = max - r->get_page();
	if (v != r->get_value())
		r->set_value(v);
}

String ScrollBar::get_type() {

	return "ScrollBar";
}

Point ScrollBar::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();

	const StyleBox &track = get_stylebox(is_horizontal() ? SB_SCROLLBAR_NORMAL_H : SB_SCROLLBAR_NORMAL_V);
	Point margins = p->get_stylebox_min_size(track, false);
	int grabber_size = get_constant(C_SCROLLBAR_GRABBER_SIZE);
	Point across_extra;
	if (grabber_size > 0)
		across_extra = margins + Point(grabber_size, grabber_size);
	else
		across_extra = p->get_stylebox_min_size(get_stylebox(is_horizontal() ? SB_SCROLLBAR_GRABBER_H : SB_SCROLLBAR_GRABBER_V), true);

	// Along the track only the margins count, so the bar can shrink until no track is left; room
	// for the grabber is asked for across it.
	if (is_horizontal())
		return Point(margins.x, margins.y + across_extra.y);
	return Point(margins.x + across_extra.x, margins.y);
}

void ScrollBar::set_in_window() {

	RangeOwner::set_in_window();
	Window *w = get_window();
	// Replaces the focus mode set by the RangeTrack constructor, which has no window to ask yet.
	if (w)
		set_focus_mode(w->get_scroll_bars_take_focus() ? FOCUS_BY_CLICK_AND_TAB : NO_FOCUS);
}

ScrollBar::ScrollBar(int p_orientation) :
		RangeTrack(p_orientation) {
}

HScrollBar::HScrollBar() :
		ScrollBar(HORIZONTAL) {
}

VScrollBar::VScrollBar() :
		ScrollBar(VERTICAL) {
}

} // namespace GUI
