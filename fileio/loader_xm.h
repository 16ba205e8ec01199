#ifndef LOADER_XM_H
#define LOADER_XM_H

#include "fileio/loader.h"
#include "song/note.h"
#include "song/song.h"

#include <cstdint>

class FileAccessWrapper;
class Instrument;

// Reads extended modules (.xm) and their instrument files (.xi). Every size
// recorded in the file (song header, pattern headers, packed pattern data,
// instrument and sample headers) is honoured and checked against the file's
// length, so damaged files are refused, never read out of bounds. The song
// is built in a scratch object and replaces the target only when the whole
// file was read; an instrument file fills its instrument and free sample
// slots only on success.
class Loader_XM : public Loader {
public:
	enum {
		ID_LEN = 17,
		NAME_LEN = 20,
		TRACKER_NAME_LEN = 20,
		ORDER_TABLE_LEN = 256,
		HEADER_FIELDS_LEN = 20, // header size field to the order table
		PATTERN_HEADER_LEN = 9,
		INSTRUMENT_NAME_LEN = 22,
		INSTRUMENT_BASE_LEN = 29, // size, name, type, sample count
		INSTRUMENT_HEADER_LEN = 263, // what a full instrument header holds
		INSTRUMENT_BODY_LEN = 210, // note table to the reserved word
		SAMPLE_HEADER_LEN = 40,
		SAMPLE_PACKED_MARK = 0xAD, // reserved byte of a sample stored as 4-bit deltas
		PACKED_TABLE_LEN = 16,
		SAMPLE_NAME_LEN = 22,
		MAX_SAMPLES_PER_INSTRUMENT = 16,
		ENVELOPE_POINTS = 12,
		XM_NOTES = 96,
		XM_KEY_OFF = 97,
		BASE_C5_FREQ = 8363, // the rate of relative note 0, finetune 0
		FINETUNE_STEPS = 128, // finetune steps in a semitone
		XI_ID_LEN = 21,
		XI_BODY_POS = 66,
		XI_SAMPLE_COUNT_POS = 296,
		XI_SAMPLE_HEADERS_POS = 298
	};

	// volume column values of the program (the XM loader's output)
	enum {
		VOL_FINE_UP_FIRST = 65, // 65..74 fine up, 75..84 fine down, 85..94 up, 95..104 down
		VOL_SLIDE_DOWN_LAST = 104,
		VOL_PAN_FIRST = 128, // 128..192 panning
		VOL_PAN_LAST = 192
	};

	// XM effect numbers (letters after F count on from 16)
	enum {
		XM_FX_ARPEGGIO = 0x00,
		XM_FX_PORTA_UP = 0x01,
		XM_FX_PORTA_DOWN = 0x02,
		XM_FX_TONE_PORTA = 0x03,
		XM_FX_VIBRATO = 0x04,
		XM_FX_TONE_PORTA_VOLSLIDE = 0x05,
		XM_FX_VIBRATO_VOLSLIDE = 0x06,
		XM_FX_TREMOLO = 0x07,
		XM_FX_SET_PAN = 0x08,
		XM_FX_OFFSET = 0x09,
		XM_FX_VOLSLIDE = 0x0A,
		XM_FX_JUMP = 0x0B,
		XM_FX_SET_VOLUME = 0x0C,
		XM_FX_BREAK = 0x0D,
		XM_FX_EXTENDED = 0x0E,
		XM_FX_SPEED_TEMPO = 0x0F,
		XM_FX_GLOBAL_VOLUME = 16, // G
		XM_FX_GLOBAL_VOLSLIDE = 17, // H
		XM_FX_KEY_OFF = 20, // K
		XM_FX_PAN_SLIDE = 25, // P
		XM_FX_RETRIG = 27, // R
		XM_FX_TREMOR = 29, // T
		XM_FX_EXTRA_FINE = 33 // X
	};



private:
	// song header as read
	char identifier[ID_LEN + 1];
	char name[NAME_LEN + 1];
	uint8_t hex_1a;
	char tracker_name[TRACKER_NAME_LEN + 1];
	uint16_t version;
	uint32_t header_size;
	uint16_t song_length;
	uint16_t restart_position;
	uint16_t channel_count;
	uint16_t pattern_count;
	uint16_t instrument_count;
	uint8_t order_table[ORDER_TABLE_LEN];

	FileAccessWrapper *file;
	Song *song; // the scratch song samples and patterns go into

	uint32_t file_size;
	uint32_t sample_header_size; // of the instrument being read
	uint64_t body_end; // file position after the instrument's sample data
	bool slot_taken[Song::MAX_SAMPLES];

	bool open_file(const char *p_path); // true = failed; measures the file
	// p_len bytes at p_pos into p_dest; false when they are not all inside the file
	bool read_at(uint64_t p_pos, uint32_t p_len, uint8_t *p_dest);

	Error load_header(); // reads the header after the signature
	Error load_patterns(uint64_t *r_pos);
	Error load_pattern(Pattern *p_pattern, uint16_t p_rows, uint64_t p_pos, uint32_t p_size);
	Error load_instruments(uint64_t p_pos);
	Error load_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_bytes, bool p_16bits, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	Error load_packed_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_frames, uint32_t p_available, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	void set_sample_loop(Sample_ID p_id, uint32_t p_frames, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	int take_free_slot(); // -1 when none is left
	// The instrument body shared by songs and instrument files: note table,
	// envelopes, fadeout, then the sample headers and their data. In a song
	// the body starts after the 33-byte start of the header; in an .xi file
	// at its fixed place, followed by its own sample count.
	Error load_instrument_body(Instrument *p_instrument, bool p_is_xi, uint32_t p_start, uint32_t p_header_size, int p_sample_count);

	Loader_XM(const Loader_XM &) = delete;
	Loader_XM &operator=(const Loader_XM &) = delete;

public:
	// Cell conversions from XM to the program's model; values the model has
	// no meaning for become none.
	static uint8_t note_from_file(uint8_t p_note);
	static uint8_t instrument_from_file(uint8_t p_instrument);
	static uint8_t volume_from_file(uint8_t p_volume);
	// sets command and parameter of r_cell (and a key-off note)
	static void effect_from_file(uint8_t p_effect, uint8_t p_parameter, Note &r_cell);
	static Note cell_from_file(uint8_t p_note, uint8_t p_instrument, uint8_t p_volume, uint8_t p_effect, uint8_t p_parameter);
	// sample tuning to a C-5 rate
	static int c5_freq_from_file(int8_t p_relative_note, int8_t p_finetune);
	// sample panning 0..255 to 0..64
	static uint8_t pan_from_file(uint8_t p_pan);
	// the instrument's auto-vibrato (type, sweep, depth, rate) onto a sample
	static void vibrato_from_file(const uint8_t *p_vibrato, Sample *r_sample);

	bool can_load_song() override { return true; }
	bool can_load_sample() override { return false; }
	bool can_load_instrument() override { return true; }

	Error load_song(const char *p_path, Song *p_song) override;
	Error load_sample(const char *p_path, Sample *p_sample) override;
	Error load_instrument(const char *p_path, Song *p_song, int p_instrument) override;

	Loader_XM(FileAccessWrapper *p_file);
	~Loader_XM() override;
};

#endif
