/*
 * Packs signed samples into compressed IT blocks, patches byte images and handles scratch files.
 * Both compressing calls widen their samples to int and share one encoder, which takes deltas,
 * picks a bit width with fits, announces a new one through change_width and sends the bits to a
 * BitWriter. Each block starts again from zero deltas and the widest width, so it decodes alone.
 */
#include "it_test_writer.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

// A null text gives p_width zeros; a text that fills the width gets no terminator.
void ITBytes::text(const char *p_text, size_t p_width) {
	size_t len = p_text ? strlen(p_text) : 0;
	for (size_t i = 0; i < p_width; i++)
		u8(i < len ? (uint8_t)p_text[i] : 0);
}

// Overwrites in place: p_at + 1 must already be below size().
void ITBytes::put16(size_t p_at, uint32_t p_v) {
	data[p_at] = p_v & 0xFF;
	data[p_at + 1] = (p_v >> 8) & 0xFF;
}

void ITBytes::put32(size_t p_at, uint32_t p_v) {
	put16(p_at, p_v & 0xFFFF);
	put16(p_at + 2, p_v >> 16);
}

namespace {

class BitWriter {
public:
	std::vector<uint8_t> out;
	uint32_t acc = 0;
	int acc_bits = 0;

	// Low bit first, across bytes: 258 in 9 bits gives the byte 0x02 and leaves a 1 waiting in
	// acc.
	void put(uint32_t p_value, int p_bits) {
		for (int i = 0; i < p_bits; i++) {
			acc |= ((p_value >> i) & 1) << acc_bits;
			acc_bits++;
			if (acc_bits == 8) {
				out.push_back((uint8_t)acc);
				acc = 0;
				acc_bits = 0;
			}
		}
	}
	void flush() {
		if (acc_bits) {
			out.push_back((uint8_t)acc);
			acc = 0;
			acc_bits = 0;
		}
	}
};

// Whether value x can be written directly at width w (the escape codes of
// that width are not available for values).
bool fits(int x, int w, int p_top) {
	// p_top: the widest width (9 for 8-bit data, 17 for 16-bit)
	int vbits = p_top - 1;
	if (w == p_top)
		return true;
	// Below 7 bits the pattern with just the top bit set is the escape, so width 3 holds -3 to 3
	// but not -4.
	if (w < 7) {
		int lim = 1 << (w - 1);
		return x > -lim && x < lim;
	}
	int lo = -(1 << (w - 1)), hi = (1 << (w - 1)) - 1;
	if (x < lo || x > hi)
		return false;
	uint32_t v = (uint32_t)x & ((1u << w) - 1);
	int esc = (vbits == 8) ? 4 : 8;
	// The 2 * esc codes above border are escapes: 8-bit data at width 7 has border 63 - 4 = 59, so
	// 60 to 67 are taken and x = 60 needs width 8.
	uint32_t border = (((vbits == 8) ? 0xFFu : 0xFFFFu) >> (p_top - w)) - esc;
	return !(v > border && v <= border + 2 * esc);
}

void change_width(BitWriter &p_bw, int p_from, int p_to, int p_top) {
	if (p_from < 7) {
		p_bw.put(1u << (p_from - 1), p_from);
		// The current width is left out of the numbering: from 6, width 5 is code 4 and width 7 is
		// code 5.
		int code = p_to < p_from ? p_to - 1 : p_to - 2;
		p_bw.put(code, p_top == 9 ? 3 : 4);
	} else if (p_from < p_top) {
		int esc = (p_top == 9) ? 4 : 8;
		uint32_t border = (((p_top == 9) ? 0xFFu : 0xFFFFu) >> (p_top - p_from)) - esc;
		p_bw.put(border + (p_to < p_from ? p_to : p_to - 1), p_from);
	} else {
		p_bw.put((1u << (p_top - 1)) + (p_to - 1), p_top);
	}
}

std::vector<uint8_t> compress(const std::vector<int> &p_values, int p_block_values, int p_top, bool p_double_delta) {
	std::vector<uint8_t> out;
	int vbits = p_top - 1;
	uint32_t vmask = (1u << vbits) - 1;
	size_t pos = 0;
	while (pos < p_values.size()) {
		size_t count = p_values.size() - pos;
		if (count > (size_t)p_block_values)
			count = p_block_values;
		BitWriter bw;
		int width = p_top;
		int prev = 0, prev_delta = 0;
		for (size_t i = 0; i < count; i++) {
			int s = p_values[pos + i];
			// deltas wrap at the sample width
			int d1 = (int)(((uint32_t)(s - prev)) & vmask);
			// Back to signed: in 8-bit data the step from 127 to -128 is -255, masked to 1.
			if (d1 >= (1 << (vbits - 1)))
				d1 -= 1 << vbits;
			int x = d1;
			if (p_double_delta) {
				x = (int)(((uint32_t)(d1 - prev_delta)) & vmask);
				if (x >= (1 << (vbits - 1)))
					x -= 1 << vbits;
			}
			prev = s;
			prev_delta = d1;
			int need = 1;
			while (!fits(x, need, p_top))
				need++;
			// widen when needed, narrow when much smaller values follow
			if (!fits(x, width, p_top) || need < width - 1) {
				// The change goes out at the old width, ahead of the value. A lone 8-bit sample 3
				// puts 258 in 9 bits, then 3 in 3 bits, so its block is 02 00 02 07.
				change_width(bw, width, need, p_top);
				width = need;
			}
			// at the widest width the top bit marks a width change
			uint32_t bits = (width == p_top) ? ((uint32_t)x & vmask) : ((uint32_t)x & ((1u << width) - 1));
			bw.put(bits, width);
		}
		bw.flush();
		out.push_back(bw.out.size() & 0xFF);
		out.push_back((bw.out.size() >> 8) & 0xFF);
		out.insert(out.end(), bw.out.begin(), bw.out.end());
		pos += count;
	}
	return out;
}

} // namespace

