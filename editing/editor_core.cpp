/*
 * Keeps the cursor, the view origin and the current pattern of a pattern editor within bounds. The
 * cursor motions clamp against the pattern length or the channel count and end in
 * shift_select_update, directly or through the motion they call. The view is tied to the cursor in
 * two directions: clamp_cursor_and_view drags the origin to the cursor, while the two
 * set_first_visible methods drag the cursor into the view. Cell reads and writes share one bounds
 * check, in which a missing song or pattern counts as length zero.
 */
#include "editing/editor_core.h"

#include "editing/editor_session.h"
#include "editing/key_bindings.h"
#include "player/player.h"
#include "song/pattern.h"
#include "song/song.h"

EditorCore::EditorCore(Song *p_song, Player *p_player, EditorSession *p_session) {
	first_visible_channel = 0;
	first_visible_row = 0;
	visible_channels = 0;
	visible_rows = 0;
	cursor_channel = 0;
	cursor_row = 0;
	cursor_field = 0;
	current_pattern = 0;
	note_memory = Note::EMPTY;
	instrument_memory = 1;
	volume_memory = Note::NO_VOLUME;
	command_memory = CMD_NONE;
	parameter_memory = 0;
	instrument_mask = true;
	volume_mask = true;
	command_mask = false;
	volume_pan = false;
	cursor_step = 1;
	block_begin_channel = 0;
	block_begin_row = 0;
	block_end_channel = 0;
	block_end_row = 0;
	block_active = false;
	shift_anchor_channel = 0;
	shift_anchor_row = 0;
	mouse_anchor_channel = 0;
	mouse_anchor_row = 0;
	shift_selecting = false;
	undo_top = -1;
	undo_push_count = 0;
	for (int i = 0; i < UNDO_MAX; i++) {
		undo_list[i].from_undo = false;
		undo_list[i].op = UNDO_NONE;
		undo_list[i].pattern = 0;
		// Null in each slot lets the destructor delete the whole list without knowing which
		// entries were used.
		undo_list[i].snapshot = nullptr;
	}
	change_flags = 0;
	orderlist_digit = 0;
	orderlist_cursor = 0;
	song_follow = false;
	song = p_song;
	player = p_player;
	shift_held = false;
	// Must not be null: the octave methods and get_piano_note use it without a test, unlike song
	// and player.
	session = p_session;
}

EditorCore::~EditorCore() {
	for (int i = 0; i < UNDO_MAX; i++) {
		delete undo_list[i].snapshot;
		undo_list[i].snapshot = nullptr;
	}
}

/* helpers */

Pattern *EditorCore::get_current_pattern_ptr() const {
	// current_pattern is a public field that can be set directly, so its range is checked here
	// before the song is asked.
	if (!song || current_pattern < 0 || current_pattern >= Song::MAX_PATTERNS)
		return nullptr;
	return song->get_pattern(current_pattern);
}

int EditorCore::get_pattern_length() const {
	Pattern *p = get_current_pattern_ptr();
	return p ? (int)p->get_length() : 0;
}

bool EditorCore::cell_valid(int p_channel, int p_row) const {
	// Without a pattern the length is 0 and no row passes, which is why get_cell and set_cell may
	// use the pattern pointer untested.
	return p_channel >= 0 && p_channel < Song::MAX_CHANNELS && p_row >= 0 && p_row < get_pattern_length();
}

Note EditorCore::get_cell(int p_channel, int p_row) const {
	if (!cell_valid(p_channel, p_row))
		return Note();
	return get_current_pattern_ptr()->get_note((uint8_t)p_channel, (uint16_t)p_row);
}

void EditorCore::set_cell(int p_channel, int p_row, const Note &p_note) {
	if (!cell_valid(p_channel, p_row))
		return;
	get_current_pattern_ptr()->set_note((uint8_t)p_channel, (uint16_t)p_row, p_note);
}

void EditorCore::field_right() {
	// Stops at the last field of the cell; unlike cursor_move_right it does not go on into the
	// next channel.
	if (cursor_field < FIELD_COUNT - 1)
		cursor_field++;
	change_flags |= CHANGED_CURSOR;
}

void EditorCore::field_left() {
	if (cursor_field > 0)
		cursor_field--;
	change_flags |= CHANGED_CURSOR;
}

/* cursor motion */

