// Transport, global keys and the periodic status, memory and level update.
#include "interface/interface.h"

#include "core/mempool_wrapper.h"
#include "editing/editor_core.h"
#include "editing/note_preview.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/containers/stack_container.h"
#include "gui/widgets/label.h"
#include "gui/widgets/range.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/tab_bar.h"
#include "interface/main_vu.h"
#include "mixer/mixer.h"
#include "core/sound_driver_manager.h"
#include "player/player.h"
#include "song/instrument.h"
#include "song/sample.h"
#include "song/song.h"

namespace {

enum {
	KILOBYTE = 1024,
	MEGABYTE = 1024 * 1024,
	PEAK_MASK = 0xFFFF // a driver peak is read as its low 16 bits
};

const char *const NOTHING_TO_PLAY_TEXT = "Nothing to play: the order list is empty";

} // namespace

/* transport */

void Interface::on_previous_order() {
	tracker_core.player->goto_previous_order();
}

void Interface::on_play_song() {

	// A negative answer means the search from the start found no order to play. This check catches
	// a list without patterns before the player is touched; say_if_nothing_plays below covers
	// patterns that song play cannot reach.
	if (tracker_core.song->get_next_order(-1) < 0) {
		show_status_message(NOTHING_TO_PLAY_TEXT);
		return;
	}
	tracker_core.player->play_song();
	// Asked after the play call, because it judges by the play mode the player has published.
	say_if_nothing_plays();
}

void Interface::on_stop() {

	// Silence takes three calls: the player, the notes played by hand and the sample preview each
	// sound on their own. Opening a song and starting a new one also come through here before they
	// change the song.
	tracker_core.player->stop();
	tracker_core.note_preview->stop_all_notes();
	tracker_core.note_preview->stop_sample_preview();
}

void Interface::on_next_order() {
	tracker_core.player->goto_next_order();
}

void Interface::on_play_pattern() {
	tracker_core.player->play_pattern(tracker_core.editor->current_pattern);
}

void Interface::on_play_from_current_order() {

	// The same test as for playing from the start: it looks at the whole list, not only at the
	// part from the cursor on.
	if (tracker_core.song->get_next_order(-1) < 0) {
		show_status_message(NOTHING_TO_PLAY_TEXT);
		return;
	}
	tracker_core.player->play_song_from_order(tracker_core.editor->orderlist_cursor);
	say_if_nothing_plays();
}

// Song play stops at the order list's end marker: patterns that stand only
// behind it are not played.
void Interface::say_if_nothing_plays() {

	// the audio thread may end the song meanwhile: what play published
	if (tracker_core.player->get_snapshot().play_mode != Player::PLAY_SONG)
		show_status_message(NOTHING_TO_PLAY_TEXT);
}

void Interface::on_play_from_cursor() {

	EditorCore *editor = tracker_core.editor;
	// The first order that holds the edited pattern wins. With orders 3, 7, 3 and pattern 3 in the
	// editor, play starts at order 0, even if the order list cursor stands on order 2.
	for (int i = 0; i < Song::MAX_ORDERS; i++) {
		if (tracker_core.song->get_order(i) == editor->current_pattern) {
			tracker_core.player->play_song_from_order_row(i, editor->cursor_row);
			return;
		}
	}
	// no order holds the pattern: play it alone from the cursor row
	tracker_core.player->play(editor->current_pattern, -1, editor->cursor_row, true);
}

// The spin box hands over a double; the cast to int drops any fraction before the value is
// narrowed to the octave's type.
void Interface::octave_changed(double p_value) {
	tracker_core.editor->set_editing_octave((signed char)(int)p_value);
}

/* global keys */

void Interface::switch_to_tab(int p_tab) {

	// The order matters: the old tab is left while the tab bar still names it, and the new one is
	// entered once its screen is on top. The tab bar is set without its signal because leaving and
	// entering are already done here.
	tab_leaving(tab_bar->get_tab());
	tab_bar->set_tab_no_signal(p_tab);
	screen_stack->raise(p_tab);
	tab_entered(p_tab);
}

