#include "fileio/it_decompress.h"

#include "drivers/file_access_wrapper.h"
#include "song/error_macros.h"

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
	int size = (int)((len / 4) * 4 + 8);
	block_handle = pool->alloc_mem(size);
	if (block_handle.is_null())
		return true;
	if (pool->lock_mem(block_handle)) {
		pool->free_mem(block_handle);
		block_handle = MemPool_Handle();
		return true;
	}
	block = (uint8_t *)pool->get_mem(block_handle);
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
	if (!block_handle.is_null()) {
		MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
		if (pool) {
			if (block)
				pool->unlock_mem(block_handle);
			pool->free_mem(block_handle);
		}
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

bool SampleDecompressor_IT::decompress_8bit(uint8_t *p_dest, int p_length, bool p_double_delta) {
	if (!p_dest || p_length < 0)
		return true;
	memset(p_dest, 0, (size_t)p_length);

	int remaining = p_length;
	uint8_t *dest = p_dest;
	while (remaining > 0) {
		if (read_block()) {
			ERR_PRINT("Out of memory decompressing IT Sample");
			return true;
		}
		int count = remaining < MAX_BLOCK_VALUES_8 ? remaining : MAX_BLOCK_VALUES_8;
		int width = 9;
		uint8_t d1 = 0, d2 = 0;
		int produced = 0;
		while (produced < count) {
			if (width < 1 || width > 9) {
				// only damaged data selects these widths
				free_block();
				ERR_PRINT("Sample has illegal BitWidth ");
				return true;
			}
			uint32_t v = read_bits(width);
			if (overrun)
				break;
			if (width < 7) {
				if (v == (1u << (width - 1))) {
					v = read_bits(3) + 1;
					if (overrun)
						break;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else if (width < 9) {
				uint32_t border = (0xFFu >> (9 - width)) - 4;
				if (v > border && v <= border + 8) {
					v -= border;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else {
				if (v & 0x100) {
					width = (int)((v + 1) & 0xFF);
					continue;
				}
			}
			int value;
			if (width < 8) {
				value = (int)v;
				if (v & (1u << (width - 1)))
					value -= (1 << width);
			} else {
				value = (int)(int8_t)(uint8_t)(v & 0xFF);
			}
			d1 = (uint8_t)(d1 + value);
			d2 = (uint8_t)(d2 + d1);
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

bool SampleDecompressor_IT::decompress_16bit(int16_t *p_dest, int p_length, bool p_double_delta) {
	if (!p_dest || p_length < 0)
		return true;
	memset(p_dest, 0, (size_t)p_length * sizeof(int16_t));

	int remaining = p_length;
	int16_t *dest = p_dest;
	while (remaining > 0) {
		if (read_block())
			return true;
		int count = remaining < MAX_BLOCK_VALUES_16 ? remaining : MAX_BLOCK_VALUES_16;
		int width = 17;
		uint16_t d1 = 0, d2 = 0;
		int produced = 0;
		while (produced < count) {
			if (width < 1 || width > 17) {
				ERR_PRINT("Sample has illegal BitWidth ");
				free_block();
				return true;
			}
			uint32_t v = read_bits(width);
			if (overrun)
				break;
			if (width < 7) {
				if (v == (1u << (width - 1))) {
					v = read_bits(4) + 1;
					if (overrun)
						break;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else if (width < 17) {
				uint32_t border = (0xFFFFu >> (17 - width)) - 8;
				if (v > border && v <= border + 16) {
					v -= border;
					width = ((int)v < width) ? (int)v : (int)v + 1;
					continue;
				}
			} else {
				if (v & 0x10000) {
					width = (int)((v + 1) & 0xFF);
					continue;
				}
			}
			int value;
			if (width < 16) {
				value = (int)v;
				if (v & (1u << (width - 1)))
					value -= (1 << width);
			} else {
				value = (int)(int16_t)(uint16_t)(v & 0xFFFF);
			}
			d1 = (uint16_t)(d1 + value);
			d2 = (uint16_t)(d2 + d1);
			*dest++ = (int16_t)(p_double_delta ? d2 : d1);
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
