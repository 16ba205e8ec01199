#ifndef LOADER_S3M_H
#define LOADER_S3M_H

#include "fileio/loader.h"
#include "song/song.h"

#include <cstdint>

class FileAccessWrapper;

// Moves everything a loader filled into p_loaded over p_target: the target's
// old content is cleared first, sample data changes owner without a copy.
// Loaders that build a song in a scratch object call it once the whole load
// succeeded, so a failed load leaves the target as it was.

// Reads Scream Tracker 3 modules (.s3m) into the song model. Every offset
// and length from the file is checked against the file's size; the song is
// built in a scratch object and replaces the target only when the whole file
// was read.
class Loader_S3M : public Loader {
public:
	enum {
		HEADER_SIZE = 0x60,
		SAMPLE_HEADER_SIZE = 0x50,
		CHANNELS = 32,
		ROWS = 64,
		DEFAULT_PAN_FLAG = 252,
		FORMAT_SIGNED = 1,
		// header flags: pitch slides keep to the Amiga's range of periods
		FLAG_AMIGA_LIMITS = 0x10,
		// channel settings: the channel's type, bit 7 switches it off
		CHANNEL_TYPE_MASK = 0x7F,
		CHANNEL_FIRST_RIGHT = 8, // types 0..7 play on the left, 8..15 on the right
		CHANNEL_FIRST_ADLIB = 16,
		// pan table entries: bit 5 set means the low nibble holds the pan
		PAN_GIVEN = 0x20,
		PAN_NIBBLE_MAX = 15,
		PAN_LEFT_NIBBLE = 3, // the sides without a pan of their own
		PAN_RIGHT_NIBBLE = 12
	};

private:
	FileAccessWrapper *file;
	Song *song;
	uint32_t file_size;

	char name[29];
	uint16_t ord_num;
	uint16_t ins_num;
	uint16_t pat_num;
	uint16_t flags;
	uint16_t cwt;
	uint16_t ffi;
	uint8_t global_volume;
	uint8_t initial_speed;
	uint8_t initial_tempo;
	uint8_t master_volume;
	uint8_t ultra_click;
	uint8_t default_pan_flag;
	uint16_t special;
	uint8_t channel_settings[CHANNELS];
	uint8_t channel_pans[CHANNELS];
	uint8_t orders[Song::MAX_ORDERS];

	uint32_t sample_offsets[Song::MAX_SAMPLES];
	uint32_t pattern_offsets[Song::MAX_PATTERNS];
	int sample_count; // headers kept (at most 99)
	int pattern_count; // patterns kept (at most 200)
	int order_count; // orders kept (at most 200)
	int samples_read;
	int patterns_read;

	bool fits(uint32_t p_offset, uint32_t p_length) const;

	Error load_header();
	void apply_header();
	Error load_samples();
	Error load_sample_info(Sample *p_sample);
	Error load_patterns();
	Error load_pattern(Pattern *p_pattern, uint32_t p_offset);

	Loader_S3M(const Loader_S3M &) = delete;
	Loader_S3M &operator=(const Loader_S3M &) = delete;

public:
	// Pattern cell conversions; out-of-range values give none.
	static uint8_t note_from_file(uint8_t p_note);
	static uint8_t instrument_from_file(uint8_t p_instrument);
	static uint8_t volume_from_file(uint8_t p_volume);
	static uint8_t command_from_file(uint8_t p_command);
	// the parameters the file counts differently: panning X is 0..0x80 with
	// 0xA4 for surround, the program's X is 0..0xFF; global volume V is 0..64,
	// the program's 0..128; a volume slide with both nibbles set and no fine
	// slide slides down, where the program's does nothing
	static void parameter_from_file(Note &r_cell);
	// A channel's pan 0..64 from its settings byte and pan table entry; -1
	// leaves the channel centred (AdLib and unused channels).
	static int channel_pan_from_file(uint8_t p_setting, uint8_t p_pan, bool p_has_pan_table);

	bool can_load_song() override { return true; }
	bool can_load_sample() override { return false; }
	bool can_load_instrument() override { return false; }

	Error load_song(const char *p_path, Song *p_song) override;
	Error load_sample(const char *, Sample *) override { return FILE_UNRECOGNIZED; }
	Error load_instrument(const char *, Song *, int) override { return FILE_UNRECOGNIZED; }

	Loader_S3M(FileAccessWrapper *p_file);
	~Loader_S3M() override;
};

#endif
