// Every XM effect and parameter through a load and a save: the file's cell
// comes back, or what the program cannot hold changes in the way listed.

#include "fileio/loader_xm.h"
#include "fileio/saver_xm.h"
#include "fileio/xm_effects.h"

#include <gtest/gtest.h>

namespace {

typedef XM_Effects FX;

enum Outcome {
	KEPT, // saved as the same effect and parameter
	DROPPED, // nothing is written: loads as no command, or one the file cannot hold
	FIXED, // saved as the given effect and parameter
	SETTLES // a second load and save writes what the first one did
};

// the parameters with high nibble hi_first..hi_last and low nibble
// lo_first..lo_last of one effect
struct Expect {
	int effect;
	int hi_first, hi_last, lo_first, lo_last;
	Outcome outcome;
	int saved_effect, saved_parameter; // for FIXED
};

// the first row that holds a parameter says what becomes of it; an effect
// without rows is dropped
const Expect EXPECTED[] = {
	{ FX::ARPEGGIO, 0, 0, 0, 0, DROPPED, 0, 0 },
	{ FX::ARPEGGIO, 0, 15, 0, 15, KEPT, 0, 0 },
	// E0 and up would be fine slides in the program
	{ FX::PORTA_UP, 0, 0xD, 0, 15, KEPT, 0, 0 },
	{ FX::PORTA_UP, 0xE, 0xF, 0, 15, FIXED, FX::PORTA_UP, 0xDF },
	{ FX::PORTA_DOWN, 0, 0xD, 0, 15, KEPT, 0, 0 },
	{ FX::PORTA_DOWN, 0xE, 0xF, 0, 15, FIXED, FX::PORTA_DOWN, 0xDF },
	{ FX::TONE_PORTA, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::VIBRATO, 0, 15, 0, 15, KEPT, 0, 0 },
	// both nibbles of a slide: the high one wins
	{ FX::TONE_PORTA_VOLSLIDE, 0, 0, 0, 15, KEPT, 0, 0 },
	{ FX::TONE_PORTA_VOLSLIDE, 1, 15, 0, 0, KEPT, 0, 0 },
	{ FX::TONE_PORTA_VOLSLIDE, 1, 15, 1, 15, SETTLES, 0, 0 },
	{ FX::VIBRATO_VOLSLIDE, 0, 0, 0, 15, KEPT, 0, 0 },
	{ FX::VIBRATO_VOLSLIDE, 1, 15, 0, 0, KEPT, 0, 0 },
	{ FX::VIBRATO_VOLSLIDE, 1, 15, 1, 15, SETTLES, 0, 0 },
	{ FX::VOLSLIDE, 0, 0, 0, 15, KEPT, 0, 0 },
	{ FX::VOLSLIDE, 1, 15, 0, 0, KEPT, 0, 0 },
	{ FX::VOLSLIDE, 1, 15, 1, 15, SETTLES, 0, 0 },
	// the program's tremolo depth goes to 15 of the file's 8
	{ FX::TREMOLO, 0, 15, 0, 8, KEPT, 0, 0 },
	{ FX::TREMOLO, 0, 15, 9, 15, SETTLES, 0, 0 },
	{ FX::SET_PAN, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::OFFSET, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::JUMP, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::SET_VOLUME, 0, 15, 0, 15, DROPPED, 0, 0 }, // the volume column takes it
	// decimal rows: a hex digit is spelt again; rows past 159 are not written
	{ FX::BREAK, 0, 15, 0, 9, KEPT, 0, 0 },
	{ FX::BREAK, 0, 14, 10, 15, SETTLES, 0, 0 },
	{ FX::BREAK, 15, 15, 10, 15, DROPPED, 0, 0 },
	{ FX::EXTENDED, 0x0, 0x0, 0, 15, DROPPED, 0, 0 }, // filter
	// a fine slide of 0 repeats the last one: the command's own memory
	{ FX::EXTENDED, 0x1, 0x1, 0, 0, FIXED, FX::PORTA_UP, 0 },
	{ FX::EXTENDED, 0x1, 0x1, 1, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0x2, 0x2, 0, 0, FIXED, FX::PORTA_DOWN, 0 },
	{ FX::EXTENDED, 0x2, 0x2, 1, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0x3, 0x3, 0, 15, DROPPED, 0, 0 }, // glissando
	{ FX::EXTENDED, 0x4, 0x8, 0, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0x9, 0x9, 0, 0, DROPPED, 0, 0 },
	{ FX::EXTENDED, 0x9, 0x9, 1, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0xA, 0xA, 0, 0, FIXED, FX::VOLSLIDE, 0 },
	{ FX::EXTENDED, 0xA, 0xA, 1, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0xB, 0xB, 0, 0, FIXED, FX::VOLSLIDE, 0 },
	{ FX::EXTENDED, 0xB, 0xB, 1, 14, KEPT, 0, 0 },
	{ FX::EXTENDED, 0xB, 0xB, 15, 15, FIXED, FX::EXTENDED, 0xBE }, // DFF would slide up
	{ FX::EXTENDED, 0xC, 0xE, 0, 15, KEPT, 0, 0 },
	{ FX::EXTENDED, 0xF, 0xF, 0, 15, DROPPED, 0, 0 }, // funk repeat
	{ FX::SPEED_TEMPO, 0, 0, 0, 0, DROPPED, 0, 0 }, // speed 0
	{ FX::SPEED_TEMPO, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::GLOBAL_VOLUME, 0, 3, 0, 15, KEPT, 0, 0 },
	{ FX::GLOBAL_VOLUME, 4, 4, 0, 0, KEPT, 0, 0 },
	{ FX::GLOBAL_VOLUME, 4, 15, 0, 15, FIXED, FX::GLOBAL_VOLUME, 0x40 },
	// steps of 2 on the program's 0..128, to 15
	{ FX::GLOBAL_VOLSLIDE, 0, 0, 0, 8, KEPT, 0, 0 },
	{ FX::GLOBAL_VOLSLIDE, 1, 8, 0, 0, KEPT, 0, 0 },
	{ FX::GLOBAL_VOLSLIDE, 0, 15, 0, 15, SETTLES, 0, 0 },
	// beside a note: on tick 0 the key off replaces it
	{ FX::KEY_OFF, 0, 0, 0, 0, DROPPED, 0, 0 },
	{ FX::KEY_OFF, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::PAN_SLIDE, 0, 15, 0, 15, SETTLES, 0, 0 }, // steps of 4
	{ FX::RETRIG, 8, 8, 0, 15, SETTLES, 0, 0 }, // "no change" is 0 in the file
	{ FX::RETRIG, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::TREMOR, 0, 15, 0, 15, KEPT, 0, 0 },
	{ FX::EXTRA_FINE, 0x1, 0x1, 0, 0, FIXED, FX::PORTA_UP, 0 },
	{ FX::EXTRA_FINE, 0x1, 0x1, 1, 15, KEPT, 0, 0 },
	{ FX::EXTRA_FINE, 0x2, 0x2, 0, 0, FIXED, FX::PORTA_DOWN, 0 },
	{ FX::EXTRA_FINE, 0x2, 0x2, 1, 15, KEPT, 0, 0 },
};

Outcome expected(int p_effect, int p_parameter, int *r_effect, int *r_parameter) {
	int hi = p_parameter >> 4, lo = p_parameter & 0x0F;
	for (const Expect &e : EXPECTED) {
		if (e.effect == p_effect && hi >= e.hi_first && hi <= e.hi_last && lo >= e.lo_first && lo <= e.lo_last) {
			*r_effect = e.saved_effect;
			*r_parameter = e.saved_parameter;
			return e.outcome;
		}
	}
	return DROPPED;
}

// the cell a file's note C-5 with this effect loads as
Note load(int p_effect, int p_parameter) {
	return Loader_XM::cell_from_file(49, 0, 0, (uint8_t)p_effect, (uint8_t)p_parameter);
}

TEST(XMEffects, EveryFileEffectLoadsAndSavesBack) {
	for (int effect = 0; effect < 256; effect++) {
		for (int p = 0; p < 256; p++) {
			SCOPED_TRACE(testing::Message() << "effect " << effect << " parameter 0x" << std::hex << p);
			int fixed_effect = 0, fixed_parameter = 0;
			Outcome outcome = expected(effect, p, &fixed_effect, &fixed_parameter);
			Note cell = load(effect, p);
			uint8_t saved_effect = 0xEE, saved_parameter = 0xEE;
			bool written = cell.command != CMD_NONE && Saver_XM::command_to_file(cell.command, cell.parameter, &saved_effect, &saved_parameter);
			if (outcome == DROPPED) {
				ASSERT_FALSE(written);
				continue;
			}
			ASSERT_TRUE(written);
			if (outcome == KEPT) {
				ASSERT_EQ(saved_effect, effect);
				ASSERT_EQ(saved_parameter, p);
			} else if (outcome == FIXED) {
				ASSERT_EQ(saved_effect, fixed_effect);
				ASSERT_EQ(saved_parameter, fixed_parameter);
			} else {
				Note again = load(saved_effect, saved_parameter);
				EXPECT_EQ(again.command, cell.command);
				uint8_t second_effect = 0xEE, second_parameter = 0xEE;
				ASSERT_TRUE(Saver_XM::command_to_file(again.command, again.parameter, &second_effect, &second_parameter));
				ASSERT_EQ(second_effect, saved_effect);
				ASSERT_EQ(second_parameter, saved_parameter);
			}
		}
	}
}

} // namespace
