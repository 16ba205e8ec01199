#include "fileio/xm_effects.h"

namespace {

typedef XM_Effects XM;

enum {
	NO_MATCH = -1, // the row does not take this parameter
	ANY_SUB = 0xFF, // a row for the whole effect or command, not one sub-effect
	PORTA_LAST = 0xDF, // E0 and above would be a fine slide in the program
	BREAK_ROW_LAST = 159, // the most two decimal digits 0..F and 0..9 hold
	FIRST_TEMPO = 0x20, // F below it sets the speed
	XM_VOLUME_MAX = 64,
	VOLUME_MAX = 128, // the program's global volume
	NIBBLE_MAX = 15,
	FINE_SLIDE = 0xF, // the nibble that makes a volume slide fine
	SLIDE_DOWN_FINEST = 0xE, // DFF would slide up: the finest slide down is DFE
	RETRIGGER_NO_CHANGE = 0x8, // volume nibble of the multi retrigger that keeps the volume
	DELAY = 0xD, // the program's note delay, the high nibble of SDx
	PAN_FULL = 255
};

int high(int p_parameter) {
	return p_parameter >> 4;
}

int low(int p_parameter) {
	return p_parameter & 0x0F;
}

int nibbles(int p_high, int p_low) {
	return (p_high << 4) | p_low;
}

int at_most(int p_value, int p_max) {
	return p_value > p_max ? p_max : p_value;
}

// a plain slide: one nibble 0 (both set is a fine slide in the program, or nothing)
bool one_nibble(int p_parameter) {
	return !high(p_parameter) || !low(p_parameter);
}

struct Rule;

struct Row {
	uint8_t effect;
	uint8_t file_sub; // the high nibble of the effect's parameter, or ANY_SUB
	uint8_t command;
	uint8_t model_sub; // the high nibble of the command's parameter, or ANY_SUB
	const Rule *rule;
};

// How a row converts its parameter: each way gives the converted parameter,
// or NO_MATCH. A null way is a row read or written in one direction only.
struct Rule {
	int (*from_file)(const Row &p_row, int p_parameter);
	int (*to_file)(const Row &p_row, int p_parameter, bool p_old_effects);
};

/* the rules, each way beside the other */

int same_from_file(const Row &, int p_parameter) {
	return p_parameter;
}
int same_to_file(const Row &, int p_parameter, bool) {
	return p_parameter;
}
const Rule SAME = { same_from_file, same_to_file };

// 0 is no effect in the file (arpeggio)
int nonzero_from_file(const Row &, int p_parameter) {
	return p_parameter ? p_parameter : NO_MATCH;
}
int nonzero_to_file(const Row &, int p_parameter, bool) {
	return p_parameter ? p_parameter : NO_MATCH;
}
const Rule NONZERO = { nonzero_from_file, nonzero_to_file };

int porta_from_file(const Row &, int p_parameter) {
	return at_most(p_parameter, PORTA_LAST);
}
int porta_to_file(const Row &, int p_parameter, bool) {
	return p_parameter <= PORTA_LAST ? p_parameter : NO_MATCH;
}
const Rule PORTAMENTO = { porta_from_file, porta_to_file };

// the file's vibrato is the old-effects one, twice as deep
int vibrato_to_file(const Row &, int p_parameter, bool p_old_effects) {
	if (p_old_effects || !low(p_parameter))
		return p_parameter;
	return nibbles(high(p_parameter), (low(p_parameter) + 1) / 2);
}
const Rule VIBRATO_DEPTH = { same_from_file, vibrato_to_file };

// XM slides up by the high nibble when it is set, else down by the low one;
// both nibbles set is no fine slide as it is in the program
int slide_from_file(const Row &, int p_parameter) {
	return high(p_parameter) ? nibbles(high(p_parameter), 0) : low(p_parameter);
}
int slide_to_file(const Row &, int p_parameter, bool) {
	return one_nibble(p_parameter) ? p_parameter : NO_MATCH;
}
const Rule VOLUME_SLIDE = { slide_from_file, slide_to_file };

// written only, after the slide's own row: a fine slide (or none) has no
// counterpart beside a vibrato or portamento, which goes on without it
int slide_left_out_to_file(const Row &, int, bool) {
	return 0;
}
const Rule SLIDE_LEFT_OUT = { nullptr, slide_left_out_to_file };

// the file's tremolo is twice as deep as the program's
int tremolo_from_file(const Row &, int p_parameter) {
	return nibbles(high(p_parameter), at_most(low(p_parameter) * 2, NIBBLE_MAX));
}
int tremolo_to_file(const Row &, int p_parameter, bool) {
	return nibbles(high(p_parameter), (low(p_parameter) + 1) / 2);
}
const Rule TREMOLO_DEPTH = { tremolo_from_file, tremolo_to_file };

// the row is written as two decimal digits
int break_from_file(const Row &, int p_parameter) {
	return high(p_parameter) * 10 + low(p_parameter);
}
int break_to_file(const Row &, int p_parameter, bool) {
	return p_parameter <= BREAK_ROW_LAST ? nibbles(p_parameter / 10, p_parameter % 10) : NO_MATCH;
}
const Rule DECIMAL_ROW = { break_from_file, break_to_file };

// F00 loads as a speed of 0, which is not written back
int speed_from_file(const Row &, int p_parameter) {
	return p_parameter < FIRST_TEMPO ? p_parameter : NO_MATCH;
}
int speed_to_file(const Row &, int p_parameter, bool) {
	return p_parameter >= 1 && p_parameter < FIRST_TEMPO ? p_parameter : NO_MATCH;
}
const Rule SPEED = { speed_from_file, speed_to_file };

int tempo_from_file(const Row &, int p_parameter) {
	return p_parameter >= FIRST_TEMPO ? p_parameter : NO_MATCH;
}
int tempo_to_file(const Row &, int p_parameter, bool) {
	return p_parameter >= FIRST_TEMPO ? p_parameter : NO_MATCH;
}
const Rule TEMPO = { tempo_from_file, tempo_to_file };

// 0..64 in the file, 0..128 in the program
int global_volume_from_file(const Row &, int p_parameter) {
	return at_most(p_parameter, XM_VOLUME_MAX) * 2;
}
int global_volume_to_file(const Row &, int p_parameter, bool) {
	return at_most(p_parameter, VOLUME_MAX) / 2;
}
const Rule GLOBAL_VOLUME_SCALE = { global_volume_from_file, global_volume_to_file };

// steps on 0..64 in the file, on 0..128 in the program; fine slides have no
// counterpart
int global_slide_from_file(const Row &, int p_parameter) {
	int up = at_most(high(p_parameter) * 2, NIBBLE_MAX);
	int down = at_most(low(p_parameter) * 2, NIBBLE_MAX);
	return high(p_parameter) ? nibbles(up, 0) : down;
}
int global_slide_to_file(const Row &, int p_parameter, bool) {
	if (!one_nibble(p_parameter))
		return NO_MATCH;
	int hi = high(p_parameter);
	return hi ? nibbles((hi + 1) / 2, 0) : (low(p_parameter) + 1) / 2;
}
const Rule GLOBAL_VOLUME_SLIDE = { global_slide_from_file, global_slide_to_file };

// The file slides right by the high nibble, else left by the low one, in
// steps of 1/255; the program slides right by its low nibble and left by its
// high one, in steps of 4/255. Fine slides have no counterpart.
int pan_slide_from_file(const Row &, int p_parameter) {
	int hi = high(p_parameter), lo = low(p_parameter);
	int step = ((hi ? hi : lo) + 2) / 4;
	if (step < 1)
		step = 1;
	if (hi)
		return step;
	return lo ? nibbles(step, 0) : p_parameter;
}
int pan_slide_to_file(const Row &, int p_parameter, bool) {
	if (!one_nibble(p_parameter))
		return NO_MATCH;
	int hi = high(p_parameter);
	int step = at_most((hi ? hi : low(p_parameter)) * 4, NIBBLE_MAX);
	return hi ? step : nibbles(step, 0);
}
const Rule PANNING_SLIDE = { pan_slide_from_file, pan_slide_to_file };

// 0 and 8 both keep the volume: 8 marks the multi retrigger in the program,
// where volume nibble 0 is the plain one
int multi_retrigger_from_file(const Row &, int p_parameter) {
	return high(p_parameter) ? p_parameter : nibbles(RETRIGGER_NO_CHANGE, low(p_parameter));
}
int multi_retrigger_to_file(const Row &, int p_parameter, bool) {
	int hi = high(p_parameter);
	if (!hi)
		return NO_MATCH;
	return hi == RETRIGGER_NO_CHANGE ? low(p_parameter) : p_parameter;
}
const Rule MULTI_RETRIGGER = { multi_retrigger_from_file, multi_retrigger_to_file };

// a sub-effect: the row's high nibble on each side, the low one kept
int sub_from_file(const Row &p_row, int p_parameter) {
	return nibbles(p_row.model_sub, low(p_parameter));
}
int sub_to_file(const Row &p_row, int p_parameter, bool) {
	return nibbles(p_row.file_sub, low(p_parameter));
}
const Rule SUB_EFFECT = { sub_from_file, sub_to_file };

// a sub-effect that the program has no form of with x = 0
int nonzero_sub_to_file(const Row &p_row, int p_parameter, bool p_old_effects) {
	return low(p_parameter) ? sub_to_file(p_row, p_parameter, p_old_effects) : NO_MATCH;
}

// retrigger every x ticks: nothing with x = 0
int retrigger_from_file(const Row &p_row, int p_parameter) {
	return low(p_parameter) ? sub_from_file(p_row, p_parameter) : NO_MATCH;
}
const Rule RETRIGGER = { retrigger_from_file, nonzero_sub_to_file };

// A fine or extra fine pitch slide: a sub-effect, but a slide of 0, which
// repeats the last one, is the command's own memory (the saver writes that
// as the kind the channel used last)
int fine_slide_from_file(const Row &p_row, int p_parameter) {
	return low(p_parameter) ? sub_from_file(p_row, p_parameter) : 0;
}
const Rule FINE_PITCH_SLIDE = { fine_slide_from_file, nonzero_sub_to_file };

// EAx slides up by x: DxF in the program
int fine_up_from_file(const Row &, int p_parameter) {
	int lo = low(p_parameter);
	return lo ? nibbles(lo, FINE_SLIDE) : 0;
}
int fine_up_to_file(const Row &p_row, int p_parameter, bool) {
	int hi = high(p_parameter);
	return low(p_parameter) == FINE_SLIDE && hi ? nibbles(p_row.file_sub, hi) : NO_MATCH;
}
const Rule FINE_VOLUME_UP = { fine_up_from_file, fine_up_to_file };

// EBx slides down by x: DFx in the program
int fine_down_from_file(const Row &, int p_parameter) {
	int lo = low(p_parameter);
	return lo ? nibbles(FINE_SLIDE, at_most(lo, SLIDE_DOWN_FINEST)) : 0;
}
const Rule FINE_VOLUME_DOWN = { fine_down_from_file, nonzero_sub_to_file };

// Loading takes the first row of the effect (and sub-effect) that reads the
// parameter, saving the first of the command (and sub-command) that writes
// it: the order of rows of one effect or one command counts.
const Row ROWS[] = {
	{ XM::ARPEGGIO, ANY_SUB, CMD_J, ANY_SUB, &NONZERO },
	{ XM::PORTA_UP, ANY_SUB, CMD_F, ANY_SUB, &PORTAMENTO },
	{ XM::PORTA_DOWN, ANY_SUB, CMD_E, ANY_SUB, &PORTAMENTO },
	{ XM::EXTENDED, 0x1, CMD_F, 0xF, &FINE_PITCH_SLIDE },
	{ XM::EXTENDED, 0x2, CMD_E, 0xF, &FINE_PITCH_SLIDE },
	{ XM::EXTRA_FINE, 0x1, CMD_F, 0xE, &FINE_PITCH_SLIDE },
	{ XM::EXTRA_FINE, 0x2, CMD_E, 0xE, &FINE_PITCH_SLIDE },
	{ XM::TONE_PORTA, ANY_SUB, CMD_G, ANY_SUB, &SAME },
	{ XM::VIBRATO, ANY_SUB, CMD_H, ANY_SUB, &VIBRATO_DEPTH },
	{ XM::TONE_PORTA_VOLSLIDE, ANY_SUB, CMD_L, ANY_SUB, &VOLUME_SLIDE },
	{ XM::TONE_PORTA, ANY_SUB, CMD_L, ANY_SUB, &SLIDE_LEFT_OUT },
	{ XM::VIBRATO_VOLSLIDE, ANY_SUB, CMD_K, ANY_SUB, &VOLUME_SLIDE },
	{ XM::VIBRATO, ANY_SUB, CMD_K, ANY_SUB, &SLIDE_LEFT_OUT },
	{ XM::TREMOLO, ANY_SUB, CMD_R, ANY_SUB, &TREMOLO_DEPTH },
	{ XM::SET_PAN, ANY_SUB, CMD_X, ANY_SUB, &SAME },
	{ XM::OFFSET, ANY_SUB, CMD_O, ANY_SUB, &SAME },
	{ XM::VOLSLIDE, ANY_SUB, CMD_D, ANY_SUB, &VOLUME_SLIDE },
	{ XM::EXTENDED, 0xA, CMD_D, ANY_SUB, &FINE_VOLUME_UP }, // before fine down: DFF slides up
	{ XM::EXTENDED, 0xB, CMD_D, 0xF, &FINE_VOLUME_DOWN },
	{ XM::JUMP, ANY_SUB, CMD_B, ANY_SUB, &SAME },
	{ XM::BREAK, ANY_SUB, CMD_C, ANY_SUB, &DECIMAL_ROW },
	{ XM::SPEED_TEMPO, ANY_SUB, CMD_A, ANY_SUB, &SPEED },
	{ XM::SPEED_TEMPO, ANY_SUB, CMD_T, ANY_SUB, &TEMPO },
	{ XM::GLOBAL_VOLUME, ANY_SUB, CMD_V, ANY_SUB, &GLOBAL_VOLUME_SCALE },
	{ XM::GLOBAL_VOLSLIDE, ANY_SUB, CMD_W, ANY_SUB, &GLOBAL_VOLUME_SLIDE },
	{ XM::KEY_OFF, ANY_SUB, CMD_KEY_OFF, ANY_SUB, &SAME },
	{ XM::PAN_SLIDE, ANY_SUB, CMD_P, ANY_SUB, &PANNING_SLIDE },
	{ XM::EXTENDED, 0x9, CMD_Q, 0x0, &RETRIGGER },
	{ XM::RETRIG, ANY_SUB, CMD_Q, ANY_SUB, &MULTI_RETRIGGER },
	{ XM::TREMOR, ANY_SUB, CMD_I, ANY_SUB, &SAME },
	// E sub-effects that are S ones in the program
	{ XM::EXTENDED, 0x4, CMD_S, 0x3, &SUB_EFFECT }, // vibrato waveform
	{ XM::EXTENDED, 0x5, CMD_S, 0x2, &SUB_EFFECT }, // finetune for this note
	{ XM::EXTENDED, 0x6, CMD_S, 0xB, &SUB_EFFECT }, // pattern loop
	{ XM::EXTENDED, 0x7, CMD_S, 0x4, &SUB_EFFECT }, // tremolo waveform
	{ XM::EXTENDED, 0x8, CMD_S, 0x8, &SUB_EFFECT }, // panning
	{ XM::EXTENDED, 0xC, CMD_S, 0xC, &SUB_EFFECT }, // note cut
	{ XM::EXTENDED, 0xD, CMD_S, 0xD, &SUB_EFFECT }, // note delay
	{ XM::EXTENDED, 0xE, CMD_S, 0xE, &SUB_EFFECT }, // pattern delay
	// the rest of E (filter, glissando, finetune, funk repeat) and the
	// program's channel volume, fine vibrato, panbrello, filters and others
	// have no counterpart
};

bool sub_matches(uint8_t p_sub, int p_parameter) {
	return p_sub == ANY_SUB || p_sub == high(p_parameter);
}

/* read beside the table: effects that act on the rest of the cell */

// The note's volume, as the volume column sets it (channel volume would
// persist). A panning or volume slide already in the volume column moves to
// the free command column instead of being lost.
void set_volume_from_file(uint8_t p_parameter, Note &r_cell) {
	const int PAN_SPAN = VolumeColumn::PAN_LAST - VolumeColumn::PAN_FIRST;
	const int SLIDES_LAST = VolumeColumn::SLIDES_FIRST + 4 * VolumeColumn::STEPS - 1; // fine up, fine down, up, down
	int v = r_cell.volume;
	uint8_t command = CMD_NONE;
	int parameter = 0;
	if (v >= VolumeColumn::PAN_FIRST && v <= VolumeColumn::PAN_LAST) {
		command = CMD_X;
		parameter = (v - VolumeColumn::PAN_FIRST) * PAN_FULL / PAN_SPAN;
	} else if (v >= VolumeColumn::SLIDES_FIRST && v <= SLIDES_LAST) {
		int kind = (v - VolumeColumn::SLIDES_FIRST) / VolumeColumn::STEPS;
		int amount = (v - VolumeColumn::SLIDES_FIRST) % VolumeColumn::STEPS;
		const int slides[] = { nibbles(amount, FINE_SLIDE), nibbles(FINE_SLIDE, amount), nibbles(amount, 0), amount };
		command = CMD_D;
		parameter = slides[kind];
	}
	r_cell.volume = (uint8_t)at_most(p_parameter, XM_VOLUME_MAX);
	r_cell.command = command;
	r_cell.parameter = (uint8_t)parameter;
}

// Key off on tick p_parameter: on tick 0 it takes the place of the cell's
// note (an instrument number beside it still sets the volume); later, alone
// in its cell, a note-off delayed past tick 0. Beside a note, an instrument
// number or a volume column, which act on tick 0, only its own command (the
// table's row) keeps them there: false then.
bool key_off_from_file(uint8_t p_parameter, Note &r_cell) {
	if (p_parameter == 0) {
		r_cell.note = Note::OFF;
		r_cell.command = CMD_NONE;
		r_cell.parameter = 0;
		return true;
	}
	if (r_cell.note == Note::EMPTY && r_cell.instrument == Note::NO_INSTRUMENT && r_cell.volume == Note::NO_VOLUME) {
		r_cell.note = Note::OFF;
		r_cell.command = CMD_S;
		r_cell.parameter = (uint8_t)nibbles(DELAY, at_most(p_parameter, NIBBLE_MAX));
		return true;
	}
	return false;
}

} // namespace

