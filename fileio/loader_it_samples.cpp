// Sample headers and sample data of IT files.

#include "fileio/loader_it.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/it_format.h"
#include "song/song.h"

#include <climits>
#include <cstddef>
#include <vector>

// Loads sample headers and the data they point to. load_samples walks the offset table,
// load_sample_info reads one header and asks load_sample_data for the data, and the resulting id
// is stored in the song's sample. Packed data goes through the decompressor and plain data is read
// channel by channel; stereo data of both kinds meets in store_channels as 16-bit values. A null
// id means a sample without data and is not an error, so the header's settings are kept even if
// its data cannot be loaded.
Loader::Error Loader_IT::load_samples() {
	// slots beyond the song's are skipped
	int count = smp_num < Song::MAX_SAMPLES ? (int)smp_num : (int)Song::MAX_SAMPLES;
	// The sample offsets follow the instrument offsets, so the full count from the header is
	// stepped over: 10 instruments put the table 40 bytes further on.
	uint32_t table = offset_table_pos() + 4 * (uint32_t)ins_num;
	for (int i = 0; i < count; i++) {
		file->seek(table + 4 * i);
		uint32_t offset = file->get_32();
		file->seek(offset);
		Error err = load_sample_info(song->get_sample(i));
		// the song was recognised: a broken record is damage, not another format
		if (err == FILE_UNRECOGNIZED)
			err = FILE_CORRUPTED;
		ERR_FAIL_COND_V(err, err);
	}
	ERR_FAIL_COND_V(file->eof_reached(), FILE_CORRUPTED);
	ERR_FAIL_COND_V(file->get_error(), FILE_CORRUPTED);
	return FILE_OK;
}

Loader::Error Loader_IT::load_sample_info(Sample *p_sample) {
	uint32_t start = file->get_pos();
	// A short or untagged record is reported as unrecognised, and load_samples turns that into
	// damage.
	if (!fits(start, IT_Format::SAMPLE_HEADER_SIZE))
		return FILE_UNRECOGNIZED;
	char tag[4];
	for (int i = 0; i < 4; i++)
		tag[i] = (char)file->get_8();
	if (!IT_Format::tag_is(tag, "IMPS"))
		return FILE_UNRECOGNIZED;

	char dos_name[IT_Format::DOS_NAME_FIELD];
	file->get_buffer(dos_name, IT_Format::DOS_NAME_FIELD);
	file->get_8(); // reserved
	uint8_t global_volume = file->get_8();
	uint8_t flg = file->get_8();
	uint8_t volume = file->get_8();
	char name[IT_Format::NAME_FIELD + 1];
	file->get_buffer(name, IT_Format::NAME_FIELD);
	name[IT_Format::NAME_FIELD] = 0;
	uint8_t cvt = file->get_8();
	uint8_t pan = file->get_8();
	uint32_t length = file->get_32();
	uint32_t loop_begin = file->get_32();
	uint32_t loop_end = file->get_32();
	uint32_t c5_speed = file->get_32();
	// The sustain loop is not used, but its bytes must be read to reach the pointer.
	file->get_32(); // sustain loop begin
	file->get_32(); // sustain loop end
	uint32_t pointer = file->get_32();
	uint8_t vib_speed = file->get_8();
	uint8_t vib_depth = file->get_8();
	uint8_t vib_rate = file->get_8();
	uint8_t vib_type = file->get_8();

	// volumes and pan are 0..64
	p_sample->set_global_volume(global_volume > 64 ? 64 : global_volume);
	p_sample->set_default_volume(volume > 64 ? 64 : volume);
	p_sample->set_name_field(name, IT_Format::NAME_FIELD);
	// The low seven bits are the pan and the top bit enables it: 0xA0 is pan 32, enabled.
	uint8_t pan_amount = pan & 0x7F;
	p_sample->set_pan(pan_amount > 64 ? 64 : pan_amount);
	p_sample->set_pan_enabled((pan & 0x80) != 0);
	p_sample->set_vibrato_speed(vib_speed);
	p_sample->set_vibrato_depth(vib_depth);
	p_sample->set_vibrato_rate(vib_rate);
	p_sample->set_vibrato_type((vib_type >= 1 && vib_type <= 3) ? vib_type : 0);

	// Stays null when the header says that there is no data, which skips the loop setup below.
	Sample_ID id;
	if (flg & IT_Format::SAMPLE_DATA) {
		bool double_delta = variant_from_sample ? (cvt & IT_Format::CVT_DELTA) != 0 : cmwt == IT_Format::COMPAT_IT215;
		id = load_sample_data(length, flg & IT_Format::SAMPLE_16BIT, flg & IT_Format::SAMPLE_STEREO,
				flg & IT_Format::SAMPLE_COMPRESSED, double_delta, pointer);
	}
	SampleManager *sm = SampleManager::get_singleton();
	if (!id.is_null() && sm) {
		int size = sm->get_size(id);
		// Loop points are cut to the frames really loaded, compared unsigned so that huge values
		// do not turn negative. With 1000 frames, a loop of 200 to 5000 becomes 200 to 1000, while
		// 1500 to 2000 collapses to 1000 and 1000 and is switched off below.
		int begin = loop_begin > (uint32_t)size ? size : (int)loop_begin;
		int end = loop_end > (uint32_t)size ? size : (int)loop_end;
		SampleManager::LoopType type = SampleManager::LOOP_NONE;
		if (flg & IT_Format::SAMPLE_LOOP)
			type = (flg & IT_Format::SAMPLE_PINGPONG) ? SampleManager::LOOP_PING_PONG : SampleManager::LOOP_FORWARD;
		// an empty or reversed loop cannot play
		if (begin >= end)
			type = SampleManager::LOOP_NONE;
		sm->set_c5_freq(id, c5_speed > (uint32_t)INT_MAX ? INT_MAX : (int)c5_speed);
		sm->set_loop_begin(id, begin);
		sm->set_loop_end(id, end);
		sm->set_loop_type(id, type);
	}
	p_sample->set_sample_id(id);

	// data reads seek elsewhere: leave the file after the header
	file->seek(start + IT_Format::SAMPLE_HEADER_SIZE);
	ERR_FAIL_COND_V(file->eof_reached(), FILE_CORRUPTED);
	ERR_FAIL_COND_V(file->get_error(), FILE_CORRUPTED);
	return FILE_OK;
}

