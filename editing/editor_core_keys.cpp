/*
 * Turns key presses into editor operations. press_key first offers the key to do_key_action, which
 * tracks the shift state and runs the operation bound to the key; a key with no case there goes on
 * to the field under the cursor, as a binding on the note field or as a typed character elsewhere.
 * Characters are checked and converted to digits or upper-case letters here before the entry
 * methods receive them. The shift state, the cursor field and the instrument memory are members
 * shared with the rest of the editor.
 */
#include "editing/editor_core.h"

#include "editing/key_bindings.h"
#include "song/song.h"

namespace {

enum {
	LAST_INSTRUMENT = Song::MAX_INSTRUMENTS - 1,
};

// Accepts both cases, so a and A both give 10; -1 marks a character that is no hexadecimal digit.
int hex_value(int p_char) {
	if (p_char >= '0' && p_char <= '9')
		return p_char - '0';
	if (p_char >= 'A' && p_char <= 'F')
		return p_char - 'A' + 10;
	if (p_char >= 'a' && p_char <= 'f')
		return p_char - 'a' + 10;
	return -1;
}

bool is_letter(int p_char) {
	return (p_char >= 'A' && p_char <= 'Z') || (p_char >= 'a' && p_char <= 'z');
}

// Leaves digits and other characters unchanged, so enter_volume_first can be given either kind
// through it.
int to_upper(int p_char) {
	return (p_char >= 'a' && p_char <= 'z') ? p_char - 'a' + 'A' : p_char;
}

} // namespace

int EditorCore::find_key_action(int p_key_code) {
	// A key code of -1 stands for no key and skips the lookup. KB_MAX matches no case in
	// do_key_action, so such input ends up being judged by its character.
	if (p_key_code == -1)
		return KB_MAX;
	return KeyBindList::find_action(p_key_code);
}

bool EditorCore::do_key_action(int p_key_code, bool p_shift) {
	// Compared with the previous state, so selection starts and ends on a change of shift and not
	// on each key held with it. This must run before the switch: the anchor has to be the cursor
	// position from before the key moves it.
	if (p_shift && !shift_held)
		shift_select_begin();
	else if (!p_shift && shift_held)
		shift_select_end();
	shift_held = p_shift;

	int action = find_key_action(p_key_code);
	switch (action) {
		case KB_CURSOR_MOVE_UP: cursor_step_up(); break;
		case KB_CURSOR_MOVE_DOWN: cursor_step_down(); break;
		case KB_CURSOR_MOVE_LEFT: cursor_move_left(); break;
		case KB_CURSOR_MOVE_RIGHT: cursor_move_right(); break;
		case KB_CURSOR_MOVE_UP_ONE_ROW: cursor_move_up(1); break;
		case KB_CURSOR_MOVE_DOWN_ONE_ROW: cursor_move_down(1); break;
		case KB_CURSOR_MOVE_LEFT_A_WHOLE_TRACK: cursor_channel_left(1); break;
		case KB_CURSOR_MOVE_RIGHT_A_WHOLE_TRACK: cursor_channel_right(1); break;
		case KB_CURSOR_PAGE_UP: cursor_page_up(); break;
		case KB_CURSOR_PAGE_DOWN: cursor_page_down(); break;
		case KB_CURSOR_HOME: cursor_home(); break;
		case KB_CURSOR_END: cursor_end(); break;
		case KB_CURSOR_INSERT: insert_row(); break;
		case KB_CURSOR_DELETE: delete_row(); break;
		case KB_CURSOR_TAB: cursor_tab(); break;
		case KB_CURSOR_BACKTAB: cursor_back_tab(); break;
		case KB_CURSOR_CLEAR_FIELD: clear_field(); break;
		case KB_CURSOR_WRITE_MASK: write_field_memory(); break;
		case KB_PATTERN_PAN_WINDOW_UP: set_first_visible_row(first_visible_row - 1); break;
		case KB_PATTERN_PAN_WINDOW_DOWN: set_first_visible_row(first_visible_row + 1); break;
		case KB_PATTERN_MARK_BLOCK_BEGIN: mark_block_begin(); break;
		case KB_PATTERN_MARK_BLOCK_END: mark_block_end(); break;
		case KB_PATTERN_MARK_COLUMN_ALL: mark_column_all(); break;
		case KB_PATTERN_BLOCK_COPY: block_copy(); break;
		case KB_PATTERN_BLOCK_PASTE_INSERT: block_paste_insert(); break;
		case KB_PATTERN_BLOCK_PASTE_OVERWRITE: block_paste_overwrite(); break;
		case KB_PATTERN_BLOCK_PASTE_MIX: block_paste_mix(); break;
		case KB_PATTERN_BLOCK_UNMARK: unmark_block(); break;
		case KB_PATTERN_BLOCK_CUT: block_cut(); break;
		case KB_PATTERN_BLOCK_SET_INSTRUMENT: block_set_instrument(); break;
		case KB_PATTERN_BLOCK_SET_VOLUME: block_set_volume(); break;
		case KB_PATTERN_BLOCK_WIPE_STRAY_VOLUMES: block_wipe_stray_volumes(); break;
		case KB_PATTERN_BLOCK_RAMP_VOLUMES: block_ramp_volumes(); break;
		case KB_PATTERN_BLOCK_RAMP_WIPE_EFFECTS: block_ramp_effects(); break;
		case KB_PATTERN_DOUBLE_BLOCK_LENGTH: block_double_length(); break;
		case KB_PATTERN_HALVE_BLOCK_LENGTH: block_halve_length(); break;
		case KB_PATTERN_CURSOR_TOGGLE_MASK: toggle_field_mask(); break;
		case KB_PATTERN_CURSOR_REMEMBER_FIELD: remember_field(); break;
		case KB_PATTERN_WRITE_FIELD_MEMORY: break; // consumed
		case KB_PATTERN_BLOCK_CURSOR_RAISE: raise_notes_semitone(); break;
		case KB_PATTERN_BLOCK_CURSOR_LOWER: lower_notes_semitone(); break;
		case KB_PATTERN_BLOCK_CURSOR_RAISE_OCTAVE: raise_notes_octave(); break;
		case KB_PATTERN_BLOCK_CURSOR_LOWER_OCTAVE: lower_notes_octave(); break;
		case KB_PATTERN_GOTO_NEXT_PATTERN: goto_next_pattern(); break;
		case KB_PATTERN_GOTO_PREV_PATTERN: goto_prev_pattern(); break;
		case KB_PATTERN_GOTO_NEXT_ORDER:
		case KB_PATTERN_GOTO_PREV_ORDER: {
			// The order cursor moves first, then the entry it lands on is looked up.
			if (action == KB_PATTERN_GOTO_NEXT_ORDER)
				orderlist_cursor_down();
			else
				orderlist_cursor_up();
			int entry = song ? song->get_order(orderlist_cursor) : Song::ORDER_NONE;
			// Entries from MAX_PATTERNS upward name no pattern; the order cursor has moved but the
			// current pattern stays.
			if (entry < Song::MAX_PATTERNS)
				set_current_pattern(entry);
		} break;
		case KB_PATTERN_TOGGLE_MUTE_CHANNEL: toggle_mute_cursor_channel(); break;
		case KB_PATTERN_TOGGLE_SOLO_CHANNEL: toggle_solo_cursor_channel(); break;
		case KB_PATTERN_NEXT_INSTRUMENT:
			// With no instrument selected the value is above the last one, so this key leaves it
			// alone, whereas the previous-instrument key goes to the last instrument.
			if (instrument_memory >= 0 && instrument_memory < LAST_INSTRUMENT)
				instrument_memory++;
			break;
		case KB_PATTERN_PREV_INSTRUMENT:
			// from none (255) the last instrument, never 254
			if (instrument_memory > LAST_INSTRUMENT)
				instrument_memory = LAST_INSTRUMENT;
			else if (instrument_memory > 0)
				instrument_memory--;
			break;
		case KB_PATTERN_SET_CURSOR_SPACING_TO_0:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_1:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_2:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_3:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_4:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_5:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_6:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_7:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_8:
		case KB_PATTERN_SET_CURSOR_SPACING_TO_9:
			// Relies on the ten spacing actions being consecutive and in rising order in their
			// enum: the action for 3 less the action for 0 gives a step of 3.
			cursor_step = action - KB_PATTERN_SET_CURSOR_SPACING_TO_0;
			break;
		case KB_PATTERN_UNDO_LATEST_ACTION: undo(0); break;
		default:
			// Tells press_key that the key has no operation here and may be used by the current
			// field.
			return false;
	}
	return true;
}

