#ifndef XM_EFFECTS_H
#define XM_EFFECTS_H

#include "song/note.h"

#include <cstdint>

// The effect column of XM cells against the program's commands, for the XM
// loader and saver both. One table pairs each XM effect (or sub-effect, by
// the high nibble of its parameter) with the command it is and the way the
// parameter converts each way; loading takes the first row of the effect
// that reads the parameter, saving the first row of the command that writes
// it. What no row holds loads as no command and is left out on saving. Set
// volume and key off, which act on the rest of the cell, are read beside the
// table.
class XM_Effects {
public:
	// XM effect numbers (letters after F count on from 16)
	enum {
		ARPEGGIO = 0x00,
		PORTA_UP = 0x01,
		PORTA_DOWN = 0x02,
		TONE_PORTA = 0x03,
		VIBRATO = 0x04,
		TONE_PORTA_VOLSLIDE = 0x05,
		VIBRATO_VOLSLIDE = 0x06,
		TREMOLO = 0x07,
		SET_PAN = 0x08,
		OFFSET = 0x09,
		VOLSLIDE = 0x0A,
		JUMP = 0x0B,
		SET_VOLUME = 0x0C,
		BREAK = 0x0D,
		EXTENDED = 0x0E,
		SPEED_TEMPO = 0x0F,
		GLOBAL_VOLUME = 16, // G
		GLOBAL_VOLSLIDE = 17, // H
		KEY_OFF = 20, // K
		PAN_SLIDE = 25, // P
		RETRIG = 27, // R
		TREMOR = 29, // T
		EXTRA_FINE = 33 // X
	};

	// sets command and parameter of r_cell (and, for set volume and key off,
	// its volume or note)
	static void from_file(uint8_t p_effect, uint8_t p_parameter, Note &r_cell);
	// false when the format has no such command; p_old_effects is the song's
	// vibrato setting
	static bool to_file(uint8_t p_command, uint8_t p_parameter, uint8_t *r_effect, uint8_t *r_parameter, bool p_old_effects);
};

#endif
