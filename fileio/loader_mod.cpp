#include "fileio/loader_mod.h"

#include "core/error_macros.h"
#include "core/sample_manager.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/loader.h"
#include "fileio/packed_deltas.h"
#include "player/player_data_notes.h"
#include "song/song.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// slides up by the high nibble when it is set, else down by the low one; both
// nibbles set is no fine slide as it is in the program
uint8_t slide_from_file(uint8_t p_parameter) {
	if (p_parameter >> 4)
		return (uint8_t)(p_parameter & 0xF0);
	return (uint8_t)(p_parameter & 0x0F);
}

// E0 and above would be a fine slide in the program
uint8_t pitch_slide_from_file(uint8_t p_parameter) {
	return p_parameter > 0xDF ? (uint8_t)0xDF : p_parameter;
}

struct ModSampleHeader {
	char name[23];
	uint32_t frames;
	uint8_t finetune;
	uint8_t volume;
	uint32_t loop_start;
	uint32_t loop_length;
};

} // namespace

// the rate of C-5 (period 428) on a PAL Amiga, 3546895 / 428 Hz, by
// finetune: 2^(f/96) for f = 0..7, -8..-1
const int Loader_MOD::finetune_c5_table[16] = {
	8287, 8347, 8408, 8469, 8530, 8592, 8654, 8717,
	7822, 7879, 7936, 7993, 8051, 8110, 8168, 8228
};

Loader_MOD::Loader_MOD(FileAccessWrapper *p_file) {
	file = p_file;
}

Loader_MOD::~Loader_MOD() {
}

bool Loader_MOD::tag_equal(const char *p_a, const char *p_b) {
	return memcmp(p_a, p_b, 4) == 0;
}

int Loader_MOD::channels_from_signature(const char *p_signature, bool *r_split) {
	if (r_split)
		*r_split = false;
	if (tag_equal(p_signature, "M.K.") || tag_equal(p_signature, "FLT4") || tag_equal(p_signature, "M!K!") ||
			tag_equal(p_signature, "M&K!") || tag_equal(p_signature, "FEST"))
		return 4;
	if (tag_equal(p_signature, "CD61"))
		return 6;
	if (tag_equal(p_signature, "FA04") || tag_equal(p_signature, "FA06") || tag_equal(p_signature, "FA08"))
		return p_signature[3] - '0';
	if (tag_equal(p_signature, "FLT8")) {
		// each 8-channel pattern is stored as two 4-channel ones
		if (r_split)
			*r_split = true;
		return 8;
	}
	if (tag_equal(p_signature, "CD81"))
		return 8;
	for (int n = 1; n <= 32; n++) {
		char tag[5];
		if (n <= 9) {
			tag[0] = 'T';
			tag[1] = 'D';
			tag[2] = 'Z';
			tag[3] = (char)('0' + n);
			if (tag_equal(p_signature, tag))
				return n;
			tag[0] = (char)('0' + n);
			tag[1] = 'C';
			tag[2] = 'H';
			tag[3] = 'N';
			if (tag_equal(p_signature, tag))
				return n;
		}
		tag[0] = (char)('0' + n / 10);
		tag[1] = (char)('0' + n % 10);
		tag[2] = 'C';
		tag[3] = 'H';
		if (tag_equal(p_signature, tag))
			return n;
	}
	return 0;
}

bool Loader_MOD::has_amiga_slide_limits(const char *p_signature) {
	return tag_equal(p_signature, "M.K.") || tag_equal(p_signature, "M!K!");
}

uint8_t Loader_MOD::note_from_period(int p_period) {
	if (p_period == 0 || p_period == 0xFFF)
		return Note::EMPTY;
	const int *periods = amiga_note_periods;
	for (int i = 0; i < AMIGA_NOTE_PERIODS; i++) {
		if (periods[i] > p_period)
			continue;
		// the nearer of the two neighbours; the smaller period wins a tie
		if (i == 0 || periods[i] == p_period || p_period - periods[i] <= periods[i - 1] - p_period)
			return (uint8_t)(i + AMIGA_FIRST_NOTE);
		return (uint8_t)(i - 1 + AMIGA_FIRST_NOTE);
	}
	return (uint8_t)(AMIGA_NOTE_PERIODS - 1 + AMIGA_FIRST_NOTE);
}

