#include "fileio/loader_s3m.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "drivers/file_access_wrapper.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

Loader_S3M::Loader_S3M(FileAccessWrapper *p_file) {
	file = p_file;
	song = nullptr;
	file_size = 0;
	memset(name, 0, sizeof(name));
	ord_num = ins_num = pat_num = 0;
	flags = cwt = ffi = 0;
	global_volume = initial_speed = initial_tempo = master_volume = 0;
	ultra_click = default_pan_flag = 0;
	special = 0;
	memset(channel_settings, 0, sizeof(channel_settings));
	memset(channel_pans, 0, sizeof(channel_pans));
	memset(orders, 0, sizeof(orders));
	memset(sample_offsets, 0, sizeof(sample_offsets));
	memset(pattern_offsets, 0, sizeof(pattern_offsets));
	sample_count = pattern_count = order_count = 0;
	samples_read = patterns_read = 0;
}

Loader_S3M::~Loader_S3M() {
}

bool Loader_S3M::fits(uint32_t p_offset, uint32_t p_length) const {
	return p_offset <= file_size && p_length <= file_size - p_offset;
}

/* cell conversions */

uint8_t Loader_S3M::note_from_file(uint8_t p_note) {
	if (p_note == 255)
		return Note::EMPTY;
	if (p_note == 254)
		return Note::CUT;
	int octave = p_note >> 4;
	int semitone = p_note & 0x0F;
	if (semitone >= 12)
		return Note::EMPTY;
	int note = octave * 12 + semitone;
	return note < Note::NOTES ? (uint8_t)note : (uint8_t)Note::EMPTY;
}

uint8_t Loader_S3M::instrument_from_file(uint8_t p_instrument) {
	if (p_instrument == 0 || p_instrument > Song::MAX_SAMPLES)
		return 255;
	return (uint8_t)(p_instrument - 1);
}

uint8_t Loader_S3M::volume_from_file(uint8_t p_volume) {
	return p_volume > 64 ? 64 : p_volume;
}

uint8_t Loader_S3M::command_from_file(uint8_t p_command) {
	if (p_command == 0 || p_command > 26)
		return 255;
	return (uint8_t)(p_command - 1);
}

void Loader_S3M::parameter_from_file(Note &r_cell) {
	if (r_cell.command == CMD_D || r_cell.command == CMD_K || r_cell.command == CMD_L) {
		int hi = r_cell.parameter >> 4;
		int lo = r_cell.parameter & 0x0F;
		if (hi && lo && hi != 0x0F && lo != 0x0F)
			r_cell.parameter = (uint8_t)lo;
		return;
	}
	if (r_cell.command == CMD_V) {
		// the file's global volume counts 0..64, the program's 0..128; a
		// value above the file's maximum stays above the program's, which
		// ignores it as the file's players do
		int global = r_cell.parameter * 2;
		r_cell.parameter = (uint8_t)(global > 0xFF ? 0xFF : global);
		return;
	}
	if (r_cell.command != CMD_X)
		return;
	if (r_cell.parameter == 0xA4) {
		r_cell.command = CMD_S;
		r_cell.parameter = 0x91; // surround
		return;
	}
	int pan = r_cell.parameter * 2;
	r_cell.parameter = (uint8_t)(pan > 0xFF ? 0xFF : pan);
}

int Loader_S3M::channel_pan_from_file(uint8_t p_setting, uint8_t p_pan, bool p_has_pan_table) {
	int nibble;
	if (p_has_pan_table && (p_pan & PAN_GIVEN)) {
		nibble = p_pan & PAN_NIBBLE_MAX;
	} else {
		int type = p_setting & CHANNEL_TYPE_MASK;
		if (type >= CHANNEL_FIRST_ADLIB)
			return -1;
		nibble = type < CHANNEL_FIRST_RIGHT ? PAN_LEFT_NIBBLE : PAN_RIGHT_NIBBLE;
	}
	// 0..15 spans the whole width, rounded to the nearest step of 0..64
	return (nibble * Song::MAX_CHANNEL_VALUE + PAN_NIBBLE_MAX / 2) / PAN_NIBBLE_MAX;
}

/* song */

