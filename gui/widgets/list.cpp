/*
 * Shows a scrollable column of text rows that can be selected, renamed in place and found by
 * typing. The rows form a singly linked chain, so an index is resolved by walking from the head,
 * and code that adds or removes rows ends by bringing the range's maximum and value into line.
 * scroll_row is the first row drawn and mirrors the range's value. Single mode treats the selected
 * row as the current one, while multi mode keeps a separate cursor, and key handling and drawing
 * branch on that. Renaming needs a window first: set_in_window builds the popup editor, begin_edit
 * lays it over the row, and editor_text_entered writes the result back.
 */
#include "gui/widgets/list.h"

#include <algorithm>
#include <cstdint>

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/tab_box.h"

namespace GUI {

namespace {

const int LEFT_BUTTON = 1;
const int WHEEL_UP = 4;
const int WHEEL_DOWN = 5;
// the part of a typed code that fits one char16_t unit of search_text
const unsigned long UNICODE_BITS = 0xFFFF;

// without a painter margins count as 0, so the row arithmetic can still run
int margin_of(Painter *p_painter, const StyleBox &p_style, int p_side) {

	return p_painter ? p_painter->get_stylebox_margin(p_style, p_side) : 0;
}

} // namespace

// The rename editor. When the second press of a double click opens it over
// its row, the window sends the double click to the editor: it is still the
// list's activation of that row.
class List::RenameEditor : public LineEdit {

	List *list;

public:
	// A press inside the editor ends the link to the click that opened it. A later double click in
	// the text then starts with a press seen here and is not passed on as an activation of the
	// row.
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override {
		if (p_pressed)
			list->edit_opened_by_press = false;
		LineEdit::mouse_button(p_pos, p_button, p_pressed, p_modifiers);
	}
	void mouse_doubleclick(const Point &, int) override {
		list->editor_double_clicked();
	}

	RenameEditor(List *p_list) :
			LineEdit(String()), list(p_list) {}
};

/* metrics */

int List::get_row_height() {

	// 0 stands for "cannot be measured yet"; get_visible_rows and get_row_at test for it before
	// they divide by the height.
	Painter *p = get_painter();
	if (!p)
		return 0;
	return p->get_font_height(get_font(FONT_LIST)) + get_constant(C_LIST_SPACING);
}

int List::get_visible_rows() {

	Painter *p = get_painter();
	int rh = get_row_height();
	if (!p || rh <= 0)
		return 0;
	// Whole rows that fit between the margins: 105 pixels inside with rows of 20 give 5, and the 5
	// pixels left over show no partial row. A view smaller than its margins gives 0.
	const StyleBox &sb = get_stylebox(SB_LIST_NORMAL);
	int inner = view_size.y - p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP) - p->get_stylebox_margin(sb, StyleBox::MARGIN_BOTTOM);
	return inner > 0 ? inner / rh : 0;
}

int List::get_full_height() {

	// the height that would show every row without scrolling; it is 0 without a painter, as
	// margins and row height are then 0 too
	Painter *p = get_painter();
	const StyleBox &sb = get_stylebox(SB_LIST_NORMAL);
	return margin_of(p, sb, StyleBox::MARGIN_TOP) + margin_of(p, sb, StyleBox::MARGIN_BOTTOM) + get_row_height() * get_string_count();
}

Point List::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	return p->get_stylebox_min_size(get_stylebox(SB_LIST_NORMAL), false);
}

/* range and view */

void List::set_scroll_row(int p_row) {

	// Callers may pass a row outside the range, since the value is read back below and scroll_row
	// ends up as whatever the range accepted.
	scroll_row = p_row;
	get_range()->set_value(p_row);
	// the range may have clamped the row without a change of its value
	scroll_row = (int)get_range()->get_value();
}

void List::items_changed() {

	// Needed after each change of the row count. The maximum goes first, so that the row set
	// afterwards is held to the new count.
	get_range()->set_max(get_string_count());
	// a maximum that shrank leaves the value where it was: bring it back
	set_scroll_row(scroll_row);
}

void List::value_changed(double p_value) {

	scroll_row = (int)p_value;
	update();
}

void List::range_set() {

	// Loads the list's state into the range. The value comes last, when the limits it is held to
	// are in place.
	RangeBase *r = get_range();
	r->set_min(0);
	r->set_max(get_string_count());
	r->set_page(get_visible_rows());
	r->set_step(1);
	r->set_value(scroll_row);
}

