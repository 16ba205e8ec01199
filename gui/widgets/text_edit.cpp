/*
 * Edits text kept as a deque of lines without their line feeds. At least one line exists between
 * calls, which lets the cursor code index lines[cursor_row] unchecked. Keys and clicks end in
 * set_cursor_row and set_cursor_col, which clamp and then call adjust_view to scroll and to
 * publish line count, page and top line to the range. A scroll bar comes back the other way
 * through value_changed, which pulls the cursor into the visible rows.
 */
#include "gui/widgets/text_edit.h"

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/widgets/typed_character.h"

namespace GUI {

namespace {

const int LEFT_BUTTON = 1;
const int WHEEL_UP = 4;
const int WHEEL_DOWN = 5;
const unsigned long FIRST_PRINTABLE = 32;
const char16_t LINE_FEED = 10;
const char16_t CARRIAGE_RETURN = 13;
// the cursor bar stands in the paper column before its character (the last
// column of the one before, or the margin), so it never reads as part of a
// letter
const int CURSOR_GAP = 1;

} // namespace

/* metrics */

int TextEdit::get_line_height() {

	Painter *p = get_painter();
	if (!p)
		return 0;
	return p->get_font_height(get_font(FONT_TEXT_EDIT)) + get_constant(C_TEXT_EDIT_LINE_SPACING);
}

int TextEdit::get_visible_lines() {

	Painter *p = get_painter();
	int lh = get_line_height();
	if (!p || lh <= 0)
		return 0;
	const StyleBox &sb = get_stylebox(SB_TEXT_EDIT);
	int inner = size.y - p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP) - p->get_stylebox_margin(sb, StyleBox::MARGIN_BOTTOM);
	// Only whole lines count: an inner height of 50 with lines of 16 gives 3.
	return inner > 0 ? inner / lh : 0;
}

int TextEdit::get_text_width(int p_count, const String &p_line) {

	Painter *p = get_painter();
	if (!p)
		return 0;
	FontID font = get_font(FONT_TEXT_EDIT);
	int w = 0;
	for (int i = 0; i < p_count && i < p_line.length(); i++)
		w += p->get_char_width(font, p_line[i]);
	return w;
}

int TextEdit::get_column_at_x(int p_x, const String &p_line) {

	if (p_x <= 0)
		return 0;
	Painter *p = get_painter();
	if (!p)
		return 0;
	FontID font = get_font(FONT_TEXT_EDIT);
	int w = 0;
	int len = p_line.length();
	for (int i = 0; i < len; i++) {
		// Gives the first column whose left edge is at or past p_x. With characters 10 wide, 1 to
		// 10 give column 1 and 11 gives column 2, so a click inside a character lands after it,
		// while an exact width from get_text_width maps back to its own column.
		if (w >= p_x)
			return i;
		w += p->get_char_width(font, p_line[i]);
	}
	return len;
}

Point TextEdit::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	return p->get_stylebox_min_size(get_stylebox(SB_TEXT_EDIT), false);
}

/* view */

void TextEdit::adjust_view() {

	// Scrolling up needs no font metrics, so it is done even without a painter.
	if (scroll_row > cursor_row)
		scroll_row = cursor_row;

	Painter *p = get_painter();
	if (!p)
		return;

	int n = get_visible_lines();
	// With 5 visible rows from row 3, a cursor on row 12 moves the top to 8, so rows 8 to 12 show.
	if (n > 0 && cursor_row >= scroll_row + n)
		scroll_row = cursor_row - n + 1;

	const StyleBox &sb = get_stylebox(SB_TEXT_EDIT);
	int aw = size.x - p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT) - p->get_stylebox_margin(sb, StyleBox::MARGIN_RIGHT);
	int cx = get_text_width(cursor_col, lines[cursor_row]);
	// A cursor at 130 in an inner width of 100 scrolls to 30. If the margins exceed the size, aw
	// is negative and this overshoots; the next test then brings scroll_x back to cx.
	if (cx > scroll_x + aw)
		scroll_x = cx - aw;
	if (cx < scroll_x)
		scroll_x = cx;

	update();

	RangeBase *r = get_range();
	// The limits go in before the value, so the top row is set against the current line count and
	// page.
	r->set_max(lines.size());
	r->set_page(n);
	r->set_value(scroll_row);
}

void TextEdit::resized(const Point &p_new_size) {

	size = p_new_size;
	adjust_view();
}

void TextEdit::value_changed(double p_value) {

	int row = (int)p_value;
	int last = (int)lines.size() - 1;
	if (row > last)
		row = last;
	if (row < 0)
		row = 0;
	scroll_row = row;

	int n = get_visible_lines();
	// The cursor is dragged to the nearest visible row; otherwise adjust_view would scroll
	// straight back to it and undo the scroll.
	if (cursor_row < scroll_row)
		set_cursor_row(scroll_row);
	if (n > 0 && cursor_row >= scroll_row + n)
		set_cursor_row(scroll_row + n - 1);
	adjust_view();
	update();
}

/* cursor */