Sample_ID Loader_IT::load_sample_data(uint32_t p_length, bool p_16bits, bool p_stereo, bool p_compressed, bool p_double_delta, uint32_t p_pointer) {
	SampleManager *sm = SampleManager::get_singleton();
	if (!sm || p_length == 0)
		return Sample_ID();
	// Bytes from the pointer to the end of the file; a pointer past the end gives 0 instead of
	// wrapping.
	uint32_t available = p_pointer < file_size ? file_size - p_pointer : 0;
	uint32_t value_bytes = p_16bits ? 2 : 1;

	if (p_compressed) {
		// a block of L bytes yields at most 8 * (L + 8) values at one bit each,
		// so no valid stream is longer than 32 values a file byte
		uint64_t max_frames = (uint64_t)available * 32;
		// The second cap keeps two channels of 16-bit values within an int's count of bytes.
		if (max_frames > (uint64_t)INT_MAX / 4)
			max_frames = INT_MAX / 4;
		// The header's length counts frames and may be false, so it is cut before memory is taken:
		// 100 bytes left in the file allow at most 3200 frames.
		uint32_t frames = p_length;
		if (frames > max_frames)
			frames = (uint32_t)max_frames;
		if (frames == 0)
			return Sample_ID();
		// The decompressor gets no position of its own, so the file must be at the first block
		// before either path starts.
		file->seek(p_pointer);
		if (p_stereo)
			return load_compressed_stereo(frames, p_16bits, p_double_delta);
		Sample_ID id = sm->create(p_16bits, false, (int)frames);
		if (id.is_null())
			return id;
		// unpacked apart and handed to the store, which keeps its overview of the data
		bool failed;
		if (p_16bits) {
			std::vector<int16_t> words(frames);
			failed = decompressor.decompress_16bit(words.data(), (int)frames, p_double_delta);
			if (!failed)
				sm->store_data(id, 0, words.data(), (int)frames);
		} else {
			std::vector<uint8_t> bytes(frames);
			failed = decompressor.decompress_8bit(bytes.data(), (int)frames, p_double_delta);
			if (!failed)
				sm->store_data(id, 0, bytes.data(), (int)frames);
		}
		// The mono sample is created before unpacking, so a failure has to give it back.
		if (failed) {
			sm->destroy(id);
			return Sample_ID();
		}
		return id;
	}

	int channels = p_stereo ? 2 : 1;
	// the data is all frames of the left channel, then all of the right: keep
	// the frames that every channel has in the file
	uint32_t frames = p_length;
	// Kept in 64 bits: 0x80000000 frames of two bytes would wrap to 0 in 32. It uses the declared
	// length, not the cut one, because the right channel starts after the whole left one.
	uint64_t channel_bytes = (uint64_t)p_length * value_bytes;
	if (p_stereo) {
		// For example, 8-bit stereo of length 1000 with 1500 bytes left has 500 frames of the
		// right channel, so both channels are cut to 500.
		uint32_t right_avail = available > channel_bytes ? (uint32_t)((available - channel_bytes) / value_bytes) : 0;
		if (frames > right_avail)
			frames = right_avail;
	}
	if (frames > available / value_bytes)
		frames = available / value_bytes;
	if (frames < p_length)
		WARN_PRINT("IT Loader: sample data cut by the end of the file");
	if (frames == 0)
		return Sample_ID();

	Sample_ID id = sm->create(p_16bits, p_stereo, (int)frames);
	if (id.is_null())
		return id;
	std::vector<int16_t> channel_data[2];
	std::vector<uint8_t> bytes((size_t)frames * value_bytes);
	for (int c = 0; c < channels; c++) {
		// The offset fits 32 bits, because stereo gets here only if the right channel starts
		// inside the file.
		file->seek(p_pointer + (uint32_t)(c * channel_bytes));
		file->get_buffer(bytes.data(), (int)bytes.size());
		channel_data[c].resize(frames);
		for (uint32_t f = 0; f < frames; f++) {
			// Words are built low byte first: 0x34, 0x12 gives 0x1234. Bytes are scaled to the
			// 16-bit range, so -3 becomes -768, and store_channels shifts them back to -3.
			if (p_16bits)
				channel_data[c][f] = (int16_t)(uint16_t)(bytes[2 * f] | (bytes[2 * f + 1] << 8));
			else
				channel_data[c][f] = (int16_t)((int8_t)bytes[f] * 256);
		}
	}
	store_channels(id, p_16bits, channel_data, channels, frames);
	return id;
}

