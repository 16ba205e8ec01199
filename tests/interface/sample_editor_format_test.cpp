/*
 * Tests the panel that shows and edits a sample's format, length, loop and rate. The bench puts
 * the panel beside a widget that stands in for the waveform view and counts the two signals that
 * the panel emits. Tests load a sample through set_sample, then move boxes, sliders and buttons
 * and check that store, controls and signal counts agree. Since loading a sample emits signals
 * too, tests reset the counter before they measure an edit. The last test swaps in a store that
 * records whether writes happen under the audio lock.
 */
#include <gtest/gtest.h>

#include "drivers/mempool_malloc.h"
#include "gui/base/keyboard.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spin_box.h"
#include "interface/pl_skin.h"
#include "interface/sample_editor_format.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/lock_probe.h"

#include <cmath>
#include <cstdlib>
#include <string>

using GUI::Point;
using GUI::Rect;

namespace {

// a frame that counts the repaints asked of it
struct RepaintCounter : GUI::Widget {
	int repaints = 0;
	// Counts the request and then passes it on, so the widget still behaves like an ordinary one.
	void update() override {
		repaints++;
		GUI::Widget::update();
	}
};

struct FormatBench : GUI::SignalTarget {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	WidgetHarness h;
	SampleEditorFormat *panel;
	RepaintCounter *viewer;
	Sample_ID id;
	int changed = 0;
	int shifted = 0;

	FormatBench() :
			h(WidgetHarness::PAINTER_SURFACE, Point(900, 160), new PLSkin) {
		// The panel ends at y 130 and the counter starts at y 140, so the two do not overlap.
		panel = h.place(new SampleEditorFormat, Rect(Point(0, 0), Point(900, 130)));
		viewer = h.place(new RepaintCounter, Rect(Point(0, 140), Point(10, 10)));
		panel->set_viewer(viewer);
		panel->sample_changed.connect(this, &FormatBench::on_changed);
		panel->c5_freq_shifted.connect(this, &FormatBench::on_shifted);
	}
	void on_changed() { changed++; }
	void on_shifted() { shifted++; }

