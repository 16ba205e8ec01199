/*
 * Checks the combo box: its text field, its list of strings and the popup window that shows the
 * list. A fixture places a combo in one of its modes and records the indices it signals; tests
 * then change the strings from code, or open the popup by clicking the arrow and choose by mouse
 * or key. The recurring rule is that a valid choice signals once, while closing, emptying or
 * renaming signals nothing. Popup sizes are worked out from the row height and margins below.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "tests/gui/widget_harness.h"

using GUI::ComboBox;
using GUI::Point;
using GUI::Rect;
using GUI::String;
using GUI::Window;

namespace {

const int ROW_H = WidgetHarness::RECORDED_FONT_HEIGHT + 2; // font + C_LIST_SPACING
const int LIST_MARGINS = 2 + 2; // SB_LIST_NORMAL top and bottom
const int POPUP_MARGIN = 1; // SB_COMBO_POPUP of the test skin, each side
const int POPUP_MAX = 100; // C_COMBOBOX_POPUP_MAX_HEIGHT

struct Choices : public GUI::SignalTarget {
	std::vector<int> chosen;
	void selected(int p_index) { chosen.push_back(p_index); }
};

GUI::Skin *combo_skin() {
	FlatSkin *s = new FlatSkin;
	s->set_stylebox(GUI::SB_COMBO_POPUP, GUI::StyleBox(POPUP_MARGIN, GUI::Color(250, 250, 250), GUI::Color(50, 50, 50), GUI::Color(150, 150, 150), true));
	return s;
}

struct ComboFixture : public ::testing::Test {
	WidgetHarness h { WidgetHarness::PAINTER_RECORDING, Point(320, 240), combo_skin() };
	ComboBox *combo = nullptr;
	Choices choices;

	void make(int p_mode) {
		combo = h.place(new ComboBox(p_mode), Rect(10, 10, 150, 24));
		combo->item_selected_signal.connect(&choices, &Choices::selected);
	}
	void fill(int p_count) {
		for (int i = 0; i < p_count; i++)
			combo->add_string(String("item ") + String::num(i, -1));
		choices.chosen.clear();
	}
	std::string field() {
		String t = combo->get_text();
		std::string s;
		for (int i = 0; i < t.length(); i++)
			s += (char)t[i];
		return s;
	}
	void open() { h.click(h.center_of(combo->get_arrow())); }
	// There may be no popup at all, as with a combo outside a window, so the pointer is tested
	// first.
	bool is_open() { return combo->get_popup() && combo->get_popup()->is_visible(); }
	// a point of row r of the open popup, in root coordinates
	Point popup_row(int p_row) {
		GUI::List *l = combo->get_list();
		// The popup is a window of its own, so a position inside it needs the window's offset
		// added. Then come the list's top margin of 2, the rows above and half a row, which hits
		// the middle of the row.
		return combo->get_popup()->get_global_pos() + l->get_global_pos() + Point(10, 2 + p_row * ROW_H + ROW_H / 2);
	}
};

} // namespace

TEST_F(ComboFixture, FirstStringIsChosenAndSignalledOnce) {
	make(ComboBox::MODE_READ_ONLY);
	combo->add_string("a");
	EXPECT_EQ(field(), "a");
	EXPECT_EQ(combo->get_selected(), 0);
	EXPECT_EQ(choices.chosen, std::vector<int>({ 0 }));
	combo->add_string("b");
	EXPECT_EQ(field(), "a");
	EXPECT_EQ(choices.chosen, std::vector<int>({ 0 }));
	EXPECT_FALSE(combo->get_line_edit()->is_editable());
	EXPECT_EQ(combo->get_type(), "Container");
}

TEST_F(ComboFixture, OutsideAWindowNothingIsSignalled) {
	ComboBox loose;
	loose.item_selected_signal.connect(&choices, &Choices::selected);
	loose.add_string("a");
	// "0" sorts before "a", so "a" moves to index 1 and the selection moves with it.
	loose.add_string_sorted("0");
	EXPECT_EQ(loose.get_text(), "a");
	EXPECT_EQ(loose.get_selected(), 1);
	EXPECT_EQ(loose.get_popup(), nullptr);
	EXPECT_TRUE(choices.chosen.empty());
}

TEST_F(ComboFixture, InsertedFirstKeepsSelectionOnItsItem) {
	make(ComboBox::MODE_READ_ONLY);
	combo->add_string("x");
	combo->add_string("y", 0);
	EXPECT_EQ(combo->get_string(0), "y");
	EXPECT_EQ(field(), "x");
	EXPECT_EQ(combo->get_selected(), 1);
	EXPECT_EQ(combo->find_string("x"), 1);
	EXPECT_EQ(combo->get_string(5), "");
	EXPECT_EQ(combo->get_string_count(), 2);

	combo->set_string("X", 1);
	// Renaming the selected string updates the field; renaming the other one below leaves it
	// alone.
	EXPECT_EQ(field(), "X");
	combo->set_string("Y", 0);
	EXPECT_EQ(field(), "X");
	combo->remove_string(1);
	// The field keeps its text even though the selected string is gone.
	EXPECT_EQ(field(), "X");
}

TEST_F(ComboFixture, SelectWithBadIndexEmptiesField) {
	make(ComboBox::MODE_READ_ONLY);
	fill(3);
	combo->select(2);
	EXPECT_EQ(field(), "item 2");
	EXPECT_EQ(choices.chosen, std::vector<int>({ 2 }));
	combo->select(7);
	EXPECT_EQ(field(), "");
	// An index past the end deselects, and it does so silently: chosen still holds just the 2.
	EXPECT_EQ(combo->get_selected(), -1);
	EXPECT_EQ(choices.chosen, std::vector<int>({ 2 }));
}

TEST_F(ComboFixture, PopupHeightAndScrollBar) {
	make(ComboBox::MODE_READ_ONLY);
	fill(3);
	open();
	ASSERT_TRUE(is_open());
	Window *p = combo->get_popup();
	// The popup is as wide as the combo and just high enough for its rows. With a font 13 high
	// that is 3 * 15 + 4 + 2 = 51.
	EXPECT_EQ(p->get_size(), Point(150, 3 * ROW_H + LIST_MARGINS + 2 * POPUP_MARGIN));
	EXPECT_EQ(p->get_pos(), Point(10, 10 + 24));
	EXPECT_TRUE(combo->get_list()->has_focus());
	EXPECT_EQ(combo->get_list()->get_visible_rows(), 3);
	h.key_press(KEY_ESCAPE);
	EXPECT_FALSE(is_open());
	EXPECT_TRUE(choices.chosen.empty());

	combo->clear();
	fill(30);
	open();
	// Thirty rows would need far more than the maximum, so the height is capped. The pointer taken
	// before clear() is still good, as the same popup window opens again.
	EXPECT_EQ(p->get_size().y, POPUP_MAX);
	// the scroll bar shows: there are more items than rows
	GUI::Frame *bar = nullptr;
	for (GUI::Container::ChildIterator it = static_cast<GUI::Container *>(p->get_root_frame())->get_first_child(); it.frame; it = static_cast<GUI::Container *>(p->get_root_frame())->get_next_child(it)) {
		// The bar has no accessor here, so it is found as the child of the popup's root that is
		// not the list.
		if (it.frame != combo->get_list())
			bar = it.frame;
	}
	ASSERT_NE(bar, nullptr);
	EXPECT_TRUE(bar->is_visible());
}

TEST_F(ComboFixture, ChoosingByMouseClosesAndEmitsOnce) {
	make(ComboBox::MODE_READ_ONLY);
	fill(4);
	open();
	ASSERT_TRUE(is_open());
	h.mouse_move(popup_row(2));
	EXPECT_EQ(combo->get_list()->get_hover_row(), 2);
	h.click(popup_row(2));
	EXPECT_FALSE(is_open());
	EXPECT_EQ(field(), "item 2");
	EXPECT_EQ(combo->get_selected(), 2);
	EXPECT_EQ(choices.chosen, std::vector<int>({ 2 }));

	// a press outside closes without a choice
	open();
	// Clear of the combo, which ends at x 159, and of the popup below it.
	h.click(Point(300, 220));
	EXPECT_FALSE(is_open());
	EXPECT_EQ(choices.chosen, std::vector<int>({ 2 }));
}

TEST_F(ComboFixture, ChoosingByKeysClosesAndEmitsOnce) {
	make(ComboBox::MODE_READ_ONLY);
	fill(4);
	open();
	// Moving the selection by key is already a choice: it goes from 0 to 1 and closes the popup
	// without RETURN.
	h.key_press(KEY_DOWN);
	EXPECT_FALSE(is_open());
	EXPECT_EQ(field(), "item 1");
	EXPECT_EQ(choices.chosen, std::vector<int>({ 1 }));
	open();
	h.key_press(KEY_END);
	EXPECT_EQ(field(), "item 3");
	EXPECT_EQ(choices.chosen, std::vector<int>({ 1, 3 }));
}

TEST_F(ComboFixture, EmptyComboOpensNothing) {
	make(ComboBox::MODE_READ_ONLY);
	open();
	EXPECT_FALSE(is_open());
}

TEST_F(ComboFixture, EmptiedWhileOpenClosesThePopup) {
	make(ComboBox::MODE_READ_ONLY);
	fill(2);
	open();
	ASSERT_TRUE(is_open());
	// One string is left after this, so the popup stays; the second removal leaves nothing to
	// show.
	combo->remove_string(0);
	EXPECT_TRUE(is_open());
	combo->remove_string(0);
	EXPECT_FALSE(is_open());

	fill(2);
	open();
	combo->clear();
	EXPECT_FALSE(is_open());
	EXPECT_EQ(field(), "");
	EXPECT_TRUE(choices.chosen.empty());
}

TEST_F(ComboFixture, ReturnInFieldAppendsOrRenames) {
	make(ComboBox::MODE_APPEND);
	fill(2);
	GUI::LineEdit *e = combo->get_line_edit();
	e->set_text("c");
	// Keys go to the focused widget, so the field needs the focus before RETURN.
	e->grab_focus();
	h.key_press(KEY_RETURN);
	EXPECT_EQ(combo->get_string_count(), 3);
	EXPECT_EQ(combo->get_string(2), "c");
	// Appending empties the field, ready for the next entry, and does not select the new string.
	EXPECT_EQ(field(), "");
	EXPECT_TRUE(choices.chosen.empty());
}

TEST_F(ComboFixture, ReturnInFieldRenamesSelected) {
	make(ComboBox::MODE_RENAME);
	fill(2);
	combo->select(1);
	choices.chosen.clear();
	GUI::LineEdit *e = combo->get_line_edit();
	e->set_text("c");
	e->grab_focus();
	h.key_press(KEY_RETURN);
	// In this mode RETURN replaces the selected string in place: the count stays 2 and the field
	// keeps the new text.
	EXPECT_EQ(combo->get_string(1), "c");
	EXPECT_EQ(combo->get_string_count(), 2);
	EXPECT_EQ(field(), "c");
	EXPECT_TRUE(choices.chosen.empty());
}

TEST_F(ComboFixture, PopupBackgroundIsTheComboStyle) {
	ComboBox::HBCCombo box;
	EXPECT_EQ(box.get_stylebox(GUI::SB_POPUP_BG).mode, 0); // no skin yet
	make(ComboBox::MODE_READ_ONLY);
	fill(1);
	GUI::Frame *root = combo->get_popup()->get_root_frame();
	// The popup's root answers the popup background with the combo's own box, margin 1, and passes
	// other entries such as the list box through unchanged.
	EXPECT_EQ(root->get_stylebox(GUI::SB_POPUP_BG).flat_margin, POPUP_MARGIN);
	EXPECT_EQ(root->get_stylebox(GUI::SB_LIST_NORMAL).flat_margin, 2);
}
