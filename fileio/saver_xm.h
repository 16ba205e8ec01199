#ifndef SAVER_XM_H
#define SAVER_XM_H

#include "fileio/saver.h"
#include "song/note.h"

#include <cstdint>
#include <vector>

class FileAccessWrapper;
class Instrument;
class Envelope;
class Pattern;
class Song;

// Writes songs as extended modules (.xm): instruments with up to 16 samples
// and 12-point envelopes, delta-coded mono sample data. What the format
// cannot hold is left out, never written as another command. The file is
// written through a temporary file that replaces the target only when every
// byte was written.
class Saver_XM : public Saver {
	FileAccessWrapper *file;

	Saver_XM(const Saver_XM &) = delete;
	Saver_XM &operator=(const Saver_XM &) = delete;

public:
	enum {
		MAX_PACKED_SIZE = 0xFFFF
	};

	// Model to XM conversions. volume_to_file gives 0 when the format has no
	// such volume byte; command_to_file gives false when the command is
	// dropped. p_old_effects is the song's vibrato setting.
	static uint8_t volume_to_file(uint8_t p_volume);
	static bool command_to_file(uint8_t p_command, uint8_t p_parameter, uint8_t *r_effect, uint8_t *r_parameter, bool p_old_effects = true);
	// The kind of slide a channel used last (in pattern order), so that a
	// slide of 0, which repeats it, is written as that kind.
	struct SlideMemory {
		enum Kind {
			PLAIN,
			FINE,
			EXTRA_FINE,
			FINE_UP,
			FINE_DOWN
		};
		Kind volume = PLAIN;
		Kind pitch_up = PLAIN;
		Kind pitch_down = PLAIN;
		void note(const Note &p_cell);
		// false when the cell repeats no slide
		bool repeat_to_file(const Note &p_cell, uint8_t *r_effect, uint8_t *r_parameter) const;
	};

	// appends the packed cell; returns the bytes written
	static int pack_cell(const Note &p_cell, std::vector<uint8_t> &r_data, bool p_old_effects = true, SlideMemory *p_memory = nullptr);
	// packs a pattern of p_channels channels; false when it does not fit the
	// 16-bit size field
	static bool pack_pattern(const Pattern *p_pattern, int p_channels, std::vector<uint8_t> &r_data, bool p_old_effects = true);
	static void c5_freq_to_file(int p_c5_freq, int8_t *r_relative_note, int8_t *r_finetune);
	static uint8_t pan_to_file(uint8_t p_pan);
	// a sample's auto-vibrato as the instrument's type, sweep, depth, rate
	static void vibrato_to_file(const Sample *p_sample, uint8_t *r_vibrato);

	Error save_song(const char *p_path, Song *p_song) override;
	Error save_sample(const char *p_path, Sample *p_sample) override;
	Error save_instrument(const char *p_path, Song *p_song, int p_instrument) override;

	Saver_XM(FileAccessWrapper *p_file);
	~Saver_XM() override;
};

#endif
