/*
 * Turns notes, pattern cells and order entries into fixed-width text written to buffers of the
 * caller. A cell is built left to right: note at 0..2, a space, instrument at 4..5, volume at
 * 6..9, command at 10, parameter at 11..12 and the closing 0 at 13. The small helpers write bare
 * characters without a terminator, so the public methods add it. A null buffer is ignored.
 */
#include "editing/editor_core.h"

#include "song/song.h"

#include <cstring>

namespace {

// Indexed by note number, twelve names an octave: note 61 is 5 * 12 + 1, which reads C#5.
const char *const note_names[Note::NOTES] = {
	"C-0", "C#0", "D-0", "D#0", "E-0", "F-0", "F#0", "G-0", "G#0", "A-0", "A#0", "B-0",
	"C-1", "C#1", "D-1", "D#1", "E-1", "F-1", "F#1", "G-1", "G#1", "A-1", "A#1", "B-1",
	"C-2", "C#2", "D-2", "D#2", "E-2", "F-2", "F#2", "G-2", "G#2", "A-2", "A#2", "B-2",
	"C-3", "C#3", "D-3", "D#3", "E-3", "F-3", "F#3", "G-3", "G#3", "A-3", "A#3", "B-3",
	"C-4", "C#4", "D-4", "D#4", "E-4", "F-4", "F#4", "G-4", "G#4", "A-4", "A#4", "B-4",
	"C-5", "C#5", "D-5", "D#5", "E-5", "F-5", "F#5", "G-5", "G#5", "A-5", "A#5", "B-5",
	"C-6", "C#6", "D-6", "D#6", "E-6", "F-6", "F#6", "G-6", "G#6", "A-6", "A#6", "B-6",
	"C-7", "C#7", "D-7", "D#7", "E-7", "F-7", "F#7", "G-7", "G#7", "A-7", "A#7", "B-7",
	"C-8", "C#8", "D-8", "D#8", "E-8", "F-8", "F#8", "G-8", "G#8", "A-8", "A#8", "B-8",
	"C-9", "C#9", "D-9", "D#9", "E-9", "F-9", "F#9", "G-9", "G#9", "A-9", "A#9", "B-9",
};

const char hex_digits[] = "0123456789ABCDEF";

void put3(char *p_out, const char *p_text) {
	p_out[0] = p_text[0];
	p_out[1] = p_text[1];
	p_out[2] = p_text[2];
}

// Writes the last two decimal digits with a leading zero: 7 gives 07 and 123 gives 23. The value
// must not be negative.
void put_two_digits(char *p_out, int p_value) {
	p_out[0] = (char)('0' + (p_value / 10) % 10);
	p_out[1] = (char)('0' + p_value % 10);
}

// four characters of the volume column
void put_volume(char *p_out, int p_volume) {
	p_out[0] = ' ';
	p_out[3] = ' ';
	if (p_volume <= VolumeColumn::VOLUME_LAST) {
		put_two_digits(p_out + 1, p_volume);
	} else if (p_volume <= VolumeColumn::SLIDES_LAST) {
		// The quotient picks the letter and the remainder the digit. If STEPS were 10, an offset
		// of 23 would read C3.
		p_out[1] = (char)('A' + (p_volume - VolumeColumn::SLIDES_FIRST) / VolumeColumn::STEPS);
		p_out[2] = (char)('0' + (p_volume - VolumeColumn::SLIDES_FIRST) % VolumeColumn::STEPS);
	} else if (p_volume >= VolumeColumn::PAN_FIRST && p_volume <= VolumeColumn::PAN_LAST) {
		// The mark takes the place of the leading blank, so the width stays at four.
		p_out[0] = 'p';
		put_two_digits(p_out + 1, p_volume - VolumeColumn::PAN_FIRST);
	} else if (p_volume >= VolumeColumn::TONE_FIRST && p_volume <= VolumeColumn::TONE_LAST) {
		p_out[1] = (char)('G' + (p_volume - VolumeColumn::TONE_FIRST) / VolumeColumn::STEPS);
		p_out[2] = (char)('0' + (p_volume - VolumeColumn::TONE_FIRST) % VolumeColumn::STEPS);
	} else if (p_volume == Note::NO_VOLUME) {
		p_out[1] = '.';
		p_out[2] = '.';
	} else {
		p_out[1] = '?';
		p_out[2] = '?';
	}
}

} // namespace

void EditorCore::get_note_text(int p_note, char p_out[4]) {
	if (!p_out)
		return;
	if (p_note >= 0 && p_note < Note::NOTES)
		put3(p_out, note_names[p_note]);
	else if (p_note == Note::CUT)
		put3(p_out, "^^^");
	else if (p_note == Note::OFF)
		put3(p_out, "===");
	else if (p_note == Note::EMPTY)
		put3(p_out, "...");
	else
		put3(p_out, "???");
	p_out[3] = 0;
}

void EditorCore::get_cell_text(int p_channel, int p_row, char p_out[14]) const {
	if (!p_out)
		return;
	Note n = get_cell(p_channel, p_row);

	// This also writes a 0 at index 3, so the separating space has to be stored after it.
	get_note_text(n.note, p_out);
	p_out[3] = ' ';
	if (n.instrument == Note::NO_INSTRUMENT) {
		p_out[4] = '.';
		p_out[5] = '.';
	} else if (n.instrument < Song::MAX_INSTRUMENTS) {
		// Instruments are stored from 0 and shown from 1: a stored 0 reads 01.
		put_two_digits(p_out + 4, n.instrument + 1);
	} else {
		// never stored; three digits would break the fixed width
		p_out[4] = '?';
		p_out[5] = '?';
	}
	put_volume(p_out + 6, n.volume);
	// Command 0 would map to A and 25 to Z; CMD_NONE is tested first and gets a dot, and larger
	// values get a question mark.
	p_out[10] = n.command == CMD_NONE ? '.' : (n.command < 26 ? (char)('A' + n.command) : '?');
	// High half first: a parameter of 0x5C reads 5C.
	p_out[11] = hex_digits[n.parameter >> 4];
	p_out[12] = hex_digits[n.parameter & 15];
	p_out[13] = 0;
}

void EditorCore::get_order_text(int p_order, char p_out[4]) const {
	if (!p_out)
		return;
	// Without a song, or for an order outside the list, 255 goes through the same tests as a
	// stored entry.
	int value = 255;
	if (song && p_order >= 0 && p_order < Song::MAX_ORDERS)
		value = song->get_order(p_order);
	if (value == Song::ORDER_BREAK) {
		put3(p_out, "+++");
	} else if (value == Song::ORDER_NONE) {
		put3(p_out, "...");
	} else {
		// Three digits with leading zeros: pattern 7 reads 007.
		p_out[0] = (char)('0' + (value / 100) % 10);
		put_two_digits(p_out + 1, value % 100);
	}
	p_out[3] = 0;
}
