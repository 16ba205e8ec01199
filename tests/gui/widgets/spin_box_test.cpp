/*
 * Checks how a spin box, its line edit, its arrows and separate value labels work on a shared
 * range. Typed text is held back until Return or a loss of focus; it is then converted, clamped by
 * the range and written back if the value changed. Arrow clicks and wheel turns change the same
 * range directly, and the field follows. The drawing tests read recorded draw calls instead of
 * pixels, so they can compare glyphs and fills.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "gui/base/keyboard.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/up_down.h"
#include "gui/widgets/value_label.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

// The std::string is built before the temporaries of this expression end, so the result does not
// depend on the buffer behind get_data().
std::string text_of(const String &p_text) {
	return p_text.ascii().get_data();
}

// Records the hook calls in order. The overrides do not call SpinBox's own versions, and the field
// still follows the value, so its update cannot depend on them.
class HookSpinBox : public SpinBox {
public:
	std::vector<std::string> hooks;
	void range_changed() override { hooks.push_back("range_changed"); }
	void value_changed(double p_value) override { hooks.push_back("value_changed " + text_of(String::num(p_value, -1))); }
	void range_set() override { hooks.push_back("range_set"); }
};

// The log is declared before the harness because members are destroyed in reverse order and the
// probe holds a pointer to it. The probe can take the focus, which gives a test a way to leave the
// field.
struct SpinFixture {
	EventLog events;
	WidgetHarness h;
	HookSpinBox *spin;
	ProbeWidget *other;

	SpinFixture() {
		spin = h.place(new HookSpinBox, Rect(10, 10, 120, 24));
		other = h.place(new ProbeWidget("other", &events, 2), Rect(200, 10, 30, 30));
	}
	LineEdit *edit() { return spin->get_line_edit(); }
	std::string text() { return text_of(edit()->get_text()); }
	// replaces the field's text by typing, as a user would
	void type(const std::string &p_text) {
		// Typed keys go to the focused widget, so the focus comes first. With everything selected,
		// the first character replaces the old text. The new text stays uncommitted until enter()
		// or a change of focus.
		edit()->grab_focus();
		edit()->select_all();
		h.type_text(p_text);
	}
	void enter() { h.key_tap(KEY_RETURN); }
};

} // namespace

TEST(SpinBox, NewBoxShowsTheValue) {
	SpinFixture f;
	EXPECT_EQ(f.text(), "0");
	EXPECT_EQ(text_of(f.spin->get_type()), "Container");
	// This compares pointers: the arrows use the very same range object, not a second one kept
	// equal.
	EXPECT_EQ(f.spin->get_up_down()->get_range(), f.spin->get_range());

	f.spin->get_range()->setup(0.1, 30, 1, 0.1);
	EXPECT_EQ(f.text(), "1.0000");
}

TEST(SpinBox, TypingWithReturn) {
	SpinFixture f;
	RangeBase *r = f.spin->get_range();
	f.type("250");
	EXPECT_EQ(f.text(), "250"); // left as typed until Return
	EXPECT_EQ(r->get_value(), 0);
	// 250 is clamped to the maximum of 100. That is a change from 0, so the field is rewritten and
	// value_changed runs once.
	f.enter();
	EXPECT_EQ(r->get_value(), 100);
	EXPECT_EQ(f.text(), "100");
	EXPECT_EQ(f.spin->hooks, std::vector<std::string>({ "value_changed 100" }));

	// Text that is not a number converts to 0. This differs from the current 100, so here the
	// field is rewritten.
	f.type("abc");
	f.enter();
	EXPECT_EQ(r->get_value(), 0);
	EXPECT_EQ(f.text(), "0");

	f.type("abc");
	f.enter();
	EXPECT_EQ(f.text(), "abc"); // the value is 0 already: no signal, no rewrite

	r->set_value(5);
	// 5.0 converts to the value already held, so the text stays as typed and does not become 5.
	f.type("5.0");
	f.enter();
	EXPECT_EQ(f.text(), "5.0");

	// the built conversion keeps the sign; the range clamps it
	r->setup(-10, 10, 0, 1);
	f.type("-7");
	f.enter();
	EXPECT_EQ(r->get_value(), -7);
	EXPECT_EQ(f.text(), "-7");
}

TEST(SpinBox, LeavingTheFieldSetsTheValue) {
	SpinFixture f;
	f.type("42");
	f.h.click(f.h.center_of(f.other));
	EXPECT_EQ(f.spin->get_range()->get_value(), 42);
	EXPECT_EQ(f.text(), "42");
}

TEST(SpinBox, ArrowsShareTheRange) {
	SpinFixture f;
	UpDown *ud = f.spin->get_up_down();
	Rect arrows = f.h.frame_rect(ud);
	Point upper(arrows.x + arrows.w / 2, arrows.y + 2);
	Point lower(arrows.x + arrows.w / 2, arrows.y + arrows.h - 2);
	RangeBase *r = f.spin->get_range();

	// Button 1 moves by a step, 2 by a page and 3 to the end of the range, up or down depending on
	// the half that is clicked.
	f.h.click(upper);
	EXPECT_EQ(r->get_value(), 1);
	EXPECT_EQ(f.text(), "1");
	f.h.click(upper, 3);
	EXPECT_EQ(r->get_value(), 100);
	f.h.click(lower, 2); // the page of a new range is 0
	EXPECT_EQ(r->get_value(), 100);
	f.h.click(lower);
	EXPECT_EQ(r->get_value(), 99);
	f.h.click(lower, 3);
	EXPECT_EQ(r->get_value(), 0);
	// For the wheel the direction counts, not the half under the pointer: up raises the value even
	// over the lower arrow.
	f.h.wheel(lower, true);
	EXPECT_EQ(r->get_value(), 1);
	f.h.wheel(upper, false);
	EXPECT_EQ(r->get_value(), 0);
	r->set_page(10);
	f.h.click(upper, 2);
	EXPECT_EQ(r->get_value(), 10);
}

TEST(SpinBox, ReplacingTheRangeRebindsTheArrows) {
	SpinFixture f;
	// Bound with false below, this range stays the test's own. It must not be deleted until the
	// spin box has moved on to another range.
	Range *shared = new Range;
	f.spin->hooks.clear();
	f.spin->set_range(shared, false); // the old, owned range is deleted
	EXPECT_EQ(f.spin->hooks, std::vector<std::string>({ "range_set" }));
	EXPECT_EQ(f.spin->get_up_down()->get_range(), shared);
	f.h.click(f.h.at(f.spin->get_up_down(), Point(5, 2)));
	EXPECT_EQ(shared->get_value(), 1);
	EXPECT_EQ(f.text(), "1");
	shared->set_max(50);
	EXPECT_EQ(f.spin->hooks.back(), "range_changed");

	// The swap does not rewrite the field: it keeps showing 1 although the new range starts at 0.
	f.spin->set_range(new Range, true);
	shared->set_value(7); // no longer followed
	EXPECT_EQ(f.text(), "1");
	delete shared;
}

TEST(UpDown, SizeAndDrawing) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	UpDown *ud = h.place(new UpDown, Rect(0, 0, 14, 24));
	EXPECT_EQ(ud->get_minimum_size(), Point(10 + 4, 20 + 4));
	EXPECT_EQ(ud->get_focus_mode(), 0);
	EXPECT_EQ(text_of(ud->get_type()), "UpDown");

	// two arrows in the upper and the lower half of the inner rect
	ScreenRecordingPainter *rec = h.get_recorder();
	Color color = h.skin->get_color(COLOR_UPDOWN);
	rec->clear_screen_records();
	h.redraw_all();
	bool upper = false, lower = false;
	for (const RecordingPainter::Fill &fill : rec->screen_fills) {
		if (fill.color != color)
			continue;
		// The inner rect is 10 by 20 from (2, 2), so the halves meet at y 12, and a fill belongs
		// to the half that holds its top row.
		EXPECT_TRUE(Rect(2, 2, 10, 20).contains(Rect(fill.pos, fill.size)));
		upper |= fill.pos.y < 12;
		lower |= fill.pos.y >= 12;
	}
	EXPECT_TRUE(upper);
	EXPECT_TRUE(lower);
}

// The minimum width comes from the range's limits and step, not from the current value, so a
// changing number does not resize the label. A character takes 8 pixels and the side margins 3
// each: 0 to 100 needs 3 * 8 + 6 = 30, and half steps to 10 need four characters, as in 10.0.
TEST(ValueLabel, MinimumSizeFitsEveryValue) {
	const double inf = std::numeric_limits<double>::infinity();
	struct Case {
		const char *what;
		double min, max, step;
		const char *suffix;
		int chars;
	};
	const Case cases[] = {
		{ "-50..50", -50, 50, 1, "", 3 },
		{ "0..100", 0, 100, 1, "", 3 },
		{ "0..0 keeps a sign place", 0, 0, 1, "", 2 },
		{ "half steps to 10", 0, 10, 0.5, "", 4 },
		{ "negative range", -200, -10, 1, "", 4 },
		{ "step 0.1", 0, 1, 0.1, "", 6 },
		{ "suffix", 0, 100, 1, " Hz", 3 },
		{ "unbounded is capped, never loops", 0, inf, 1, "", 10 },
	};
	WidgetHarness h;
	int y = 0;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		Range *r = new Range;
		r->setup(c.min, c.max, 0, c.step);
		ValueLabel *l = h.place(new ValueLabel, Rect(0, y, 100, 20));
		y += 20;
		l->set_range(r);
		l->set_suffix(c.suffix);
		int suffix_w = 8 * (int)std::string(c.suffix).size();
		EXPECT_EQ(l->get_minimum_size(), Point(c.chars * 8 + 6 + suffix_w, 13 + 6));
		// The label outlives this pass of the loop, so it has to let go of the range before the
		// range is deleted.
		l->set_range(nullptr);
		delete r;
	}
}

TEST(ValueLabel, FollowsASharedRange) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	ScreenRecordingPainter *rec = h.get_recorder();
	ValueLabel *empty = h.place(new ValueLabel, Rect(0, 40, 60, 20));
	EXPECT_EQ(empty->get_minimum_size(), Point());
	rec->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(rec->glyph_text(h.frame_rect(empty)), "");

	HSlider *slider = h.place(new HSlider, Rect(0, 0, 118, 18));
	ValueLabel *label = h.place(new ValueLabel, Rect(0, 20, 60, 20));
	label->set_range(slider->get_range());
	label->set_suffix("%");
	// With automatic settling the redraw would happen during the drag and be wiped by
	// clear_screen_records(). Switched off, it stays queued until settle() below. 50 pixels on a
	// travel of 100 give the value 50.
	h.auto_settle = false;
	h.drag(h.at(slider, Point(10, 9)), h.at(slider, Point(60, 9)));
	rec->clear_screen_records();
	h.settle(); // the value change queued the label's redraw
	h.auto_settle = true;
	EXPECT_EQ(rec->glyph_text(h.frame_rect(label)), "50%");

	// centred by default, then right and left
	auto first_x = [&]() {
		// Gives the screen x of the first glyph drawn in the label, or -1 if there is none. The
		// label is at x 0, so this is also its local x. 50% is 24 pixels wide in an inner width of
		// 54, which puts it at 18 centred, 33 right and 3 left.
		rec->clear_screen_records();
		h.redraw_all();
		for (const RecordingPainter::Blit &b : rec->screen_blits)
			if (b.bitmap == rec->font_bitmap && h.frame_rect(label).has_point(b.pos))
				return b.pos.x;
		return -1;
	};
	EXPECT_EQ(first_x(), (60 - 6 - 24) / 2 + 3);
	label->set_align(ValueLabel::ALIGN_RIGHT);
	EXPECT_EQ(first_x(), 60 - 3 - 24);
	label->set_align(ValueLabel::ALIGN_LEFT);
	EXPECT_EQ(first_x(), 3);
}