void List::resized(const Point &p_new_size) {

	view_size = p_new_size;
	// the page is counted in whole rows, so it has to follow the height of the view
	get_range()->set_page(get_visible_rows());
}

void List::scroll_into_view() {

	// Moves the view no further than needed. With 5 visible rows and row 12 as target, the view
	// starts at 12 - 5 + 1 = 8 and shows rows 8 to 12. The second test reads the scroll_row the
	// first may have changed, so with no visible rows the target itself becomes the first row.
	int target = multi_select ? cursor : get_selected(0);
	int v = get_visible_rows();
	if (target >= scroll_row + v)
		set_scroll_row(target - v + 1);
	if (target < scroll_row)
		set_scroll_row(target);
}

int List::get_scroll_row() const {

	return scroll_row;
}

/* settings */

void List::set_multi_select(bool p_multi) {

	multi_select = p_multi;
	update();
}

bool List::is_multi_select() const {

	return multi_select;
}

void List::set_hover_tracking(bool p_tracking) {

	hover_tracking = p_tracking;
	update();
}

void List::set_editable(bool p_editable) {

	editable = p_editable;
}

bool List::is_editable() const {

	return editable;
}

void List::set_number_base(int p_base) {

	// a negative base turns the row numbers off; otherwise it is the number shown for row 0
	number_base = p_base;
}

void List::set_number_digits(int p_digits) {

	// a width out of range is ignored and the old one stays
	if (p_digits < 0 || p_digits > MAX_NUMBER_DIGITS)
		return;
	number_digits = p_digits;
}

int List::get_number_digits() const {

	return number_digits;
}

void List::set_incremental_search(bool p_on) {

	incremental_search = p_on;
}

void List::set_editor_max_length(int p_length) {

	if (p_length <= 0)
		return;
	editor_max_length = p_length;
	// the editor may not exist yet; set_in_window hands it the stored limit when it is built
	if (editor)
		editor->set_max_length(p_length);
}

int List::get_editor_max_length() const {

	return editor_max_length;
}

/* items */

List::Item *List::get_item(int p_index) const {

	// Null for a negative index or one past the end. Each call walks from the head, so loops over
	// many rows follow next instead.
	if (p_index < 0)
		return nullptr;
	Item *it = items;
	for (int i = 0; it && i < p_index; i++)
		it = it->next;
	return it;
}

void List::insert_string(const String &p_text, int p_position) {

	Item *item = new Item(p_text);
	// Position 0 puts the item first. A negative position or one past the end finds no predecessor
	// and appends: with 3 items, position 7 looks up item 6, gets null and walks to the last.
	Item *before = p_position > 0 ? get_item(p_position - 1) : nullptr;
	if (!items || p_position == 0) {
		item->next = items;
		items = item;
	} else {
		if (!before) {
			before = items;
			while (before->next)
				before = before->next;
		}
		item->next = before->next;
		before->next = item;
	}
	update();
	items_changed();
}

void List::add_string_sorted(const String &p_text) {

	Item *item = new Item(p_text);
	// link points at the pointer to be changed, either the head or some item's next, so an
	// insertion at the front needs no case of its own. Stepping over equal texts puts the new item
	// after them: "cherry" added to "apple", "Cherry" goes last.
	Item **link = &items;
	while (*link && p_text.nocase_compare((*link)->text) >= 0)
		link = &(*link)->next;
	item->next = *link;
	*link = item;
	update();
	items_changed();
}

