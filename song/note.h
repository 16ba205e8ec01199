#ifndef NOTE_H
#define NOTE_H

#include <cstdint>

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
