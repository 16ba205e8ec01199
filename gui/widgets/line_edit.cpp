/*
 * Edits one line of text behind a view that scrolls sideways. The cursor and the first visible
 * character are both kept as character indices; set_cursor_pos clamps the first and moves the
 * second so that the cursor stays in view. Key and mouse handlers change the text or the
 * selection, whose ordered bounds are derived from a fixed anchor and the moving cursor. Undo has
 * a single stored text, which edits fill before they change anything.
 */
#include "gui/widgets/line_edit.h"

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "gui/widgets/typed_character.h"

namespace GUI {

namespace {

// Shift is left out, so a shifted key still matches its plain case; key reads shift separately to
// extend the selection.
const int MODIFIERS_MATCHED = KEY_MASK_ALT | KEY_MASK_META | KEY_MASK_CTRL;
const int LEFT_BUTTON = 1;
const int LEFT_BUTTON_HELD = 1; // bit 0 of a motion's button mask
const unsigned long FIRST_PRINTABLE = 32;
// the cursor bar stands in the paper column before its character, so it
// never reads as part of a letter
const int CURSOR_GAP = 1;

int margin_of(Painter *p_painter, const StyleBox &p_style, int p_side) {

	return p_painter ? p_painter->get_stylebox_margin(p_style, p_side) : 0;
}

} // namespace

/* metrics */

int LineEdit::get_text_area_width() {

	Painter *p = get_painter();
	const StyleBox &sb = get_stylebox(SB_LINE_EDIT_NORMAL);
	int m = get_constant(C_LINE_EDIT_MARGIN);
	// A width of 100 with style margins of 3 and m = 2 leaves 90. A widget narrower than its
	// margins gives a negative result, which set_cursor_pos tests for.
	return size.x - margin_of(p, sb, StyleBox::MARGIN_LEFT) - margin_of(p, sb, StyleBox::MARGIN_RIGHT) - 2 * m;
}

int LineEdit::get_char_width(int p_index) {

	Painter *p = get_painter();
	if (!p || p_index < 0 || p_index >= text.length())
		return 0;
	return p->get_char_width(get_font(FONT_LINE_EDIT), text[p_index]);
}

Point LineEdit::compute_minimum_size() {

	Painter *p = get_painter();
	const StyleBox &sb = get_stylebox(SB_LINE_EDIT_NORMAL);
	int m = get_constant(C_LINE_EDIT_MARGIN);

	Point min;
	// The width does not depend on the text, so typing does not disturb the layout.
	min.x = margin_of(p, sb, StyleBox::MARGIN_LEFT) + margin_of(p, sb, StyleBox::MARGIN_RIGHT) + 2 * m;
	int least = get_constant(C_LINE_EDIT_MIN_WIDTH);
	if (min.x < least)
		min.x = least;
	min.y = margin_of(p, sb, StyleBox::MARGIN_TOP) + margin_of(p, sb, StyleBox::MARGIN_BOTTOM) + 2 * m;
	if (p) {
		int fh = p->get_font_height(get_font(FONT_LINE_EDIT));
		if (fh > 0)
			min.y += fh;
	}
	return min;
}

void LineEdit::resized(const Point &p_new_size) {

	size = p_new_size;
	// Setting the cursor where it already is works out the scroll position again for the new
	// width.
	set_cursor_pos(cursor_pos);
}

/* cursor and scrolling */

void LineEdit::set_scroll_pos(int p_pos) {

	scroll_pos = p_pos < 0 ? 0 : p_pos;
}

void LineEdit::set_cursor_pos(int p_pos) {

	int len = text.length();
	if (p_pos < 0)
		p_pos = 0;
	if (p_pos > len)
		p_pos = len;
	cursor_pos = p_pos;

	// Without a painter no width can be measured, so the view simply starts at the cursor.
	if (!get_painter()) {
		set_scroll_pos(cursor_pos);
		return;
	}

	if (cursor_pos < scroll_pos)
		set_scroll_pos(cursor_pos);

	if (cursor_pos > scroll_pos) {
		int area = get_text_area_width();
		if (area < 0)
			return;
		int run = 0;
		for (int i = scroll_pos; i < cursor_pos; i++)
			run += get_char_width(i);
		int s = scroll_pos;
		// Drops characters on the left until the text before the cursor is narrower than the area.
		// With characters 10 wide, an area of 50 and the cursor at 7, the run goes from 70 to 40
		// and the view starts at 3.
		while (run >= area && s < len) {
			run -= get_char_width(s);
			s++;
		}
		set_scroll_pos(s);
	}
	update();
}

void LineEdit::set_cursor_at_x(int p_x) {

	Painter *p = get_painter();
	int x0 = margin_of(p, get_stylebox(SB_LINE_EDIT_NORMAL), StyleBox::MARGIN_LEFT) + get_constant(C_LINE_EDIT_MARGIN);

	int right = x0;
	int len = text.length();
	for (int i = scroll_pos; i < len; i++) {
		int cw = get_char_width(i);
		right += cw;
		if (right > p_x) {
			// The left half of a character puts the cursor before it, the right half after it. For
			// one 10 wide that starts at 20, right is 30: x = 23 leaves 7, at least 5, so i; x =
			// 27 leaves 3, so i + 1.
			set_cursor_pos((right - p_x >= cw / 2) ? i : i + 1);
			return;
		}
	}
	// Past the last character, or in an empty field, the cursor goes to the end.
	set_cursor_pos(len);
}

int LineEdit::get_cursor_pos() const {

	return cursor_pos;
}

int LineEdit::get_scroll_pos() const {

	return scroll_pos;
}

/* editing */

void LineEdit::insert_text(const String &p_text) {

	// A text that would exceed the limit is refused whole, not cut to fit. A max_length of 0 or
	// less sets no limit.
	if (max_length > 0 && text.length() + p_text.length() > max_length)
		return;
	undo_text = text;
	text.insert(cursor_pos, p_text);
	set_cursor_pos(cursor_pos + p_text.length());
}

void LineEdit::delete_selection() {

	if (sel_active) {
		undo_text = text;
		int len = text.length();
		// The bounds are cut to the text, so that erase gets no range outside it.
		int from = sel_begin < 0 ? 0 : sel_begin;
		int to = sel_end > len ? len : sel_end;
		if (to > from)
			text.erase(from, to - from);
		if (cursor_pos > text.length())
			cursor_pos = text.length();
		if (scroll_pos > cursor_pos)
			set_scroll_pos(cursor_pos);
	}
	// Runs without a selection too, so that a leftover anchor and the mouse and shift states are
	// reset.
	clear_selection();
}

void LineEdit::copy_selection() {

	if (!sel_active)
		return;
	set_clipboard(text.substr(sel_begin, sel_end - sel_begin));
}

void LineEdit::cut_selection() {

	if (!sel_active)
		return;
	// Must come first: deleting clears the bounds that the copy needs.
	copy_selection();
	undo_text = text;
	delete_selection();
	emit_text_changed();
}

void LineEdit::paste() {

	String clip = get_clipboard();
	if (!clip.empty()) {
		// the pasted text takes the place of the selection
		if (sel_active)
			cursor_pos = sel_begin;
		delete_selection();
		insert_text(clip);
	}
	emit_text_changed();
}

void LineEdit::backspace() {

	// Stores no undo text itself; key does that before calling.
	if (text.empty() || cursor_pos <= 0)
		return;
	text.erase(cursor_pos - 1, 1);
	set_cursor_pos(cursor_pos - 1);
	emit_text_changed();
}

void LineEdit::undo() {

	int at = cursor_pos;
	// One step only: the text being replaced is not kept, so undoing again gives the same result.
	text = undo_text;
	clear_selection();
	set_cursor_pos(at);
}

void LineEdit::emit_text_changed() {

	text_changed_signal.call(text);
}

/* selection */

void LineEdit::clear_selection() {

	sel_begin = 0;
	sel_end = 0;
	sel_anchor = 0;
	sel_active = false;
	mouse_selecting = false;
	shift_selecting = false;
	update();
}

void LineEdit::update_selection() {

	// Begin is the smaller of the two and end is exclusive: anchor 5 and cursor 2 select 2 to 5.
	// When both are equal nothing is selected.
	sel_begin = sel_anchor < cursor_pos ? sel_anchor : cursor_pos;
	sel_end = sel_anchor < cursor_pos ? cursor_pos : sel_anchor;
	sel_active = sel_anchor != cursor_pos;
}

void LineEdit::shift_selection_begin(bool p_shift) {

	if (p_shift) {
		// While shift_selecting is set the anchor stays, so successive shifted moves extend one
		// selection.
		if (!shift_selecting)
			sel_anchor = cursor_pos;
	} else {
		clear_selection();
	}
}

void LineEdit::shift_selection_end(bool p_shift) {

	if (p_shift)
		update_selection();
}

void LineEdit::select_all() {

	if (text.empty())
		return;
	sel_begin = 0;
	sel_end = text.length();
	sel_active = true;
	update();
}

bool LineEdit::has_selection() const {

	return sel_active;
}

int LineEdit::get_selection_begin() const {

	return sel_begin;
}

int LineEdit::get_selection_end() const {

	return sel_end;
}

/* settings */

String LineEdit::get_text() const {

	return text;
}

void LineEdit::set_text(const String &p_text) {

	clear();
	insert_text(p_text);
	update();
	// insert_text left the cursor behind the new text; going back to 0 shows the text from its
	// start.
	cursor_pos = 0;
	scroll_pos = 0;
	undo_text = String();
}

void LineEdit::clear() {

	cursor_pos = 0;
	scroll_pos = 0;
	undo_text = String();
	text = String();
	// a selection of the old text must not act on the new one
	clear_selection();
	update();
}

void LineEdit::set_max_length(int p_length) {

	max_length = p_length;
}

int LineEdit::get_max_length() const {

	return max_length;
}

void LineEdit::set_editable(bool p_editable) {

	editable = p_editable;
}

bool LineEdit::is_editable() const {

	return editable;
}

String LineEdit::get_clipboard() {

	Window *w = get_window();
	return w ? w->get_clipboard() : String();
}

void LineEdit::set_clipboard(const String &p_text) {

	Window *w = get_window();
	if (w)
		w->set_clipboard(p_text);
}

/* input */

bool LineEdit::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed)
		return false;

	bool shift = (p_modifiers & KEY_MASK_SHIFT) != 0;
	// Joins the key with Ctrl, Alt and Meta in one value, so a plain case below matches only while
	// none of them is held.
	unsigned long code = (p_keycode & KEY_CODE_MASK) | (unsigned long)(p_modifiers & MODIFIERS_MATCHED);

	switch (code) {

		case KEY_RETURN:
			text_entered_signal.call(text);
			return true;

		case KEY_LEFT:
		case KEY_RIGHT:
		case KEY_HOME:
		case KEY_END: {
			// Has to precede the move, because the anchor is the old cursor position;
			// shift_selection_end follows it to take the bounds from the new one.
			shift_selection_begin(shift);
			if (code == KEY_LEFT)
				set_cursor_pos(cursor_pos - 1);
			else if (code == KEY_RIGHT)
				set_cursor_pos(cursor_pos + 1);
			else if (code == KEY_HOME)
				set_cursor_pos(0);
			else
				set_cursor_pos(text.length());
			shift_selection_end(shift);
		} break;

		case KEY_BACKSPACE:
			if (editable) {
				undo_text = text;
				delete_selection();
				backspace();
			}
			break;

		case KEY_DELETE:
			if (editable) {
				undo_text = text;
				delete_selection();
				if (cursor_pos < text.length()) {
					// Deleting forward is a step right and a backspace: in "abc" with the cursor
					// at 1 it goes to 2, then "b" is erased.
					set_cursor_pos(cursor_pos + 1);
					backspace();
				}
			}
			break;

		case KEY_MASK_CTRL | KEY_K:
			if (editable) {
				// Drops the bounds first, as they could point past the shortened text. In "hello"
				// with the cursor at 2, "he" remains.
				clear_selection();
				undo_text = text;
				text = text.substr(0, cursor_pos);
				set_cursor_pos(cursor_pos);
				emit_text_changed();
			}
			break;

		case KEY_MASK_CTRL | KEY_U:
			if (editable) {
				clear_selection();
				undo_text = text;
				// Keeps what follows the cursor, "llo" in the same example, so the cursor belongs
				// at 0.
				text = text.substr(cursor_pos, text.length() - cursor_pos);
				set_cursor_pos(0);
				emit_text_changed();
			}
			break;

		// the clipboard keys take only what they can act on; the others go
		// on to the window's own keys (ctrl+x quits there)
		case KEY_MASK_CTRL | KEY_X:
			if (!sel_active)
				return false;
			if (editable)
				cut_selection();
			else
				copy_selection();
			break;

		case KEY_MASK_CTRL | KEY_C:
			if (!sel_active)
				return false;
			copy_selection();
			break;

		case KEY_MASK_CTRL | KEY_V:
			if (!editable || get_clipboard().empty())
				return false;
			paste();
			break;

		case KEY_MASK_CTRL | KEY_Y:
			if (editable)
				emit_text_changed();
			break;

		case KEY_MASK_CTRL | KEY_Z:
			if (editable)
				undo();
			emit_text_changed();
			break;

		default: {
			// Keys without a printable character are left to the caller. Delete held with Ctrl,
			// Alt or Meta also arrives here and is passed on, not typed.
			if (p_unicode < FIRST_PRINTABLE || (p_keycode & KEY_CODE_MASK) == KEY_DELETE)
				return false;
			// A read-only field changes nothing but still consumes the key, since true is returned
			// below.
			if (editable) {
				String typed = typed_character(p_unicode);
				delete_selection();
				if (!typed.empty())
					insert_text(typed);
				emit_text_changed();
			}
		} break;
	}

	shift_selecting = shift;
	update();
	return true;
}

