/*
 * Tests the order list widget together with a scroll bar that shares its range. Keys, clicks and
 * wheel turns go in through the harness; results are read from the song's orders, the editor's
 * cursor fields, and the glyphs and fills recorded while painting. The list has 200 orders and
 * shows ten, so scrolling starts once the cursor passes order 9. Painted results need redraw()
 * first, since the records otherwise still hold earlier output.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/scroll_bar.h"
#include "interface/order_list_editor.h"
#include "tests/interface/pattern_page_bench.h"

using GUI::Point;
using GUI::Rect;

namespace {

const int ROW_H = PatternPageBench::ORDER_ROW_H;
const int CHAR_W = PatternPageBench::CHAR_W;
const int VISIBLE_ROWS = 10;
const Point LIST_AT(20, 20);

} // namespace

class OrderList : public ::testing::Test {
protected:
	PatternPageBench b;
	OrderListEditor *list = nullptr;
	GUI::VScrollBar *bar = nullptr;
	SignalCounter selected;

	void SetUp() override {
		// Nine characters wide: the arrow stands in column 0, the index in 1 to 3 and the entry in
		// 5 to 7. The area helpers below rely on these columns.
		list = b.h.place(new OrderListEditor(&b.editor), Rect(LIST_AT, Point(9 * CHAR_W, VISIBLE_ROWS * ROW_H)));
		bar = b.h.place(new GUI::VScrollBar, Rect(LIST_AT + Point(9 * CHAR_W, 0), Point(12, VISIBLE_ROWS * ROW_H)));
		// The range is attached before resized() is called by hand, so that the list can enter its
		// ten visible rows as the page.
		list->set_range(bar->get_range());
		list->resized(list->get_size());
		list->order_selected.connect(&selected, &SignalCounter::bump);
		list->grab_focus();
		b.h.settle();
	}
	GUI::RangeBase *range() { return bar->get_range(); }
	// root-window point of the character at column p_char of visible row p_row
	Point at_row(int p_row, int p_char) { return LIST_AT + Point(p_char * CHAR_W + 2, p_row * ROW_H + 5); }
	Rect entry_area(int p_row) { return Rect(LIST_AT + Point(5 * CHAR_W, p_row * ROW_H), Point(3 * CHAR_W, ROW_H)); }
	Rect index_area(int p_row) { return Rect(LIST_AT + Point(CHAR_W, p_row * ROW_H), Point(3 * CHAR_W, ROW_H)); }
	// Old records are dropped first; otherwise text from an earlier paint would be found in the
	// same area.
	void redraw() {
		b.rec()->clear_screen_records();
		b.h.redraw_all();
	}
	void type(char p_char) { b.h.key_press(harness_keycode_for(p_char), 0, (unsigned long)p_char); }
	// Takes the first font glyph in the index area. A row without glyphs gives the odd colour (1,
	// 2, 3), which fails the comparison as long as the skin has no such colour.
	GUI::Color index_tint(int p_row) {
		for (const auto &blit : b.rec()->screen_blits)
			if (blit.bitmap == b.rec()->font_bitmap && index_area(p_row).has_point(blit.pos))
				return blit.tint;
		return GUI::Color(1, 2, 3);
	}
	// Counts fills one pixel wide, such as the vertical sides of an outline, and leaves out
	// broader areas of the same colour.
	int fills_of(int p_color) {
		int n = 0;
		for (const auto &f : b.rec()->screen_fills)
			if (f.color == b.h.skin->get_color(p_color) && f.size.x == 1)
				n++;
		return n;
	}
};

TEST_F(OrderList, ShowsIndexAndEntryOfEachRow) {

	b.song.set_order(0, 12);
	b.song.set_order(1, Song::ORDER_BREAK);
	b.song.set_order(2, 199);
	redraw();
	EXPECT_EQ(b.rec()->glyph_text(index_area(0)), "000");
	EXPECT_EQ(b.rec()->glyph_text(entry_area(0)), "012");
	EXPECT_EQ(b.rec()->glyph_text(entry_area(1)), "+++");
	EXPECT_EQ(b.rec()->glyph_text(entry_area(2)), "199");
	// Order 3 was not set, so it shows the text of an empty entry.
	EXPECT_EQ(b.rec()->glyph_text(entry_area(3)), "...");
	EXPECT_EQ(b.rec()->glyph_text(index_area(9)), "009");
	EXPECT_EQ(list->get_minimum_size().x, 9 * CHAR_W);
	// The maximum is the number of orders, not the last scroll position: with a page of 10 the
	// value stops at 190.
	EXPECT_EQ(range()->get_max(), 200);
	EXPECT_EQ(range()->get_page(), VISIBLE_ROWS);
}

TEST_F(OrderList, TypedDigitsFillTheEntryAndMoveOn) {

	type('1');
	type('2');
	type('3');
	EXPECT_EQ(b.song.get_order(0), 123);
	EXPECT_EQ(b.editor.orderlist_cursor, 1);
	// After the third digit the position returns to 0, ready for the next order.
	EXPECT_EQ(b.editor.orderlist_digit, 0);

	for (char c : std::string("999"))
		type(c);
	EXPECT_EQ(b.song.get_order(1), 199); // pattern numbers stop at 199
	EXPECT_EQ(b.editor.orderlist_cursor, 2);
	redraw();
	EXPECT_EQ(b.rec()->glyph_text(entry_area(0)), "123");
}

TEST_F(OrderList, BreakClearInsertAndDelete) {

	for (int i = 0; i < 4; i++)
		b.song.set_order(i, i + 10);
	// The orders now hold 10, 11, 12, 13, and editing starts at the 11.
	b.editor.orderlist_cursor = 1;

	// the key bound to the break, and "+" typed on any key
	b.press_action(KB_ORDERLIST_INSERT_BREAK, '=');
	EXPECT_EQ(b.song.get_order(1), Song::ORDER_BREAK);
	EXPECT_EQ(b.editor.orderlist_cursor, 2);
	// The result is false although the break is entered, as the next line shows: it tells whether
	// the key was consumed, not whether it did something.
	EXPECT_FALSE(list->key('+', KEY_Z, true, false, 0)); // a key bound elsewhere
	EXPECT_EQ(b.song.get_order(2), Song::ORDER_BREAK);

	b.editor.orderlist_cursor = 0;
	b.press_action(KB_CURSOR_CLEAR_FIELD, '.');
	EXPECT_EQ(b.song.get_order(0), Song::ORDER_NONE);
	EXPECT_EQ(b.editor.orderlist_cursor, 1);

	// Orders 0 to 3 are empty, break, break, 13. Inserting at 1 puts an empty entry there and
	// moves the rest down, so 13 goes from order 3 to order 4.
	b.press_action(KB_CURSOR_INSERT);
	EXPECT_EQ(b.song.get_order(1), Song::ORDER_NONE);
	EXPECT_EQ(b.song.get_order(2), Song::ORDER_BREAK);
	EXPECT_EQ(b.song.get_order(3), Song::ORDER_BREAK);
	EXPECT_EQ(b.song.get_order(4), 13);
	// The first delete takes out the inserted blank and the second one of the breaks, which leaves
	// empty, break, 13.
	b.press_action(KB_CURSOR_DELETE);
	b.press_action(KB_CURSOR_DELETE);
	EXPECT_EQ(b.song.get_order(1), Song::ORDER_BREAK);
	EXPECT_EQ(b.song.get_order(2), 13);
	// Entries move up on a delete, so the last order has to be filled with an empty one.
	EXPECT_EQ(b.song.get_order(199), Song::ORDER_NONE);

	redraw();
	EXPECT_EQ(b.rec()->glyph_text(entry_area(0)), "...");
	EXPECT_EQ(b.rec()->glyph_text(entry_area(1)), "+++");
}

TEST_F(OrderList, WhatTheKeysConsume) {

	// Movement keys are consumed; the editing keys do their work but are passed on.
	struct Case {
		int action;
		bool consumed;
	} cases[] = {
		{ KB_CURSOR_MOVE_DOWN, true }, { KB_CURSOR_MOVE_UP, true }, { KB_CURSOR_MOVE_RIGHT, true },
		{ KB_CURSOR_MOVE_LEFT, true }, { KB_CURSOR_PAGE_DOWN, true }, { KB_CURSOR_PAGE_UP, true },
		{ KB_CURSOR_INSERT, false }, { KB_CURSOR_DELETE, false }, { KB_CURSOR_CLEAR_FIELD, false },
	};
	for (const Case &c : cases) {
		// The code comes from the bindings, so the case tests the action and not a particular key.
		int code = KeyBindList::get_bind_code(c.action);
		EXPECT_EQ(list->key(0, code, true, false, 0), c.consumed) << c.action;
	}
	EXPECT_TRUE(list->key(0, KEY_DOWN, false, false, 0)); // a release
	EXPECT_FALSE(list->key('q', KEY_F15, true, false, 0)); // no binding

	// the modifiers are not looked at: Shift+Down is Down
	b.editor.orderlist_cursor = 5;
	b.h.key_press(KEY_DOWN, KEY_MASK_SHIFT);
	EXPECT_EQ(b.editor.orderlist_cursor, 6);
	// a digit typed with Ctrl held still types (the raw key is bound)
	b.editor.orderlist_digit = 2;
	// Digit position 2 is the units place, so the empty entry at order 6 becomes 004.
	EXPECT_FALSE(list->key('4', KEY_4, true, false, KEY_MASK_CTRL));
	EXPECT_EQ(b.song.get_order(6), 4);
}

TEST_F(OrderList, CursorScrollsTheViewAndTheBarFollowsAtTheNextKey) {

	b.editor.orderlist_cursor = 9;
	redraw();
	EXPECT_EQ(list->get_first_visible_order(), 0);
	b.h.key_press(KEY_DOWN);
	EXPECT_EQ(b.editor.orderlist_cursor, 10);
	EXPECT_EQ(list->get_first_visible_order(), 1); // order 10 is the bottom row
	EXPECT_EQ(range()->get_value(), 0); // the bar lags until the next key
	redraw();
	EXPECT_EQ(b.rec()->glyph_text(index_area(9)), "010");
	// Left serves here as the next key: it writes the first visible order into the bar and leaves
	// the cursor on order 10, where the move by 5 below starts.
	b.h.key_press(KEY_LEFT);
	EXPECT_EQ(range()->get_value(), 1);

	// moving the bar by 5 moves the cursor by 5
	range()->set_value(6);
	EXPECT_EQ(list->get_first_visible_order(), 6);
	EXPECT_EQ(b.editor.orderlist_cursor, 15);

	// the end: order 199 in the bottom row
	range()->set_value(1000);
	// 1000 is limited to 200 - 10 = 190. The view moves from 6 by 184, and the cursor with it: 15
	// + 184 = 199.
	EXPECT_EQ(range()->get_value(), 200 - VISIBLE_ROWS);
	EXPECT_EQ(b.editor.orderlist_cursor, 199);
	redraw();
	EXPECT_EQ(b.rec()->glyph_text(index_area(VISIBLE_ROWS - 1)), "199");
}

TEST_F(OrderList, ClicksPlaceTheCursorAndTheDigitWheelScrolls) {

	// Set to a value other than 0, so that a click resetting the digit would show.
	b.editor.orderlist_digit = 2;
	b.h.click(at_row(3, 1)); // on the index digits: the digit position stays
	EXPECT_EQ(b.editor.orderlist_cursor, 3);
	EXPECT_EQ(b.editor.orderlist_digit, 2);
	// The entry starts at column 5, so column 6 is digit position 6 - 5 = 1.
	b.h.click(at_row(4, 6)); // the entry's second character
	EXPECT_EQ(b.editor.orderlist_cursor, 4);
	EXPECT_EQ(b.editor.orderlist_digit, 1);

	// One notch down scrolls by 4 and takes the cursor from 4 to 8; the row under the pointer
	// plays no part.
	b.h.wheel(at_row(1, 1), false);
	EXPECT_EQ(range()->get_value(), 4);
	EXPECT_EQ(b.editor.orderlist_cursor, 8);
	b.h.wheel(at_row(1, 1), true);
	EXPECT_EQ(range()->get_value(), 0);
}

TEST_F(OrderList, DoubleClickShowsThePatternOfAnEntry) {

	b.song.set_order(0, 12);
	b.song.set_order(1, Song::ORDER_BREAK);
	// A break and an empty entry name no pattern, so neither may change the pattern shown nor send
	// the signal.
	b.h.double_click(at_row(1, 5));
	b.h.double_click(at_row(2, 5));
	EXPECT_EQ(b.editor.current_pattern, 0);
	EXPECT_EQ(selected.count, 0);

	// Cleared so that the flag found afterwards comes from this double click.
	b.editor.change_flags = 0;
	b.h.double_click(at_row(0, 5));
	EXPECT_EQ(b.editor.current_pattern, 12);
	EXPECT_TRUE(b.editor.change_flags & EditorCore::CHANGED_ALL);
	EXPECT_EQ(selected.count, 1);
	// Showing another pattern is no edit and leaves no undo step.
	EXPECT_EQ(b.editor.get_undo_count(), 0);
}

TEST_F(OrderList, ThePlayedOrderHasItsOwnColourWhilePlaying) {

	for (int i = 0; i < 4; i++)
		b.song.set_order(i, 0);
	// Two rows at speed 1 keep the pattern so short that the three ticks below carry the player
	// out of order 2.
	b.song.get_pattern(0)->set_length(2);
	b.song.set_speed(1);
	b.player.play_song_from_order(2);
	// The list keeps its own copy of the played order and paints from it, so this has to be called
	// after the player moves and before the redraw.
	list->update_played_order();
	EXPECT_EQ(list->get_played_order(), 2);
	redraw();
	EXPECT_EQ(index_tint(2), b.h.skin->get_color(COLOR_ORDERLIST_PLAYED_ORDER));
	EXPECT_EQ(index_tint(1), b.h.skin->get_color(COLOR_ORDERLIST_ORDER));

	// the player moves on: the colour follows at the next check
	for (int i = 0; i < 3; i++)
		b.player.tick();
	list->update_played_order();
	EXPECT_EQ(list->get_played_order(), b.player.get_current_order());
	EXPECT_NE(list->get_played_order(), 2);
	redraw();
	EXPECT_EQ(index_tint(2), b.h.skin->get_color(COLOR_ORDERLIST_ORDER));

	b.player.stop();
	list->update_played_order();
	EXPECT_EQ(list->get_played_order(), -1);
	redraw();
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(index_tint(i), b.h.skin->get_color(COLOR_ORDERLIST_ORDER)) << i;
}

TEST_F(OrderList, FocusFrameAndCursorBoxOnlyWithTheFocus) {

	redraw();
	EXPECT_GT(fills_of(COLOR_ORDERLIST_FOCUS_FRAME), 0);
	// Giving the focus to the bar takes it from the list.
	b.h.window->set_focus(bar);
	redraw();
	EXPECT_EQ(fills_of(COLOR_ORDERLIST_FOCUS_FRAME), 0);
	// the cursor arrow stays
	bool arrow = false;
	// The arrow is made of fills in column 0, whereas digits are recorded as blits, so the index
	// text in the same colour cannot be mistaken for it.
	for (const auto &f : b.rec()->screen_fills)
		if (f.color == b.h.skin->get_color(COLOR_ORDERLIST_ORDER) && Rect(LIST_AT, Point(CHAR_W, ROW_H)).has_point(f.pos))
			arrow = true;
	EXPECT_TRUE(arrow);
}

TEST_F(OrderList, AThemeWithoutOrderFontDividesByNothing) {

	b.h.skin->set_font(FONT_ORDERLIST, 12345); // no such font: no height, no width
	// With no font height and no separation the row height is 0, which must not become a divisor
	// in any of the inputs below.
	b.h.skin->set_constant(C_ORDERLIST_ROW_SEPARATION, 0);
	list->resized(list->get_size());
	redraw();
	b.h.click(at_row(3, 6));
	b.h.double_click(at_row(3, 6));
	b.h.wheel(at_row(3, 6), false);
	b.h.key_press(KEY_DOWN);
	// Which order the inputs end on is left open; it has to stay within 0 to 199.
	EXPECT_GE(b.editor.orderlist_cursor, 0);
	EXPECT_LE(b.editor.orderlist_cursor, 199);
	EXPECT_EQ(list->get_minimum_size().x, 0);
}
