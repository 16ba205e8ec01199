/*
 * Block editing for the pattern editor: it keeps a rectangle of cells between two stored corners
 * and copies, pastes, transposes, ramps, scales, stretches and remaps what lies inside. Marking
 * calls set the corners from the cursor or a saved anchor and finish in normalize_block, which
 * orders and clips them and raises the change flags. A block edit pushes an undo state first, then
 * takes clipped bounds from get_block_rect or get_multirow_block, and then changes cells through
 * get_cell and set_cell, often by way of edit_block_cells. Copied cells live in the session as a
 * pattern plus a separate width.
 */
#include "editing/editor_core.h"

#include "editing/editor_session.h"
#include "song/pattern.h"
#include "song/song.h"

#include <cstdint>

namespace {

enum {
	MAX_VOLUME = VolumeColumn::VOLUME_LAST,
	LAST_NOTE = Note::NOTES - 1,
};

// block_paste takes its mode as a plain int, because this enum is local to the file and the class
// declaration cannot name it.
enum PasteMode {
	PASTE_OVERWRITE,
	PASTE_MIX,
	PASTE_INSERT
};

bool is_pitch(int p_note) {
	return p_note >= 0 && p_note < Note::NOTES;
}

// a note moved by semitones or octaves; other values stay
int transpose_note(int p_note, int p_semitones, bool p_octave) {
	if (!is_pitch(p_note))
		return p_note;
	// Here p_semitones counts octaves, and the result is pinned to the ends of the range: 115 up
	// an octave is 127 and becomes 119, 5 down an octave becomes 0.
	if (p_octave) {
		int n = p_note + 12 * p_semitones;
		if (n > LAST_NOTE)
			n = LAST_NOTE;
		if (n < 0)
			n = 0;
		return n;
	}
	// A semitone step that would leave the range is refused instead of pinned, so 119 raised by
	// one stays 119.
	int n = p_note + p_semitones;
	if (n > LAST_NOTE || n < 0)
		return p_note;
	return n;
}

} // namespace

/* marking */

void EditorCore::mark_block_begin() {
	block_begin_channel = cursor_channel;
	block_begin_row = cursor_row;
	// The first mark makes a block of one cell. Later marks move one corner, and normalize_block
	// swaps the corners if they have crossed.
	if (!block_active) {
		block_end_channel = cursor_channel;
		block_end_row = cursor_row;
		block_active = true;
	}
	normalize_block();
}

void EditorCore::mark_block_end() {
	block_end_channel = cursor_channel;
	block_end_row = cursor_row;
	if (!block_active) {
		block_begin_channel = cursor_channel;
		block_begin_row = cursor_row;
		block_active = true;
	}
	normalize_block();
}

// Works as a toggle: the first call marks the whole cursor channel, a second call on the same
// channel widens the block to all channels, and a third finds the wide block and goes back to the
// single channel.
void EditorCore::mark_column_all() {
	int last = get_pattern_length() - 1;
	if (block_active && block_begin_channel == cursor_channel && block_end_channel == cursor_channel &&
			block_begin_row == 0 && block_end_row == last) {
		block_begin_channel = 0;
		block_end_channel = Song::MAX_CHANNELS - 1;
	} else {
		block_begin_channel = cursor_channel;
		block_end_channel = cursor_channel;
		block_begin_row = 0;
		block_end_row = last;
		block_active = true;
	}
	normalize_block();
}

void EditorCore::unmark_block() {
	// The corners keep their values, so marking either end again starts from a new single cell but
	// get_block_rect still sees the old rectangle until then.
	block_active = false;
	normalize_block();
}

// The anchor is kept apart from the block corners because normalize_block may swap those. Dragging
// from row 10 up to 5 stores 5 to 10; dragging on down to 12 must then give 10 to 12, which needs
// the original row 10.
void EditorCore::mouse_select_begin() {
	mouse_anchor_channel = cursor_channel;
	mouse_anchor_row = cursor_row;
	normalize_block();
}

void EditorCore::mouse_select_update() {
	block_begin_channel = mouse_anchor_channel;
	block_begin_row = mouse_anchor_row;
	block_end_channel = cursor_channel;
	block_end_row = cursor_row;
	block_active = true;
	normalize_block();
}

void EditorCore::shift_select_begin() {
	shift_anchor_channel = cursor_channel;
	shift_anchor_row = cursor_row;
	shift_selecting = true;
	normalize_block();
}

void EditorCore::shift_select_update() {
	// Without a preceding shift_select_begin the anchor is stale, so the block is left alone.
	if (!shift_selecting)
		return;
	block_begin_channel = shift_anchor_channel;
	block_begin_row = shift_anchor_row;
	block_end_channel = cursor_channel;
	block_end_row = cursor_row;
	block_active = true;
	normalize_block();
}