Loader::Error Loader_S3M::load_song(const char *p_path, Song *p_song) {
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	ERR_FAIL_COND_V(!file, FILE_CANNOT_OPEN);
	if (!open_for_reading(file, p_path, file_size))
		return FILE_CANNOT_OPEN;

	Error err = load_header();
	if (err != FILE_OK)
		file->close();
	// not this format: the next loader is asked, nothing is reported
	if (err == FILE_UNRECOGNIZED)
		return err;
	ERR_FAIL_COND_V(err, err);

	// built aside: the caller's song changes only once the whole file was read
	std::unique_ptr<Song> loaded(new Song);
	song = loaded.get();
	song->clear(true, true, true, true);
	apply_header();

	err = load_samples();
	if (err == FILE_OK)
		err = load_patterns();
	if (err == FILE_OK && file->get_error())
		err = FILE_CORRUPTED;
	file->close();
	song = nullptr;
	if (err != FILE_OK)
		return err;

	loader_replace_song(p_song, loaded.get());
	return FILE_OK;
}

Loader::Error Loader_S3M::load_header() {
	sample_count = pattern_count = order_count = 0;
	samples_read = patterns_read = 0;

	file->get_buffer(name, 28);
	name[28] = 0;
	file->get_8(); // 0x1A
	file->get_8(); // file type
	file->get_16(); // reserved
	ord_num = file->get_16();
	ins_num = file->get_16();
	pat_num = file->get_16();
	flags = file->get_16();
	cwt = file->get_16();
	ffi = file->get_16();
	char tag[4];
	file->get_buffer(tag, 4);
	if (memcmp(tag, "SCRM", 4) != 0)
		return FILE_UNRECOGNIZED;
	if (file_size < HEADER_SIZE)
		return FILE_CORRUPTED;

	global_volume = file->get_8();
	initial_speed = file->get_8();
	initial_tempo = file->get_8();
	master_volume = file->get_8();
	ultra_click = file->get_8();
	default_pan_flag = file->get_8();
	for (int i = 0; i < 8; i++)
		file->get_8(); // reserved
	special = file->get_16();
	file->get_buffer(channel_settings, CHANNELS);

	uint32_t tables = (uint32_t)ord_num + 2 * ((uint32_t)ins_num + pat_num);
	if (default_pan_flag == DEFAULT_PAN_FLAG)
		tables += CHANNELS;
	if (!fits(HEADER_SIZE, tables))
		return FILE_CORRUPTED;

	// what the song cannot hold is read past
	for (int i = 0; i < ord_num; i++) {
		uint8_t order = file->get_8();
		if (i < Song::MAX_ORDERS)
			orders[i] = order;
	}
	order_count = ord_num < Song::MAX_ORDERS ? (int)ord_num : (int)Song::MAX_ORDERS;
	for (int i = 0; i < ins_num; i++) {
		uint32_t pointer = file->get_16();
		if (i < Song::MAX_SAMPLES)
			sample_offsets[i] = pointer * 16;
	}
	sample_count = ins_num < Song::MAX_SAMPLES ? (int)ins_num : (int)Song::MAX_SAMPLES;
	for (int i = 0; i < pat_num; i++) {
		uint32_t pointer = file->get_16();
		if (i < Song::MAX_PATTERNS)
			pattern_offsets[i] = pointer * 16;
	}
	pattern_count = pat_num < Song::MAX_PATTERNS ? (int)pat_num : (int)Song::MAX_PATTERNS;
	if (default_pan_flag == DEFAULT_PAN_FLAG)
		file->get_buffer(channel_pans, CHANNELS);
	else
		memset(channel_pans, 0, sizeof(channel_pans));

	if (file->get_error() || file->eof_reached())
		return FILE_CORRUPTED;
	return FILE_OK;
}

