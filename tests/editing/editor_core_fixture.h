/*
 * Gives the editor tests a song, a player on a mixer and an editor working on both, built anew for
 * each test. Tests put notes straight into the pattern with set(), place the cursor with cursor(),
 * send actions with press() and read the outcome with cell() or text(). press() relies on the
 * bindings made in SetUp() to turn an action number into a code the editor recognises.
 */
#ifndef EDITOR_CORE_FIXTURE_H
#define EDITOR_CORE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/editor_session.h"
#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/silent_mixer.h"

// Every action bound to a code of its own (Ctrl+Meta + the action number),
// so that key(action) reaches it through the bindings.
inline int key(int p_action) {
	// Codes stay distinct as long as the action number does not reach into the mask bits.
	return KEY_MASK_CTRL | KEY_MASK_META | p_action;
}

// A song, a player and an editor over them, with cell helpers.
class EditorCoreTest : public ::testing::Test {
protected:
	std::unique_ptr<MemPool_Malloc> pool;
	std::unique_ptr<SampleManager_MemPool> samples;
	std::unique_ptr<KeyBindList> bindings;
	std::unique_ptr<Song> song;
	SilentMixer mixer;
	std::unique_ptr<Player> player;
	std::unique_ptr<EditorSession> session;
	std::unique_ptr<EditorCore> ed;

	void SetUp() override {
		pool.reset(new MemPool_Malloc);
		samples.reset(new SampleManager_MemPool);
		bindings.reset(new KeyBindList);
		for (int a = 0; a < KB_MAX; a++)
			KeyBindList::set_bind_code(a, key(a));
		song.reset(new Song);
		player.reset(new Player(&mixer, song.get()));
		session.reset(new EditorSession);
		ed.reset(new EditorCore(song.get(), player.get(), session.get()));
		// Page moves depend on this size: a page down moves 16 rows.
		ed->set_visible_channels(4);
		ed->set_visible_rows(16);
	}

	void TearDown() override {
		// Reverse of the creation order, so that no object outlives one it was given a pointer to.
		ed.reset();
		session.reset();
		player.reset();
		song.reset();
		bindings.reset();
		samples.reset();
		pool.reset();
	}

	Pattern *pat(int p_pattern = -1) {
		// A negative number stands for the editor's current pattern, so switching patterns also
		// redirects cell() and set().
		return song->get_pattern(p_pattern < 0 ? ed->current_pattern : p_pattern);
	}
	Note cell(int p_channel, int p_row, int p_pattern = -1) {
		return pat(p_pattern)->get_note((uint8_t)p_channel, (uint16_t)p_row);
	}
	void set(int p_channel, int p_row, const Note &p_note, int p_pattern = -1) {
		pat(p_pattern)->set_note((uint8_t)p_channel, (uint16_t)p_row, p_note);
	}
	std::string text(int p_channel, int p_row) {
		char out[14];
		ed->get_cell_text(p_channel, p_row, out);
		return out;
	}
	// the cell texts of rows p_first..p_last of one channel
	std::vector<std::string> column(int p_channel, int p_first, int p_last) {
		std::vector<std::string> out;
		for (int r = p_first; r <= p_last; r++)
			out.push_back(text(p_channel, r));
		return out;
	}
	void cursor(int p_channel, int p_row, int p_field = 0) {
		// Written directly, without clamping, so the caller must pick a valid position.
		ed->cursor_channel = p_channel;
		ed->cursor_row = p_row;
		ed->cursor_field = p_field;
	}
	void block(int p_c0, int p_r0, int p_c1, int p_r1) {
		ed->block_begin_channel = p_c0;
		ed->block_begin_row = p_r0;
		ed->block_end_channel = p_c1;
		ed->block_end_row = p_r1;
		ed->block_active = true;
	}
	bool press(int p_action, int p_char = 0, bool p_shift = false) {
		return ed->press_key(key(p_action), p_char, p_shift);
	}
	// a note-only cell
	static Note N(int p_note, int p_instrument = 255, int p_volume = 255, int p_command = 255, int p_parameter = 0) {
		return Note((uint8_t)p_note, (uint8_t)p_instrument, (uint8_t)p_volume, (uint8_t)p_command, (uint8_t)p_parameter);
	}
};

// effect letter as a command number
inline int cmd(char p_letter) {
	// 'A' gives 0 and 'D' gives 3; the letter must be a capital.
	return p_letter - 'A';
}

#endif