void EditorCore::shift_select_end() {
	shift_selecting = false;
	normalize_block();
}

// Sorts channels and rows independently, which keeps the same rectangle whichever two opposite
// corners were set. The clipping of rows is written back to the stored corners: rows 40 to 50 in a
// pattern of 32 rows become 31 to 31. Channels are sorted here but not clipped.
void EditorCore::normalize_block() {
	if (block_begin_channel > block_end_channel) {
		int t = block_begin_channel;
		block_begin_channel = block_end_channel;
		block_end_channel = t;
	}
	if (block_begin_row > block_end_row) {
		int t = block_begin_row;
		block_begin_row = block_end_row;
		block_end_row = t;
	}
	int last = get_pattern_length() - 1;
	if (block_begin_row < 0)
		block_begin_row = 0;
	if (block_end_row > last)
		block_end_row = last;
	// a pattern shorter than the block: keep the rows inside it
	if (block_begin_row > block_end_row)
		block_begin_row = block_end_row;
	// Reached with a negative row when the pattern has no rows: last is -1 and both rows have
	// followed it down.
	if (block_begin_row < 0)
		block_begin_row = block_end_row = 0;
	change_flags |= CHANGED_ALL;
}

// Sorts and clips copies, so the stored corners survive, and writes the outputs just before
// returning true. A block wholly below the end of the pattern gives false here, where
// normalize_block would pull it in. block_active is not tested; callers that need a marked block
// must check it themselves or use get_multirow_block.
bool EditorCore::get_block_rect(int &r_begin_channel, int &r_end_channel, int &r_begin_row, int &r_end_row) const {
	int len = get_pattern_length();
	if (len <= 0)
		return false;
	int c0 = block_begin_channel, c1 = block_end_channel;
	int r0 = block_begin_row, r1 = block_end_row;
	if (c0 > c1) {
		int t = c0;
		c0 = c1;
		c1 = t;
	}
	if (r0 > r1) {
		int t = r0;
		r0 = r1;
		r1 = t;
	}
	if (c0 < 0)
		c0 = 0;
	if (c1 > Song::MAX_CHANNELS - 1)
		c1 = Song::MAX_CHANNELS - 1;
	if (r0 < 0)
		r0 = 0;
	if (r1 > len - 1)
		r1 = len - 1;
	if (c0 > c1 || r0 > r1)
		return false;
	r_begin_channel = c0;
	r_end_channel = c1;
	r_begin_row = r0;
	r_end_row = r1;
	return true;
}

// Needs a marked block of at least two rows, a condition the ramps rely on for their division. For
// a single row it returns false although the outputs have been filled.
bool EditorCore::get_multirow_block(int &r_begin_channel, int &r_end_channel, int &r_begin_row, int &r_end_row) const {
	if (!block_active)
		return false;
	if (!get_block_rect(r_begin_channel, r_end_channel, r_begin_row, r_end_row))
		return false;
	return r_end_row > r_begin_row;
}

// Hands p_edit a copy of the cell with its channel and row, and stores the copy only when p_edit
// returns true. A callback that returns false therefore makes this a plain read loop, as
// block_copy uses it.
template <class Edit>
void EditorCore::edit_block_cells(int p_begin_channel, int p_end_channel, int p_begin_row, int p_end_row, Edit p_edit) {
	for (int c = p_begin_channel; c <= p_end_channel; c++) {
		for (int r = p_begin_row; r <= p_end_row; r++) {
			Note n = get_cell(c, r);
			if (p_edit(n, c, r))
				set_cell(c, r, n);
		}
	}
}

/* clipboard */

void EditorCore::block_copy() {
	int c0, c1, r0, r1;
	if (!get_block_rect(c0, c1, r0, r1))
		return;
	Pattern &clipboard = session->clipboard;
	clipboard.clear();
	session->clipboard_width = c1 - c0 + 1;
	clipboard.set_length((uint16_t)(r1 - r0 + 1));
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int c, int r) {
		clipboard.set_note((uint8_t)(c - c0), (uint16_t)(r - r0), n);
		return false;
	});
}

void EditorCore::block_cut() {
	push_undo_current(UNDO_BLOCK_CUT);
	int c0, c1, r0, r1;
	if (!get_block_rect(c0, c1, r0, r1))
		return;
	// The copy has to come before the clearing below, or the clipboard would receive blank cells.
	block_copy();
	edit_block_cells(c0, c1, r0, r1, [](Note &n, int, int) {
		n = Note();
		return true;
	});
}