void Loader_S3M::apply_header() {
	song->set_name(name);
	song->set_row_highlight_minor(4);
	song->set_row_highlight_major(16);
	// the master volume holds the mixing volume in bits 0-6 and stereo in bit 7;
	// the global volume counts 0..64
	song->set_mixing_volume(master_volume & 0x7F);
	song->set_stereo((master_volume & 0x80) != 0);
	int global = 2 * (int)global_volume;
	song->set_global_volume(global > 128 ? 128 : global);
	song->set_linear_slides(false);
	// the file's vibrato is as deep as the old-effects one whatever the
	// volume slide flag says
	song->set_old_effects(true);
	song->set_compatible_gxx(true);
	// a lone sample number sets the volume and serves the next note only
	song->set_lone_instrument_starts_no_note(true);
	song->set_note_cut_zeroes_volume(true);
	song->set_note_recalls_offset(true);
	song->set_amiga_slide_limits((flags & FLAG_AMIGA_LIMITS) != 0);
	if (initial_speed >= Song::MIN_SPEED && initial_speed <= Song::MAX_SPEED)
		song->set_speed(initial_speed);
	if (initial_tempo >= Song::MIN_TEMPO && initial_tempo <= Song::MAX_TEMPO)
		song->set_tempo(initial_tempo);
	for (int c = 0; c < CHANNELS; c++) {
		int pan = channel_pan_from_file(channel_settings[c], channel_pans[c], default_pan_flag == DEFAULT_PAN_FLAG);
		if (pan >= 0)
			song->set_channel_pan(c, pan);
	}
	for (int i = 0; i < order_count; i++) {
		uint8_t order = orders[i];
		// a pattern the song cannot hold is skipped, keeping the positions of the others
		if (order >= Song::MAX_PATTERNS && order < Song::ORDER_BREAK)
			order = Song::ORDER_BREAK;
		song->set_order(i, order);
	}
}

/* samples */

Loader::Error Loader_S3M::load_samples() {
	for (int i = 0; i < sample_count; i++) {
		if (sample_offsets[i] == 0)
			continue; // no sample
		if (!fits(sample_offsets[i], SAMPLE_HEADER_SIZE))
			return FILE_CORRUPTED;
		file->seek(sample_offsets[i]);
		Error err = load_sample_info(song->get_sample(i));
		if (err != FILE_OK)
			return err;
		samples_read++;
	}
	return FILE_OK;
}

Loader::Error Loader_S3M::load_sample_info(Sample *p_sample) {
	uint8_t type = file->get_8();
	for (int i = 0; i < 12; i++)
		file->get_8(); // DOS file name
	uint32_t data_high = file->get_8();
	uint32_t data_low = file->get_16();
	uint32_t length = file->get_32();
	uint32_t loop_begin = file->get_32();
	uint32_t loop_end = file->get_32();
	uint8_t volume = file->get_8();
	file->get_8(); // reserved
	file->get_8(); // pack
	uint8_t sample_flags = file->get_8();
	uint32_t c2spd = file->get_32();
	for (int i = 0; i < 12; i++)
		file->get_8(); // internal
	char sample_name[29];
	file->get_buffer(sample_name, 28);
	sample_name[28] = 0;
	char tag[4];
	file->get_buffer(tag, 4);
	if (file->get_error())
		return FILE_CORRUPTED;

	p_sample->set_default_volume(volume > 64 ? 64 : volume);
	p_sample->set_name(sample_name);

	if (type == 0)
		return FILE_OK;
	if (type != 1 || memcmp(tag, "SCRS", 4) != 0) {
		ERR_PRINT("Not an S3M Sample!");
		return FILE_OK;
	}
	if (length == 0)
		return FILE_OK;

	bool stereo = sample_flags & 2;
	bool is_16 = sample_flags & 4;
	bool is_signed = ffi == FORMAT_SIGNED;
	uint32_t data_offset = ((data_high << 16) | data_low) * 16;
	uint32_t value_bytes = is_16 ? 2 : 1;
	uint32_t channels = stereo ? 2 : 1;
	// data the file does not hold: the file is cut (this also bounds the allocation)
	if ((uint64_t)length * value_bytes * channels > file_size || !fits(data_offset, length * value_bytes * channels))
		return FILE_CORRUPTED;

	SampleManager *sm = SampleManager::get_singleton();
	ERR_FAIL_COND_V(!sm, FILE_OUT_OF_MEMORY);
	Sample_ID id = sm->create(is_16, stereo, (int)length);
	if (id.is_null())
		return FILE_OK; // no memory: the slot stays without data

	file->seek(data_offset);
	// each channel is stored whole, left first; the store interleaves them
	// (in its 16-bit view, which holds a byte as byte * 256)
	const uint32_t CHUNK = 16384;
	const int BYTE_SCALE = 256;
	std::vector<uint8_t> buf(CHUNK * value_bytes);
	std::vector<int16_t> values(CHUNK);
	for (uint32_t c = 0; c < channels; c++) {
		uint32_t done = 0;
		while (done < length) {
			uint32_t count = length - done < CHUNK ? length - done : CHUNK;
			file->get_buffer(buf.data(), (int)(count * value_bytes));
			if (is_16) {
				for (uint32_t i = 0; i < count; i++) {
					uint16_t w = (uint16_t)(buf[2 * i] | (buf[2 * i + 1] << 8));
					if (!is_signed)
						w ^= 0x8000;
					values[i] = (int16_t)w;
				}
			} else {
				for (uint32_t i = 0; i < count; i++) {
					uint8_t b = buf[i];
					if (!is_signed)
						b ^= 0x80;
					values[i] = (int16_t)((int8_t)b * BYTE_SCALE);
				}
			}
			if (sm->write_frames(id, (int)done, (int)count, values.data(), (int)c)) {
				sm->destroy(id);
				return FILE_OK;
			}
			done += count;
		}
	}
	if (file->get_error() || file->eof_reached()) {
		sm->destroy(id);
		return FILE_CORRUPTED;
	}

	// the store keeps the guard frame after the data itself
	bool looped = (sample_flags & 1) && loop_begin < length && loop_begin < loop_end;
	if (loop_end > length)
		loop_end = length;
	if (loop_begin > loop_end)
		loop_begin = loop_end;
	sm->set_loop_begin(id, (int)loop_begin);
	sm->set_loop_end(id, (int)loop_end);
	sm->set_loop_type(id, looped ? SampleManager::LOOP_FORWARD : SampleManager::LOOP_NONE);
	uint64_t c5 = (uint64_t)c2spd * 2;
	sm->set_c5_freq(id, c5 > (uint64_t)INT_MAX ? INT_MAX : (int)c5);
	p_sample->set_sample_id(id);
	return FILE_OK;
}

