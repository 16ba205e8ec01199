// Cell, volume, effect, panning and tuning conversions between XM files and
// the program's model, both ways.

#include "fileio/loader_xm.h"
#include "fileio/saver_xm.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

typedef Loader_XM XM;

enum {
	NONE = 255
};

TEST(XMConversion, Notes) {
	struct Case {
		int file, model;
	} cases[] = {
		{ 0, NONE }, { 1, 12 }, { 49, 60 }, { 96, 107 }, { 97, Note::OFF }, { 98, NONE }, { 120, NONE }, { 255, NONE }
	};
	for (const Case &c : cases)
		EXPECT_EQ(Loader_XM::note_from_file(c.file), c.model) << "note " << c.file;
}

TEST(XMConversion, Instruments) {
	struct Case {
		int file, model;
	} cases[] = { { 0, NONE }, { 1, 0 }, { 99, 98 }, { 100, NONE }, { 128, NONE }, { 255, NONE } };
	for (const Case &c : cases)
		EXPECT_EQ(Loader_XM::instrument_from_file(c.file), c.model) << "instrument " << c.file;
}

TEST(XMConversion, VolumeColumnFromFile) {
	struct Case {
		int file, model;
	} cases[] = {
		{ 0x00, NONE }, { 0x0F, NONE }, { 0x10, 0 }, { 0x50, 64 }, { 0x51, NONE }, { 0x5F, NONE },
		{ 0x60, 95 }, { 0x65, 100 }, { 0x69, 104 }, { 0x6F, 104 }, // slide down
		{ 0x70, 85 }, { 0x79, 94 }, { 0x7A, 94 }, // slide up
		{ 0x80, 75 }, { 0x8F, 84 }, // fine down
		{ 0x90, 65 }, { 0x9F, 74 }, // fine up
		{ 0xA5, NONE }, // vibrato speed
		{ 0xB0, 203 }, { 0xB9, 212 }, { 0xBF, 212 }, // vibrato depth
		{ 0xC0, 128 }, { 0xC8, 162 }, { 0xCF, 192 }, // panning
		{ 0xD3, NONE }, { 0xE3, NONE }, // panning slides
		{ 0xF0, 193 }, { 0xF5, 196 }, { 0xFF, 202 } // tone portamento
	};
	for (const Case &c : cases)
		EXPECT_EQ(Loader_XM::volume_from_file(c.file), c.model) << std::hex << "volume 0x" << c.file;
}

TEST(XMConversion, VolumeColumnToFile) {
	struct Case {
		int model, file;
	} cases[] = {
		{ 0, 0x10 }, { 64, 0x50 }, { 65, 0x90 }, { 74, 0x99 }, { 75, 0x80 }, { 84, 0x89 }, { 85, 0x70 }, { 94, 0x79 },
		{ 95, 0x60 }, { 104, 0x69 }, { 105, 0 }, { 124, 0 }, { 127, 0 }, { 128, 0xC0 }, { 192, 0xCF },
		{ 193, 0xF0 }, { 196, 0xF5 }, { 202, 0xFF }, { 203, 0xB0 }, { 212, 0xB9 }, { 213, 0 }, { 254, 0 }
	};
	for (const Case &c : cases)
		EXPECT_EQ(Saver_XM::volume_to_file(c.model), c.file) << "volume " << c.model;
}

// Whatever byte a file holds, one load and save settles it: saving and
// loading again gives the same model value (no drift of pans or speeds).
TEST(XMConversion, VolumeColumnDoesNotDrift) {
	for (int b = 0; b < 256; b++) {
		uint8_t v1 = Loader_XM::volume_from_file(b);
		if (v1 == NONE)
			continue;
		uint8_t b2 = Saver_XM::volume_to_file(v1);
		ASSERT_NE(b2, 0) << "byte " << b;
		EXPECT_EQ(Loader_XM::volume_from_file(b2), v1) << "byte " << b;
		if (b >= 0xC0 && b <= 0xCF) {
			EXPECT_EQ(b2, b) << "panning byte " << b;
		}
	}
}

