/*
 * Exercises a container that shows at most one of its pages at a time: which page is visible, what
 * page_changed emits, how size and focus follow the shown page, and what happens when a page, a
 * listener or the stack itself is destroyed. Small Page widgets with a chosen minimum size stand
 * in for content, and PageListener records the emitted indices so that the tests can compare the
 * whole sequence. Most checks need only a bare stack; the focus test puts one inside a window with
 * a recording painter and an inert timer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"
#include "tests/gui/recording_painter.h"

using GUI::Frame;
using GUI::Point;

namespace {

// Reports whatever minimum size the test gives it, so expected layouts can be worked out from the
// constructor arguments.
class Page : public GUI::Widget {
public:
	Point minimum;
	Point compute_minimum_size() override { return minimum; }
	Page(int p_w = 0, int p_h = 0, int p_focus = 0) :
			minimum(p_w, p_h) { set_focus_mode(p_focus); }
};

// Keeps the indices in order of arrival, which also reveals missing or repeated signals.
class PageListener : public GUI::SignalTarget {
public:
	std::vector<int> raised;
	void on_page(int p_index) { raised.push_back(p_index); }
};

// Satisfies the window's need for a timer without ever firing: no timer is created and the clock
// stays at 0.
class StackTimer : public GUI::Timer {
public:
	int create_timer(const GUI::Method &, int) override { return -1; }
	void remove_timer(int) override {}
	int get_interval(int) const override { return -1; }
	void set_interval(int, int) override {}
	unsigned int get_ticks() const override { return 0; }
};

std::vector<bool> shown(const std::vector<Page *> &p_pages) {
	std::vector<bool> v;
	for (Page *p : p_pages)
		v.push_back(p->is_visible());
	return v;
}

} // namespace

// Runs one stack through a sequence of raises and checks both visibility and signals after each.
TEST(StackContainer, RaiseAndRaiseFrame) {
	GUI::StackContainer stack;
	PageListener listener;
	stack.page_changed.connect(&listener, &PageListener::on_page);

	stack.raise(0); // no pages: nothing
	EXPECT_TRUE(listener.raised.empty());

	Page *a = new Page;
	Page *b = new Page;
	Page *c = new Page;
	EXPECT_NE(stack.add_frame(a, false), nullptr);
	stack.add_frame(b, false);
	stack.add_frame(c, false);
	std::vector<Page *> pages{ a, b, c };
	EXPECT_EQ(shown(pages), (std::vector<bool>{ true, false, false }));
	EXPECT_TRUE(listener.raised.empty());

	// When frame is set, index is not used for the call and only appears in failure messages.
	struct Step {
		int index; // raise(index); or raise_frame when frame is set
		Frame *frame;
		std::vector<bool> visible;
		std::vector<int> emitted;
	};
	Page stranger;
	// The steps build on each other, each starting from the state the last one left. An index
	// outside the range hides all pages silently, while raising a frame that is not in the stack
	// also hides them but emits -1.
	const Step steps[] = {
		{ 1, nullptr, { false, true, false }, { 1 } },
		{ 2, nullptr, { false, false, true }, { 2 } },
		{ 5, nullptr, { false, false, false }, {} },
		{ -1, nullptr, { false, false, false }, {} },
		{ 0, nullptr, { true, false, false }, { 0 } },
		{ 0, c, { false, false, true }, { 2 } },
		{ 0, &stranger, { false, false, false }, { -1 } },
		{ 0, a, { true, false, false }, { 0 } },
	};
	for (const Step &s : steps) {
		listener.raised.clear();
		if (s.frame)
			stack.raise_frame(s.frame);
		else
			stack.raise(s.index);
		EXPECT_EQ(shown(pages), s.visible) << s.index;
		EXPECT_EQ(listener.raised, s.emitted) << s.index;
	}
}

// Adding at the front shifts the numbers of the existing pages, so a moves from 0 to 1 and b from
// 1 to 2.
TEST(StackContainer, FrontPageBecomesPageZero) {
	GUI::StackContainer stack;
	PageListener listener;
	stack.page_changed.connect(&listener, &PageListener::on_page);
	Page *a = new Page;
	Page *b = new Page;
	Page *front = new Page;
	stack.add_frame(a, true); // the first page is shown either way
	stack.add_frame(b, false);
	stack.add_frame(front, true);
	EXPECT_TRUE(front->is_visible());
	EXPECT_FALSE(a->is_visible());
	EXPECT_FALSE(b->is_visible());
	EXPECT_TRUE(listener.raised.empty()); // hiding them all emits nothing

	// numbers: front 0, a 1, b 2
	stack.raise(2);
	EXPECT_TRUE(b->is_visible());
	EXPECT_FALSE(front->is_visible());
	stack.raise_frame(a);
	EXPECT_EQ(listener.raised, (std::vector<int>{ 2, 1 }));
}

// A page that cannot be added must leave everything as it was, even when it was meant to go to the
// front and be shown.
TEST(StackContainer, RefusedPageLeavesTheShownPageShown) {
	GUI::StackContainer stack;
	Page *a = new Page;
	stack.add_frame(a, false);
	stack.add_frame(new Page, false);

	GUI::HBoxContainer elsewhere;
	Page *taken = new Page;
	elsewhere.add_frame(taken, 0);

	// The refusal is reported on standard output, so it is captured and searched for the message.
	testing::internal::CaptureStdout();
	EXPECT_EQ(stack.add_frame(taken, true), nullptr);
	EXPECT_EQ(stack.add_frame(taken, false), nullptr);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Child already has a parent!"), std::string::npos);

	EXPECT_TRUE(a->is_visible());
	EXPECT_TRUE(taken->is_visible()); // not hidden in its own container either
	EXPECT_EQ(taken->get_parent(), &elsewhere);

	testing::internal::CaptureStdout();
	EXPECT_EQ(stack.add_frame(nullptr, true), nullptr);
	// Ends the capture; the text is dropped because only the null result and the visible page
	// matter here.
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(a->is_visible());
}

// The minimum size is that of the shown page alone, not the largest of all pages: 10 by 40 first,
// then 80 by 5.
TEST(StackContainer, MinimumAndLayoutFollowTheShownPage) {
	GUI::StackContainer stack;
	Page *small = new Page(10, 40);
	Page *wide = new Page(80, 5);
	stack.add_frame(small, false);
	stack.add_frame(wide, false);
	EXPECT_EQ(stack.get_minimum_size(), Point(10, 40));

	stack.resize(Point(100, 60));
	EXPECT_EQ(small->get_size(), Point(100, 60));
	EXPECT_EQ(stack.get_child_pos(small), Point(0, 0));
	EXPECT_EQ(stack.get_child_size(small), Point(100, 60));
	EXPECT_EQ(wide->get_size(), Point(0, 0)); // hidden pages are not laid out

	stack.raise(1);
	EXPECT_EQ(stack.get_minimum_size(), Point(80, 5));
	stack.resize(Point(120, 30));
	EXPECT_EQ(wide->get_size(), Point(120, 30));
	// The page now hidden keeps its size from the earlier layout.
	EXPECT_EQ(small->get_size(), Point(100, 60));

	stack.raise(-1);
	EXPECT_EQ(stack.get_minimum_size(), Point(0, 0));
}

// Focus must not stay on a page that has just been hidden. Where it goes instead is left open.
TEST(StackContainer, RaisingMovesTheFocusOffAHiddenPage) {
	// Painter, timer and skin are declared before the window that uses them, so they are destroyed
	// after it.
	RecordingPainter painter;
	painter.screen_size = Point(750, 550);
	StackTimer timer;
	GUI::Skin skin;
	GUI::Window window(&painter, &timer, &skin);

	GUI::VBoxContainer *root = new GUI::VBoxContainer;
	GUI::StackContainer *stack = new GUI::StackContainer;
	Page *a = new Page(10, 10, 2);
	Page *b = new Page(10, 10, 2);
	stack->add_frame(a, false);
	stack->add_frame(b, false);
	root->add_frame(stack, 1);
	window.set_root_frame(root);
	window.set_size(Point(100, 100));
	window.set_focus(a);
	ASSERT_EQ(window.get_focus(), a);

	stack->raise(1);
	EXPECT_NE(window.get_focus(), a);
	// The second page was hidden until now, so its size is compared only once the window has
	// handled its pending updates.
	window.process_updates();
	EXPECT_EQ(b->get_size(), stack->get_size());
}

// Objects live on the heap here so that the test decides the order in which they go.
TEST(StackContainer, DestructionInEitherOrder) {
	PageListener *listener = new PageListener;
	GUI::StackContainer *stack = new GUI::StackContainer;
	stack->page_changed.connect(listener, &PageListener::on_page);
	stack->add_frame(new Page, false);
	stack->add_frame(new Page, false);
	delete listener; // the connection ends with it
	stack->raise(1);
	delete stack;

	GUI::StackContainer *stack2 = new GUI::StackContainer;
	PageListener listener2;
	stack2->page_changed.connect(&listener2, &PageListener::on_page);
	Page *page = new Page;
	stack2->add_frame(page, false);
	// Deleting a page directly must also take it out of the stack, so raise(0) finds no page and
	// emits nothing.
	delete page;
	stack2->raise(0);
	EXPECT_TRUE(listener2.raised.empty());
	delete stack2;
	EXPECT_TRUE(listener2.raised.empty());
}

namespace {

// Deletes the stack from inside its own signal, and clears the pointer so the test can tell that
// the slot ran.
class StackCloser : public GUI::SignalTarget {
public:
	GUI::StackContainer *stack = nullptr;
	void on_page(int) {
		delete stack;
		stack = nullptr;
	}
};

} // namespace

// After emitting, raise must not touch the stack any more, since the slot has already deleted it.
TEST(StackContainer, SlotDeletingTheStackWhileItRaises) {
	StackCloser closer;
	closer.stack = new GUI::StackContainer;
	closer.stack->add_frame(new Page, false);
	closer.stack->add_frame(new Page, false);
	closer.stack->page_changed.connect(&closer, &StackCloser::on_page);
	testing::internal::CaptureStdout();
	closer.stack->raise(1);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(closer.stack, nullptr);
}
