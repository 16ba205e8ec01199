#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/widgets/line_edit.h"
#include "tests/gui/widget_harness.h"

using GUI::LineEdit;
using GUI::Point;
using GUI::Rect;
using GUI::String;
using GUI::Window;

namespace {

const int GLYPH_W = WidgetHarness::RECORDED_FONT_WIDTH;
const int FONT_H = WidgetHarness::RECORDED_FONT_HEIGHT;

struct SignalLog : public GUI::SignalTarget {
	std::vector<std::string> lines;

	static std::string narrow(const String &p_text) {
		std::string s;
		for (int i = 0; i < p_text.length(); i++)
			s += p_text[i] < 128 ? (char)p_text[i] : '#';
		return s;
	}
	void changed(String p_text) { lines.push_back("changed " + narrow(p_text)); }
	void entered(String p_text) { lines.push_back("entered " + narrow(p_text)); }
	void left() { lines.push_back("left"); }
	void listen(LineEdit *p_edit) {
		p_edit->text_changed_signal.connect(this, &SignalLog::changed);
		p_edit->text_entered_signal.connect(this, &SignalLog::entered);
		p_edit->editing_left_signal.connect(this, &SignalLog::left);
	}
};

// A line editor 48 pixels wide at (10, 10): margins 2 + 2 on each side
// leave a text area of 40 pixels, five glyphs.
struct LineEditFixture : public ::testing::Test {
	EventLog log; // outlives the harness, whose widgets write to it
	WidgetHarness h { WidgetHarness::PAINTER_RECORDING, Point(750, 550) };
	LineEdit *edit = nullptr;
	SignalLog signals;

	void SetUp() override {
		edit = h.place(new LineEdit, Rect(10, 10, 48, 21));
		signals.listen(edit);
		edit->grab_focus();
		h.settle();
	}

	void settle() { h.settle(); }
	// a press of a key without a character
	void key(unsigned long p_code, int p_mods = 0) { h.key_press(p_code, p_mods); }
	void type(char16_t p_char, int p_mods = 0) { h.key_press(KEY_A, p_mods, p_char); }
	void type_text(const char *p_text) {
		for (const char *c = p_text; *c; c++)
			type((char16_t)*c);
	}
	std::string text() const { return SignalLog::narrow(edit->get_text()); }
	void set(const char *p_text, int p_cursor) {
		edit->set_text(p_text);
		edit->set_cursor_pos(p_cursor);
		signals.lines.clear();
	}
	// x inside glyph i, p_offset pixels from its left edge
	int glyph_x(int p_index, int p_offset) const { return 10 + 4 + p_index * GLYPH_W + p_offset; }
	void press(int p_x) { h.mouse_press(Point(p_x, 20)); }
	void release(int p_x) { h.mouse_release(Point(p_x, 20)); }
	void drag(int p_x) { h.mouse_move(Point(p_x, 20)); }
	// the cursor bar and selection fills drawn in the last full redraw
	void redraw() {
		h.get_recorder()->clear_screen_records();
		h.redraw_all();
	}
};

} // namespace

TEST_F(LineEditFixture, StartsAsConstructed) {
	LineEdit named("hello");
	EXPECT_EQ(named.get_text(), "hello");
	EXPECT_EQ(named.get_cursor_pos(), 0);
	EXPECT_EQ(named.get_focus_mode(), 2);
	EXPECT_TRUE(named.is_editable());
	EXPECT_EQ(named.get_type(), "Frame");
	// margins 2 + 2, inner margin 2 on each side, font 13
	EXPECT_EQ(edit->get_minimum_size(), Point(70, 2 + 2 + 4 + FONT_H));
}

TEST_F(LineEditFixture, TypingIntoEmptyFieldAndUndoOnce) {
	type('a');
	EXPECT_EQ(text(), "a");
	EXPECT_EQ(edit->get_cursor_pos(), 1);
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "changed a" }));

	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "");
	EXPECT_EQ(edit->get_cursor_pos(), 0);
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "changed a", "changed " }));

	// one step only: a second undo changes nothing
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "");
}

