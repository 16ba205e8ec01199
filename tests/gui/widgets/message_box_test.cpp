/*
 * Shows a message box in a recorded 400 by 300 window and checks its parts, its text, the ways to
 * close it and its layout. The fixture creates one hidden box over a background widget, and the
 * tests reopen that same box, so state left from an earlier showing would be noticed. Clicks go
 * through screen positions computed from the laid-out frames, which is why the show helper settles
 * the harness first. The last test builds a second box with extra content.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/text_view.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_button.h"
#include "gui/widgets/window_top.h"
#include "tests/gui/frame_find.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

struct MessageBoxFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };
	GUI::MessageBox *box = nullptr;

	void SetUp() override {
		h.place(new ProbeWidget("bg", &events), Rect(0, 0, 400, 300));
		box = new GUI::MessageBox(h.window, GUI::Window::PLACEMENT_CENTER);
	}

	GUI::Button *ok() {
		// Searches the frame tree by text at each call, so it keeps working if the layout changes.
		// The first test asserts that the button is found.
		return find_frame<GUI::Button>(box->get_root_frame(), [](GUI::Button *b) { return b->get_text() == "Ok"; });
	}
	Point screen_center(GUI::Frame *p_frame) {
		Point s = p_frame->get_size();
		// A frame's global position is relative to its window, so the window's own position is
		// added to get a point the harness can click.
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(s.x / 2, s.y / 2);
	}
	void show(const char *p_text) {
		box->show(p_text);
		// Settling lets layout and drawing catch up, so the sizes, positions and painted glyphs
		// read afterwards belong to this text.
		h.settle();
	}
};

} // namespace

TEST_F(MessageBoxFixture, BuiltHiddenWithTitleTextAndOk) {
	EXPECT_FALSE(box->is_visible());
	EXPECT_EQ(box->get_mode(), GUI::Window::MODE_POPUP);
	GUI::WindowBox *root = dynamic_cast<GUI::WindowBox *>(box->get_root_frame());
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->get_window_top()->get_text(), "!!");
	EXPECT_NE(find_frame<GUI::WindowButton>(root), nullptr);
	ASSERT_NE(ok(), nullptr);
	EXPECT_EQ(box->label->get_text(), "");
	EXPECT_EQ(box->label->get_align(), 0);
	// The box for extra content hangs directly in the window box's content and is there before
	// anything is added to it.
	EXPECT_EQ(box->content_vbox->get_parent(), root->get_content());
}

TEST_F(MessageBoxFixture, OkClosesAndTheNextShowHasTheNewText) {
	show("Could not load");
	EXPECT_TRUE(box->is_visible());
	EXPECT_EQ(box->label->get_text(), "Could not load");

	h.click(screen_center(ok()));
	EXPECT_FALSE(box->is_visible());

	show("Could not save");
	EXPECT_TRUE(box->is_visible());
	EXPECT_EQ(box->label->get_text(), "Could not save");
	// Reads back what was painted inside the box's rectangle. The label could hold the new text
	// while the screen still showed the old one.
	EXPECT_NE(h.get_recorder()->glyph_text(Rect(box->get_global_pos(), box->get_size())).find("Could not save"), std::string::npos);
}

TEST_F(MessageBoxFixture, ShowingTwiceReplacesTheText) {
	show("first");
	show("second");
	EXPECT_TRUE(box->is_visible());
	EXPECT_EQ(box->label->get_text(), "second");
	// The second show must not add the box to the modal windows again: slot 0 holds it and slot 1
	// is empty.
	EXPECT_EQ(h.window->get_modal_window(0), box);
	EXPECT_EQ(h.window->get_modal_window(1), nullptr);
}

TEST_F(MessageBoxFixture, KeysClose) {
	struct Case {
		unsigned long key;
		bool focus_ok;
	} cases[] = {
		{ KEY_ESCAPE, false },
		{ KEY_RETURN, false },
		{ KEY_SPACE, true },
	};
	// One box serves all rows, so each row also checks that it opens again after the previous key
	// closed it.
	for (const Case &c : cases) {
		show("notice");
		if (c.focus_ok)
			ok()->grab_focus();
		h.key_tap(c.key);
		EXPECT_FALSE(box->is_visible()) << c.key;
	}
	show("notice");
	// The counterpart to the loop: a key without a meaning here must leave the box open.
	h.key_tap(KEY_A);
	EXPECT_TRUE(box->is_visible());
}

TEST_F(MessageBoxFixture, CloseButtonCloses) {
	show("notice");
	h.click(screen_center(find_frame<GUI::WindowButton>(box->get_root_frame())));
	EXPECT_FALSE(box->is_visible());
}

TEST_F(MessageBoxFixture, LongTextWidensTheBoxWithoutWrapping) {
	const char *text = "A message much longer than the title and the button together";
	show(text);
	// The text has 60 characters, so the label needs 60 recorded glyph widths plus 3 pixels on
	// either side.
	int label_width = (int)strlen(text) * WidgetHarness::RECORDED_FONT_WIDTH + 2 * 3;
	EXPECT_EQ(box->label->get_minimum_size().x, label_width);
	EXPECT_GE(box->get_size().x, label_width);
	EXPECT_EQ(box->label->get_size().y, box->label->get_minimum_size().y); // one line
	// centred at its minimum size
	EXPECT_EQ(box->get_size(), box->get_root_frame()->get_minimum_size());
	// With the minimum size as its width, the box leaves equal space left and right of the 400
	// pixel window.
	EXPECT_EQ(box->get_pos().x, (400 - box->get_size().x) / 2);
}

TEST_F(MessageBoxFixture, ContentFillsTheSpareHeightAboveTextAndButton) {
	GUI::MessageBox *notice = new GUI::MessageBox(h.window, GUI::Window::PLACEMENT_THREE_QUARTERS);
	GUI::TextView *view = new GUI::TextView("Welcome to the first release.", 0);
	notice->content_vbox->add_frame(view, 1);
	notice->show("");
	h.settle();

	// Three quarters of 400 by 300 is 300 by 225, so the window is larger than its content needs
	// and there is height to give away.
	EXPECT_EQ(notice->get_size(), Point(300, 225));
	GUI::Button *button = find_frame<GUI::Button>(notice->get_root_frame(), [](GUI::Button *b) { return b->get_text() == "Ok"; });
	ASSERT_NE(button, nullptr);
	int view_bottom = view->get_global_pos().y + view->get_size().y;
	// Fixes the order from top to bottom: view, then label, then button.
	EXPECT_LT(view_bottom, notice->label->get_global_pos().y);
	EXPECT_LT(notice->label->get_global_pos().y, button->get_global_pos().y);
	// the view takes what the title, label and button rows leave
	EXPECT_GT(view->get_size().y, 225 - 100);
	// Frame positions are relative to the window, so the button's lower edge is compared with the
	// window height of 225 directly.
	EXPECT_LE(button->get_global_pos().y + button->get_size().y, 225);
}