std::vector<uint8_t> it_compress_8(const std::vector<int8_t> &p_data, bool p_double_delta) {
	std::vector<int> v(p_data.begin(), p_data.end());
	return compress(v, 0x8000, 9, p_double_delta);
}

std::vector<uint8_t> it_compress_16(const std::vector<int16_t> &p_data, bool p_double_delta) {
	std::vector<int> v(p_data.begin(), p_data.end());
	return compress(v, 0x4000, 17, p_double_delta);
}

std::string it_scratch_path(const char *p_name) {
	char buf[512];
	const char *dir = getenv("TMPDIR");
	if (!dir || !*dir)
		dir = "/tmp";
	snprintf(buf, sizeof(buf), "%s/plumo_fileio_%d_%s", dir, (int)getpid(), p_name);
	return buf;
}

bool it_write_file(const std::string &p_path, const std::vector<uint8_t> &p_data) {
	FILE *f = fopen(p_path.c_str(), "wb");
	if (!f)
		return false;
	bool ok = p_data.empty() || fwrite(p_data.data(), 1, p_data.size(), f) == p_data.size();
	// The file is closed even after a short write, and buffered bytes may fail only here.
	return fclose(f) == 0 && ok;
}

// A file that cannot be opened and an empty one both give an empty vector.
std::vector<uint8_t> it_read_file(const std::string &p_path) {
	std::vector<uint8_t> res;
	FILE *f = fopen(p_path.c_str(), "rb");
	if (!f)
		return res;
	uint8_t buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
		res.insert(res.end(), buf, buf + n);
	fclose(f);
	return res;
}

bool it_file_exists(const std::string &p_path) {
	FILE *f = fopen(p_path.c_str(), "rb");
	if (!f)
		return false;
	fclose(f);
	return true;
}