TEST_F(LineEditFixture, MaxLengthRefusesWhole) {
	edit->set_max_length(3);
	type_text("abc");
	signals.lines.clear();
	type('d');
	EXPECT_EQ(text(), "abc");
	EXPECT_EQ(edit->get_cursor_pos(), 3);
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "changed abc" }));

	edit->set_text("abcd");
	EXPECT_EQ(text(), "");
	edit->set_text("xy");
	EXPECT_EQ(text(), "xy");
	EXPECT_EQ(edit->get_cursor_pos(), 0);
	EXPECT_EQ(signals.lines.size(), 1u); // set_text emits nothing
}

TEST_F(LineEditFixture, CursorKeysScrollTheWideText) {
	set("abcdefghij", 0);
	key(KEY_END);
	EXPECT_EQ(edit->get_cursor_pos(), 10);
	// the characters from the first visible one to the cursor stay narrower
	// than the 40 pixel area: 4 glyphs
	EXPECT_EQ(edit->get_scroll_pos(), 6);
	key(KEY_RIGHT);
	EXPECT_EQ(edit->get_cursor_pos(), 10);
	key(KEY_HOME);
	EXPECT_EQ(edit->get_cursor_pos(), 0);
	EXPECT_EQ(edit->get_scroll_pos(), 0);

	h.auto_settle = false;
	key(KEY_LEFT);
	EXPECT_EQ(edit->get_cursor_pos(), 0);
	EXPECT_GT(h.window->get_update_rect_count(), 0); // still redrawn
	h.auto_settle = true;
	settle();
	EXPECT_TRUE(signals.lines.empty());

	// moving right scrolls only as far as needed
	set("abcdefghij", 0);
	for (int i = 0; i < 5; i++)
		key(KEY_RIGHT);
	EXPECT_EQ(edit->get_scroll_pos(), 1);
	key(KEY_LEFT);
	key(KEY_LEFT);
	EXPECT_EQ(edit->get_scroll_pos(), 1);
	key(KEY_HOME);
	EXPECT_EQ(edit->get_scroll_pos(), 0);
}

