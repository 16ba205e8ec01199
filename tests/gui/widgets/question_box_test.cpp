/*
 * Checks which answer a question box gives for each key, and how the plain message window treats
 * the same keys. Two signals tell yes from no, while the third button and Escape close the box
 * without emitting either. RETURN and Space press whichever button has the focus, so the tests set
 * or verify the focus before sending a key. The answers are collected as text lines and compared
 * after the box has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/widgets/button.h"
#include "gui/widgets/message_window.h"
#include "gui/widgets/question_box.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// One target for both kinds of window: yes and no come from question boxes, pressed from the
// button put into a message window.
struct Answers : public GUI::SignalTarget {
	std::vector<std::string> lines;
	void yes() { lines.push_back("yes"); }
	void no() { lines.push_back("no"); }
	void pressed() { lines.push_back("pressed"); }
};

struct QuestionBoxFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };
	Answers answers;

	void SetUp() override { h.place(new ProbeWidget("bg", &events), Rect(0, 0, 400, 300)); }
	GUI::QuestionBox *make(const char *p_cancel) {
		GUI::QuestionBox *box = new GUI::QuestionBox(h.window, "Save", "Discard", p_cancel);
		// The third button has no signal connected here, so choosing it must leave the log empty.
		box->yes_signal.connect(&answers, &Answers::yes);
		box->no_signal.connect(&answers, &Answers::no);
		return box;
	}
};

} // namespace

TEST_F(QuestionBoxFixture, RETURNPressesTheFocusedButtonAndEscapeOnlyCloses) {
	GUI::QuestionBox *box = make("Cancel");
	EXPECT_EQ(box->get_yes_button()->get_text(), "Save");
	EXPECT_EQ(box->get_no_button()->get_text(), "Discard");
	ASSERT_NE(box->get_cancel_button(), nullptr);
	EXPECT_EQ(box->get_cancel_button()->get_text(), "Cancel");

	struct Case {
		const char *what;
		GUI::Button *focus; // null: the focus the box takes by itself
		unsigned long key;
		// The lines expected in the fixture's log; an empty list means the box closed without an
		// answer.
		std::vector<std::string> answers;
	} cases[] = {
		{ "RETURN on the first", box->get_yes_button(), KEY_RETURN, { "yes" } },
		{ "RETURN on the second", box->get_no_button(), KEY_RETURN, { "no" } },
		{ "RETURN on the third", box->get_cancel_button(), KEY_RETURN, {} },
		{ "Escape", box->get_yes_button(), KEY_ESCAPE, {} },
		{ "Space still presses", box->get_no_button(), KEY_SPACE, { "no" } },
	};
	// All rows reuse one box, so each also shows that the box can be asked again after any way of
	// closing it.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		answers.lines.clear();
		// Focus is set while the box is hidden, and the assertion after showing proves that show()
		// keeps it. Without that, RETURN would press a different button.
		c.focus->grab_focus();
		box->show("Save changes?");
		h.settle();
		ASSERT_TRUE(c.focus->has_focus());
		h.key_tap(c.key);
		EXPECT_FALSE(box->is_visible());
		EXPECT_EQ(answers.lines, c.answers);
	}

	// a key that is none of these leaves the question open
	answers.lines.clear();
	box->show("Save changes?");
	// Only the box's own keys may close it, so this one must neither answer nor hide it.
	h.key_tap(KEY_A);
	EXPECT_TRUE(box->is_visible());
	EXPECT_TRUE(answers.lines.empty());
}

TEST_F(QuestionBoxFixture, TwoAnswersWithoutAThirdButton) {
	GUI::QuestionBox *box = make("");
	EXPECT_EQ(box->get_cancel_button(), nullptr);
	// the box starts with the focus on its last button
	box->show("Overwrite?");
	h.settle();
	// With two buttons the last one is No, which makes a bare RETURN answer "no".
	EXPECT_TRUE(box->get_no_button()->has_focus());
	h.key_tap(KEY_RETURN);
	EXPECT_EQ(answers.lines, std::vector<std::string>{ "no" });
}

TEST_F(QuestionBoxFixture, AMessageWindowPressesItsFocusedButtonOnRETURN) {
	GUI::MessageWindow *w = new GUI::MessageWindow(h.window);
	GUI::Button *ok = new GUI::Button("Ok");
	// The button is the whole content, so it is the one frame that can take the focus when the
	// window opens.
	w->set_root_frame(ok);
	ok->pressed_signal.connect(&answers, &Answers::pressed);
	w->show();
	h.settle();
	ASSERT_TRUE(ok->has_focus());
	// With Ctrl held the key must not reach the button's press.
	h.key_tap(KEY_RETURN, KEY_MASK_CTRL); // not plain RETURN
	EXPECT_TRUE(answers.lines.empty());
	h.key_tap(KEY_RETURN);
	EXPECT_EQ(answers.lines, std::vector<std::string>{ "pressed" });
	EXPECT_TRUE(w->is_visible()); // the button's own action decides
	// Escape hides the window itself, without a press being logged for the button.
	h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(w->is_visible());
}