TEST(XMConversion, SamplePanDoesNotDrift) {
	for (int p = 0; p <= 64; p++)
		EXPECT_EQ(Loader_XM::pan_from_file(Saver_XM::pan_to_file(p)), p) << "pan " << p;
	EXPECT_EQ(Saver_XM::pan_to_file(64), 255);
	EXPECT_EQ(Saver_XM::pan_to_file(0), 0);
	EXPECT_EQ(Loader_XM::pan_from_file(255), 64);
	EXPECT_EQ(Loader_XM::pan_from_file(128), 32);
	for (int b = 0; b < 256; b++) {
		uint8_t p = Loader_XM::pan_from_file(b);
		EXPECT_EQ(Loader_XM::pan_from_file(Saver_XM::pan_to_file(p)), p);
	}
}

struct EffectCase {
	int effect, parameter;
	int command, model_parameter;
};

TEST(XMConversion, EffectsFromFile) {
	EffectCase cases[] = {
		{ 0x0, 0x00, NONE, 0 }, // no command
		{ 0x0, 0x37, CMD_J, 0x37 },
		{ 0x1, 0x12, CMD_F, 0x12 },
		{ 0x2, 0x12, CMD_E, 0x12 },
		{ 0x1, 0xDF, CMD_F, 0xDF }, // E0 and up would be fine slides here
		{ 0x1, 0xE5, CMD_F, 0xDF },
		{ 0x1, 0xF0, CMD_F, 0xDF },
		{ 0x2, 0xFF, CMD_E, 0xDF },
		{ 0x3, 0x20, CMD_G, 0x20 },
		{ 0x4, 0x48, CMD_H, 0x48 },
		{ 0x5, 0x04, CMD_L, 0x04 },
		{ 0x6, 0x40, CMD_K, 0x40 },
		{ 0x5, 0x4F, CMD_L, 0x40 }, // the high nibble wins, never a fine slide
		{ 0x6, 0xF2, CMD_K, 0xF0 },
		{ 0x7, 0x33, CMD_R, 0x36 }, // tremolo: the file's depth is twice the program's
		{ 0x7, 0x48, CMD_R, 0x4F },
		{ 0x7, 0x4F, CMD_R, 0x4F },
		{ 0x7, 0x00, CMD_R, 0x00 },
		{ 0x8, 0x80, CMD_X, 0x80 },
		{ 0x9, 0x10, CMD_O, 0x10 },
		{ 0xA, 0x0F, CMD_D, 0x0F },
		{ 0xA, 0xF0, CMD_D, 0xF0 },
		{ 0xA, 0x00, CMD_D, 0x00 },
		{ 0xA, 0xF1, CMD_D, 0xF0 }, // slides up by 15, not fine down by 1
		{ 0xA, 0x1F, CMD_D, 0x10 }, // slides up by 1, not fine up
		{ 0xA, 0x12, CMD_D, 0x10 },
		{ 0xB, 0x05, CMD_B, 0x05 },
		{ 0xC, 0x20, NONE, 0 }, // set volume: goes to the volume column
		{ 0xD, 0x00, CMD_C, 0 },
		{ 0xD, 0x10, CMD_C, 10 }, // decimal rows
		{ 0xD, 0x32, CMD_C, 32 },
		{ 0xD, 0x63, CMD_C, 63 },
		{ 0xF, 0x01, CMD_A, 0x01 },
		{ 0xF, 0x1F, CMD_A, 0x1F },
		{ 0xF, 0x20, CMD_T, 0x20 },
		{ 0xF, 0x7D, CMD_T, 0x7D },
		{ 16, 0x00, CMD_V, 0 }, // global volume 0..64 -> 0..128
		{ 16, 0x20, CMD_V, 0x40 },
		{ 16, 0x40, CMD_V, 0x80 },
		{ 16, 0x50, CMD_V, 0x80 },
		{ 17, 0x10, CMD_W, 0x20 }, // steps doubled for 0..128
		{ 17, 0x03, CMD_W, 0x06 },
		{ 17, 0x80, CMD_W, 0xF0 },
		{ 17, 0x0F, CMD_W, 0x0F },
		{ 17, 0x21, CMD_W, 0x40 }, // the high nibble wins
		{ 17, 0x00, CMD_W, 0x00 },
		{ 25, 0x40, CMD_P, 0x01 }, // right: the program's low nibble, steps of 4
		{ 25, 0x21, CMD_P, 0x01 },
		{ 25, 0x10, CMD_P, 0x01 },
		{ 25, 0xF0, CMD_P, 0x04 },
		{ 25, 0x04, CMD_P, 0x10 }, // left: the high nibble
		{ 25, 0x0F, CMD_P, 0x40 },
		{ 25, 0x00, CMD_P, 0x00 },
		{ 27, 0x83, CMD_Q, 0x83 },
		{ 27, 0x05, CMD_Q, 0x85 }, // no volume change, told from the plain retrigger
		{ 29, 0x24, CMD_I, 0x24 },
		{ 33, 0x13, CMD_F, 0xE3 }, // extra fine
		{ 33, 0x25, CMD_E, 0xE5 },
		{ 33, 0x10, CMD_F, 0 }, // 0 repeats the last slide
		{ 33, 0x35, NONE, 0 },
		{ 18, 0x44, NONE, 0x44 }, // unknown effects keep their parameter
		{ 21, 0x12, NONE, 0x12 },
		{ 35, 0x01, NONE, 0x01 },
		{ 200, 0x01, NONE, 0x01 },
		// E sub-effects
		{ 0xE, 0x00, NONE, 0 }, // filter
		{ 0xE, 0x10, CMD_F, 0 }, // 0 repeats the last slide
		{ 0xE, 0x13, CMD_F, 0xF3 },
		{ 0xE, 0x20, CMD_E, 0 },
		{ 0xE, 0x2A, CMD_E, 0xFA },
		{ 0xE, 0x31, NONE, 0 }, // glissando
		{ 0xE, 0x42, CMD_S, 0x32 }, // vibrato waveform
		{ 0xE, 0x51, CMD_S, 0x21 }, // finetune, as S3M spells it
		{ 0xE, 0x60, CMD_S, 0xB0 }, // pattern loop
		{ 0xE, 0x63, CMD_S, 0xB3 },
		{ 0xE, 0x71, CMD_S, 0x41 }, // tremolo waveform
		{ 0xE, 0x8C, CMD_S, 0x8C }, // panning
		{ 0xE, 0x90, NONE, 0 },
		{ 0xE, 0x93, CMD_Q, 0x03 },
		{ 0xE, 0xA0, CMD_D, 0 },
		{ 0xE, 0xA4, CMD_D, 0x4F },
		{ 0xE, 0xB0, CMD_D, 0 },
		{ 0xE, 0xB4, CMD_D, 0xF4 },
		{ 0xE, 0xBF, CMD_D, 0xFE }, // DFF would slide up
		{ 0xE, 0xC2, CMD_S, 0xC2 },
		{ 0xE, 0xD1, CMD_S, 0xD1 },
		{ 0xE, 0xE4, CMD_S, 0xE4 }, // pattern delay
		{ 0xE, 0xF1, NONE, 0 },
	};
	for (const EffectCase &c : cases) {
		Note cell;
		cell.note = 60;
		Loader_XM::effect_from_file(c.effect, c.parameter, cell);
		EXPECT_EQ(cell.command, c.command) << "effect " << c.effect << " parameter 0x" << std::hex << c.parameter;
		EXPECT_EQ(cell.parameter, c.model_parameter) << "effect " << c.effect << " parameter 0x" << std::hex << c.parameter;
		EXPECT_EQ(cell.note, 60);
		// S1 (chorus send) and S7 (new-note actions) are never made
		if (cell.command == CMD_S) {
			EXPECT_NE(cell.parameter >> 4, 1);
			EXPECT_NE(cell.parameter >> 4, 7);
		}
	}
}

