/*
 * Keeps one bit for each row and, beside the bits, a history of the marks in the order they were
 * made. visit adds to both, and forget_since walks the history back to undo marks, which works
 * only while none was lost.
 */
#include "player/played_rows.h"

#include <cstring>

static_assert((PlayedRows::ORDERS * PlayedRows::ROWS) % 8 == 0, "whole bytes of rows");

bool PlayedRows::inside(int p_order, int p_row) {
	return p_order >= 0 && p_order < ORDERS && p_row >= 0 && p_row < ROWS;
}

void PlayedRows::clear() {
	memset(bits, 0, sizeof(bits));
	history_count = 0;
	history_lost = false;
}

void PlayedRows::unmark(int p_bit) {
	bits[p_bit >> 3] &= (uint8_t)~(1u << (p_bit & 7));
}

bool PlayedRows::visit(int p_order, int p_row) {
	if (!inside(p_order, p_row)) {
		return true;
	}
	int bit = p_order * ROWS + p_row;
	uint8_t mask = (uint8_t)(1u << (bit & 7));
	if (bits[bit >> 3] & mask) {
		return false;
	}
	bits[bit >> 3] |= mask;
	if (history_count < HISTORY) {
		history[history_count++] = (uint32_t)bit;
	} else {
		// The bit is set all the same, so visit and was_played stay right; forget_since fails from
		// here until clear.
		history_lost = true;
	}
	return true;
}

bool PlayedRows::forget_since(int p_order, int p_row) {
	if (history_lost || !inside(p_order, p_row)) {
		return false;
	}
	uint32_t bit = (uint32_t)(p_order * ROWS + p_row);
	// Searches from the newest mark, as forget leaves the history alone and a row played again
	// then stands in it twice.
	int from = history_count - 1;
	while (from >= 0 && history[from] != bit) {
		from--;
	}
	if (from < 0) {
		return false;
	}
	for (int i = from; i < history_count; i++) {
		unmark((int)history[i]);
	}
	history_count = from;
	return true;
}

bool PlayedRows::was_played(int p_order, int p_row) const {
	if (!inside(p_order, p_row)) {
		return false;
	}
	int bit = p_order * ROWS + p_row;
	return (bits[bit >> 3] >> (bit & 7)) & 1;
}

void PlayedRows::forget(int p_order, int p_from, int p_to) {
	if (p_from < 0) {
		p_from = 0;
	}
	if (p_to >= ROWS) {
		p_to = ROWS - 1;
	}
	if (p_order < 0 || p_order >= ORDERS) {
		return;
	}
	for (int r = p_from; r <= p_to; r++) {
		unmark(p_order * ROWS + r);
	}
}