void Interface::global_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	// Key and modifiers are joined into one code, the same form in which the keyboard dialog
	// stores a binding. KB_MAX means that no action has this code, and such a key goes no further
	// here.
	int action = KeyBindList::find_action((int)(p_keycode | (unsigned long)p_modifiers));
	if (action == KB_MAX)
		return;

	// The range test relies on the order of the action list: an action placed between these two
	// ends counts as global and never reaches the screens, even without a case in the switch
	// below.
	bool global = (action >= KB_PLAYER_PLAY_SONG && action <= KB_FILE_SAVE_AS) || action == KB_PLUMOTRACKER_QUIT;
	if (global) {
		// Releasing a global key is swallowed too, so a screen never gets a release whose press it
		// did not see.
		if (!p_pressed)
			return;
		switch (action) {
			case KB_PLAYER_PLAY_SONG:
				on_play_song();
				break;
			case KB_PLAYER_STOP_SONG:
				on_stop();
				break;
			case KB_PLAYER_FASTFORWARD_SONG:
				on_next_order();
				break;
			case KB_PLAYER_REWIND_SONG:
				on_previous_order();
				break;
			case KB_PLAYER_PLAY_PATTERN_LOOP:
				on_play_pattern();
				break;
			case KB_PLAYER_PLAY_FROM_CURSOR:
				on_play_from_cursor();
				break;
			case KB_PLAYER_PLAY_FROM_CURRENT_ORDER:
				on_play_from_current_order();
				break;
			case KB_GLOBAL_RAISE_EDITING_OCTAVE:
				tracker_core.editor->set_editing_octave((signed char)(tracker_core.editor->get_editing_octave() + 1));
				// The octave is read back from the editor rather than computed again, so the spin
				// box shows what the editor really holds.
				octave_spin->get_range()->set_value(tracker_core.editor->get_editing_octave());
				break;
			case KB_GLOBAL_LOWER_EDITING_OCTAVE:
				tracker_core.editor->set_editing_octave((signed char)(tracker_core.editor->get_editing_octave() - 1));
				octave_spin->get_range()->set_value(tracker_core.editor->get_editing_octave());
				break;
			case KB_GLOBAL_GO_TO_PATTERN_SCREEN_PATTERN:
				switch_to_tab(TAB_PATTERNS);
				screen_focus_pattern_editor();
				break;
			case KB_GLOBAL_GO_TO_PATTERN_SCREEN_ORDERS:
				switch_to_tab(TAB_PATTERNS);
				screen_focus_order_list();
				break;
			case KB_GLOBAL_GO_TO_SAMPLES_SCREEN:
				switch_to_tab(TAB_SAMPLES);
				break;
			case KB_GLOBAL_GO_TO_INSTRUMENTS_SCREEN:
				// A song that does not use instruments has no instrument screen to go to: the key
				// is used up and the tab stays.
				if (tracker_core.song->get_use_instruments())
					switch_to_tab(TAB_INSTRUMENTS);
				break;
			case KB_GLOBAL_GO_TO_VARIABLES_SCREEN:
				switch_to_tab(TAB_VARIABLES);
				tab_entered(TAB_VARIABLES);
				break;
			case KB_FILE_OPEN:
				// The file keys take the menu's way, so they also drop an action still waiting for
				// an answer, and opening asks about unsaved changes first.
				song_menu_selected(SONG_OPEN);
				break;
			case KB_FILE_SAVE:
				song_menu_selected(SONG_SAVE);
				break;
			case KB_FILE_SAVE_AS:
				song_menu_selected(SONG_SAVE_AS);
				break;
			case KB_PLUMOTRACKER_QUIT:
				show_quit_window();
				break;
		}
		return;
	}

	// What is left are bound actions that belong to a screen. They go to the tab in front, presses
	// and releases alike; the variables tab gets none.
	int tab = tab_bar->get_tab();
	if (tab != TAB_VARIABLES)
		screen_handle_key(tab, p_unicode, p_keycode, p_pressed, p_repeat, p_modifiers);
}

/* indicators */

