/*
 * Manages a sample slot's settings together with the stored data it owns, so that reset, copying
 * and destruction keep one store entry per slot.
 */
#include "song/sample.h"

#include <cstring>

void Sample::set_name(const char *p_name) {
	memset(name, 0, sizeof(name));
	if (!p_name)
		return;
	// The array has one byte more than NAME_LEN, so a full 26-character name still ends in a zero.
	for (int i = 0; i < NAME_LEN && p_name[i]; i++)
		name[i] = p_name[i];
}

void Sample::set_name_field(const char *p_field, int p_len) {
	memset(name, 0, sizeof(name));
	if (!p_field || p_len <= 0)
		return;
	memcpy(name, p_field, (size_t)(p_len < NAME_LEN ? p_len : NAME_LEN));
}

void Sample::reset() {
	memset(name, 0, sizeof(name));
	default_volume = 64;
	global_volume = 64;
	pan_enabled = false;
	pan = 32;
	vibrato_type = 0;
	vibrato_speed = 0;
	vibrato_depth = 0;
	vibrato_rate = 0;
	// Destroys the attached data before the id is dropped; afterwards nothing here could reach it.
	if (!id.is_null() && SampleManager::get_singleton())
		SampleManager::get_singleton()->destroy(id);
	id = Sample_ID();
}

void Sample::copy_from(const Sample &p_other) {
	// Resetting first would destroy the very data to be copied.
	if (&p_other == this)
		return;
	reset();
	memcpy(name, p_other.name, sizeof(name));
	name[NAME_LEN] = 0;
	default_volume = p_other.default_volume;
	global_volume = p_other.global_volume;
	pan_enabled = p_other.pan_enabled;
	pan = p_other.pan;
	vibrato_type = p_other.vibrato_type;
	vibrato_speed = p_other.vibrato_speed;
	vibrato_depth = p_other.vibrato_depth;
	vibrato_rate = p_other.vibrato_rate;
	if (SampleManager::get_singleton() && !p_other.id.is_null())
		SampleManager::get_singleton()->copy(p_other.id, &id);
}

Sample &Sample::operator=(const Sample &p_other) {
	copy_from(p_other);
	return *this;
}

Sample::Sample() {
	reset();
}

Sample::Sample(const Sample &p_other) {
	// Gives the fields and id defined values before copy_from runs.
	reset();
	copy_from(p_other);
}

Sample::~Sample() {
	reset();
}
