/*
 * Drives a menu box through the widget harness and checks how it queues items, builds its popup
 * and reports a choice. Items added before the box is placed wait in the box, and placing it
 * creates the popup and moves them in. From then on the calls act on the popup directly. A click
 * emits the about-to-popup signal, then shows the menu, and a chosen entry comes back as an id.
 * The shared fixture logs both signals as text lines and reads the popup's entries out of its
 * nested containers.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/menu_button.h"
#include "gui/widgets/popup_menu.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// Turns the box's signals into text lines, so one comparison checks order, ids and popup
// visibility together.
struct BoxLog : public GUI::SignalTarget {
	GUI::MenuBox *box = nullptr;
	std::vector<std::string> lines;
	void selected(int p_id) {
		// The popup is queried while the signal runs, so a " shown" suffix would reveal that the
		// choice was reported before the menu closed. The null check covers a box that has no
		// popup yet.
		bool shown = box->get_popup_menu() && box->get_popup_menu()->is_visible();
		lines.push_back("selected " + std::to_string(p_id) + (shown ? " shown" : ""));
	}
	void about() { lines.push_back("about"); }
	void listen(GUI::MenuBox *p_box) {
		// Stored before connecting, because selected() reads it.
		box = p_box;
		p_box->item_selected_signal.connect(this, &BoxLog::selected);
		p_box->about_to_popup_signal.connect(this, &BoxLog::about);
	}
};

struct MenuBoxFixture : public ::testing::Test {
	// Declared before the harness, so it is destroyed after the harness and the boxes placed in
	// it.
	BoxLog log;
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };

	GUI::MenuBox *place(GUI::MenuBox *p_box, const Rect &p_rect) {
		log.listen(p_box);
		return h.place(p_box, p_rect);
	}
	// the popup's entries in order of adding: item texts, "-" for separators
	std::vector<std::string> entries(GUI::PopUpMenu *p_popup, std::vector<int> *r_ids = nullptr) {
		std::vector<std::string> out;
		// The items sit two levels down: the popup's root frame is a container, and its last
		// element holds the container with the entries.
		GUI::Container *root_box = dynamic_cast<GUI::Container *>(p_popup->get_root_frame());
		GUI::Container *item_box = dynamic_cast<GUI::Container *>(root_box->get_last_element()->frame);
		// Walking from the last element through prev yields the entries in the order they were
		// added.
		for (GUI::Container::Element *e = item_box->get_last_element(); e; e = e->prev) {
			GUI::MenuButton *b = dynamic_cast<GUI::MenuButton *>(e->frame);
			// A frame that is not a MenuButton casts to null and is written as "-". It also adds
			// nothing to r_ids, so that list can be shorter than the texts.
			out.push_back(b ? std::string(b->get_text().ascii().get_data()) : "-");
			if (b && r_ids)
				r_ids->push_back(b->get_id());
		}
		return out;
	}
	// Takes the same path as entries() and counts separators too. The index must exist, since the
	// walk does not check for the end.
	GUI::Frame *entry(GUI::PopUpMenu *p_popup, int p_index) {
		GUI::Container *root_box = dynamic_cast<GUI::Container *>(p_popup->get_root_frame());
		GUI::Container *item_box = dynamic_cast<GUI::Container *>(root_box->get_last_element()->frame);
		GUI::Container::Element *e = item_box->get_last_element();
		for (int i = 0; i < p_index; i++)
			e = e->prev;
		return e->frame;
	}
	// Adds the window's position to the frame's position inside it, then moves 4 pixels inwards so
	// the point lies on the frame, not on its corner.
	Point screen(GUI::Frame *p_frame) {
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(4, 4);
	}
};

} // namespace

TEST_F(MenuBoxFixture, QueuedItemsMoveIntoThePopupInOrder) {
	GUI::MenuBox *box = new GUI::MenuBox("File", -1);
	box->add_item("New");
	box->add_item("Open..", -1, 0);
	box->add_separator();
	box->add_item("Quit", -1, KEY_MASK_CTRL | KEY_Q);
	// Nothing has been placed yet, so the four entries are still queued in the box.
	EXPECT_EQ(box->get_popup_menu(), nullptr);

	place(box, Rect(10, 10, 60, 20));
	ASSERT_NE(box->get_popup_menu(), nullptr);
	std::vector<int> ids;
	EXPECT_EQ(entries(box->get_popup_menu(), &ids), (std::vector<std::string>{ "New", "Open..", "-", "Quit" }));
	// Three ids for four entries: the separator does not use one up, so "Quit" gets 2.
	EXPECT_EQ(ids, (std::vector<int>{ 0, 1, 2 }));
	EXPECT_EQ(box->get_popup_menu()->get_parent(), h.window);
	EXPECT_EQ(box->get_type(), "MenuBox");
	EXPECT_FALSE(box->is_toggle_mode());

	h.click(h.center_of(box));
	EXPECT_TRUE(box->get_popup_menu()->is_visible());
	// Index 3 is "Quit", because the separator counts as an entry here although it has no id.
	h.click(screen(entry(box->get_popup_menu(), 3)));
	// "selected 2" without " shown" means the popup was already hidden when the id arrived.
	EXPECT_EQ(log.lines, (std::vector<std::string>{ "about", "selected 2" }));
	EXPECT_FALSE(box->get_popup_menu()->is_visible());
}

TEST_F(MenuBoxFixture, ExplicitIdsSetTheNextAutomaticIdQueuedOrNot) {
	GUI::BitmapID icon = h.painter->create_bitmap(Point(4, 4), 1, false);
	// Runs the same additions before and after placing, since the queue must number items just as
	// the popup does.
	for (bool queued : { true, false }) {
		GUI::MenuBox *box = new GUI::MenuBox("Menu", -1);
		if (!queued)
			place(box, Rect(10, 10, 60, 20));
		box->add_item("five", 5);
		box->add_item("six");
		box->add_item(icon, "icon ten", 10);
		box->add_item(icon, "icon auto");
		if (queued)
			place(box, Rect(10, 10, 60, 20));
		GUI::PopUpMenu *popup = box->get_popup_menu();
		std::vector<int> ids;
		entries(popup, &ids);
		// An automatic id is one more than the id before it: 5 gives 6, and 10 gives 11.
		EXPECT_EQ(ids, (std::vector<int>{ 5, 6, 10, 11 })) << queued;
		EXPECT_EQ(popup->get_item_icon(10), icon) << queued;
		EXPECT_EQ(popup->get_item_icon(11), icon) << queued;
		// An item added without an icon answers -1.
		EXPECT_EQ(popup->get_item_icon(5), -1) << queued;
		delete box;
	}
}

TEST_F(MenuBoxFixture, ClearEmptiesTheQueueOrThePopup) {
	GUI::MenuBox *box = new GUI::MenuBox("Menu", -1);
	box->add_item("gone");
	box->add_separator();
	// With no popup to empty, this drops the queue and does not create a popup.
	box->clear();
	EXPECT_EQ(box->get_popup_menu(), nullptr);
	place(box, Rect(10, 10, 60, 20));
	EXPECT_TRUE(entries(box->get_popup_menu()).empty());

	box->add_item("a", 7);
	box->clear();
	box->add_item("b");
	std::vector<int> ids;
	EXPECT_EQ(entries(box->get_popup_menu(), &ids), std::vector<std::string>{ "b" });
	// Clearing restarts the numbering, so "b" gets 0 and not 8, the id that would follow 7.
	EXPECT_EQ(ids, std::vector<int>{ 0 });
}

TEST_F(MenuBoxFixture, PopupOpensAtTheLowerLeftCornerAtLeastAsWide) {
	GUI::MenuBox *wide = new GUI::MenuBox("Wide", -1);
	wide->add_item("x");
	place(wide, Rect(10, 20, 150, 24));
	h.click(h.center_of(wide));
	GUI::PopUpMenu *popup = wide->get_popup_menu();
	// The box's top of 20 plus its height of 24 gives 44, and the left edges line up.
	EXPECT_EQ(popup->get_pos(), Point(10, 44));
	// The single short item needs less than 150, so the box's width sets the menu's width. The
	// height still follows the content.
	EXPECT_EQ(popup->get_size().x, 150);
	EXPECT_EQ(popup->get_size().y, popup->get_root_frame()->get_minimum_size().y);
	EXPECT_EQ(log.lines, std::vector<std::string>{ "about" });

	h.key_tap(KEY_ESCAPE); // closes without a choice
	EXPECT_FALSE(popup->is_visible());
	EXPECT_EQ(log.lines, std::vector<std::string>{ "about" });

	// a narrow box does not narrow a wide menu
	GUI::MenuBox *narrow = new GUI::MenuBox("N", -1);
	narrow->add_item("a rather long menu entry");
	place(narrow, Rect(200, 20, 20, 24));
	h.click(h.center_of(narrow));
	EXPECT_EQ(narrow->get_popup_menu()->get_pos(), Point(200, 44));
	EXPECT_GT(narrow->get_popup_menu()->get_size().x, 20);
	EXPECT_EQ(narrow->get_popup_menu()->get_size(), narrow->get_popup_menu()->get_root_frame()->get_minimum_size());
	h.click(Point(390, 290)); // a press outside closes it
	EXPECT_FALSE(narrow->get_popup_menu()->is_visible());
}

TEST_F(MenuBoxFixture, ItemsAddedWhileAboutToPopupAreShown) {
	struct Filler : public GUI::SignalTarget {
		GUI::MenuBox *box;
		// Runs inside the box's signal, before the menu is shown, so the replaced contents are the
		// ones the user sees.
		void fill() {
			box->clear();
			box->add_item("fresh");
		}
	} filler;
	GUI::MenuBox *box = new GUI::MenuBox("Menu", -1);
	filler.box = box;
	box->about_to_popup_signal.connect(&filler, &Filler::fill);
	place(box, Rect(10, 10, 60, 20));
	box->add_item("stale");
	h.click(h.center_of(box));
	EXPECT_EQ(entries(box->get_popup_menu()), std::vector<std::string>{ "fresh" });
	EXPECT_TRUE(box->get_popup_menu()->is_visible());
}

TEST_F(MenuBoxFixture, LooksLikeAButtonWithTheMenuBoxEntries) {
	GUI::MenuBox *box = place(new GUI::MenuBox("Menu", -1), Rect(10, 10, 60, 20));
	EXPECT_EQ(box->get_constant(GUI::C_BUTTON_EXTRA_MARGIN), 2);
	EXPECT_EQ(box->get_constant(GUI::C_BUTTON_DISPLACEMENT), 1);
	EXPECT_EQ(box->get_constant(GUI::C_BUTTON_HAS_CHECKBOX), 0);
	EXPECT_EQ(box->get_constant(GUI::C_BUTTON_LABEL_ALIGN_CENTER), 0);
	// Compares addresses, so the box must hand out the skin's own menu box style and not an equal
	// copy.
	EXPECT_EQ(&box->get_stylebox(GUI::SB_BUTTON_NORMAL), &h.skin->get_stylebox(GUI::SB_MENUBOX_NORMAL));
	EXPECT_EQ(&box->get_stylebox(GUI::SB_BUTTON_FOCUS), &h.skin->get_stylebox(GUI::SB_MENUBOX_FOCUS));
	EXPECT_EQ(box->get_stylebox(GUI::SB_BUTTON_CHECKED).mode, GUI::StyleBox::MODE_NONE);
	EXPECT_EQ(box->get_bitmap(GUI::BITMAP_BUTTON_CHECKED), -1);
	EXPECT_EQ(box->get_color(GUI::COLOR_BUTTON_FONT), h.skin->get_color(GUI::COLOR_MENUBOX_FONT));
	EXPECT_EQ(box->get_color(GUI::COLOR_BUTTON_SHORTCUT_FONT), h.skin->get_color(GUI::COLOR_WINDOWTOP_FONT));
}

TEST_F(MenuBoxFixture, BoxNotResizedYetOpensAtItsCorner) {
	place(new GUI::MenuBox("Other", -1), Rect(0, 0, 40, 20)); // makes the root frame
	GUI::MenuBox *box = new GUI::MenuBox("Menu", -1);
	box->add_item("a");
	h.root->place(box, Rect(30, 40, 60, 20)); // in the window, not laid out yet
	// Called directly instead of through a click, as the box has not been given its laid-out size.
	box->pressed();
	GUI::PopUpMenu *popup = box->get_popup_menu();
	ASSERT_NE(popup, nullptr);
	EXPECT_TRUE(popup->is_visible());
	// No height is added here: the menu opens at the box's own position, unlike the laid-out case
	// above, where it opens below.
	EXPECT_EQ(popup->get_pos(), box->get_global_pos());
	// The box adds no width either, so the menu keeps its minimum size.
	EXPECT_EQ(popup->get_size(), popup->get_root_frame()->get_minimum_size());
}
