/*
 * Checks the update pass of the root window. Rectangles from frames and child windows are queued
 * in the root's coordinates and merged where they meet; process_updates then lays out visible
 * windows, draws what is queued, copies those rectangles to the display and fires the signals.
 * Tests usually call settle() to get past the first layout, clear the drawn lists, cause one
 * change, run a pass and compare exact lists.
 */
#include <gtest/gtest.h>

#include "gui/containers/box_container.h"
#include "tests/gui/window_test_support.h"

using GUI::Point;
using GUI::Rect;
using GUI::Window;

namespace {

struct UpdateFixture : public WindowFixture {
	// Copies the pending rectangles in index order, newest first, so that a whole queue can be
	// compared at once.
	std::vector<Rect> queue() {
		std::vector<Rect> out;
		for (int i = 0; i < root->get_update_rect_count(); i++)
			out.push_back(root->get_update_rect(i));
		return out;
	}
};

struct Counter : public GUI::SignalTarget {
	int calls = 0;
	Window *window = nullptr;
	void hit() { calls++; }
	// Connects itself again while it is being called; window must be set before the first call.
	void hit_and_reconnect() {
		calls++;
		window->update_once_signal.connect(this, &Counter::hit_and_reconnect);
	}
};

} // namespace

TEST_F(UpdateFixture, QueuedRectsMerge) {
	// Rectangles that overlap or touch become their bounding box. A new one can join two others:
	// (5, 0, 30, 5) meets (0, 0, 10, 10) and (30, 0, 10, 10), giving x 0 to 40 and y 0 to 10. An
	// edge at 10 meets one starting at 10, but one starting at 11 leaves a gap and stays apart.
	struct Case {
		std::vector<Rect> queued;
		std::vector<Rect> expected; // newest first
	} cases[] = {
		{ { Rect(0, 0, 10, 10), Rect(5, 5, 10, 10) }, { Rect(0, 0, 15, 15) } },
		{ { Rect(0, 0, 10, 10), Rect(10, 0, 10, 10) }, { Rect(0, 0, 20, 10) } },
		{ { Rect(0, 0, 100, 100), Rect(10, 10, 5, 5) }, { Rect(0, 0, 100, 100) } },
		{ { Rect(10, 10, 5, 5), Rect(0, 0, 100, 100) }, { Rect(0, 0, 100, 100) } },
		{ { Rect(0, 0, 10, 10), Rect(30, 0, 10, 10), Rect(5, 0, 30, 5) }, { Rect(0, 0, 40, 10) } },
		{ { Rect(0, 0, 10, 10), Rect(20, 20, 5, 5) }, { Rect(20, 20, 5, 5), Rect(0, 0, 10, 10) } },
		// a grown rect keeps its place in the queue
		{ { Rect(0, 0, 10, 10), Rect(100, 0, 10, 10), Rect(0, 10, 10, 10) }, { Rect(100, 0, 10, 10), Rect(0, 0, 10, 20) } },
		// corners touching meet
		{ { Rect(0, 0, 10, 10), Rect(10, 10, 10, 10) }, { Rect(0, 0, 20, 20) } },
		{ { Rect(0, 0, 10, 10), Rect(11, 0, 10, 10) }, { Rect(11, 0, 10, 10), Rect(0, 0, 10, 10) } },
		// empty rects draw nothing and are not queued
		{ { Rect(0, 0, 10, 10), Rect(10, 0, 0, 50) }, { Rect(0, 0, 10, 10) } },
	};
	int n = 0;
	for (const Case &c : cases) {
		// Empties the queue of the case before, which would otherwise merge with this one.
		root->process_updates();
		ASSERT_EQ(root->get_update_rect_count(), 0);
		for (const Rect &r : c.queued)
			root->add_update_rect(r);
		EXPECT_EQ(queue(), c.expected) << "case " << n;
		n++;
	}
}

TEST_F(UpdateFixture, ChildWindowQueuesInScreenCoordinates) {
	PlaceContainer *c;
	Window *a = child(root, Rect(100, 50, 40, 40), &c);
	Window *b = child(a, Rect(10, 5, 20, 20), &c);
	root->process_updates();
	a->queue_update(Rect(0, 0, 20, 20));
	EXPECT_EQ(queue(), std::vector<Rect>{ Rect(100, 50, 20, 20) });
	root->process_updates();
	// The offsets of all parents add up: 100 + 10 + 1 = 111 and 50 + 5 + 2 = 57.
	b->queue_update(Rect(1, 2, 3, 4));
	EXPECT_EQ(queue(), std::vector<Rect>{ Rect(111, 57, 3, 4) });
}

