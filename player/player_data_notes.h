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

enum {
	LINEAR_FREQUENCY_TABLE_SIZE = 768
};

// T[i] = floor(535232 * 2^(-i/768))
extern const uint32_t linear_frequency_table[LINEAR_FREQUENCY_TABLE_SIZE];
// periods of C-0 .. B-0 for the Amiga formula
extern const int amiga_period_table[12];
// finetune periods, two entries per semitone
extern const int amiga_finetune_period_table[24];

#endif