void TextEdit::set_cursor_row(int p_row) {

	// adjust_view below sets the range, which can lead through value_changed back to here; the
	// nested call must not move the row again.
	if (busy)
		return;
	busy = true;
	int last = (int)lines.size() - 1;
	if (p_row > last)
		p_row = last;
	if (p_row < 0)
		p_row = 0;
	cursor_row = p_row;
	// The column comes from remembered_x, which this method leaves alone, so passing through a
	// short line and on to a long one returns the cursor to its old horizontal place.
	cursor_col = get_column_at_x(remembered_x, lines[cursor_row]);
	adjust_view();
	busy = false;
}

void TextEdit::set_cursor_col(int p_col) {

	int len = lines[cursor_row].length();
	if (p_col > len)
		p_col = len;
	if (p_col < 0)
		p_col = 0;
	cursor_col = p_col;
	// A column move sets the horizontal place that later row moves aim for.
	remembered_x = get_text_width(cursor_col, lines[cursor_row]);
	adjust_view();
}

int TextEdit::get_cursor_row() const {

	return cursor_row;
}

int TextEdit::get_cursor_col() const {

	return cursor_col;
}

int TextEdit::get_scroll_row() const {

	return scroll_row;
}

int TextEdit::get_scroll_x() const {

	return scroll_x;
}

/* editing */

void TextEdit::insert_at_cursor(const String &p_text) {

	// p_text must hold no line feed, since it all goes into one line; insert_text does the
	// splitting.
	lines[cursor_row].insert(cursor_col, p_text);
	set_cursor_col(cursor_col + p_text.length());
	text_changed_signal.call();
}

void TextEdit::new_line() {

	String &line = lines[cursor_row];
	// The tail is copied before the line is cut. The reference must not be used after the insert
	// below, because inserting into a deque invalidates references.
	String tail = line.substr(cursor_col, line.length() - cursor_col);
	line = line.substr(0, cursor_col);
	lines.insert(lines.begin() + cursor_row + 1, tail);
	set_cursor_row(cursor_row + 1);
	set_cursor_col(0);
	text_changed_signal.call();
}

void TextEdit::backspace() {

	if (cursor_col > 0) {
		lines[cursor_row].erase(cursor_col - 1, 1);
		set_cursor_col(cursor_col - 1);
	} else if (cursor_row == 0) {
		// At the very start of the text nothing changes, so no signal is sent.
		return;
	} else {
		int joined = cursor_row;
		// The cursor moves to the end of the upper line before the join, while that line's length
		// still marks the seam: "ab" and "cd" become "abcd" with the cursor at column 2.
		set_cursor_row(cursor_row - 1);
		set_cursor_col(lines[cursor_row].length());
		lines[cursor_row] += lines[joined];
		lines.erase(lines.begin() + joined);
		remembered_x = get_text_width(cursor_col, lines[cursor_row]);
		adjust_view(); // the range counts the lines left
	}
	text_changed_signal.call();
}

void TextEdit::delete_forward() {

	if (cursor_col < lines[cursor_row].length()) {
		// Deleting forward is one step right and a backspace, which leaves the cursor where it was
		// and sends the signal. At a line's end the step goes to the start of the next line, so
		// the backspace joins the two.
		set_cursor_col(cursor_col + 1);
		backspace();
	} else if (cursor_row < (int)lines.size() - 1) {
		set_cursor_row(cursor_row + 1);
		set_cursor_col(0);
		backspace();
	}
}

void TextEdit::insert_text(const String &p_text) {

	String text = p_text;
	// Dropping carriage returns makes both common line endings split alike.
	text.replace(String(CARRIAGE_RETURN), String());

	int from = 0;
	int len = text.length();
	bool first = true;
	// Each piece after the first is preceded by new_line, so a trailing line feed leaves an empty
	// last line. The change signal fires per step: "a", line feed, "b" sends it three times, the
	// first two with the text still incomplete.
	while (true) {
		int at = text.find(String(LINE_FEED), from);
		int end = at < 0 ? len : at;
		if (!first)
			new_line();
		insert_at_cursor(text.substr(from, end - from));
		first = false;
		if (at < 0)
			break;
		from = at + 1;
	}
}

String TextEdit::get_text() const {

	String text;
	for (size_t i = 0; i < lines.size(); i++) {
		if (i > 0)
			text += LINE_FEED;
		text += lines[i];
	}
	return text;
}

void TextEdit::set_text(const String &p_text) {

	clear();
	insert_text(p_text);
	// Inserting left the cursor at the end. It is reset before the range is set to 0, so that
	// value_changed, if called, finds the cursor already on the top row.
	remembered_x = 0;
	cursor_col = 0;
	cursor_row = 0;
	scroll_x = 0;
	scroll_row = 0;
	get_range()->set_value(0);
	update();
}

void TextEdit::clear() {

	lines.clear();
	// The empty line keeps lines[cursor_row] valid.
	lines.push_back(String());
	remembered_x = 0;
	cursor_col = 0;
	cursor_row = 0;
	scroll_x = 0;
	scroll_row = 0;
}