void EditorCore::cursor_move_up(int p_rows) {
	int len = get_pattern_length();
	cursor_row -= p_rows;
	// Both ends are tested because p_rows may be negative. The upper one comes first: without a
	// pattern it gives -1, which the lower one turns into 0.
	if (cursor_row > len - 1)
		cursor_row = len - 1;
	if (cursor_row < 0)
		cursor_row = 0;
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_move_down(int p_rows) {
	int len = get_pattern_length();
	cursor_row += p_rows;
	// In a pattern of 64 rows, 16 down from row 60 gives 76 and is cut to 63.
	if (cursor_row > len - 1)
		cursor_row = len - 1;
	if (cursor_row < 0)
		cursor_row = 0;
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_step_up() {
	cursor_move_up(cursor_step);
}

void EditorCore::cursor_step_down() {
	cursor_move_down(cursor_step);
}

void EditorCore::cursor_channel_left(int p_channels) {
	cursor_channel -= p_channels;
	if (cursor_channel < 0)
		cursor_channel = 0;
	if (cursor_channel > Song::MAX_CHANNELS - 1)
		cursor_channel = Song::MAX_CHANNELS - 1;
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_channel_right(int p_channels) {
	cursor_channel += p_channels;
	if (cursor_channel < 0)
		cursor_channel = 0;
	if (cursor_channel > Song::MAX_CHANNELS - 1)
		cursor_channel = Song::MAX_CHANNELS - 1;
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_move_right() {
	// While selecting with Shift the cursor moves by whole channels and its field stays. Otherwise
	// it runs through the fields first: field 8 of channel 3 leads to field 0 of channel 4.
	if (shift_selecting) {
		if (cursor_channel < Song::MAX_CHANNELS - 1)
			cursor_channel++;
	} else if (cursor_field < FIELD_COUNT - 1) {
		cursor_field++;
	} else if (cursor_channel < Song::MAX_CHANNELS - 1) {
		cursor_channel++;
		cursor_field = 0;
	}
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_move_left() {
	if (shift_selecting) {
		if (cursor_channel > 0)
			cursor_channel--;
	} else if (cursor_field > 0) {
		cursor_field--;
	} else if (cursor_channel > 0) {
		cursor_channel--;
		// Mirrors cursor_move_right: leaving field 0 enters the previous channel at its last
		// field.
		cursor_field = FIELD_COUNT - 1;
	}
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_page_up() {
	// A page is the song's major row highlight, or 16 rows without a song.
	int step = song ? song->get_row_highlight_major() : 16;
	cursor_move_up(step);
}

void EditorCore::cursor_page_down() {
	int step = song ? song->get_row_highlight_major() : 16;
	cursor_move_down(step);
}

void EditorCore::cursor_home() {
	// One stage per call: first field, then first channel, then row 0. From channel 5, field 3,
	// row 20, the third call reaches the top left cell.
	if (cursor_field > 0) {
		cursor_field = 0;
	} else if (cursor_channel > 0) {
		cursor_channel = 0;
		cursor_field = 0;
	} else {
		cursor_row = 0;
	}
	shift_select_update();
}

void EditorCore::cursor_end() {
	// The same stages towards the end: last field, last channel, last row.
	if (cursor_field < FIELD_COUNT - 1) {
		cursor_field = FIELD_COUNT - 1;
	} else if (cursor_channel < Song::MAX_CHANNELS - 1) {
		cursor_channel = Song::MAX_CHANNELS - 1;
	} else {
		int len = get_pattern_length();
		cursor_row = len > 0 ? len - 1 : 0;
	}
	shift_select_update();
}

void EditorCore::cursor_tab() {
	if (cursor_channel < Song::MAX_CHANNELS - 1)
		cursor_channel++;
	cursor_field = 0;
	change_flags |= CHANGED_CURSOR;
	shift_select_update();
}

void EditorCore::cursor_back_tab() {
	shift_select_end();
	// From inside a cell this only returns to its first field; the next call goes one channel
	// left.
	if (cursor_field > 0) {
		cursor_field = 0;
	} else {
		if (cursor_channel > 0)
			cursor_channel--;
		change_flags |= CHANGED_CURSOR;
	}
	shift_select_update();
}

/* view */

void EditorCore::set_visible_channels(int p_channels) {
	visible_channels = p_channels;
}

void EditorCore::set_visible_rows(int p_rows) {
	visible_rows = p_rows;
}

int EditorCore::get_visible_channels() const {
	return visible_channels;
}

int EditorCore::get_visible_rows() const {
	return visible_rows;
}

void EditorCore::clamp_cursor_and_view() {
	int len = get_pattern_length();
	if (cursor_channel >= Song::MAX_CHANNELS)
		cursor_channel = Song::MAX_CHANNELS - 1;
	if (cursor_channel < 0)
		cursor_channel = 0;
	if (cursor_row >= len)
		cursor_row = len - 1;
	if (cursor_row < 0)
		cursor_row = 0;
	if (cursor_field < 0 || cursor_field >= FIELD_COUNT)
		cursor_field = 0;

	// Sizes not set yet count as one row or channel, so the window below is never empty.
	int vc = visible_channels < 1 ? 1 : visible_channels;
	int vr = visible_rows < 1 ? 1 : visible_rows;

	if (cursor_channel < first_visible_channel) {
		first_visible_channel = cursor_channel;
		change_flags |= CHANGED_ALL;
	} else if (cursor_channel > first_visible_channel + vc - 1) {
		// Scrolls just far enough: with 5 channels visible from 0, a cursor on channel 7 moves the
		// origin to 3, showing 3 to 7.
		first_visible_channel = cursor_channel - vc + 1;
		change_flags |= CHANGED_ALL;
	}

	// Pulls the view back when it would run past the last row: 64 rows with 32 visible turn an
	// origin of 40 into 32. A pattern shorter than the view starts at 0.
	if (len < first_visible_row + vr) {
		int r = len - vr;
		if (r < 0)
			r = 0;
		if (r != first_visible_row) {
			first_visible_row = r;
			change_flags |= CHANGED_ALL;
		}
	}
	if (first_visible_row < 0) {
		first_visible_row = 0;
		change_flags |= CHANGED_ALL;
	}
	// Comes after the end-of-pattern adjustment so that the cursor row has the last word and ends
	// up visible.
	if (cursor_row < first_visible_row) {
		first_visible_row = cursor_row;
		change_flags |= CHANGED_ALL;
	} else if (cursor_row > first_visible_row + vr - 1) {
		first_visible_row = cursor_row - vr + 1;
		change_flags |= CHANGED_ALL;
	}
}

void EditorCore::set_first_visible_channel(int p_channel) {
	if (p_channel < 0)
		p_channel = 0;
	if (p_channel > Song::MAX_CHANNELS - 1)
		p_channel = Song::MAX_CHANNELS - 1;
	first_visible_channel = p_channel;
	int vc = visible_channels < 1 ? 1 : visible_channels;
	// Here the origin is fixed and the cursor gives way: with origin 10 and 5 channels visible, a
	// cursor on 3 goes to 10 and one on 20 to 14.
	if (cursor_channel < p_channel)
		cursor_channel = p_channel;
	if (cursor_channel > p_channel + vc - 1)
		cursor_channel = p_channel + vc - 1;
	if (cursor_channel > Song::MAX_CHANNELS - 1)
		cursor_channel = Song::MAX_CHANNELS - 1;
}

void EditorCore::set_first_visible_row(int p_row) {
	int len = get_pattern_length();
	int vr = visible_rows < 1 ? 1 : visible_rows;
	if (p_row > len - vr)
		p_row = len - vr;
	// Must follow the upper limit, which is negative when the pattern is shorter than the view.
	if (p_row < 0)
		p_row = 0;
	first_visible_row = p_row;
	if (cursor_row < p_row)
		cursor_row = p_row;
	if (cursor_row > p_row + vr - 1)
		cursor_row = p_row + vr - 1;
	if (cursor_row > len - 1)
		cursor_row = len - 1;
	if (cursor_row < 0)
		cursor_row = 0;
}

bool EditorCore::update_song_follow() {
	if (!song_follow || !player)
		return false;
	const PlaybackSnapshot &playing = player->get_snapshot();
	if (playing.play_mode == Player::PLAY_NOTHING)
		return false;
	int pattern = playing.pattern;
	int row = playing.row;
	if (pattern < 0 || pattern >= Song::MAX_PATTERNS || row < 0)
		return false;
	if (pattern == current_pattern && row == cursor_row)
		return false;
	current_pattern = pattern;
	cursor_row = row;
	// Zero asks for a full repaint, needed since a different pattern may now be shown. True is
	// returned only when the pattern or row changed.
	change_flags = 0;
	return true;
}

/* current pattern */

void EditorCore::set_current_pattern(int p_pattern) {
	if (p_pattern < 0 || p_pattern >= Song::MAX_PATTERNS || p_pattern == current_pattern)
		return;
	current_pattern = p_pattern;
	// Runs after current_pattern has changed, so the entry concerns the pattern just entered.
	// Choosing the same pattern again returns earlier and adds none.
	push_undo_current(UNDO_PATTERN_SWITCH);
	normalize_block();
}

void EditorCore::goto_prev_pattern() {
	if (current_pattern > 0)
		set_current_pattern(current_pattern - 1);
}

void EditorCore::goto_next_pattern() {
	if (current_pattern < Song::MAX_PATTERNS - 1)
		set_current_pattern(current_pattern + 1);
}

/* editing octave and piano */

void EditorCore::set_editing_octave(int p_octave) {
	session->set_octave(p_octave);
}

int EditorCore::get_editing_octave() const {
	return session->get_octave();
}

int EditorCore::get_piano_note(int p_action) const {
	if (p_action < KB_VIRTUAL_PIANO_C0 || p_action > KB_VIRTUAL_PIANO_E2)
		return -1;
	// Relies on the piano actions having consecutive values, one per semitone: the fifth one at
	// octave 5 gives 4 + 60 = 64. Results past the last note are cut to it, so several keys can
	// then share one note.
	int note = (p_action - KB_VIRTUAL_PIANO_C0) + 12 * session->get_octave();
	if (note > Note::NOTES - 1)
		note = Note::NOTES - 1;
	return note;
}
