#include "fileio/loader_xm.h"
#include "fileio/loader_xm_bytes.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/loader.h"
#include "fileio/xm_effects.h"
#include "player/player_data_notes.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char XM_ID[] = "Extended Module: ";

char lower_ascii(char p_char) {
	if (p_char >= 'A' && p_char <= 'Z')
		return (char)(p_char - 'A' + 'a');
	return p_char;
}

bool same_text_nocase(const char *p_a, const char *p_b, int p_len) {
	for (int i = 0; i < p_len; i++) {
		if (lower_ascii(p_a[i]) != lower_ascii(p_b[i]))
			return false;
	}
	return true;
}

// a fixed text field with a terminator after it
void copy_text(char *p_dest, const uint8_t *p_src, int p_len) {
	memcpy(p_dest, p_src, p_len);
	p_dest[p_len] = 0;
}

} // namespace

Loader_XM::Loader_XM(FileAccessWrapper *p_file) {
	memset(identifier, 0, sizeof(identifier));
	memset(name, 0, sizeof(name));
	hex_1a = 0;
	memset(tracker_name, 0, sizeof(tracker_name));
	version = 0;
	header_size = 0;
	song_length = 0;
	restart_position = 0;
	channel_count = 0;
	pattern_count = 0;
	instrument_count = 0;
	memset(order_table, 0, sizeof(order_table));
	file = p_file;
	song = nullptr;
	file_size = 0;
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		slot_taken[i] = false;
}

Loader_XM::~Loader_XM() {
}

/* cell conversions */

uint8_t Loader_XM::note_from_file(uint8_t p_note) {
	if (p_note == XM_KEY_OFF)
		return Note::OFF;
	if (p_note >= 1 && p_note <= XM_NOTES)
		return (uint8_t)(p_note + 11);
	return Note::EMPTY;
}

uint8_t Loader_XM::instrument_from_file(uint8_t p_instrument) {
	if (p_instrument >= 1 && p_instrument <= Song::MAX_INSTRUMENTS)
		return (uint8_t)(p_instrument - 1);
	return 255;
}

uint8_t Loader_XM::volume_from_file(uint8_t p_volume) {
	int x = p_volume & 0x0F;
	if (p_volume >= 0x10 && p_volume <= 0x50)
		return (uint8_t)(p_volume - 0x10);
	switch (p_volume >> 4) {
		case 0x6:
			return (uint8_t)(x <= 9 ? 95 + x : 104);
		case 0x7:
			return (uint8_t)(x <= 9 ? 85 + x : 94);
		case 0x8:
			return (uint8_t)(x <= 9 ? 75 + x : 84);
		case 0x9:
			return (uint8_t)(x <= 9 ? 65 + x : 74);
		case 0xB:
			return (uint8_t)(x <= 9 ? 203 + x : VolumeColumn::TONE_LAST);
		case 0xC:
			// rounded so that saving gives the same byte back
			return (uint8_t)(VolumeColumn::PAN_FIRST + (x * 64 + 7) / 15);
		case 0xF:
			return (uint8_t)(VolumeColumn::TONE_FIRST + x * 9 / 15);
		default:
			return 255;
	}
}

void Loader_XM::effect_from_file(uint8_t p_effect, uint8_t p_parameter, Note &r_cell) {
	XM_Effects::from_file(p_effect, p_parameter, r_cell);
}

Note Loader_XM::cell_from_file(uint8_t p_note, uint8_t p_instrument, uint8_t p_volume, uint8_t p_effect, uint8_t p_parameter) {
	Note cell;
	cell.note = note_from_file(p_note);
	cell.instrument = instrument_from_file(p_instrument);
	cell.volume = volume_from_file(p_volume);
	effect_from_file(p_effect, p_parameter, cell);
	return cell;
}

// The file tunes a sample in 128ths of a semitone from BASE_C5_FREQ: the
// rate is kept to the hertz, finer than one such step, so every finetune
// comes back.
int Loader_XM::c5_freq_from_file(int8_t p_relative_note, int8_t p_finetune) {
	double steps = (double)p_relative_note * FINETUNE_STEPS + p_finetune;
	return (int)lround(BASE_C5_FREQ * pow(2.0, steps / (FINETUNE_STEPS * 12)));
}

uint8_t Loader_XM::pan_from_file(uint8_t p_pan) {
	return (uint8_t)((p_pan * 64 + 127) / 255);
}

/* file access */

bool Loader_XM::open_file(const char *p_path) {
	return !open_for_reading(file, p_path, file_size);
}

bool Loader_XM::read_at(uint64_t p_pos, uint32_t p_len, uint8_t *p_dest) {
	if (p_pos > file_size || p_len > file_size - p_pos)
		return false;
	if (p_len == 0)
		return true;
	file->seek((uint32_t)p_pos);
	file->get_buffer(p_dest, (int)p_len);
	return !file->get_error() && !file->eof_reached();
}