TEST_F(LineEditFixture, ShiftSelection) {
	struct Case {
		const char *name;
		int start;
		std::vector<std::pair<unsigned long, int> > keys;
		bool active;
		int begin, end, cursor;
	};
	const int S = KEY_MASK_SHIFT;
	const Case cases[] = {
		{ "shift right twice", 2, { { KEY_RIGHT, S }, { KEY_RIGHT, S } }, true, 2, 4, 4 },
		{ "then right drops it", 2, { { KEY_RIGHT, S }, { KEY_RIGHT, S }, { KEY_RIGHT, 0 } }, false, 0, 0, 5 },
		{ "shift left keeps anchor", 4, { { KEY_LEFT, S }, { KEY_LEFT, S }, { KEY_LEFT, S } }, true, 1, 4, 1 },
		{ "back over the anchor", 3, { { KEY_RIGHT, S }, { KEY_LEFT, S }, { KEY_LEFT, S } }, true, 2, 3, 2 },
		{ "shift home", 3, { { KEY_HOME, S } }, true, 0, 3, 0 },
		{ "shift end", 3, { { KEY_END, S } }, true, 3, 6, 6 },
		{ "back to the anchor", 3, { { KEY_RIGHT, S }, { KEY_LEFT, S } }, false, 3, 3, 3 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		set("abcdef", c.start);
		key(KEY_LEFT); // ends any shift run
		key(KEY_RIGHT);
		for (const auto &k : c.keys)
			key(k.first, k.second);
		EXPECT_EQ(edit->has_selection(), c.active);
		if (c.active) {
			EXPECT_EQ(edit->get_selection_begin(), c.begin);
			EXPECT_EQ(edit->get_selection_end(), c.end);
		}
		EXPECT_EQ(edit->get_cursor_pos(), c.cursor);
		EXPECT_TRUE(signals.lines.empty());
	}
}

TEST_F(LineEditFixture, ShiftTypedCharacterLeavesAnchorAtZero) {
	set("abc", 3);
	type('D', KEY_MASK_SHIFT);
	key(KEY_LEFT, KEY_MASK_SHIFT);
	EXPECT_TRUE(edit->has_selection());
	EXPECT_EQ(edit->get_selection_begin(), 0);
	EXPECT_EQ(edit->get_selection_end(), 3);
}

TEST_F(LineEditFixture, MouseDragSelectsByHalfGlyphRule) {
	set("abcdef", 0);
	// one pixel into glyph 1: before it
	press(glyph_x(1, 1));
	EXPECT_EQ(edit->get_cursor_pos(), 1);
	drag(glyph_x(3, 5)); // past the middle of glyph 3: after it
	EXPECT_EQ(edit->get_cursor_pos(), 4);
	release(glyph_x(3, 5));
	EXPECT_TRUE(edit->has_selection());
	EXPECT_EQ(edit->get_selection_begin(), 1);
	EXPECT_EQ(edit->get_selection_end(), 4);
	EXPECT_EQ(edit->get_scroll_pos(), 0);

	// a click inside the selection keeps it until the button goes up
	press(glyph_x(2, 1));
	EXPECT_TRUE(edit->has_selection());
	EXPECT_EQ(edit->get_cursor_pos(), 2);
	release(glyph_x(2, 1));
	EXPECT_FALSE(edit->has_selection());

	// exactly in the middle goes before; right of the text goes to the end
	press(glyph_x(3, GLYPH_W / 2));
	EXPECT_EQ(edit->get_cursor_pos(), 3);
	release(glyph_x(3, GLYPH_W / 2));
	press(glyph_x(3, GLYPH_W / 2 + 1));
	EXPECT_EQ(edit->get_cursor_pos(), 4);
	release(0);
	set("ab", 0);
	press(glyph_x(3, 0));
	EXPECT_EQ(edit->get_cursor_pos(), 2);
	release(glyph_x(3, 0));
	// other buttons do nothing
	h.mouse_press(Point(glyph_x(0, 0), 20), 3);
	EXPECT_EQ(edit->get_cursor_pos(), 2);
	EXPECT_TRUE(signals.lines.empty());
}

TEST_F(LineEditFixture, DeletingKeys) {
	struct Case {
		const char *name;
		const char *text;
		int cursor;
		int select_to; // -1: no selection, else shift+moves to that index
		unsigned long code;
		int mods;
		const char *result;
		int cursor_after;
		std::vector<std::string> emitted;
	};
	const int C = KEY_MASK_CTRL;
	const Case cases[] = {
		{ "backspace", "abcd", 2, -1, KEY_BACKSPACE, 0, "acd", 1, { "changed acd" } },
		{ "backspace at start", "abcd", 0, -1, KEY_BACKSPACE, 0, "abcd", 0, {} },
		{ "delete", "abcd", 1, -1, KEY_DELETE, 0, "acd", 1, { "changed acd" } },
		{ "delete at end", "abcd", 4, -1, KEY_DELETE, 0, "abcd", 4, {} },
		// a selection goes, and one more character with it, taken at the
		// cursor's unchanged index
		{ "backspace over selection", "abcdef", 1, 3, KEY_BACKSPACE, 0, "adf", 2, { "changed adf" } },
		{ "delete over selection", "abcdef", 1, 3, KEY_DELETE, 0, "ade", 3, { "changed ade" } },
		{ "delete over selection to end", "abcdef", 4, 6, KEY_DELETE, 0, "abcd", 4, {} },
		{ "backspace selection from start", "abcdef", 2, 0, KEY_BACKSPACE, 0, "cdef", 0, {} },
		{ "ctrl k", "abcdef", 2, -1, KEY_K, C, "ab", 2, { "changed ab" } },
		{ "ctrl u", "abcdef", 2, -1, KEY_U, C, "cdef", 0, { "changed cdef" } },
		{ "ctrl y", "abcdef", 2, -1, KEY_Y, C, "abcdef", 2, { "changed abcdef" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		set(c.text, c.cursor);
		key(KEY_LEFT);
		key(KEY_RIGHT);
		if (c.cursor == 0)
			key(KEY_LEFT);
		while (c.select_to >= 0 && edit->get_cursor_pos() != c.select_to)
			key(c.select_to > edit->get_cursor_pos() ? KEY_RIGHT : KEY_LEFT, KEY_MASK_SHIFT);
		signals.lines.clear();
		key(c.code, c.mods);
		EXPECT_EQ(text(), c.result);
		EXPECT_EQ(edit->get_cursor_pos(), c.cursor_after);
		EXPECT_FALSE(edit->has_selection());
		EXPECT_EQ(signals.lines, c.emitted);
		EXPECT_LE(edit->get_scroll_pos(), edit->get_cursor_pos());
	}
}

TEST_F(LineEditFixture, UndoRestoresTextBeforeLastEdit) {
	set("hello", 5);
	key(KEY_BACKSPACE);
	key(KEY_BACKSPACE);
	EXPECT_EQ(text(), "hel");
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "hell");
	EXPECT_EQ(edit->get_cursor_pos(), 3);

	// typing over a selection: undo gives the text without the selection;
	// the cursor keeps its index, clamped to the shorter text
	set("abcd", 1);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	type('X');
	EXPECT_EQ(text(), "adX");
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "ad");
}

TEST_F(LineEditFixture, UndoToLongerTextKeepsCursorAndSelectionInside) {
	set("abcdefgh", 8);
	key(KEY_K, KEY_MASK_CTRL); // nothing after the cursor: text unchanged
	key(KEY_HOME);
	key(KEY_U, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "abcdefgh");
	set("abcdefgh", 8);
	key(KEY_LEFT, KEY_MASK_SHIFT);
	key(KEY_LEFT, KEY_MASK_SHIFT);
	key(KEY_BACKSPACE); // "abcde", cursor 5
	EXPECT_EQ(text(), "abcde");
	key(KEY_END, KEY_MASK_SHIFT);
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "abcdefgh");
	EXPECT_FALSE(edit->has_selection());
	EXPECT_LE(edit->get_cursor_pos(), 8);

	// back to a shorter text: the cursor is clamped
	set("ab", 2);
	type_text("cdef");
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "abcde");
	EXPECT_EQ(edit->get_cursor_pos(), 5);
}

