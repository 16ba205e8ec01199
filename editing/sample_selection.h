#ifndef SAMPLE_SELECTION_H
#define SAMPLE_SELECTION_H

// A range of frames marked in a sample; begin and end may be in either order.
class SampleSelection {
	bool active = false;
	int begin = 0;
	int end = 0;
	int limit = -1; // largest frame begin and end may take; -1 = none

	int clamp(int p_frame) const;

public:
	void clear();
	void set_begin(int p_frame);
	void set_end(int p_frame);
	int get_begin() const { return begin; }
	int get_end() const { return end; }
	void set_active(bool p_active) { active = p_active; }
	bool is_active() const { return active; }
	void set_limit(int p_limit) { limit = p_limit; }
	int get_limit() const { return limit; }

	int get_min() const { return begin < end ? begin : end; }
	int get_max() const { return begin < end ? end : begin; }
	int get_span() const { return get_max() - get_min(); }
	bool contains(int p_frame) const;
};

#endif
