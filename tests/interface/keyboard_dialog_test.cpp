/*
 * Drives a keyboard dialog with simulated clicks and key presses, then checks the text it shows,
 * the codes in the key binding table and the configuration text it saves. The table is reached
 * through static calls and so is shared by the tests; the fixture puts the defaults back before it
 * builds a dialog. Loading runs the other way, from configuration text into the table, the spin
 * boxes and the painter. Actions count from 0 in the list and the table but from 1 in the saved
 * text, so action 4 is written under key 5.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_top.h"
#include "interface/default_key_binds.h"
#include "interface/keyboard_dialog.h"
#include "tests/gui/frame_find.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/config_text.h"

using GUI::Point;

namespace {

const int CTRL_HOME = KEY_HOME | KEY_MASK_CTRL; // default of "Cursor - Move Up One Row"

// getline drops the line ends and adds no entry after a final one, but an empty line gives an
// empty string: "\n[KeyBindings]\n" becomes "" and "[KeyBindings]". The checks by line index count
// on this.
std::vector<std::string> lines_of(const std::string &p_text) {
	std::vector<std::string> lines;
	std::istringstream in(p_text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

// Members are destroyed in reverse order, so the harness goes before the configuration and the
// binding table.
struct KeyboardDialogFixture : public ::testing::Test {
	KeyBindList binds;
	ConfigText cfg;
	WidgetHarness h{ WidgetHarness::PAINTER_SURFACE, Point(640, 480) };
	KeyboardDialog *dialog = nullptr;

	void SetUp() override {
		set_default_key_binds();
		dialog = new KeyboardDialog(h.window, &cfg.config);
		dialog->show();
		h.settle();
	}

	// The window's own position is added to the frame's before half the size, so the result also
	// fits the capture window, which has a place of its own on the screen.
	Point screen_center(GUI::Frame *p_frame) {
		Point s = p_frame->get_size();
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(s.x / 2, s.y / 2);
	}
	GUI::Button *button(GUI::Window *p_window, const char *p_text) {
		// The lambda captures nothing and reads the wanted text from this static, so each call has
		// to set it again before the search starts.
		static const char *wanted;
		wanted = p_text;
		return find_frame<GUI::Button>(p_window->get_root_frame(), [](GUI::Button *b) { return b->get_text() == wanted; });
	}
	// A failed ASSERT leaves this helper but not the test that called it: the failure is recorded
	// with the button's text, no click is made and the test goes on.
	void press(GUI::Window *p_window, const char *p_text) {
		GUI::Button *b = button(p_window, p_text);
		ASSERT_NE(b, nullptr) << p_text;
		h.click(screen_center(b));
	}
	// Rows and actions share their index, so 4 selects "Cursor - Move Up One Row".
	void select_action(int p_action) {
		dialog->get_action_list()->select(p_action, true);
		h.settle();
	}
	std::string shown_bind() {
		return utf8_of(dialog->get_selected_bind_edit()->get_text());
	}
	std::string captured() {
		return utf8_of(dialog->get_captured_key_label()->get_text());
	}
	// the saved lines of the "KeyBindings" section, its header included
	std::vector<std::string> saved_section() {
		return lines_of(cfg.save());
	}
	// the value written for binding n (1-122)
	std::string saved_binding(int p_key) {
		// The "=" closes the number, so a search for key 1 does not stop at "12=" or "122=". A key
		// without a line gives an empty string.
		std::string prefix = std::to_string(p_key) + "=";
		for (const std::string &line : saved_section()) {
			if (line.compare(0, prefix.size(), prefix) == 0)
				return line;
		}
		return std::string();
	}
};

} // namespace

TEST_F(KeyboardDialogFixture, BuiltOnceWithEveryActionAndThePainterRepeat) {
	EXPECT_EQ(dialog->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(dialog->get_placement(), GUI::Window::PLACEMENT_THREE_QUARTERS);
	GUI::WindowBox *box = dynamic_cast<GUI::WindowBox *>(dialog->get_root_frame());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->get_window_top()->get_text(), "Keyboard Configuration");

	GUI::List *list = dialog->get_action_list();
	ASSERT_EQ(list->get_string_count(), 122);
	EXPECT_EQ(list->get_string(0), "Cursor - Move Up");
	EXPECT_EQ(list->get_string(121), KeyBindList::get_bind_name(121));
	EXPECT_EQ(list->get_selected_count(), 0);
	EXPECT_EQ(shown_bind(), "");

	// Nothing has been loaded yet, so the spin boxes show the values the painter starts with.
	EXPECT_EQ(dialog->get_repeat_delay_spin()->get_range()->get_value(), 500);
	EXPECT_EQ(dialog->get_repeat_rate_spin()->get_range()->get_value(), 30);

	GUI::Window *capture = dialog->get_capture_window();
	EXPECT_FALSE(capture->is_visible());
	EXPECT_EQ(capture->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(capture->get_placement(), GUI::Window::PLACEMENT_CENTER);
	GUI::MarginGroup *group = dynamic_cast<GUI::MarginGroup *>(capture->get_root_frame());
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(dialog->get_captured_key_label()->get_align(), GUI::Label::ALIGN_CENTER);
	EXPECT_EQ(button(capture, "Apply")->get_focus_mode(), 0);
	EXPECT_FALSE(dialog->get_conflict_box()->is_visible());

	// the other buttons are there
	EXPECT_NE(button(dialog, "Change"), nullptr);
	EXPECT_NE(button(dialog, "Clear"), nullptr);
}

TEST_F(KeyboardDialogFixture, SelectingARowShowsItsKey) {
	GUI::List *list = dialog->get_action_list();
	// The middle of the list less half its height is its top edge, and half a row further down is
	// the middle of row 0. With a height of 200 and rows of 20, that is 100 up and 10 down.
	h.click(screen_center(list) - Point(0, list->get_size().y / 2) + Point(0, list->get_row_height() / 2));
	ASSERT_EQ(list->get_selected(), 0);
	EXPECT_EQ(shown_bind(), "Up");

	select_action(4);
	EXPECT_EQ(shown_bind(), "Ctrl + Home");

	// The code is changed directly in the table, before the row is selected, because the selection
	// is what brings it into the field. -1 marks an action without a key.
	KeyBindList::set_bind_code(7, -1);
	select_action(7);
	EXPECT_EQ(shown_bind(), "No KeyBind");
}

TEST_F(KeyboardDialogFixture, ChangeCapturesTheLastPressAndApplyBindsIt) {
	select_action(0);
	press(dialog, "Change");
	GUI::Window *capture = dialog->get_capture_window();
	ASSERT_TRUE(capture->is_visible());
	// The capture starts from the action's present key, not from an empty label.
	EXPECT_EQ(captured(), "Up");

	h.key_press(KEY_A, 0, 'a');
	EXPECT_EQ(captured(), "A");
	h.key_release(KEY_A, 0, 'a');
	EXPECT_EQ(captured(), "A"); // releases do not count
	// A new press replaces the one before, so A is forgotten. The masks are bits of one code, so
	// their order here has no bearing on the text, which puts Shift before Ctrl.
	h.key_press(KEY_B, KEY_MASK_CTRL | KEY_MASK_SHIFT);
	EXPECT_EQ(captured(), "Shift + Ctrl + B");
	// Tab looks for a frame to focus and is not captured
	h.key_tap(KEY_TAB, KEY_MASK_SHIFT);
	EXPECT_EQ(captured(), "Shift + Ctrl + B");
	EXPECT_TRUE(capture->is_visible());

	// Up to here the table still holds the old key; Apply writes the captured code, and the
	// dialog's field follows without a new selection.
	press(capture, "Apply");
	EXPECT_FALSE(capture->is_visible());
	EXPECT_FALSE(dialog->get_conflict_box()->is_visible());
	EXPECT_EQ(KeyBindList::get_bind_code(0), KEY_B | KEY_MASK_CTRL | KEY_MASK_SHIFT);
	EXPECT_EQ(shown_bind(), "Shift + Ctrl + B");
}

TEST_F(KeyboardDialogFixture, AKeyHeldByAnotherActionIsRefused) {
	select_action(0);
	press(dialog, "Change");
	// Ctrl + Home belongs to action 4. The clash shows up at Apply, not at the press: the capture
	// window closes, the message names the holder and both actions keep their codes.
	h.key_press(KEY_HOME, KEY_MASK_CTRL);
	press(dialog->get_capture_window(), "Apply");

	EXPECT_FALSE(dialog->get_capture_window()->is_visible());
	GUI::MessageBox *box = dialog->get_conflict_box();
	ASSERT_TRUE(box->is_visible());
	EXPECT_EQ(utf8_of(box->label->get_text()), "Ctrl + Home Already assigned to: Cursor - Move Up One Row");
	EXPECT_EQ(KeyBindList::get_bind_code(0), KEY_UP);
	EXPECT_EQ(KeyBindList::get_bind_code(4), CTRL_HOME);
	EXPECT_EQ(shown_bind(), "Up");
}

TEST_F(KeyboardDialogFixture, ApplyWithoutAPressKeepsTheActionsOwnKey) {
	// The captured code is action 4's own, so its holder is the very action being changed and
	// there is no conflict to report.
	select_action(4);
	press(dialog, "Change");
	press(dialog->get_capture_window(), "Apply");
	EXPECT_FALSE(dialog->get_conflict_box()->is_visible());
	EXPECT_EQ(KeyBindList::get_bind_code(4), CTRL_HOME);

	// two unbound actions: the later one finds the earlier one holding -1
	KeyBindList::set_bind_code(2, -1);
	KeyBindList::set_bind_code(3, -1);
	select_action(3);
	press(dialog, "Change");
	EXPECT_EQ(captured(), "No KeyBind");
	press(dialog->get_capture_window(), "Apply");
	ASSERT_TRUE(dialog->get_conflict_box()->is_visible());
	// The same code -1 reads "No KeyBind" in the capture label but "Unknown" in this message.
	EXPECT_EQ(utf8_of(dialog->get_conflict_box()->label->get_text()), "Unknown Already assigned to: Cursor - Move Left");
	EXPECT_EQ(KeyBindList::get_bind_code(3), -1);
}

TEST_F(KeyboardDialogFixture, EscapeLeavesTheBindingAndChangeStartsOver) {
	select_action(0);
	press(dialog, "Change");
	h.key_press(KEY_Q);
	EXPECT_EQ(captured(), "Q");
	// Escape ends the capture even with Alt held, and closes that window alone. Q was captured but
	// not applied, so action 0 keeps Up.
	h.key_tap(KEY_ESCAPE, KEY_MASK_ALT);
	EXPECT_FALSE(dialog->get_capture_window()->is_visible());
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(KeyBindList::get_bind_code(0), KEY_UP);

	// The Q of the cancelled capture must not come back: a new capture starts from the bound key.
	press(dialog, "Change");
	EXPECT_EQ(captured(), "Up");
}

TEST_F(KeyboardDialogFixture, ChangeAndClearNeedASelectedAction) {
	// A new dialog has no row selected, so there is no action to capture a key for.
	press(dialog, "Change");
	EXPECT_FALSE(dialog->get_capture_window()->is_visible());
	press(dialog, "Clear");
	// Looking for -1 works as a check because the defaults give every action a key; an entry
	// cleared by mistake would stand out.
	for (int i = 0; i < KeyBindList::get_bind_count(); i++)
		EXPECT_NE(KeyBindList::get_bind_code(i), -1) << i;
}

TEST_F(KeyboardDialogFixture, ClearedBindingIsSavedUnboundAndReadBackUnbound) {
	select_action(0);
	press(dialog, "Clear");
	EXPECT_EQ(KeyBindList::get_bind_code(0), -1);
	EXPECT_EQ(shown_bind(), "No KeyBind");

	std::string saved = cfg.save();
	EXPECT_NE(saved.find("\n1=-1 ; Cursor - Move Up - code is: Unknown\n"), std::string::npos) << saved;

	// A real key is put back first, so the -1 found after loading must come from the saved text.
	KeyBindList::set_bind_code(0, KEY_UP);
	ASSERT_TRUE(cfg.load(saved));
	EXPECT_EQ(KeyBindList::get_bind_code(0), -1);
	EXPECT_EQ(shown_bind(), "No KeyBind"); // the load end refreshes the field
	EXPECT_EQ(KeyBindList::get_bind_code(4), CTRL_HOME);
}

TEST_F(KeyboardDialogFixture, SectionIsWrittenInItsOrderAndReadsBackTheSame) {
	std::vector<std::string> lines = saved_section();
	ASSERT_GE(lines.size(), 4u + 122u);
	EXPECT_EQ(lines[0], "");
	EXPECT_EQ(lines[1], "[KeyBindings]");
	EXPECT_EQ(lines[2], "");
	EXPECT_EQ(lines[3], "keybind_count=122 ; Please use UI to edit");
	EXPECT_EQ(lines[4], "keyrepeat_rate=30 ; ms");
	EXPECT_EQ(lines[5], "keyrepeat_delay=500 ; ms");
	EXPECT_EQ(lines[6], "1=186 ; Cursor - Move Up - code is: Up");
	EXPECT_EQ(lines[10], "5=8383 ; Cursor - Move Up One Row - code is: Ctrl + Home");
	// Key n stands at index 5 + n, after six lines of blanks, header and settings: key 5 at 10,
	// key 122 at 127. It carries the code of action n - 1, and compare gives 0 when the line
	// starts with the prefix.
	for (int n = 1; n <= 122; n++) {
		std::string prefix = std::to_string(n) + "=" + std::to_string(KeyBindList::get_bind_code(n - 1)) + " ; ";
		EXPECT_EQ(lines[5 + n].compare(0, prefix.size(), prefix), 0) << lines[5 + n];
	}
	EXPECT_EQ(lines.size(), 6u + 122u);

	// a file written by the dialog reads back to the same table and text
	std::string first = cfg.save();
	// With the whole table wiped to -1, the second save can equal the first only if loading
	// restored every code.
	for (int i = 0; i < KeyBindList::get_bind_count(); i++)
		KeyBindList::set_bind_code(i, -1);
	ASSERT_TRUE(cfg.load(first));
	EXPECT_EQ(KeyBindList::get_bind_code(4), CTRL_HOME);
	EXPECT_EQ(cfg.save(), first);
}

TEST_F(KeyboardDialogFixture, ReadingTakesBindingsOnlyAfterAFullCount) {
	struct Case {
		const char *what;
		const char *text;
		int action0; // code of "Cursor - Move Up" afterwards
		int action4;
	};
	// The text takes effect from top to bottom, so the latest count decides about the bindings
	// after it. In the row on modifier bits, 187 gives action 4 the Down key while action 1 still
	// holds it: loading accepts a shared key that Apply would refuse.
	const Case cases[] = {
		{ "count 122 then bindings", "[KeyBindings]\nkeybind_count=122\n1=71\n5=-1\n", KEY_Z, -1 },
		{ "count with a fraction is truncated", "[KeyBindings]\nkeybind_count=122.7\n1=71\n", KEY_Z, CTRL_HOME },
		{ "count 121 keeps every default", "[KeyBindings]\nkeybind_count=121\n1=71\n5=-1\n", KEY_UP, CTRL_HOME },
		{ "no count keeps every default", "[KeyBindings]\n1=71\n", KEY_UP, CTRL_HOME },
		{ "a binding before the count is ignored", "[KeyBindings]\n1=71\nkeybind_count=122\n", KEY_UP, CTRL_HOME },
		{ "keys 0 and 123 are ignored", "[KeyBindings]\nkeybind_count=122\n0=71\n123=71\n", KEY_UP, CTRL_HOME },
		{ "another section is ignored", "[Keybindings]\nkeybind_count=122\n1=71\n", KEY_UP, CTRL_HOME },
		{ "modifier bits are kept", "[KeyBindings]\nkeybind_count=122\n1=8383\n5=187\n", CTRL_HOME, KEY_DOWN },
		{ "a later count of 121 stops taking bindings", "[KeyBindings]\nkeybind_count=122\nkeybind_count=121\n1=71\n", KEY_UP, CTRL_HOME },
	};
	for (const Case &c : cases) {
		// A load changes just the entries it accepts, so without this a row would start from the
		// codes left by the row before.
		set_default_key_binds();
		ASSERT_TRUE(cfg.load(c.text)) << c.what;
		EXPECT_EQ(KeyBindList::get_bind_code(0), c.action0) << c.what;
		EXPECT_EQ(KeyBindList::get_bind_code(4), c.action4) << c.what;
		// No text here names key 2, so action 1 keeps its default in every row.
		EXPECT_EQ(KeyBindList::get_bind_code(1), KEY_DOWN) << c.what;
	}
}

// A code that names no key of the table (or holds bits beside the modifier
// bits) is refused and reported: the action keeps its default key.
TEST_F(KeyboardDialogFixture, ACodeThatIsNoKeyKeepsTheDefault) {
	// 16570 is 16384 + 186, and 186 alone is Up. 15431 is 71 + 15360, which is Z with the four
	// modifier bits. 187.9 is cut to 187 and not rounded up, so it gives Down.
	const struct {
		const char *value;
		int code;
	} cases[] = {
		{ "0", KEY_UP }, // the "Unknown" key
		{ "233", KEY_UP }, // past the last key
		{ "16570", KEY_UP }, // Up with a bit above Ctrl
		{ "-2", KEY_UP },
		{ "2147483648", KEY_UP },
		{ "Up", KEY_UP },
		{ "-1", -1 },
		{ "187.9", KEY_DOWN },
		{ "15431", KEY_Z | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_META | KEY_MASK_CTRL },
	};
	for (const auto &c : cases) {
		set_default_key_binds();
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(std::string("[KeyBindings]\nkeybind_count=122\n1=") + c.value + "\n"));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(KeyBindList::get_bind_code(0), c.code) << c.value;
		// No accepted row expects Up, so the expected code alone tells whether the message must
		// appear. A new row that validly loads Up would need a flag of its own.
		bool refused = c.code == KEY_UP;
		EXPECT_EQ(out.find("Setting 1 of [KeyBindings] is out of range") != std::string::npos, refused) << c.value << ": " << out;
	}
}

// A repeat value outside the spin boxes' 1..1000 ms is refused and the
// painter's value at start (30 ms rate, 500 ms delay) is used and saved.
TEST_F(KeyboardDialogFixture, RepeatValuesOutsideTheSpinBoxesFallBackToTheDefaults) {
	struct Case {
		const char *rate;
		const char *delay;
		int want_rate;
		int want_delay;
	};
	// A refused value falls back to the default and not to the value in use: the second row
	// follows 45 and 250 yet expects 30 and 500. 1000.5 already exceeds the limit and is not
	// rounded down into it.
	const Case cases[] = {
		{ "45", "250", 45, 250 },
		{ "0", "0", 30, 500 },
		{ "-20", "-1", 30, 500 },
		{ "5000", "1000.5", 30, 500 },
		{ "12.6", "99.4", 13, 99 }, // rounded to the step
		{ "1", "1000", 1, 1000 },
		{ "abc", "", 30, 500 },
	};
	GUI::Painter *painter = h.window->get_painter();
	for (const Case &c : cases) {
		// a bad count does not stop the repeat settings
		std::string text = std::string("[KeyBindings]\nkeybind_count=7\nkeyrepeat_rate=") + c.rate + "\nkeyrepeat_delay=" + c.delay + "\n";
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(text));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(dialog->get_repeat_rate_spin()->get_range()->get_value(), c.want_rate) << c.rate;
		EXPECT_EQ(dialog->get_repeat_delay_spin()->get_range()->get_value(), c.want_delay) << c.delay;
		EXPECT_EQ(painter->get_key_repeat_interval(), c.want_rate) << c.rate;
		EXPECT_EQ(painter->get_key_repeat_delay(), c.want_delay) << c.delay;
		EXPECT_EQ(KeyBindList::get_bind_code(0), KEY_UP);
		// An expected rate of 30 from a text other than "30" can only be the fallback, so the
		// message must be there.
		bool rate_refused = c.want_rate == 30 && std::string(c.rate) != "30";
		EXPECT_EQ(out.find("keyrepeat_rate of [KeyBindings] is out of range") != std::string::npos, rate_refused) << out;
	}
	// The last row loaded "abc" and an empty delay, so these lines show that the values in use are
	// saved, not the text that was read.
	std::vector<std::string> lines = saved_section();
	ASSERT_GE(lines.size(), 6u);
	EXPECT_EQ(lines[4], "keyrepeat_rate=30 ; ms");
	EXPECT_EQ(lines[5], "keyrepeat_delay=500 ; ms");
}

TEST_F(KeyboardDialogFixture, SpinBoxChangesTheProgramsKeyRepeatAtOnce) {
	GUI::SpinBox *delay = dialog->get_repeat_delay_spin();
	GUI::LineEdit *field = delay->get_line_edit();
	h.click(screen_center(field));
	// With the old 500 selected, the typed digits replace it instead of joining it.
	field->select_all();
	h.type_text("320");
	h.key_tap(KEY_RETURN);
	EXPECT_EQ(delay->get_range()->get_value(), 320);
	EXPECT_EQ(h.window->get_painter()->get_key_repeat_delay(), 320);
	EXPECT_EQ(h.window->get_painter()->get_key_repeat_interval(), 30);

	// One step is 1 ms, so 30 becomes 31. The change is made on the range, without a click or a
	// key, and still reaches the painter.
	dialog->get_repeat_rate_spin()->get_range()->step_up();
	EXPECT_EQ(h.window->get_painter()->get_key_repeat_interval(), 31);
	EXPECT_EQ(saved_binding(1), "1=186 ; Cursor - Move Up - code is: Up");
}