TEST_F(LineEditFixture, SetTextAndClearDropTheOldSelection) {
	set("abcdefgh", 2);
	key(KEY_END, KEY_MASK_SHIFT);
	ASSERT_TRUE(edit->has_selection());
	edit->set_text("xy");
	EXPECT_FALSE(edit->has_selection());
	type('z'); // must not erase a stale range of the new text
	EXPECT_EQ(text(), "zxy");

	key(KEY_END, KEY_MASK_SHIFT);
	edit->clear();
	EXPECT_FALSE(edit->has_selection());
	EXPECT_EQ(edit->get_cursor_pos(), 0);
	EXPECT_EQ(edit->get_scroll_pos(), 0);
	key(KEY_DELETE);
	EXPECT_EQ(text(), "");
}

TEST_F(LineEditFixture, ClipboardCopyCutPaste) {
	set("abcdef", 1);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	key(KEY_C, KEY_MASK_CTRL);
	EXPECT_EQ(h.window->get_clipboard(), "bc");
	EXPECT_EQ(text(), "abcdef");
	EXPECT_TRUE(signals.lines.empty());

	key(KEY_X, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "adef");
	EXPECT_EQ(h.window->get_clipboard(), "bc");
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "changed adef" }));

	key(KEY_END);
	key(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "adefbc");
	EXPECT_EQ(edit->get_cursor_pos(), 6);
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "adef");

	// paste replaces a selection; beyond the limit it is refused whole
	key(KEY_HOME);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	key(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "bcdef");
	edit->set_max_length(6);
	signals.lines.clear();
	key(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "bcdef");
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "changed bcdef" }));

	// cut without a selection changes nothing
	signals.lines.clear();
	key(KEY_X, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "bcdef");
	EXPECT_TRUE(signals.lines.empty());
}