/* patterns */

Loader::Error Loader_S3M::load_patterns() {
	for (int i = 0; i < pattern_count; i++) {
		if (pattern_offsets[i] == 0)
			continue; // an empty pattern
		Error err = load_pattern(song->get_pattern(i), pattern_offsets[i]);
		if (err != FILE_OK)
			return err;
		patterns_read++;
	}
	return FILE_OK;
}

Loader::Error Loader_S3M::load_pattern(Pattern *p_pattern, uint32_t p_offset) {
	if (!fits(p_offset, 2))
		return FILE_CORRUPTED;
	file->seek(p_offset);
	uint32_t packed_length = file->get_16();
	p_pattern->set_length(ROWS);

	// the packed data ends at its length or at the end of the file
	uint32_t available = file_size - p_offset - 2;
	uint32_t budget = packed_length < available ? packed_length : available;
	std::vector<uint8_t> data(budget);
	if (budget)
		file->get_buffer(data.data(), (int)budget);
	if (file->get_error())
		return FILE_CORRUPTED;

	uint32_t pos = 0;
	int row = 0;
	while (row < ROWS && pos < budget) {
		uint8_t f = data[pos++];
		if (f == 0) {
			row++;
			continue;
		}
		uint32_t needed = ((f & 0x20) ? 2 : 0) + ((f & 0x40) ? 1 : 0) + ((f & 0x80) ? 2 : 0);
		if (needed > budget - pos) {
			pos = budget;
			break; // an entry cut by the end of the data is dropped
		}
		Note cell;
		if (f & 0x20) {
			cell.note = note_from_file(data[pos]);
			cell.instrument = instrument_from_file(data[pos + 1]);
			pos += 2;
		}
		if (f & 0x40) {
			cell.volume = volume_from_file(data[pos]);
			pos += 1;
		}
		if (f & 0x80) {
			cell.command = command_from_file(data[pos]);
			cell.parameter = data[pos + 1];
			parameter_from_file(cell);
			pos += 2;
		}
		p_pattern->set_note((uint8_t)(f & 0x1F), (uint16_t)row, cell);
	}
	// rows missing because the file ends inside the packed data
	if (row < ROWS && budget < packed_length)
		return FILE_CORRUPTED;
	return FILE_OK;
}