TEST(XMConversion, SetVolumeBecomesTheVolumeColumn) {
	struct Case {
		uint8_t volume_byte, parameter, expect_volume;
	} cases[] = {
		{ 0x00, 0x20, 0x20 },
		{ 0x00, 0x50, 64 }, // above 64 is full volume
		{ 0x30, 0x10, 0x10 }, // the effect wins over the volume column
	};
	for (const Case &c : cases) {
		Note cell = Loader_XM::cell_from_file(49, 1, c.volume_byte, 0xC, c.parameter);
		EXPECT_EQ(cell.volume, c.expect_volume);
		EXPECT_EQ(cell.command, 255);
	}
}

TEST(XMConversion, KeyOffEffect) {
	// key off on tick 3: a note-off delayed by 3 ticks
	Note empty = Loader_XM::cell_from_file(0, 0, 0, 20, 0x03);
	EXPECT_EQ(empty.note, Note::OFF);
	EXPECT_EQ(empty.command, CMD_S);
	EXPECT_EQ(empty.parameter, 0xD3);
	Note at_once = Loader_XM::cell_from_file(0, 0, 0, 20, 0);
	EXPECT_EQ(at_once.note, Note::OFF);
	EXPECT_EQ(at_once.command, NONE);
	// on tick 0 the key off takes the place of the note; the instrument
	// number and the volume column stay
	Note with_note = Loader_XM::cell_from_file(49, 1, 0x30, 20, 0);
	EXPECT_EQ(with_note.note, Note::OFF);
	EXPECT_EQ(with_note.instrument, 0);
	EXPECT_EQ(with_note.volume, 0x20);
	EXPECT_EQ(with_note.command, NONE);
	// later ticks: the note plays, and the key off is its own command
	for (uint8_t tick : { 2, 3, 8 }) {
		Note later = Loader_XM::cell_from_file(49, 1, 0x38, 20, tick);
		EXPECT_EQ(later.note, 60);
		EXPECT_EQ(later.instrument, 0);
		EXPECT_EQ(later.volume, 0x28);
		EXPECT_EQ(later.command, CMD_KEY_OFF);
		EXPECT_EQ(later.parameter, tick);
	}
	// later ticks beside a volume column or an instrument number, which act
	// on tick 0: the key off is its own command, the cell keeps no note
	struct Beside {
		uint8_t instrument, volume_byte;
		uint8_t expect_instrument, expect_volume;
	} besides[] = {
		{ 0, 0x30, 255, 0x20 },
		{ 0, 0x65, 255, 100 }, // volume slide down
		{ 2, 0, 1, 255 },
		{ 2, 0x30, 1, 0x20 },
	};
	for (const Beside &b : besides) {
		Note cell = Loader_XM::cell_from_file(0, b.instrument, b.volume_byte, 20, 0x02);
		EXPECT_EQ(cell.note, Note::EMPTY);
		EXPECT_EQ(cell.instrument, b.expect_instrument);
		EXPECT_EQ(cell.volume, b.expect_volume);
		EXPECT_EQ(cell.command, CMD_KEY_OFF);
		EXPECT_EQ(cell.parameter, 0x02);
	}
}

