/*
 * Entry and editing of the cell under the cursor, one field at a time. An entry method checks that
 * the cursor cell is valid, reads a copy of it, changes part of the copy, stores it and then moves
 * the cursor: to the next field after a leading digit, or down a row when the value is complete.
 * Values entered are also kept in the memory members, which write_note applies to further cells as
 * the mask flags allow and write_field_memory writes back. Key input reaches the note methods
 * through key_note_field.
 */
#include "editing/editor_core.h"

#include "editing/key_bindings.h"
#include "player/player.h"
#include "song/pattern.h"
#include "song/song.h"

namespace {

// Start of the volume-column range that holds p_volume, whose values count
// in steps of ten from there; -1 outside every range.
int volume_range_start(int p_volume) {
	// The ranges are tested one by one because each has its own origin; callers subtract the
	// returned start before splitting a value into tens and units.
	if (p_volume >= 0 && p_volume <= VolumeColumn::VOLUME_LAST)
		return 0;
	if (p_volume >= VolumeColumn::SLIDES_FIRST && p_volume <= VolumeColumn::SLIDES_LAST)
		return VolumeColumn::SLIDES_FIRST;
	if (p_volume >= VolumeColumn::PAN_FIRST && p_volume <= VolumeColumn::PAN_LAST)
		return VolumeColumn::PAN_FIRST;
	if (p_volume >= VolumeColumn::TONE_FIRST && p_volume <= VolumeColumn::TONE_LAST)
		return VolumeColumn::TONE_FIRST;
	return -1;
}

// units digit of a volume-column byte in its own form
int volume_units(int p_volume) {
	int start = volume_range_start(p_volume);
	return start < 0 ? 0 : (p_volume - start) % VolumeColumn::STEPS;
}

// the volume-column byte without its units digit; a panning without its
// offset, as entering digits adds it again
int volume_base(int p_volume) {
	// Examples: SLIDES_FIRST + 23 gives SLIDES_FIRST + 20, while PAN_FIRST + 37 gives a bare 30.
	int start = volume_range_start(p_volume);
	if (start < 0)
		return 0;
	int tens = VolumeColumn::STEPS * ((p_volume - start) / VolumeColumn::STEPS);
	return (start == VolumeColumn::PAN_FIRST ? 0 : start) + tens;
}

// shown instrument value: instrument + 1, 0 for none
int shown_instrument(int p_instrument) {
	return p_instrument == Note::NO_INSTRUMENT ? 0 : p_instrument + 1;
}

// The inverse of shown_instrument: shown 5 is stored as 4, and shown 0 means no instrument.
// Numbers above the limit become the last instrument.
int stored_instrument(int p_shown) {
	if (p_shown <= 0)
		return Note::NO_INSTRUMENT;
	if (p_shown > Song::MAX_INSTRUMENTS)
		p_shown = Song::MAX_INSTRUMENTS;
	return p_shown - 1;
}

} // namespace

/* single cells */

Note EditorCore::get_cursor_cell() const {
	return get_cell(cursor_channel, cursor_row);
}

void EditorCore::set_cursor_cell(const Note &p_note) {
	set_cell(cursor_channel, cursor_row, p_note);
}

void EditorCore::insert_row() {
	int len = get_pattern_length();
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	// Moves the cursor channel down from the bottom, so each cell is read before it is replaced.
	// The cell in the last row is lost; other channels do not move.
	for (int r = len - 1; r > cursor_row; r--)
		set_cell(cursor_channel, r, get_cell(cursor_channel, r - 1));
	set_cell(cursor_channel, cursor_row, Note());
}

void EditorCore::delete_row() {
	int len = get_pattern_length();
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	// The mirror of insert_row: it runs from the top, pulls the cells below the cursor up by one
	// and leaves the last row blank. On the last row the loop does nothing and just the blanking
	// remains.
	for (int r = cursor_row; r < len - 1; r++)
		set_cell(cursor_channel, r, get_cell(cursor_channel, r + 1));
	set_cell(cursor_channel, len - 1, Note());
}

