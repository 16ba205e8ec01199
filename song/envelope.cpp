/*
 * Keeps the nodes of an envelope in tick order and reads values between them. add_node() finds the
 * slot and opens a gap, then set_node() fits the tick between its neighbours and clamps the value.
 * Loop points are node indices, so they have to shift when nodes before them come or go. Edits
 * hold the audio lock, which has to nest, because add_node() calls set_node() while holding it.
 */
#include "song/envelope.h"

#include "core/audio_lock.h"
#include "core/error_macros.h"

#include <cmath>

namespace {
const Envelope::Node BAD_INDEX_NODE = { 0, 0 };
}

Envelope::Envelope() {
	for (int i = 0; i < MAX_NODES; i++) {
		nodes[i].tick = 0;
		nodes[i].value = 0;
	}
	max_value = 127;
	min_value = -128;
	reset();
}

// Leaves min_value and max_value alone, so the owner's range survives. Old nodes stay in the array
// but are out of reach with the count at 0.
void Envelope::reset() {
	AudioLock lock;
	node_count = 0;
	enabled = false;
	carry = false;
	loop_enabled = false;
	sustain_loop_enabled = false;
	loop_begin = 0;
	loop_end = 0;
	sustain_begin = 0;
	sustain_end = 0;
}

int Envelope::get_value_at_pos(int p_tick) const {
	int n = node_count;
	if (n > 0 && p_tick > nodes[n - 1].tick)
		return nodes[n - 1].value;
	if (n <= 1)
		return NO_VALUE;
	if (p_tick <= 0)
		return nodes[0].value;

	int i = 0;
	while (i < n && nodes[i].tick < p_tick)
		i++;
	if (i == 0) // node 0 past tick 0: nothing to interpolate from
		return nodes[0].value;
	if (i >= n)
		return nodes[n - 1].value;

	int ta = nodes[i - 1].tick, va = nodes[i - 1].value;
	int tb = nodes[i].tick, vb = nodes[i].value;
	int div = tb - ta;
	if (div == 0)
		div = 1;
	// The product is widened to 64 bits, and the division drops the fraction towards zero. From 64
	// at tick 0 to 0 at tick 30, tick 10 gives 64 + (-640 / 30) = 64 - 21 = 43.
	return va + (int)(((int64_t)(p_tick - ta) * (vb - va)) / div);
}

float Envelope::get_value_at_pos(float p_tick) const {
	int n = node_count;
	// NaN fails every ordered comparison, so it is caught here and gets the last node's value.
	if (n > 0 && (std::isnan(p_tick) || p_tick > nodes[n - 1].tick))
		return nodes[n - 1].value;
	if (n <= 1)
		return NO_VALUE;
	if (p_tick <= 0)
		return nodes[0].value;

	int i = 0;
	while (i < n && nodes[i].tick < p_tick)
		i++;
	if (i == 0)
		return nodes[0].value;
	if (i >= n)
		return nodes[n - 1].value;

	float ta = nodes[i - 1].tick, va = nodes[i - 1].value;
	float tb = nodes[i].tick, vb = nodes[i].value;
	float div = tb - ta;
	if (div == 0)
		div = 1;
	return va + ((p_tick - ta) * (vb - va)) / div;
}

void Envelope::set_node(int p_index, int p_tick, int p_value) {
	AudioLock lock;
	if (p_index < 0 || p_index >= node_count)
		return;

	int tick = p_tick;
	// Node 0 is pinned to tick 0 whatever was asked, so only its value can change.
	if (p_index == 0) {
		tick = 0;
	} else {
		int prev = nodes[p_index - 1].tick;
		bool has_next = p_index + 1 < node_count;
		int next = has_next ? nodes[p_index + 1].tick : 0;
		// Ticks stop one short of a neighbour: between nodes at 10 and 20, a request for 25
		// becomes 19 and one for 5 becomes 11.
		if (tick <= prev)
			tick = prev + 1;
		else if (has_next && tick >= next)
			tick = next - 1;
		if (tick > MAX_TICK)
			tick = MAX_TICK;
		// no free tick between the neighbours: keep the node's own tick
		// rather than put two nodes at one tick
		if (tick <= prev || (has_next && tick >= next))
			tick = nodes[p_index].tick;
	}

	int value = p_value;
	if (value > max_value)
		value = max_value;
	if (value < min_value)
		value = min_value;

	nodes[p_index].tick = (uint16_t)tick;
	nodes[p_index].value = (int16_t)value;
}