TEST_F(LineEditFixture, ClipboardIsSharedByTheWindowTreeOnly) {
	LineEdit *other = h.place(new LineEdit("tail"), Rect(10, 40, 80, 21));
	set("copy me", 0);
	key(KEY_END, KEY_MASK_SHIFT);
	key(KEY_C, KEY_MASK_CTRL);
	other->grab_focus();
	key(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(other->get_text(), "copy metail");

	// an editor in a dialog of the same root pastes it and copies back
	Window *dialog = new Window(h.window, Window::MODE_MODAL, Window::PLACEMENT_CENTER);
	LineEdit *inner = new LineEdit("in ");
	dialog->set_root_frame(inner);
	dialog->set_size(Point(100, 21));
	dialog->show();
	ASSERT_TRUE(inner->has_focus());
	key(KEY_END);
	key(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(inner->get_text(), "in copy me");
	key(KEY_HOME, KEY_MASK_SHIFT);
	key(KEY_C, KEY_MASK_CTRL);
	EXPECT_EQ(h.window->get_clipboard(), "in copy me");
	dialog->hide();

	// another root window starts empty and keeps its own text
	WidgetHarness second { WidgetHarness::PAINTER_RECORDING, Point(200, 100) };
	LineEdit *alone = second.place(new LineEdit("far"), Rect(10, 10, 80, 21));
	alone->grab_focus();
	second.key_press(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(alone->get_text(), "far");
	second.key_press(KEY_END);
	second.key_press(KEY_HOME, KEY_MASK_SHIFT);
	second.key_press(KEY_X, KEY_MASK_CTRL);
	EXPECT_EQ(second.window->get_clipboard(), "far");
	EXPECT_EQ(h.window->get_clipboard(), "in copy me");

	// outside a window there is no clipboard: copy and paste do nothing
	LineEdit loose("loose");
	loose.select_all();
	EXPECT_TRUE(loose.key(0, KEY_C, true, false, KEY_MASK_CTRL));
	EXPECT_FALSE(loose.key(0, KEY_V, true, false, KEY_MASK_CTRL));
	EXPECT_EQ(loose.get_text(), "loose");
}

TEST_F(LineEditFixture, ReadOnlyField) {
	set("abc", 1);
	edit->set_editable(false);
	struct Case {
		unsigned long unicode, code;
		int mods;
	};
	const Case edits[] = {
		{ 'x', KEY_X, 0 }, { 0, KEY_BACKSPACE, 0 }, { 0, KEY_DELETE, 0 },
		{ 0, KEY_K, KEY_MASK_CTRL }, { 0, KEY_U, KEY_MASK_CTRL }, { 0, KEY_V, KEY_MASK_CTRL },
		{ 0, KEY_X, KEY_MASK_CTRL }, { 0, KEY_Y, KEY_MASK_CTRL },
	};
	h.window->set_clipboard("zz");
	for (const Case &c : edits) {
		h.key_press(c.code, c.mods, c.unicode);
		EXPECT_EQ(text(), "abc");
	}
	EXPECT_TRUE(signals.lines.empty());

	key(KEY_RIGHT, KEY_MASK_SHIFT);
	EXPECT_TRUE(edit->has_selection());
	EXPECT_EQ(edit->get_cursor_pos(), 2);
	key(KEY_RETURN);
	key(KEY_Z, KEY_MASK_CTRL);
	EXPECT_EQ(text(), "abc");
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "entered abc", "changed abc" }));
}

TEST_F(LineEditFixture, KeysLeftToTheWindow) {
	ProbeWidget *next = h.place(new ProbeWidget("next", &log, 2), Rect(10, 40, 20, 20));
	edit->grab_focus();
	set("abc", 1);

	// releases, Escape, Up, Down and control characters are not consumed
	edit->set_text("abc");
	EXPECT_FALSE(edit->key('a', KEY_A, false, false, 0));
	EXPECT_FALSE(edit->key(0, KEY_ESCAPE, true, false, 0));
	EXPECT_FALSE(edit->key(0, KEY_UP, true, false, 0));
	EXPECT_FALSE(edit->key(1, KEY_A, true, false, KEY_MASK_CTRL));
	EXPECT_FALSE(edit->key(0, KEY_TAB, true, false, 0));
	EXPECT_FALSE(edit->key(0x7F, KEY_DELETE, true, false, KEY_MASK_ALT));
	EXPECT_TRUE(edit->key(0, KEY_RETURN, true, false, 0));
	// a repeat acts as a press
	EXPECT_TRUE(edit->key('q', KEY_Q, true, true, 0));
	EXPECT_EQ(text(), "qabc");
	signals.lines.clear();

	key(KEY_TAB);
	EXPECT_TRUE(next->has_focus());
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "left" }));

	edit->grab_focus();
	signals.lines.clear();
	h.key_press(KEY_RETURN, 0, '\r');
	EXPECT_EQ(signals.lines, std::vector<std::string>({ "entered qabc" }));
}

