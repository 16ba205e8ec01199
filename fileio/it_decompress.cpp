/*
 * Unpacks compressed samples block by block. decompress loads one block into pool memory, pulls
 * variable-width values from it with read_bits, turns these differences into samples by running
 * sums, and frees the block before the next is read. Some bit patterns are escapes that select a
 * new width instead of giving a value. The next block is read from where the last one ended, so
 * nothing else may move the file position during a decompression.
 */
#include "fileio/it_decompress.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"

#include <cstring>

SampleDecompressor_IT::SampleDecompressor_IT(FileAccessWrapper *p_file) {
	file = p_file;
	block = nullptr;
	word_count = 0;
	cursor = 0;
	word = 0;
	bits_left = 0;
	overrun = false;
}

SampleDecompressor_IT::~SampleDecompressor_IT() {
	free_block();
}

uint32_t SampleDecompressor_IT::load_word(uint32_t p_index) const {
	if (!block || p_index >= word_count)
		return 0;
	const uint8_t *b = block + p_index * 4;
	return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

bool SampleDecompressor_IT::read_block() {
	free_block();
	if (!file)
		return true;
	uint32_t len = file->get_16();
	if (file->eof_reached() || file->get_error())
		return true;

	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	if (!pool)
		return true;
	// Rounding down and adding 8 leaves at least five zero bytes after the data: a length of 7
	// gives 4 + 8 = 12 bytes, or three words.
	int size = (int)((len / 4) * 4 + 8);
	block_handle = pool->alloc_mem(size);
	if (block_handle.is_null())
		return true;
	block_lock.emplace(block_handle);
	block = (uint8_t *)block_lock->get();
	if (!block) {
		free_block();
		return true;
	}
	memset(block, 0, size);
	word_count = (uint32_t)size / 4;

	if (len > 0)
		file->get_buffer(block, (int)len);
	if (file->eof_reached() || file->get_error()) {
		free_block();
		return true;
	}
	cursor = 0;
	word = load_word(0);
	bits_left = 32;
	overrun = false;
	return false;
}

void SampleDecompressor_IT::free_block() {
	// The lock goes before the memory it locks is freed.
	block_lock.reset();
	if (!block_handle.is_null()) {
		MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
		if (pool)
			pool->free_mem(block_handle);
	}
	block_handle = MemPool_Handle();
	block = nullptr;
	word_count = 0;
	cursor = 0;
	word = 0;
	bits_left = 0;
	overrun = false;
}

uint32_t SampleDecompressor_IT::read_bits(int p_bits) {
	if (p_bits <= 0)
		return 0;
	if (p_bits > 17)
		p_bits = 17;
	uint32_t n = (uint32_t)p_bits;
	uint32_t mask = (1u << n) - 1;
	if (n <= bits_left) {
		uint32_t res = word & mask;
		word >>= n;
		bits_left = (uint8_t)(bits_left - n);
		return res;
	}
	// the value continues in the next word
	uint32_t have = bits_left;
	// For 9 bits with 5 left, need is 4: the old word gives bits 0 to 4, the next word bits 5 to
	// 8, and 28 bits remain. The old word needs no mask because its shifts brought in zeros from
	// above.
	uint32_t need = n - have;
	cursor++;
	if (cursor >= word_count) {
		overrun = true;
		cursor = word_count; // stays put: no wrap however often it is asked
	}
	uint32_t next = load_word(cursor);
	uint32_t res = word | ((next & ((1u << need) - 1)) << have);
	word = next >> need;
	bits_left = (uint8_t)(32 - need);
	return res;
}

// The two sample depths differ only in their widths, escapes and sizes.
struct ITDepth8 {
	typedef uint8_t Value;
	static constexpr int BITS = 8;
	static constexpr int ESCAPE_BITS = 3;
	static constexpr uint32_t TOP = 0xFF;
	static constexpr uint32_t BORDER = 4;
	static constexpr int BLOCK_VALUES = SampleDecompressor_IT::MAX_BLOCK_VALUES_8;
	static constexpr bool REPORT_SHORT_STREAM = true;
};

struct ITDepth16 {
	typedef uint16_t Value;
	static constexpr int BITS = 16;
	static constexpr int ESCAPE_BITS = 4;
	static constexpr uint32_t TOP = 0xFFFF;
	static constexpr uint32_t BORDER = 8;
	static constexpr int BLOCK_VALUES = SampleDecompressor_IT::MAX_BLOCK_VALUES_16;
	static constexpr bool REPORT_SHORT_STREAM = false;
};

template <class D>
bool SampleDecompressor_IT::decompress(typename D::Value *p_dest, int p_length, bool p_double_delta) {
	typedef typename D::Value Value;
	const int max_width = D::BITS + 1;
	if (!p_dest || p_length < 0)
		return true;
	memset(p_dest, 0, (size_t)p_length * sizeof(Value));

	int remaining = p_length;
	Value *dest = p_dest;
	while (remaining > 0) {
		if (read_block()) {
			if (D::REPORT_SHORT_STREAM)
				ERR_PRINT("Out of memory decompressing IT Sample");
			return true;
		}
		int count = remaining < D::BLOCK_VALUES ? remaining : D::BLOCK_VALUES;
		// A block starts afresh at the widest width with both sums at zero, so no decoding state
		// passes from one block to the next.
		int width = max_width;
		Value d1 = 0, d2 = 0;
		int produced = 0;
		while (produced < count) {
			if (width < 1 || width > max_width) {
				// only damaged data selects these widths
				free_block();
				ERR_PRINT("Sample has illegal BitWidth ");
				return true;
			}
			uint32_t v = read_bits(width);
			if (overrun)
				break;
			if (width < 7) {
				// One pattern is the escape, such as 32 at width 6. The number read next skips the
				// current width: at width 6, 5 means 5 but 6 means 7.
				if (v == (1u << (width - 1))) {
					v = read_bits(D::ESCAPE_BITS) + 1;
					if (overrun)
						break;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else if (width < max_width) {
				// Here a band of values around the middle is the escape: 8-bit data at width 7
				// gives a border of 63 - 4 = 59, so 60 to 67 become 1 to 8.
				uint32_t border = (D::TOP >> (max_width - width)) - D::BORDER;
				if (v > border && v <= border + 2 * D::BORDER) {
					v -= border;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else {
				if (v & (1u << D::BITS)) {
					// The top bit marks a width change: in 8-bit data 0x105 selects width 6, while
					// 0x1FF gives 0, which the check at the head of the loop rejects.
					width = (int)((v + 1) & 0xFF);
					continue;
				}
			}
			int value;
			if (width < D::BITS) {
				value = (int)v;
				// Sign extension: at width 6, 63 has its top bit set and becomes 63 - 64 = -1.
				if (v & (1u << (width - 1)))
					value -= (1 << width);
			} else {
				value = D::BITS == 8 ? (int)(int8_t)(uint8_t)(v & 0xFF) : (int)(int16_t)(uint16_t)(v & 0xFFFF);
			}
			// The casts wrap the sums at the sample's own size. Differences 1 and 2 give 1, 3 in
			// d1 and 1, 4 in d2.
			d1 = (Value)(d1 + value);
			d2 = (Value)(d2 + d1);
			*dest++ = p_double_delta ? d2 : d1;
			produced++;
		}
		if (overrun) {
			// the block ends before its values do
			free_block();
			ERR_PRINT("Compressed sample block ends early");
			return true;
		}
		free_block();
		remaining -= count;
	}
	return false;
}

bool SampleDecompressor_IT::decompress_8bit(uint8_t *p_dest, int p_length, bool p_double_delta) {
	return decompress<ITDepth8>(p_dest, p_length, p_double_delta);
}

bool SampleDecompressor_IT::decompress_16bit(int16_t *p_dest, int p_length, bool p_double_delta) {
	return decompress<ITDepth16>(reinterpret_cast<uint16_t *>(p_dest), p_length, p_double_delta);
}