// The file keeps each channel whole; the store interleaves them, at the
// sample's width.
void Loader_IT::store_channels(Sample_ID p_id, bool p_16bits, const std::vector<int16_t> *p_channels, int p_count, uint32_t p_frames) {
	size_t values = (size_t)p_frames * p_count;
	if (p_16bits) {
		std::vector<int16_t> out(values);
		// Frame f of channel c lands at f * p_count + c: in stereo, frame 3 of the right channel
		// is value 7.
		for (int c = 0; c < p_count; c++)
			for (uint32_t f = 0; f < p_frames; f++)
				out[(size_t)f * p_count + c] = p_channels[c][f];
		// The store is given the number of frames, not of values, whatever the channel count.
		SampleManager::get_singleton()->store_data(p_id, 0, out.data(), (int)p_frames);
	} else {
		std::vector<int8_t> out(values);
		for (int c = 0; c < p_count; c++)
			for (uint32_t f = 0; f < p_frames; f++)
				out[(size_t)f * p_count + c] = (int8_t)(p_channels[c][f] >> 8);
		SampleManager::get_singleton()->store_data(p_id, 0, out.data(), (int)p_frames);
	}
}

Sample_ID Loader_IT::load_compressed_stereo(uint32_t p_frames, bool p_16bits, bool p_double_delta) {
	// the left channel's blocks, then the right channel's; the store keeps
	// the frames interleaved, so each channel is unpacked apart first
	SampleManager *sm = SampleManager::get_singleton();
	std::vector<int16_t> channel_data[2];
	// There is no seek between the channels: the right one is unpacked from where the left one
	// ended, so the order matters.
	for (int c = 0; c < 2; c++) {
		bool failed;
		if (p_16bits) {
			channel_data[c].resize(p_frames);
			failed = decompressor.decompress_16bit(channel_data[c].data(), (int)p_frames, p_double_delta);
		} else {
			std::vector<uint8_t> bytes(p_frames);
			failed = decompressor.decompress_8bit(bytes.data(), (int)p_frames, p_double_delta);
			channel_data[c].resize(p_frames);
			for (uint32_t f = 0; f < p_frames; f++)
				channel_data[c][f] = (int16_t)((int8_t)bytes[f] * 256);
		}
		// Either channel failing drops the whole sample. The store's sample is created only after
		// both are unpacked, so there is nothing to destroy.
		if (failed)
			return Sample_ID();
	}
	Sample_ID id = sm->create(p_16bits, true, (int)p_frames);
	if (id.is_null())
		return id;
	store_channels(id, p_16bits, channel_data, 2, p_frames);
	return id;
}
