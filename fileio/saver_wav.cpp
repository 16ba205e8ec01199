/*
 * Builds one sample's complete WAVE image in memory, then passes it to the file wrapper in pieces.
 * save_sample checks the sample, the extension and the total size before it opens the SaveTarget,
 * so a refused request has not started any output. Header and converted values go into the same
 * buffer, and the final commit is told whether the sample data could be read.
 */
#include "fileio/saver_wav.h"

#include "fileio/save_target.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/wav_chunk_writer.h"
#include "song/sample.h"

#include <cstddef>
#include <vector>

namespace {

// Largest piece of the file given to one store_buffer call (its size is an int).
const size_t MAX_STORE_BYTES = (size_t)1 << 30;

} // namespace

Saver_WAV::Saver_WAV(FileAccessWrapper *p_file) {
	file = p_file;
}

Saver_WAV::~Saver_WAV() {
}

Saver::Error Saver_WAV::save_sample(const char *p_path, Sample *p_sample) {
	SampleManager *sm = SampleManager::get_singleton();
	if (!p_sample || !sm || !sm->check(p_sample->get_sample_id())) {
		ERR_PRINT("NULL SAMPLE!!");
		return SAVE_ERROR;
	}
	if (!path_has_extension(p_path, ".WAV"))
		return SAVE_UNKNOWN_EXTENSION;
	ERR_FAIL_COND_V(!file, SAVE_ERROR);

	Sample_ID id = p_sample->get_sample_id();
	uint32_t frames = (uint32_t)sm->get_size(id);
	bool is_16 = sm->is_16bits(id);
	bool stereo = sm->is_stereo(id);
	uint32_t rate = (uint32_t)sm->get_c5_freq(id);
	uint32_t value_bytes = is_16 ? 2 : 1;
	uint32_t channels = stereo ? 2 : 1;
	uint32_t block_align = value_bytes * channels;
	// Computed in 64 bits so that a product beyond 32 bits reaches the size check below instead of
	// wrapping past it.
	uint64_t data_size = (uint64_t)frames * block_align;
	// RIFF chunks are padded to an even length: 3 mono 8-bit frames give a data size of 3 and a
	// pad of 1.
	uint32_t pad = (uint32_t)(data_size & 1);
	// sizes must fit the 32-bit fields of the file
	ERR_FAIL_COND_V(data_size + pad > WavChunkWriter::MAX_DATA_BYTES, SAVE_ERROR);

	SaveTarget target(file, p_path);
	if (!target.is_open()) {
		ERR_PRINT("NO WRITE!");
		return SAVE_ERROR;
	}

	// header, data and pad byte built in one buffer and written at once
	std::vector<uint8_t> bytes((size_t)(WavChunkWriter::HEADER_BYTES + data_size + pad), 0);
	WavChunkWriter::make_header(bytes.data(), (int)channels, is_16 ? 16 : 8, rate, (uint32_t)data_size, pad);

	bool written = true;
	if (frames > 0) {
		SampleDataLock lock(sm, id);
		const void *ptr = lock.get();
		// Without a pointer the store loop is skipped and the commit receives false.
		if (!ptr) {
			written = false;
		} else {
			// little-endian signed words, or unsigned bytes
			uint8_t *dst = bytes.data() + WavChunkWriter::HEADER_BYTES;
			const uint32_t values = frames * channels;
			if (is_16) {
				const int16_t *src = (const int16_t *)ptr;
				for (uint32_t v = 0; v < values; v++) {
					uint16_t w = (uint16_t)src[v];
					dst[2 * v] = (uint8_t)(w & 0xFF);
					dst[2 * v + 1] = (uint8_t)(w >> 8);
				}
			} else {
				// WAVE keeps 8-bit values unsigned, so flipping the top bit moves the range up by
				// 128: -128 becomes 0 and 0 becomes 0x80.
				const int8_t *src = (const int8_t *)ptr;
				for (uint32_t v = 0; v < values; v++)
					dst[v] = (uint8_t)src[v] ^ 0x80;
			}
		}
	}
	for (size_t at = 0; written && at < bytes.size(); at += MAX_STORE_BYTES) {
		size_t n = bytes.size() - at < MAX_STORE_BYTES ? bytes.size() - at : MAX_STORE_BYTES;
		file->store_buffer(bytes.data() + at, (int)n);
	}

	if (!target.commit(written))
		return SAVE_ERROR;
	return SAVE_OK;
}