/* songs */

Loader::Error Loader_XM::load_song(const char *p_path, Song *p_song) {
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	if (open_file(p_path))
		return FILE_CANNOT_OPEN;

	uint8_t start[ID_LEN + NAME_LEN + 1];
	memset(start, 0, sizeof(start));
	bool complete = read_at(0, sizeof(start), start);
	if (!complete || !same_text_nocase((const char *)start, XM_ID, ID_LEN) || start[ID_LEN + NAME_LEN] != 0x1A) {
		file->close();
		return FILE_UNRECOGNIZED;
	}
	copy_text(identifier, start, ID_LEN);
	copy_text(name, start + ID_LEN, NAME_LEN);
	hex_1a = start[ID_LEN + NAME_LEN];

	std::unique_ptr<Song> loaded(new Song);
	song = loaded.get();
	song_does_not_fit = false;
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		slot_taken[i] = false;

	Error err = load_header();
	std::vector<InstrumentRecord> records;
	uint64_t pos = HEADER_SIZE_POS + (uint64_t)header_size;
	if (err == FILE_OK && has_late_sample_data()) {
		// instrument and sample headers, the patterns, then every sample's data
		err = read_instruments(pos, false, records, &pos);
		if (err == FILE_OK)
			err = load_patterns(&pos);
		for (size_t i = 0; i < records.size() && err == FILE_OK; i++) {
			err = place_sample_data(records[i], &pos);
			if (err != FILE_OK)
				ERR_PRINT("Error loading instrument");
		}
	} else if (err == FILE_OK) {
		// the patterns, then each instrument with its sample headers and data
		err = load_patterns(&pos);
		if (err == FILE_OK)
			err = read_instruments(pos, true, records, &pos);
	}
	if (err == FILE_OK) {
		assign_song_slots(records);
		for (size_t i = 0; i < records.size() && err == FILE_OK; i++) {
			// an instrument without samples holds its name alone
			if (records[i].samples.empty())
				continue;
			err = load_instrument_body(song->get_instrument((int)i), records[i]);
			if (err != FILE_OK)
				ERR_PRINT("Error loading instrument");
		}
	}
	file->close();
	song = nullptr;
	if (err != FILE_OK)
		return err;

	loader_replace_song(p_song, loaded.get());
	return FILE_OK;
}

Loader::Error Loader_XM::load_header() {
	// tracker name, version, header size and the fields after it
	uint8_t fields[TRACKER_NAME_LEN + 2 + HEADER_FIELDS_LEN];
	if (!read_at(ID_LEN + NAME_LEN + 1, sizeof(fields), fields))
		return FILE_CORRUPTED;
	copy_text(tracker_name, fields, TRACKER_NAME_LEN);
	const uint8_t *f = fields + TRACKER_NAME_LEN;
	version = xm_le16(f);
	header_size = xm_le32(f + 2);
	song_length = xm_le16(f + 6);
	restart_position = xm_le16(f + 8);
	channel_count = xm_le16(f + 10);
	pattern_count = xm_le16(f + 12);
	instrument_count = xm_le16(f + 14);
	uint16_t flags = xm_le16(f + 16);
	uint16_t speed = xm_le16(f + 18);
	uint16_t tempo = xm_le16(f + 20);

	// a header size too small for its own fields is taken as the usual one
	if (header_size < HEADER_FIELDS_LEN)
		header_size = HEADER_FIELDS_LEN + ORDER_TABLE_LEN;
	uint32_t order_bytes = header_size - HEADER_FIELDS_LEN;
	if (order_bytes > ORDER_TABLE_LEN)
		order_bytes = ORDER_TABLE_LEN;
	memset(order_table, 0, sizeof(order_table));
	if (!read_at(ORDER_TABLE_POS, order_bytes, order_table))
		return FILE_CORRUPTED;

	song->set_name_field(name, NAME_LEN);
	// bit 0 is the linear frequency table; the other bits mean nothing here
	song->set_linear_slides((flags & 1) != 0);
	// XM vibrato is as deep as the program's old-effects vibrato
	song->set_old_effects(true);
	// a key off fades at once and silences a note without volume envelope
	song->set_instant_key_off(true);
	// an instrument number beside a tone portamento note restarts the
	// envelopes and takes back the key off and the fade
	song->set_portamento_restarts_envelopes(true);
	// a tone portamento note never starts a sample again: with nothing
	// played before, or a sample that ran out, the channel stays silent
	song->set_portamento_needs_sound(true);
	// an offset past the sample's end stops the channel, looped sample or not
	song->set_offset_past_end_stops(true);
	// a lone instrument number restarts the playing note's envelopes and
	// volume, and never starts a note
	song->set_lone_instrument_restarts_envelopes(true);
	song->set_lone_instrument_starts_no_note(true);
	song->set_note_cut_zeroes_volume(true);
	song->set_envelope_end_holds(true);
	// a delayed cell acts on its tick; a note without an instrument number
	// keeps the envelopes going
	song->set_note_delay_holds_cell(true);
	song->set_note_keeps_envelopes(true);
	song->set_portamento_ignores_offset(true);
	if (speed >= Song::MIN_SPEED && speed <= Song::MAX_SPEED)
		song->set_speed(speed);
	if (tempo >= Song::MIN_TEMPO && tempo <= Song::MAX_TEMPO)
		song->set_tempo(tempo);
	song->set_use_instruments(true);

	int orders = song_length;
	if (orders > (int)order_bytes)
		orders = order_bytes;
	if (orders > Song::MAX_ORDERS) {
		orders = Song::MAX_ORDERS;
		note_does_not_fit("orders");
	}
	if (channel_count > Song::MAX_CHANNELS)
		note_does_not_fit("channels");
	if (pattern_count > Song::MAX_PATTERNS)
		note_does_not_fit("patterns");
	if (instrument_count > Song::MAX_INSTRUMENTS)
		note_does_not_fit("instruments");
	song->set_restart_order(restart_position);
	song->set_saved_channel_count(channel_count > Song::MAX_CHANNELS ? Song::MAX_CHANNELS : channel_count);
	// the song length ends the list; an entry naming no pattern of the
	// model (254 and 255 too) is skipped, as other players do
	for (int i = 0; i < orders; i++)
		song->set_order(i, order_table[i] < Song::MAX_PATTERNS ? order_table[i] : (uint8_t)Song::ORDER_BREAK);
	return FILE_OK;
}