TEST_F(UpdateFixture, FullPassDrawsQueuedRectsAndCopiesThem) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20));
	ProbeWidget *b = add(top, "b", Rect(200, 10, 20, 20));
	PlaceContainer *c;
	Window *w = child(root, Rect(300, 300, 100, 100), &c);
	ProbeWidget *inner = add(c, "inner", Rect(10, 10, 20, 20));
	(void)w;
	settle();
	a->drawn.clear();
	b->drawn.clear();
	inner->drawn.clear();

	// Given in the widget's own coordinates: with a at (10, 10) this queues (15, 15, 5, 5) on
	// screen.
	a->update(true, Rect(5, 5, 5, 5));
	// Reaches from 305 to 315, and inner starts at 300 + 10 = 310, so only a 5 by 5 corner of it
	// is exposed.
	root->add_update_rect(Rect(305, 305, 10, 10));
	root->process_updates();

	EXPECT_EQ(a->drawn, std::vector<Rect>{ Rect(5, 5, 5, 5) });
	EXPECT_TRUE(b->drawn.empty());
	// (305, 305) lies at (5, 5) in the child window; the widget there starts at (10, 10)
	EXPECT_EQ(inner->drawn, std::vector<Rect>{ Rect(0, 0, 5, 5) });
	// The queued rectangles are copied whole, newest first, however little of a widget they touch.
	EXPECT_EQ(painter.screen_rects, (std::vector<Rect>{ Rect(305, 305, 10, 10), Rect(15, 15, 5, 5) }));
	EXPECT_EQ(root->get_update_rect_count(), 0);
	// Clip and local rectangles pushed during drawing must all be popped again by the end of the
	// pass.
	EXPECT_EQ(painter.get_clip_rect_count(), 0);
	EXPECT_EQ(painter.get_local_rect_count(), 0);
}

TEST_F(UpdateFixture, RelayoutRunsOncePerPassAndRepaintsTheRootFrame) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20));
	settle();
	a->drawn.clear();
	top->move(a, Rect(40, 40, 30, 30));
	// Replaces the first rectangle before any layout has run, so the widget is resized once and
	// never sees (40, 40).
	top->move(a, Rect(50, 50, 30, 30));
	EXPECT_TRUE(root->is_relayout_pending());
	root->process_updates();
	EXPECT_FALSE(root->is_relayout_pending());
	EXPECT_EQ(log.with_prefix("a:resized"), std::vector<std::string>{ "a:resized 30,30" });
	EXPECT_EQ(a->get_global_pos(), Point(50, 50));
	// A layout repaints the whole root area, although only one widget moved.
	EXPECT_EQ(painter.screen_rects, std::vector<Rect>{ Rect(0, 0, 750, 550) });
	EXPECT_EQ(a->drawn, std::vector<Rect>{ Rect(0, 0, 30, 30) });
}

// Hides or shows another frame, or asks for a relayout, from its own resize.
struct LayoutChanger : public ProbeWidget {
	GUI::Frame *other = nullptr;
	bool show_other = false;
	// Each resize uses one up. The limit keeps a single change from being repeated in the layouts
	// that follow it.
	int changes_left = 0;
	bool always_ask = false;
	int layouts = 0;
	void resized(const Point &p_size) override {
		ProbeWidget::resized(p_size);
		layouts++;
		// Stands before the early return below, so it also works with no other frame set.
		if (always_ask)
			request_relayout();
		if (changes_left <= 0 || !other)
			return;
		changes_left--;
		if (show_other)
			other->show();
		else
			other->hide();
	}
	LayoutChanger(EventLog *p_log) :
			ProbeWidget("changer", p_log) {}
};

