/*
 * Builds a complete sample editor over its own song and sample store, so that a test can drive
 * commands and read the outcome straight from the store. A test usually makes a sample, shows it,
 * sets a selection, runs a command and compares frames. Signals from the editor land in counters
 * and a status list that tests read or reset. show and run let the harness settle before they
 * return, whereas select and loop do not.
 */
#ifndef TESTS_INTERFACE_SAMPLE_EDITOR_BENCH_H
#define TESTS_INTERFACE_SAMPLE_EDITOR_BENCH_H

#include <string>
#include <vector>

#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/editor_session.h"
#include "gui/base/window.h"
#include "gui/widgets/spin_box.h"
#include "interface/pl_skin.h"
#include "interface/sample_editor.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/sample.h"
#include "song/song.h"
#include "tests/editing/editor_core_fixture.h"
#include "tests/gui/widget_harness.h"

// A sample editor in a harness window with the tracker skin, over a song of
// its own, with helpers to make samples and to read what they hold.
struct SampleEditorBench : GUI::SignalTarget {
	// Members are built in this order and destroyed in reverse, so the mixer, song, player and
	// session exist before whatever takes their addresses.
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	SilentMixer mixer;
	Song song;
	Player player;
	EditorSession session;
	EditorCore core;
	WidgetHarness h;
	SampleEditor *editor;
	std::vector<std::string> statuses;
	int changed = 0;
	int shifted = 0;

	explicit SampleEditorBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_SURFACE) :
			player(&mixer, &song),
			core(&song, &player, &session),
			h(p_kind, GUI::Point(640, 400), new PLSkin) {
		editor = h.place(new SampleEditor(&core), GUI::Rect(GUI::Point(0, 0), GUI::Point(640, 400)));
		editor->status_message.connect(this, &SampleEditorBench::on_status);
		editor->sample_changed.connect(this, &SampleEditorBench::on_changed);
		editor->c5_freq_shifted.connect(this, &SampleEditorBench::on_shifted);
	}
	void on_status(GUI::String p_text) { statuses.push_back(p_text.ascii().get_data()); }
	void on_changed() { changed++; }
	void on_shifted() { shifted++; }
	std::string last_status() const { return statuses.empty() ? std::string() : statuses.back(); }

	// a sample in song slot p_slot whose channel c at frame f holds p_value(f, c)
	template <class F>
	Sample_ID make(int p_slot, int p_len, bool p_16, bool p_stereo, int p_rate, F p_value) {
		Sample_ID id = store.create(p_16, p_stereo, p_len);
		for (int f = 0; f < p_len; f++) {
			for (int c = 0; c < (p_stereo ? 2 : 1); c++)
				store.set_data(id, f, (int16_t)p_value(f, c), c);
		}
		store.set_c5_freq(id, p_rate);
		// A negative slot keeps the sample out of the song, for a twin that song-wide commands
		// should not reach.
		if (p_slot >= 0)
			song.get_sample(p_slot)->set_sample_id(id);
		return id;
	}
	Sample_ID make_ramp(int p_slot, int p_len, bool p_16 = true, bool p_stereo = false, int p_rate = 44100) {
		// Frame 0 holds 256, frame 1 holds 512, and a right channel holds the negatives. Frame 126
		// holds 32512, the last value that fits 16 bits.
		return make(p_slot, p_len, p_16, p_stereo, p_rate, [](int f, int c) { return (f + 1) * 256 * (c ? -1 : 1); });
	}
	void loop(Sample_ID p_id, int p_type, int p_begin, int p_end) {
		store.set_loop_type(p_id, (SampleManager::LoopType)p_type);
		store.set_loop_begin(p_id, p_begin);
		store.set_loop_end(p_id, p_end);
	}
	void show(Sample_ID p_id) {
		editor->set_sample(p_id);
		h.settle();
	}
	// The bounds are passed on unsorted, so a test can hand over a begin past the end, such as 30
	// and 10.
	void select(int p_begin, int p_end) {
		SampleSelection *s = editor->get_selection();
		s->set_begin(p_begin);
		s->set_end(p_end);
		s->set_active(true);
	}
	std::vector<int> frames(Sample_ID p_id, int p_channel = 0) {
		std::vector<int> v;
		for (int f = 0; f < store.get_size(p_id); f++)
			v.push_back(store.get_data(p_id, f, p_channel));
		return v;
	}
	bool value_window_open() { return editor->get_value_window() && editor->get_value_window()->is_visible(); }
	bool reverb_window_open() { return editor->get_reverb_window() && editor->get_reverb_window()->is_visible(); }
	GUI::RangeBase *value_range() { return editor->get_value_spin()->get_range(); }
	// runs a command and, when it asks a number, applies p_value through its window
	void run(int p_command, int p_value = 0) {
		editor->run_edit_command(p_command);
		h.settle();
		// Without a value window p_value is dropped, so callers may pass one for any command. The
		// reverb window is not applied here.
		if (value_window_open()) {
			value_range()->set_value(p_value);
			editor->value_apply();
			h.settle();
		}
	}
};

#endif
