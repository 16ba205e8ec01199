/*
 * Tests the value range behind sliders and similar widgets, and the owner class that binds a
 * widget to one. A range stores a value within limits, rounds it to a step and emits separate
 * signals for changed limits and changed values. An owner starts with a range of its own, can be
 * bound to another one, and forwards the signals to overridable hooks. The tests log signals and
 * hooks as text lines, so order and repetition are checked as well as the stored values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/containers/box_container.h"
#include "gui/widgets/range.h"
#include "gui/widgets/range_owner.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

// Records the signals of one range as "range" and "value <v>" lines.
class RangeListener : public SignalTarget {
public:
	std::vector<std::string> events;

	void on_range() { events.push_back("range"); }
	void on_value(double p_value) { events.push_back("value " + std::string(String::num(p_value, -1).ascii().get_data())); }

	// Connected after a range has been set up wherever the signals of the set-up are not part of
	// the check.
	void listen(RangeBase *p_range) {
		p_range->range_changed_signal.connect(this, &RangeListener::on_range);
		p_range->value_changed_signal.connect(this, &RangeListener::on_value);
	}
};

// Range owner that logs its hooks.
class HookOwner : public RangeOwner {
public:
	std::vector<std::string> hooks;
	void range_changed() override { hooks.push_back("range_changed"); }
	void value_changed(double p_value) override { hooks.push_back("value_changed " + std::string(String::num(p_value, -1).ascii().get_data())); }
	void range_set() override { hooks.push_back("range_set"); }
};

// Returns a std::string so the text is copied before the temporary character buffer is gone.
std::string text_of(const String &p_text) {
	return p_text.ascii().get_data();
}

} // namespace

TEST(Range, NewRangeHasItsDefaults) {
	Range r;
	EXPECT_EQ(r.get_min(), 0);
	EXPECT_EQ(r.get_max(), 100);
	EXPECT_EQ(r.get_value(), 0);
	EXPECT_EQ(r.get_step(), 1);
	EXPECT_EQ(r.get_page(), 0);
	EXPECT_EQ(text_of(r.get_value_text()), "0");
}

// One row: the range's fields before, the value asked for, what is stored
// and what value_changed_signal carried (empty: nothing emitted).
struct SetValueCase {
	const char *what;
	double min, max, step, page, start;
	double request;
	double stored;
	std::vector<std::string> events;
};

// The request is first capped at max minus page, then raised to min, then rounded to a multiple of
// the step. With page 10 a request of 100 becomes 90. With min 10 and max 5 a request of 7 is
// capped to 5 and raised to 10. With step 0.5, 1.3 becomes 1.5. The check for an unchanged value
// comes before rounding, so 5.2 on a stored 5 still emits "value 5".
TEST(Range, SetValueClampsRoundsAndEmits) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	const SetValueCase cases[] = {
		{ "above max", 0, 100, 1, 0, 0, 150, 100, { "value 100" } },
		{ "below min", 0, 100, 1, 0, 50, -3, 0, { "value 0" } },
		{ "same value", 0, 100, 1, 0, 0, 0, 0, {} },
		{ "page limits the top", 0, 100, 1, 10, 0, 100, 90, { "value 90" } },
		{ "min above max: min wins", 10, 5, 1, 0, 0, 7, 10, { "value 10" } },
		{ "min above max again", 10, 5, 1, 0, 10, 3, 10, {} },
		{ "half step", 0, 100, 0.5, 0, 0, 1.3, 1.5, { "value 1.5" } },
		{ "rounding from 0, not from min", 0.5, 10, 1, 0, 0, 0.6, 1, { "value 1" } },
		{ "min itself rounds up", 0.5, 10, 1, 0, 0, 0.5, 1, { "value 1" } },
		{ "rounds back to the same value, still emits", 0, 100, 1, 0, 5, 5.2, 5, { "value 5" } },
		{ "no rounding with step 0", 0, 100, 0, 0, 0, 3.25, 3.25, { "value 3.25" } },
		{ "negative step still rounds", 0, 100, -1, 0, 0, 5.2, 5, { "value 5" } },
		{ "page above the range: min wins", 0, 100, 1, 200, 0, 50, 0, {} },
		{ "not a number is ignored", 0, 100, 1, 0, 20, nan, 20, {} },
		{ "infinity clamps to the top", 0, 100, 1, 0, 20, inf, 100, { "value 100" } },
		{ "minus infinity clamps to min", 0, 100, 1, 0, 20, -inf, 0, { "value 0" } },
		{ "infinite step does not round", 0, 100, inf, 0, 0, 3.5, 3.5, { "value 3.5" } },
		{ "NaN step does not round", 0, 100, nan, 0, 0, 3.5, 3.5, { "value 3.5" } },
		{ "unbounded limits give no value", -inf, inf, 1, 0, 0, inf, 0, {} },
	};
	for (const SetValueCase &c : cases) {
		SCOPED_TRACE(c.what);
		Range r;
		// Rounding is off while the start value is stored, and the case's limits follow afterwards
		// because their setters leave the stored value alone.
		r.set_step(0);
		r.set_value(c.start);
		r.set_min(c.min);
		r.set_max(c.max);
		r.set_step(c.step);
		r.set_page(c.page);
		// Connected last, so the log holds nothing but what the request itself emits.
		RangeListener l;
		l.listen(&r);
		r.set_value(c.request);
		EXPECT_EQ(r.get_value(), c.stored);
		EXPECT_EQ(l.events, c.events);
	}
}

TEST(Range, SettersEmitRangeChangedEveryTime) {
	Range r;
	RangeListener l;
	l.listen(&r);
	// These three calls repeat the default values, yet each one emits.
	r.set_min(0);
	r.set_max(100);
	r.set_step(1);
	EXPECT_EQ(l.events, std::vector<std::string>({ "range", "range", "range" }));

	// limits and step do not re-clamp the stored value
	r.set_value(50);
	r.set_max(20);
	// The value now lies above the maximum of 20 and stays there until something sets it again.
	EXPECT_EQ(r.get_value(), 50);
}

TEST(Range, PageMovesTheValueThenEmitsRangeChanged) {
	Range r;
	r.set_page(10);
	r.set_value(100);
	// The page takes its share off the top: 100 minus 10 leaves 90.
	EXPECT_EQ(r.get_value(), 90);
	RangeListener l;
	l.listen(&r);
	r.set_page(20);
	EXPECT_EQ(r.get_value(), 80);
	// Growing the page to 20 lowers the top to 80, so the value is moved and reported before the
	// range change.
	EXPECT_EQ(l.events, std::vector<std::string>({ "value 80", "range" }));
	l.events.clear();
	r.set_page(20);
	// The value already fits, so an unchanged page emits just the range signal.
	EXPECT_EQ(l.events, std::vector<std::string>({ "range" }));
}

TEST(Range, SetupEmitsThreeRangeChangesThenTheValueOnce) {
	Range r;
	RangeListener l;
	l.listen(&r);
	// The arguments are min, max, value and step. The three range signals come from min, max and
	// step, and the value comes last so it meets the final limits: 20 is clamped to 10.
	r.setup(0, 10, 20, 2);
	EXPECT_EQ(r.get_value(), 10);
	EXPECT_EQ(l.events, std::vector<std::string>({ "range", "range", "range", "value 10" }));
}

TEST(Range, StepUpAndDown) {
	Range r;
	// The value 5 is not a multiple of 2 and is stored as 6, so the first step up reaches 8.
	r.setup(0, 10, 5, 2);
	r.step_up();
	EXPECT_EQ(r.get_value(), 8);
	r.step_up();
	r.step_up();
	// The second step reaches 10, and the third is clamped there.
	EXPECT_EQ(r.get_value(), 10);
	r.step_down();
	EXPECT_EQ(r.get_value(), 8);

	// a step of 0 moves nothing and loops nowhere
	r.set_step(0);
	r.step_up();
	EXPECT_EQ(r.get_value(), 8);
}

TEST(Range, UnitValue) {
	Range r;
	r.set_page(10);
	r.set_unit_value(1);
	EXPECT_EQ(r.get_value(), 90);
	// The unit value is taken over the full length and ignores the page: 90 of 100 is 0.9,
	// although 90 is the highest value that can be reached.
	EXPECT_DOUBLE_EQ(r.get_unit_value(), 0.9);
	r.set_unit_value(0.5);
	EXPECT_EQ(r.get_value(), 50);

	Range empty;
	empty.setup(5, 5, 5, 1);
	// Min and max are equal, so the length is 0; the answer is 0 instead of a division by it.
	EXPECT_EQ(empty.get_unit_value(), 0);

	// reversed limits divide by a negative length, never by zero
	Range reversed;
	reversed.setup(10, 0, 0, 1);
	EXPECT_TRUE(std::isfinite(reversed.get_unit_value()));

	// unbounded limits and a NaN unit give no value that is not a number
	Range open;
	open.set_max(std::numeric_limits<double>::infinity());
	EXPECT_EQ(open.get_unit_value(), 0);
	// The NaN is dropped on the way in, and the value keeps its 0.
	open.set_unit_value(std::numeric_limits<double>::quiet_NaN());
	EXPECT_EQ(open.get_value(), 0);
}

// Whole steps and step 0 print no decimals; 0.5, 0.25 and 0.125 print one, two and three. Steps of
// 0.1 and 0.01 print four decimals, as does a NaN step.
TEST(Range, ValueTextHasTheStepsDecimals) {
	struct Case {
		double step, value;
		const char *text;
	};
	const Case cases[] = {
		{ 1, 42, "42" },
		{ 0.5, 1.5, "1.5" },
		{ 0.25, 1.25, "1.25" },
		{ 0.125, 1.125, "1.125" },
		{ 0.1, 1, "1.0000" },
		{ 0.01, 2, "2.0000" },
		{ 2, -4, "-4" },
		{ 0, 7, "7" },
		{ std::numeric_limits<double>::quiet_NaN(), 3, "3.0000" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		Range r;
		// The wide limits keep every value in the table, including -4, from being clamped.
		r.setup(-100, 100, c.value, c.step);
		EXPECT_EQ(text_of(r.get_value_text()), c.text);
	}
}

TEST(RangeOwner, HooksRunBeforeTheRedrawAndFollowTheBoundRange) {
	HookOwner owner;
	owner.get_range()->set_value(5);
	owner.get_range()->set_page(1);
	// A page of 1 lowers the top to 99, which leaves the value 5 alone, so the second call
	// triggers no value hook.
	EXPECT_EQ(owner.hooks, std::vector<std::string>({ "value_changed 5", "range_changed" }));

	// without a parent, binding draws nothing and calls no range_set
	Range shared;
	owner.hooks.clear();
	// Passing false leaves ownership with the caller, which a range on the stack requires.
	owner.set_range(&shared, false);
	EXPECT_TRUE(owner.hooks.empty());
	shared.set_value(7);
	EXPECT_EQ(owner.hooks, std::vector<std::string>({ "value_changed 7" }));
}

TEST(RangeOwner, SetRangeInsideAContainerRedrawsThenCallsRangeSet) {
	WidgetHarness h;
	HookOwner *owner = h.place(new HookOwner, Rect(10, 10, 40, 20));
	// Flushes the updates caused by placing, so the rectangles counted later come from the new
	// binding.
	h.window->process_updates();
	Range shared;
	owner->set_range(&shared, false);
	EXPECT_EQ(owner->hooks, std::vector<std::string>({ "range_set" }));
	EXPECT_GT(h.window->get_update_rect_count(), 0);
	owner->set_range(new Range, true); // the shared range stays
	shared.set_value(3);
	// The two entries are the two range_set calls. The change to the shared range adds none, since
	// the owner no longer listens to it.
	EXPECT_EQ(owner->hooks.size(), 2u);
}

TEST(RangeOwner, SharedRangeFollowedByTwoOwners) {
	Range shared;
	// Declared after the shared range, so both owners are destroyed before it.
	HookOwner a, b;
	a.set_range(&shared);
	b.set_range(&shared);
	shared.set_value(12);
	EXPECT_EQ(a.hooks, std::vector<std::string>({ "value_changed 12" }));
	EXPECT_EQ(b.hooks, std::vector<std::string>({ "value_changed 12" }));

	// the owner connected first hears it first
	std::vector<std::string> order;
	struct Ordered : public RangeOwner {
		std::vector<std::string> *order;
		const char *name;
		// Logs the owner's name, so the shared list shows who was told first.
		void value_changed(double) override { order->push_back(name); }
	};
	Ordered first, second;
	first.order = second.order = &order;
	first.name = "first";
	second.name = "second";
	Range r;
	first.set_range(&r);
	second.set_range(&r);
	r.set_value(1);
	EXPECT_EQ(order, std::vector<std::string>({ "first", "second" }));

	// rebinding ends the old connections
	a.set_range(new Range, true);
	// Removes the line logged for 12, so an empty list proves that the old range no longer reaches
	// this owner.
	a.hooks.clear();
	shared.set_value(13);
	EXPECT_TRUE(a.hooks.empty());
	EXPECT_EQ(b.hooks.back(), "value_changed 13");
}

TEST(RangeOwner, BindingItsOwnRangeAgainKeepsIt) {
	HookOwner owner;
	RangeBase *own = owner.get_range();
	// The owner must notice that old and new are the same range; deleting the old one first would
	// leave it with a dead pointer.
	owner.set_range(own, true);
	own->set_value(4); // still alive and still connected
	EXPECT_EQ(owner.hooks, std::vector<std::string>({ "value_changed 4" }));
	owner.set_range(nullptr, false);
	// Binding null is ignored, so an owner is never left without a range by this call.
	EXPECT_EQ(owner.get_range(), own);
}

TEST(RangeOwner, AutoHideFollowsTheScrollableAmount) {
	WidgetHarness h;
	HookOwner *owner = h.place(new HookOwner, Rect(0, 0, 30, 30));
	RangeBase *r = owner->get_range();
	owner->set_auto_hide(true);
	EXPECT_TRUE(owner->is_visible());
	r->set_page(100);
	// With limits 0 to 100, a page of 100 covers everything and leaves nothing to scroll.
	EXPECT_FALSE(owner->is_visible());
	r->set_value(50);
	EXPECT_FALSE(owner->is_visible());
	r->set_max(101);
	// One unit lies beyond the page again, 101 against 100, which is enough to show the owner.
	EXPECT_TRUE(owner->is_visible());

	// turning it off leaves the owner as it is
	r->set_page(101);
	EXPECT_FALSE(owner->is_visible());
	owner->set_auto_hide(false);
	r->set_page(0);
	// A page of 0 would bring the owner back if auto hide were still on.
	EXPECT_FALSE(owner->is_visible());

	// a new range is checked at once
	owner->show();
	owner->set_auto_hide(true);
	Range empty;
	empty.setup(0, 0, 0, 1);
	owner->set_range(&empty);
	// Limits 0 and 0 leave nothing to scroll, so the binding alone hides the owner, without any
	// signal from the range.
	EXPECT_FALSE(owner->is_visible());
	// A fresh range runs from 0 to 100 with page 0, so the owner shows again. The rebinding also
	// lets go of the local range before it goes out of scope.
	owner->set_range(new Range, true);
	EXPECT_TRUE(owner->is_visible());
}