void Loader_MOD::convert_effect(uint8_t p_effect, uint8_t p_parameter, Note *p_cell) {
	uint8_t command = CMD_NONE;
	uint8_t parameter = p_parameter;
	uint8_t y = p_parameter & 0x0F;
	switch (p_effect & 0x0F) {
		// the slides have no memory in the file: a parameter of 0 slides nothing
		case 0x0: command = p_parameter ? CMD_J : CMD_NONE; break;
		case 0x1:
			command = p_parameter ? CMD_F : CMD_NONE;
			parameter = pitch_slide_from_file(p_parameter);
			break;
		case 0x2:
			command = p_parameter ? CMD_E : CMD_NONE;
			parameter = pitch_slide_from_file(p_parameter);
			break;
		case 0x3: command = CMD_G; break;
		case 0x4: command = CMD_H; break;
		case 0x5:
			// without a volume slide the portamento goes on alone
			command = p_parameter ? CMD_L : CMD_G;
			parameter = slide_from_file(p_parameter);
			break;
		case 0x6:
			command = p_parameter ? CMD_K : CMD_H;
			parameter = slide_from_file(p_parameter);
			break;
		case 0x7: {
			// the file's tremolo is twice as deep as the program's
			int depth = y * 2 > 15 ? 15 : y * 2;
			command = CMD_R;
			parameter = (uint8_t)((p_parameter & 0xF0) | depth);
		} break;
		case 0x8: command = CMD_X; break;
		case 0x9: command = CMD_O; break;
		case 0xA:
			command = p_parameter ? CMD_D : CMD_NONE;
			parameter = slide_from_file(p_parameter);
			break;
		case 0xB: command = CMD_B; break;
		case 0xC:
			p_cell->volume = p_parameter > 64 ? 64 : p_parameter;
			parameter = 0;
			break;
		case 0xD:
			command = CMD_C;
			parameter = (uint8_t)((p_parameter >> 4) * 10 + y);
			break;
		case 0xE:
			switch (p_parameter >> 4) {
				case 0x1:
					command = CMD_F;
					parameter = 0xF0 | y;
					break;
				case 0x2:
					command = CMD_E;
					parameter = 0xF0 | y;
					break;
				case 0x4:
					command = CMD_S;
					parameter = 0x30 | (y & 3);
					break;
				case 0x7:
					command = CMD_S;
					parameter = 0x40 | (y & 3);
					break;
				case 0x6:
					command = CMD_S;
					parameter = 0xB0 | y;
					break;
				case 0x8:
				case 0xC:
				case 0xD:
					command = CMD_S;
					break;
				case 0x9:
					command = CMD_Q;
					parameter = y;
					break;
				case 0xA:
				case 0xB:
					// a fine slide by 0 does nothing; D0F or DF0 would slide every tick
					if (y == 0) {
						parameter = 0;
						break;
					}
					command = CMD_D;
					parameter = (p_parameter >> 4) == 0xA ? (uint8_t)((y << 4) | 0x0F) : (uint8_t)(0xF0 | y);
					break;
				case 0xE: // pattern delay by rows
					command = CMD_S;
					parameter = 0xE0 | y;
					break;
				default: // E0y, E3y, E5y, EFy
					parameter = 0;
					break;
			}
			break;
		case 0xF: command = p_parameter < 0x20 ? CMD_A : CMD_T; break;
	}
	p_cell->command = command;
	p_cell->parameter = parameter;
}

Note Loader_MOD::cell_from_file(uint8_t p_b0, uint8_t p_b1, uint8_t p_b2, uint8_t p_b3) {
	Note cell;
	int sample = (p_b0 & 0xF0) | (p_b2 >> 4);
	// the high nibble can name up to 255: only 1..31 are samples of the file
	cell.instrument = (sample == 0 || sample > SAMPLES) ? 255 : (uint8_t)(sample - 1);
	cell.note = note_from_period(((p_b0 & 0x0F) << 8) | p_b1);
	convert_effect(p_b2 & 0x0F, p_b3, &cell);
	return cell;
}

bool Loader_MOD::is_pattern_delay(const Note &p_cell) {
	return p_cell.command == CMD_S && (p_cell.parameter & 0xF0) == 0xE0;
}