bool Loader_XM::has_late_sample_data() const {
	return version == VERSION_1_02 || version == VERSION_1_03;
}

Loader::Error Loader_XM::load_patterns(uint64_t *r_pos) {
	// version 1.02 counts rows in one byte, less one
	bool byte_rows = version == VERSION_1_02;
	uint32_t least_head = byte_rows ? (uint32_t)OLD_PATTERN_HEADER_LEN : (uint32_t)PATTERN_HEADER_LEN;
	uint64_t pos = *r_pos;
	for (int p = 0; p < pattern_count; p++) {
		uint8_t head[PATTERN_HEADER_LEN];
		if (!read_at(pos, least_head, head))
			return FILE_CORRUPTED;
		uint32_t head_len = xm_le32(head);
		if (head_len < least_head)
			head_len = least_head;
		uint16_t rows = byte_rows ? (uint16_t)(head[5] + 1) : xm_le16(head + 5);
		uint16_t packed = xm_le16(head + (byte_rows ? 6 : 7));
		uint64_t data_pos = pos + head_len;
		if (data_pos + packed > file_size)
			return FILE_CORRUPTED;
		// patterns beyond the song's are skipped
		if (p < Song::MAX_PATTERNS) {
			Error err = load_pattern(song->get_pattern(p), rows, data_pos, packed);
			if (err != FILE_OK)
				return err;
		}
		pos = data_pos + packed;
	}
	*r_pos = pos;
	return FILE_OK;
}

Loader::Error Loader_XM::load_pattern(Pattern *p_pattern, uint16_t p_rows, uint64_t p_pos, uint32_t p_size) {
	int rows = p_rows > Pattern::MAX_LENGTH ? (int)Pattern::MAX_LENGTH : (int)p_rows;
	if (rows > 0)
		p_pattern->set_length((uint16_t)rows);
	if (rows == 0 || p_size == 0)
		return FILE_OK;

	std::vector<uint8_t> data(p_size);
	if (!read_at(p_pos, p_size, data.data()))
		return FILE_CORRUPTED;

	// decode within the packed data; cells it does not reach stay empty
	uint32_t at = 0;
	for (int row = 0; row < rows && at < p_size; row++) {
		for (int channel = 0; channel < channel_count && at < p_size; channel++) {
			uint8_t fields[5] = { 0, 0, 0, 0, 0 };
			uint8_t b = data[at++];
			if (b & 0x80) {
				for (int i = 0; i < 5; i++) {
					if (!(b & (1 << i)))
						continue;
					if (at >= p_size)
						return FILE_OK; // a cell cut by the end of the data is dropped
					fields[i] = data[at++];
				}
			} else {
				if (p_size - at < 4)
					return FILE_OK;
				fields[0] = b;
				for (int i = 1; i < 5; i++)
					fields[i] = data[at++];
			}
			if (channel >= Pattern::WIDTH)
				continue;
			Note cell = cell_from_file(fields[0], fields[1], fields[2], fields[3], fields[4]);
			if (!cell.is_empty())
				p_pattern->set_note((uint8_t)channel, (uint16_t)row, cell);
		}
	}
	return FILE_OK;
}

Loader::Error Loader_XM::load_sample(const char *p_path, Sample *p_sample) {
	(void)p_path;
	(void)p_sample;
	return FILE_UNRECOGNIZED;
}
