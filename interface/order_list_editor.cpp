/*
 * Draws a scrolling list of orders and turns keys and clicks into calls on the editing core, which
 * holds the cursor row and digit. The first visible row is kept here and tied to an optional
 * scroll range: scrolling moves the cursor by the same distance, and draw moves the view when the
 * cursor has left it. Row height and blank width come from the theme font through the painter, and
 * code that divides by them checks for zero first.
 */
#include "interface/order_list_editor.h"

#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "gui/base/painter.h"
#include "gui/widgets/range.h"
#include "interface/pl_skin.h"
#include "player/player.h"
#include "song/song.h"

using GUI::Point;

namespace {

const int WHEEL_UP_BUTTON = 4;
const int WHEEL_DOWN_BUTTON = 5;
const int LAST_ORDER = Song::MAX_ORDERS - 1;
const int DIGITS = 3;
// cursor box: one pixel around the digit
const int CURSOR_BOX_MARGIN = 1;

int positive_or_zero(int p_value) {
	return p_value > 0 ? p_value : 0;
}

} // namespace

OrderListEditor::OrderListEditor(EditorCore *p_editor) :
		first_visible_order(0),
		played_order(-1),
		editor(p_editor),
		scroll_range(nullptr) {
	set_focus_mode(2);
}

OrderListEditor::~OrderListEditor() {
}

int OrderListEditor::get_row_height() {

	GUI::Painter *p = get_painter();
	if (!p)
		return 0;
	int font_height = p->get_font_height(get_font(FONT_ORDERLIST));
	if (font_height <= 0)
		return 0;
	return font_height + positive_or_zero(get_constant(C_ORDERLIST_ROW_SEPARATION));
}

int OrderListEditor::get_blank_width() {

	GUI::Painter *p = get_painter();
	return p ? positive_or_zero(p->get_char_width(get_font(FONT_ORDERLIST), ' ')) : 0;
}

int OrderListEditor::get_visible_rows() {

	int h = get_row_height();
	return h > 0 && size.y > 0 ? size.y / h : 0;
}

int OrderListEditor::get_playing_order() const {

	if (!editor || !editor->player)
		return -1;
	const PlaybackSnapshot &playing = editor->player->get_snapshot();
	return playing.play_mode == Player::PLAY_NOTHING ? -1 : playing.order;
}

// With rows 12 high and order 8 on top, y = 30 gives 30 / 12 + 8 = 10. Positions beyond either end
// land on the nearest valid order, and without a row height the top order is taken.
int OrderListEditor::get_order_at(const Point &p_pos) {

	int h = get_row_height();
	int order = (h > 0 ? p_pos.y / h : 0) + first_visible_order;
	if (order > LAST_ORDER)
		order = LAST_ORDER;
	if (order < 0)
		order = 0;
	return order;
}

Point OrderListEditor::compute_minimum_size() {
	return Point(MIN_WIDTH_BLANKS * get_blank_width(), 0);
}

void OrderListEditor::set_range(GUI::RangeBase *p_range) {

	if (!p_range)
		return;
	scroll_range = p_range;
	scroll_range->set_min(0);
	scroll_range->set_value(0);
	scroll_range->set_max(Song::MAX_ORDERS);
	// Connected after the range is set up, so that the first setup does not move the editor's
	// cursor.
	scroll_range->value_changed_signal.connect(this, &OrderListEditor::scroll_value_changed);
}

void OrderListEditor::resized(const Point &p_size) {

	size = p_size;
	// Rows can be counted only with a painter's font measures; without one the page stays as it
	// was.
	if (scroll_range && get_painter())
		scroll_range->set_page(get_visible_rows());
}

// Compares with the order seen at the last call, so repeated calls during one order ask for no
// redraw.
void OrderListEditor::update_played_order() {

	int p = get_playing_order();
	if (p != played_order)
		update();
	played_order = p;
}

void OrderListEditor::scroll_value_changed(double p_value) {

	if (!editor)
		return;
	int v = (int)p_value;
	// The cursor keeps its place on screen: scrolling from 10 to 14 with the cursor at 12 asks for
	// 16. The old first row is needed for the difference, so it is replaced only afterwards.
	editor->orderlist_set_cursor(editor->orderlist_cursor + (v - first_visible_order));
	first_visible_order = v;
	update();
}

