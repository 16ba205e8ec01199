/*
 * Expands 4-bit delta codes into 8-bit frames as a running sum over a 16-step table, the sum
 * passed from call to call by the caller.
 */
#include "fileio/packed_deltas.h"

uint32_t packed_delta_bytes(uint32_t p_frames) {
	return (uint32_t)(((uint64_t)p_frames + 1) / 2);
}

void unpack_deltas(const uint8_t p_table[PACKED_DELTA_TABLE_LEN], const uint8_t *p_packed, uint32_t p_frames,
		int8_t &r_value, int8_t *r_out) {
	int8_t value = r_value;
	for (uint32_t i = 0; i < p_frames; i++) {
		uint8_t b = p_packed[i / 2];
		value = (int8_t)(uint8_t)(value + p_table[(i & 1) ? b >> 4 : b & 0x0F]);
		r_out[i] = value;
	}
	r_value = value;
}
