/*
 * Looks a loop state up among the kept ones and appends it when it is new.
 */
#include "player/loop_states.h"

#include <cstring>

// Compares field by field, since padding bytes in State may differ.
bool LoopStates::same(const State &p_a, const State &p_b) {
	return p_a.order == p_b.order && p_a.row == p_b.row &&
			memcmp(p_a.loop_start_row, p_b.loop_start_row, sizeof(p_a.loop_start_row)) == 0 &&
			memcmp(p_a.loop_count, p_b.loop_count, sizeof(p_a.loop_count)) == 0;
}

bool LoopStates::visit(const State &p_state) {
	for (int i = 0; i < count; i++) {
		if (same(states[i], p_state)) {
			return false;
		}
	}
	if (count < MAX_STATES) {
		states[count++] = p_state;
	}
	return true;
}