void EditorCore::block_paste(int p_mode) {
	const Pattern &clipboard = session->clipboard;
	if (session->clipboard_width <= 0)
		return;
	int len = get_pattern_length();
	if (!cell_valid(cursor_channel, cursor_row))
		return;
	int clip_len = clipboard.get_length();
	int c0 = cursor_channel;
	int c1 = cursor_channel + session->clipboard_width - 1;
	if (c1 > Song::MAX_CHANNELS - 1)
		c1 = Song::MAX_CHANNELS - 1;
	int r0 = cursor_row;
	int r1 = cursor_row + clip_len - 1;
	if (r1 > len - 1)
		r1 = len - 1;

	if (p_mode == PASTE_INSERT) {
		// Opens a gap of clip_len rows from the bottom up, so that a source row is read before it
		// is overwritten. With 64 rows, a clip of 4 and the cursor on row 10, row 63 takes row 59
		// and so on down to row 14 taking row 10; the old rows 60 to 63 drop off.
		for (int c = c0; c <= c1; c++) {
			for (int r = len - 1; r >= r0 + clip_len; r--)
				set_cell(c, r, get_cell(c, r - clip_len));
		}
	}
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int c, int r) {
		// Mixing decides by whole cells: a cell with any content keeps all its fields, and nothing
		// is merged into it.
		if (p_mode == PASTE_MIX && !n.is_empty())
			return false;
		n = clipboard.get_note((uint8_t)(c - c0), (uint16_t)(r - r0));
		return true;
	});
}

void EditorCore::block_paste_overwrite() {
	push_undo_current(UNDO_PASTE_OVERWRITE);
	block_paste(PASTE_OVERWRITE);
}

void EditorCore::block_paste_mix() {
	push_undo_current(UNDO_PASTE_MIX);
	block_paste(PASTE_MIX);
}

void EditorCore::block_paste_insert() {
	push_undo_current(UNDO_PASTE_INSERT);
	block_paste(PASTE_INSERT);
}

/* transposition */

void EditorCore::transpose_block(int p_semitones, bool p_octave) {
	// With no block marked, the transposition applies to the cell under the cursor.
	if (!block_active) {
		Note n = get_cursor_cell();
		int moved = transpose_note(n.note, p_semitones, p_octave);
		if (moved != n.note) {
			n.note = (uint8_t)moved;
			set_cursor_cell(n);
		}
		return;
	}
	push_undo_current(p_semitones > 0 ? UNDO_RAISE : UNDO_LOWER);
	int c0, c1, r0, r1;
	if (!get_block_rect(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int, int) {
		int moved = transpose_note(n.note, p_semitones, p_octave);
		if (moved == n.note)
			return false;
		n.note = (uint8_t)moved;
		return true;
	});
}

void EditorCore::raise_notes_semitone() {
	transpose_block(1, false);
}

void EditorCore::lower_notes_semitone() {
	transpose_block(-1, false);
}

void EditorCore::raise_notes_octave() {
	transpose_block(1, true);
}

void EditorCore::lower_notes_octave() {
	transpose_block(-1, true);
}

/* ramps and scales */

void EditorCore::block_ramp_effects() {
	push_undo_current(UNDO_RAMP_PARAMS);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	for (int c = c0; c <= c1; c++) {
		// Both end values are read before the loop writes to the same cells. The integer division
		// truncates, but the ends stay exact: 10 to 20 over five rows gives 10, 12, 15, 17, 20.
		int first = get_cell(c, r0).parameter;
		int last = get_cell(c, r1).parameter;
		for (int r = r0; r <= r1; r++) {
			Note n = get_cell(c, r);
			n.parameter = (uint8_t)((r - r0) * (last - first) / (r1 - r0) + first);
			set_cell(c, r, n);
		}
	}
}

void EditorCore::block_ramp_volumes() {
	push_undo_current(UNDO_RAMP_VOLUMES);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	for (int c = c0; c <= c1; c++) {
		int first = get_cell(c, r0).volume;
		int last = get_cell(c, r1).volume;
		// A channel whose first or last cell holds no plain volume has nothing to interpolate
		// between and is skipped, while the other channels are still ramped.
		if (first > MAX_VOLUME || last > MAX_VOLUME)
			continue;
		for (int r = r0; r <= r1; r++) {
			Note n = get_cell(c, r);
			n.volume = (uint8_t)((r - r0) * (last - first) / (r1 - r0) + first);
			set_cell(c, r, n);
		}
	}
}