namespace {

// add_string_sorted's order (String::nocase_compare: ASCII letters folded to
// capitals, then code unit by code unit, a proper prefix first) as one
// buffer of folded texts, so that a sort of many reads memory in a row
class FoldedTexts {
	// A text's place in units, kept as an offset because the buffer can move while it grows.
	// arrival is the text's index in the vector passed in.
	struct Span {
		uint32_t from;
		uint32_t length;
		uint32_t arrival;
	};
	std::vector<char16_t> units;
	std::vector<Span> spans;

public:
	explicit FoldedTexts(const std::vector<String> &p_texts) {
		spans.reserve(p_texts.size());
		for (const String &text : p_texts) {
			Span span = { (uint32_t)units.size(), (uint32_t)text.length(), (uint32_t)spans.size() };
			const char16_t *c = text.c_str();
			for (uint32_t i = 0; i < span.length; i++)
				units.push_back((c[i] >= 'a' && c[i] <= 'z') ? (char16_t)(c[i] - ('a' - 'A')) : c[i]);
			spans.push_back(span);
		}
	}
	// the arrival indexes in sorted order; equal texts keep their arrival order
	std::vector<uint32_t> sorted() {
		const char16_t *u = units.data();
		// std::sort does not keep equal elements in order by itself, so arrival decides ties. For
		// "b", "A", "a" the folded texts are B, A, A and the resulting order is 1, 2, 0.
		std::sort(spans.begin(), spans.end(), [u](const Span &p_a, const Span &p_b) {
			uint32_t n = p_a.length < p_b.length ? p_a.length : p_b.length;
			for (uint32_t i = 0; i < n; i++) {
				if (u[p_a.from + i] != u[p_b.from + i])
					return u[p_a.from + i] < u[p_b.from + i];
			}
			if (p_a.length != p_b.length)
				return p_a.length < p_b.length;
			return p_a.arrival < p_b.arrival;
		});
		std::vector<uint32_t> order;
		order.reserve(spans.size());
		for (const Span &span : spans)
			order.push_back(span.arrival);
		return order;
	}
};

} // namespace

void List::add_strings_sorted(const std::vector<String> &p_texts) {

	if (p_texts.empty())
		return;
	// the items there are stay before equal texts added
	Item **link = &items;
	// sorted() returns a vector of plain indexes, so the loop does not depend on the FoldedTexts
	// temporary.
	for (uint32_t index : FoldedTexts(p_texts).sorted()) {
		Item *item = new Item(p_texts[index]);
		while (*link && item->text.nocase_compare((*link)->text) >= 0)
			link = &(*link)->next;
		item->next = *link;
		*link = item;
		// The next text sorts at or after this one, so the search goes on from here. The whole
		// batch is merged in one pass over the chain instead of one walk per text.
		link = &item->next;
	}
	update();
	items_changed();
}

void List::set_string(const String &p_text, int p_index) {

	// An index without an item changes nothing. The item keeps its place even if the new text
	// would sort elsewhere, and the row count stays, so the range needs no update.
	Item *item = get_item(p_index);
	if (item)
		item->text = p_text;
	update();
}

void List::remove_string(int p_index) {

	if (p_index < 0)
		return;
	// after the walk, link is the pointer that leads to the item, so removing the first one works
	// like any other
	Item **link = &items;
	for (int i = 0; *link && i < p_index; i++)
		link = &(*link)->next;
	Item *item = *link;
	if (!item)
		return;
	*link = item->next;
	delete item;

	// Keeps the cursor on its item when an earlier row goes: cursor 3 becomes 2 when row 1 is
	// removed. If the cursor's own row goes, the cursor moves to the row above, or stays at 0.
	if (p_index <= cursor && cursor > 0)
		cursor--;
	int count = get_string_count();
	if (cursor >= count)
		cursor = count > 0 ? count - 1 : 0;

	// the open rename editor stays on its item or closes with it
	if (editor_window && editor_window->is_visible()) {
		if (p_index == edit_index)
			end_edit();
		else if (p_index < edit_index)
			edit_index--;
	}

	update();
	items_changed();
}

void List::clear() {

	while (items) {
		Item *next = items->next;
		delete items;
		// next was read before the delete, since the item's memory is gone after it
		items = next;
	}
	end_edit();
	scroll_row = 0;
	cursor = 0;
	// the value goes back to 0 before the maximum drops, because lowering the maximum does not
	// move the value
	set_scroll_row(0);
	get_range()->set_max(0);
	update();
}

int List::get_string_count() const {

	int n = 0;
	for (Item *it = items; it; it = it->next)
		n++;
	return n;
}

String List::get_string(int p_index) const {

	Item *item = get_item(p_index);
	return item ? item->text : String();
}

int List::find_string(const String &p_text) const {

	int i = 0;
	for (Item *it = items; it; it = it->next, i++) {
		if (it->text == p_text)
			return i;
	}
	return -1;
}

/* selection */