struct CommandCase {
	int command, parameter;
	int effect, file_parameter; // effect -1: dropped
};

TEST(XMConversion, CommandsToFile) {
	CommandCase cases[] = {
		{ CMD_A, 0x00, -1, 0 },
		{ CMD_A, 0x06, 0xF, 0x06 },
		{ CMD_A, 0x1F, 0xF, 0x1F },
		{ CMD_A, 0x20, -1, 0 },
		{ CMD_B, 0x03, 0xB, 0x03 },
		{ CMD_C, 0, 0xD, 0x00 },
		{ CMD_C, 10, 0xD, 0x10 },
		{ CMD_C, 63, 0xD, 0x63 },
		{ CMD_C, 159, 0xD, 0xF9 },
		{ CMD_C, 160, -1, 0 },
		{ CMD_D, 0x0F, 0xA, 0x0F },
		{ CMD_D, 0x3F, 0xE, 0xA3 },
		{ CMD_D, 0xF2, 0xE, 0xB2 },
		{ CMD_D, 0xFF, 0xE, 0xAF },
		{ CMD_D, 0x40, 0xA, 0x40 },
		{ CMD_D, 0x12, -1, 0 }, // does nothing here; XM would slide up
		{ CMD_D, 0xF0, 0xA, 0xF0 },
		{ CMD_D, 0x00, 0xA, 0x00 },
		{ CMD_E, 0x10, 0x2, 0x10 },
		{ CMD_E, 0xF3, 0xE, 0x23 },
		{ CMD_E, 0xE3, 33, 0x23 },
		{ CMD_E, 0xF0, -1, 0 },
		{ CMD_F, 0x10, 0x1, 0x10 },
		{ CMD_F, 0xF3, 0xE, 0x13 },
		{ CMD_F, 0xE3, 33, 0x13 },
		{ CMD_G, 0x20, 0x3, 0x20 },
		{ CMD_H, 0x48, 0x4, 0x48 },
		{ CMD_I, 0x24, 29, 0x24 },
		{ CMD_J, 0x37, 0x0, 0x37 },
		{ CMD_J, 0x00, -1, 0 },
		{ CMD_K, 0x04, 0x6, 0x04 },
		{ CMD_L, 0x40, 0x5, 0x40 },
		{ CMD_K, 0x3F, 0x4, 0x00 }, // fine slides: vibrato or portamento alone
		{ CMD_L, 0xF2, 0x3, 0x00 },
		{ CMD_K, 0x12, 0x4, 0x00 },
		{ CMD_M, 0x20, -1, 0 },
		{ CMD_N, 0x01, -1, 0 },
		{ CMD_O, 0x10, 0x9, 0x10 },
		{ CMD_P, 0x01, 25, 0x40 }, // right by 4/255 a tick
		{ CMD_P, 0x10, 25, 0x04 }, // left
		{ CMD_P, 0x03, 25, 0xC0 },
		{ CMD_P, 0x05, 25, 0xF0 }, // as fast as XM goes
		{ CMD_P, 0x00, 25, 0x00 },
		{ CMD_P, 0x21, -1, 0 }, // does nothing here
		{ CMD_P, 0xF2, -1, 0 }, // fine slides
		{ CMD_P, 0x2F, -1, 0 },
		{ CMD_Q, 0x83, 27, 0x03 }, // the multi retrigger without volume change
		{ CMD_Q, 0x03, 0xE, 0x93 }, // the plain retrigger
		{ CMD_Q, 0x00, -1, 0 },
		{ CMD_Q, 0x25, 27, 0x25 },
		{ CMD_S, 0x21, 0xE, 0x51 }, // finetune
		{ CMD_R, 0x36, 0x7, 0x33 }, // depth halved
		{ CMD_R, 0x33, 0x7, 0x32 },
		{ CMD_R, 0x4F, 0x7, 0x48 },
		{ CMD_R, 0x40, 0x7, 0x40 },
		{ CMD_S, 0x00, -1, 0 },
		{ CMD_S, 0x13, -1, 0 }, // chorus send
		{ CMD_S, 0x32, 0xE, 0x42 },
		{ CMD_S, 0x41, 0xE, 0x71 },
		{ CMD_S, 0x51, -1, 0 },
		{ CMD_S, 0x62, -1, 0 }, // fine pattern delay
		{ CMD_S, 0x73, -1, 0 },
		{ CMD_S, 0x8C, 0xE, 0x8C },
		{ CMD_S, 0x91, -1, 0 },
		{ CMD_S, 0xA1, -1, 0 },
		{ CMD_S, 0xB0, 0xE, 0x60 },
		{ CMD_S, 0xB3, 0xE, 0x63 },
		{ CMD_S, 0xC2, 0xE, 0xC2 },
		{ CMD_S, 0xD1, 0xE, 0xD1 },
		{ CMD_S, 0xE4, 0xE, 0xE4 },
		{ CMD_S, 0xF1, -1, 0 },
		{ CMD_T, 0x1F, -1, 0 },
		{ CMD_T, 0x80, 0xF, 0x80 },
		{ CMD_U, 0x44, -1, 0 },
		{ CMD_V, 0x80, 16, 0x40 },
		{ CMD_V, 0x41, 16, 0x20 },
		{ CMD_V, 0xFF, 16, 0x40 },
		{ CMD_W, 0x0F, 17, 0x08 }, // steps halved for 0..64
		{ CMD_W, 0x02, 17, 0x01 },
		{ CMD_W, 0x01, 17, 0x01 },
		{ CMD_W, 0x40, 17, 0x20 },
		{ CMD_W, 0xF0, 17, 0x80 },
		{ CMD_W, 0x00, 17, 0x00 },
		{ CMD_W, 0x3F, -1, 0 }, // fine slides
		{ CMD_W, 0xF3, -1, 0 },
		{ CMD_X, 0x80, 0x8, 0x80 },
		{ CMD_Y, 0x44, -1, 0 },
		{ CMD_Z, 0x44, -1, 0 },
		{ CMD_KEY_OFF, 0x06, 20, 0x06 },
		{ CMD_KEY_OFF + 1, 0x01, -1, 0 },
	};
	for (const CommandCase &c : cases) {
		uint8_t effect = 0xEE, parameter = 0xEE;
		bool written = Saver_XM::command_to_file(c.command, c.parameter, &effect, &parameter);
		EXPECT_EQ(written, c.effect >= 0) << "command " << c.command << " parameter 0x" << std::hex << c.parameter;
		if (written && c.effect >= 0) {
			EXPECT_EQ(effect, c.effect) << "command " << c.command << " parameter 0x" << std::hex << c.parameter;
			EXPECT_EQ(parameter, c.file_parameter) << "command " << c.command << " parameter 0x" << std::hex << c.parameter;
		}
	}
}