int Envelope::add_node(int p_tick, int p_value, bool p_move_loop_points) {
	if (node_count >= MAX_NODES)
		return -1;

	int tick = p_tick;
	if (node_count > 0) {
		// node 0 holds tick 0 and nothing goes past the last tick, so
		// out-of-range ticks land on a limit and meet the duplicate rule
		if (tick < 0)
			tick = 0;
		if (tick > MAX_TICK)
			tick = MAX_TICK;
	}
	for (int i = 0; i < node_count; i++) {
		if (nodes[i].tick == tick)
			return -1;
	}

	AudioLock lock;
	int idx = 0;
	for (int i = 0; i < node_count; i++) {
		if (nodes[i].tick <= tick)
			idx++;
	}
	node_count++;
	// Points at or after the new slot follow their nodes: inserting tick 10 between 0 and 30 gives
	// idx 1, and a loop end at 1 moves to 2.
	if (p_move_loop_points) {
		if (loop_begin >= idx)
			loop_begin++;
		if (loop_end >= idx)
			loop_end++;
		if (sustain_begin >= idx)
			sustain_begin++;
		if (sustain_end >= idx)
			sustain_end++;
	}
	for (int i = node_count - 1; i > idx; i--)
		nodes[i] = nodes[i - 1];
	nodes[idx].tick = 0;
	nodes[idx].value = 0;

	set_node(idx, tick, p_value);
	return idx;
}

void Envelope::delete_node(int p_index) {
	AudioLock lock;
	// Node 0 is never deleted, and deletion stops at two nodes. Since p_index is at least 1, the
	// loop points lowered below cannot drop under 0; one on the deleted node falls back to the
	// node before it.
	if (node_count < 3 || p_index < 1 || p_index >= node_count)
		return;
	if (loop_begin >= p_index)
		loop_begin--;
	if (loop_end >= p_index)
		loop_end--;
	if (sustain_begin >= p_index)
		sustain_begin--;
	if (sustain_end >= p_index)
		sustain_end--;
	for (int i = p_index; i < node_count - 1; i++)
		nodes[i] = nodes[i + 1];
	node_count--;
}

void Envelope::set_loop_begin(int p_index) {
	if (p_index < 0 || p_index >= node_count)
		return;
	AudioLock lock;
	loop_begin = (uint8_t)p_index;
	// The other end is pulled along so that begin never passes end: with a loop of 2..5, a begin
	// of 7 gives 7..7.
	if (loop_end < loop_begin)
		loop_end = loop_begin;
}

void Envelope::set_loop_end(int p_index) {
	if (p_index < 0 || p_index >= node_count)
		return;
	AudioLock lock;
	loop_end = (uint8_t)p_index;
	if (loop_begin > loop_end)
		loop_begin = loop_end;
}

void Envelope::set_sustain_loop_begin(int p_index) {
	if (p_index < 0 || p_index >= node_count)
		return;
	AudioLock lock;
	sustain_begin = (uint8_t)p_index;
	if (sustain_end < sustain_begin)
		sustain_end = sustain_begin;
}

void Envelope::set_sustain_loop_end(int p_index) {
	if (p_index < 0 || p_index >= node_count)
		return;
	AudioLock lock;
	sustain_end = (uint8_t)p_index;
	if (sustain_begin > sustain_end)
		sustain_begin = sustain_end;
}

const Envelope::Node *Envelope::get_node(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, node_count, &BAD_INDEX_NODE);
	return &nodes[p_index];
}