TEST_F(UpdateFixture, AFrameShownOrHiddenDuringTheLayoutIsLaidOutInTheSamePass) {
	const int height = 300;
	const int SEPARATION = 4;
	for (bool show : { false, true }) {
		SCOPED_TRACE(show ? "shown" : "hidden");
		GUI::VBoxContainer *box = new GUI::VBoxContainer;
		LayoutChanger *changer = new LayoutChanger(&log);
		ProbeWidget *other = new ProbeWidget("other", &log);
		other->content_minimum = Point(10, 100);
		top->place(box, Rect(0, 0, 200, height));
		box->set_separation(SEPARATION);
		// With ratio 1 the changer takes the height left over, while other, at ratio 0, gets its
		// minimum of 100.
		box->add_frame(changer, 1);
		box->add_frame(other, 0);
		if (show)
			other->hide();
		settle();
		// The row costs its height plus the gap, 100 + 4 = 104. The changer is therefore 300 - 104
		// = 196 high beside a visible other, and 300 when other is hidden.
		const int other_row = 100 + SEPARATION;
		ASSERT_EQ(changer->get_size().y, show ? height : height - other_row);

		changer->other = other;
		changer->show_other = show;
		changer->changes_left = 1;
		// Forces a layout, in which the changer's resize shows or hides other. That calls for a
		// second layout before anything is drawn.
		root->set_relayout_pending();
		root->process_updates();
		EXPECT_FALSE(root->is_relayout_pending());
		EXPECT_EQ(other->is_visible(), show);
		// the row the other frame takes or gives up is already the changer's
		EXPECT_EQ(changer->get_size().y, show ? height - other_row : height);
		EXPECT_EQ(painter.screen_rects, std::vector<Rect>{ Rect(0, 0, 750, 550) });
		// The next turn places a box of its own, so this one goes first; settle() then forgets
		// what the removal logged and queued.
		delete box;
		settle();
	}
}

TEST_F(UpdateFixture, ATreeThatAsksForEveryLayoutIsLaidOutABoundedNumberOfTimes) {
	LayoutChanger *changer = new LayoutChanger(&log);
	top->place(changer, Rect(0, 0, 50, 50));
	settle();
	changer->always_ask = true;
	// settle() has already laid the widget out, so the count starts again here.
	changer->layouts = 0;
	root->set_relayout_pending();
	root->process_updates();
	// Every layout asks for another, so only the limit ends the loop; the request left over stays
	// pending.
	EXPECT_EQ(changer->layouts, Window::MAX_RELAYOUT_PASSES);
	// still asking: the next pass lays it out again
	EXPECT_TRUE(root->is_relayout_pending());
	changer->always_ask = false;
	root->process_updates();
	EXPECT_FALSE(root->is_relayout_pending());
}

TEST_F(UpdateFixture, RelayoutTakesTheMinimumSize) {
	root->set_size(Point(800, 600));
	settle();
	add(top, "wide", Rect(0, 0, 900, 400));
	root->process_updates();
	// a minimum that no longer fits sets both axes to it
	EXPECT_EQ(root->get_size(), Point(900, 400));
	EXPECT_EQ(top->get_size(), Point(900, 400));
}

TEST_F(UpdateFixture, HiddenWindowsAreNotLaidOutOrDrawn) {
	ProbeWidget *under = add(top, "under", Rect(300, 300, 100, 100));
	PlaceContainer *c;
	Window *p = child(root, Rect(300, 300, 50, 50), &c, Window::MODE_POPUP);
	ProbeWidget *item = add(c, "item", Rect(0, 0, 50, 50));
	p->show();
	settle();
	EXPECT_EQ(item->get_size(), Point(50, 50));
	under->drawn.clear();
	item->drawn.clear();

	p->hide();
	root->process_updates();
	EXPECT_TRUE(item->drawn.empty());
	// What the popup covered is drawn again by the widget below it, in that widget's own
	// coordinates.
	EXPECT_EQ(under->drawn, std::vector<Rect>{ Rect(0, 0, 50, 50) });
	EXPECT_EQ(painter.screen_rects, std::vector<Rect>{ Rect(300, 300, 50, 50) });

	// a hidden window keeps its pending layout for later
	c->move(item, Rect(0, 0, 40, 40));
	root->process_updates();
	EXPECT_TRUE(p->is_relayout_pending());
	// Still the old size, not the 40 by 40 just given: the rectangle is stored, but no layout has
	// applied it.
	EXPECT_EQ(item->get_size(), Point(50, 50));
}

TEST_F(UpdateFixture, EmptyPassOnlyCallsTheSignals) {
	add(top, "a", Rect(10, 10, 20, 20));
	settle();
	Counter every, once;
	root->update_signal.connect(&every, &Counter::hit);
	root->update_once_signal.connect(&once, &Counter::hit);
	root->process_updates();
	root->process_updates();
	EXPECT_EQ(every.calls, 2);
	// update_signal fires on every pass, while a connection to update_once_signal is gone after
	// one call.
	EXPECT_EQ(once.calls, 1);
	EXPECT_TRUE(painter.screen_rects.empty());
	EXPECT_TRUE(log.lines.empty());
}

