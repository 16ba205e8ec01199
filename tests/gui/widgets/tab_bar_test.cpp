/*
 * Tests a tab bar, and the tab box that pairs it with a stack of pages, using a recording painter
 * and a skin of known sizes. The fixture's style boxes are drawn as single fills in their own
 * greys, so a tab's place and kind can be read from the list of fills and its text from the glyph
 * blits. Drawing also fixes the tab positions, so a click depends on an earlier draw. A change of
 * tab emits the old index, then the new one, and the tab box shows the page with the new index.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/tab_box.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// Both signals write to one list, so a test can check their order as well as their arguments.
struct TabLog : public GUI::SignalTarget {
	std::vector<std::string> lines;
	void changing(int p_index) { lines.push_back("changing " + std::to_string(p_index)); }
	void changed(int p_index) { lines.push_back("changed " + std::to_string(p_index)); }
	void listen(GUI::TabBar *p_bar) {
		p_bar->tab_changing_signal.connect(this, &TabLog::changing);
		p_bar->tab_changed_signal.connect(this, &TabLog::changed);
	}
};

// Default skin metrics: left filler 5 wide, right filler 0, a tab's box
// margins 3 (6 in all), the raised tab's 4 (8 in all); the tab font has 6-pixel
// characters and height 10.
struct TabFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(300, 200) };
	// painter and skin refer to parts of the harness, so they must stay declared after h, which
	// has to be initialised first.
	ScreenRecordingPainter &painter = *h.get_recorder();
	GUI::Skin &skin = *h.skin;
	GUI::Window *root = h.window;
	GUI::VBoxContainer *box = nullptr;
	TabLog log;

	// a style box drawn as one fill of its own colour, with the given margins
	static GUI::StyleBox solid(int p_margin, uint8_t p_tag) {
		// The tag serves as the grey level, so a fill's colour tells which style box drew it: 10
		// is a plain tab, 20 the raised one, 1 and 2 are the fillers.
		GUI::StyleBox sb(p_margin, GUI::Color(p_tag, p_tag, p_tag), GUI::Color(), GUI::Color(), false);
		sb.flat_margin = 0;
		return sb;
	}

	void SetUp() override {
		// The skin is filled in before a bar exists, so that measuring and drawing both use these
		// sizes.
		skin.set_font(GUI::FONT_TABBAR, add_fixed_font(&painter));
		skin.set_stylebox(GUI::SB_TABBAR_TAB, solid(3, 10));
		skin.set_stylebox(GUI::SB_TABBAR_RAISED, solid(4, 20));
		GUI::StyleBox left = solid(0, 1);
		// The filler has no content, so its left margin alone gives it its width of 5.
		left.margins[0] = 5;
		skin.set_stylebox(GUI::SB_TABBAR_LEFT, left);
		skin.set_stylebox(GUI::SB_TABBAR_RIGHT, solid(0, 2));
		box = new GUI::VBoxContainer;
		h.set_root(box);
	}

	GUI::TabBar *make_bar(std::initializer_list<const char *> p_tabs) {
		// The tabs are added before the log listens, so the log starts out empty.
		GUI::TabBar *bar = new GUI::TabBar;
		for (const char *t : p_tabs)
			bar->add_tab(t);
		box->add_frame(bar);
		log.listen(bar);
		settle(); // draws, which places the tabs
		return bar;
	}
	void settle() {
		// A layout is requested first, so the frames have their final rects when process_updates()
		// draws.
		box->request_relayout();
		root->process_updates();
	}
	// p_x is local to the frame. The row is 2 below the frame's top, which in a bar 18 high is the
	// first row of a plain 16-pixel tab. Nothing is redrawn here, so a test that clicks again
	// after a change runs process_updates() itself.
	void press_at(GUI::Frame *p_frame, int p_x, int p_button = 1) {
		Point g = p_frame->get_global_pos();
		root->mouse_button(Point(g.x + p_x, g.y + 2), p_button, true, 0);
		root->mouse_button(Point(g.x + p_x, g.y + 2), p_button, false, 0);
	}
	// Calls the bar directly, without going through the window or the focus, and returns whether
	// the key was consumed.
	bool key(GUI::TabBar *p_bar, unsigned long p_code, bool p_pressed = true) {
		return p_bar->key(0, p_code, p_pressed, false, 0);
	}
	// The rects stay in drawing order, which the tests rely on when they index them.
	std::vector<Rect> fill_rects() const {
		std::vector<Rect> out;
		for (const RecordingPainter::Fill &f : painter.fills)
			out.push_back(Rect(f.pos, f.size));
		return out;
	}
};

} // namespace

TEST_F(TabFixture, NewBarHasNoTabsAndDrawsOnlyTheFillers) {
	GUI::TabBar *bar = make_bar({});
	EXPECT_EQ(bar->get_tab_count(), 0);
	// Index 0 is reported even without tabs, so it is no proof that a tab exists.
	EXPECT_EQ(bar->get_tab(), 0);
	EXPECT_EQ(bar->get_minimum_size(), Point(5, 0));
	EXPECT_EQ(bar->get_type(), "TabBar");
	EXPECT_EQ(bar->get_focus_mode(), 2);

	painter.clear_records();
	// Drawing directly lets the test choose a size that the container would not give. The left
	// filler takes its 5 pixels and the right filler the other 95.
	bar->draw(Point(), Point(100, 20), Rect(0, 0, 100, 20));
	ASSERT_EQ(painter.fills.size(), 2u);
	EXPECT_EQ(Rect(painter.fills[0].pos, painter.fills[0].size), Rect(0, 0, 5, 20));
	EXPECT_EQ(painter.fills[0].color, GUI::Color(1, 1, 1));
	EXPECT_EQ(Rect(painter.fills[1].pos, painter.fills[1].size), Rect(5, 0, 95, 20));
	EXPECT_EQ(painter.fills[1].color, GUI::Color(2, 2, 2));
	EXPECT_TRUE(painter.blits.empty());
}

TEST_F(TabFixture, TabsStandOnTheBottomEdgeWithTheCurrentOneRaised) {
	GUI::TabBar *bar = make_bar({ "aa", "bbb", "c" });
	// 5 + 0 + 2 * 6 + text widths 12 + 18 + 6; height max(8, 6) + 10
	EXPECT_EQ(bar->get_minimum_size(), Point(53, 18));

	painter.clear_records();
	bar->draw(Point(), Point(100, 30), Rect(0, 0, 100, 30));
	std::vector<Rect> boxes = fill_rects();
	// Two fillers and three tabs. A tab starts where the one before it ends: 5, then 5 + 20 = 25,
	// then 25 + 24 = 49, and the right filler takes over at 49 + 12 = 61. The raised tab is 8 + 10
	// = 18 high and a plain one 6 + 10 = 16, both measured up from the bottom at 30.
	ASSERT_EQ(boxes.size(), 5u);
	EXPECT_EQ(boxes[0], Rect(0, 0, 5, 30)); // left filler
	EXPECT_EQ(boxes[1], Rect(5, 30 - 18, 8 + 12, 18)); // raised
	EXPECT_EQ(painter.fills[1].color, GUI::Color(20, 20, 20));
	EXPECT_EQ(boxes[2], Rect(25, 30 - 16, 6 + 18, 16));
	EXPECT_EQ(boxes[3], Rect(49, 30 - 16, 6 + 6, 16));
	EXPECT_EQ(boxes[4], Rect(61, 0, 100 - 61, 30)); // right filler
	// texts at the box's left and top margins, baseline at ascent 8
	ASSERT_EQ(painter.blits.size(), 6u);
	// There is one blit per character, so 0, 2 and 5 are the first letters of aa, bbb and c.
	EXPECT_EQ(painter.blits[0].pos, Point(5 + 4, 12 + 4));
	EXPECT_EQ(painter.blits[2].pos, Point(25 + 3, 14 + 3));
	EXPECT_EQ(painter.blits[5].pos, Point(49 + 3, 14 + 3));
}

TEST_F(TabFixture, CenteredTabsStartHalfTheSpareWidthIn) {
	skin.set_constant(GUI::C_TABBAR_CENTERED, 1);
	GUI::TabBar *bar = make_bar({ "aa", "bbb", "c" });

	painter.clear_records();
	bar->draw(Point(), Point(200, 30), Rect(0, 0, 200, 30));
	// The tabs count as 53 - 5 = 48 wide, the minimum without the left filler. In 200 pixels that
	// leaves 152 to spare, so the left filler grows to 76 and the first glyph stands at 76 + 4 =
	// 80.
	int x0 = (200 - (53 - 5)) / 2;
	EXPECT_EQ(Rect(painter.fills[0].pos, painter.fills[0].size), Rect(0, 0, x0, 30));
	EXPECT_EQ(painter.blits[0].pos.x, x0 + 4);
}

TEST_F(TabFixture, ClickingATabEmitsOldThenNewIndex) {
	GUI::TabBar *bar = make_bar({ "aa", "bbb", "c" });
	int x1 = 5 + 20; // tab 1 starts after the raised tab 0

	press_at(bar, x1 + 1);
	EXPECT_EQ(bar->get_tab(), 1);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "changing 0", "changed 1" }));

	log.lines.clear();
	// Raising tab 1 moves the boundaries: tab 0 shrinks from 20 to 18 pixels, so tab 1 starts at
	// 23 instead of 25. The bar takes up these places when the pending draw runs.
	root->process_updates();
	press_at(bar, 5 + 12 + 8 + 1); // the current tab (1) again
	EXPECT_TRUE(log.lines.empty());

	root->process_updates();
	press_at(bar, 2); // on the left filler
	press_at(bar, 99); // right of the tabs
	EXPECT_TRUE(log.lines.empty());

	press_at(bar, 6, 3); // a right click selects as well
	EXPECT_EQ(bar->get_tab(), 0);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "changing 1", "changed 0" }));
}

TEST_F(TabFixture, ArrowKeysSkipHiddenTabsAndAreAlwaysConsumed) {
	GUI::TabBar *bar = make_bar({ "a", "b", "c", "d" });
	bar->set_tab_visible(2, false);
	EXPECT_FALSE(bar->is_tab_visible(2));
	EXPECT_TRUE(bar->is_tab_visible(3));
	// Sets the starting point for the key presses without adding to the log.
	bar->set_tab_no_signal(1);
	EXPECT_TRUE(log.lines.empty());

	// Tab 2 is hidden, so Right goes from 1 to 3 and Left from 3 to 1. A press with no visible tab
	// left in its direction is still consumed but emits nothing, which is why five presses give
	// three pairs of signals.
	struct Step {
		unsigned long key;
		int expect;
	} steps[] = {
		{ KEY_RIGHT, 3 },
		{ KEY_RIGHT, 3 }, // nothing further: still consumed
		{ KEY_LEFT, 1 },
		{ KEY_LEFT, 0 },
		{ KEY_LEFT, 0 },
	};
	for (const Step &s : steps) {
		EXPECT_TRUE(key(bar, s.key));
		EXPECT_EQ(bar->get_tab(), s.expect);
	}
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "changing 1", "changed 3", "changing 3", "changed 1", "changing 1", "changed 0" }));

	EXPECT_FALSE(key(bar, KEY_RIGHT, false)); // releases are not used
	EXPECT_FALSE(key(bar, KEY_UP));
	EXPECT_FALSE(key(bar, KEY_TAB));
}

TEST_F(TabFixture, KeysReachTheFocusedBarThroughTheWindow) {
	GUI::TabBar *bar = make_bar({ "a", "b" });
	bar->grab_focus();
	root->key(0, KEY_RIGHT, true, false, 0);
	EXPECT_EQ(bar->get_tab(), 1);

	// the focus box is drawn over the current tab
	painter.clear_records();
	bar->draw(Point(), Point(100, 30), Rect(0, 0, 100, 30));
	bool focus_drawn = false;
	// Tab 0 is 6 + 6 = 12 wide and follows the 5-pixel filler, so a focus fill at x 17 or beyond
	// belongs to tab 1, the one the key selected.
	for (const RecordingPainter::Fill &f : painter.fills)
		focus_drawn |= f.color == GUI::Color(255, 50, 50) && f.pos.x >= 5 + 12; // over tab 1
	EXPECT_TRUE(focus_drawn);
}

TEST_F(TabFixture, BadIndicesAreReportedAndIgnored) {
	GUI::TabBar *bar = make_bar({ "a" });
	// The error report goes to standard output, so the capture has to start before the two calls
	// with bad indices.
	testing::internal::CaptureStdout();
	bar->set_tab_visible(4, false);
	EXPECT_FALSE(bar->is_tab_visible(-1));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("INVALID TAB"), std::string::npos);
	EXPECT_NE(out.find("gui/widgets/tab_bar"), std::string::npos);
	EXPECT_TRUE(bar->is_tab_visible(0));

	// any index is stored; keys then search from it
	bar->set_tab(5);
	EXPECT_EQ(bar->get_tab(), 5);
	// The search goes down from 5 to the one tab there is, so an index past the end recovers at
	// the next Left.
	EXPECT_TRUE(key(bar, KEY_LEFT));
	EXPECT_EQ(bar->get_tab(), 0);
}

TEST_F(TabFixture, AddingInFrontKeepsTheIndex) {
	GUI::TabBar *bar = make_bar({ "a", "b" });
	bar->set_tab(1);
	// The index is a position and is not tied to a tab: with z in front, 1 now means a. A caller
	// that wants b to stay selected has to move the index itself.
	bar->add_tab("z", true);
	EXPECT_EQ(bar->get_tab(), 1); // now the former tab 0
	EXPECT_EQ(bar->get_tab_count(), 3);

	painter.clear_records();
	bar->draw(Point(), Point(100, 30), Rect(0, 0, 100, 30));
	// z, a (raised), b
	ASSERT_EQ(painter.blits.size(), 3u);
	EXPECT_EQ(fixed_font_char(painter.blits[0]), 'z');
	EXPECT_EQ(fixed_font_char(painter.blits[1]), 'a');
	// The text of a raised tab starts at 30 - 18 + 4 = 16, that of a plain one at 30 - 16 + 3 =
	// 17, so this shows that a is the raised tab.
	EXPECT_EQ(painter.blits[1].pos.y, 30 - 18 + 4);
}

TEST_F(TabFixture, TabBoxRaisesThePageOfTheTab) {
	GUI::TabBox *tabs = new GUI::TabBox;
	ProbeWidget *pages[3];
	const char *names[3] = { "p0", "p1", "p2" };
	for (int i = 0; i < 3; i++) {
		pages[i] = new ProbeWidget(names[i], &events);
		pages[i]->content_minimum = Point(50, 40);
		// false appends, so tab i and page i share the same index.
		tabs->add_tab(names[i], pages[i], false);
	}
	box->add_frame(tabs, 1);
	settle();

	GUI::TabBar *bar = tabs->get_tab_bar();
	EXPECT_EQ(bar->get_tab(), 0);
	EXPECT_TRUE(pages[0]->is_visible());
	EXPECT_FALSE(pages[1]->is_visible());
	EXPECT_FALSE(pages[2]->is_visible());

	// tabs "p0" (raised, 8 + 12) and "p1" (6 + 12) come before tab 2
	press_at(bar, 5 + 20 + 18 + 2);
	EXPECT_EQ(bar->get_tab(), 2);
	EXPECT_TRUE(pages[2]->is_visible());
	EXPECT_FALSE(pages[0]->is_visible());

	bar->grab_focus();
	// The key goes through the window to the focused bar and moves it from tab 2 to tab 1; the
	// page changes along with it, without a further settle().
	root->key(0, KEY_LEFT, true, false, 0);
	EXPECT_TRUE(pages[1]->is_visible());
	EXPECT_FALSE(pages[2]->is_visible());

	// separation from the skin, page area drawn with SB_TABBOX
	EXPECT_EQ(tabs->get_page_stack()->get_child_pos(pages[1]).y, 4);
	EXPECT_EQ(bar->get_global_pos().y + bar->get_size().y, tabs->get_page_stack()->get_global_pos().y);
	GUI::StyleBox tabbox = skin.get_stylebox(GUI::SB_TABBOX);
	EXPECT_EQ(tabs->get_page_stack()->get_container_stylebox().color_center, tabbox.color_center);
	EXPECT_EQ(tabs->get_page_stack()->get_container_stylebox().flat_margin, tabbox.flat_margin);
}

TEST_F(TabFixture, TabBoxPagesAddedInFrontFollowTheirTabs) {
	GUI::TabBox *tabs = new GUI::TabBox;
	ProbeWidget *a = new ProbeWidget("a", &events);
	ProbeWidget *b = new ProbeWidget("b", &events);
	tabs->add_tab("a", a, false);
	// Tab and page are both inserted at index 0, which keeps the pairs together. The selected
	// index stays 0 and so now means b.
	tabs->add_tab("b", b, true); // tab 0 and page 0, shown
	box->add_frame(tabs, 1);
	EXPECT_TRUE(b->is_visible());
	EXPECT_FALSE(a->is_visible());
	// The pages swap at once: this test runs no layout or draw after the change.
	tabs->get_tab_bar()->set_tab(1);
	EXPECT_TRUE(a->is_visible());
	EXPECT_FALSE(b->is_visible());
}
