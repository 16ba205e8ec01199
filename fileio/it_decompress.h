#ifndef IT_DECOMPRESS_H
#define IT_DECOMPRESS_H

#include "core/mempool_wrapper.h"

#include <cstdint>
#include <optional>

class FileAccessWrapper;

// Reader of IT 2.14 / 2.15 block-compressed sample data (mono, 8 or 16 bit)
// from the current position of a file. Blocks are a u16 byte length followed
// by that many bytes of bit stream; one block is held in the memory pool at a
// time and only during one decompression.
class SampleDecompressor_IT {
	FileAccessWrapper *file;

	MemPool_Handle block_handle; // null when no block is held
	std::optional<MemPoolLock> block_lock; // while the block is held
	uint8_t *block; // locked address of the block buffer
	uint32_t word_count; // 32-bit words in the buffer
	uint32_t cursor; // index of the word under the cursor
	uint32_t word; // unread bits of the current word, at its low end
	uint8_t bits_left;
	bool overrun; // a read went past the end of the block buffer

	uint32_t load_word(uint32_t p_index) const;
	template <class D>
	bool decompress(typename D::Value *p_dest, int p_length, bool p_double_delta);

	SampleDecompressor_IT(const SampleDecompressor_IT &) = delete;
	SampleDecompressor_IT &operator=(const SampleDecompressor_IT &) = delete;

public:
	enum {
		MAX_BLOCK_VALUES_8 = 0x8000,
		MAX_BLOCK_VALUES_16 = 0x4000
	};

	// true = failed
	bool read_block();
	void free_block();
	// next p_bits (0..17) bits of the stream; the zero padding after the
	// block's bytes reads as zero bits, reading past the buffer gives zero
	// bits and marks the block as overrun
	uint32_t read_bits(int p_bits);
	bool is_overrun() const { return overrun; }

	// p_double_delta selects the 2.15 variant (second running sum).
	// true = failed; the destination is then partly filled.
	bool decompress_8bit(uint8_t *p_dest, int p_length, bool p_double_delta);
	bool decompress_16bit(int16_t *p_dest, int p_length, bool p_double_delta);

	bool is_block_held() const { return !block_handle.is_null(); }

	SampleDecompressor_IT(FileAccessWrapper *p_file);
	~SampleDecompressor_IT();
};

#endif