TEST_F(UpdateFixture, UpdateOnceCannotReconnectFromItsOwnCall) {
	Counter once;
	once.window = root;
	root->update_once_signal.connect(&once, &Counter::hit_and_reconnect);
	root->process_updates();
	root->process_updates();
	// The connection made from inside the call is dropped along with the old one, so the second
	// pass calls nothing.
	EXPECT_EQ(once.calls, 1);
	// Made outside a call, the same connection holds for the next pass.
	root->update_once_signal.connect(&once, &Counter::hit_and_reconnect);
	root->process_updates();
	EXPECT_EQ(once.calls, 2);
}

TEST_F(UpdateFixture, UpdateFromADrawRoutineIsDropped) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20));
	settle();
	// Makes draw() call update() while the queue is being worked through. The list is locked then,
	// so the request is reported and dropped.
	a->update_while_drawing = true;
	a->update();
	testing::internal::CaptureStdout();
	root->process_updates();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR: at gui/base/window.cpp:"), std::string::npos);
	EXPECT_NE(out.find(" -- update rect list locked\n"), std::string::npos);
	EXPECT_EQ(root->get_update_rect_count(), 0);
	// Turned off so that the next pass could draw the widget only if a request had survived.
	a->update_while_drawing = false;
	a->drawn.clear();
	root->process_updates();
	EXPECT_TRUE(a->drawn.empty());
}

TEST_F(UpdateFixture, ProcessUpdatesOnAChildReports) {
	PlaceContainer *c;
	Window *w = child(root, Rect(10, 10, 50, 50), &c);
	ProbeWidget *item = add(c, "item", Rect(0, 0, 10, 10));
	Counter every, once;
	w->update_signal.connect(&every, &Counter::hit);
	w->update_once_signal.connect(&once, &Counter::hit);
	testing::internal::CaptureStdout();
	w->process_updates();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("-- Not Root!\n"), std::string::npos);
	// Both signals fire on a child as well; only layout and drawing are refused, which the
	// untouched item and the pending relayout show.
	EXPECT_EQ(every.calls, 1);
	EXPECT_EQ(once.calls, 1);
	EXPECT_TRUE(item->drawn.empty());
	EXPECT_TRUE(w->is_relayout_pending());
}

TEST_F(UpdateFixture, RedrawDrawsAtOnceWithoutCopying) {
	ProbeWidget *a = add(top, "a", Rect(10, 10, 20, 20));
	ProbeWidget *b = add(top, "b", Rect(100, 100, 20, 20));
	settle();
	a->drawn.clear();
	b->drawn.clear();

	// An empty rectangle stands for the whole window. redraw() paints at once and leaves the copy
	// to the display to the caller.
	root->redraw(Rect());
	EXPECT_EQ(a->drawn, std::vector<Rect>{ Rect(0, 0, 20, 20) });
	EXPECT_EQ(b->drawn, std::vector<Rect>{ Rect(0, 0, 20, 20) });
	EXPECT_TRUE(painter.screen_rects.empty());

	a->drawn.clear();
	b->drawn.clear();
	root->redraw(Rect(10, 10, 20, 20));
	EXPECT_EQ(a->drawn, std::vector<Rect>{ Rect(0, 0, 20, 20) });
	EXPECT_TRUE(b->drawn.empty());

	// Uses the painter's full-screen call, so no single rectangle is recorded.
	root->update_screen();
	EXPECT_EQ(painter.full_screen_updates, 1);
	EXPECT_TRUE(painter.screen_rects.empty());
}

TEST_F(UpdateFixture, ShowHideAndMoveQueueTheWindowArea) {
	PlaceContainer *c;
	Window *p = child(root, Rect(100, 100, 30, 30), &c, Window::MODE_POPUP);
	root->process_updates();
	p->show();
	EXPECT_EQ(queue(), std::vector<Rect>{ Rect(100, 100, 30, 30) });
	root->process_updates();
	p->hide();
	EXPECT_EQ(queue(), std::vector<Rect>{ Rect(100, 100, 30, 30) });
	root->process_updates();
	// p is hidden by now, yet the move queues the new and the old area. The old one ends at x 130
	// and the new one starts at 200, so they do not merge.
	p->set_pos(Point(200, 100));
	EXPECT_EQ(queue(), (std::vector<Rect>{ Rect(200, 100, 30, 30), Rect(100, 100, 30, 30) }));
}
