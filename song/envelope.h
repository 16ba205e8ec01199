#ifndef ENVELOPE_H
#define ENVELOPE_H

#include <cstdint>

// Up to 25 nodes with a loop and a sustain loop. Node 0 sits at tick 0, ticks
// strictly increase and stay <= 9999, values stay inside the value range set
// by the owner. Node and loop edits take the audio lock (the player walks the
// nodes while a note plays). Plain data: copying it copies the envelope.
class Envelope {
public:
	static constexpr int MAX_NODES = 25;
	static constexpr int MAX_TICK = 9999;
	static constexpr int NO_VALUE = -5000;

	struct Node {
		uint16_t tick;
		int16_t value;
	};

private:
	Node nodes[MAX_NODES];
	int8_t node_count;
	bool enabled;
	bool carry;
	bool loop_enabled;
	uint8_t loop_begin;
	uint8_t loop_end;
	bool sustain_loop_enabled;
	uint8_t sustain_begin;
	uint8_t sustain_end;
	int8_t max_value;
	int8_t min_value;

public:
	void reset();

	int get_value_at_pos(int p_tick) const;
	float get_value_at_pos(float p_tick) const;

	void set_node(int p_index, int p_tick, int p_value);
	int add_node(int p_tick, int p_value, bool p_move_loop_points); // -1 = refused
	void delete_node(int p_index);

	void set_loop_begin(int p_index);
	void set_loop_end(int p_index);
	void set_sustain_loop_begin(int p_index);
	void set_sustain_loop_end(int p_index);
	int get_loop_begin() const { return loop_begin; }
	int get_loop_end() const { return loop_end; }
	int get_sustain_loop_begin() const { return sustain_begin; }
	int get_sustain_loop_end() const { return sustain_end; }

	void set_enabled(bool p_enabled) { enabled = p_enabled; }
	void set_carry_enabled(bool p_enabled) { carry = p_enabled; }
	void set_loop_enabled(bool p_enabled) { loop_enabled = p_enabled; }
	void set_sustain_loop_enabled(bool p_enabled) { sustain_loop_enabled = p_enabled; }
	bool is_enabled() const { return enabled; }
	bool is_carry_enabled() const { return carry; }
	bool is_loop_enabled() const { return loop_enabled; }
	bool is_sustain_loop_enabled() const { return sustain_loop_enabled; }

	// range node values are clamped to (volume 0..64, panning and pitch -32..32)
	void set_max_value(int p_max) { max_value = (int8_t)p_max; }
	void set_min_value(int p_min) { min_value = (int8_t)p_min; }
	int get_max_value() const { return max_value; }
	int get_min_value() const { return min_value; }

	int get_node_count() const { return node_count; }
	// the node itself, read-only (set_node changes it); a bad index gives a
	// constant node at tick 0 with value 0
	const Node *get_node(int p_index) const;

	Envelope();
};

#endif
