#ifndef PACKED_DELTAS_H
#define PACKED_DELTAS_H

#include <cstdint>

// 8-bit sample data packed as 4-bit deltas (an XM sample marked so, or a MOD
// sample behind an "ADPCM" marker): a table of 16 signed steps, then two
// frames a byte, the low nibble first, each frame the last one plus its step.
enum {
	PACKED_DELTA_TABLE_LEN = 16
};

// Bytes that hold p_frames packed frames (the table not counted).
uint32_t packed_delta_bytes(uint32_t p_frames);

// Decodes p_frames frames from p_packed, which starts on a whole byte, into
// r_out; r_value holds the frame before the first (0 at the start of a
// sample) and is left at the last one decoded, so a long sample can be
// decoded in pieces of an even number of frames.
void unpack_deltas(const uint8_t p_table[PACKED_DELTA_TABLE_LEN], const uint8_t *p_packed, uint32_t p_frames,
		int8_t &r_value, int8_t *r_out);

#endif
