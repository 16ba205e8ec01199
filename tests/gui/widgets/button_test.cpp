/*
 * Checks the push, check and arrow buttons: how input becomes presses and toggles, which look is
 * drawn, and how large a button wants to be. Input tests place a button and a focusable probe in a
 * harness window, send mouse or key events, and count what a listener logged. Drawing tests use
 * either a real surface, read pixel by pixel, or a recording painter whose glyph and fill records
 * give exact positions. Some tests delete or hide the button in the middle of a press to check
 * that the window carries on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/keyboard.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "tests/gui/widget_harness.h"

using namespace GUI;

namespace {

const Color NORMAL_FACE(10, 20, 30);
const Color PRESSED_FACE(200, 40, 40);
const Color HOVER_FACE(40, 200, 40);

// Button whose hooks log into the same list as its signals.
class LoggingButton : public Button {
public:
	// Not owned: the test's vector has to outlive the button, because both hooks write to it.
	std::vector<std::string> *log;
	void pressed() override { log->push_back("hook pressed"); }
	void toggled(bool p_on) override { log->push_back(p_on ? "hook toggled 1" : "hook toggled 0"); }
	LoggingButton(const String &p_text, std::vector<std::string> *p_log) :
			Button(p_text), log(p_log) {}
};

class ButtonListener : public SignalTarget {
public:
	std::vector<std::string> log;
	BaseButton *to_delete = nullptr;

	void on_pressed() { log.push_back("pressed"); }
	void on_toggled(bool p_on) { log.push_back(p_on ? "toggled 1" : "toggled 0"); }
	// A slot that deletes the button whose signal is being emitted. It logs first, so the test can
	// tell that it ran and how often.
	void delete_button() {
		log.push_back("deleting");
		delete to_delete;
		to_delete = nullptr;
	}
	void listen(BaseButton *p_button) {
		p_button->pressed_signal.connect(this, &ButtonListener::on_pressed);
		p_button->toggled_signal.connect(this, &ButtonListener::on_toggled);
	}
	int count(const std::string &p_line) const {
		int n = 0;
		for (const std::string &l : log)
			n += l == p_line ? 1 : 0;
		return n;
	}
};

// A harness with a button and a focusable probe beside it, so that focus
// can move away.
struct ButtonFixture {
	// Declared before the harness because members are destroyed in reverse order: the probe is
	// given this log's address, so the log has to go last.
	EventLog events;
	WidgetHarness h;
	ButtonListener l;
	Button *button;
	ProbeWidget *other;

	explicit ButtonFixture(Button *p_button, WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_SURFACE) :
			h(p_kind) {
		button = h.place(p_button, Rect(20, 20, 80, 30));
		other = h.place(new ProbeWidget("other", &events, 2), Rect(150, 20, 40, 30));
		l.listen(button);
	}
	Point inside() { return h.center_of(button); }
	// Lies clear of the button (x 20 to 99, y 20 to 49) and of the probe (x from 150), so the
	// pointer is over neither widget.
	Point outside() { return Point(120, 100); }
};

std::string text_of(const String &p_text) {
	// The std::string is built within the return statement, while the result of ascii() that
	// get_data() points into still exists.
	return p_text.ascii().get_data();
}

} // namespace

TEST(BaseButton, NewButtonState) {
	Button b("Ok");
	EXPECT_FALSE(b.is_checked());
	EXPECT_FALSE(b.is_toggle_mode());
	EXPECT_EQ(b.get_focus_mode(), 2);
	EXPECT_EQ(b.get_draw_mode(), 0);
	EXPECT_EQ(text_of(b.get_type()), "Button");
	ArrowButton a(DOWN);
	EXPECT_EQ(text_of(a.get_type()), "ArrowButton");
	CheckButton c("x");
	// A check button reports its base type, unlike the arrow button above, which has a type name
	// of its own.
	EXPECT_EQ(text_of(c.get_type()), "Button");
	EXPECT_TRUE(c.is_toggle_mode());
}

// A left press counts only when the button goes down and comes up inside; where the pointer goes
// in between does not matter. Each case starts from a new fixture, so no held button or hover
// carries over to the next.
TEST(BaseButton, MousePressStateMachine) {
	enum Step { PRESS_IN, MOVE_OUT, MOVE_IN, RELEASE_IN, RELEASE_OUT, RIGHT_CLICK, MIDDLE_CLICK };
	struct Case {
		const char *what;
		std::vector<Step> steps;
		int presses;
	};
	const Case cases[] = {
		{ "press and release inside", { PRESS_IN, RELEASE_IN }, 1 },
		{ "drag out and release outside", { PRESS_IN, MOVE_OUT, RELEASE_OUT }, 0 },
		{ "drag out and back in", { PRESS_IN, MOVE_OUT, MOVE_IN, RELEASE_IN }, 1 },
		{ "drag out, release, back in", { PRESS_IN, MOVE_OUT, RELEASE_OUT, MOVE_IN }, 0 },
		{ "right click", { RIGHT_CLICK }, 0 },
		{ "middle click", { MIDDLE_CLICK }, 0 },
		{ "release without a press", { RELEASE_IN }, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		ButtonFixture f(new Button("Push"));
		for (Step s : c.steps) {
			switch (s) {
				case PRESS_IN:
					f.h.mouse_press(f.inside());
					// Mode 1 is the pressed look. Dragging out while held drops back to 0,
					// although the press can still complete if the pointer returns.
					EXPECT_EQ(f.button->get_draw_mode(), 1);
					break;
				case MOVE_OUT:
					f.h.mouse_move(f.outside());
					EXPECT_EQ(f.button->get_draw_mode(), 0);
					break;
				case MOVE_IN:
					f.h.mouse_move(f.inside());
					// No look is checked here, because the cases arrive with the button held in
					// one and already released in the other, and the two looks differ.
					break;
				case RELEASE_IN:
					f.h.mouse_release(f.inside());
					break;
				case RELEASE_OUT:
					f.h.mouse_release(f.outside());
					break;
				case RIGHT_CLICK:
					// Buttons 3 and 2 are the right and middle ones; neither may count as a press.
					f.h.click(f.inside(), 3);
					break;
				case MIDDLE_CLICK:
					f.h.click(f.inside(), 2);
					break;
			}
		}
		EXPECT_EQ(f.l.count("pressed"), c.presses);
		// Outside toggle mode a completed press emits pressed alone.
		EXPECT_EQ(f.l.count("toggled 1") + f.l.count("toggled 0"), 0);
	}
}

// Space works like a held mouse button: the press arms, the release activates. Losing the focus in
// between cancels it, since the release then goes to the other widget.
TEST(BaseButton, SpaceKeyActivatesOnRelease) {
	struct Case {
		const char *what;
		int modifiers;
		int repeats;
		bool lose_focus;
		int presses;
	};
	const Case cases[] = {
		{ "space", 0, 0, false, 1 },
		{ "space with ctrl", KEY_MASK_CTRL, 0, false, 1 },
		{ "auto-repeated space", 0, 3, false, 1 },
		{ "focus lost while held", 0, 0, true, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		ButtonFixture f(new Button("Push"));
		f.button->grab_focus();
		f.h.key_press(KEY_SPACE, c.modifiers);
		for (int i = 0; i < c.repeats; i++)
			f.h.key_press(KEY_SPACE, c.modifiers, 0, true);
		EXPECT_EQ(f.l.count("pressed"), 0);
		if (c.lose_focus)
			f.other->grab_focus();
		f.h.key_release(KEY_SPACE, c.modifiers);
		EXPECT_EQ(f.l.count("pressed"), c.presses);
	}

	// other keys are left to the window
	Button b("x");
	// key() returns whether the button took the key. False for RETURN lets it travel on, while
	// space is claimed even by a button outside a window.
	EXPECT_FALSE(b.key(0, KEY_RETURN, true, false, 0));
	EXPECT_TRUE(b.key(' ', KEY_SPACE, true, false, 0));
}

TEST(BaseButton, ToggleModeHooksRunBeforeSignals) {
	std::vector<std::string> log;
	LoggingButton *b = new LoggingButton("Toggle", &log);
	ButtonFixture f(b);
	b->set_toggle_mode(true);
	f.l.log.clear();
	b->pressed_signal.connect(&f.l, &ButtonListener::on_pressed);

	// Logs into the same vector as the hooks, because only one shared list can show the order
	// between a hook and its signal.
	struct Tap : public SignalTarget {
		std::vector<std::string> *log;
		void pressed() { log->push_back("pressed"); }
		void toggled(bool p_on) { log->push_back(p_on ? "toggled 1" : "toggled 0"); }
	} tap;
	tap.log = &log;
	b->pressed_signal.connect(&tap, &Tap::pressed);
	b->toggled_signal.connect(&tap, &Tap::toggled);

	f.h.click(f.inside());
	EXPECT_TRUE(b->is_checked());
	// The whole sequence of one click: the pressed pair comes before the toggled pair, and within
	// each pair the virtual hook runs first.
	EXPECT_EQ(log, std::vector<std::string>({ "hook pressed", "pressed", "hook toggled 1", "toggled 1" }));
	log.clear();
	f.h.click(f.inside());
	EXPECT_FALSE(b->is_checked());
	EXPECT_EQ(log, std::vector<std::string>({ "hook pressed", "pressed", "hook toggled 0", "toggled 0" }));

	// set_checked emits nothing, and changes nothing outside toggle mode
	log.clear();
	b->set_checked(true);
	EXPECT_TRUE(b->is_checked());
	EXPECT_TRUE(log.empty());
	Button plain("p");
	plain.set_checked(true);
	EXPECT_FALSE(plain.is_checked());
}

// The modes are 0 for released, 1 for pressed and 2 for hovered. The steps build on each other, so
// their order matters: hover, then check, then press, then drag out.
TEST(BaseButton, DrawModeFollowsHoverPressAndCheck) {
	ButtonFixture f(new Button("Hover"));
	f.h.mouse_move(f.inside());
	EXPECT_EQ(f.button->get_draw_mode(), 2);
	f.button->set_toggle_mode(true);
	f.button->set_checked(true);
	EXPECT_EQ(f.button->get_draw_mode(), 2); // hover wins over checked
	f.h.mouse_press(f.inside());
	EXPECT_EQ(f.button->get_draw_mode(), 0); // a checked button looks released while pressed
	f.h.mouse_move(f.outside());
	// Out of the button the held press no longer inverts the look, so the checked state shows
	// again as 1.
	EXPECT_EQ(f.button->get_draw_mode(), 1);
	f.h.mouse_release(f.outside());
	EXPECT_EQ(f.button->get_draw_mode(), 1);
	// The release outside cancelled the press, so the check did not flip.
	EXPECT_TRUE(f.button->is_checked());
}

// The slot frees the button while the button's own code is still on the call stack. After emitting
// pressed it may not touch its members, and in toggle mode it may not go on to emit toggled.
TEST(BaseButton, DeletedFromItsOwnPressedSlot) {
	struct Case {
		const char *what;
		bool toggle;
		bool by_key;
	};
	const Case cases[] = {
		{ "mouse", false, false },
		{ "mouse, toggle mode", true, false },
		{ "space key", false, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		ButtonFixture f(new Button("Close"));
		f.button->set_toggle_mode(c.toggle);
		f.l.to_delete = f.button;
		f.button->pressed_signal.connect(&f.l, &ButtonListener::delete_button);
		Point at = f.inside();
		if (c.by_key) {
			f.button->grab_focus();
			f.h.key_tap(KEY_SPACE);
		} else {
			f.h.click(at);
		}
		EXPECT_EQ(f.l.count("deleting"), 1);
		// Toggled normally follows pressed, so a count of 0 in the toggle case shows that the
		// button stopped once it was gone.
		EXPECT_EQ(f.l.count("toggled 1") + f.l.count("toggled 0"), 0);
		// The window has to drop its focus pointer along with the button, or the next key would go
		// to freed memory.
		EXPECT_EQ(f.h.window->get_focus(), nullptr);
		// the window goes on working without it
		f.h.click(f.h.center_of(f.other));
		EXPECT_EQ(f.h.window->get_focus(), f.other);
	}
}

TEST(Button, AcceleratorMarks) {
	struct Case {
		const char *given;
		const char *shown;
		int index;
	};
	// A single & marks the next character and is removed, and && stands for a literal &. In "&&&x"
	// the first two give "&" and the third marks x, which is then at index 1 of "&x". With two
	// marks, as in "a&b&c", both vanish and the first one counts. A trailing & has nothing to
	// mark, so it is dropped and the index stays -1.
	const Case cases[] = {
		{ "&Open", "Open", 0 },
		{ "Sa&ve", "Save", 2 },
		{ "A && B", "A & B", -1 },
		{ "Save&", "Save", -1 },
		{ "&&&x", "&x", 1 },
		{ "a&b&c", "abc", 1 },
		{ "", "", -1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.given);
		Button b(c.given);
		EXPECT_EQ(text_of(b.get_text()), c.shown);
		EXPECT_EQ(b.get_accelerator_index(), c.index);
		// The same text goes through the constructor and through set_text(), which must parse it
		// alike.
		Button later;
		later.set_text(c.given);
		EXPECT_EQ(text_of(later.get_text()), c.shown);
		EXPECT_EQ(later.get_accelerator_index(), c.index);
	}
}

TEST(Button, MinimumSizeFromTextIconCheckBoxAndShortcut) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	BitmapID icon = h.painter->create_bitmap(Point(16, 20), 1, false);
	// margins 2 a side, extra margin 2 a side and a displacement of 1
	const int around = 4 + 5;
	struct Case {
		const char *what;
		Button *button;
		Point size;
	};
	Button *with_shortcut = new Button("Save");
	with_shortcut->set_shortcut(KEY_S | KEY_MASK_CTRL); // "Ctrl + S", 8 characters
	// The recorded font is 8 wide and 13 high, so "Save" takes 32. With the icon the width is 16 +
	// 2 + 32 + 9 = 59 and the height 20 + 9 = 29, since the icon is taller than the text. The 2
	// between two parts is added only when both are there. The shortcut case comes to 32 + 2 + 64
	// + 9 = 107.
	const Case cases[] = {
		{ "text only", new Button("Save"), Point(32 + around, 13 + around) },
		{ "empty text keeps the font height", new Button(""), Point(around, 13 + around) },
		{ "icon and text", new Button("Save", icon), Point(16 + 2 + 32 + around, 20 + around) },
		{ "icon alone has no separation", new Button(icon), Point(16 + around, 20 + around) },
		{ "invalid icon counts as none", new Button("Save", 77), Point(32 + around, 13 + around) },
		{ "shortcut", with_shortcut, Point(32 + 2 + 64 + around, 13 + around) },
	};
	int y = 0;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		// Measuring needs the window's painter, so each button is placed before its size is asked
		// for.
		h.place(c.button, Rect(0, y, 150, 30));
		y += 30;
		EXPECT_EQ(c.button->get_minimum_size(), c.size);
	}
	// outside a window there is no painter to measure with
	Button loose("Save");
	EXPECT_EQ(loose.get_minimum_size(), Point());
}

TEST(Button, PressedAndHoverLooksComeFromTheSkin) {
	// The pointer stays in use after the harness gets the skin: later set_stylebox() calls change
	// the skin that the button draws with.
	Skin *skin = new FlatSkin;
	skin->set_stylebox(SB_BUTTON_NORMAL, StyleBox(2, NORMAL_FACE, Color(), Color(), false));
	skin->set_stylebox(SB_BUTTON_PRESSED, StyleBox(2, PRESSED_FACE, Color(), Color(), false));
	skin->set_stylebox(SB_BUTTON_HOVER, StyleBox(2, HOVER_FACE, Color(), Color(), false));
	EventLog events;
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(200, 100), skin);
	Button *b = h.place(new Button("B"), Rect(10, 10, 60, 24));
	Point face = h.at(b, Point(4, 4)); // inside the border, away from the text
	Point away(150, 80);

	EXPECT_EQ(h.pixel(face), NORMAL_FACE);
	h.mouse_move(h.center_of(b));
	EXPECT_EQ(h.pixel(face), HOVER_FACE);
	h.mouse_press(h.center_of(b));
	EXPECT_EQ(h.pixel(face), PRESSED_FACE);
	h.mouse_move(away);
	// The press is still held here, but with the pointer outside the normal face returns.
	EXPECT_EQ(h.pixel(face), NORMAL_FACE);
	h.mouse_release(away);

	// a hover box of mode none falls back to the normal box
	skin->set_stylebox(SB_BUTTON_HOVER, StyleBox());
	h.mouse_move(h.center_of(b));
	h.redraw_all();
	EXPECT_EQ(h.pixel(face), NORMAL_FACE);

	// a hovered checked toggle button looks pressed
	skin->set_stylebox(SB_BUTTON_HOVER, StyleBox(2, HOVER_FACE, Color(), Color(), false));
	// The hover box is valid again, so the pressed colour below comes from the checked state and
	// not from a fallback. The draw mode is still 2: the choice of box happens when drawing.
	b->set_toggle_mode(true);
	b->set_checked(true);
	h.redraw_all();
	EXPECT_EQ(b->get_draw_mode(), 2);
	EXPECT_EQ(h.pixel(face), PRESSED_FACE);
}

TEST(Button, TextAcceleratorAndShortcutPlaces) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	ScreenRecordingPainter *rec = h.get_recorder();
	Button *b = h.place(new Button("Sa&ve"), Rect(0, 0, 100, 30));
	b->set_toggle_mode(true);

	// the text is centred in the content rect (4 .. 95 wide 91), 32 wide
	auto glyph_x = [&](char p_char) {
		for (const RecordingPainter::Blit &g : rec->screen_blits)
			if (g.bitmap == rec->font_bitmap && (char)(32 + g.source.x / 8) == p_char)
				return g.pos.x;
		return -1000;
	};
	rec->clear_screen_records();
	h.redraw_all();
	// The division drops the half pixel: 4 + 59 / 2 = 33. The accelerator is character 2 of
	// "Save", so its underscore is expected at 33 + 2 * 8 = 49.
	int text_x = 4 + (91 - 32) / 2;
	EXPECT_EQ(glyph_x('S'), text_x);
	EXPECT_EQ(glyph_x('_'), text_x + 16); // under the v
	EXPECT_EQ(rec->glyph_text(h.frame_rect(b)), "Save_");

	// checked: pressed look, content moved by the displacement
	b->set_checked(true);
	rec->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(glyph_x('S'), text_x + 1);

	b->set_checked(false);
	b->set_shortcut(KEY_S | KEY_MASK_CTRL);
	rec->clear_screen_records();
	h.redraw_all();
	// the key name sits at the right edge of the content (4 + 91 = 95)
	EXPECT_EQ(glyph_x('C'), 95 - 64);
	EXPECT_EQ(rec->glyph_text(h.frame_rect(b)), "Ctrl + SSave_");
}

TEST(CheckButton, ReadsTheCheckButtonEntries) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	// a font smaller than the check box
	FontID small = h.painter->create_font(5, 4);
	h.skin->set_font(FONT_CHECKBUTTON, small);
	CheckButton *c = h.place(new CheckButton(""), Rect(0, 0, 100, 40));
	// no margins on the check-button boxes, box 8, extra margin 4
	EXPECT_EQ(c->get_minimum_size(), Point(8 + 8 + 8, 8 + 8));
	EXPECT_EQ(c->get_constant(C_BUTTON_HAS_CHECKBOX), 1);
	EXPECT_EQ(c->get_constant(C_BUTTON_LABEL_ALIGN_CENTER), 0);
	// Asking for the plain button font gives the check-button font: the widget answers button
	// entries with its own, so the shared drawing code picks them up.
	EXPECT_EQ(c->get_font(FONT_BUTTON), small);
	EXPECT_EQ(c->get_bitmap(BITMAP_SLIDER_GRABBER_H), 0);

	// the box drawn is the checked or unchecked one, as a square of 8
	ScreenRecordingPainter *rec = h.get_recorder();
	Color checked_center = h.skin->get_stylebox(SB_CHECKBUTTON_CHECKED).color_center;
	Color unchecked_center = h.skin->get_stylebox(SB_CHECKBUTTON_UNCHECKED).color_center;
	// With equal colours the two checks below would pass whichever box was drawn.
	ASSERT_NE(checked_center, unchecked_center);
	// The box top is 4 + (32 - 8) / 2 = 16; half the box size added to each side gives the middle,
	// (8, 20).
	Point box_middle(4 + 4, 16 + 4); // content at (4, 4) 92 by 32, box centred
	h.click(h.center_of(c));
	EXPECT_TRUE(c->is_checked());
	// Dropping the older records makes color_at() answer from the repaint that follows.
	rec->clear_screen_records();
	h.redraw_all();
	Color at;
	ASSERT_TRUE(rec->color_at(box_middle, &at));
	EXPECT_EQ(at, checked_center);
	h.click(h.center_of(c));
	rec->clear_screen_records();
	h.redraw_all();
	ASSERT_TRUE(rec->color_at(box_middle, &at));
	EXPECT_EQ(at, unchecked_center);
}

TEST(ArrowButton, SizeAndArrow) {
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING);
	ArrowButton *sized = h.place(new ArrowButton(DOWN), Rect(0, 0, 10, 10));
	ArrowButton *bare = h.place(new ArrowButton(RIGHT, true), Rect(0, 20, 60, 30));
	// Margins of 2 a side plus 12 for the arrow. The second argument of the other button leaves
	// those 12 out, so only the margins remain.
	EXPECT_EQ(sized->get_minimum_size(), Point(4 + 12, 4 + 12));
	EXPECT_EQ(bare->get_minimum_size(), Point(4, 4));
	EXPECT_EQ(bare->get_direction(), RIGHT);

	// the arrow fills the content rect (2, 22) 56 by 26, centred
	ScreenRecordingPainter *rec = h.get_recorder();
	Color arrow = h.skin->get_color(COLOR_ARROWBUTTON_ARROW_COLOR);
	rec->clear_screen_records();
	h.redraw_all();
	Rect bounds;
	bool any = false;
	for (const RecordingPainter::Fill &f : rec->screen_fills) {
		Rect r(f.pos, f.size);
		// The first arrow button draws in the same colour, so fills are also filtered by place.
		if (f.color != arrow || !h.frame_rect(bare).contains(r))
			continue;
		// The first rectangle is taken as it is; merging it with the default one could stretch the
		// bounds.
		bounds = any ? bounds.merge(r) : r;
		any = true;
	}
	ASSERT_TRUE(any);
	EXPECT_TRUE(Rect(2, 22, 56, 26).contains(bounds));
	// Containment alone would also accept a tiny arrow, so it has to be taller than half the
	// content, 13.
	EXPECT_GT(bounds.h, 26 / 2);
	EXPECT_GT(bounds.w, 0);
}

TEST(ArrowButton, HeldPressesRunNoTimer) {
	// arrow buttons and scroll bars act once per press: holding them starts
	// no repeat, so nothing can outlive a hidden or deleted widget
	ButtonFixture f(new Button("unused"));
	ArrowButton *arrow = f.h.place(new ArrowButton(UP), Rect(20, 80, 20, 20));
	ButtonListener l;
	l.listen(arrow);
	f.h.mouse_press(f.h.center_of(arrow));
	f.h.timer.advance(2000);
	EXPECT_EQ(l.count("pressed"), 0);
	arrow->hide();
	f.h.timer.advance(2000);
	// Deleted with the mouse button still down. The release at (30, 90), the old centre of the
	// arrow, must find no widget to activate.
	delete arrow;
	f.h.timer.advance(2000);
	f.h.mouse_release(Point(30, 90));
	EXPECT_EQ(l.count("pressed"), 0);
	EXPECT_EQ(f.h.timer.created_count(), 0);
}