int TextEdit::get_line_count() const {

	return (int)lines.size();
}

String TextEdit::get_line(int p_index) const {

	if (p_index < 0 || p_index >= (int)lines.size())
		return String();
	return lines[p_index];
}

/* input */

bool TextEdit::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (!p_pressed)
		return false;

	int n = get_visible_lines();
	switch (p_keycode & KEY_CODE_MASK) {
		case KEY_LEFT:
			set_cursor_col(cursor_col - 1);
			break;
		case KEY_RIGHT:
			set_cursor_col(cursor_col + 1);
			break;
		case KEY_HOME:
			set_cursor_col(0);
			break;
		case KEY_END:
			set_cursor_col(lines[cursor_row].length());
			break;
		case KEY_UP:
			set_cursor_row(cursor_row - 1);
			break;
		case KEY_DOWN:
			set_cursor_row(cursor_row + 1);
			break;
		case KEY_PAGEUP:
			// Without a painter n is 0 and the page keys stay on the row.
			set_cursor_row(cursor_row - n);
			break;
		case KEY_PAGEDOWN:
			set_cursor_row(cursor_row + n);
			break;
		case KEY_BACKSPACE:
			backspace();
			break;
		case KEY_DELETE:
			delete_forward();
			break;
		case KEY_RETURN:
			new_line();
			break;
		default: {
			// Control codes with no case above are left unhandled for the caller.
			if (p_unicode < FIRST_PRINTABLE)
				return false;
			String typed = typed_character(p_unicode);
			// A value that is no character inserts nothing, yet the key counts as handled.
			if (!typed.empty())
				insert_text(typed);
		} break;
	}
	return true;
}

void TextEdit::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (!p_pressed)
		return;

	if (p_button == WHEEL_UP) {
		get_range()->step_down();
	} else if (p_button == WHEEL_DOWN) {
		get_range()->step_up();
	} else if (p_button == LEFT_BUTTON) {
		Painter *p = get_painter();
		int lh = get_line_height();
		if (!p || lh <= 0)
			return;
		const StyleBox &sb = get_stylebox(SB_TEXT_EDIT);
		// Integer division rounds toward zero, so a click less than one line height above the
		// first row still counts as row 0.
		int row = (p_pos.y - p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP)) / lh;
		if (row < 0 || row >= get_visible_lines())
			return;
		int line = scroll_row + row;
		// A click below the last line goes to the last line.
		if (line >= (int)lines.size())
			line = (int)lines.size() - 1;
		// The column is found before the row is set, because set_cursor_row may change scroll_x
		// through adjust_view.
		int col = get_column_at_x(p_pos.x - p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT) + scroll_x, lines[line]);
		set_cursor_row(line);
		set_cursor_col(col);
	}
	update();
}

/* drawing */

void TextEdit::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	const StyleBox &sb = get_stylebox(SB_TEXT_EDIT);
	p->draw_stylebox(sb, Point(), p_size, p_exposed);

	int l = p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT);
	int t = p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP);
	int r = p->get_stylebox_margin(sb, StyleBox::MARGIN_RIGHT);
	FontID font = get_font(FONT_TEXT_EDIT);
	int ascent = p->get_font_ascent(font);
	int spacing = get_constant(C_TEXT_EDIT_LINE_SPACING);
	int lh = get_line_height();
	int n = get_visible_lines();
	const Color &font_color = get_color(COLOR_TEXT_EDIT_FONT);
	const Color &cursor_color = get_color(COLOR_TEXT_EDIT_CURSOR);
	// only the editor with the focus shows where typing goes
	bool show_cursor = has_focus();

	for (int k = 0; k < n; k++) {
		int index = scroll_row + k;
		if (index < 0 || index >= (int)lines.size())
			continue;
		const String &line = lines[index];
		bool cursor_line = show_cursor && index == cursor_row;
		// Half of the line spacing goes above the text.
		int y = t + k * lh + spacing / 2;
		int x = l - scroll_x;
		int len = line.length();
		for (int i = 0; i < len; i++) {
			int cw = p->get_char_width(font, line[i]);
			if (x + cw >= p_size.x - r)
				break;
			// A character that starts left of the margin is skipped whole, but its width still
			// moves x on.
			if (x >= l) {
				p->draw_text(font, Point(x, y + ascent), String(line[i]), font_color);
				if (cursor_line && i == cursor_col)
					p->draw_fill_rect(Point(x - CURSOR_GAP, y), Point(1, lh), cursor_color);
			}
			x += cw;
		}
		if (cursor_line && cursor_col == len)
			p->draw_fill_rect(Point(x - CURSOR_GAP, y), Point(1, lh), cursor_color);
	}
}

TextEdit::~TextEdit() {
}

TextEdit::TextEdit() :
		remembered_x(0),
		cursor_col(0),
		cursor_row(0),
		scroll_x(0),
		scroll_row(0),
		busy(false) {

	clear();
	set_focus_mode(2);
}

} // namespace GUI