	void make(int p_len, bool p_16, bool p_stereo, int p_rate) {
		id = store.create(p_16, p_stereo, p_len);
		// On failure this leaves only make, not the test that called it, which would go on with a
		// null sample.
		ASSERT_FALSE(id.is_null());
		store.set_c5_freq(id, p_rate);
		panel->set_sample(id);
		h.settle();
	}
	void press(GUI::Button *p_button) { h.click(h.center_of(p_button)); }
	std::string text(GUI::LineEdit *p_edit) { return p_edit->get_text().ascii().get_data(); }
	double rate_box() { return panel->get_c5_spin()->get_range()->get_value(); }
	double slider() { return panel->get_tune_slider()->get_range()->get_value(); }
	GUI::RangeBase *begin_box() { return panel->get_loop_begin_spin()->get_range(); }
	GUI::RangeBase *end_box() { return panel->get_loop_end_spin()->get_range(); }
};

// A semitone is a factor of the twelfth root of two, and the result is cut to a whole rate: 44100
// gives 46722 one step up and 41624 one step down. The detour through float is part of the
// expected value, since it can change the last digit at high rates.
int stepped(int p_rate, double p_semitones) {
	return (int)(float)(p_rate * std::pow(2.0, p_semitones / 12.0));
}

TEST(SampleEditorFormat, NoSampleShowsUnused) {
	FormatBench b;
	b.panel->set_sample(Sample_ID());
	// One set_sample emits sample_changed twice, even for a null sample.
	EXPECT_EQ(b.changed, 2);
	EXPECT_EQ(b.text(b.panel->get_length_edit()), "0");
	EXPECT_EQ(b.text(b.panel->get_format_edit()), "Unused");
	EXPECT_EQ(b.rate_box(), 0);
	EXPECT_EQ(b.panel->get_loop_combo()->get_selected(), 0);
	EXPECT_EQ(b.begin_box()->get_value(), 0);
	EXPECT_EQ(b.end_box()->get_value(), 0);

	// edits are ignored and emit nothing
	b.changed = 0;
	b.panel->get_loop_combo()->select(2);
	b.press(b.panel->get_octave_up_button());
	EXPECT_EQ(b.changed, 0);
	EXPECT_EQ(b.shifted, 0);
}

TEST(SampleEditorFormat, FormatLengthRateAndLoop) {
	const struct {
		bool bits16, stereo;
		const char *text;
	} cases[] = { { true, true, "16 Bits, Stereo" }, { false, false, "8 Bits, Mono" }, { true, false, "16 Bits, Mono" } };
	for (const auto &c : cases) {
		FormatBench b;
		b.make(1234, c.bits16, c.stereo, 8363);
		EXPECT_EQ(b.text(b.panel->get_format_edit()), c.text);
		EXPECT_EQ(b.text(b.panel->get_length_edit()), "1234");
		EXPECT_EQ(b.rate_box(), 8363);
		EXPECT_EQ(b.changed, 2);
	}

	FormatBench b;
	// Created straight in the store because make would hand the sample to the panel before its
	// loop is set.
	Sample_ID looped = b.store.create(true, false, 1000);
	b.store.set_loop_begin(looped, 100);
	b.store.set_loop_end(looped, 900);
	b.store.set_loop_type(looped, SampleManager::LOOP_PING_PONG);
	b.panel->set_sample(looped);
	EXPECT_EQ(b.panel->get_loop_combo()->get_selected(), 2);
	EXPECT_EQ(b.begin_box()->get_value(), 100);
	// The boxes limit each other so that a loop keeps at least one frame: begin stops at 900 - 1,
	// end starts at 100 + 1 and stops at the sample length.
	EXPECT_EQ(b.begin_box()->get_max(), 899);
	EXPECT_EQ(b.end_box()->get_value(), 900);
	EXPECT_EQ(b.end_box()->get_min(), 101);
	EXPECT_EQ(b.end_box()->get_max(), 1000);
	// the refresh wrote nothing back
	EXPECT_EQ(b.store.get_loop_type(looped), SampleManager::LOOP_PING_PONG);
	// Filling the boxes changes their values and limits one after another, and none of these steps
	// may reach the store as if the user had made it.
	EXPECT_EQ(b.store.get_loop_begin(looped), 100);
}

TEST(SampleEditorFormat, LoopBoxesFollowEachOther) {
	FormatBench b;
	b.make(1000, true, false, 44100);
	b.store.set_loop_begin(b.id, 100);
	b.store.set_loop_end(b.id, 900);
	// The loop was changed behind the panel's back, so it is loaded again before the boxes can be
	// trusted to show 100 and 900.
	b.panel->set_sample(b.id);
	b.changed = 0;
	int repaints = b.viewer->repaints;

	b.begin_box()->set_value(200);
	EXPECT_EQ(b.store.get_loop_begin(b.id), 200);
	EXPECT_EQ(b.end_box()->get_min(), 201);
	EXPECT_EQ(b.changed, 1);
	EXPECT_GT(b.viewer->repaints, repaints);

	b.end_box()->set_value(500);
	EXPECT_EQ(b.store.get_loop_end(b.id), 500);
	EXPECT_EQ(b.begin_box()->get_max(), 499);
	EXPECT_EQ(b.changed, 2);

	// the boxes never offer a begin at or past the end
	b.begin_box()->set_value(700);
	// 700 is held at the begin box's maximum, one below the end of 500.
	EXPECT_EQ(b.store.get_loop_begin(b.id), 499);
	b.end_box()->set_value(2000);
	// 2000 is held at the sample length.
	EXPECT_EQ(b.store.get_loop_end(b.id), 1000);

	b.changed = 0;
	b.panel->get_loop_combo()->select(1);
	EXPECT_EQ(b.store.get_loop_type(b.id), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(b.changed, 1);
}

TEST(SampleEditorFormat, StepButtonsKeepTheRateInTheBox) {
	struct Case {
		const char *button;
		int from, to;
	};
	// Each row gives the button, the rate before and the rate after. Doubling 600000 would give
	// 1200000, so it stops at 999999. Halving 1 would truncate to 0, so it stays at 1, and a rate
	// of 0 is lifted to 1 as well.
	const Case cases[] = {
		{ "+12", 44100, 88200 },
		{ "-12", 44100, 22050 },
		{ "+1", 44100, stepped(44100, 1) },
		{ "-1", 44100, stepped(44100, -1) },
		// a step never leaves what the box shows, nor tunes to silence
		{ "+12", 600000, 999999 },
		{ "+12", 999999, 999999 },
		{ "-12", 1, 1 },
		{ "-1", 1, 1 },
		{ "+12", 0, 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.button) + " on " + std::to_string(c.from));
		FormatBench b;
		b.make(100, false, false, c.from);
		b.changed = 0;
		// Held as a std::string so that the comparisons below look at the text and not at
		// pointers.
		std::string name = c.button;
		GUI::Button *button = name == "+12" ? b.panel->get_octave_up_button() : name == "-12" ? b.panel->get_octave_down_button() : name == "+1" ? b.panel->get_semitone_up_button() : b.panel->get_semitone_down_button();
		b.press(button);
		EXPECT_EQ(b.store.get_c5_freq(b.id), c.to);
		EXPECT_EQ(b.rate_box(), c.to);
		// Both signals are expected once per press, even in rows where the limit leaves the rate
		// as it was.
		EXPECT_EQ(b.shifted, 1);
		EXPECT_EQ(b.changed, 1);
		EXPECT_EQ(b.slider(), 0);
		// A step makes its result the new base, so later slider moves start from it.
		EXPECT_EQ(b.panel->get_base_rate(), c.to);
	}
}

TEST(SampleEditorFormat, TuneSliderAndSet) {
	FormatBench b;
	b.make(100, true, false, 44100);
	GUI::RangeBase *tune = b.panel->get_tune_slider()->get_range();
	// The slider counts hundredths of a semitone, so 100 is one full semitone up.
	tune->set_value(100);
	EXPECT_EQ(b.store.get_c5_freq(b.id), stepped(44100, 1));
	EXPECT_EQ(b.slider(), 100);
	EXPECT_EQ(b.panel->get_base_rate(), 44100);
	tune->set_value(0);
	// The rate is worked out from the unchanged base each time. Going back to 0 therefore restores
	// exactly 44100, with no rounding left over from 46722.
	EXPECT_EQ(b.store.get_c5_freq(b.id), 44100);

	tune->set_value(100);
	// Set turns the tuned rate into the base and centres the slider, while the stored rate stays
	// the same.
	b.press(b.panel->get_set_button());
	EXPECT_EQ(b.slider(), 0);
	EXPECT_EQ(b.panel->get_base_rate(), stepped(44100, 1));
	EXPECT_EQ(b.store.get_c5_freq(b.id), stepped(44100, 1));

	// a rate typed into the box becomes the base
	tune->set_value(-50);
	b.h.click(b.h.center_of(b.panel->get_c5_spin()->get_line_edit()));
	// Selecting the old text makes the typed digits replace it.
	b.panel->get_c5_spin()->get_line_edit()->select_all();
	b.h.type_text("22050");
	b.h.key_tap(KEY_RETURN);
	EXPECT_EQ(b.store.get_c5_freq(b.id), 22050);
	EXPECT_EQ(b.slider(), 0);
	EXPECT_EQ(b.panel->get_base_rate(), 22050);

	// a step starts from the tuned rate and puts the slider back
	tune->set_value(100);
	b.press(b.panel->get_octave_up_button());
	// One semitone above 22050 is 23361, and the octave doubles that to 46722. Starting from the
	// base would give 44100.
	EXPECT_EQ(b.store.get_c5_freq(b.id), 2 * stepped(22050, 1));
	EXPECT_EQ(b.slider(), 0);
	EXPECT_EQ(b.panel->get_base_rate(), 2 * stepped(22050, 1));

	b.h.redraw_all();
	const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
	// The picture is written only when the variable is set and not empty, so a normal run leaves
	// no file behind.
	if (dir && *dir)
		SDL_SaveBMP(b.h.get_surface(), (std::string(dir) + "/sample_editor_format.bmp").c_str());
}

// every loop and rate change is made under the audio lock, and the lock
// is released afterwards
TEST(SampleEditorFormat, ChangesTakeTheAudioLock) {
	MemPool_Malloc pool;
	// Set up by hand because FormatBench has a store of its own type. No viewer is attached to the
	// panel here.
	LockProbeStore store;
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(900, 160), new PLSkin);
	SampleEditorFormat *panel = h.place(new SampleEditorFormat, Rect(Point(0, 0), Point(900, 130)));
	Sample_ID id = store.create(true, false, 1000);
	store.set_loop_end(id, 900);
	panel->set_sample(id);
	// The setup above wrote to the store without the lock, and those writes must not count.
	store.unlocked_writes = 0;

	panel->get_loop_begin_spin()->get_range()->set_value(10);
	panel->get_loop_end_spin()->get_range()->set_value(800);
	panel->get_loop_combo()->select(1);
	panel->get_c5_spin()->get_range()->set_value(22050);
	panel->get_tune_slider()->get_range()->set_value(20);
	h.click(h.center_of(panel->get_octave_up_button()));
	h.click(h.center_of(panel->get_semitone_down_button()));
	EXPECT_EQ(store.unlocked_writes, 0);
	// Seven actions follow the reset, with one write each: two loop boxes, the loop list, the rate
	// box, the slider and two buttons.
	EXPECT_EQ(store.locked_writes, 7);
	// A level of 0 means that each lock taken was also released.
	EXPECT_EQ(store.driver.level, 0);
	EXPECT_EQ(store.get_loop_begin(id), 10);
	EXPECT_EQ(store.get_loop_end(id), 800);
	EXPECT_EQ(store.get_loop_type(id), SampleManager::LOOP_FORWARD);
}

} // namespace