void Loader_MOD::keep_last_pattern_delays(Pattern *p_pattern, int p_channels) {
	// of several pattern delays on one row the rightmost counts; the player
	// takes the first one
	for (int row = 0; row < ROWS; row++) {
		int last = -1;
		for (int c = 0; c < p_channels; c++) {
			if (is_pattern_delay(p_pattern->get_note((uint8_t)c, (uint16_t)row)))
				last = c;
		}
		for (int c = 0; c < last; c++) {
			Note cell = p_pattern->get_note((uint8_t)c, (uint16_t)row);
			if (!is_pattern_delay(cell))
				continue;
			cell.command = CMD_NONE;
			cell.parameter = 0;
			p_pattern->set_note((uint8_t)c, (uint16_t)row, cell);
		}
	}
}

Loader::Error Loader_MOD::load_song(const char *p_path, Song *p_song) {
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	ERR_FAIL_COND_V(!file, FILE_CANNOT_OPEN);
	uint32_t file_size = 0;
	if (!open_for_reading(file, p_path, file_size))
		return FILE_CANNOT_OPEN;

	char signature[4] = { 0, 0, 0, 0 };
	bool split = false;
	int channels = 0;
	if (file_size >= PATTERN_DATA_POS) {
		file->seek(SIGNATURE_POS);
		file->get_buffer(signature, 4);
		channels = channels_from_signature(signature, &split);
	}
	if (channels == 0) {
		file->close();
		return FILE_UNRECOGNIZED;
	}

	file->seek(0);
	file->set_endian_conversion(true);

	char song_name[21];
	file->get_buffer(song_name, 20);
	song_name[20] = 0;

	ModSampleHeader headers[SAMPLES];
	uint64_t sample_bytes = 0;
	for (int i = 0; i < SAMPLES; i++) {
		ModSampleHeader &h = headers[i];
		file->get_buffer(h.name, 22);
		h.name[22] = 0;
		h.frames = (uint32_t)file->get_16() * 2;
		h.finetune = file->get_8() & 0x0F;
		h.volume = file->get_8();
		h.loop_start = (uint32_t)file->get_16() * 2;
		h.loop_length = (uint32_t)file->get_16() * 2;
		sample_bytes += h.frames;
	}

	int song_length = file->get_8();
	file->get_8(); // restart byte
	uint8_t orders[ORDERS];
	file->get_buffer(orders, ORDERS);
	if (song_length > ORDERS)
		song_length = ORDERS;

	// every entry counts, used or not: the file holds each pattern named
	int highest = 0;
	for (int i = 0; i < ORDERS; i++) {
		if (orders[i] > highest)
			highest = orders[i];
	}
	int pattern_count = split ? highest / 2 + 1 : highest + 1;
	int block_channels = split ? 4 : channels;
	int blocks = split ? pattern_count * 2 : pattern_count;
	uint32_t block_bytes = (uint32_t)ROWS * block_channels * 4;

	(void)sample_bytes;
	if (file->get_error()) {
		file->close();
		return FILE_CORRUPTED;
	}
	// these trackers put four more bytes after the signature
	uint32_t pattern_pos = PATTERN_DATA_POS;
	if (signature[0] == 'F' && signature[1] == 'A' && signature[2] == '0')
		pattern_pos += FALCON_EXTRA_BYTES;
	// a file cut short keeps what it holds: the patterns and sample data
	// past its end are empty
	uint64_t pos = pattern_pos;

	// built aside: the caller's song changes only once the whole file was read
	std::unique_ptr<Song> loaded(new Song);
	Song *song = loaded.get();
	song->clear(true, true, true, true);
	song->set_use_instruments(false);
	song->set_name(song_name);
	song->set_old_effects(true);
	song->set_linear_slides(false);
	song->set_compatible_gxx(true);
	song->set_lone_sample_swaps_at_loop_end(true);
	song->set_note_cut_zeroes_volume(true);
	song->set_amiga_pal_periods(true);
	song->set_amiga_slide_limits(has_amiga_slide_limits(signature));

	for (int i = 0; i < SAMPLES; i++) {
		Sample *smp = song->get_sample(i);
		smp->set_name(headers[i].name);
		smp->set_default_volume(headers[i].volume > 64 ? 64 : headers[i].volume);
	}

	for (int c = 0; c < channels; c++) {
		int m = c % 4;
		// the Amiga plays channels 0 and 3 on the left, 1 and 2 on the right
		song->set_channel_pan(c, (m == 1 || m == 2) ? PAN_RIGHT : PAN_LEFT);
	}

	for (int i = 0; i < ORDERS; i++) {
		uint8_t order = Song::ORDER_NONE;
		if (i < song_length) {
			order = split ? (uint8_t)(orders[i] / 2) : orders[i];
			// a pattern the song cannot hold is skipped, keeping the positions of the others
			if (order >= Song::MAX_PATTERNS && order < Song::ORDER_BREAK)
				order = Song::ORDER_BREAK;
		}
		song->set_order(i, order);
	}

	std::vector<uint8_t> block(block_bytes);
	for (int b = 0; b < blocks; b++) {
		std::fill(block.begin(), block.end(), 0);
		uint64_t held = pos < file_size ? file_size - pos : 0;
		if (held > 0) {
			file->seek((uint32_t)pos);
			file->get_buffer(block.data(), (int)(held < block_bytes ? held : block_bytes));
		}
		pos += block_bytes;
		int p = split ? b / 2 : b;
		if (p >= Song::MAX_PATTERNS)
			continue; // read past
		int first_channel = split ? (b & 1) * 4 : 0;
		Pattern *pattern = song->get_pattern(p);
		const uint8_t *cell = block.data();
		for (int row = 0; row < ROWS; row++) {
			for (int c = 0; c < block_channels; c++, cell += 4) {
				Note note = cell_from_file(cell[0], cell[1], cell[2], cell[3]);
				if (!note.is_empty())
					pattern->set_note((uint8_t)(first_channel + c), (uint16_t)row, note);
			}
		}
	}
	for (int p = 0; p < pattern_count && p < Song::MAX_PATTERNS; p++)
		keep_last_pattern_delays(song->get_pattern(p), channels);

	SampleManager *sm = SampleManager::get_singleton();
	for (int i = 0; i < SAMPLES; i++) {
		ModSampleHeader h = headers[i];
		if (h.frames == 0)
			continue;
		uint64_t held = pos < file_size ? file_size - pos : 0;
		uint64_t this_data = pos;
		char mark[ADPCM_MARK_LEN];
		bool packed = false;
		if (held >= ADPCM_MARK_LEN) {
			file->seek((uint32_t)pos);
			file->get_buffer(mark, ADPCM_MARK_LEN);
			packed = memcmp(mark, "ADPCM", ADPCM_MARK_LEN) == 0;
		}
		if (packed) {
			// the mark, the table of steps, then two frames a byte
			this_data += ADPCM_MARK_LEN;
			pos += ADPCM_MARK_LEN + PACKED_DELTA_TABLE_LEN + packed_delta_bytes(h.frames);
			held -= ADPCM_MARK_LEN;
			held = held > PACKED_DELTA_TABLE_LEN ? (held - PACKED_DELTA_TABLE_LEN) * 2 : 0;
		} else {
			pos += h.frames;
		}
		if (h.frames > held)
			h.frames = (uint32_t)held;
		if (h.frames == 0)
			continue;
		if (!sm) {
			file->close();
			return FILE_OUT_OF_MEMORY;
		}
		Sample_ID id = sm->create(false, false, (int)h.frames);
		if (id.is_null()) {
			file->close();
			return FILE_OUT_OF_MEMORY;
		}
		song->get_sample(i)->set_sample_id(id);
		{
			// decoded apart and handed to the store, which keeps its overview of the data
			std::vector<int8_t> bytes(h.frames);
			file->seek((uint32_t)this_data);
			if (packed) {
				uint8_t table[PACKED_DELTA_TABLE_LEN];
				file->get_buffer(table, PACKED_DELTA_TABLE_LEN);
				std::vector<uint8_t> data(packed_delta_bytes(h.frames));
				file->get_buffer(data.data(), (int)data.size());
				int8_t value = 0;
				unpack_deltas(table, data.data(), h.frames, value, bytes.data());
			} else {
				// signed bytes, stored as they are
				file->get_buffer(bytes.data(), (int)h.frames);
			}
			sm->store_data(id, 0, bytes.data(), (int)h.frames);
		}

		// loops are set once the data is in, so the store's guard frame sees it
		if (h.loop_length > 2 && h.loop_start < h.frames) {
			uint32_t end = h.loop_start + h.loop_length;
			if (end > h.frames)
				end = h.frames;
			sm->set_loop_begin(id, (int)h.loop_start);
			sm->set_loop_end(id, (int)end);
			sm->set_loop_type(id, SampleManager::LOOP_FORWARD);
		}
		sm->set_c5_freq(id, finetune_c5_table[h.finetune]);
	}

	bool failed = file->get_error() != 0 || file->eof_reached();
	file->close();
	if (failed)
		return FILE_CORRUPTED;

	loader_replace_song(p_song, song);
	return FILE_OK;
}
