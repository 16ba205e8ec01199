/*
 * Opens a modal dialog through the widget harness and compares its title row, window buttons and
 * content containers with sizes, positions and glyph blits worked out from the harness font and
 * the default margins. A test calls open() before anything else; child() then finds widgets by the
 * order in which they were added, and screen() turns their local points into the coordinates that
 * the mouse calls take. Clicks records what a signal's receiver sees of the dialog. Tests that
 * call draw() themselves clear the painter's records just before, so the first blit belongs to
 * that call.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_button.h"
#include "gui/widgets/window_top.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// One entry is added per emission, so comparing the whole vector checks both how often the signal
// came and whether the dialog was hidden by then. dialog must be set before the signal can fire,
// because pressed() dereferences it.
struct Clicks : public GUI::SignalTarget {
	GUI::Window *dialog = nullptr;
	std::vector<bool> shown_when_pressed;
	void pressed() { shown_when_pressed.push_back(dialog->is_visible()); }
};

// The harness font is 8 by 13 with ascent 11; the skin keeps the toolkit's
// defaults (window button boxes with margins 2, displacement 1, spacers 10,
// box separation 2, window top margins 4, 0, 0, 0).
struct DecorationFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(400, 300) };
	GUI::Window *dialog = nullptr;
	GUI::WindowBox *box = nullptr;

	void SetUp() override { h.place(new ProbeWidget("bg", &events), Rect(0, 0, 400, 300)); }

	// Overwrites dialog and box without deleting the earlier ones, so a test that opens a second
	// dialog deletes the first itself.
	void open(const char *p_title, bool p_close) {
		dialog = new GUI::Window(h.window, GUI::Window::MODE_MODAL, GUI::Window::PLACEMENT_CENTER);
		box = new GUI::WindowBox(p_title, p_close);
		dialog->set_root_frame(box);
		dialog->show();
		h.settle();
	}
	// a point of a frame of the dialog, in root-window coordinates
	Point screen(GUI::Frame *p_frame, const Point &p_local) {
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + p_local;
	}
	// the child added p_index-th (boxes keep their children from the tail)
	GUI::Frame *child(GUI::Container *p_box, int p_index) {
		// Index 0 is the tail and prev leads to later additions. An index past the last child
		// gives null, which is how a test shows that a row has no close button.
		GUI::Container::Element *e = p_box->get_last_element();
		for (int i = 0; i < p_index && e; i++)
			e = e->prev;
		return e ? e->frame : nullptr;
	}
};

} // namespace

TEST_F(DecorationFixture, TitleRowHoldsTheCloseButtonAtItsRightEnd) {
	open("Plain", false);
	EXPECT_EQ(child(box->get_top_row(), 0), box->get_window_top());
	EXPECT_EQ(child(box->get_top_row(), 1), nullptr);
	delete dialog;

	open("Closable", true);
	// The cast gives null both for a missing child and for a child of another type, so the
	// assertion below covers the two cases before the pointer is used.
	GUI::WindowButton *close = dynamic_cast<GUI::WindowButton *>(child(box->get_top_row(), 1));
	ASSERT_NE(close, nullptr);
	EXPECT_EQ(close->get_kind(), GUI::WindowButton::KIND_CLOSE);
	EXPECT_EQ(close->get_type(), "Base Button");
	EXPECT_EQ(close->get_focus_mode(), 2);
	// "X" is 8 wide, the font 13 high; margins 2 on each side, displacement 1
	EXPECT_EQ(close->get_minimum_size(), Point(8 + 4 + 1, 13 + 4 + 1));
	// The button gets just its minimum width, 8 + 4 + 1 = 13, although the row is free to be
	// wider.
	EXPECT_EQ(close->get_size().x, 13);
	GUI::Rect row(box->get_top_row()->get_global_pos(), box->get_top_row()->get_size());
	EXPECT_EQ(close->get_global_pos().x + close->get_size().x, row.x + row.w);
}

TEST_F(DecorationFixture, CloseButtonHidesTheDialogBeforeItsSignal) {
	open("Dialog", true);
	GUI::Label *label = new GUI::Label("keep me", 0);
	box->add_frame(label);
	h.settle(); // the dialog grows to the label
	GUI::WindowButton *close = dynamic_cast<GUI::WindowButton *>(child(box->get_top_row(), 1));
	ASSERT_NE(close, nullptr);
	Clicks clicks;
	clicks.dialog = dialog;
	close->pressed_signal.connect(&clicks, &Clicks::pressed);

	h.click(screen(close, Point(3, 3)));
	EXPECT_FALSE(dialog->is_visible());
	// A single false means one emission, made when the dialog was already hidden.
	EXPECT_EQ(clicks.shown_when_pressed, std::vector<bool>{ false });

	dialog->show();
	h.settle();
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(label->get_text(), "keep me");
	EXPECT_TRUE(label->is_visible());

	// pressing, dragging out and releasing outside does not close
	Point inside = screen(close, Point(3, 3));
	// The press is 3 pixels below the button's top and the release 43 below, well past its minimum
	// height of 18.
	h.mouse_press(inside);
	h.mouse_move(inside + Point(0, 40));
	h.mouse_release(inside + Point(0, 40));
	EXPECT_TRUE(dialog->is_visible());

	// Space on the focused button closes as well
	close->grab_focus();
	h.key_tap(KEY_SPACE);
	EXPECT_FALSE(dialog->is_visible());
}

TEST_F(DecorationFixture, OtherWindowButtonsOnlyEmit) {
	open("Dialog", false);
	GUI::WindowButton *max = new GUI::WindowButton(GUI::WindowButton::KIND_MAXIMIZE);
	box->get_top_row()->add_frame(max, 0);
	// The row was already laid out by open(), so the new button needs another layout before
	// screen() can ask for its position.
	box->get_top_row()->request_relayout();
	h.settle();
	Clicks clicks;
	clicks.dialog = dialog;
	max->pressed_signal.connect(&clicks, &Clicks::pressed);
	h.click(screen(max, Point(3, 3)));
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(clicks.shown_when_pressed, std::vector<bool>{ true });

	// every kind is as big as the X glyph with margins and displacement
	EXPECT_EQ(max->get_minimum_size(), Point(13, 18));
}

TEST_F(DecorationFixture, GlyphsAreTextWithoutSkinBitmapsAndDisplacedWhenPressed) {
	open("Dialog", false);
	struct Case {
		int kind;
		char glyph;
	} cases[] = { { 0, 'X' }, { 1, '^' }, { 2, '_' } };
	for (const Case &c : cases) {
		GUI::WindowButton *b = new GUI::WindowButton(c.kind);
		box->add_frame(b);
		ScreenRecordingPainter *rec = h.get_recorder();
		rec->clear_records();
		// Drawn directly with an explicit size of 13 by 18, so the result does not depend on a
		// layout of the box.
		b->draw(Point(), Point(13, 18), Rect(0, 0, 13, 18));
		ASSERT_EQ(rec->blits.size(), 1u);
		// The glyph is recovered from its place in the font bitmap, where cells are 8 wide and
		// start at character 32: 'X' is 88, so its source x is 448, and 32 + 448 / 8 = 88.
		EXPECT_EQ((char)(32 + rec->blits[0].source.x / 8), c.glyph);
		EXPECT_EQ(rec->blits[0].pos, Point(2, 2)); // baseline 2 + 11, top 2
		delete b;
	}

	GUI::BitmapID bmp = h.painter->create_bitmap(Point(9, 7), 1, false);
	h.skin->set_bitmap(GUI::BITMAP_WINDOWBUTTON_MINIMIZE, bmp);
	GUI::WindowButton *b = new GUI::WindowButton(GUI::WindowButton::KIND_MINIMIZE);
	box->add_frame(b);
	box->request_relayout();
	h.settle();
	EXPECT_EQ(b->get_minimum_size(), Point(9 + 4 + 1, 7 + 4 + 1));
	Point at = screen(b, Point(3, 3));
	// The button is held down until after the draw, so it is drawn as pressed: margin 2 plus
	// displacement 1 puts the bitmap at 3 on both axes.
	h.mouse_press(at);
	ScreenRecordingPainter *rec = h.get_recorder();
	rec->clear_records();
	b->draw(Point(), b->get_size(), Rect(Point(), b->get_size()));
	ASSERT_EQ(rec->blits.size(), 1u);
	EXPECT_EQ(rec->blits[0].bitmap, bmp);
	EXPECT_EQ(rec->blits[0].pos, Point(3, 3)); // moved by the displacement
	h.mouse_release(at);
}

TEST_F(DecorationFixture, LongTitleDoesNotWidenTheDialog) {
	open("A title much longer than the content of this small dialog window", true);
	GUI::Label *label = new GUI::Label("ab", 0);
	box->add_frame(label);
	box->request_relayout();
	// Asks for less than the content needs, so the settled size is the smallest that the dialog
	// can take rather than one kept from the first layout.
	dialog->set_size(Point(1, 1));
	h.settle();
	// The title has 64 characters, 512 pixels at 8 each, so a title that counted towards the
	// minimum would break the limit of 60 below.
	EXPECT_EQ(box->get_window_top()->get_minimum_size().x, 0);
	// the content decides: the label (2 * 8 + 6) and the close button
	EXPECT_LT(dialog->get_size().x, 60);

	ScreenRecordingPainter *rec = h.get_recorder();
	rec->clear_records();
	GUI::WindowTop *top = box->get_window_top();
	top->draw(Point(), Point(40, 13), Rect(0, 0, 40, 13));
	// At most five glyphs of 8 pixels fit in the width of 40, so a sixth blit shows that the text
	// runs on past the edge.
	ASSERT_GT(rec->blits.size(), 5u); // not clipped
	EXPECT_EQ(rec->blits[0].pos, Point(4, 0)); // left margin 4, baseline 11
	EXPECT_EQ(rec->blits[0].tint, h.skin->get_color(GUI::COLOR_WINDOWTOP_FONT));
	top->set_text("New");
	EXPECT_EQ(top->get_text(), "New");
}

TEST_F(DecorationFixture, ContentSitsBelowTheSpacerAndRightOfTheIndent) {
	open("Dialog", false);
	GUI::MarginGroup *group = new GUI::MarginGroup("Group");
	box->add_frame(group);
	ProbeWidget *inner = new ProbeWidget("inner", &events);
	inner->content_minimum = Point(30, 10);
	group->add_frame(inner);
	box->request_relayout();
	dialog->set_size(Point(1, 1));
	h.settle();

	int sep = h.skin->get_constant(GUI::C_BOX_CONTAINER_DEFAULT_SEPARATION);
	GUI::HBoxContainer *row = box->get_top_row();
	// The spacer is an element of its own, so a separation comes both before and after it: with
	// the default of 2, the content starts 2 + 10 + 2 = 14 below the row.
	EXPECT_EQ(box->get_content()->get_global_pos().y, row->get_global_pos().y + row->get_size().y + sep + 10 + sep);
	// Frames added to the box or to the group end up in their content container, so that container
	// is the parent and not the object add_frame() was called on.
	EXPECT_EQ(group->get_parent(), box->get_content());

	GUI::HBoxContainer *label_row = group->get_label_hbox();
	EXPECT_EQ(inner->get_parent(), group->get_content());
	EXPECT_EQ(group->get_content()->get_global_pos().x, label_row->get_global_pos().x + 10 + sep);
	// Greater than the bottom edge minus 1 means at or below that edge, so the content may touch
	// the label row but not overlap it.
	EXPECT_GT(inner->get_global_pos().y, label_row->get_global_pos().y + label_row->get_size().y - 1);

	GUI::Label *title = dynamic_cast<GUI::Label *>(child(label_row, 0));
	ASSERT_NE(title, nullptr);
	EXPECT_EQ(title->get_text(), "Group");
	EXPECT_EQ(title->get_align(), 0);
	// The label found earlier is read again after the change, so the text must be changed in place
	// and not by putting in a new label.
	group->set_label_text("Renamed");
	EXPECT_EQ(title->get_text(), "Renamed");
}
