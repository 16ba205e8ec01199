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
	CMD_NONE = 255
};

// One pattern cell as callers pass and get it.
struct Note {
	static constexpr int NOTES = 120; // 0..119 = C-0 .. B-9
	static constexpr int CUT = 253;
	static constexpr int OFF = 254;
	static constexpr int EMPTY = 255;

	uint8_t note = EMPTY;
	uint8_t instrument = 255; // 0..98, 255 = none
	uint8_t volume = 255; // volume-column byte, 255 = empty
	uint8_t command = 255; // 0..25 = A..Z, 255 = none
	uint8_t parameter = 0;

	// Empty only when all five fields are (255, 255, 255, 255, 0).
	bool is_empty() const {
		return note == EMPTY && instrument == 255 && volume == 255 && command == 255 && parameter == 0;
	}
	void clear() { *this = Note(); }

	bool operator==(const Note &p_other) const {
		return note == p_other.note && instrument == p_other.instrument && volume == p_other.volume &&
				command == p_other.command && parameter == p_other.parameter;
	}
	bool operator!=(const Note &p_other) const { return !(*this == p_other); }

	Note() {}
	Note(uint8_t p_note, uint8_t p_instrument = 255, uint8_t p_volume = 255, uint8_t p_command = 255, uint8_t p_parameter = 0) :
			note(p_note), instrument(p_instrument), volume(p_volume), command(p_command), parameter(p_parameter) {}
};

// Stored form of one non-empty cell: position = row * 64 + column.
struct Event {
	uint16_t pos = 0;
	Note note;
};

#endif