void EditorCore::block_amplify_volumes(int p_percent) {
	push_undo_current(UNDO_VOLUME_SCALE);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int, int) {
		int v = n.volume;
		// A pitch without a volume is scaled as if it had the maximum, so 50 percent writes half
		// of MAX_VOLUME into it.
		if (v == Note::NO_VOLUME) {
			if (!is_pitch(n.note))
				return false;
			v = MAX_VOLUME;
		} else if (v > MAX_VOLUME) {
			return false; // volume-column commands and panning stay
		}
		// The 64-bit product keeps a large percentage from overflowing, and the limits are applied
		// before the value is narrowed to a byte. For example, 150 percent of 40 is 60.
		int64_t scaled = (int64_t)p_percent * v / 100;
		if (scaled > MAX_VOLUME)
			scaled = MAX_VOLUME;
		if (scaled < 0)
			scaled = 0;
		n.volume = (uint8_t)scaled;
		return true;
	});
}

void EditorCore::block_set_instrument() {
	push_undo_current(UNDO_SET_INSTRUMENT);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int, int) {
		// Cells without an instrument stay that way; the edit replaces instruments but adds none.
		if (n.instrument == Note::NO_INSTRUMENT)
			return false;
		n.instrument = (uint8_t)instrument_memory;
		return true;
	});
}

void EditorCore::block_set_volume() {
	push_undo_current(UNDO_SET_VOLUME);
	int c0, c1, r0, r1;
	// Unlike the neighbouring edits this one accepts a block of a single row, so it tests
	// block_active itself. Empty cells receive the volume too.
	if (!block_active || !get_block_rect(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int, int) {
		n.volume = (uint8_t)volume_memory;
		return true;
	});
}

void EditorCore::block_wipe_stray_volumes() {
	push_undo_current(UNDO_WIPE_STRAY_VOLUMES);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [](Note &n, int, int) {
		// A volume counts as stray when the cell has no instrument and its note is empty, cut or
		// off. A volume beside a pitch is kept.
		if (n.instrument != Note::NO_INSTRUMENT || n.volume == Note::NO_VOLUME)
			return false;
		if (n.note != Note::EMPTY && n.note != Note::CUT && n.note != Note::OFF)
			return false;
		n.volume = Note::NO_VOLUME;
		return true;
	});
}

/* length */

void EditorCore::block_double_length() {
	push_undo_current(UNDO_EXPAND);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	int last = get_pattern_length() - 1;
	// Row r1 lands on r0 + 2 * (r1 - r0), the last row written unless the pattern ends sooner.
	// Rows 4 to 7 spread over 4 to 10, with blanks on 5, 7 and 9. The loop runs upward from the
	// bottom because the source row is at or above its target and must still hold its old cell.
	int t = 2 * r1 - r0;
	if (t > last)
		t = last;
	for (int c = c0; c <= c1; c++) {
		for (int i = t; i >= r0; i--) {
			int k = i - r0;
			if (k % 2)
				set_cell(c, i, Note());
			else
				set_cell(c, i, get_cell(c, r0 + k / 2));
		}
	}
}

void EditorCore::block_halve_length() {
	push_undo_current(UNDO_SHRINK);
	int c0, c1, r0, r1;
	if (!get_multirow_block(c0, c1, r0, r1))
		return;
	for (int c = c0; c <= c1; c++) {
		for (int i = r0; i <= r1; i++) {
			int k = i - r0;
			// Keeps every second row and blanks the rest of the block: for rows 4 to 8, rows 4, 5
			// and 6 take 4, 6 and 8, and rows 7 and 8 are cleared. Going downward, the source is
			// at or below its target and so not yet overwritten.
			if (r0 + 2 * k <= r1)
				set_cell(c, i, get_cell(c, r0 + 2 * k));
			else
				set_cell(c, i, Note());
		}
	}
}

/* note reassign */

void EditorCore::block_reassign_notes(const unsigned char p_map[12]) {
	push_undo_current(UNDO_REASSIGN_NOTES);
	int c0, c1, r0, r1;
	if (!p_map || !get_multirow_block(c0, c1, r0, r1))
		return;
	edit_block_cells(c0, c1, r0, r1, [&](Note &n, int, int) {
		if (!is_pitch(n.note))
			return false;
		// The octave is kept and the semitone looked up: note 61 with p_map[1] equal to 3 becomes
		// 63. An entry of 200 for note 60 gives 260, which the loop brings down to 116.
		int moved = 12 * (n.note / 12) + p_map[n.note % 12];
		// a map entry of any size keeps its semitone but stays below 120
		while (moved > LAST_NOTE)
			moved -= 12;
		if (moved == n.note)
			return false;
		n.note = (uint8_t)moved;
		return true;
	});
}