GUI::String Interface::make_status_text() const {

	// what the audio thread published last, never its fields as they change
	const PlaybackSnapshot &playing = tracker_core.player->get_snapshot();
	int voices = playing.active_voices;
	int mode = playing.play_mode;

	// Modes below PLAY_PATTERN count as stopped. Voices may still sound then, from a note played
	// by hand for example, so their number is shown unless it is zero.
	if (mode < Player::PLAY_PATTERN) {
		if (voices <= 0)
			return "Stopped.";
		return GUI::String("Stopped, ") + GUI::String::num(voices) + " Voices.";
	}

	GUI::String text;
	if (mode == Player::PLAY_PATTERN) {
		text = GUI::String("Playing pattern ") + GUI::String::num(playing.pattern) + ", row " + GUI::String::num(playing.row);
	} else {
		// The number after the slash is the index of the last entry before the list's end. A break
		// counts as an entry: 4, 5, break, 6, end marker gives 3.
		int last = 0;
		for (int i = 0; i < Song::MAX_ORDERS; i++) {
			int entry = tracker_core.song->get_order(i);
			if (!(entry >= 0 && entry < Song::MAX_PATTERNS) && entry != Song::ORDER_BREAK) {
				last = i - 1;
				break;
			}
		}
		text = GUI::String("Playing order ") + GUI::String::num(playing.order) + "/" + GUI::String::num(last) + ", pattern " + GUI::String::num(playing.pattern) + ", row " + GUI::String::num(playing.row);
	}
	return text + ", " + GUI::String::num(voices) + " Voices.";
}

GUI::String Interface::make_memory_text(int p_bytes) {

	if (p_bytes < KILOBYTE)
		return GUI::String::num(p_bytes, 0) + " bytes";
	if (p_bytes >= MEGABYTE)
		return GUI::String::num(p_bytes / (double)MEGABYTE, 2) + " mb";
	return GUI::String::num(p_bytes / KILOBYTE, 2) + " kb";
}

void Interface::update_indicators() {

	GUI::Timer *timer = window->get_timer();
	int interval = timer->get_interval(indicator_timer_id);

	// A message holds the label until its time has run out. With 100 ms left and a tick of 60 ms,
	// the first tick leaves 40, the second 0, and the third shows the playing status again.
	if (status_message_ms <= 0) {
		GUI::String status = make_status_text();
		if (status_label->get_text() != status)
			status_label->set_text(status);
	} else {
		status_message_ms -= interval;
		if (status_message_ms < 0)
			status_message_ms = 0;
	}

	// Before there is a pool the label shows zero bytes.
	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	GUI::String memory = make_memory_text(pool ? pool->get_total_mem() : 0);
	if (memory_label->get_text() != memory) {
		memory_label->set_text(memory);
		// a box that still fits does not lay out again by itself
		if (memory_label->get_minimum_size().x > memory_label->get_size().x)
			memory_label->request_relayout();
	}

	screen_follow_playback(tab_bar->get_tab());
	dialogs_indicator_tick();

	// The meter falls by elapsed time, not by ticks, so a longer repaint interval is passed on as
	// a longer step. Fresh peaks come after the fall; without a driver the meter only falls.
	vu_meter->decay(interval);
	SoundDriver *driver = SoundDriverManager::get_driver_count() > 0 ? SoundDriverManager::get_driver(-1) : nullptr;
	if (driver) {
		int left = driver->get_output_peak_left() & PEAK_MASK;
		int right = driver->get_output_peak_right() & PEAK_MASK;
		vu_meter->set_peaks(left, right);
	}
}

void Interface::show_status_message(GUI::String p_text) {

	// A new message replaces the one shown and gets the full time again.
	status_message_ms = STATUS_MESSAGE_MS;
	status_label->set_text(p_text);
}

void Interface::edit_mask_changed(int p_index) {

	const Song *song = tracker_core.song;
	GUI::String name = "Invalid";
	GUI::String message;
	if (song->get_use_instruments()) {
		screen_set_current_instrument(p_index);
		// The name is looked up only for an index inside the song; otherwise it stays "Invalid".
		// The text counts from 1: index 0 is shown as 1, and index -1 as 0 with the name
		// "Invalid".
		const Instrument *instrument = p_index >= 0 && p_index < Song::MAX_INSTRUMENTS ? song->get_instrument(p_index) : nullptr;
		if (instrument)
			name = instrument->get_name();
		message = "Instrument mask changed to: ";
	} else {
		screen_set_current_sample(p_index);
		const Sample *sample = p_index >= 0 && p_index < Song::MAX_SAMPLES ? song->get_sample(p_index) : nullptr;
		if (sample)
			name = sample->get_name();
		message = "Sample mask changed to: ";
	}
	show_status_message(message + GUI::String::num(p_index + 1) + " - \"" + name + "\"");
}

void Interface::set_indicator_interval(int p_ms) {
	// update_indicators asks the timer for its interval at each tick, so message time and meter
	// fall follow the new value without being told.
	window->get_timer()->set_interval(indicator_timer_id, p_ms);
}