void OrderListEditor::draw(const Point &, const Point &, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	int h = get_row_height();
	if (!p || !editor || h <= 0)
		return;

	int s = get_blank_width();
	int playing = get_playing_order();
	int cursor = editor->orderlist_cursor;
	int rows = get_visible_rows();
	// Moves the view the least distance that shows the cursor: with 10 rows from order 0, a cursor
	// at 12 makes the first row 12 - 10 + 1 = 3.
	if (cursor < first_visible_order)
		first_visible_order = cursor;
	else if (cursor >= first_visible_order + rows)
		first_visible_order = cursor - rows + 1;

	GUI::FontID font = get_font(FONT_ORDERLIST);
	int separation = positive_or_zero(get_constant(C_ORDERLIST_ROW_SEPARATION));
	int ascent = p->get_font_ascent(font);
	const GUI::Color &bg = get_color(COLOR_ORDERLIST_BG);

	for (int i = 0; i < rows; i++) {
		int order = first_visible_order + i;
		int y = i * h;
		p->draw_fill_rect(Point(0, y), Point(size.x, h), bg);
		// Rows past the last order are cleared but get no text.
		if (order < 0 || order > LAST_ORDER)
			continue;
		// Three digits with leading zeros: order 47 gives '0', '4', '7'.
		char index[DIGITS + 1] = { (char)('0' + order / 100), (char)('0' + order / 10 % 10), (char)('0' + order % 10), 0 };
		int baseline = y + separation + ascent;
		p->draw_text(font, Point(INDEX_COLUMN * s, baseline), GUI::String(index),
				get_color(order == playing ? COLOR_ORDERLIST_PLAYED_ORDER : COLOR_ORDERLIST_ORDER));
		char entry[DIGITS + 1];
		editor->get_order_text(order, entry);
		p->draw_text(font, Point(ENTRY_COLUMN * s, baseline), GUI::String(entry), get_color(COLOR_ORDERLIST_PATTERN));
	}
	// Clears the strip under the last whole row, left when the height is no multiple of h.
	p->draw_fill_rect(Point(0, rows * h), Point(size.x, h), bg);

	int cursor_y = (cursor - first_visible_order) * h;
	if (has_focus()) {
		p->draw_rect(Point(), Point(size.x - 1, size.y - 1), get_color(COLOR_ORDERLIST_FOCUS_FRAME));
		// The box surrounds the current digit: for orderlist_digit 1 it starts (5 + 1) blanks in,
		// less the margin.
		p->draw_stylebox(get_stylebox(SB_ORDERLIST_CURSOR),
				Point((ENTRY_COLUMN + editor->orderlist_digit) * s - CURSOR_BOX_MARGIN, cursor_y - CURSOR_BOX_MARGIN),
				Point(s + 2 * CURSOR_BOX_MARGIN, h + 2 * CURSOR_BOX_MARGIN));
	}
	p->draw_arrow(Point(0, cursor_y + separation), Point(s, ascent), GUI::RIGHT, get_color(COLOR_ORDERLIST_ORDER), true);
}

void OrderListEditor::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (!p_pressed || !editor)
		return;
	if (scroll_range && (p_button == WHEEL_UP_BUTTON || p_button == WHEEL_DOWN_BUTTON)) {
		double step = p_button == WHEEL_UP_BUTTON ? -WHEEL_STEP : WHEEL_STEP;
		// Going through the range lets its signal move the view and the cursor together.
		scroll_range->set_value(scroll_range->get_value() + step);
		return;
	}

	editor->orderlist_cursor = get_order_at(p_pos);
	int s = get_blank_width();
	if (s > 0 && p_pos.x >= 0) {
		int column = p_pos.x / s;
		// A click beside the entry digits changes the row but keeps the digit. With s = 8, x = 50
		// is column 6 and so digit 1.
		if (column >= ENTRY_COLUMN && column < ENTRY_COLUMN + DIGITS)
			editor->orderlist_digit = column - ENTRY_COLUMN;
	}
	update();
}

void OrderListEditor::mouse_doubleclick(const Point &p_pos, int) {

	if (!editor || !editor->song)
		return;
	int entry = editor->song->get_order(get_order_at(p_pos));
	// An entry outside the pattern range opens nothing.
	if (entry < 0 || entry >= Song::MAX_PATTERNS)
		return;
	editor->current_pattern = entry;
	editor->change_flags |= EditorCore::CHANGED_ALL;
	// Called last, so that a listener finds the new pattern already current.
	order_selected.call();
}

bool OrderListEditor::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (!p_pressed)
		return true;
	if (!editor)
		return false;
	int action = KeyBindList::find_action((int)p_keycode);
	// A key without a binding ends here, typed digits included: the character tests below are
	// reached only by keys bound to an action that has no case of its own.
	if (action == KB_MAX)
		return false;

	// Cursor moves and paging count as consumed. Edits return false although they were carried
	// out, so the result does not tell whether the list changed.
	bool consumed = false;
	switch (action) {
		case KB_CURSOR_MOVE_UP:
			editor->orderlist_cursor_up();
			consumed = true;
			break;
		case KB_CURSOR_MOVE_DOWN:
			editor->orderlist_cursor_down();
			consumed = true;
			break;
		case KB_CURSOR_MOVE_LEFT:
			editor->orderlist_digit_left();
			consumed = true;
			break;
		case KB_CURSOR_MOVE_RIGHT:
			editor->orderlist_digit_right();
			consumed = true;
			break;
		case KB_CURSOR_PAGE_UP:
			editor->orderlist_page_up();
			consumed = true;
			break;
		case KB_CURSOR_PAGE_DOWN:
			editor->orderlist_page_down();
			consumed = true;
			break;
		case KB_CURSOR_INSERT:
			editor->orderlist_insert();
			break;
		case KB_CURSOR_DELETE:
			editor->orderlist_delete();
			break;
		case KB_CURSOR_CLEAR_FIELD:
			editor->orderlist_clear_field();
			break;
		default:
			if (action == KB_ORDERLIST_INSERT_BREAK || p_unicode == '=' || p_unicode == '+')
				editor->orderlist_insert_break();
			else if (p_unicode >= '0' && p_unicode <= '9')
				editor->orderlist_type_digit((int)(p_unicode - '0'));
			break;
	}

	// As long as the range takes this value, scroll_value_changed sees a difference of zero and
	// leaves the cursor where the key put it.
	if (scroll_range)
		scroll_range->set_value(first_visible_order);
	update();
	return consumed;
}
