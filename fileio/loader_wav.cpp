#include "fileio/loader_wav.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "drivers/file_access_wrapper.h"
#include "song/sample.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

Loader_WAV::Loader_WAV(FileAccessWrapper *p_file) {
	file = p_file;
}

Loader_WAV::~Loader_WAV() {
}

static const char *file_name_of(const char *p_path) {
	const char *name = p_path;
	for (const char *c = p_path; *c; c++) {
		if (*c == '/' || *c == '\\')
			name = c + 1;
	}
	return name;
}

Loader::Error Loader_WAV::load_sample(const char *p_path, Sample *p_sample) {
	ERR_FAIL_COND_V(!p_sample, FILE_CANNOT_OPEN);
	ERR_FAIL_COND_V(!file, FILE_CANNOT_OPEN);
	uint32_t file_size = 0;
	if (!open_for_reading(file, p_path, file_size))
		return FILE_CANNOT_OPEN;

	char riff[4], wave[4];
	file->get_buffer(riff, 4);
	file->get_32(); // RIFF size
	file->get_buffer(wave, 4);
	if (file_size < 12 || memcmp(riff, "RIFF", 4) != 0 || memcmp(wave, "WAVE", 4) != 0) {
		file->close();
		return FILE_UNRECOGNIZED;
	}

	bool format_seen = false;
	uint16_t channels = 0;
	uint16_t bits = 0;
	uint32_t rate = 0;
	Error result = FILE_CORRUPTED;
	uint64_t pos = 12;

	// every chunk moves the position on by at least its 8 header bytes
	while (true) {
		if (pos >= file_size) {
			file->close();
			return result;
		}
		if (file_size - pos < 8) {
			ERR_PRINT("EOF REACH");
			file->close();
			return result;
		}
		file->seek((uint32_t)pos);
		char id[4];
		file->get_buffer(id, 4);
		uint32_t size = file->get_32();
		uint32_t data_pos = (uint32_t)pos + 8;
		uint32_t remaining = file_size - data_pos;

		if (memcmp(id, "fmt ", 4) == 0 && !format_seen) {
			if (size < 16 || remaining < 16) {
				file->close();
				return FILE_CORRUPTED;
			}
			uint16_t tag = file->get_16();
			if (tag != 1) {
				ERR_PRINT("Format not supported for WAVE file (not PCM)");
				file->close();
				return FILE_UNRECOGNIZED;
			}
			channels = file->get_16();
			if (channels != 1 && channels != 2) {
				ERR_PRINT("Format not supported for WAVE file (not stereo or mono)");
				file->close();
				return FILE_UNRECOGNIZED;
			}
			rate = file->get_32();
			file->get_32(); // byte rate
			file->get_16(); // block align
			bits = file->get_16();
			if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
				ERR_PRINT("Strange number of bits in sample (not 8,16,24,32)");
				file->close();
				return FILE_UNRECOGNIZED;
			}
			format_seen = true;
		} else if (memcmp(id, "data", 4) == 0) {
			if (!format_seen) {
				ERR_PRINT("'data' chunk before 'format' chunk found.");
				file->close();
				return FILE_CORRUPTED;
			}
			// streamed files leave the size open: the data runs to the end of the file
			if (size == 0 || size == 0xFFFFFFFF)
				size = remaining;
			uint32_t value_bytes = bits / 8;
			uint32_t frame_bytes = value_bytes * channels;
			uint32_t frames = size / frame_bytes;
			// a data chunk longer than the file is cut; nothing is allocated for it
			if (size > remaining || frames == 0) {
				file->close();
				return FILE_CORRUPTED;
			}
			if (frames >= (uint32_t)INT_MAX) {
				file->close();
				return FILE_OUT_OF_MEMORY;
			}

			SampleManager *sm = SampleManager::get_singleton();
			Sample_ID sid;
			if (sm)
				sid = sm->create(bits != 8, channels == 2, (int)frames);
			if (sid.is_null()) {
				file->close();
				return FILE_OUT_OF_MEMORY;
			}
			sm->set_c5_freq(sid, rate > (uint32_t)INT_MAX ? INT_MAX : (int)rate);

			// values in file order, a run of interleaved frames at a time;
			// 24 and 32-bit values keep their two most significant bytes
			const uint32_t CHUNK_FRAMES = 8192;
			std::vector<uint8_t> buf((size_t)CHUNK_FRAMES * frame_bytes);
			std::vector<int8_t> bytes(bits == 8 ? (size_t)CHUNK_FRAMES * channels : 0);
			std::vector<int16_t> words(bits == 8 ? 0 : (size_t)CHUNK_FRAMES * channels);
			uint32_t values_per_frame = channels;
			uint32_t done = 0;
			while (done < frames) {
				uint32_t count = frames - done < CHUNK_FRAMES ? frames - done : CHUNK_FRAMES;
				file->get_buffer(buf.data(), (int)(count * frame_bytes));
				uint32_t values = count * values_per_frame;
				const uint8_t *src = buf.data();
				if (bits == 8) {
					for (uint32_t v = 0; v < values; v++)
						bytes[v] = (int8_t)(src[v] ^ 0x80);
					sm->store_data(sid, (int)done, bytes.data(), (int)count);
				} else {
					uint32_t high = value_bytes - 2;
					for (uint32_t v = 0; v < values; v++, src += value_bytes)
						words[v] = (int16_t)(uint16_t)(src[high] | (src[high + 1] << 8));
					sm->store_data(sid, (int)done, words.data(), (int)count);
				}
				done += count;
			}
			bool read_failed = file->get_error() != 0 || file->eof_reached();
			file->close();
			if (read_failed) {
				sm->destroy(sid);
				return FILE_CORRUPTED;
			}

			// the slot is replaced only now that the whole sample was read
			Sample loaded;
			loaded.set_name(file_name_of(p_path));
			loaded.set_sample_id(sid);
			loader_replace_sample(p_sample, &loaded);
			return FILE_OK;
		}
		// any other chunk, and a second "fmt ", with its pad byte
		pos = (uint64_t)data_pos + size + (size & 1);
	}
}
