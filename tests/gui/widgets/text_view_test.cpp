#include <gtest/gtest.h>

#include <map>

#include "gui/widgets/text_view.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;
using GUI::TextView;

namespace {

// The view's font has 6-pixel characters, a 4-pixel blank, height 10 and
// ascent 8.
struct TextViewFixture : public ::testing::Test {
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };
	GUI::FontID font = -1;

	void SetUp() override {
		font = add_fixed_font(h.painter);
		h.skin->set_font(GUI::FONT_TEXT_VIEW, font);
	}

	TextView *make(const char *p_text, int p_width, int p_height = 100, int p_align = 0) {
		return h.place(new TextView(p_text, p_align), Rect(0, 0, p_width, p_height));
	}

	// the words as "start,length,width" with "|" for each break
	static std::string words_of(TextView *p_view) {
		std::string out;
		for (const TextView::Word *w = p_view->get_words(); w; w = w->next) {
			if (!out.empty())
				out += ' ';
			if (w->start < 0)
				out += '|';
			else
				out += std::to_string(w->start) + "," + std::to_string(w->length) + "," + std::to_string(w->width);
		}
		return out;
	}

	// what was drawn, one entry per glyph row: "text@x0" per word
	std::map<int, std::string> drawn_lines() {
		h.get_recorder()->clear_screen_records();
		h.redraw_all();
		std::map<int, std::string> lines;
		int last_right = -1000, last_y = -1;
		for (const RecordingPainter::Blit &b : h.get_recorder()->screen_blits) {
			std::string &line = lines[b.pos.y];
			if (b.pos.y != last_y || b.pos.x != last_right) {
				if (!line.empty())
					line += ' ';
				line += "@" + std::to_string(b.pos.x) + ":";
			}
			line += (char)fixed_font_char(b);
			last_right = b.pos.x + b.source.w;
			last_y = b.pos.y;
		}
		return lines;
	}
};

} // namespace

TEST_F(TextViewFixture, WordsAndBreaksFollowBlanksAndLineFeeds) {
	struct Case {
		const char *text;
		int width;
		const char *words;
		int lines;
	} cases[] = {
		{ "abc def", 200, "0,3,18 4,3,18", 1 },
		{ "abc\n\ndef", 200, "0,3,18 | | 5,3,18", 3 },
		{ "\nabc", 200, "| 1,3,18", 2 },
		{ "ab \t  cd", 200, "0,2,12 6,2,12", 1 },
		{ "", 200, "", 1 },
		// 18 + 4 + 18 = 40 fits in 50; the next word crosses the width
		{ "aaa bbb ccc ddd", 50, "0,3,18 4,3,18 | 8,3,18 12,3,18", 2 },
		// a first word wider than the view leaves line 0 empty
		{ "abcdefgh", 20, "| 0,8,48", 2 },
	};
	for (const Case &c : cases) {
		TextView *view = make(c.text, c.width);
		EXPECT_EQ(words_of(view), c.words) << c.text;
		EXPECT_EQ(view->get_range()->get_max(), c.lines) << c.text;
		EXPECT_EQ(view->get_range()->get_page(), 100 / 10) << c.text;
		delete view;
	}
}

TEST_F(TextViewFixture, WordWiderThanTheViewStandsOnItsOwnLine) {
	// the words after an over-wide word start a new line rather than
	// running on past the right edge
	TextView *view = make("abcdefgh xy zz", 40);
	EXPECT_EQ(words_of(view), "| 0,8,48 | 9,2,12 12,2,12");
	EXPECT_EQ(view->get_range()->get_max(), 3);

	std::map<int, std::string> lines = drawn_lines();
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[10], "@0:abcdefgh");
	EXPECT_EQ(lines[20], "@0:xy @16:zz");
}

TEST_F(TextViewFixture, WrappedLinesAreDrawnOneFontHeightApart) {
	make("aaa bbb ccc ddd", 50);
	std::map<int, std::string> lines = drawn_lines();
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0], "@0:aaa @22:bbb"); // baseline 8 minus ascent 8
	EXPECT_EQ(lines[10], "@0:ccc @22:ddd");
}

TEST_F(TextViewFixture, AlignmentSharesTheSpareWidth) {
	// "ab cd ef": words 12 wide, natural width 3 * 12 + 2 * 4 = 44
	struct Case {
		int align;
		int width;
		const char *line;
	} cases[] = {
		{ 0, 60, "@0:ab @16:cd @32:ef" },
		{ 1, 60, "@8:ab @24:cd @40:ef" },
		{ 2, 60, "@16:ab @32:cd @48:ef" },
		{ 3, 54, "@0:ab @21:cd @42:ef" }, // 10 spare: 5 per gap
		{ 3, 55, "@0:ab @21:cd @42:ef" }, // 11 spare: 1 left at the right
		{ 9, 60, "@0:ab @16:cd @32:ef" },
	};
	for (const Case &c : cases) {
		TextView *view = make("ab cd ef", c.width, 100, c.align);
		std::map<int, std::string> lines = drawn_lines();
		EXPECT_EQ(lines[0], c.line) << c.align << " " << c.width;
		delete view;
	}
}

TEST_F(TextViewFixture, JustifiedLineOfOneWordStartsAtTheLeft) {
	make("abc\nde fg", 60, 100, 3);
	std::map<int, std::string> lines = drawn_lines();
	EXPECT_EQ(lines[0], "@0:abc");
	// the last line of a paragraph is justified too: 60 - 28 spare
	EXPECT_EQ(lines[10], "@0:de @48:fg");
}

TEST_F(TextViewFixture, RangeValueChoosesTheTopLineTruncated) {
	TextView *view = make("l0\nl1\nl2\nl3\nl4", 100, 20);
	EXPECT_EQ(view->get_range()->get_max(), 5);
	EXPECT_EQ(view->get_range()->get_page(), 2);
	view->get_range()->set_step(0);

	for (double v : { 2.0, 2.9 }) {
		view->get_range()->set_value(v);
		std::map<int, std::string> lines = drawn_lines();
		// lines 2 to 2 + 20 / 10 are drawn; the last one only in part
		ASSERT_EQ(lines.size(), 3u) << v;
		EXPECT_EQ(lines[0], "@0:l2") << v;
		EXPECT_EQ(lines[10], "@0:l3") << v;
		EXPECT_EQ(lines[20], "@0:l4") << v;
	}

	// the value is clamped when a new layout sets the page
	view->get_range()->set_value(3);
	view->set_text("only");
	EXPECT_EQ(view->get_range()->get_max(), 1);
	EXPECT_EQ(view->get_range()->get_value(), 0);
}

TEST_F(TextViewFixture, TextOutsideAWindowWaitsForTheFirstResize) {
	TextView *view = new TextView("abc def", 0);
	view->set_text("abc def ghi");
	EXPECT_EQ(view->get_words(), nullptr);
	EXPECT_EQ(view->get_minimum_size(), Point(1, 1));
	EXPECT_EQ(view->get_type(), "TextView");
	h.place(view, Rect(10, 10, 200, 50));
	EXPECT_EQ(words_of(view), "0,3,18 4,3,18 8,3,18");
	EXPECT_EQ(view->get_minimum_size(), Point(1, 1));

	// a resize lays the text out again for the new width
	h.root->move(view, Rect(10, 10, 30, 50));
	h.settle();
	EXPECT_EQ(words_of(view), "0,3,18 | 4,3,18 | 8,3,18");
	EXPECT_EQ(view->get_text(), "abc def ghi");
}
