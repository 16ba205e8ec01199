/*
 * Converts 32-bit mix values to PCM and streams them to a WAVE file through a fixed buffer. The
 * calls have an order: write_header, then write as often as needed, then finish, which flushes the
 * rest and goes back to fill in the two sizes unknown at the start. make_header needs no writer
 * object and can build a finished header when the sizes are known beforehand.
 */
#include "fileio/wav_chunk_writer.h"

#include "drivers/file_access_wrapper.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Mixed values carry 8 bits more than 16-bit PCM and 8 bits fewer than 32-bit PCM.
const int MIX_TO_PCM_SHIFT = 8;
// Header offsets of the two sizes patched at the end
const uint32_t RIFF_SIZE_OFFSET = 4;
const uint32_t DATA_SIZE_OFFSET = 40;
// RIFF size minus data size: the rest of the header after the RIFF size field
const uint32_t RIFF_SIZE_EXTRA = 36;
const uint16_t FORMAT_PCM = 1;
const uint32_t FMT_CHUNK_BYTES = 16;

// Bytes are placed one by one, so the result is little-endian on any host.
void put16(uint8_t *p_dst, uint32_t p_value) {
	p_dst[0] = (uint8_t)(p_value & 0xFF);
	p_dst[1] = (uint8_t)((p_value >> 8) & 0xFF);
}

void put32(uint8_t *p_dst, uint32_t p_value) {
	put16(p_dst, p_value & 0xFFFF);
	put16(p_dst + 2, p_value >> 16);
}

} // namespace

int WavChunkWriter::bytes_per_frame(Format p_format) {
	return CHANNELS * (p_format == PCM_16 ? 2 : 4);
}

void WavChunkWriter::convert(const int32_t *p_mix, int p_frames, Format p_format, uint8_t *p_dst) {
	const int values = p_frames * CHANNELS;
	int i = 0;
	if (p_format == PCM_16) {
#if defined(__SSE2__)
		// x86 stores little-endian; the saturating pack is the 16-bit clamp
		for (; i + 8 <= values; i += 8) {
			// An arithmetic shift keeps the sign, as in the plain loop below.
			__m128i a = _mm_srai_epi32(_mm_loadu_si128((const __m128i *)(p_mix + i)), MIX_TO_PCM_SHIFT);
			__m128i b = _mm_srai_epi32(_mm_loadu_si128((const __m128i *)(p_mix + i + 4)), MIX_TO_PCM_SHIFT);
			_mm_storeu_si128((__m128i *)(p_dst + i * 2), _mm_packs_epi32(a, b));
		}
#endif
		// Finishes what the vector loop left, or does the whole job without SSE2. A mix value of
		// 0x900000 shifts down to 36864 and is clamped to 32767.
		for (; i < values; i++) {
			int32_t v = p_mix[i] >> MIX_TO_PCM_SHIFT;
			v = v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v);
			put16(p_dst + i * 2, (uint16_t)(int16_t)v);
		}
	} else {
#if defined(__SSE2__)
		for (; i + 4 <= values; i += 4) {
			__m128i a = _mm_slli_epi32(_mm_loadu_si128((const __m128i *)(p_mix + i)), MIX_TO_PCM_SHIFT);
			_mm_storeu_si128((__m128i *)(p_dst + i * 4), a);
		}
#endif
		// The shift is done unsigned so that negative values keep their bit pattern. The top 8
		// bits drop out, so the mix has to fit 24 signed bits.
		for (; i < values; i++)
			put32(p_dst + i * 4, (uint32_t)p_mix[i] << MIX_TO_PCM_SHIFT);
	}
}

void WavChunkWriter::make_header(uint8_t r_header[HEADER_BYTES], int p_channels, int p_bits, uint32_t p_rate, uint32_t p_data_bytes, uint32_t p_pad_bytes) {
	const uint32_t block_align = (uint32_t)p_channels * (uint32_t)(p_bits / 8);
	memcpy(r_header, "RIFF", 4);
	// The pad byte counts here but not in the data size: 3 data bytes and 1 pad give 40 here and 3
	// there.
	put32(r_header + RIFF_SIZE_OFFSET, p_data_bytes + p_pad_bytes + RIFF_SIZE_EXTRA);
	memcpy(r_header + 8, "WAVEfmt ", 8);
	put32(r_header + 16, FMT_CHUNK_BYTES);
	put16(r_header + 20, FORMAT_PCM);
	put16(r_header + 22, (uint32_t)p_channels);
	put32(r_header + 24, p_rate);
	// Bytes per second: 2 channels of 16 bits at 44100 give 44100 * 4 = 176400.
	put32(r_header + 28, p_rate * block_align);
	put16(r_header + 32, block_align);
	put16(r_header + 34, (uint32_t)p_bits);
	memcpy(r_header + 36, "data", 4);
	put32(r_header + DATA_SIZE_OFFSET, p_data_bytes);
}

WavChunkWriter::WavChunkWriter(FileAccessWrapper *p_file, Format p_format, int p_buffer_frames) {
	file = p_file;
	format = p_format;
	frame_bytes = bytes_per_frame(p_format);
	// At least one frame, otherwise write would find no room and loop forever.
	buffer_frames = p_buffer_frames < 1 ? 1 : p_buffer_frames;
	buffer.resize((size_t)buffer_frames * (size_t)frame_bytes);
}

WavChunkWriter::~WavChunkWriter() {
}

void WavChunkWriter::write_header(uint32_t p_rate) {
	uint8_t header[HEADER_BYTES];
	// The data size is 0 until finish replaces it.
	make_header(header, CHANNELS, frame_bytes / CHANNELS * 8, p_rate, 0);
	file->store_buffer(header, HEADER_BYTES);
}

void WavChunkWriter::write(const int32_t *p_mix, int p_frames) {
	// With room for 100 frames and 90 queued, a call with 25 stores 10, flushes, and leaves 15
	// queued. Flushing when full guarantees room for the next round.
	while (p_frames > 0) {
		int room = buffer_frames - queued_frames;
		int n = p_frames < room ? p_frames : room;
		convert(p_mix, n, format, buffer.data() + (size_t)queued_frames * (size_t)frame_bytes);
		queued_frames += n;
		p_mix += n * CHANNELS;
		p_frames -= n;
		if (queued_frames == buffer_frames)
			flush();
	}
}

void WavChunkWriter::flush() {
	if (queued_frames == 0)
		return;
	const int bytes = queued_frames * frame_bytes;
	file->store_buffer(buffer.data(), bytes);
	// Counted in 64 bits, so a recording past the 32-bit limit is noticed in finish instead of
	// wrapping.
	data_bytes += (uint64_t)bytes;
	queued_frames = 0;
}

bool WavChunkWriter::finish() {
	// The queued tail has to be counted before the sizes are checked and written.
	flush();
	if (data_bytes > MAX_DATA_BYTES)
		return false;
	// Seeking leaves the position inside the header, so no more audio may follow. No pad byte is
	// needed, as a frame has an even number of bytes.
	file->seek(RIFF_SIZE_OFFSET);
	file->store_32((uint32_t)data_bytes + RIFF_SIZE_EXTRA);
	file->seek(DATA_SIZE_OFFSET);
	file->store_32((uint32_t)data_bytes);
	return file->get_error() == 0;
}