void List::select(int p_index, bool p_clear_others) {

	// In single mode the other rows are deselected whatever p_clear_others says. An index that
	// matches no row, such as -1, can therefore clear the selection; item_selected_signal is then
	// not sent. In multi mode selection_changed_signal is sent in either case.
	bool found = false;
	int i = 0;
	for (Item *it = items; it; it = it->next, i++) {
		if (i == p_index) {
			it->selected = true;
			found = true;
		} else if (!multi_select || p_clear_others) {
			it->selected = false;
		}
	}
	if (found)
		item_selected_signal.call(p_index);
	if (multi_select)
		selection_changed_signal.call();
	update();
}

void List::unselect(int p_index) {

	Item *item = get_item(p_index);
	if (!item)
		return;
	item->selected = false;
	update();
	selection_changed_signal.call();
}

bool List::is_selected(int p_index) const {

	Item *item = get_item(p_index);
	return item ? item->selected : false;
}

int List::get_selected_count() const {

	int n = 0;
	for (Item *it = items; it; it = it->next)
		n += it->selected ? 1 : 0;
	return n;
}

int List::get_selected(int p_n) const {

	int i = 0;
	for (Item *it = items; it; it = it->next, i++) {
		// p_n drops only on selected rows, as && skips the decrement on the others. With rows 2
		// and 5 selected and p_n 1, row 2 lowers it to 0 and row 5 is returned.
		if (it->selected && p_n-- == 0)
			return i;
	}
	return -1;
}

String List::get_selected_string(int p_n) const {

	// with fewer selected rows than asked for, the index is -1 and the text comes back empty
	return get_string(get_selected(p_n));
}

void List::set_cursor(int p_index) {

	// single mode has no cursor of its own to move, so the row is selected, which sends
	// item_selected_signal
	if (!multi_select) {
		select(p_index, false);
		update();
		return;
	}
	if (p_index < 0 || p_index >= get_string_count())
		return;
	// cursor_moved_signal is not sent here; it belongs to moves made by key or mouse
	cursor = p_index;
	scroll_into_view();
	update();
}

int List::get_cursor() const {

	return cursor;
}

int List::get_hover_row() const {

	return hover_row;
}

String List::get_search_text() const {

	return search_text;
}

/* rename editor */

