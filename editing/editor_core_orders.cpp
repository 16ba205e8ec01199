/*
 * Moves a cursor through the song's order list and edits the entry under it. The edits do nothing
 * without a song and clamp the cursor before using it as an index. Typing a digit, inserting a
 * break and clearing a field end by stepping down, while inserting and deleting shift the rest of
 * the list and leave the cursor where it is.
 */
#include "editing/editor_core.h"

#include "song/song.h"

namespace {

// Pins an index to 0..MAX_ORDERS - 1, so stepping past either end of the list stays there instead
// of wrapping.
int clamp_order(int p_order) {
	if (p_order < 0)
		return 0;
	if (p_order > Song::MAX_ORDERS - 1)
		return Song::MAX_ORDERS - 1;
	return p_order;
}

enum {
	ORDERLIST_PAGE = 8,
	LAST_DIGIT = 2,
};

} // namespace

void EditorCore::orderlist_cursor_up() {
	orderlist_cursor = clamp_order(orderlist_cursor - 1);
}

void EditorCore::orderlist_cursor_down() {
	orderlist_cursor = clamp_order(orderlist_cursor + 1);
}

void EditorCore::orderlist_page_up() {
	orderlist_cursor = clamp_order(orderlist_cursor - ORDERLIST_PAGE);
}

void EditorCore::orderlist_page_down() {
	orderlist_cursor = clamp_order(orderlist_cursor + ORDERLIST_PAGE);
}

void EditorCore::orderlist_digit_left() {
	if (orderlist_digit > 0)
		orderlist_digit--;
	if (orderlist_digit > LAST_DIGIT)
		orderlist_digit = LAST_DIGIT;
}

void EditorCore::orderlist_digit_right() {
	if (orderlist_digit < LAST_DIGIT)
		orderlist_digit++;
	if (orderlist_digit < 0)
		orderlist_digit = 0;
}

void EditorCore::orderlist_set_cursor(int p_order) {
	orderlist_cursor = clamp_order(p_order);
}

void EditorCore::orderlist_type_digit(int p_digit) {
	if (!song || p_digit < 0 || p_digit > 9)
		return;
	orderlist_cursor = clamp_order(orderlist_cursor);
	int entry = song->get_order(orderlist_cursor);
	// An entry that is no pattern number counts as 0, so a digit typed over it starts from 000.
	int b = entry < Song::MAX_PATTERNS ? entry : 0;
	int value;
	// One decimal digit is replaced and the other two are kept. Typing 5 over 123 gives 523 at
	// digit 0, 153 at digit 1 and 125 at digit 2.
	switch (orderlist_digit) {
		case 0:
			value = b % 100 + 100 * p_digit;
			break;
		case 1:
			value = 100 * (b / 100) + 10 * p_digit + b % 10;
			break;
		default:
			value = b - b % 10 + p_digit;
			break;
	}
	if (value > Song::MAX_PATTERNS - 1)
		value = Song::MAX_PATTERNS - 1;
	song->set_order(orderlist_cursor, (uint8_t)value);
	// After the last digit the cursor goes on to the first digit of the next order, so a run of
	// numbers can be typed without moving by hand.
	if (orderlist_digit < LAST_DIGIT && orderlist_digit >= 0) {
		orderlist_digit++;
	} else {
		orderlist_digit = 0;
		orderlist_cursor_down();
	}
}

void EditorCore::orderlist_insert_break() {
	if (!song)
		return;
	orderlist_cursor = clamp_order(orderlist_cursor);
	song->set_order(orderlist_cursor, Song::ORDER_BREAK);
	orderlist_cursor_down();
}

void EditorCore::orderlist_clear_field() {
	if (!song)
		return;
	orderlist_cursor = clamp_order(orderlist_cursor);
	song->set_order(orderlist_cursor, Song::ORDER_NONE);
	orderlist_cursor_down();
}

void EditorCore::orderlist_insert() {
	if (!song)
		return;
	orderlist_cursor = clamp_order(orderlist_cursor);
	// Runs from the end down so that an entry is read before it is overwritten; the last one drops
	// off the list.
	for (int i = Song::MAX_ORDERS - 1; i > orderlist_cursor; i--)
		song->set_order(i, (uint8_t)song->get_order(i - 1));
	song->set_order(orderlist_cursor, Song::ORDER_NONE);
}

void EditorCore::orderlist_delete() {
	if (!song)
		return;
	orderlist_cursor = clamp_order(orderlist_cursor);
	// Runs upwards for the same reason; the freed last slot is then filled with ORDER_NONE.
	for (int i = orderlist_cursor; i < Song::MAX_ORDERS - 1; i++)
		song->set_order(i, (uint8_t)song->get_order(i + 1));
	song->set_order(Song::MAX_ORDERS - 1, Song::ORDER_NONE);
}
