#include "fileio/saver_wav.h"

#include "fileio/save_target.h"

#include "drivers/file_access_wrapper.h"
#include "mixer/sample_manager.h"
#include "song/error_macros.h"
#include "song/sample.h"

#include <cstddef>
#include <vector>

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
	uint64_t data_size = (uint64_t)frames * block_align;
	uint32_t pad = (uint32_t)(data_size & 1);
	// sizes must fit the 32-bit fields of the file
	ERR_FAIL_COND_V(data_size+pad+36>0xFFFFFFFFULL, SAVE_ERROR);

	SaveTarget target(file, p_path);
	if (!target.is_open()) {
		ERR_PRINT("NO WRITE!");
		return SAVE_ERROR;
	}

	file->store_buffer("RIFF", 4);
	file->store_32((uint32_t)data_size + pad + 36);
	file->store_buffer("WAVE", 4);
	file->store_buffer("fmt ", 4);
	file->store_32(16);
	file->store_16(1);
	file->store_16((uint16_t)channels);
	file->store_32(rate);
	file->store_32(block_align * rate);
	file->store_16((uint16_t)block_align);
	file->store_16((uint16_t)(is_16 ? 16 : 8));
	file->store_buffer("data", 4);
	file->store_32((uint32_t)data_size);

	bool written = true;
	if (frames > 0) {
		if (sm->lock_data(id)) {
			written = false;
		} else {
			const void *ptr = sm->get_data_ptr(id);
			if (!ptr) {
				written = false;
			} else {
				// little-endian signed words, or unsigned bytes
				const uint32_t CHUNK_VALUES = 16384;
				std::vector<uint8_t> buf((size_t)CHUNK_VALUES * value_bytes);
				uint32_t values = frames * channels;
				uint32_t done = 0;
				while (done < values) {
					uint32_t count = values - done < CHUNK_VALUES ? values - done : CHUNK_VALUES;
					if (is_16) {
						const int16_t *src = (const int16_t *)ptr + done;
						for (uint32_t v = 0; v < count; v++) {
							uint16_t w = (uint16_t)src[v];
							buf[2 * v] = (uint8_t)(w & 0xFF);
							buf[2 * v + 1] = (uint8_t)(w >> 8);
						}
					} else {
						const int8_t *src = (const int8_t *)ptr + done;
						for (uint32_t v = 0; v < count; v++)
							buf[v] = (uint8_t)src[v] ^ 0x80;
					}
					file->store_buffer(buf.data(), (int)(count * value_bytes));
					done += count;
				}
			}
			sm->unlock_data(id);
		}
	}
	if (pad)
		file->store_8(0);

	if (!target.commit(written))
		return SAVE_ERROR;
	return SAVE_OK;
}
