#ifndef EDITOR_CORE_H
#define EDITOR_CORE_H

#include <cstdint>

#include "song/note.h"

class Song;
class Player;
class Pattern;
class EditorSession;

// Pattern and order-list editing logic, free of any user interface: the
// cursor over one field of a cell of the current pattern, the view origin,
// note entry with field memories and masks, an undo ring of pattern
// snapshots, blocks, the order-list cursor and the dispatcher of bound key
// actions. The editing octave and the block clipboard belong to the session
// the editor is given, shared by every editor of that session. The pattern screen reads
// and writes several fields directly. Main thread only; every cell write
// goes through Pattern::set_note and so happens under the audio lock.
class EditorCore {
public:
	enum {
		UNDO_MAX = 10,
		FIELD_COUNT = 9,
		MAX_CURSOR_STEP = 16,
		CELL_TEXT_LEN = 13,
	};

	// cursor fields of a cell
	enum Field {
		FIELD_NOTE = 0,
		FIELD_OCTAVE = 1,
		FIELD_INSTRUMENT_TENS = 2,
		FIELD_INSTRUMENT_UNITS = 3,
		FIELD_VOLUME_FIRST = 4,
		FIELD_VOLUME_UNITS = 5,
		FIELD_COMMAND = 6,
		FIELD_PARAMETER_HIGH = 7,
		FIELD_PARAMETER_LOW = 8,
	};

	// change_flags values; 0 means repaint all
	enum {
		CHANGED_CURSOR = 1, // only the rows between old and new cursor row
		CHANGED_ALL = 4, // view scrolled, block or mute changed
	};

	// undo operation ids
	enum UndoOp {
		UNDO_NONE = 0,
		UNDO_PATTERN_SWITCH = 1,
		UNDO_RAISE = 2,
		UNDO_LOWER = 3,
		UNDO_BLOCK_CUT = 4,
		UNDO_RAMP_PARAMS = 5,
		UNDO_RAMP_VOLUMES = 6,
		UNDO_PASTE_OVERWRITE = 7,
		UNDO_PASTE_MIX = 8,
		UNDO_PASTE_INSERT = 9,
		UNDO_VOLUME_SCALE = 10,
		UNDO_SET_INSTRUMENT = 11,
		UNDO_SET_VOLUME = 12,
		UNDO_EXPAND = 13,
		UNDO_SHRINK = 14,
		UNDO_WIPE_STRAY_VOLUMES = 15,
		UNDO_TIME_SCALE = 16,
		UNDO_REASSIGN_NOTES = 17,
		UNDO_OP_COUNT = 18
	};

	struct UndoEntry {
		bool from_undo; // pushed by an undo: holds what the undo replaced
		int op;
		int pattern;
		Pattern *snapshot; // owned
	};

	int first_visible_channel;
	int first_visible_row;
	int visible_channels;
	int visible_rows;
	int cursor_channel;
	int cursor_row;
	int cursor_field;
	int current_pattern;
	int note_memory;
	int instrument_memory; // 0..98, 255 none
	int volume_memory;
	int command_memory;
	int parameter_memory;
	bool instrument_mask;
	bool volume_mask;
	bool command_mask;
	bool volume_pan; // volume-column digits enter panning
	int cursor_step; // 0..16
	int block_begin_channel;
	int block_begin_row;
	int block_end_channel;
	int block_end_row;
	bool block_active;
	int shift_anchor_channel;
	int shift_anchor_row;
	int mouse_anchor_channel;
	int mouse_anchor_row;
	bool shift_selecting;
	int undo_top; // index of the oldest entry, -1 when empty
	int undo_push_count;
	UndoEntry undo_list[UNDO_MAX]; // newest first
	uint8_t change_flags;
	int orderlist_digit; // 0..2: hundreds, tens, units
	int orderlist_cursor; // 0..199
	bool song_follow;
	Song *song;
	Player *player;
	bool shift_held; // Shift state seen with the previous key

private:
	EditorSession *session; // not owned


	bool cell_valid(int p_channel, int p_row) const;
	Note get_cell(int p_channel, int p_row) const;
	void set_cell(int p_channel, int p_row, const Note &p_note);
	// Walks the cells of a rectangle column by column; a cell for which
	// p_edit(note, channel, row) returns true is written back.
	template <class Edit>
	void edit_block_cells(int p_begin_channel, int p_end_channel, int p_begin_row, int p_end_row, Edit p_edit);
	void play_cursor_cell();
	void field_right();
	void field_left();
	// the block rectangle limited to the current pattern; false when empty
	bool get_block_rect(int &r_begin_channel, int &r_end_channel, int &r_begin_row, int &r_end_row) const;
	// an active block of at least two rows, limited to the pattern
	bool get_multirow_block(int &r_begin_channel, int &r_end_channel, int &r_begin_row, int &r_end_row) const;
	void block_paste(int p_mode);
	// bound action of a key code; -1 (no key) finds no action
	static int find_key_action(int p_key_code);
	void transpose_block(int p_semitones, bool p_octave);

public:
	// p_session outlives the editor
	EditorCore(Song *p_song, Player *p_player, EditorSession *p_session);