// Every command the saver writes loads back as the same command; those the
// formats scale differently save again to the same bytes.
TEST(XMConversion, WrittenCommandsLoadBack) {
	for (int command = 0; command < 26; command++) {
		for (int p = 0; p < 256; p++) {
			uint8_t effect, parameter;
			if (!Saver_XM::command_to_file(command, p, &effect, &parameter))
				continue;
			Note cell;
			Loader_XM::effect_from_file(effect, parameter, cell);
			if ((command == CMD_K || command == CMD_L) && (p >> 4) && (p & 0x0F)) {
				EXPECT_EQ(cell.command, command == CMD_K ? CMD_H : CMD_G);
				EXPECT_EQ(cell.parameter, 0);
				continue;
			}
			EXPECT_EQ(cell.command, command) << "command " << command << " parameter " << p;
			if (command == CMD_V) {
				EXPECT_EQ(cell.parameter, (p > 128 ? 128 : p) & ~1);

			} else if (command == CMD_W || command == CMD_P || command == CMD_R) {
				uint8_t effect2, parameter2;
				ASSERT_TRUE(Saver_XM::command_to_file(cell.command, cell.parameter, &effect2, &parameter2));
				EXPECT_EQ(effect2, effect) << "command " << command << " parameter " << p;
				EXPECT_EQ(parameter2, parameter) << "command " << command << " parameter " << p;
			} else {
				EXPECT_EQ(cell.parameter, p) << "command " << command << " parameter " << p;
			}
		}
	}
}