bool EditorCore::press_key(int p_key_code, int p_char, bool p_shift) {
	// Bindings win over typing: a key bound to an operation above does not reach the field, even
	// if its character would be valid there.
	if (do_key_action(p_key_code, p_shift))
		return true;

	switch (cursor_field) {
		case FIELD_NOTE:
			// The note field works from the key code and ignores the character, because notes are
			// played by binding. Its own result is returned, so the code after the switch is not
			// reached from here.
			return key_note_field(p_key_code);
		case FIELD_OCTAVE:
		case FIELD_INSTRUMENT_TENS:
		case FIELD_INSTRUMENT_UNITS:
		case FIELD_VOLUME_UNITS:
			// These columns take decimal digits alone; another character changes nothing and
			// leaves the cursor in place.
			if (p_char >= '0' && p_char <= '9') {
				int d = p_char - '0';
				if (cursor_field == FIELD_OCTAVE)
					enter_octave_digit(d);
				else if (cursor_field == FIELD_INSTRUMENT_TENS)
					enter_instrument_tens(d);
				else if (cursor_field == FIELD_INSTRUMENT_UNITS)
					enter_instrument_units(d);
				else
					enter_volume_units(d);
			}
			break;
		case FIELD_VOLUME_FIRST:
			// Letters beyond H pass this test but are refused by enter_volume_first.
			if ((p_char >= '0' && p_char <= '9') || is_letter(p_char))
				enter_volume_first(to_upper(p_char));
			break;
		case FIELD_COMMAND:
			if (is_letter(p_char))
				enter_command(to_upper(p_char));
			break;
		case FIELD_PARAMETER_HIGH:
		case FIELD_PARAMETER_LOW: {
			// The value is worked out once for both halves of the parameter, and -1 keeps other
			// characters from reaching the entry methods.
			int h = hex_value(p_char);
			if (h >= 0) {
				if (cursor_field == FIELD_PARAMETER_HIGH)
					enter_parameter_high(h);
				else
					enter_parameter_low(h);
			}
		} break;
		default:
			break;
	}

	// The key that writes a note-off on the note field switches between volume and panning entry
	// here. It gets this far because do_key_action has no case for it. The flag affects digits
	// entered afterwards; the cell itself is not changed by the switch.
	if ((cursor_field == FIELD_VOLUME_FIRST || cursor_field == FIELD_VOLUME_UNITS) &&
			find_key_action(p_key_code) == KB_PATTERN_INSERT_NOTE_OFF_TOGGLE_PANMASK)
		volume_pan = !volume_pan;

	return false;
}