void List::set_in_window() {

	Window *w = get_window();
	// the popup is a child of the list's window, so it can be built only once there is one, and it
	// is kept while that window stays the same
	if (!w || (editor_window && editor_window->get_parent() == w))
		return;

	editor_window = new Window(w, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	VBC *box = new VBC;
	box->set_stylebox(get_stylebox(SB_LIST_EDITOR_BG));
	editor_window->set_root_frame(box);
	editor = new RenameEditor(this);
	box->add_frame(editor, 1);
	editor->grab_focus();
	editor->set_max_length(editor_max_length);
}

void List::begin_edit(int p_index) {

	// leaves the popup as it is when there is no editor or no such row; callers check is_visible
	// to learn whether it opened
	if (!editor_window || !get_item(p_index))
		return;

	Painter *p = get_painter();
	const StyleBox &sb = get_stylebox(SB_LIST_NORMAL);
	int l = margin_of(p, sb, StyleBox::MARGIN_LEFT);
	int t = margin_of(p, sb, StyleBox::MARGIN_TOP);
	int r = margin_of(p, sb, StyleBox::MARGIN_RIGHT);
	int rh = get_row_height();

	// the row's place on screen, counted from the first row drawn
	Point pos = get_global_pos() + Point(l, t + rh * (p_index - scroll_row));
	editor_window->set_size(Point(view_size.x - l - r, rh));
	// The window may end up taller than the row it was asked to match, so its real height is read
	// back and the surplus split above and below. A height of 26 over a row of 20 moves it up by
	// 3.
	int real_h = editor_window->get_size().y;
	pos.y -= (real_h - rh) / 2;
	editor_window->set_pos(pos);

	editor->set_text(get_string(p_index));
	editor_window->show();
	editor->text_entered_signal.connect(this, &List::editor_text_entered);
	// remove_string keeps this index on the same item while the editor is open
	edit_index = p_index;
}

void List::end_edit() {

	// Closes without saving: typed text reaches the item only through editor_text_entered.
	if (editor_window && editor_window->is_visible())
		editor_window->hide();
}

void List::editor_text_entered(String p_text) {

	if (!editor_window)
		return;
	if (!get_item(edit_index)) {
		end_edit(); // the item is gone
		return;
	}
	String text = p_text;
	if (text.length() > editor_max_length)
		text = text.substr(0, editor_max_length);
	// The item is changed and the popup hidden before the signal, so receivers already find the
	// new text in the list.
	set_string(text, edit_index);
	editor_window->hide();
	item_edited_signal.call(edit_index, text);
}

void List::editor_double_clicked() {

	// Counts only while the flag set by the list's own mouse press still stands. It is used up at
	// once, so one opening press yields at most one activation.
	if (!edit_opened_by_press)
		return;
	edit_opened_by_press = false;
	item_activated_signal.call(edit_index);
}

Window *List::get_editor_window() const {

	return editor_window;
}

LineEdit *List::get_editor() const {

	return editor;
}

/* type-ahead */

void List::remove_search_timer() {

	if (search_timer == -1)
		return;
	// the window may be gone by now; the id is reset to -1, meaning no timer, either way
	Timer *t = get_window() ? get_window()->get_timer() : nullptr;
	if (t)
		t->remove_timer(search_timer);
	search_timer = -1;
}

void List::search_timeout() {

	// the pause after the last matching key has run out, so the next key starts a new search
	if (search_timer == -1)
		return;
	search_text = String();
	remove_search_timer();
}

void List::type_ahead(unsigned long p_unicode) {

	Timer *t = get_window() ? get_window()->get_timer() : nullptr;
	if (!t)
		return;

	// Letters add up to a prefix, compared without case against each text stripped of outer
	// blanks. With "Banana" and "Bar", typing b and then a stays on Banana, and r moves on to Bar.
	search_text += (char16_t)(p_unicode & UNICODE_BITS);

	int i = 0;
	for (Item *it = items; it; it = it->next, i++) {
		if (it->text.strip().find_nocase(search_text) != 0)
			continue;
		// The old timer has to go first, or it would still fire and cut the prefix short. The wait
		// thus starts again with each matching key.
		remove_search_timer();
		search_timer = t->create_timer(Method(this, &List::search_timeout), SEARCH_RESET_MS);
		if (multi_select)
			cursor = i;
		else
			select(i, false);
		scroll_into_view();
		if (multi_select)
			update();
		return;
	}
	// no row starts with the prefix, so it is dropped and the next key begins afresh
	search_text = String();
}

/* keys */

bool List::key_single(unsigned long p_code) {

	int n = get_string_count();
	int v = get_visible_rows();
	int s = scroll_row;
	// -1 when nothing is selected; Down then selects row 0 and Up does nothing
	int f = get_selected(0);

	switch (p_code) {
		case KEY_DOWN:
			if (f < n - 1) {
				int t = f + 1;
				if (t >= s + v)
					set_scroll_row(t - v + 1);
				select(t, false);
				update();
			}
			return true;
		case KEY_UP:
			if (f > 0) {
				int t = f - 1;
				if (s > t)
					set_scroll_row(t);
				select(t, false);
				update();
			}
			return true;
		case KEY_HOME:
			set_scroll_row(0);
			select(0, false);
			update();
			return true;
		case KEY_END: {
			int t = n - 1;
			// scrolls so that the target becomes the lowest visible row: target 12 with 5 visible
			// rows starts the view at 8
			if (s + v <= t)
				set_scroll_row(t - v + 1);
			select(t, false);
			update();
		}
			return true;
		case KEY_PAGEUP: {
			// half a page up, held at the first row: from row 12 with 10 visible rows to row 7
			int t = f - v / 2;
			if (t < 0)
				t = 0;
			if (s > t)
				set_scroll_row(t);
			select(t, false);
			update();
		}
			return true;
		case KEY_PAGEDOWN: {
			int t = f + v;
			if (t > n - 1)
				t = n - 1;
			if (s + v <= t)
				set_scroll_row(t - v + 1);
			select(t, false);
			update();
		}
			return true;
		// reported as used, so a space does not get into the type-ahead prefix
		case KEY_SPACE:
			return true;
		default:
			return false;
	}
}

bool List::key_multi(unsigned long p_code) {

	// Moving the cursor leaves the selection alone; Space toggles the row under it. The view
	// follows the cursor and cursor_moved_signal reports the new row.
	int n = get_string_count();
	int v = get_visible_rows();

	switch (p_code) {
		case KEY_DOWN:
			if (cursor < n - 1) {
				cursor++;
				if (cursor >= scroll_row + v)
					set_scroll_row(cursor - v + 1);
				cursor_moved_signal.call(cursor);
				update();
			}
			return true;
		case KEY_UP:
			if (cursor > 0) {
				cursor--;
				if (cursor < scroll_row)
					set_scroll_row(cursor);
				cursor_moved_signal.call(cursor);
				update();
			}
			return true;
		case KEY_HOME:
			cursor = 0;
			set_scroll_row(0);
			update();
			cursor_moved_signal.call(0);
			return true;
		case KEY_END:
			cursor = n - 1;
			if (cursor >= scroll_row + v)
				set_scroll_row(cursor - v + 1);
			update();
			cursor_moved_signal.call(cursor);
			return true;
		case KEY_PAGEUP:
			cursor -= v / 2;
			if (cursor < 0)
				cursor = 0;
			if (cursor < scroll_row)
				set_scroll_row(cursor);
			update();
			cursor_moved_signal.call(cursor);
			return true;
		case KEY_PAGEDOWN:
			cursor += v;
			if (cursor > n - 1)
				cursor = n - 1;
			if (cursor >= scroll_row + v)
				set_scroll_row(cursor - v + 1);
			update();
			cursor_moved_signal.call(cursor);
			return true;
		case KEY_SPACE:
			if (is_selected(cursor))
				unselect(cursor);
			else
				select(cursor, false);
			return true;
		default:
			return false;
	}
}

void List::key_return() {

	if (editable) {
		int index = multi_select ? cursor : get_selected(0);
		// an editor opened by key has no opening press, so a double click in it must not activate
		// the row
		edit_opened_by_press = false;
		begin_edit(index);
		// begin_edit may have refused, and without a window there is no editor to call
		if (editor_window && editor_window->is_visible())
			editor->select_all();
		return;
	}
	// gives receivers of the two signals a selected row to work with
	if (multi_select && get_selected_count() == 0)
		select(cursor, false);
	return_pressed_signal.call();
	item_activated_signal.call(multi_select ? cursor : get_selected(0));
}

bool List::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (!p_pressed)
		return false;

	// the modifier bits are masked off, so the navigation keys act the same with or without them
	unsigned long code = p_keycode & KEY_CODE_MASK;
	if (code == KEY_RETURN) {
		key_return();
		return true;
	}
	// navigation goes first; keys it uses do not reach the type-ahead
	if (multi_select ? key_multi(code) : key_single(code))
		return true;

	if (p_unicode != 0 && incremental_search)
		type_ahead(p_unicode);
	// a key taken by the type-ahead is still reported as unused
	return false;
}