	// the current pattern, null when the song has none of that number
	Pattern *get_current_pattern_ptr() const;
	int get_pattern_length() const; // 0 without a pattern
	~EditorCore();
	EditorCore(const EditorCore &) = delete;
	EditorCore &operator=(const EditorCore &) = delete;

	// cursor motion
	void cursor_move_up(int p_rows);
	void cursor_move_down(int p_rows);
	void cursor_step_up();
	void cursor_step_down();
	void cursor_channel_left(int p_channels);
	void cursor_channel_right(int p_channels);
	void cursor_move_right();
	void cursor_move_left();
	void cursor_page_up();
	void cursor_page_down();
	void cursor_home();
	void cursor_end();
	void cursor_tab();
	void cursor_back_tab();

	// view
	void set_visible_channels(int p_channels);
	void set_visible_rows(int p_rows);
	int get_visible_channels() const;
	int get_visible_rows() const;
	void clamp_cursor_and_view();
	void set_first_visible_channel(int p_channel);
	void set_first_visible_row(int p_row);
	bool update_song_follow();

	// current pattern
	void set_current_pattern(int p_pattern);
	void goto_prev_pattern();
	void goto_next_pattern();

	// single cells
	Note get_cursor_cell() const;
	void set_cursor_cell(const Note &p_note);
	void insert_row();
	void delete_row();
	void raise_cursor_note();
	void lower_cursor_note();

	// note entry and field memory
	bool key_note_field(int p_key_code);
	void write_note(int p_note);
	void write_note_cut();
	void note_off_or_pan_toggle();
	void enter_octave_digit(int p_digit);
	void enter_instrument_tens(int p_digit);
	void enter_instrument_units(int p_digit);
	void enter_volume_first(int p_char); // '0'..'9' or 'A'..'Z'
	void enter_volume_units(int p_digit);
	void enter_command(int p_char); // 'A'..'Z'
	void enter_parameter_high(int p_hex);
	void enter_parameter_low(int p_hex);
	void remember_field();
	void write_field_memory();
	void clear_field();

	// the session's editing octave
	void set_editing_octave(int p_octave);
	int get_editing_octave() const;
	// note of a virtual-piano action, -1 for any other action
	int get_piano_note(int p_action) const;

	// masks, undo, mute and solo
	void toggle_field_mask();
	void push_undo(int p_pattern, const Pattern *p_content, int p_op, bool p_from_undo, bool p_force);
	void push_undo_current(int p_op);
	void undo(int p_index);
	// forgets every entry (a new song: no entry may reach into the old one)
	void clear_undo();
	int get_undo_count() const;
	int get_undo_push_count() const;
	int get_undo_pattern(int p_index) const;
	int get_undo_op(int p_index) const;
	bool is_undo_from_undo(int p_index) const;
	void toggle_mute(int p_channel);
	void toggle_solo(int p_channel);
	void toggle_mute_cursor_channel();
	void toggle_solo_cursor_channel();

	// texts
	void get_cell_text(int p_channel, int p_row, char p_out[14]) const;
	static void get_note_text(int p_note, char p_out[4]);
	void get_order_text(int p_order, char p_out[4]) const;

	// block marking
	void mark_block_begin();
	void mark_block_end();
	void mark_column_all();
	void unmark_block();
	void mouse_select_begin();
	void mouse_select_update();
	void shift_select_begin();
	void shift_select_update();
	void shift_select_end();
	void normalize_block();

	// block commands
	void block_copy();
	void block_cut();
	void block_paste_overwrite();
	void block_paste_mix();
	void block_paste_insert();
	void raise_notes_semitone();
	void lower_notes_semitone();
	void raise_notes_octave();
	void lower_notes_octave();
	void block_ramp_effects();
	void block_ramp_volumes();
	void block_amplify_volumes(int p_percent);
	void block_set_instrument();
	void block_set_volume();
	void block_double_length();
	void block_halve_length();
	void block_wipe_stray_volumes();
	void block_reassign_notes(const unsigned char p_map[12]);
	void block_time_scale(float p_initial, float p_final, float p_total, int p_offset);

	// order list
	void orderlist_cursor_up();
	void orderlist_cursor_down();
	void orderlist_page_up();
	void orderlist_page_down();
	void orderlist_digit_left();
	void orderlist_digit_right();
	void orderlist_set_cursor(int p_order);
	void orderlist_type_digit(int p_digit);
	void orderlist_insert_break();
	void orderlist_clear_field();
	void orderlist_insert();
	void orderlist_delete();

	// keys
	bool press_key(int p_key_code, int p_char, bool p_shift);
	bool do_key_action(int p_key_code, bool p_shift);
};

#endif