void EditorCore::raise_cursor_note() {
	Note n = get_cursor_cell();
	// The bound stops at the highest pitch and also shuts out the special note values, which lie
	// above the pitches.
	if (n.note < Note::NOTES - 1) {
		n.note++;
		set_cursor_cell(n);
	}
}

void EditorCore::lower_cursor_note() {
	Note n = get_cursor_cell();
	// Both bounds matter: 0 would wrap when decremented, and a cut, off or empty value would turn
	// into a different one.
	if (n.note >= 1 && n.note < Note::NOTES) {
		n.note--;
		set_cursor_cell(n);
	}
}

/* note entry */

void EditorCore::play_cursor_cell() {
	if (!player || !cell_valid(cursor_channel, cursor_row))
		return;
	player->play_event(cursor_channel, get_cursor_cell(), true);
}

// Handles the bindings that make sense on the note field; do_key_action has no case for them and
// lets them through. Returns true if the key was used, including a piano key whose note is then
// refused for lack of a valid cell.
bool EditorCore::key_note_field(int p_key_code) {
	int action = find_key_action(p_key_code);
	switch (action) {
		case KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK:
			note_off_or_pan_toggle();
			return true;
		case KB_PATTERN_CURSOR_INSERT_NOTE_CUT:
			write_note_cut();
			return true;
		case KB_PATTERN_CURSOR_PLAY_FIELD:
			// Sounding comes before the step, since play_cursor_cell reads whatever cell the
			// cursor is on.
			play_cursor_cell();
			cursor_step_down();
			return true;
		case KB_PATTERN_CURSOR_PLAY_ROW:
			if (player && cell_valid(0, cursor_row)) {
				for (int c = 0; c < Song::MAX_CHANNELS; c++)
					player->play_event(c, get_cell(c, cursor_row), false);
			}
			cursor_step_down();
			return true;
		default:
			break;
	}
	int note = get_piano_note(action);
	if (note < 0)
		return false;
	write_note(note);
	return true;
}

void EditorCore::write_note(int p_note) {
	// 120..252 are never stored
	if (p_note < 0 || (p_note >= Note::NOTES && p_note < Note::CUT) || p_note > Note::EMPTY)
		return;
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	n.note = (uint8_t)p_note;
	note_memory = p_note;
	// A field whose mask is off keeps what the cell already held. Command and parameter share one
	// mask, so they are written as a pair.
	if (volume_mask)
		n.volume = (uint8_t)volume_memory;
	if (command_mask) {
		n.command = (uint8_t)command_memory;
		n.parameter = (uint8_t)parameter_memory;
	}
	if (instrument_mask)
		n.instrument = (uint8_t)instrument_memory;
	set_cursor_cell(n);
	// The channel is saved before the step so that the note sounds on the channel it was written
	// to, wherever the cursor goes. The event uses the local copy of the cell for the same reason.
	int channel = cursor_channel;
	cursor_step_down();
	if (player)
		player->play_event(channel, n, true);
}

void EditorCore::write_note_cut() {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	// Just the note changes: the masks are not applied, and note_memory keeps the last note
	// written.
	n.note = Note::CUT;
	set_cursor_cell(n);
	play_cursor_cell();
	cursor_step_down();
}

// Writes Note::OFF and leaves volume_pan alone; the flag is flipped in press_key when the same key
// is used on a volume field.
void EditorCore::note_off_or_pan_toggle() {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	n.note = Note::OFF;
	set_cursor_cell(n);
	play_cursor_cell();
	cursor_step_down();
}