// The file's vibrato is as deep as the old-effects one: with old effects off
// the depth is halved on saving.
// Instrument auto-vibrato (type, sweep, depth, rate) onto the program's
// sample vibrato (type, depth, speed, ramp in 256ths of a depth step a tick).
TEST(XMConversion, AutoVibrato) {
	struct Case {
		uint8_t file[4];
		int type, depth, speed, ramp;
	} cases[] = {
		{ { 0, 0, 15, 4 }, 0, 15, 4, 255 }, // no sweep: the fastest ramp
		{ { 1, 0, 8, 4 }, 2, 8, 4, 255 }, // square
		{ { 2, 32, 15, 4 }, 1, 15, 4, 120 }, // ramp down, full depth after 32 ticks
		{ { 3, 200, 6, 35 }, 3, 6, 35, 8 }, // ramp up
		{ { 0, 10, 15, 4 }, 0, 15, 4, 255 }, // faster than the sample ramps
		{ { 0, 168, 128, 0 }, 0, 128, 0, 196 }, // the depth byte is kept whole
		{ { 9, 76, 11, 90 }, 0, 11, 63, 38 }, // unknown waveform, rate held to 63
		{ { 0, 0, 0, 0 }, 0, 0, 0, 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << (int)c.file[0] << " " << (int)c.file[1] << " " << (int)c.file[2] << " " << (int)c.file[3]);
		Sample smp;
		Loader_XM::vibrato_from_file(c.file, &smp);
		EXPECT_EQ(smp.get_vibrato_type(), c.type);
		EXPECT_EQ(smp.get_vibrato_depth(), c.depth);
		EXPECT_EQ(smp.get_vibrato_speed(), c.speed);
		EXPECT_EQ(smp.get_vibrato_rate(), c.ramp);
	}

	// saving gives the bytes back where the program holds them, and a second
	// cycle never changes what the first one wrote
	for (int type = 0; type < 4; type++) {
		for (int sweep = 0; sweep < 256; sweep++) {
			for (int depth = 0; depth < 16; depth++) {
				uint8_t file[4] = { (uint8_t)type, (uint8_t)sweep, (uint8_t)depth, 17 };
				Sample once, twice;
				Loader_XM::vibrato_from_file(file, &once);
				uint8_t saved[4], again[4];
				Saver_XM::vibrato_to_file(&once, saved);
				Loader_XM::vibrato_from_file(saved, &twice);
				Saver_XM::vibrato_to_file(&twice, again);
				ASSERT_EQ(memcmp(saved, again, 4), 0) << type << " " << sweep << " " << depth;
				if (depth == 0) {
					EXPECT_EQ(saved[2], 0);
					continue;
				}
				EXPECT_EQ(saved[0], type);
				EXPECT_EQ(saved[2], depth);
				EXPECT_EQ(saved[3], 17);
				EXPECT_LE(saved[1], sweep); // the shortest sweep of the same ramp
				EXPECT_EQ(twice.get_vibrato_rate(), once.get_vibrato_rate());
				EXPECT_EQ(twice.get_vibrato_depth(), once.get_vibrato_depth());
				EXPECT_EQ(twice.get_vibrato_type(), once.get_vibrato_type());
			}
		}
	}
}

