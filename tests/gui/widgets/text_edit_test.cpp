/*
 * Exercises a multi-line text editor whose scroll row is the value of a range that other widgets
 * can share. The fixture's editor holds ten lines of twenty glyphs and has the focus, so keys sent
 * to the window reach it. The line count sets the range's maximum and the visible lines its page;
 * a cursor move scrolls the view just far enough, and moving the range pulls the cursor onto a
 * visible line. Tests compare text, cursor, scroll and the number of change signals, and read the
 * drawing from recorded glyphs and fills.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/base/keyboard.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/text_edit.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;
using GUI::String;
using GUI::TextEdit;

namespace {

const int GLYPH_W = WidgetHarness::RECORDED_FONT_WIDTH;
const int LINE_H = WidgetHarness::RECORDED_FONT_HEIGHT + 1; // font + line spacing
const int MARGIN = 2; // SB_TEXT_EDIT on every side
const int VISIBLE = 10;

struct ChangeCounter : public GUI::SignalTarget {
	int count = 0;
	void changed() { count++; }
};

// Characters from 128 up become #, so an unexpected one shows up in a failed comparison instead of
// being cut down to some other byte.
std::string narrow(const String &p_text) {
	std::string s;
	for (int i = 0; i < p_text.length(); i++)
		s += p_text[i] < 128 ? (char)p_text[i] : '#';
	return s;
}

// An editor of ten visible lines, twenty glyphs wide, at (10, 10).
struct TextEditFixture : public ::testing::Test {
	WidgetHarness h { WidgetHarness::PAINTER_RECORDING };
	TextEdit *edit = nullptr;
	ChangeCounter changes;

	void SetUp() override {
		// The margins are added on both sides, so the inner area is exactly 20 glyphs by 10 lines.
		// The scroll and page checks depend on this.
		edit = h.place(new TextEdit, Rect(10, 10, 2 * MARGIN + 20 * GLYPH_W, 2 * MARGIN + VISIBLE * LINE_H));
		edit->text_changed_signal.connect(&changes, &ChangeCounter::changed);
		edit->grab_focus();
	}
	// set_text() emits changes of its own, so the counter is cleared afterwards and a test counts
	// just its own edits.
	void set(const std::string &p_text) {
		edit->set_text(String(p_text.c_str()));
		changes.count = 0;
	}
	// The separator goes in front of the lines after the first, so there is no final newline and
	// the text has exactly p_count lines, with the row number as their content.
	void numbered_lines(int p_count) {
		std::string t;
		for (int i = 0; i < p_count; i++)
			t += (i ? "\n" : "") + std::to_string(i);
		set(t);
	}
	// Goes through the window to the focused widget, unlike edit->key(), which some tests call
	// directly for its result. p_unicode is the character to insert; 0 means there is none.
	void key(unsigned long p_code, int p_mods = 0, unsigned long p_unicode = 0) { h.key_press(p_code, p_mods, p_unicode); }
	std::string line(int p_index) { return narrow(edit->get_line(p_index)); }
	// a point inside the editor, local coordinates
	Point at(int p_x, int p_y) { return h.at(edit, Point(p_x, p_y)); }
	double range_value() { return edit->get_range()->get_value(); }
};

} // namespace

TEST_F(TextEditFixture, SetTextSplitsLinesAndDropsCarriageReturns) {
	edit->set_text("ab\r\ncd");
	EXPECT_EQ(edit->get_line_count(), 2);
	EXPECT_EQ(line(0), "ab");
	EXPECT_EQ(line(1), "cd");
	EXPECT_EQ(edit->get_cursor_row(), 0);
	EXPECT_EQ(edit->get_cursor_col(), 0);
	EXPECT_EQ(range_value(), 0);
	EXPECT_EQ(changes.count, 3); // line, line break, line
	// A row outside the text gives an empty string, both past the end and below 0.
	EXPECT_EQ(line(5), "");
	EXPECT_EQ(line(-1), "");
	EXPECT_EQ(edit->get_type(), "Frame");
	EXPECT_EQ(edit->get_focus_mode(), 2);
}

TEST_F(TextEditFixture, GetTextGivesTheTextBackWithoutAddedLine) {
	// An empty text still has one line, so the cursor has a row to stand on.
	TextEdit fresh;
	EXPECT_EQ(fresh.get_text(), "");
	EXPECT_EQ(fresh.get_line_count(), 1);

	// A final newline has to survive unchanged. If get_text() closed the last line with one more,
	// the text would grow with each round trip below. A carriage return is dropped on the first
	// pass and cannot come back.
	const char *texts[] = { "", "one", "one\ntwo", "one\n", "\n\nx\n", "a\r\nb" };
	const char *expected[] = { "", "one", "one\ntwo", "one\n", "\n\nx\n", "a\nb" };
	for (int i = 0; i < 6; i++) {
		SCOPED_TRACE(texts[i]);
		edit->set_text(texts[i]);
		EXPECT_EQ(narrow(edit->get_text()), expected[i]);
		// written back again and again, it stays the same
		edit->set_text(edit->get_text());
		edit->set_text(edit->get_text());
		EXPECT_EQ(narrow(edit->get_text()), expected[i]);
	}
}

TEST_F(TextEditFixture, ReturnSplitsAndBackspaceJoins) {
	set("abcd");
	// Return at column 2 moves the rest of the line to a new one and puts the cursor at its start.
	// Backspace there joins the two again and leaves the cursor on the seam, at column 2. Either
	// key counts as one change.
	edit->set_cursor_col(2);
	key(KEY_RETURN);
	EXPECT_EQ(line(0), "ab");
	EXPECT_EQ(line(1), "cd");
	EXPECT_EQ(edit->get_cursor_row(), 1);
	EXPECT_EQ(edit->get_cursor_col(), 0);
	EXPECT_EQ(changes.count, 1);

	key(KEY_BACKSPACE);
	EXPECT_EQ(edit->get_line_count(), 1);
	EXPECT_EQ(line(0), "abcd");
	EXPECT_EQ(edit->get_cursor_row(), 0);
	EXPECT_EQ(edit->get_cursor_col(), 2);
	EXPECT_EQ(changes.count, 2);
	// The range's maximum follows the line count, so the join brings it back to 1.
	EXPECT_EQ(edit->get_range()->get_max(), 1);
}

TEST_F(TextEditFixture, EditingKeysAtTheEdges) {
	struct Case {
		const char *name;
		int row, col;
		unsigned long code;
		const char *text;
		int row_after, col_after;
		int emitted;
	};
	// Left and Right stay within their line, while Delete at a line's end joins the next one. A
	// key that finds nothing to do emits nothing, so listeners are not told of edits that did not
	// happen.
	const Case cases[] = {
		{ "delete at end of last line", 1, 2, KEY_DELETE, "ab\ncd", 1, 2, 0 },
		{ "backspace at very start", 0, 0, KEY_BACKSPACE, "ab\ncd", 0, 0, 0 },
		{ "delete joins next line", 0, 2, KEY_DELETE, "abcd", 0, 2, 1 },
		{ "delete a character", 0, 0, KEY_DELETE, "b\ncd", 0, 0, 1 },
		{ "backspace a character", 1, 1, KEY_BACKSPACE, "ab\nd", 1, 0, 1 },
		{ "left at column 0", 1, 0, KEY_LEFT, "ab\ncd", 1, 0, 0 },
		{ "right at line end stays", 0, 2, KEY_RIGHT, "ab\ncd", 0, 2, 0 },
		{ "up on first line", 0, 1, KEY_UP, "ab\ncd", 0, 1, 0 },
		{ "down on last line", 1, 1, KEY_DOWN, "ab\ncd", 1, 1, 0 },
		{ "end", 1, 0, KEY_END, "ab\ncd", 1, 2, 0 },
		{ "home", 1, 2, KEY_HOME, "ab\ncd", 1, 0, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		set("ab\ncd");
		edit->set_cursor_row(c.row);
		edit->set_cursor_col(c.col);
		key(c.code);
		EXPECT_EQ(narrow(edit->get_text()), c.text);
		EXPECT_EQ(edit->get_cursor_row(), c.row_after);
		EXPECT_EQ(edit->get_cursor_col(), c.col_after);
		EXPECT_EQ(changes.count, c.emitted);
	}
}

TEST_F(TextEditFixture, UpAndDownKeepThePixelColumn) {
	set("abcdefghijklmn\nabc\nabcdefghijklmn");
	// The wanted column is remembered apart from the actual one. On abc the cursor is cut to
	// column 3, but the next Down returns it to 10; if the cut replaced the memory, it would stay
	// at 3. The way up passes the same short line, once with Shift held, and ends at 10 too.
	edit->set_cursor_col(10);
	key(KEY_DOWN);
	EXPECT_EQ(edit->get_cursor_row(), 1);
	EXPECT_EQ(edit->get_cursor_col(), 3);
	key(KEY_DOWN);
	EXPECT_EQ(edit->get_cursor_row(), 2);
	EXPECT_EQ(edit->get_cursor_col(), 10);
	key(KEY_UP, KEY_MASK_SHIFT);
	key(KEY_UP);
	EXPECT_EQ(edit->get_cursor_row(), 0);
	EXPECT_EQ(edit->get_cursor_col(), 10);
}

TEST_F(TextEditFixture, ScrollingFollowsCursorAndRange) {
	numbered_lines(30);
	EXPECT_EQ(edit->get_range()->get_max(), 30);
	EXPECT_EQ(edit->get_range()->get_page(), VISIBLE);
	// With scroll 0 the rows 0 to 9 are visible, so row 9 needs no scrolling and row 10 needs
	// exactly one line.
	edit->set_cursor_row(9);
	EXPECT_EQ(edit->get_scroll_row(), 0);
	key(KEY_DOWN);
	EXPECT_EQ(edit->get_cursor_row(), 10);
	EXPECT_EQ(edit->get_scroll_row(), 1);
	EXPECT_EQ(range_value(), 1);

	// moving the range drags the cursor onto a visible line
	edit->get_range()->set_value(15);
	EXPECT_EQ(edit->get_scroll_row(), 15);
	EXPECT_EQ(edit->get_cursor_row(), 15);
	// Rows 2 to 11 are now visible, so the cursor comes up from 15 to 11, the nearest of them.
	edit->get_range()->set_value(2);
	EXPECT_EQ(edit->get_cursor_row(), 2 + VISIBLE - 1);

	// A page is 10 rows: 11 + 10 = 21, and the view follows until 21 is its last line, 21 - 9 =
	// 12. Further presses stop at the last row, 29, with scroll 30 - 10 = 20. Page Up then reaches
	// 19, one row above the view, so the view moves by just that line.
	key(KEY_PAGEDOWN);
	EXPECT_EQ(edit->get_cursor_row(), 21);
	EXPECT_EQ(edit->get_scroll_row(), 12);
	key(KEY_PAGEDOWN);
	key(KEY_PAGEDOWN);
	EXPECT_EQ(edit->get_cursor_row(), 29);
	EXPECT_EQ(edit->get_scroll_row(), 20);
	key(KEY_PAGEUP);
	EXPECT_EQ(edit->get_cursor_row(), 19);
	EXPECT_EQ(edit->get_scroll_row(), 19);
}

TEST_F(TextEditFixture, WheelScrollsOneLinePerNotch) {
	numbered_lines(30);
	Point inside = at(20, 20);
	h.wheel(inside, false);
	h.wheel(inside, false);
	EXPECT_EQ(edit->get_scroll_row(), 2);
	EXPECT_EQ(edit->get_cursor_row(), 2);
	// Rows 1 to 10 are visible after this notch and still include row 2, so the cursor stays where
	// it is.
	h.wheel(inside, true);
	EXPECT_EQ(edit->get_scroll_row(), 1);
	EXPECT_EQ(edit->get_cursor_row(), 2);
	// This is more notches than there are lines; the scroll stops at 30 - 10 = 20, where the last
	// line is at the bottom.
	for (int i = 0; i < 40; i++)
		h.wheel(inside, false);
	EXPECT_EQ(edit->get_scroll_row(), 20);
	EXPECT_EQ(edit->get_cursor_row(), 20);
}

TEST_F(TextEditFixture, ClicksPlaceTheCursor) {
	set("abcdef\nxy\nlast");
	struct Case {
		const char *name;
		Point local;
		int row, col;
	};
	// A click puts the cursor after the character it hits, so glyph 3 gives column 4, while the
	// left margin gives 0. Above or below the text the nearest line is used, and past a line's end
	// the column is the line's length.
	const Case cases[] = {
		{ "on a character: after it", Point(MARGIN + GLYPH_W + 3, MARGIN + LINE_H + 5), 1, 2 },
		{ "inside glyph 3 of line 0", Point(MARGIN + 3 * GLYPH_W + 1, MARGIN + 2), 0, 4 },
		{ "top margin counts as the first line", Point(MARGIN + 1, 1), 0, 1 },
		{ "beyond the end of a line", Point(150, MARGIN + 2 * LINE_H + 1), 2, 4 },
		{ "left margin", Point(0, MARGIN + 1), 0, 0 },
		{ "empty row below the text", Point(MARGIN + 1, MARGIN + 5 * LINE_H + 1), 2, 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		h.click(at(c.local.x, c.local.y));
		EXPECT_EQ(edit->get_cursor_row(), c.row);
		EXPECT_EQ(edit->get_cursor_col(), c.col);
	}
	// below the last visible row: nothing
	edit->set_cursor_row(0);
	edit->set_cursor_col(0);
	// This point lies in the bottom margin, below the tenth row, and unlike the top margin it is
	// ignored. The cursor was put at the start of the text first, so that a move would show.
	h.click(at(MARGIN + 3, MARGIN + VISIBLE * LINE_H + 1));
	EXPECT_EQ(edit->get_cursor_row(), 0);
	EXPECT_EQ(edit->get_cursor_col(), 0);
	EXPECT_EQ(changes.count, 0);
}

TEST_F(TextEditFixture, ModifiersAreIgnoredByTheKeys) {
	set("abc");
	edit->set_cursor_col(2);
	// Shift with Left moves like Left alone, from 2 to 1. The x then goes in at column 1 and the y
	// at 2 although Ctrl or Alt is held: the editor goes by the character it is given.
	key(KEY_LEFT, KEY_MASK_SHIFT);
	EXPECT_EQ(edit->get_cursor_col(), 1);
	key(KEY_X, KEY_MASK_CTRL, 'x');
	key(KEY_Y, KEY_MASK_ALT, 'y');
	EXPECT_EQ(line(0), "axybc");
	EXPECT_EQ(changes.count, 2);

	// keys without a character are left to the window
	EXPECT_FALSE(edit->key(0, KEY_TAB, true, false, 0));
	EXPECT_FALSE(edit->key(0, KEY_ESCAPE, true, false, 0));
	// Ctrl+A arrives as control character 1, which does not count as text. The next line is a key
	// release, refused even though it carries a printable character.
	EXPECT_FALSE(edit->key(1, KEY_A, true, false, KEY_MASK_CTRL));
	EXPECT_FALSE(edit->key('a', KEY_A, false, false, 0));
	// Up is consumed although the cursor is on the first row and cannot move, so the window does
	// not get it.
	EXPECT_TRUE(edit->key(0, KEY_UP, true, false, 0));
}

TEST_F(TextEditFixture, TypedUnicodeIsKept) {
	key(KEY_A, 0, 0xE9);
	// The string holds this character as two 16-bit units: 0x1F600 - 0x10000 = 0xF600, whose upper
	// ten bits give 0xD800 + 0x3D and lower ten bits 0xDC00 + 0x200. The key code is the same as
	// for the character before; the character value decides what is inserted.
	key(KEY_A, 0, 0x1F600);
	String l = edit->get_line(0);
	ASSERT_EQ(l.length(), 3);
	EXPECT_EQ(l[0], 0xE9);
	EXPECT_EQ(l[1], 0xD83D);
	EXPECT_EQ(l[2], 0xDE00);
}

TEST_F(TextEditFixture, LongLineScrollsSideways) {
	set("abcdefghijklmnopqrstuvwxyz0123");
	key(KEY_END);
	// the cursor 30 glyphs in, the area 20 glyphs wide
	EXPECT_EQ(edit->get_scroll_x(), 10 * GLYPH_W);
	// Of the 30 glyphs, 30 - 20 = 10 are scrolled off on the left, and k is glyph 10 counted from
	// 0. Nineteen are drawn and not twenty, so the final 3 is missing.
	ScreenRecordingPainter *r = h.get_recorder();
	r->clear_screen_records();
	h.redraw_all();
	// The rect takes in both side margins, so a glyph drawn into one of them would be picked up
	// too.
	Rect first_line(h.at(edit, Point(0, MARGIN)), Point(20 * GLYPH_W + 2 * MARGIN, LINE_H));
	// from glyph 10 on; the last one that would touch the right margin is cut
	EXPECT_EQ(r->glyph_text(first_line), "klmnopqrstuvwxyz012");
	key(KEY_HOME);
	EXPECT_EQ(edit->get_scroll_x(), 0);
}

TEST_F(TextEditFixture, DrawsLinesAndCursorBar) {
	set("ab\ncd\nef");
	edit->set_cursor_row(1);
	edit->set_cursor_col(1);
	ScreenRecordingPainter *r = h.get_recorder();
	r->clear_screen_records();
	h.redraw_all();
	Point origin = h.at(edit, Point());
	for (int k = 0; k < 3; k++) {
		Rect row(origin + Point(0, MARGIN + k * LINE_H), Point(100, LINE_H));
		EXPECT_EQ(r->glyph_text(row), std::string(k == 0 ? "ab" : k == 1 ? "cd" : "ef"));
	}
	// the bar in the column just before the glyph at the cursor, not over
	// the glyph's first column ("Gargl" would read "Bargl"), one line high
	Rect bar(origin + Point(MARGIN + GLYPH_W - 1, MARGIN + LINE_H + 0), Point(1, LINE_H));
	EXPECT_EQ(r->fills_at(bar).size(), 1u);
	EXPECT_TRUE(r->fills_at(Rect(bar.get_pos() + Point(1, 0), bar.get_size())).empty());

	// at the start of a line it stands in the margin
	edit->set_cursor_col(0);
	r->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(r->fills_at(Rect(origin + Point(MARGIN - 1, MARGIN + LINE_H), Point(1, LINE_H))).size(), 1u);

	// an editor without the focus shows no cursor (two editors on a page
	// would show two); it comes back with the focus
	h.window->set_focus(nullptr);
	h.settle();
	r->clear_screen_records();
	h.redraw_all();
	EXPECT_TRUE(r->fills_at(Rect(origin + Point(MARGIN - 1, MARGIN + LINE_H), Point(1, LINE_H))).empty());
	EXPECT_EQ(r->glyph_text(Rect(origin + Point(0, MARGIN + LINE_H), Point(100, LINE_H))), "cd");
	// The click gives the focus back and also puts the cursor at column 1 again, so the same bar
	// as in the first check is expected.
	h.click(h.at(edit, Point(MARGIN + 1, MARGIN + LINE_H + 2))); // after 'c'
	r->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(r->fills_at(bar).size(), 1u);
}

TEST_F(TextEditFixture, WithoutWindowAndAfterShrinking) {
	// In no window the minimum size is 0 by 0, but the cursor logic still works: row 7 is clamped
	// to 2, and Page Down is consumed although it cannot go further.
	TextEdit loose;
	loose.set_text("a\nb\nc");
	loose.set_cursor_row(7);
	EXPECT_EQ(loose.get_cursor_row(), 2);
	EXPECT_TRUE(loose.key(0, KEY_PAGEDOWN, true, false, 0));
	EXPECT_EQ(loose.get_cursor_row(), 2);
	EXPECT_EQ(loose.get_minimum_size(), Point(0, 0));

	numbered_lines(30);
	edit->set_cursor_row(29);
	// Scroll row 20 lies past the end of the two-line text set next, so the view and the range's
	// value both have to go back to 0 with it.
	EXPECT_EQ(edit->get_scroll_row(), 20);
	set("short\ntext");
	EXPECT_EQ(edit->get_scroll_row(), 0);
	EXPECT_EQ(range_value(), 0);
	key(KEY_PAGEDOWN);
	EXPECT_EQ(edit->get_cursor_row(), 1);

	// a range bound from outside that runs past the text keeps the view on it
	GUI::Range *wide = new GUI::Range;
	wide->set_max(100);
	// The range was given a maximum of 100, far more than the two lines of text, so a value of 80
	// has to be limited by the line count when it is turned into a scroll row. With true, the
	// editor owns the range.
	edit->set_range(wide, true);
	wide->set_value(80);
	EXPECT_LE(edit->get_scroll_row(), 1);
	EXPECT_LE(edit->get_cursor_row(), 1);
}

TEST_F(TextEditFixture, ScrollBarOnTheSameRangeFollowsAndDrives) {
	GUI::ScrollBar *bar = h.place(new GUI::ScrollBar(GUI::ScrollBar::VERTICAL), Rect(200, 10, 12, 2 * MARGIN + VISIBLE * LINE_H));
	// Both widgets now work on one range object and need not know of each other. With the cursor
	// on the last of 40 lines, its value is 40 - 10 = 30.
	bar->set_range(edit->get_range());
	numbered_lines(40);
	edit->set_cursor_row(39);
	EXPECT_EQ(bar->get_range()->get_value(), 30);
	int offset_at_end = bar->get_grabber_offset();
	EXPECT_GT(offset_at_end, 0);

	// the bar's own keys move the view, and the cursor with it
	bar->grab_focus();
	// Home goes to the bar, which sets the shared range to 0. The editor then shows rows 0 to 9,
	// and its cursor, on row 39 before, is pulled up to 9.
	h.key_press(KEY_HOME);
	EXPECT_EQ(edit->get_scroll_row(), 0);
	EXPECT_EQ(edit->get_cursor_row(), VISIBLE - 1);
	EXPECT_LT(bar->get_grabber_offset(), offset_at_end);
}