void XM_Effects::from_file(uint8_t p_effect, uint8_t p_parameter, Note &r_cell) {
	if (p_effect == SET_VOLUME) {
		set_volume_from_file(p_parameter, r_cell);
		return;
	}
	if (p_effect == KEY_OFF && key_off_from_file(p_parameter, r_cell))
		return;
	for (const Row &row : ROWS) {
		if (row.effect != p_effect || !row.rule->from_file || !sub_matches(row.file_sub, p_parameter))
			continue;
		int parameter = row.rule->from_file(row, p_parameter);
		if (parameter == NO_MATCH)
			continue;
		r_cell.command = row.command;
		r_cell.parameter = (uint8_t)parameter;
		return;
	}
	// an unknown sub-effect keeps no parameter; an unknown effect keeps its own
	r_cell.command = CMD_NONE;
	r_cell.parameter = p_effect == EXTENDED || p_effect == EXTRA_FINE ? 0 : p_parameter;
}

bool XM_Effects::to_file(uint8_t p_command, uint8_t p_parameter, uint8_t *r_effect, uint8_t *r_parameter, bool p_old_effects) {
	for (const Row &row : ROWS) {
		if (row.command != p_command || !row.rule->to_file || !sub_matches(row.model_sub, p_parameter))
			continue;
		int parameter = row.rule->to_file(row, p_parameter, p_old_effects);
		if (parameter == NO_MATCH)
			continue;
		*r_effect = row.effect;
		*r_parameter = (uint8_t)parameter;
		return true;
	}
	return false;
}