TEST(XMConversion, VibratoDepthFollowsOldEffects) {
	struct Case {
		uint8_t parameter;
		bool old_effects;
		uint8_t file_parameter;
	} cases[] = {
		{ 0x48, true, 0x48 },
		{ 0x48, false, 0x44 },
		{ 0x41, false, 0x41 },
		{ 0x4F, false, 0x48 },
		{ 0x40, false, 0x40 },
		{ 0x00, false, 0x00 },
	};
	for (const Case &c : cases) {
		uint8_t effect = 0, parameter = 0;
		ASSERT_TRUE(Saver_XM::command_to_file(CMD_H, c.parameter, &effect, &parameter, c.old_effects));
		EXPECT_EQ(effect, 0x4);
		EXPECT_EQ(parameter, c.file_parameter) << std::hex << (int)c.parameter << " old " << c.old_effects;
	}
}

TEST(XMConversion, PackedCells) {
	struct Case {
		Note cell;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ Note(), { 0x80 } },
		{ Note(Note::CUT), { 0x84, 0x10 } },
		{ Note(Note::CUT, 3, 30, CMD_A, 3), { 0x9C, 0x10, 0x0F, 0x03 } },
		{ Note(0), { 0x81, 0x00 } }, // C-0 has no XM note
		{ Note(108), { 0x80 } }, // C-9 is not written
		{ Note(Note::OFF), { 0x81, 97 } },
		{ Note(60, 0, 64, CMD_H, 0x12), { 49, 1, 0x50, 0x04, 0x12 } }, // all five: no flag byte
		{ Note(60, 0, 64, CMD_H, 0x00), { 0x8F, 49, 1, 0x50, 0x04 } },
		{ Note(Note::EMPTY, 255, 255, CMD_J, 0x47), { 0x98, 0x00, 0x47 } }, // arpeggio keeps its type
		{ Note(Note::EMPTY, 255, 110, CMD_M, 0x10), { 0x80 } }, // nothing XM holds
		{ Note(Note::EMPTY, 255, 255, 255, 0x33), { 0x80 } },
		{ Note(60, 0, 40, CMD_KEY_OFF, 3), { 49, 1, 0x38, 20, 3 } }, // key off beside a note
		{ Note(Note::EMPTY, 0, 32, CMD_KEY_OFF, 2), { 0x9E, 1, 0x30, 20, 2 } },
		// a delayed note-off: alone the key-off command, else a delayed key-off note
		{ Note(Note::OFF, 255, 255, CMD_S, 0xD3), { 0x98, 20, 3 } },
		{ Note(Note::OFF, 0, 255, CMD_S, 0xD3), { 0x9B, 97, 1, 0x0E, 0xD3 } },
		{ Note(Note::OFF, 255, 32, CMD_S, 0xD3), { 0x9D, 97, 0x30, 0x0E, 0xD3 } },
	};
	for (const Case &c : cases) {
		std::vector<uint8_t> out;
		int n = Saver_XM::pack_cell(c.cell, out);
		EXPECT_EQ(out, c.bytes) << "note " << (int)c.cell.note << " volume " << (int)c.cell.volume << " command "
								<< (int)c.cell.command;
		EXPECT_EQ(n, (int)out.size());
	}
}

