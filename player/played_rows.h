#ifndef PLAYED_ROWS_H
#define PLAYED_ROWS_H

#include <cstdint>

#include "song/pattern.h"
#include "song/song.h"

// The rows of a song play that were read, by order and row: a render ends
// when a row is about to be read a second time. A pattern loop going back
// forgets the rows it repeats (also rows of other orders that a break or
// jump inside the loop led to), so only a jump, a break or the order list's
// wrap back onto a played row counts as a repeat.
class PlayedRows {
public:
	enum {
		ORDERS = Song::MAX_ORDERS,
		ROWS = Pattern::MAX_LENGTH,
		HISTORY = 16384 // marks kept in their order; beyond it forget_since fails
	};

	// forgets every row
	void clear();
	// Marks the row as played; false when it was played already. Positions
	// outside the song are never marked and never repeat.
	bool visit(int p_order, int p_row);
	bool was_played(int p_order, int p_row) const;
	// forgets rows p_from..p_to (inclusive) of the order
	void forget(int p_order, int p_from, int p_to);
	// Forgets every row marked since the row was last marked, that row
	// included; false (and nothing forgotten) when the rows marked since are
	// not all known.
	bool forget_since(int p_order, int p_row);

	PlayedRows() { clear(); }

private:
	uint8_t bits[ORDERS * ROWS / 8];
	uint32_t history[HISTORY]; // bit numbers of the marks, oldest first
	int history_count;
	bool history_lost; // a mark did not fit

	static bool inside(int p_order, int p_row);
	void unmark(int p_bit);
};

#endif
