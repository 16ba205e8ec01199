/*
 * Exercises a popup menu: how items get their ids, what is reported when one is chosen, and how
 * queries, clearing, keys and layout behave. A choice hides the popup first, then emits the signal
 * with the data pointer, then the one without it, and finally calls a method bound to the item. A
 * listener writes each report as a line that also tells whether the popup was still shown, so
 * comparing the lines checks both order and visibility. Items are reached by index in order of
 * adding, which need not equal their id.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/widgets/menu_button.h"
#include "gui/widgets/popup_menu.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// Logs what the popup and bound methods report, and whether the popup was
// hidden when they ran.
struct MenuLog : public GUI::SignalTarget {
	GUI::Window *popup = nullptr;
	std::vector<std::string> lines;

	// Adds nothing when the popup is hidden, so the expected lines in the tests stand for a hidden
	// popup without saying so.
	std::string state() const { return popup && popup->is_visible() ? " shown" : ""; }
	// Logs just whether the data pointer is set, since its address differs between runs.
	void pressed_data(int p_id, void *p_data) { lines.push_back("pressed_data " + std::to_string(p_id) + (p_data ? " p" : " null") + state()); }
	void toggled_data(int p_id, bool p_on, void *p_data) { lines.push_back("toggled_data " + std::to_string(p_id) + (p_on ? " on" : " off") + (p_data ? " p" : " null") + state()); }
	void pressed(int p_id) { lines.push_back("pressed " + std::to_string(p_id) + state()); }
	void toggled(int p_id, bool p_on) { lines.push_back("toggled " + std::to_string(p_id) + (p_on ? " on" : " off") + state()); }
	void bound() { lines.push_back("bound" + state()); }
	void bound_check(bool p_on) { lines.push_back(std::string("bound_check ") + (p_on ? "on" : "off") + state()); }
	void cancelled() { lines.push_back("cancel"); }

	void listen(GUI::PopUpMenu *p_popup) {
		// Set before connecting, because state() reads it in the handlers.
		popup = p_popup;
		p_popup->item_pressed_data_signal.connect(this, &MenuLog::pressed_data);
		p_popup->item_toggled_data_signal.connect(this, &MenuLog::toggled_data);
		p_popup->item_pressed_signal.connect(this, &MenuLog::pressed);
		p_popup->item_toggled_signal.connect(this, &MenuLog::toggled);
		p_popup->cancel_signal.connect(this, &MenuLog::cancelled);
	}
};

struct PopupFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	// Like the event log, it is declared before the harness and so outlives the popup that reports
	// to it.
	MenuLog log;
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };
	GUI::PopUpMenu *popup = nullptr;
	// Its address serves as item data; the value is not read.
	int data_a = 0;

	void SetUp() override {
		h.place(new ProbeWidget("bg", &events), Rect(0, 0, 400, 300));
		popup = new GUI::PopUpMenu(h.window); // deleted with the root window
		log.listen(popup);
	}

	// Opens at a fixed point and settles, so that screen() finds laid-out items.
	void open() {
		popup->popup(Point(20, 30));
		h.settle();
	}
	// the frames of the item box, in order of adding
	std::vector<GUI::Frame *> entries() {
		std::vector<GUI::Frame *> out;
		// The entries lie two containers deep: the last element of the popup's root container
		// holds the item box.
		GUI::Container *root_box = dynamic_cast<GUI::Container *>(popup->get_root_frame());
		GUI::Container *item_box = dynamic_cast<GUI::Container *>(root_box->get_last_element()->frame);
		for (GUI::Container::Element *e = item_box->get_last_element(); e; e = e->prev)
			out.push_back(e->frame);
		return out;
	}
	// Gives null for a separator, and at() throws for an index past the end. The index counts
	// separators.
	GUI::MenuButton *item(int p_index) { return dynamic_cast<GUI::MenuButton *>(entries().at(p_index)); }
	Point screen(GUI::Frame *p_frame) {
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(4, 4);
	}
	// Needs the popup to be open, because it clicks at the item's position on the screen.
	void choose(int p_index) { h.click(screen(item(p_index))); }
};

} // namespace

TEST_F(PopupFixture, AutomaticIdsContinueAfterTheLastExplicitId) {
	// The cast selects the overload that takes a data pointer; others take an id or a bound method
	// in that place.
	popup->add_item("a", (void *)nullptr);
	popup->add_item("b", (void *)nullptr);
	popup->add_item("c", (void *)nullptr);
	popup->add_item("ten", 10, (void *)nullptr);
	popup->add_item("d", (void *)nullptr);
	popup->add_separator();
	popup->add_item("three", 3, (void *)nullptr);
	popup->add_check_item("e", false, (void *)nullptr);

	std::vector<int> ids;
	for (GUI::Frame *f : entries()) {
		GUI::MenuButton *b = dynamic_cast<GUI::MenuButton *>(f);
		// Stands for a separator; none of the ids used here is negative.
		ids.push_back(b ? b->get_id() : -100);
	}
	// Numbering goes on from the latest id, not from the highest: after 10 comes 11, but after the
	// explicit 3 comes 4. The separator takes no number, and check items share the same count.
	EXPECT_EQ(ids, (std::vector<int>{ 0, 1, 2, 10, 11, -100, 3, 4 }));
	EXPECT_EQ(item(0)->get_type(), "MenuButton");

	open();
	// Index 4 is "d", which carries id 11.
	choose(4);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "pressed_data 11 null", "pressed 11" }));
}

TEST_F(PopupFixture, ChoosingAPlainItemHidesThenReportsIdAndData) {
	popup->add_item("first", (void *)nullptr);
	popup->add_item("seven", 7, &data_a);
	open();
	ASSERT_TRUE(popup->is_visible());
	// Opening the popup gives no frame of the root window the focus.
	EXPECT_EQ(h.window->get_focus(), nullptr);

	choose(1);
	EXPECT_FALSE(popup->is_visible());
	// The signal with data comes first, and neither line ends in " shown", so the popup was closed
	// before both.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "pressed_data 7 p", "pressed 7" }));
}

TEST_F(PopupFixture, CheckItemsReportTheNewState) {
	popup->add_item("plain", (void *)nullptr);
	popup->add_check_item("check", 2, false, &data_a);
	open();

	choose(1);
	EXPECT_FALSE(popup->is_visible());
	// A check item reports through the toggled signals alone, with the state it has after the
	// choice.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "toggled_data 2 on p", "toggled 2 on" }));
	EXPECT_TRUE(popup->is_item_checked(2));

	log.lines.clear();
	open();
	// Choosing it again flips it back, so the state survived closing and reopening.
	choose(1);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "toggled_data 2 off p", "toggled 2 off" }));
	EXPECT_FALSE(popup->is_item_checked(2));
}

TEST_F(PopupFixture, BoundMethodsRunLastWithThePopupHidden) {
	popup->add_item("go", GUI::Method(&log, &MenuLog::bound));
	// Starts checked, so the first choice must report off.
	popup->add_check_item("flag", GUI::Method1<bool>(&log, &MenuLog::bound_check), true);
	EXPECT_TRUE(popup->is_item_checked(1));
	EXPECT_TRUE(log.lines.empty()); // the initial state calls nothing
	// An item added with a bound method has no data pointer.
	EXPECT_EQ(popup->get_item_data(0), nullptr);

	open();
	choose(0);
	// The bound method comes after both signals, for code that needs the listeners to have run
	// already.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "pressed_data 0 null", "pressed 0", "bound" }));

	log.lines.clear();
	open();
	choose(1);
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "toggled_data 1 off null", "toggled 1 off", "bound_check off" }));
}

TEST_F(PopupFixture, QueriesAnswerForTheFirstMatchingItem) {
	GUI::BitmapID icon = h.painter->create_bitmap(Point(6, 6), 1, false);
	// The "&" in the text is dropped from what the queries return: "Sa&ve" reads back as "Save".
	popup->add_item(icon, "Sa&ve", 4, &data_a, KEY_MASK_CTRL | KEY_S);
	popup->add_separator();
	// A repeated id is accepted. Queries for 4 keep answering from the item added first, so its
	// text, icon and data are the ones expected below.
	popup->add_item("twin", 4, (void *)nullptr);
	popup->add_check_item(icon, "checked", 9, true, (void *)nullptr);

	struct Case {
		int id;
		bool has;
		bool checked;
		const char *text;
		GUI::BitmapID icon;
		void *data;
	} cases[] = {
		{ 4, true, false, "Save", icon, &data_a },
		{ 9, true, true, "checked", icon, nullptr },
		{ 5, false, false, "", -1, nullptr },
		{ -1, false, false, "", -1, nullptr }, // a separator never matches
	};
	for (const Case &c : cases) {
		EXPECT_EQ(popup->has_item(c.id), c.has) << c.id;
		EXPECT_EQ(popup->is_item_checked(c.id), c.checked) << c.id;
		EXPECT_EQ(popup->get_item_text(c.id), c.text) << c.id;
		EXPECT_EQ(popup->get_item_icon(c.id), c.icon) << c.id;
		EXPECT_EQ(popup->get_item_data(c.id), c.data) << c.id;
	}
	EXPECT_EQ(item(0)->get_shortcut(), (int)(KEY_MASK_CTRL | KEY_S));
	// Index 2 is the twin, as the separator sits at index 1. It was added without a shortcut,
	// which reads as 0.
	EXPECT_EQ(item(2)->get_shortcut(), 0);

	// both twins report their id when chosen
	open();
	choose(2);
	// The report carries the chosen twin's own null data, not the data of the first item with id
	// 4.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "pressed_data 4 null", "pressed 4" }));
}

TEST_F(PopupFixture, ClearRestartsIdsAndShrinksTheWindow) {
	popup->add_item("a rather long item text", (void *)nullptr);
	popup->add_item("b", (void *)nullptr);
	open();
	// Kept to compare with, as the window is refilled while it stays open.
	Point before = popup->get_size();

	popup->clear();
	popup->add_item("x", (void *)nullptr);
	h.settle();
	// Without the restart the new item would get id 2.
	EXPECT_EQ(item(0)->get_id(), 0);
	EXPECT_EQ(entries().size(), 1u);
	EXPECT_LT(popup->get_size().x, before.x);
	EXPECT_LT(popup->get_size().y, before.y);
	// The window must shrink fully to its new content, not merely become smaller than before.
	EXPECT_EQ(popup->get_size(), popup->get_root_frame()->get_minimum_size());
}

TEST_F(PopupFixture, TabThenSpaceChoosesTheFocusedItem) {
	popup->add_item("a", (void *)nullptr);
	popup->add_item("b", (void *)nullptr);
	open();
	EXPECT_EQ(h.window->get_focus(), nullptr);
	// The popup opens with nothing focused, so Space needs a Tab first.
	EXPECT_EQ(popup->get_focus(), nullptr);

	h.key_tap(KEY_TAB);
	GUI::Frame *focus = popup->get_focus();
	ASSERT_NE(focus, nullptr);
	// The test does not assume which item Tab reaches first; it reads the id and expects that one
	// in the report.
	int id = static_cast<GUI::MenuButton *>(focus)->get_id();
	h.key_tap(KEY_SPACE);
	EXPECT_FALSE(popup->is_visible());
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "pressed_data " + std::to_string(id) + " null", "pressed " + std::to_string(id) }));
}

TEST_F(PopupFixture, EscapeOrAPressOutsideReportsNoChoice) {
	popup->add_item("a", (void *)nullptr);
	popup->add_check_item("b", false, (void *)nullptr);
	open();
	h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(popup->is_visible());
	// Closing without a choice emits the cancel signal and none of the item signals.
	EXPECT_EQ(log.lines, std::vector<std::string>{ "cancel" });

	log.lines.clear();
	open();
	h.click(Point(390, 290));
	EXPECT_FALSE(popup->is_visible());
	EXPECT_EQ(log.lines, std::vector<std::string>{ "cancel" });
	// Dismissing the menu leaves the check item in the state it had.
	EXPECT_FALSE(popup->is_item_checked(1));
}

TEST_F(PopupFixture, CheckItemsAreWiderByTheirBoxAndSeparation) {
	popup->add_item("same", (void *)nullptr);
	popup->add_check_item("same", false, (void *)nullptr);
	int plain = item(0)->get_minimum_size().x;
	int check = item(1)->get_minimum_size().x;
	// Both texts are equal, so the difference in width is just the 8 pixel check square and the
	// skin's gap beside it.
	EXPECT_EQ(check - plain, 8 + h.skin->get_constant(GUI::C_MENUBUTTON_SEPARATION));
	EXPECT_TRUE(item(1)->is_toggle_mode());
	EXPECT_FALSE(item(0)->is_toggle_mode());

	// a checked item draws the checked square, an unchecked one the other
	EXPECT_EQ(&item(1)->get_stylebox(GUI::SB_BUTTON_CHECKED), &h.skin->get_stylebox(GUI::SB_MENUBUTTON_CHECKED));
	// Comparing addresses shows that the item uses the skin's own menu button style under the
	// plain button entry.
	EXPECT_EQ(&item(0)->get_stylebox(GUI::SB_BUTTON_NORMAL), &h.skin->get_stylebox(GUI::SB_MENUBUTTON_NORMAL));
	EXPECT_EQ(item(0)->get_constant(GUI::C_BUTTON_LABEL_ALIGN_CENTER), 0);
	EXPECT_EQ(item(1)->get_constant(GUI::C_BUTTON_HAS_CHECKBOX), 1);
	EXPECT_EQ(item(0)->get_constant(GUI::C_BUTTON_HAS_CHECKBOX), 0);
	EXPECT_EQ(item(0)->get_font(GUI::FONT_BUTTON), h.skin->get_font(GUI::FONT_MENUBUTTON));
	EXPECT_EQ(item(0)->get_bitmap(GUI::BITMAP_UPDOWN), 0);
}