TEST(XMConversion, SampleTuning) {
	EXPECT_EQ(Loader_XM::c5_freq_from_file(0, 0), 8363);
	EXPECT_EQ(Loader_XM::c5_freq_from_file(12, 0), 16726);

	struct Case {
		int rate;
		int relative_note, finetune;
		int loads_as;
	} cases[] = { { 8363, 0, 0, 8363 }, { 44100, 29, -28, 44092 }, { 8000, -1, 30, 8001 } };
	for (const Case &c : cases) {
		int8_t rn = 0, ft = 0;
		Saver_XM::c5_freq_to_file(c.rate, &rn, &ft);
		EXPECT_EQ(rn, c.relative_note) << c.rate;
		EXPECT_EQ(ft, c.finetune) << c.rate;
		EXPECT_EQ(Loader_XM::c5_freq_from_file(rn, ft), c.loads_as) << c.rate;
	}

	// a rate that came from a file is written so that it loads back the same
	for (int rn = -48; rn <= 48; rn += 7) {
		for (int ft = -128; ft <= 127; ft += 5) {
			int rate = Loader_XM::c5_freq_from_file(rn, ft);
			int8_t rn2, ft2;
			Saver_XM::c5_freq_to_file(rate, &rn2, &ft2);
			EXPECT_EQ(Loader_XM::c5_freq_from_file(rn2, ft2), rate) << rn << " " << ft;
		}
	}
}

} // namespace
