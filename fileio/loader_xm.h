#ifndef LOADER_XM_H
#define LOADER_XM_H

#include "fileio/loader.h"
#include "song/note.h"
#include "song/song.h"

#include <cstdint>
#include <vector>

class FileAccessWrapper;
class Instrument;

// Reads extended modules (.xm) and their instrument files (.xi). Every size
// recorded in the file (song header, pattern headers, packed pattern data,
// instrument and sample headers) is honoured and checked against the file's
// length, so damaged files are refused, never read out of bounds. The song
// is built in a scratch object and replaces the target only when the whole
// file was read; an instrument file fills its instrument and free sample
// slots only on success. Versions 1.02 and 1.03 put the instruments before
// the patterns and all sample data after them.
class Loader_XM : public Loader {
public:
	enum {
		ID_LEN = 17,
		NAME_LEN = 20,
		TRACKER_NAME_LEN = 20,
		ORDER_TABLE_LEN = 256,
		HEADER_FIELDS_LEN = 20, // header size field to the order table
		HEADER_SIZE_POS = 60, // the header size counts from its own field on
		ORDER_TABLE_POS = 80,
		PATTERN_HEADER_LEN = 9,
		OLD_PATTERN_HEADER_LEN = 8, // version 1.02: the row count is one byte, less one
		VERSION_1_02 = 0x0102,
		VERSION_1_03 = 0x0103, // 1.02 and 1.03: all sample data after the patterns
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
		FINETUNE_STEPS = 128, // finetune steps in a semitone
		XI_ID_LEN = 21,
		XI_BODY_POS = 66,
		XI_SAMPLE_COUNT_POS = 296,
		XI_SAMPLE_HEADERS_POS = 298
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
	bool slot_taken[Song::MAX_SAMPLES];

	// One sample header as the file holds it, with where its data lies.
	struct SampleRecord {
		uint8_t header[SAMPLE_HEADER_LEN] = {};
		uint64_t data_pos = 0;
		uint32_t stored = 0; // bytes of data in the file
		bool packed = false; // 4-bit deltas
		int slot = -1; // the song's sample slot; -1: not loaded

		bool holds_data() const;
		bool has_name() const;
	};
	// An instrument's body (note table to fadeout) and its sample headers,
	// read before any sample data.
	struct InstrumentRecord {
		uint8_t body[INSTRUMENT_BODY_LEN];
		std::vector<SampleRecord> samples;

		InstrumentRecord();
		bool note_table_names(int p_sample) const;
	};

	bool open_file(const char *p_path); // true = failed; measures the file
	// p_len bytes at p_pos into p_dest; false when they are not all inside the file
	bool read_at(uint64_t p_pos, uint32_t p_len, uint8_t *p_dest);

	bool has_late_sample_data() const; // versions 1.02 and 1.03
	Error load_header(); // reads the header after the signature
	Error load_patterns(uint64_t *r_pos); // from *r_pos on; *r_pos ends after them
	Error load_pattern(Pattern *p_pattern, uint16_t p_rows, uint64_t p_pos, uint32_t p_size);
	// The instrument headers from p_pos, each with its sample headers and,
	// when p_with_data, the sample data after them. Names go to the song;
	// r_records gets the song's instruments.
	Error read_instruments(uint64_t p_pos, bool p_with_data, std::vector<InstrumentRecord> &r_records, uint64_t *r_end);
	Error read_sample_headers(InstrumentRecord &r_record, uint64_t p_pos, uint32_t p_header_len, int p_count);
	// the data of r_record's samples one after the other from *r_pos
	Error place_sample_data(InstrumentRecord &r_record, uint64_t *r_pos);
	// Slots for a song's sample headers: those with data first, then empty
	// ones that hold a name or that the note table names, then the rest,
	// each in file order while slots remain. What holds something and gets
	// no slot marks the song as not fitting.
	void assign_song_slots(std::vector<InstrumentRecord> &r_records);
	Error load_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_bytes, bool p_16bits, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	Error load_packed_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_frames, uint32_t p_available, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	void set_sample_loop(Sample_ID p_id, uint32_t p_frames, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq);
	int take_free_slot(); // -1 when none is left
	// The instrument body shared by songs and instrument files: envelopes,
	// fadeout, the samples that have slots with their data, the note table.
	Error load_instrument_body(Instrument *p_instrument, const InstrumentRecord &p_record);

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
