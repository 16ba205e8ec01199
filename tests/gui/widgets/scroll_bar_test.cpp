/*
 * Drives scroll bars and sliders through a simulated window and checks that value, grabber
 * geometry and drawn pixels stay in step. Widgets get fixed rects in a WidgetHarness, input goes
 * in as mouse, wheel and key events, and results are read from the widget's range or the painted
 * surface. The frame's length less 4 pixels of margins is the track, and a slider gives up another
 * 14 to its grabber, so several rects are sized to leave 100 or 200 pixels. A new range runs from
 * 0 to 100 with step 1 and page 0, and many checks start there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/slider.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

const Color TRACK(20, 30, 40);
const Color GRABBER(220, 200, 10);

// Skin with plain track and grabber faces (2-pixel borders) so that the
// grabber's place can be read from pixels.
Skin *make_skin() {
	Skin *s = new FlatSkin;
	s->set_stylebox(SB_SCROLLBAR_NORMAL_V, StyleBox(2, TRACK, TRACK, TRACK, false));
	s->set_stylebox(SB_SCROLLBAR_NORMAL_H, StyleBox(2, TRACK, TRACK, TRACK, false));
	s->set_stylebox(SB_SCROLLBAR_GRABBER_V, StyleBox(2, GRABBER, GRABBER, GRABBER, false));
	s->set_stylebox(SB_SCROLLBAR_GRABBER_H, StyleBox(2, GRABBER, GRABBER, GRABBER, false));
	s->set_stylebox(SB_SLIDER_NORMAL_V, StyleBox(2, TRACK, TRACK, TRACK, false));
	s->set_stylebox(SB_SLIDER_NORMAL_H, StyleBox(2, TRACK, TRACK, TRACK, false));
	s->set_stylebox(SB_SLIDER_GRABBER_V, StyleBox(2, GRABBER, GRABBER, GRABBER, false));
	s->set_stylebox(SB_SLIDER_GRABBER_H, StyleBox(2, GRABBER, GRABBER, GRABBER, false));
	return s;
}

// Keeps the values in the order they were emitted, so a test can check the number of signals as
// well as their content.
class ValueLog : public SignalTarget {
public:
	std::vector<double> values;
	void on_value(double p_value) { values.push_back(p_value); }
};

// The rows of a vertical strip (one column) that show the grabber.
std::vector<int> grabber_rows(WidgetHarness &p_h, Frame *p_frame) {
	// The frame's middle column is sampled, and rows count from the frame's own top. The 2-pixel
	// border is therefore included: a grabber at offset 150 starts at row 152.
	Rect r = p_h.frame_rect(p_frame);
	std::vector<int> rows;
	for (int y = r.y; y < r.y + r.h; y++)
		if (p_h.pixel(r.x + r.w / 2, y) == GRABBER)
			rows.push_back(y - r.y);
	return rows;
}

} // namespace

TEST(ScrollBar, NewBarGrabberAndSize) {
	WidgetHarness h;
	VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, 104));
	RangeBase *r = v->get_range();
	EXPECT_EQ(r->get_min(), 0);
	EXPECT_EQ(r->get_max(), 100);
	EXPECT_EQ(r->get_page(), 0);
	// 104 pixels less two margins of 2 leave a track of 100. Page 0 alone would give a grabber of
	// no length, so a minimum of 10 applies.
	EXPECT_EQ(v->get_grabber_length(), 10);
	EXPECT_EQ(v->get_grabber_offset(), 0);
	EXPECT_EQ(v->get_focus_mode(), 2);
	EXPECT_EQ(std::string(v->get_type().ascii().get_data()), "ScrollBar");

	// skin defaults: track margins 2, grabber constant 10 across
	EXPECT_EQ(v->get_minimum_size(), Point(2 + 2 + 10 + 2 + 2, 4));
	// Along its own axis a bar asks for no more than its margins, 4 pixels; across it needs the
	// full 18.
	HScrollBar *hb = h.place(new HScrollBar, Rect(0, 150, 100, 14));
	EXPECT_EQ(hb->get_minimum_size(), Point(4, 18));
	EXPECT_FALSE(hb->get_fill_y());
	EXPECT_FALSE(v->get_fill_x());

	// an empty range gives a 1-pixel grabber, no minimum length
	r->setup(5, 5, 5, 1);
	EXPECT_EQ(v->get_grabber_length(), 1);
}

TEST(ScrollBar, GrabberLengthAndPlaceFollowThePage) {
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(100, 260), make_skin());
	VScrollBar *v = h.place(new VScrollBar, Rect(10, 10, 14, 204)); // 200-pixel track
	RangeBase *r = v->get_range();
	// The page goes in first because it lowers the highest value to 100 - 25 = 75. A page of 25
	// out of 100 on a 200-pixel track gives a 50-pixel grabber, and value 75 puts it 150 pixels
	// down, so it ends flush with the track at 200.
	r->set_page(25);
	r->set_value(75);
	EXPECT_EQ(v->get_grabber_length(), 50);
	EXPECT_EQ(v->get_grabber_offset(), 150);
	// A value above max - page is clamped, here from 80 to 75.
	r->set_value(80);
	EXPECT_EQ(r->get_value(), 75);

	h.redraw_all();
	std::vector<int> rows = grabber_rows(h, v);
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows.front(), 2 + 150);
	EXPECT_EQ(rows.back(), 2 + 150 + 50 - 1);

	// a value change redraws the grabber at its new place
	r->set_value(0);
	// settle() runs the pending updates, unlike redraw_all(), so a grabber in the new place shows
	// that set_value() itself asked for a redraw.
	h.settle();
	rows = grabber_rows(h, v);
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows.front(), 2);
}

// The value moves by the pointer's travel and does not jump to the pointer's place. 20 pixels of
// the 200-pixel track are worth 10 of the 100 units, so a start of 30 ends at 40, and a press
// without movement leaves 30. Travel past an end, as with -300 or 300, stops at the limit.
TEST(ScrollBar, DraggingMovesByThePointersTravel) {
	struct Case {
		double min, max, start;
		int move;
		double expected;
	};
	const Case cases[] = {
		{ 0, 100, 0, 20, 10 },
		{ 10, 110, 30, 20, 40 },
		{ 10, 110, 30, 0, 30 },
		{ 0, 100, 50, -300, 0 },
		{ 0, 100, 50, 300, 100 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.move);
		WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(100, 260));
		VScrollBar *v = h.place(new VScrollBar, Rect(10, 10, 14, 204));
		v->get_range()->setup(c.min, c.max, c.start, 1);
		ValueLog log;
		// Connected after setup(), so the log has just what the drag emits.
		v->get_range()->value_changed_signal.connect(&log, &ValueLog::on_value);
		Point from = h.at(v, Point(7, 120)); // off the grabber: it still drags
		h.mouse_press(from);
		EXPECT_TRUE(v->is_dragging());
		h.mouse_move(from + Point(0, c.move));
		EXPECT_EQ(v->get_range()->get_value(), c.expected);
		h.mouse_release(from + Point(0, c.move));
		EXPECT_FALSE(v->is_dragging());
		// One move gives one signal, and the release adds none. The case with move 0 is left out
		// because its value stays the same.
		if (c.expected != c.start) {
			ASSERT_EQ(log.values.size(), 1u);
			EXPECT_EQ(log.values[0], c.expected);
		}
	}
}

TEST(ScrollBar, WheelSteps) {
	WidgetHarness h;
	VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, 100));
	HScrollBar *hb = h.place(new HScrollBar, Rect(20, 0, 100, 14));
	v->get_range()->set_value(50);
	hb->get_range()->set_value(50);
	// true turns the wheel up. That lowers a vertical bar's value, towards the top, but raises a
	// horizontal bar's value, by one step per notch.
	h.wheel(h.center_of(v), true);
	EXPECT_EQ(v->get_range()->get_value(), 49);
	h.wheel(h.center_of(v), false);
	h.wheel(h.center_of(v), false);
	EXPECT_EQ(v->get_range()->get_value(), 51);
	h.wheel(h.center_of(hb), true);
	EXPECT_EQ(hb->get_range()->get_value(), 51);
	h.wheel(h.center_of(hb), false);
	EXPECT_EQ(hb->get_range()->get_value(), 50);
}

// A bar consumes the arrows along its own axis plus Home and End; the other keys come back false,
// so the window can use them. End stops at 90, the maximum less the page of 10. Shift is passed to
// show that it makes no difference.
TEST(ScrollBar, KeysOfItsOwnAxis) {
	struct Case {
		bool horizontal;
		unsigned long key;
		bool consumed;
		double value; // from 50, step 5, page 10
	};
	const Case cases[] = {
		{ false, KEY_UP, true, 45 },
		{ false, KEY_DOWN, true, 55 },
		{ false, KEY_HOME, true, 0 },
		{ false, KEY_END, true, 90 },
		{ false, KEY_LEFT, false, 50 },
		{ false, KEY_RIGHT, false, 50 },
		{ true, KEY_RIGHT, true, 55 },
		{ true, KEY_LEFT, true, 45 },
		{ true, KEY_HOME, true, 0 },
		{ true, KEY_END, true, 90 },
		{ true, KEY_UP, false, 50 },
		{ true, KEY_A, false, 50 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.key);
		// The bar stands in no window here: key() and the range work without one, so the table
		// calls the bar directly.
		ScrollBar bar(c.horizontal ? 1 : 0);
		bar.get_range()->setup(0, 100, 50, 5);
		bar.get_range()->set_page(10);
		EXPECT_EQ(bar.key(0, c.key, true, false, KEY_MASK_SHIFT), c.consumed);
		EXPECT_FALSE(bar.key(0, c.key, false, false, 0)); // releases pass
		EXPECT_EQ(bar.get_range()->get_value(), c.value);
	}

	// in a window, the other axis's arrows move the focus on
	EventLog events;
	// Built after the event log, so it is destroyed first and the probe's pointer to the log stays
	// valid until then.
	WidgetHarness h;
	VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, 100));
	ProbeWidget *right = h.place(new ProbeWidget("right", &events, 2), Rect(40, 0, 30, 30));
	v->grab_focus();
	h.key_tap(KEY_DOWN);
	EXPECT_EQ(v->get_range()->get_value(), 1);
	EXPECT_TRUE(v->has_focus());
	// The vertical bar does not consume Right, so the window uses it to move the focus to the
	// widget on that side.
	h.key_tap(KEY_RIGHT);
	EXPECT_TRUE(right->has_focus());
}

TEST(ScrollBar, WindowTreeDecidesWhetherScrollBarsTakeTheFocus) {
	WidgetHarness h;
	EXPECT_TRUE(h.window->get_scroll_bars_take_focus());
	h.window->set_scroll_bars_take_focus(false);
	// The flag is switched off before the bar is placed. The bar then reports focus mode 0, and
	// neither a click nor Tab gives it the focus.
	VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, 100));
	EXPECT_EQ(v->get_focus_mode(), 0);
	h.click(h.center_of(v));
	EXPECT_FALSE(v->has_focus());
	h.key_tap(KEY_TAB);
	EXPECT_FALSE(v->has_focus());

	// a child window follows its root, also for a bar placed before the
	// container reaches the window
	GUI::Window child(h.window, GUI::Window::MODE_NORMAL, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	PlaceContainer *frame = new PlaceContainer;
	HScrollBar *in_child = new HScrollBar;
	frame->place(in_child, Rect(0, 0, 100, 14));
	EXPECT_EQ(in_child->get_focus_mode(), 2); // outside any window
	// in_child answers 2 while its container has no window and 0 once set_root_frame() attaches
	// it, so the setting comes from the window the bar ends up in and is not fixed at
	// construction.
	child.set_root_frame(frame);
	EXPECT_EQ(in_child->get_focus_mode(), 0);

	// another tree keeps the default
	WidgetHarness other;
	HScrollBar *o = other.place(new HScrollBar, Rect(0, 0, 100, 14));
	EXPECT_EQ(o->get_focus_mode(), 2);
	other.click(other.center_of(o));
	EXPECT_TRUE(o->has_focus());
}

// Pushes degenerate sizes and limits through redraw, drag, wheel and key, and requires a finite
// value and a grabber of at least 1 pixel. Divisions by the track length or by max - min are the
// danger: the first two cases leave 0 and -3 pixels of track, and min above max gives a negative
// span.
TEST(ScrollBar, ZeroLengthTracksAndOddRangesStaySafe) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	struct Case {
		const char *what;
		int length; // frame length along the axis; the margins take 4
		double min, max, page, step;
	};
	const Case cases[] = {
		{ "track of no length", 4, 0, 100, 10, 1 },
		{ "frame smaller than its margins", 1, 0, 100, 10, 1 },
		{ "min above max", 104, 100, 0, 0, 1 },
		{ "page above the range", 104, 0, 100, 500, 1 },
		{ "negative page", 104, 0, 100, -50, 1 },
		{ "step 0 and negative step", 104, 0, 100, 0, -1 },
		{ "infinite max", 104, 0, inf, 10, 1 },
		{ "NaN limits", 104, nan, nan, nan, nan },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(260, 260));
		VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, c.length));
		// The slider is 14 longer than the bar to make room for its grabber, so both have the same
		// travel: length 104 gives 118 - 4 - 14 = 100, and length 4 gives 0.
		Slider *s = h.place(new HSlider, Rect(20, 0, c.length + 14, 18));
		// The casts give the braced list one element type; a VScrollBar pointer next to a Slider
		// pointer would not let it be deduced.
		for (RangeOwner *o : { (RangeOwner *)v, (RangeOwner *)s }) {
			RangeBase *r = o->get_range();
			// Single setters are used instead of setup(), so the range also passes through
			// half-changed states, such as min 100 with max still at 100.
			r->set_min(c.min);
			r->set_max(c.max);
			r->set_page(c.page);
			r->set_step(c.step);
			r->set_value(50);
		}
		h.redraw_all();
		h.drag(h.at(v, Point(7, 0)), h.at(v, Point(7, 80)));
		h.drag(h.at(s, Point(0, 9)), h.at(s, Point(80, 9)));
		h.wheel(h.center_of(v), false);
		h.wheel(h.center_of(s), true);
		h.key_tap(KEY_END);
		h.redraw_all();
		// values stay numbers, the grabbers stay drawable
		EXPECT_TRUE(std::isfinite(v->get_range()->get_value()));
		EXPECT_TRUE(std::isfinite(s->get_range()->get_value()));
		EXPECT_TRUE(std::isfinite(v->get_range()->get_unit_value()));
		EXPECT_GE(v->get_grabber_length(), 1);
	}

	// with no travel at all a drag changes nothing
	WidgetHarness h;
	VScrollBar *v = h.place(new VScrollBar, Rect(0, 0, 14, 4));
	Slider *s = h.place(new HSlider, Rect(20, 0, 18, 18)); // usable length 0
	v->get_range()->set_value(30);
	s->get_range()->set_value(30);
	// The pointer goes about 150 pixels, but with zero travel there is nothing to convert that
	// distance with, so both ranges keep 30.
	h.drag(h.at(v, Point(7, 1)), h.at(v, Point(7, 150)));
	h.drag(h.at(s, Point(1, 9)), h.at(s, Point(150, 9)));
	EXPECT_EQ(v->get_range()->get_value(), 30);
	EXPECT_EQ(s->get_range()->get_value(), 30);
}

TEST(Slider, HorizontalDragWheelAndKeys) {
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(200, 100), make_skin());
	HSlider *s = h.place(new HSlider, Rect(10, 10, 118, 18)); // travel 100
	RangeBase *r = s->get_range();
	EXPECT_EQ(s->get_minimum_size(), Point(4 + 14, 4 + 14));
	EXPECT_EQ(s->get_focus_mode(), 2);
	EXPECT_EQ(std::string(s->get_type().ascii().get_data()), "Frame");

	// With 100 pixels of travel for 100 units, one pixel is one unit. The difference 30 - 10
	// counts, not the place of the press, so the value becomes 20.
	h.drag(h.at(s, Point(10, 9)), h.at(s, Point(30, 9)));
	EXPECT_EQ(r->get_value(), 20);
	EXPECT_EQ(s->get_grabber_offset(), 20);
	h.redraw_all();
	// The 14-pixel grabber covers x 22 to 35: 29 is its middle, and 21 is the last track pixel
	// before it.
	EXPECT_EQ(h.pixel(h.at(s, Point(2 + 20 + 7, 9))), GRABBER);
	EXPECT_EQ(h.pixel(h.at(s, Point(2 + 20 - 1, 9))), TRACK);

	// the drag is clamped to the track's ends
	h.drag(h.at(s, Point(10, 9)), h.at(s, Point(190, 9)));
	EXPECT_EQ(r->get_value(), 100);
	// The wheel works the other way round from a vertical scroll bar: up raises a slider's value
	// and down lowers it.
	h.wheel(h.center_of(s), false);
	EXPECT_EQ(r->get_value(), 99);
	h.wheel(h.center_of(s), true);
	EXPECT_EQ(r->get_value(), 100);
	s->grab_focus();
	h.key_tap(KEY_HOME);
	EXPECT_EQ(r->get_value(), 0);
	h.key_tap(KEY_RIGHT);
	EXPECT_EQ(r->get_value(), 1);
}

TEST(Slider, VerticalGrowsUpwards) {
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(100, 200), make_skin());
	// Slider(0) is vertical. Its lowest value is at the bottom, so value 0 has an offset of 100
	// from the top, and dragging up by 30 pixels gives 30.
	Slider *s = h.place(new Slider(0), Rect(10, 10, 18, 118)); // travel 100
	RangeBase *r = s->get_range();
	EXPECT_EQ(s->get_grabber_offset(), 100);
	h.redraw_all();
	EXPECT_EQ(h.pixel(h.at(s, Point(9, 2 + 100 + 7))), GRABBER);
	EXPECT_EQ(h.pixel(h.at(s, Point(9, 2 + 50))), TRACK);

	h.drag(h.at(s, Point(9, 100)), h.at(s, Point(9, 70)));
	EXPECT_EQ(r->get_value(), 30);
	h.wheel(h.center_of(s), true);
	EXPECT_EQ(r->get_value(), 31);
	s->grab_focus();
	h.key_tap(KEY_UP);
	EXPECT_EQ(r->get_value(), 30); // Up lowers the value on a vertical slider
}

TEST(Slider, HorizontalKeepsItsMinimumHeightInABox) {
	WidgetHarness h;
	HBoxContainer *box = new HBoxContainer;
	HSlider *s = new HSlider;
	box->add_frame(s, 1);
	h.place(box, Rect(0, 0, 200, 80));
	// The box is 80 high, but the slider stays at its minimum of 4 + 14 = 18; its width does
	// follow the box, to 200.
	EXPECT_EQ(s->get_size().y, 18);
	EXPECT_EQ(s->get_size().x, 200);
}