/* mouse */

// the item index under the point, or -1 above the rows or without rows
int List::get_row_at(const Point &p_pos, bool p_limit_to_visible) {

	int rh = get_row_height();
	int y = p_pos.y - margin_of(get_painter(), get_stylebox(SB_LIST_NORMAL), StyleBox::MARGIN_TOP);
	// The sign is tested before the division, which rounds toward zero: -5 / 20 is 0 and would
	// pass for the first row.
	if (y < 0 || rh <= 0)
		return -1;
	if (p_limit_to_visible && y / rh >= get_visible_rows())
		return -1;
	// The row count is not consulted, so the index can lie past the last item. Without the limit
	// it can also lie below the visible rows.
	return y / rh + scroll_row;
}

void List::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) {

	if (!p_pressed)
		return;

	if (p_button == WHEEL_UP) {
		// the wheel moves the view through the range and leaves selection and cursor alone
		get_range()->set_value(get_range()->get_value() - WHEEL_ROWS);
		return;
	}
	if (p_button == WHEEL_DOWN) {
		get_range()->set_value(get_range()->get_value() + WHEEL_ROWS);
		return;
	}
	if (p_button != LEFT_BUTTON)
		return;

	int index = get_row_at(p_pos, true);
	if (index < 0)
		return;

	// Ctrl toggles one row and keeps the others; in single mode it has no effect here
	if (multi_select && (p_modifiers & KEY_MASK_CTRL)) {
		if (is_selected(index))
			unselect(index);
		else
			select(index, false);
	} else if (editable && is_selected(index)) {
		// A first press selects the row and a press on a row already selected renames it. The flag
		// lets the editor hand back a double click whose second press opened it.
		begin_edit(index);
		edit_opened_by_press = true;
	} else {
		select(index, true);
	}
	cursor = index;
	if (multi_select)
		cursor_moved_signal.call(index);
}

