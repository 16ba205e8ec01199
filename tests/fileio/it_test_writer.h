#ifndef IT_TEST_WRITER_H
#define IT_TEST_WRITER_H

// Helpers for the IT tests: a little-endian byte builder, an IT 2.14/2.15
// sample compressor, and scratch files.

#include <cstdint>
#include <string>
#include <vector>

class ITBytes {
public:
	std::vector<uint8_t> data;

	size_t size() const { return data.size(); }
	void u8(uint32_t p_v) { data.push_back((uint8_t)p_v); }
	void u16(uint32_t p_v) {
		u8(p_v & 0xFF);
		u8((p_v >> 8) & 0xFF);
	}
	void u32(uint32_t p_v) {
		u16(p_v & 0xFFFF);
		u16(p_v >> 16);
	}
	void text(const char *p_text, size_t p_width); // zero padded, cut at the width
	void raw(const std::vector<uint8_t> &p_bytes) { data.insert(data.end(), p_bytes.begin(), p_bytes.end()); }
	void zeros(size_t p_count) { data.insert(data.end(), p_count, 0); }
	void put16(size_t p_at, uint32_t p_v);
	void put32(size_t p_at, uint32_t p_v);
	uint32_t get16(size_t p_at) const { return data[p_at] | (data[p_at + 1] << 8); }
	uint32_t get32(size_t p_at) const { return get16(p_at) | (get16(p_at + 2) << 16); }
};

// Compressed sample data (sequence of blocks) as IT 2.14 (single delta) or
// 2.15 (double delta) writes it. The encoder changes bit widths both ways
// so that every kind of width change appears in the stream.
std::vector<uint8_t> it_compress_8(const std::vector<int8_t> &p_data, bool p_double_delta);
std::vector<uint8_t> it_compress_16(const std::vector<int16_t> &p_data, bool p_double_delta);

// A scratch file path unique to the running test process.
std::string it_scratch_path(const char *p_name);
bool it_write_file(const std::string &p_path, const std::vector<uint8_t> &p_data);
std::vector<uint8_t> it_read_file(const std::string &p_path);
bool it_file_exists(const std::string &p_path);

#endif