TEST_F(LineEditFixture, ClipboardKeysWithNothingToActOnGoToTheWindow) {
	struct Case {
		const char *what;
		bool editable, selection;
		const char *clipboard;
		unsigned long code;
		bool consumed;
	};
	const Case cases[] = {
		{ "cut, no selection", true, false, "zz", KEY_X, false },
		{ "copy, no selection", true, false, "zz", KEY_C, false },
		{ "paste, empty clipboard", true, true, "", KEY_V, false },
		{ "paste, read-only", false, false, "zz", KEY_V, false },
		{ "cut, read-only, no selection", false, false, "zz", KEY_X, false },
		{ "cut", true, true, "", KEY_X, true },
		{ "copy", true, true, "", KEY_C, true },
		{ "paste", true, false, "zz", KEY_V, true },
		{ "cut, read-only: copies", false, true, "", KEY_X, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		edit->set_editable(true);
		set("abc", 0);
		if (c.selection)
			key(KEY_RIGHT, KEY_MASK_SHIFT);
		edit->set_editable(c.editable);
		h.window->set_clipboard(c.clipboard);
		EXPECT_EQ(edit->key(0, c.code, true, false, KEY_MASK_CTRL), c.consumed);
		if (!c.consumed) {
			EXPECT_EQ(text(), "abc");
			EXPECT_EQ(SignalLog::narrow(h.window->get_clipboard()), c.clipboard);
			EXPECT_TRUE(signals.lines.empty());
		}
	}
	edit->set_editable(true);

	// through the window: the key that the field leaves reaches its signal
	struct KeyLog : public GUI::SignalTarget {
		std::vector<unsigned long> codes;
		void key(unsigned long, unsigned long p_code, bool p_pressed, bool, int p_mods) {
			if (p_pressed)
				codes.push_back(p_code | (unsigned long)p_mods);
		}
	} window_keys;
	h.window->key_signal.connect(&window_keys, &KeyLog::key);
	set("abc", 3);
	key(KEY_X, KEY_MASK_CTRL);
	key(KEY_LEFT, KEY_MASK_SHIFT);
	key(KEY_X, KEY_MASK_CTRL);
	EXPECT_EQ(window_keys.codes, std::vector<unsigned long>({ KEY_MASK_CTRL | KEY_X }));
	EXPECT_EQ(text(), "ab");
}

TEST_F(LineEditFixture, WindowHiddenEndsEditing) {
	Window *child = new Window(h.window, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	LineEdit *inner = new LineEdit("x");
	child->set_root_frame(inner);
	SignalLog inner_log;
	inner_log.listen(inner);
	child->show();
	ASSERT_TRUE(inner->has_focus());
	child->hide();
	EXPECT_EQ(inner_log.lines, std::vector<std::string>({ "left" }));
	EXPECT_EQ(inner->get_text(), "x");
}

TEST_F(LineEditFixture, TypedUnicodeIsKept) {
	type(0xE9);
	type(0x141);
	h.key_press(KEY_A, 0, 0x1F600);
	const String &t = edit->get_text();
	ASSERT_EQ(t.length(), 4);
	EXPECT_EQ(t[0], 0xE9);
	EXPECT_EQ(t[1], 0x141);
	EXPECT_EQ(t[2], 0xD83D);
	EXPECT_EQ(t[3], 0xDE00);
	EXPECT_EQ(edit->get_cursor_pos(), 4);
}

TEST_F(LineEditFixture, DrawsTextSelectionAndCursor) {
	set("abcdefg", 1);
	key(KEY_RIGHT, KEY_MASK_SHIFT);
	key(KEY_RIGHT, KEY_MASK_SHIFT); // selection 1..3, cursor 3
	redraw();
	ScreenRecordingPainter *r = h.get_recorder();
	const Rect field(10, 10, 48, 21);

	// five glyphs fit into the 40 pixel area; the sixth would cross its edge
	EXPECT_EQ(r->glyph_text(field), "abcde");
	const GUI::Color black(0, 0, 0), white(255, 255, 255), selection(70, 100, 255);
	int glyph = 0;
	for (const auto &b : r->screen_blits) {
		if (b.bitmap != r->font_bitmap)
			continue;
		SCOPED_TRACE(glyph);
		// top of the text line: margin 2 + inner margin 2 + (13 - 13) / 2
		EXPECT_EQ(b.pos, Point(10 + 4 + glyph * GLYPH_W, 10 + 4));
		EXPECT_EQ(b.tint, (glyph == 1 || glyph == 2) ? white : black);
		glyph++;
	}
	EXPECT_EQ(glyph, 5);
	for (int i = 0; i < 5; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(r->fills_at(Rect(10 + 4 + i * GLYPH_W, 14, GLYPH_W, FONT_H)).size(), (i == 1 || i == 2) ? 1u : 0u);
	}
	// the bar stands in the column before the glyph at the cursor, never
	// over the glyph itself
	std::vector<RecordingPainter::Fill> bar = r->fills_at(Rect(10 + 4 + 3 * GLYPH_W - 1, 14, 1, FONT_H));
	ASSERT_EQ(bar.size(), 1u);
	EXPECT_EQ(bar[0].color, black);
	EXPECT_TRUE(r->fills_at(Rect(10 + 4 + 3 * GLYPH_W, 14, 1, FONT_H)).empty());
	GUI::Color c;
	ASSERT_TRUE(r->color_at(Point(10 + 4 + GLYPH_W + 3, 16), &c));
	EXPECT_EQ(c, selection);

	// a field nothing can be typed into shows no cursor, focused or not
	edit->set_editable(false);
	redraw();
	EXPECT_TRUE(r->fills_at(Rect(10 + 4 + 3 * GLYPH_W - 1, 14, 1, FONT_H)).empty());
	EXPECT_EQ(r->fills_at(Rect(10 + 4 + GLYPH_W, 14, GLYPH_W, FONT_H)).size(), 1u);
	edit->set_editable(true);
	redraw();
	EXPECT_EQ(r->fills_at(Rect(10 + 4 + 3 * GLYPH_W - 1, 14, 1, FONT_H)).size(), 1u);

	// without the focus: the selection stays, no cursor
	h.window->set_focus(nullptr);
	redraw();
	EXPECT_TRUE(r->fills_at(Rect(10 + 4 + 3 * GLYPH_W - 1, 14, 1, FONT_H)).empty());
	EXPECT_EQ(r->fills_at(Rect(10 + 4 + GLYPH_W, 14, GLYPH_W, FONT_H)).size(), 1u);
}

TEST_F(LineEditFixture, CursorAtEndDrawnAfterLastGlyph) {
	set("ab", 2);
	redraw();
	EXPECT_EQ(h.get_recorder()->fills_at(Rect(10 + 4 + 2 * GLYPH_W - 1, 14, 1, FONT_H)).size(), 1u);
	// scrolled: the cursor stays inside the area
	set("abcdefghij", 10);
	redraw();
	EXPECT_EQ(h.get_recorder()->glyph_text(Rect(10, 10, 48, 21)), "ghij");
	EXPECT_EQ(h.get_recorder()->fills_at(Rect(10 + 4 + 4 * GLYPH_W - 1, 14, 1, FONT_H)).size(), 1u);
}

TEST_F(LineEditFixture, NarrowFieldKeepsScroll) {
	// narrower than its margins: the cursor moves, the scroll stays
	h.root->move(edit, Rect(10, 10, 6, 21));
	set("abcdef", 0);
	settle();
	key(KEY_END);
	EXPECT_EQ(edit->get_cursor_pos(), 6);
	EXPECT_EQ(edit->get_scroll_pos(), 0);

	// without a window the scroll follows the cursor
	LineEdit loose("abcdef");
	loose.set_cursor_pos(4);
	EXPECT_EQ(loose.get_scroll_pos(), 4);
	loose.set_cursor_pos(-3);
	EXPECT_EQ(loose.get_cursor_pos(), 0);
	loose.set_cursor_pos(99);
	EXPECT_EQ(loose.get_cursor_pos(), 6);
}

TEST_F(LineEditFixture, ResizeScrollsAgain) {
	set("abcdefghij", 10);
	EXPECT_EQ(edit->get_scroll_pos(), 6);
	h.root->move(edit, Rect(10, 10, 8 + 10 * GLYPH_W + 1, 21));
	settle();
	// a wide field scrolls back only when the cursor is before the view
	EXPECT_EQ(edit->get_scroll_pos(), 6);
	h.root->move(edit, Rect(10, 10, 8 + 2 * GLYPH_W + 1, 21));
	settle();
	EXPECT_EQ(edit->get_scroll_pos(), 8);
}
