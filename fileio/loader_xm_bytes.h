/*
 * Builds integers byte by byte, lowest first, so neither host byte order nor pointer alignment
 * matters.
 */
#ifndef LOADER_XM_BYTES_H
#define LOADER_XM_BYTES_H

#include <cstdint>

// little-endian fields of XM files
inline uint16_t xm_le16(const uint8_t *p_data) {
	return (uint16_t)(p_data[0] | (p_data[1] << 8));
}

inline uint32_t xm_le32(const uint8_t *p_data) {
	return (uint32_t)xm_le16(p_data) | ((uint32_t)xm_le16(p_data + 2) << 16);
}

#endif
