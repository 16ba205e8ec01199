#ifndef SAMPLE_H
#define SAMPLE_H

#include "core/sample_manager.h"

#include <cstdint>

// One sample slot of the song: playback parameters and the id of its data
// in the sample store. The slot owns the data: reset and destruction
// destroy it, copying copies it into a new store entry.
class Sample {
public:
	static constexpr int NAME_LEN = 26; // the bytes of the name field

private:
	char name[NAME_LEN + 1];
	uint8_t default_volume;
	uint8_t global_volume;
	bool pan_enabled;
	uint8_t pan;
	int vibrato_type; // 0 sine, 1 ramp down, 2 square, 3 random
	uint8_t vibrato_speed;
	uint8_t vibrato_depth;
	uint8_t vibrato_rate;
	Sample_ID id;

public:
	const char *get_name() const { return name; }
	void set_name(const char *p_name);
	// the field's bytes as they are, zeros inside included (p_len at most NAME_LEN)
	void set_name_field(const char *p_field, int p_len);

	void set_default_volume(uint8_t p_volume) { default_volume = p_volume; }
	uint8_t get_default_volume() const { return default_volume; }
	void set_global_volume(uint8_t p_volume) { global_volume = p_volume; }
	uint8_t get_global_volume() const { return global_volume; }
	void set_pan_enabled(bool p_enabled) { pan_enabled = p_enabled; }
	bool get_pan_enabled() const { return pan_enabled; }
	void set_pan(uint8_t p_pan) { pan = p_pan; }
	uint8_t get_pan() const { return pan; }
	void set_vibrato_type(int p_type) { vibrato_type = p_type; }
	int get_vibrato_type() const { return vibrato_type; }
	void set_vibrato_speed(uint8_t p_speed) { vibrato_speed = p_speed; }
	uint8_t get_vibrato_speed() const { return vibrato_speed; }
	void set_vibrato_depth(uint8_t p_depth) { vibrato_depth = p_depth; }
	uint8_t get_vibrato_depth() const { return vibrato_depth; }
	void set_vibrato_rate(uint8_t p_rate) { vibrato_rate = p_rate; }
	uint8_t get_vibrato_rate() const { return vibrato_rate; }

	// Attaches data; the data attached before is not destroyed.
	void set_sample_id(Sample_ID p_id) { id = p_id; }
	Sample_ID get_sample_id() const { return id; }

	void reset();
	void copy_from(const Sample &p_other);
	Sample &operator=(const Sample &p_other);

	Sample();
	Sample(const Sample &p_other);
	~Sample();
};

#endif
