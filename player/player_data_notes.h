#ifndef PLAYER_DATA_NOTES_H
#define PLAYER_DATA_NOTES_H

#include <cstdint>

// Pitch functions shared by the player and the module formats.
//
// Linear periods: note2 is twice the note number (C-0 = 0); one semitone is
// 64 period units. Amiga periods depend on the sample's C-5 rate.

int get_linear_period(int p_note2, int p_finetune);
int get_linear_frequency(int p_period);
int get_amiga_period(int p_note, int p_rate);
int get_amiga_frequency(int p_period);
int get_amiga_period_finetune(int p_note, int p_finetune);

// Periods of a PAL Amiga (MOD songs), in the player's units of a quarter of
// the hardware period. A note's hardware period is the table's; the sample's
// C-5 rate, taken as the rate of period 428 on this clock, tunes it. The
// frequency in Hz is 4 * AMIGA_PAL_CLOCK / period, with no rounding between.
int get_amiga_pal_period(int p_note, int p_c5_rate);
// What the mixer plays a period at: p_c5_frequency times the period's rate
// in Hz over the sample's C-5 rate, rounded.
int get_amiga_pal_frequency(int p_period, int p_c5_rate, int p_c5_frequency);

enum {
	LINEAR_FREQUENCY_TABLE_SIZE = 768,
	BASE_C5_FREQ = 8363, // Hz: the C-5 rate of an untuned sample, finetune 0
	AMIGA_PAL_CLOCK = 3546895, // Hz; the hardware plays a frame every period ticks of it
	AMIGA_PERIOD_UNITS = 4, // player period units in one hardware period
	AMIGA_C5_PERIOD = 428, // hardware period of C-5
	AMIGA_NOTE_PERIODS = 72,
	AMIGA_FIRST_NOTE = 36, // the note of the first hardware period
	AMIGA_MIN_PERIOD = 113, // the hardware's range of a slide
	AMIGA_MAX_PERIOD = 856
};

// T[i] = floor(535232 * 2^(-i/768))
extern const uint32_t linear_frequency_table[LINEAR_FREQUENCY_TABLE_SIZE];
// periods of C-0 .. B-0 for the Amiga formula
extern const int amiga_period_table[12];
// finetune periods, two entries per semitone
extern const int amiga_finetune_period_table[24];
// hardware periods of notes 36..107 (index 24, period 428, is C-5)
extern const int amiga_note_periods[AMIGA_NOTE_PERIODS];

#endif
