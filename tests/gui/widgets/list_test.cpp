/*
 * Drives a list widget through simulated keys, clicks, wheel turns and clock steps, then checks
 * its items, cursor, selection, scroll row, drawn pixels and emitted signals. The fixture puts a
 * focused list in a test window and connects a recorder that turns signals into text lines, so one
 * comparison covers both which signals came and in what order. The fill helpers empty that log
 * after loading items, and taking the log empties it again, so an expected sequence covers just
 * the steps since then. Selection mode, editability and similar settings survive a refill, so
 * within a test the order of the mode switches matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "tests/gui/widget_harness.h"

using GUI::List;
using GUI::Point;
using GUI::Rect;
using GUI::String;

namespace {

const int MARGIN = 2; // SB_LIST_NORMAL on every side
const int HMARGIN = 3; // C_LIST_HMARGIN
const int ROW_H = WidgetHarness::RECORDED_FONT_HEIGHT + 2; // font + C_LIST_SPACING
// The fixture derives the list's height from this, so page steps and scroll rows in the tests
// follow from it: with 30 items the last page starts at 30 - 10 = row 20.
const int VISIBLE = 10;
const int WIDTH = 120;

// Characters from 128 up become '#', so failures print as plain ASCII. Two texts that differ just
// in such characters compare equal after this.
std::string narrow(const String &p_text) {
	std::string s;
	for (int i = 0; i < p_text.length(); i++)
		s += p_text[i] < 128 ? (char)p_text[i] : '#';
	return s;
}

// Keeps one log for the different signals, because separate counters would lose the order between,
// say, a selection change and the cursor move that follows it.
struct ListSignals : public GUI::SignalTarget {
	std::vector<std::string> lines;

	void cursor_moved(int p_i) { lines.push_back("cursor " + std::to_string(p_i)); }
	void selected(int p_i) { lines.push_back("selected " + std::to_string(p_i)); }
	void activated(int p_i) { lines.push_back("activated " + std::to_string(p_i)); }
	void edited(int p_i, String p_text) { lines.push_back("edited " + std::to_string(p_i) + " " + narrow(p_text)); }
	void selection_changed() { lines.push_back("selection"); }
	void return_pressed() { lines.push_back("return"); }
	void listen(List *p_list) {
		p_list->cursor_moved_signal.connect(this, &ListSignals::cursor_moved);
		p_list->item_selected_signal.connect(this, &ListSignals::selected);
		p_list->item_activated_signal.connect(this, &ListSignals::activated);
		p_list->item_edited_signal.connect(this, &ListSignals::edited);
		p_list->selection_changed_signal.connect(this, &ListSignals::selection_changed);
		p_list->return_pressed_signal.connect(this, &ListSignals::return_pressed);
	}
	// Swapping with an empty vector returns the log and clears it in one step, so the next call
	// sees later signals only.
	std::vector<std::string> take() {
		std::vector<std::string> out;
		out.swap(lines);
		return out;
	}
};

typedef std::vector<std::string> Lines;

// A list of ten visible rows at (10, 10).
struct ListFixture : public ::testing::Test {
	WidgetHarness h { WidgetHarness::PAINTER_RECORDING };
	List *list = nullptr;
	ListSignals signals;

	void SetUp() override {
		// Two margins plus ten whole rows: no partial row is left over, which keeps the count of
		// visible rows exact.
		list = h.place(new List, Rect(10, 10, WIDTH, 2 * MARGIN + VISIBLE * ROW_H));
		signals.listen(list);
		// Keys sent through the harness reach the list only while it has the focus.
		list->grab_focus();
		h.settle();
	}
	// The log is cleared last, so neither the clearing nor the inserts show up in a test's
	// expected signals.
	void fill(const std::vector<const char *> &p_texts) {
		list->clear();
		for (const char *t : p_texts)
			list->insert_string(t, -1);
		signals.lines.clear();
	}
	// Item i has the text of its own index, so a text tells where the item stood before any
	// removal.
	void numbered(int p_count) {
		list->clear();
		for (int i = 0; i < p_count; i++)
			list->insert_string(String::num(i, -1), -1);
		signals.lines.clear();
	}
	std::string texts() {
		std::string s;
		for (int i = 0; i < list->get_string_count(); i++)
			s += (i ? "," : "") + narrow(list->get_string(i));
		return s;
	}
	// Goes through the window like a real key press. Tests that need to know whether the list
	// consumed a key call its own key method instead and look at the result.
	void key(unsigned long p_code, int p_mods = 0, unsigned long p_unicode = 0) { h.key_press(p_code, p_mods, p_unicode); }
	// a point inside visible row r
	Point row_point(int p_row) { return h.at(list, Point(20, MARGIN + p_row * ROW_H + ROW_H / 2)); }
	// Takes a row counted from the top of the view, not an item index; the two agree only while
	// the list is scrolled to row 0. The rectangle spans the full width, side margins included.
	Rect row_rect(int p_row) { return Rect(h.at(list, Point(0, MARGIN + p_row * ROW_H)), Point(WIDTH, ROW_H)); }
};

} // namespace

TEST_F(ListFixture, InsertPositions) {
	const struct {
		int position;
		const char *result;
	} cases[] = { { 0, "x,a,b,c" }, { 2, "a,b,x,c" }, { 3, "a,b,c,x" }, { -1, "a,b,c,x" }, { 10, "a,b,c,x" }, { 1, "a,x,b,c" } };
	for (const auto &c : cases) {
		SCOPED_TRACE(c.position);
		fill({ "a", "b", "c" });
		list->insert_string("x", c.position);
		EXPECT_EQ(texts(), c.result);
		// The scroll range must follow the item count, here 3 + 1 = 4.
		EXPECT_EQ(list->get_range()->get_max(), 4);
	}
	list->clear();
	list->insert_string("only", 5);
	EXPECT_EQ(texts(), "only");
	// Inserting, and clearing a list with nothing selected, emits no signal.
	EXPECT_TRUE(signals.lines.empty());
	EXPECT_EQ(list->get_type(), "List");
}

TEST_F(ListFixture, SortedInsertIgnoresCaseAndKeepsArrivalOrder) {
	list->clear();
	for (const char *t : { "beta", "Alpha", "alpha", "Gamma", "al" })
		list->add_string_sorted(t);
	EXPECT_EQ(texts(), "al,Alpha,alpha,beta,Gamma");
	// Sorting folds case but searching does not: "alpha" skips "Alpha" at index 1 and is found at
	// 2, and "ALPHA" is not found.
	EXPECT_EQ(list->find_string("alpha"), 2);
	EXPECT_EQ(list->find_string("ALPHA"), -1);
	// An index outside the items, on either side, gives an empty text.
	EXPECT_EQ(list->get_string(9), "");
	EXPECT_EQ(list->get_string(-1), "");
}

// Many texts added at once land where adding them one by one puts them,
// also among items the sorted list holds already and beside equal texts.
TEST_F(ListFixture, SortedBulkAddPutsEachTextWhereOneByOneDoes) {
	const struct {
		std::vector<const char *> there, added;
	} cases[] = {
		{ {}, { "beta", "Alpha", "alpha", "Gamma", "al" } },
		{ { "alpha", "delta" }, { "Delta", "beta", "ALPHA", "zeta", "a", "delta" } },
		{ { "b" }, {} },
		{ {}, { " dir/", "file", " Dir/", "..", " ../" } },
		// only ASCII letters fold: "_" stands between the capitals and the
		// small letters, an accented letter after them all
		{ { "b_" }, { "_a", "A", "\xc3\xa9t\xc3\xa9", "ba", "B_", "Z", "\xc3\x89t\xc3\xa9", "_" } },
	};
	for (const auto &c : cases) {
		list->clear();
		for (const char *t : c.there)
			list->add_string_sorted(t);
		for (const char *t : c.added)
			list->add_string_sorted(t);
		// The slow path supplies the expected order, so the bulk path is tested against it and not
		// against a hand-written list.
		std::string one_by_one = texts();

		list->clear();
		for (const char *t : c.there)
			list->add_string_sorted(t);
		std::vector<GUI::String> added(c.added.begin(), c.added.end());
		list->add_strings_sorted(added);
		EXPECT_EQ(texts(), one_by_one);
		// The bulk add has to update the scroll range too, also when nothing was added.
		EXPECT_EQ(list->get_range()->get_max(), (double)(c.there.size() + c.added.size()));
	}
}

TEST_F(ListFixture, RemovalMovesCursorAndKeepsViewInside) {
	list->set_multi_select(true);
	// A cursor at or after the removed index steps back by one, but not below 0: cursor 4 with
	// index 1 removed gives 3, cursor 0 with index 0 removed stays 0. A cursor before the index,
	// or an index without an item, leaves it alone.
	const struct {
		int cursor, index;
		int cursor_after;
		const char *result;
	} cases[] = {
		{ 3, 3, 2, "a,b,c,e" }, { 0, 0, 0, "b,c,d,e" }, { 4, 1, 3, "a,c,d,e" }, { 1, 3, 1, "a,b,c,e" }, { 2, 7, 2, "a,b,c,d,e" },
		{ 4, 4, 3, "a,b,c,d" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.index);
		fill({ "a", "b", "c", "d", "e" });
		list->set_cursor(c.cursor);
		list->remove_string(c.index);
		EXPECT_EQ(list->get_cursor(), c.cursor_after);
		EXPECT_EQ(texts(), c.result);
	}
	// a bad index changes nothing and redraws nothing
	h.settle();
	list->remove_string(7);
	list->remove_string(-1);
	// This count means something only because the harness settled first, which leaves no redraw
	// pending from the earlier removals.
	EXPECT_EQ(h.window->get_update_rect_count(), 0);

	// scrolled to the end, removals pull the view back inside the items
	numbered(30);
	key(KEY_END);
	EXPECT_EQ(list->get_scroll_row(), 20);
	// 15 of the 30 items go, so the last page now starts at 15 - 10 = row 5 and the view must come
	// back from 20. The cursor was on 29 and has to end below 15.
	for (int i = 0; i < 15; i++)
		list->remove_string(0);
	EXPECT_EQ(list->get_string_count(), 15);
	EXPECT_EQ(list->get_scroll_row(), 5);
	EXPECT_EQ(list->get_range()->get_value(), 5);
	EXPECT_LT(list->get_cursor(), 15);
	list->clear();
	EXPECT_EQ(list->get_scroll_row(), 0);
	EXPECT_EQ(list->get_cursor(), 0);
}

TEST_F(ListFixture, SelectRulesInBothModes) {
	fill({ "a", "b", "c" });
	list->select(1);
	EXPECT_EQ(signals.take(), Lines({ "selected 1" }));
	list->select(2);
	EXPECT_FALSE(list->is_selected(1));
	EXPECT_EQ(list->get_selected(0), 2);
	// a bad index clears the whole selection without a signal
	list->select(5);
	EXPECT_EQ(list->get_selected_count(), 0);
	// Replacing item 1 by item 2 gives one line for the new item and none for the one dropped.
	EXPECT_EQ(signals.take(), Lines({ "selected 2" }));

	list->set_multi_select(true);
	list->select(0);
	list->select(2);
	EXPECT_EQ(list->get_selected_count(), 2);
	EXPECT_EQ(list->get_selected(1), 2);
	EXPECT_EQ(list->get_selected_string(1), "c");
	EXPECT_EQ(list->get_selected(2), -1);
	list->select(5);
	// In multi-select mode a selected item is reported first and the changed selection second. The
	// bad index still clears everything, which shows as a lone "selection" at the end.
	EXPECT_EQ(signals.take(), Lines({ "selected 0", "selection", "selected 2", "selection", "selection" }));
	// The second argument drops the other selected items first, yet the whole change is reported
	// once.
	list->select(1, true);
	EXPECT_EQ(list->get_selected_count(), 1);
	list->unselect(1);
	list->unselect(9);
	// The last "selection" belongs to unselecting item 1; index 9 has no item and adds nothing.
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "selection", "selection" }));
}

TEST_F(ListFixture, SingleSelectKeys) {
	list->clear();
	key(KEY_HOME);
	EXPECT_EQ(list->get_selected_count(), 0);
	// End is consumed even on an empty list, though there is nothing to select.
	EXPECT_TRUE(list->key(0, KEY_END, true, false, 0));

	numbered(30);
	// With nothing selected, Down starts at the first item and does not skip to the second.
	key(KEY_DOWN);
	EXPECT_EQ(list->get_selected(0), 0);
	EXPECT_TRUE(list->key(0, KEY_UP, true, false, 0)); // at the top: consumed, nothing
	EXPECT_EQ(list->get_selected(0), 0);
	EXPECT_TRUE(list->key(0, KEY_SPACE, true, false, 0));
	EXPECT_EQ(signals.take(), Lines({ "selected 0" }));

	// Page Down moves a full page and Page Up half of one: 0 to 10 to 20, then back to 15 and 10.
	// The view scrolls just far enough to show the item, so 10 going down gives scroll row 10 - 9
	// = 1, while 15 is already inside rows 11 to 20 and leaves the scroll at 11.
	const struct {
		unsigned long code;
		int selected, scroll;
	} steps[] = {
		{ KEY_PAGEDOWN, 10, 1 }, { KEY_PAGEDOWN, 20, 11 }, { KEY_PAGEUP, 15, 11 }, { KEY_PAGEUP, 10, 10 },
		{ KEY_END, 29, 20 }, { KEY_DOWN, 29, 20 }, { KEY_UP, 28, 20 }, { KEY_HOME, 0, 0 },
	};
	for (const auto &s : steps) {
		SCOPED_TRACE(s.code);
		key(s.code, KEY_MASK_SHIFT); // modifiers are ignored
		EXPECT_EQ(list->get_selected(0), s.selected);
		EXPECT_EQ(list->get_scroll_row(), s.scroll);
	}
}

TEST_F(ListFixture, MultiSelectCursorKeys) {
	list->set_multi_select(true);
	numbered(30);
	list->set_cursor(7);
	key(KEY_PAGEUP);
	EXPECT_EQ(list->get_cursor(), 2);
	key(KEY_PAGEDOWN);
	EXPECT_EQ(list->get_cursor(), 12);
	// Row 12 becomes the bottom visible row: 12 - 9 = 3.
	EXPECT_EQ(list->get_scroll_row(), 3);
	key(KEY_END);
	key(KEY_PAGEDOWN);
	EXPECT_EQ(list->get_cursor(), 29);
	key(KEY_DOWN); // at the end: no signal
	key(KEY_UP);
	key(KEY_HOME);
	key(KEY_UP);
	// Setting the cursor from code at the start left no line. Page Down at the end reports 29 a
	// second time, while Down at the end and Up at the top report nothing.
	EXPECT_EQ(signals.take(), Lines({ "cursor 2", "cursor 12", "cursor 29", "cursor 29", "cursor 28", "cursor 0" }));
	EXPECT_EQ(list->get_selected_count(), 0);

	// space toggles the cursor's item
	key(KEY_DOWN);
	signals.lines.clear();
	key(KEY_SPACE);
	EXPECT_TRUE(list->is_selected(1));
	key(KEY_SPACE);
	EXPECT_FALSE(list->is_selected(1));
	// Selecting gives both lines, unselecting only the change of the selection.
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "selection", "selection" }));

	// an empty list: End gives the cursor -1
	list->clear();
	key(KEY_END);
	EXPECT_EQ(signals.take(), Lines({ "cursor -1" }));
}

TEST_F(ListFixture, ReturnOnNonEditableList) {
	fill({ "a", "b", "c" });
	key(KEY_RETURN);
	// Return is reported before the activation, and with nothing selected the activation carries
	// -1, so a receiver must expect an index without an item.
	EXPECT_EQ(signals.take(), Lines({ "return", "activated -1" }));
	list->select(1);
	signals.lines.clear();
	key(KEY_RETURN);
	EXPECT_EQ(signals.take(), Lines({ "return", "activated 1" }));

	list->set_multi_select(true);
	// Selecting item 1 alone and then unselecting it leaves an empty selection. In this mode
	// Return then selects the item at the cursor before it activates it, hence the two selection
	// lines ahead of "return".
	list->select(1, true);
	list->unselect(1);
	list->set_cursor(2);
	signals.lines.clear();
	key(KEY_RETURN);
	EXPECT_EQ(signals.take(), Lines({ "selected 2", "selection", "return", "activated 2" }));
}

TEST_F(ListFixture, TypeAheadWithTimer) {
	fill({ "  Bass", "bell", "Cello" });
	// The lower-case letter finds "  Bass", so leading spaces and case do not count in the match.
	EXPECT_FALSE(list->key('b', KEY_B, true, false, 0)); // never consumed
	EXPECT_EQ(list->get_selected(0), 0);
	// 1000 ms is less than the prefix's life, so the next letter extends "b" to "be" and moves on
	// to "bell".
	h.timer.advance(1000);
	key(KEY_E, 0, 'e');
	EXPECT_EQ(list->get_selected(0), 1);
	EXPECT_EQ(narrow(list->get_search_text()), "be");
	// "bex" matches nothing: the prefix is dropped but the selection stays, and the next letter
	// starts a new search.
	key(KEY_X, 0, 'x');
	EXPECT_EQ(list->get_selected(0), 1);
	EXPECT_EQ(narrow(list->get_search_text()), "");
	h.timer.advance(1500);
	EXPECT_EQ(h.timer.active_count(), 0);
	key(KEY_C, 0, 'c');
	EXPECT_EQ(list->get_selected(0), 2);
	EXPECT_EQ(signals.take(), Lines({ "selected 0", "selected 1", "selected 2" }));

	// the prefix lives 1.5 s after the last match
	h.timer.advance(1499);
	key(KEY_E, 0, 'e');
	EXPECT_EQ(list->get_selected(0), 2); // "ce"
	h.timer.advance(1500);
	EXPECT_EQ(narrow(list->get_search_text()), "");

	// switched off, or in multi-select mode it moves the cursor only
	list->set_incremental_search(false);
	key(KEY_B, 0, 'b');
	EXPECT_EQ(list->get_selected(0), 2);
	list->set_incremental_search(true);
	list->set_multi_select(true);
	signals.lines.clear();
	key(KEY_B, 0, 'b');
	EXPECT_EQ(list->get_cursor(), 0);
	// Type-ahead moves the cursor here without even a cursor line, unlike the arrow keys.
	EXPECT_TRUE(signals.lines.empty());
}

TEST_F(ListFixture, TypeAheadScrollsMatchIntoView) {
	numbered(30);
	list->set_string("zebra", 25);
	key(KEY_Z, 0, 'z');
	EXPECT_EQ(list->get_selected(0), 25);
	// The match is brought in as the bottom visible row: 25 - 9 = 16.
	EXPECT_EQ(list->get_scroll_row(), 16);
}

TEST_F(ListFixture, DeletedListStopsItsSearchTimer) {
	fill({ "abc" });
	key(KEY_A, 0, 'a');
	EXPECT_EQ(h.timer.active_count(), 1);
	delete list;
	EXPECT_EQ(h.timer.active_count(), 0);
	// Runs the clock past the prefix's 1.5 s. A timer still registered would call into the deleted
	// list here.
	h.timer.advance(2000);
}

TEST_F(ListFixture, RowNumbersAndSelectionDrawn) {
	fill({ "abc", "de" });
	list->set_number_base(1);
	list->set_number_digits(2);
	// Too many digits are refused and the earlier value of 2 stays.
	list->set_number_digits(33);
	EXPECT_EQ(list->get_number_digits(), 2);
	list->select(1);
	ScreenRecordingPainter *r = h.get_recorder();
	r->clear_screen_records();
	h.redraw_all();
	// The number is the base plus the item index, padded with zeros to the digit count: 1 + 0 in
	// two digits is "01".
	EXPECT_EQ(r->glyph_text(row_rect(0)), "01 abc");
	EXPECT_EQ(r->glyph_text(row_rect(1)), "02 de");
	// text starts at the margins plus the row margin
	ASSERT_FALSE(r->screen_blits.empty());
	EXPECT_EQ(r->screen_blits.front().pos.x, h.at(list, Point(MARGIN + HMARGIN, 0)).x);
	GUI::Color c;
	// Sampled left of where the text starts and one pixel below the top of row 1, so that the
	// selection colour is read and not a glyph.
	ASSERT_TRUE(r->color_at(h.at(list, Point(MARGIN + 1, MARGIN + ROW_H + 1)), &c));
	EXPECT_EQ(c, GUI::Color(70, 100, 255));

	list->set_number_digits(0);
	list->set_number_base(0);
	r->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(r->glyph_text(row_rect(0)), "0 abc");
	// A base of -1 turns the numbers off, and the gap before the text goes with them.
	list->set_number_base(-1);
	r->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(r->glyph_text(row_rect(1)), "de");
}

TEST_F(ListFixture, WheelMovesFourRowsAndStopsAtLastPage) {
	numbered(30);
	Point inside = row_point(2);
	h.wheel(inside, false);
	EXPECT_EQ(list->get_scroll_row(), 4);
	for (int i = 0; i < 10; i++)
		h.wheel(inside, false);
	// Eleven steps of four would reach 44, but the view stops at 30 - 10 = 20. One step back from
	// there gives 16.
	EXPECT_EQ(list->get_scroll_row(), 20);
	h.wheel(inside, true);
	EXPECT_EQ(list->get_scroll_row(), 16);
	EXPECT_EQ(list->get_selected_count(), 0);
}

TEST_F(ListFixture, MousePressesSelectAndMoveCursor) {
	numbered(5);
	h.click(row_point(3));
	EXPECT_EQ(list->get_selected(0), 3);
	EXPECT_EQ(list->get_cursor(), 3);
	EXPECT_EQ(signals.take(), Lines({ "selected 3" }));
	// below the last item, inside the visible rows: an index without item
	h.click(row_point(7));
	EXPECT_EQ(list->get_selected_count(), 0);
	EXPECT_TRUE(signals.take().empty());
	// This point lies in the bottom margin, below the last visible row, so the press is ignored
	// and the cursor keeps the 7 it got from the click before.
	h.click(h.at(list, Point(20, MARGIN + VISIBLE * ROW_H + 1)));
	EXPECT_EQ(list->get_cursor(), 7);

	list->set_multi_select(true);
	h.click(row_point(1));
	h.click(row_point(3), 1, KEY_MASK_CTRL);
	EXPECT_EQ(list->get_selected_count(), 2);
	h.click(row_point(1), 1, KEY_MASK_CTRL);
	EXPECT_EQ(list->get_selected_count(), 1);
	// The cursor is reported after the selection. A Ctrl click on a selected item takes it out,
	// which gives no "selected" line.
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "selection", "cursor 1", "selected 3", "selection", "cursor 3", "selection", "cursor 1" }));
}

TEST_F(ListFixture, DoubleClickActivatesAnyVisibleRow) {
	numbered(3);
	h.double_click(row_point(1));
	// Both presses select the row, and the activation comes after the second.
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "selected 1", "activated 1" }));
	h.double_click(row_point(6));
	// Row 6 has no item, yet it is activated with its index, so a receiver has to check the index
	// against the item count.
	EXPECT_EQ(signals.take(), Lines({ "activated 6" }));
}

// The second press opens the rename editor over the row, so the window sends
// the double click to the editor; the row is activated all the same, once.
TEST_F(ListFixture, DoubleClickOnEditableListOpensEditorThenActivates) {
	numbered(3);
	list->set_editable(true);
	h.double_click(row_point(1));
	ASSERT_TRUE(list->get_editor_window()->is_visible());
	EXPECT_EQ(list->get_editor()->get_text(), "1");
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "activated 1" }));

	// a double click inside an editor that is open already activates nothing
	h.double_click(row_point(1));
	EXPECT_TRUE(list->get_editor_window()->is_visible());
	EXPECT_TRUE(signals.take().empty());
}

TEST_F(ListFixture, HoverTrackingMovesCursorBox) {
	numbered(5);
	list->set_hover_tracking(true);
	h.mouse_move(row_point(2));
	EXPECT_EQ(list->get_hover_row(), 2);
	ScreenRecordingPainter *r = h.get_recorder();
	r->clear_screen_records();
	h.redraw_all();
	// the cursor box: black frame one pixel wide around the row's text area
	Rect box(h.at(list, Point(MARGIN + HMARGIN, MARGIN + 2 * ROW_H + 1)), Point(WIDTH - 2 * MARGIN - 2 * HMARGIN, ROW_H - 2));
	GUI::Color c;
	ASSERT_TRUE(r->color_at(box.get_pos(), &c));
	EXPECT_EQ(c, GUI::Color(0, 0, 0));
	// A pointer in the top margin is over no row, and the last hovered row is kept.
	h.mouse_move(h.at(list, Point(20, 0)));
	EXPECT_EQ(list->get_hover_row(), 2);
}

TEST_F(ListFixture, RenameInPlace) {
	fill({ "kick", "snare", "hat" });
	list->set_editable(true);
	// The first click only selects; the editor window exists already but stays hidden until the
	// selected item is clicked again.
	h.click(row_point(1));
	ASSERT_NE(list->get_editor_window(), nullptr);
	EXPECT_FALSE(list->get_editor_window()->is_visible());
	h.click(row_point(1)); // on the selected item: the editor opens
	ASSERT_TRUE(list->get_editor_window()->is_visible());
	EXPECT_EQ(list->get_editor()->get_text(), "snare");
	// centred on the row: the editor is taller than the row
	GUI::Window *ew = list->get_editor_window();
	EXPECT_EQ(ew->get_size().x, WIDTH - 2 * MARGIN);
	// Half of the extra height goes above the row: an editor 6 pixels taller than the row starts 3
	// pixels above it.
	EXPECT_EQ(ew->get_pos().y, 10 + MARGIN + ROW_H - (ew->get_size().y - ROW_H) / 2);
	signals.lines.clear();

	// End puts the caret behind the text, so the typed "2" is appended to the name.
	h.key_press(KEY_END);
	h.type_text("2");
	h.key_press(KEY_RETURN);
	EXPECT_FALSE(ew->is_visible());
	EXPECT_EQ(texts(), "kick,snare2,hat");
	// The Return that ends the rename goes to the editor, so the list reports neither "return" nor
	// "activated".
	EXPECT_EQ(signals.take(), Lines({ "edited 1 snare2" }));

	// RETURN opens it with the whole text selected; Escape keeps the name
	key(KEY_RETURN);
	ASSERT_TRUE(ew->is_visible());
	EXPECT_TRUE(list->get_editor()->has_selection());
	h.type_text("zz");
	key(KEY_ESCAPE);
	EXPECT_FALSE(ew->is_visible());
	EXPECT_EQ(texts(), "kick,snare2,hat");
	EXPECT_TRUE(signals.lines.empty());

	// RETURN with nothing selected opens nothing
	list->select(9);
	key(KEY_RETURN);
	EXPECT_FALSE(ew->is_visible());
}

TEST_F(ListFixture, RenameLengthLimits) {
	fill({ "short", "a name that is too long" });
	list->set_editable(true);
	list->set_editor_max_length(8);
	list->set_editor_max_length(0); // ignored
	EXPECT_EQ(list->get_editor_max_length(), 8);
	list->select(1);
	key(KEY_RETURN);
	// the line editor refuses the whole long text
	EXPECT_EQ(list->get_editor()->get_text(), "");
	h.type_text("new");
	key(KEY_RETURN);
	EXPECT_EQ(list->get_string(1), "new");

	// a longer text entered is stored cut to the limit
	list->select(0);
	key(KEY_RETURN);
	// Lifts the limit on the line editor itself, so that twelve characters get in and the list's
	// own cut to eight is what gets tested. On the line editor 0 means no limit, while the list's
	// setter ignores it.
	list->get_editor()->set_max_length(0);
	list->get_editor()->set_text("0123456789AB");
	key(KEY_RETURN);
	EXPECT_EQ(list->get_string(0), "01234567");
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "edited 1 new", "selected 0", "edited 0 01234567" }));
}

TEST_F(ListFixture, EditorClosesWhenItsItemGoes) {
	fill({ "a", "b", "c" });
	list->set_editable(true);
	list->select(2);
	key(KEY_RETURN);
	GUI::Window *ew = list->get_editor_window();
	ASSERT_TRUE(ew->is_visible());
	// an item before it goes: the rename still reaches its item
	list->remove_string(0);
	ASSERT_TRUE(ew->is_visible());
	list->get_editor()->set_text("C");
	key(KEY_RETURN);
	EXPECT_EQ(texts(), "b,C");
	signals.lines.clear();

	list->select(1);
	key(KEY_RETURN);
	// Removing the item under edit, or clearing the list, closes the editor without storing its
	// text, so the log below has no "edited" line.
	list->remove_string(1);
	EXPECT_FALSE(ew->is_visible());
	list->select(0);
	key(KEY_RETURN);
	list->clear();
	EXPECT_FALSE(ew->is_visible());
	EXPECT_EQ(signals.take(), Lines({ "selected 1", "selected 0" }));
}

TEST_F(ListFixture, WithoutWindow) {
	// A list that was never placed in a window has no font to measure, so its row height and
	// visible rows are 0 and code that divides by them must cope with that.
	List loose;
	loose.insert_string("a");
	loose.insert_string("b");
	EXPECT_EQ(loose.get_row_height(), 0);
	EXPECT_EQ(loose.get_visible_rows(), 0);
	EXPECT_FALSE(loose.key('a', KEY_A, true, false, 0));
	// The result 0 also shows that the letter before selected nothing, as Down from item 0 would
	// have given 1.
	EXPECT_TRUE(loose.key(0, KEY_DOWN, true, false, 0));
	EXPECT_EQ(loose.get_selected(0), 0);
	// With rows of height 0 no point belongs to a row, so the press must leave the selection as it
	// was.
	loose.mouse_button(Point(5, 5), 1, true, 0);
	EXPECT_EQ(loose.get_selected(0), 0);
	EXPECT_EQ(loose.get_editor_window(), nullptr);
	EXPECT_LE(loose.get_scroll_row(), 2);
}

TEST_F(ListFixture, ResizedListKeepsViewInsideItems) {
	numbered(30);
	key(KEY_END);
	EXPECT_EQ(list->get_scroll_row(), 20);
	// twice the rows: the last page starts earlier
	h.root->move(list, Rect(10, 10, WIDTH, 2 * MARGIN + 2 * VISIBLE * ROW_H));
	h.settle();
	EXPECT_EQ(list->get_visible_rows(), 2 * VISIBLE);
	// The last page now starts at 30 - 20 = 10, so the view is pulled back from 20.
	EXPECT_EQ(list->get_scroll_row(), 10);
	EXPECT_EQ(list->get_range()->get_page(), 2 * VISIBLE);
	h.root->move(list, Rect(10, 10, WIDTH, 2 * MARGIN + 3 * ROW_H));
	h.settle();
	// Shrinking to three rows moves the last page's start to 27, so row 10 is still valid and
	// stays, even though the cursor on 29 is out of view. Pressing End brings it back in.
	EXPECT_EQ(list->get_scroll_row(), 10);
	key(KEY_END);
	EXPECT_EQ(list->get_scroll_row(), 27);
}
