/*
 * Switches the edit masks, keeps the pattern undo list and changes channel muting. Undo entries
 * are whole-pattern snapshots owned by the list, newest at index 0, with undo_top as the index of
 * the oldest. An edit pushes the content before changing it; undo puts a snapshot back and pushes
 * what it replaced, so an undo can be undone too. Mute and solo act on the song directly and are
 * not recorded.
 */
#include "editing/editor_core.h"

#include "song/pattern.h"
#include "song/song.h"

/* masks */

void EditorCore::toggle_field_mask() {
	// Fields that show parts of one value share a mask, so both instrument digits flip the same
	// flag.
	switch (cursor_field) {
		case FIELD_INSTRUMENT_TENS:
		case FIELD_INSTRUMENT_UNITS:
			instrument_mask = !instrument_mask;
			break;
		case FIELD_VOLUME_FIRST:
		case FIELD_VOLUME_UNITS:
			volume_mask = !volume_mask;
			break;
		case FIELD_COMMAND:
		case FIELD_PARAMETER_HIGH:
		case FIELD_PARAMETER_LOW:
			command_mask = !command_mask;
			break;
		default:
			break;
	}
}

/* undo ring */

void EditorCore::push_undo(int p_pattern, const Pattern *p_content, int p_op, bool p_from_undo, bool p_force) {
	if (!p_content || p_pattern < 0 || p_pattern >= Song::MAX_PATTERNS)
		return;

	// a run of like operations keeps only the snapshot taken before the first
	if (undo_top >= 0 && !p_force && undo_list[0].pattern == p_pattern && undo_list[0].op == p_op &&
			undo_list[0].from_undo == p_from_undo)
		return;

	// copy first: p_content may be the snapshot about to be dropped
	// (copy_to only reads its source)
	Pattern *snapshot = new Pattern;
	const_cast<Pattern *>(p_content)->copy_to(*snapshot);

	// A full list gives up its oldest snapshot, which is freed here because the shift below
	// overwrites its pointer.
	if (undo_top == UNDO_MAX - 1) {
		delete undo_list[UNDO_MAX - 1].snapshot;
		undo_list[UNDO_MAX - 1].snapshot = nullptr;
	} else {
		undo_top++;
	}
	// From the old end down, so no entry is overwritten before it has moved. Just the pointers
	// move, not the patterns.
	for (int i = undo_top; i > 0; i--)
		undo_list[i] = undo_list[i - 1];

	undo_list[0].from_undo = p_from_undo;
	undo_list[0].op = p_op;
	undo_list[0].pattern = p_pattern;
	undo_list[0].snapshot = snapshot;
	undo_push_count++;
}

void EditorCore::push_undo_current(int p_op) {
	// Time scaling is forced, so two in a row get separate entries instead of being merged as a
	// run.
	push_undo(current_pattern, get_current_pattern_ptr(), p_op, false, p_op == UNDO_TIME_SCALE);
}

void EditorCore::undo(int p_index) {
	if (p_index < 0 || p_index > undo_top || !song)
		return;
	// A copy of the entry, since the push at the end shifts the list under p_index.
	UndoEntry entry = undo_list[p_index];
	if (!entry.snapshot)
		return;
	Pattern *target = song->get_pattern(entry.pattern);
	if (!target)
		return;

	Pattern replaced;
	target->copy_to(replaced);
	entry.snapshot->copy_to(*target);
	// Comes last because the push may free the oldest snapshot, which can be the one just
	// restored.
	push_undo(entry.pattern, &replaced, entry.op, true, false);
}

void EditorCore::clear_undo() {
	for (int i = 0; i < UNDO_MAX; i++) {
		delete undo_list[i].snapshot;
		undo_list[i].snapshot = nullptr;
		undo_list[i].op = UNDO_NONE;
		undo_list[i].pattern = 0;
		undo_list[i].from_undo = false;
	}
	// -1 means empty, so the count is 0; the push counter keeps running.
	undo_top = -1;
}

int EditorCore::get_undo_count() const {
	return undo_top + 1;
}

int EditorCore::get_undo_push_count() const {
	return undo_push_count;
}

int EditorCore::get_undo_pattern(int p_index) const {
	if (p_index < 0 || p_index > undo_top)
		return 0;
	return undo_list[p_index].pattern;
}

int EditorCore::get_undo_op(int p_index) const {
	if (p_index < 0 || p_index > undo_top)
		return 0;
	return undo_list[p_index].op;
}

bool EditorCore::is_undo_from_undo(int p_index) const {
	if (p_index < 0 || p_index > undo_top)
		return false;
	return undo_list[p_index].from_undo;
}

/* mute and solo */

void EditorCore::toggle_mute(int p_channel) {
	if (!song || p_channel < 0 || p_channel >= Song::MAX_CHANNELS)
		return;
	song->set_channel_mute(p_channel, !song->get_channel_mute(p_channel));
	change_flags = CHANGED_ALL;
}

void EditorCore::toggle_solo(int p_channel) {
	if (!song || p_channel < 0 || p_channel >= Song::MAX_CHANNELS)
		return;
	int muted = 0;
	for (int c = 0; c < Song::MAX_CHANNELS; c++) {
		if (song->get_channel_mute(c))
			muted++;
	}
	// True when the channel is the one left unmuted. Solo then unmutes everything, so a second
	// press on the same channel ends the solo.
	bool only_audible = muted == Song::MAX_CHANNELS - 1 && !song->get_channel_mute(p_channel);
	for (int c = 0; c < Song::MAX_CHANNELS; c++)
		song->set_channel_mute(c, only_audible ? false : c != p_channel);
	change_flags = CHANGED_ALL;
}

void EditorCore::toggle_mute_cursor_channel() {
	toggle_mute(cursor_channel);
}

void EditorCore::toggle_solo_cursor_channel() {
	toggle_solo(cursor_channel);
}
