#ifndef PLAYED_ROWS_H
#define PLAYED_ROWS_H

#include <cstdint>

#include "song/pattern.h"
#include "song/song.h"

// The rows of a song play that were read, by order and row: a render ends
// when a row is about to be read a second time. A pattern loop going back
// forgets the rows it repeats, so only a jump, a break or the order list's
// wrap back onto a played row counts as a repeat.
class PlayedRows {
public:
	enum {
		ORDERS = Song::MAX_ORDERS,
		ROWS = Pattern::MAX_LENGTH
	};

	// forgets every row
	void clear();
	// Marks the row as played; false when it was played already. Positions
	// outside the song are never marked and never repeat.
	bool visit(int p_order, int p_row);
	bool was_played(int p_order, int p_row) const;
	// forgets rows p_from..p_to (inclusive) of the order
	void forget(int p_order, int p_from, int p_to);

	PlayedRows() { clear(); }

private:
	uint8_t bits[ORDERS * ROWS / 8];

	static bool inside(int p_order, int p_row);
};

#endif
