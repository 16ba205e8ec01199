#ifndef LOADER_MOD_H
#define LOADER_MOD_H

#include "fileio/loader.h"
#include "song/note.h"

#include <cstdint>

class FileAccessWrapper;
class Pattern;

// Reads 31-sample Amiga-style modules (.mod) into the song model in sample
// mode. The song is built in a scratch object and replaces the target only
// when the whole file was read; a file shorter than its header says keeps
// what it holds.
class Loader_MOD : public Loader {
public:
	enum {
		SAMPLES = 31,
		ORDERS = 128,
		ROWS = 64,
		SIGNATURE_POS = 1080,
		PATTERN_DATA_POS = 1084,
		FALCON_EXTRA_BYTES = 4, // after the FA04, FA06 and FA08 signatures
		ADPCM_MARK_LEN = 5, // "ADPCM" before the data of a sample packed as 4-bit deltas
		PAN_LEFT = 16, // channel pans: the Amiga's two sides, a quarter in from the edges
		PAN_RIGHT = 48
	};

	// the C-5 rate of each finetune nibble
	static const int finetune_c5_table[16];

private:
	FileAccessWrapper *file;

	Loader_MOD(const Loader_MOD &) = delete;
	Loader_MOD &operator=(const Loader_MOD &) = delete;

public:
	// True when the first four bytes of both strings are equal.
	static bool tag_equal(const char *p_a, const char *p_b);
	// Channels of a signature, 0 when it is not a MOD signature. r_split is
	// set for files that store each pattern as two 4-channel halves.
	static int channels_from_signature(const char *p_signature, bool *r_split = nullptr);
	// The signatures of the Amiga's own 4-channel trackers, whose slides stop
	// at the hardware's period range.
	static bool has_amiga_slide_limits(const char *p_signature);
	// Model note of an Amiga period; EMPTY for no note.
	static uint8_t note_from_period(int p_period);
	// A 4-byte pattern cell in the model's form.
	static Note cell_from_file(uint8_t p_b0, uint8_t p_b1, uint8_t p_b2, uint8_t p_b3);
	static bool is_pattern_delay(const Note &p_cell);
	// Clears every pattern delay of a row but the one on the highest channel.
	static void keep_last_pattern_delays(Pattern *p_pattern, int p_channels);
	// Sets command, parameter and volume column of p_cell from a MOD effect.
	static void convert_effect(uint8_t p_effect, uint8_t p_parameter, Note *p_cell);

	bool can_load_song() override { return true; }
	bool can_load_sample() override { return false; }
	bool can_load_instrument() override { return false; }

	Error load_song(const char *p_path, Song *p_song) override;
	Error load_sample(const char *, Sample *) override { return FILE_UNRECOGNIZED; }
	Error load_instrument(const char *, Song *, int) override { return FILE_UNRECOGNIZED; }

	Loader_MOD(FileAccessWrapper *p_file);
	~Loader_MOD() override;
};

#endif
