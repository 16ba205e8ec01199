#ifndef IT_FORMAT_H
#define IT_FORMAT_H

#include "song/note.h"
#include "song/song.h"

#include <cstdint>

// Layout of IT song (.it), sample (.its) and instrument (.iti) files and the
// value conversions between the file and the song model, shared by the IT
// loader and saver. All integers in the files are little-endian.
class IT_Format {
public:
	enum {
		HEADER_SIZE = 0xC0, // the order list follows
		NAME_FIELD = 26,
		DOS_NAME_FIELD = 12,
		CHANNELS = 64, // entries of the header's channel pan and volume tables
		INSTRUMENT_SIZE = 554,
		ENVELOPE_SIZE = 82,
		ENVELOPE_NODES = 25,
		SAMPLE_HEADER_SIZE = 80,
		PATTERN_HEADER_SIZE = 8,
		EXTRA_BLOCK_SIZE = 134,
		EXTRA_BLOCK_VERSION = 0,
		MAX_PATTERN_ROWS = 1024,
		DEFAULT_PATTERN_ROWS = 64,
		TRACKER_VERSION = 0x0214,
		COMPAT_IT215 = 0x0215, // Cmwt that selects double-delta decompression

		OFS_SONG_NAME = 0x04,
		OFS_MSG_OFFSET = 0x38,
		OFS_CHANNEL_PAN = 0x40,
		OFS_CHANNEL_VOLUME = 0x80,

		// song header Flags
		FLAG_STEREO = 1,
		FLAG_INSTRUMENTS = 4,
		FLAG_LINEAR_SLIDES = 8,
		FLAG_OLD_EFFECTS = 16,
		FLAG_COMPATIBLE_GXX = 32,
		FLAG_EXTENDED_FILTER_RANGE = 0x1000, // set by some trackers: a wider filter range
		// song header Special
		SPECIAL_MESSAGE = 1,

		// channel pan byte
		CHANNEL_PAN_MAX = 64,
		CHANNEL_SURROUND = 100,
		CHANNEL_MUTE = 128,

		// sample header Flg
		SAMPLE_DATA = 1,
		SAMPLE_16BIT = 2,
		SAMPLE_STEREO = 4,
		SAMPLE_COMPRESSED = 8,
		SAMPLE_LOOP = 16,
		SAMPLE_PINGPONG = 64,
		// sample header Cvt
		CVT_SIGNED = 1,
		CVT_DELTA = 4, // compressed with the 2.15 (double delta) variant

		// envelope flags
		ENV_ON = 1,
		ENV_LOOP = 2,
		ENV_SUSTAIN = 4,
		ENV_CARRY = 8,
		ENV_FILTER = 128, // pitch envelope drives the filter

		// packed pattern mask bits
		MASK_NOTE = 0x01,
		MASK_INSTRUMENT = 0x02,
		MASK_VOLUME = 0x04,
		MASK_COMMAND = 0x08,
		MASK_LAST_NOTE = 0x10,
		MASK_LAST_INSTRUMENT = 0x20,
		MASK_LAST_VOLUME = 0x40,
		MASK_LAST_COMMAND = 0x80,

		FILE_NOTE_OFF = 255,
		FILE_NOTE_CUT = 254,
		MAX_VOLUME_COLUMN = VolumeColumn::TONE_LAST,
		MAX_COMMAND = 25 // Z
	};

	static_assert(CHANNELS == Song::MAX_CHANNELS, "a file channel is a song channel");

	static bool tag_is(const char *p_got, const char *p_tag) {
		return p_got[0] == p_tag[0] && p_got[1] == p_tag[1] && p_got[2] == p_tag[2] && p_got[3] == p_tag[3];
	}

	// cell values, file -> model
	static uint8_t note_from_file(uint8_t p_byte) {
		if (p_byte < Note::NOTES)
			return p_byte;
		if (p_byte == FILE_NOTE_OFF)
			return Note::OFF;
		if (p_byte == FILE_NOTE_CUT)
			return Note::CUT;
		return Note::EMPTY;
	}
	static uint8_t instrument_from_file(uint8_t p_byte) {
		return (p_byte >= 1 && p_byte <= Song::MAX_INSTRUMENTS) ? (uint8_t)(p_byte - 1) : (uint8_t)Note::NO_INSTRUMENT;
	}
	static uint8_t volume_from_file(uint8_t p_byte) {
		return p_byte <= MAX_VOLUME_COLUMN ? p_byte : Note::NO_VOLUME;
	}
	// commands past Z would index the player's tables: none
	static uint8_t command_from_file(uint8_t p_byte) {
		return (p_byte >= 1 && p_byte <= MAX_COMMAND + 1) ? (uint8_t)(p_byte - 1) : 255;
	}

	// cell values, model -> file
	static uint8_t note_to_file(uint8_t p_note) {
		if (p_note == Note::OFF)
			return FILE_NOTE_OFF;
		if (p_note == Note::CUT)
			return FILE_NOTE_CUT;
		return p_note;
	}
	static uint8_t instrument_to_file(uint8_t p_instrument) { return (uint8_t)(p_instrument + 1); }
	static uint8_t command_to_file(uint8_t p_command) { return (uint8_t)(p_command + 1); }

	// channel pan byte
	static int channel_pan_from_file(uint8_t p_byte) { return p_byte <= CHANNEL_PAN_MAX ? p_byte : 32; }
	static bool channel_surround_from_file(uint8_t p_byte) { return p_byte == CHANNEL_SURROUND; }
	static bool channel_mute_from_file(uint8_t p_byte) { return (p_byte & 0x80) != 0; }
	static uint8_t channel_pan_to_file(int p_pan, bool p_surround, bool p_mute) {
		if (p_surround)
			return CHANNEL_SURROUND;
		if (p_mute)
			return CHANNEL_MUTE;
		return (uint8_t)p_pan;
	}
};

#endif
