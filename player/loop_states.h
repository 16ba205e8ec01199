#ifndef LOOP_STATES_H
#define LOOP_STATES_H

#include "song/song.h"

#include <cstdint>

// The pattern-loop states a render has jumped back into: the position and
// every channel's loop start and count. Meeting one a second time means the
// loops repeat each other for ever.
class LoopStates {
public:
	enum {
		MAX_STATES = 256 // further states are not kept
	};

	struct State {
		int order;
		int row;
		int16_t loop_start_row[Song::MAX_CHANNELS];
		int8_t loop_count[Song::MAX_CHANNELS];
	};

	void clear() { count = 0; }
	// Keeps the state; false when it was kept already.
	bool visit(const State &p_state);

	LoopStates() { clear(); }

private:
	State states[MAX_STATES];
	int count;

	static bool same(const State &p_a, const State &p_b);
};

#endif
