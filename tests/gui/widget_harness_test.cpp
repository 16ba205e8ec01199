/*
 * Checks the test tools themselves: a timer advanced by hand must call its targets in due order,
 * and the harness must deliver input and keep a readable record of drawing. The timer tests move
 * the clock and compare the times noted by the callbacks. The harness tests place a widget, send
 * input or redraw, and then compare the event log, the pixels or the recorded shapes. Logs and
 * records are cleared between steps so that setup work does not count.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

class Ticker : public SignalTarget {
public:
	std::vector<unsigned int> at;
	ManualTimer *timer = nullptr;
	// The default of -1 never equals a size, so the timer is kept.
	int remove_after = -1;
	int id = -1;
	void tick() {
		at.push_back(timer->get_ticks());
		// Tested after the push, so the call that reaches the limit is itself recorded.
		if ((int)at.size() == remove_after)
			timer->remove_timer(id);
	}
};

// fills its whole area with one colour
class Swatch : public Widget {
public:
	Color color;
	void draw(const Point &, const Point &p_size, const Rect &) override {
		get_painter()->draw_fill_rect(Point(), p_size, color);
	}
	explicit Swatch(const Color &p_color) :
			color(p_color) {}
};

} // namespace

TEST(ManualTimer, FiresDueTimersInTimeOrder) {
	ManualTimer t;
	Ticker a, b;
	a.timer = b.timer = &t;
	a.id = t.create_timer(Method(&a, &Ticker::tick), 30);
	b.id = t.create_timer(Method(&b, &Ticker::tick), 50);
	EXPECT_EQ(t.advance(29), 0);
	// 29 + 71 brings the clock to exactly 100, and a timer due at that moment still fires.
	EXPECT_EQ(t.advance(71), 5); // a at 30, 60, 90; b at 50, 100
	EXPECT_EQ(a.at, std::vector<unsigned int>({ 30, 60, 90 }));
	EXPECT_EQ(b.at, std::vector<unsigned int>({ 50, 100 }));
	EXPECT_EQ(t.get_ticks(), 100u);

	a.remove_after = 4; // removes itself from its own callback
	// Three calls are already recorded, so the fourth, at 120, removes the timer and the rest of
	// the 1000 ms adds nothing.
	t.advance(1000);
	EXPECT_EQ(a.at.size(), 4u);
	EXPECT_FALSE(t.is_active(a.id));
	EXPECT_EQ(t.active_count(), 1);
	EXPECT_EQ(t.get_interval(a.id), -1);
	EXPECT_EQ(t.get_interval(b.id), 50);
}

TEST(ManualTimer, DeadTargetIsNotCalledButTheTimerStaysActive) {
	ManualTimer t;
	int id;
	{
		Ticker gone;
		gone.timer = &t;
		id = t.create_timer(Method(&gone, &Ticker::tick), 10);
	}
	// The result counts expiries at 10, 20 and 30, even though there is no target left to call.
	EXPECT_EQ(t.advance(30), 3);
	EXPECT_TRUE(t.is_active(id));
	EXPECT_EQ(t.fired_count(id), 3);
}

TEST(WidgetHarness, InputReachesFramesAsTheMainLoopSendsIt) {
	EventLog log; // outlives the harness: the probe logs its deletion
	WidgetHarness h;
	ProbeWidget *p = h.place(new ProbeWidget("p", &log, 2), Rect(10, 20, 50, 30));
	EXPECT_EQ(h.frame_rect(p), Rect(10, 20, 50, 30));
	log.clear();

	// Sent to the window as (15, 26), since the frame starts at (10, 20); the probe logs it in its
	// own coordinates again.
	h.click(h.at(p, Point(5, 6)));
	EXPECT_EQ(log.with_prefix("p:button"), std::vector<std::string>({ "p:button 5,6 1 down", "p:button 5,6 1 up" }));
	EXPECT_TRUE(log.has("p:enter"));

	log.clear();
	// Local x = 70 lies outside the 50 pixel wide frame. The drag makes a single step, so the
	// relative motion is 69, and the final 1 in the log is the mask of the held left button.
	h.drag(h.at(p, Point(1, 1)), h.at(p, Point(70, 1)));
	// the grab keeps the motion and the release with the pressed frame
	EXPECT_TRUE(log.has("p:motion 70,1 69,0 1"));
	EXPECT_TRUE(log.has("p:leave"));
	EXPECT_TRUE(log.has("p:button 70,1 1 up"));

	log.clear();
	h.double_click(h.at(p, Point(3, 3)));
	EXPECT_EQ(log.with_prefix("p:double"), std::vector<std::string>({ "p:double 3,3" }));
	EXPECT_EQ(log.with_prefix("p:button").size(), 4u);

	log.clear();
	h.wheel(h.at(p, Point(2, 2)), true);
	EXPECT_EQ(log.with_prefix("p:button"), std::vector<std::string>({ "p:button 2,2 4 down", "p:button 2,2 4 up" }));

	log.clear();
	h.type_text("a1");
	EXPECT_EQ(log.lines, std::vector<std::string>({ "p:key 46 down", "p:key 46 up", "p:key 24 down", "p:key 24 up" }));
}

TEST(WidgetHarness, SurfacePixelsShowWhatWasDrawn) {
	WidgetHarness h;
	// A different background shows that the colour found later comes from the redraw.
	h.clear_surface(Color(1, 2, 3));
	Swatch *s = h.place(new Swatch(Color(200, 10, 20)), Rect(30, 40, 8, 4));
	h.redraw_all();
	EXPECT_EQ(h.pixel(30, 40), Color(200, 10, 20));
	// The last pixel inside: 30 + 8 - 1 = 37 and 40 + 4 - 1 = 43. Column 38 is the first one
	// outside.
	EXPECT_EQ(h.pixel(37, 43), Color(200, 10, 20));
	EXPECT_EQ(h.count_pixels(h.frame_rect(s), Color(200, 10, 20)), 32);
	EXPECT_NE(h.pixel(38, 40), Color(200, 10, 20));
}

TEST(WidgetHarness, RecordingPainterKeepsScreenRectanglesAndGlyphs) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	ScreenRecordingPainter *rec = h.get_recorder();
	ASSERT_NE(rec, nullptr);
	EXPECT_EQ(h.painter->get_text_width(0, String("abc")), 24);
	Swatch *s = h.place(new Swatch(Color(9, 9, 9)), Rect(5, 6, 7, 8));
	// Placing the widget has already drawn it, so without this the count of fills below could
	// exceed one.
	rec->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(rec->fills_at(h.frame_rect(s)).size(), 1u);
	Color c;
	ASSERT_TRUE(rec->color_at(Point(6, 7), &c));
	EXPECT_EQ(c, Color(9, 9, 9));

	rec->clear_screen_records();
	h.painter->draw_text(0, Point(0, 20), String("Hi!"), Color());
	EXPECT_EQ(rec->glyph_text(Rect(0, 0, 100, 100)), "Hi!");
}