void LineEdit::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (p_button != LEFT_BUTTON)
		return;

	if (p_pressed) {
		set_cursor_at_x(p_pos.x);
		// A press on the selection keeps it for now: mouse_selecting stays false, so moving the
		// mouse does not alter it and the release clears it.
		if (sel_active && sel_begin <= cursor_pos && cursor_pos <= sel_end) {
			update();
			return;
		}
		// Resets the anchor and mouse_selecting, so both are set after it.
		clear_selection();
		mouse_selecting = true;
		sel_anchor = cursor_pos;
		update();
	} else {
		if (!mouse_selecting)
			clear_selection();
		mouse_selecting = false;
	}
}

void LineEdit::mouse_motion(const Point &p_pos, const Point &, int p_buttons) {

	if (!(p_buttons & LEFT_BUTTON_HELD) || !mouse_selecting)
		return;
	set_cursor_at_x(p_pos.x);
	update_selection();
}

void LineEdit::focus_exit() {

	editing_left_signal.call();
}

void LineEdit::window_hid() {

	// Hiding the window counts as leaving the field, just as losing the focus does.
	editing_left_signal.call();
}

/* drawing */

void LineEdit::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	const StyleBox &sb = get_stylebox(SB_LINE_EDIT_NORMAL);
	p->draw_stylebox(sb, Point(), p_size, p_exposed);
	bool focused = has_focus();
	if (focused)
		p->draw_stylebox(get_stylebox(SB_LINE_EDIT_FOCUS), Point(), p_size, p_exposed);

	int l = p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT);
	int t = p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP);
	int r = p->get_stylebox_margin(sb, StyleBox::MARGIN_RIGHT);
	int b = p->get_stylebox_margin(sb, StyleBox::MARGIN_BOTTOM);
	int m = get_constant(C_LINE_EDIT_MARGIN);
	FontID font = get_font(FONT_LINE_EDIT);
	int fh = p->get_font_height(font);
	int asc = p->get_font_ascent(font);

	// A height of 30 with style margins of 3 and m = 2 gives ih = 20; a font 16 high then starts
	// at y0 = 7.
	int ih = p_size.y - t - b - 2 * m;
	int y0 = t + m + (ih - fh) / 2;
	int right_edge = p_size.x - r - m;

	const Color &font_color = get_color(COLOR_LINE_EDIT_FONT);
	const Color &selected_color = get_color(COLOR_LINE_EDIT_FONT_SELECTED);
	const Color &selection_color = get_color(COLOR_LINE_EDIT_SELECTION);
	const Color &cursor_color = get_color(COLOR_LINE_EDIT_CURSOR);
	// the cursor shows where typing goes: a field nothing can be typed into
	// (a status, a read-only choice) shows none
	bool cursor_shown = focused && editable;

	int x = l + m;
	int i = scroll_pos;
	int len = text.length();
	for (; i < len; i++) {
		int cw = p->get_char_width(font, text[i]);
		// Only whole characters are drawn, so i ends at the first one that did not fit, or at the
		// length.
		if (x + cw > right_edge)
			break;
		bool selected = sel_active && sel_begin <= i && i < sel_end;
		// Filled before the text is drawn, or it would cover the character.
		if (selected)
			p->draw_fill_rect(Point(x, y0), Point(cw, ih), selection_color);
		p->draw_text(font, Point(x, y0 + asc), String(text[i]), selected ? selected_color : font_color);
		if (i == cursor_pos && cursor_shown)
			p->draw_fill_rect(Point(x - CURSOR_GAP, y0), Point(1, ih), cursor_color);
		x += cw;
	}
	// The loop draws the bar only before a character it has drawn; a cursor behind the last one
	// gets its bar here.
	if (i == cursor_pos && cursor_shown)
		p->draw_fill_rect(Point(x - CURSOR_GAP, y0), Point(1, ih), cursor_color);
}

LineEdit::~LineEdit() {
}

LineEdit::LineEdit(const String &p_text) :
		editable(true),
		text(p_text),
		cursor_pos(0),
		scroll_pos(0),
		max_length(0),
		sel_begin(0),
		sel_end(0),
		sel_anchor(0),
		sel_active(false),
		mouse_selecting(false),
		shift_selecting(false) {

	set_focus_mode(2);
}

} // namespace GUI