void List::mouse_doubleclick(const Point &p_pos, int) {

	int index = get_row_at(p_pos, true);
	if (index < 0)
		return;
	item_activated_signal.call(index);
}

void List::mouse_motion(const Point &p_pos, const Point &, int) {

	if (!hover_tracking)
		return;
	// no limit to visible rows here; above the first row the last hover row is kept
	int row = get_row_at(p_pos, false);
	if (row < 0)
		return;
	if (row != hover_row)
		update();
	hover_row = row;
}

/* drawing */

String List::get_row_text(int p_index, const Item *p_item) {

	// The number is padded with zeros to number_digits: row 4 with base 1 and 3 digits starts with
	// "005". A longer number is not cut.
	if (number_base < 0)
		return p_item->text;
	String number = String::num(p_index + number_base, -1);
	while (number.length() < number_digits)
		number = String("0") + number;
	return number + String(" ") + p_item->text;
}

void List::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	const StyleBox &sb = get_stylebox(SB_LIST_NORMAL);
	p->draw_stylebox(sb, Point(), p_size, p_exposed);
	bool focused = has_focus();
	if (focused)
		p->draw_stylebox(get_stylebox(SB_LIST_FOCUS), Point(), p_size, p_exposed);

	int l = p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT);
	int t = p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP);
	int r = p->get_stylebox_margin(sb, StyleBox::MARGIN_RIGHT);
	int hmargin = get_constant(C_LIST_HMARGIN);
	int spacing = get_constant(C_LIST_SPACING);
	FontID font = get_font(FONT_LIST);
	int inner_w = view_size.x - l - r;
	int text_x = l + hmargin;
	int text_w = inner_w - 2 * hmargin;
	// half the row spacing goes above the text and the rest below: an ascent of 12 with a spacing
	// of 4 puts the baseline 14 below the row's top
	int baseline = p->get_font_ascent(font) + spacing / 2;
	int rh = get_row_height();
	int v = get_visible_rows();

	const Color &font_color = get_color(COLOR_LIST_FONT);
	const Color &selected_color = get_color(COLOR_LIST_FONT_SELECTED);

	// one walk to the first visible row, then along next, so drawing does not search the chain
	// again for each row
	Item *it = get_item(scroll_row);
	for (int i = scroll_row; it && i - scroll_row < v; i++, it = it->next) {
		int y = t + rh * (i - scroll_row);
		if (it->selected)
			p->draw_stylebox(get_stylebox(SB_LIST_SELECTED), Point(l, y), Point(inner_w, rh), p_exposed);
		p->draw_text(font, Point(text_x, y + baseline), get_row_text(i, it), it->selected ? selected_color : font_color, text_w);
		// Multi mode marks the cursor, and only with focus. Single mode uses the same box for the
		// row under the mouse when hover tracking is on.
		bool cursor_here = multi_select ? (i == cursor && focused) : (hover_tracking && i == hover_row);
		if (cursor_here)
			p->draw_stylebox(get_stylebox(SB_LIST_CURSOR), Point(text_x, y + spacing / 2), Point(text_w, rh - spacing), p_exposed);
	}
}

String List::get_type() {

	return "List";
}

List::~List() {

	// the timer's callback points at this list and must not outlive it
	remove_search_timer();
	while (items) {
		Item *next = items->next;
		delete items;
		items = next;
	}
	delete editor_window;
}

// -1 means none for hover_row, edit_index and search_timer, and no numbers for number_base. The
// editor stays null until set_in_window builds it.
List::List() :
		cursor(0),
		scroll_row(0),
		items(nullptr),
		multi_select(false),
		editable(false),
		hover_tracking(false),
		hover_row(-1),
		number_base(-1),
		number_digits(0),
		editor_max_length(DEFAULT_EDITOR_MAX_LENGTH),
		editor_window(nullptr),
		editor(nullptr),
		edit_index(-1),
		edit_opened_by_press(false),
		incremental_search(true),
		search_timer(-1) {

	set_focus_mode(2);
	RangeBase *r = get_range();
	r->set_min(0);
	r->set_max(0);
	r->set_step(1);
	r->set_value(0);
}

} // namespace GUI