void EditorCore::enter_octave_digit(int p_digit) {
	if (p_digit < 0 || p_digit > 9 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	// An octave needs a pitch to act on. Other cells are left as they are and the cursor does not
	// move.
	if (n.note >= Note::NOTES)
		return;
	// Keeps the semitone and replaces the octave: note 61 with digit 7 becomes 1 + 84 = 85. Digit
	// 9 reaches at most 119, still a valid pitch.
	n.note = (uint8_t)(n.note % 12 + 12 * p_digit);
	set_cursor_cell(n);
	cursor_step_down();
}

void EditorCore::enter_instrument_tens(int p_digit) {
	if (p_digit < 0 || p_digit > 9 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	int s = shown_instrument(n.instrument);
	// Digits edit the shown number, which is one above the stored one. Shown 3 with digit 1
	// becomes 13 and is stored as 12, the units being kept.
	s = s % 10 + 10 * p_digit;
	n.instrument = (uint8_t)stored_instrument(s);
	instrument_memory = n.instrument;
	set_cursor_cell(n);
	field_right();
}

void EditorCore::enter_instrument_units(int p_digit) {
	if (p_digit < 0 || p_digit > 9 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	int s = shown_instrument(n.instrument);
	s = 10 * (s / 10) + p_digit;
	n.instrument = (uint8_t)stored_instrument(s);
	instrument_memory = n.instrument;
	set_cursor_cell(n);
	// The number is complete, so the cursor goes down and back to the tens, ready for the next
	// cell.
	cursor_step_down();
	field_left();
}

void EditorCore::enter_volume_first(int p_char) {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	int u = volume_units(n.volume);
	int v;
	if (p_char >= '0' && p_char <= '9') {
		// The limit applies to the bare number, so it has to come before the panning offset is
		// added.
		v = 10 * (p_char - '0') + u;
		if (v > VolumeColumn::VOLUME_LAST)
			v = VolumeColumn::VOLUME_LAST;
		if (volume_pan)
			v += VolumeColumn::PAN_FIRST;
	} else if (p_char >= 'A' && p_char <= 'F') {
		// A letter picks a group of ten and keeps the units digit: B with units 4 gives
		// SLIDES_FIRST + 14. Letters are expected in upper case, as press_key sends them.
		v = VolumeColumn::SLIDES_FIRST + VolumeColumn::STEPS * (p_char - 'A') + u;
	} else if (p_char >= 'G' && p_char <= 'H') {
		v = VolumeColumn::TONE_FIRST + VolumeColumn::STEPS * (p_char - 'G') + u;
	} else {
		return;
	}
	n.volume = (uint8_t)v;
	volume_memory = v;
	set_cursor_cell(n);
	field_right();
}

void EditorCore::enter_volume_units(int p_digit) {
	if (p_digit < 0 || p_digit > 9 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	int b = volume_base(n.volume);
	int v = b + p_digit;
	// A small base means a plain volume or a panning stripped of its offset, and volume_pan now
	// decides which of the two is stored. PAN_FIRST + 30 with digit 5 becomes PAN_FIRST + 35 with
	// the flag set, and volume 35 without it. Letter groups skip this, since a digit cannot leave
	// their group of ten.
	if (b <= VolumeColumn::VOLUME_LAST) {
		if (v > VolumeColumn::VOLUME_LAST)
			v = VolumeColumn::VOLUME_LAST;
		if (volume_pan)
			v += VolumeColumn::PAN_FIRST;
	}
	n.volume = (uint8_t)v;
	volume_memory = v;
	set_cursor_cell(n);
	cursor_step_down();
	field_left();
}

void EditorCore::enter_command(int p_char) {
	if (p_char < 'A' || p_char > 'Z' || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	// Commands are stored as 0 to 25 for A to Z. The parameter already in the cell is remembered
	// along with the new command, so the two memories describe one cell.
	n.command = (uint8_t)(p_char - 'A');
	command_memory = n.command;
	parameter_memory = n.parameter;
	set_cursor_cell(n);
	cursor_step_down();
}

void EditorCore::enter_parameter_high(int p_hex) {
	if (p_hex < 0 || p_hex > 15 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	// Replaces the high four bits and keeps the low ones: 0x3C with A becomes 0xAC.
	// enter_parameter_low does the reverse, so 0xAC with 5 becomes 0xA5.
	n.parameter = (uint8_t)(16 * p_hex + n.parameter % 16);
	command_memory = n.command;
	parameter_memory = n.parameter;
	set_cursor_cell(n);
	field_right();
}

void EditorCore::enter_parameter_low(int p_hex) {
	if (p_hex < 0 || p_hex > 15 || !cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	n.parameter = (uint8_t)(16 * (n.parameter / 16) + p_hex);
	command_memory = n.command;
	parameter_memory = n.parameter;
	set_cursor_cell(n);
	cursor_step_down();
	field_left();
}

// Copies the field under the cursor into its memory without moving the cursor. Command and
// parameter are taken together from any of their three columns. The octave column has no memory
// and falls to the default.
void EditorCore::remember_field() {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	switch (cursor_field) {
		case FIELD_NOTE:
			note_memory = n.note;
			break;
		case FIELD_INSTRUMENT_TENS:
		case FIELD_INSTRUMENT_UNITS:
			instrument_memory = n.instrument;
			break;
		case FIELD_VOLUME_FIRST:
		case FIELD_VOLUME_UNITS:
			volume_memory = n.volume;
			break;
		case FIELD_COMMAND:
		case FIELD_PARAMETER_HIGH:
		case FIELD_PARAMETER_LOW:
			command_memory = n.command;
			parameter_memory = n.parameter;
			break;
		default:
			break;
	}
	set_cursor_cell(n);
}

// The reverse of remember_field, followed by a step down. On a column without a memory the cell
// stays the same but the cursor still steps.
void EditorCore::write_field_memory() {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	switch (cursor_field) {
		case FIELD_NOTE:
			n.note = (uint8_t)note_memory;
			break;
		case FIELD_INSTRUMENT_TENS:
		case FIELD_INSTRUMENT_UNITS:
			n.instrument = (uint8_t)instrument_memory;
			break;
		case FIELD_VOLUME_FIRST:
		case FIELD_VOLUME_UNITS:
			n.volume = (uint8_t)volume_memory;
			break;
		case FIELD_COMMAND:
		case FIELD_PARAMETER_HIGH:
		case FIELD_PARAMETER_LOW:
			n.command = (uint8_t)command_memory;
			n.parameter = (uint8_t)parameter_memory;
			break;
		default:
			break;
	}
	set_cursor_cell(n);
	cursor_step_down();
}

void EditorCore::clear_field() {
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	Note n = get_cursor_cell();
	switch (cursor_field) {
		case FIELD_NOTE:
			n.note = Note::EMPTY;
			// Clearing the note takes the masked fields with it, but their memories stay, so the
			// next note written can bring the same values back. A masked command is removed
			// without touching its parameter.
			if (instrument_mask)
				n.instrument = Note::NO_INSTRUMENT;
			if (volume_mask)
				n.volume = Note::NO_VOLUME;
			if (command_mask)
				n.command = CMD_NONE;
			note_memory = Note::EMPTY;
			break;
		case FIELD_INSTRUMENT_TENS:
		case FIELD_INSTRUMENT_UNITS:
			n.instrument = Note::NO_INSTRUMENT;
			instrument_memory = Note::NO_INSTRUMENT;
			break;
		case FIELD_VOLUME_FIRST:
		case FIELD_VOLUME_UNITS:
			n.volume = Note::NO_VOLUME;
			volume_memory = Note::NO_VOLUME;
			break;
		case FIELD_COMMAND:
			n.command = CMD_NONE;
			// The memories follow the cell as it now stands: no command, with the parameter that
			// was left in place.
			command_memory = CMD_NONE;
			parameter_memory = n.parameter;
			break;
		case FIELD_PARAMETER_HIGH:
		case FIELD_PARAMETER_LOW:
			n.parameter = 0;
			command_memory = n.command;
			parameter_memory = 0;
			break;
		default:
			break;
	}
	set_cursor_cell(n);
	cursor_step_down();
}
