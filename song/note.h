#ifndef NOTE_H
#define NOTE_H

#include <cstdint>

// Effect commands of a cell, the letters A..Z.
enum {
	CMD_A = 0,
	CMD_B = 1,
	CMD_C = 2,
	CMD_D = 3,
	CMD_E = 4,
	CMD_F = 5,
	CMD_G = 6,
	CMD_H = 7,
	CMD_I = 8,
	CMD_J = 9,
	CMD_K = 10,
	CMD_L = 11,
	CMD_M = 12,
	CMD_N = 13,
	CMD_O = 14,
	CMD_P = 15,
	CMD_Q = 16,
	CMD_R = 17,
	CMD_S = 18,
	CMD_T = 19,
	CMD_U = 20,
	CMD_V = 21,
	CMD_W = 22,
	CMD_X = 23,
	CMD_Y = 24,
	CMD_Z = 25,
	// key off on the tick the parameter names, beside a note; only XM files
	// write it, and the editor cannot enter it
	CMD_KEY_OFF = 26,
	CMD_NONE = 255
};

// Ranges of the volume-column byte of a cell. The command letters A..F and
// G..H take STEPS values each, the first at the start of their range.
struct VolumeColumn {
	static constexpr int VOLUME_LAST = 64; // 0..64 set the volume
	static constexpr int SLIDES_FIRST = 65; // A..F: fine and plain volume slides, pitch slides
	static constexpr int SLIDES_LAST = 124;
	static constexpr int PAN_FIRST = 128; // 128..192 set the panning 0..64
	static constexpr int PAN_LAST = 192;
	static constexpr int TONE_FIRST = 193; // G..H: portamento, vibrato depth
	static constexpr int TONE_LAST = 212;
	static constexpr int STEPS = 10;
	static constexpr int SLIDE_COMMANDS = 6; // A..F
	static constexpr int EMPTY = 255;
};

// One pattern cell as callers pass and get it.
struct Note {
	static constexpr int NOTES = 120; // 0..119 = C-0 .. B-9
	static constexpr int CUT = 253;
	static constexpr int OFF = 254;
	static constexpr int EMPTY = 255;
	static constexpr int NO_INSTRUMENT = 255;
	static constexpr int NO_VOLUME = VolumeColumn::EMPTY;

	uint8_t note = EMPTY;
	uint8_t instrument = NO_INSTRUMENT; // 0..98
	uint8_t volume = NO_VOLUME; // volume-column byte
	uint8_t command = CMD_NONE; // 0..25 = A..Z
	uint8_t parameter = 0;

	// Empty only when every field holds its none value and the parameter is 0.
	bool is_empty() const {
		return note == EMPTY && instrument == NO_INSTRUMENT && volume == NO_VOLUME && command == CMD_NONE && parameter == 0;
	}
	void clear() { *this = Note(); }

	bool operator==(const Note &p_other) const {
		return note == p_other.note && instrument == p_other.instrument && volume == p_other.volume &&
				command == p_other.command && parameter == p_other.parameter;
	}
	bool operator!=(const Note &p_other) const { return !(*this == p_other); }

	Note() {}
	Note(uint8_t p_note, uint8_t p_instrument = NO_INSTRUMENT, uint8_t p_volume = NO_VOLUME, uint8_t p_command = CMD_NONE, uint8_t p_parameter = 0) :
			note(p_note), instrument(p_instrument), volume(p_volume), command(p_command), parameter(p_parameter) {}
};

// Stored form of one non-empty cell: position = row * 64 + column.
struct Event {
	uint16_t pos = 0;
	Note note;
};

#endif
