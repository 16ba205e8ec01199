#include <gtest/gtest.h>

#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/note_preview.h"
#include "editing/sample_edit_ops.h"
#include "gui/base/file_system.h"
#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/list.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/tab_bar.h"
#include "interface/config_api.h"
#include "interface/instrument_screen.h"
#include "interface/interface.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_screen.h"
#include "interface/pl_skin.h"
#include "interface/sample_editor.h"
#include "interface/sample_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/instrument.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"
#include "tests/temp_dir.h"

using GUI::Point;

namespace {

std::string text_of(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// the main window with its four pages, over its own song
struct SamplesTabBench : MainWindowBench {
	SamplesTabBench() :
			MainWindowBench(WidgetHarness::PAINTER_SURFACE, true) { // the dialogs browse real folders
		ui->set_default_key_binds();
		h.settle();
	}
	SampleScreen *screen() { return dynamic_cast<SampleScreen *>(MainWindowParts(h.window).page(Interface::TAB_SAMPLES)); }
	std::string status() { return text_of(MainWindowParts(h.window).status_label()->get_text()); }
	Sample_ID give_data(int p_slot, const char *p_name) {
		Sample_ID id = store.create(true, false, 1000);
		song()->get_sample(p_slot)->set_sample_id(id);
		song()->get_sample(p_slot)->set_name(p_name);
		return id;
	}
};

TEST(SamplesTab, ThePageIsTheSampleScreenAndItsListTakesTheFocus) {

	SamplesTabBench b;
	SampleScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	ASSERT_NE(screen->get_file_dialog(), nullptr); // placed in the window
	b.song()->get_sample(0)->set_name("Loaded");
	b.ui->refresh_all();
	EXPECT_EQ(text_of(screen->get_sample_list()->get_string(0)), "Loaded");

	b.h.key_tap(KEY_F3);
	EXPECT_EQ(b.ui->get_tab_bar()->get_tab(), Interface::TAB_SAMPLES);
	EXPECT_TRUE(screen->is_visible());
	EXPECT_EQ(b.h.window->get_focus(), screen->get_sample_list());
}

TEST(SamplesTab, EveryControlFitsTheDefaultWindow) {

	SamplesTabBench b;
	b.h.key_tap(KEY_F3);
	SampleScreen *screen = b.screen();
	// the tracker's window: a layout that needs more is cut off there
	const GUI::Rect window(Point(), Point(750, 550));
	EXPECT_EQ(b.h.window->get_size(), window.get_size());
	struct Control {
		const char *name;
		GUI::Frame *frame;
	};
	const Control controls[] = {
		{ "list", screen->get_sample_list() },
		{ "editor", screen->get_sample_editor() },
		{ "Global", screen->get_global_volume_slider() },
		{ "Default", screen->get_default_volume_slider() },
		{ "Pan", screen->get_pan_slider() },
		{ "Wave", screen->get_vibrato_wave_combo() },
		{ "Speed", screen->get_vibrato_speed_slider() },
		{ "Depth", screen->get_vibrato_depth_slider() },
		{ "Rate", screen->get_vibrato_rate_slider() },
	};
	for (const Control &c : controls) {
		GUI::Rect r = b.h.frame_rect(c.frame);
		EXPECT_TRUE(window.contains(r)) << c.name << " at " << r.y << "+" << r.h;
		EXPECT_GE(r.h, c.frame->get_minimum_size().y) << c.name;
	}
}

TEST(SamplesTab, PianoKeysOnThePagePlayTheShownSample) {

	SamplesTabBench b;
	Sample_ID id = b.give_data(2, "Bell");
	b.ui->refresh_all();
	b.h.key_tap(KEY_F3);
	b.screen()->set_current_sample(2);
	const int last_voice = b.mixer.get_max_voices() - 1;
	const int note = 4 * 12; // Z is C of the editing octave

	b.h.key_press(KEY_Z, 0, 'z');
	EXPECT_TRUE(b.mixer.is_voice_active(last_voice));
	EXPECT_EQ(b.mixer.get_voice_sample_id(last_voice), id);
	EXPECT_TRUE(b.core()->note_preview->is_held(note));
	b.h.key_release(KEY_Z, 0, 'z');
	EXPECT_FALSE(b.core()->note_preview->is_held(note));
	EXPECT_TRUE(b.mixer.is_voice_active(last_voice));

	// on another page the key is that page's
	b.core()->note_preview->stop_sample_preview();
	b.h.key_tap(KEY_F2);
	b.h.key_press(KEY_Z, 0, 'z');
	EXPECT_FALSE(b.mixer.is_voice_active(last_voice));
}

// A tap (press and release at once) sounds the whole sample while the mixer
// plays it; only its end, the next note or the stop key silence it.
TEST(SamplesTab, AKeyTapSoundsOnUntilTheSampleEndsOrStopIsPressed) {

	SamplesTabBench b;
	const int frames = 2000;
	Sample_ID id = b.store.create(true, false, frames);
	b.store.set_c5_freq(id, b.mixer.get_mix_rate());
	b.song()->get_sample(3)->set_sample_id(id);
	b.ui->refresh_all();
	b.h.key_tap(KEY_F3);
	b.screen()->set_current_sample(3);
	const int voice = b.mixer.get_max_voices() - 1;
	const int chunk = 256;
	auto mix = [&](int p_frames) {
		for (int done = 0; done < p_frames && b.mixer.is_voice_active(voice); done += chunk)
			b.mixer.process(chunk);
	};

	b.h.key_tap(KEY_Z, 0, 'z');
	// past a tick: the status line counts the voices the audio thread saw mixed
	mix(chunk * 4);
	ASSERT_TRUE(b.mixer.is_voice_active(voice)) << "the tap's sound ended at the release";
	int pos = b.mixer.get_voice_sample_pos(voice);
	EXPECT_GT(pos, 0);
	b.h.timer.advance(1000); // the indicator counts the preview voice
	EXPECT_EQ(b.status(), "Stopped, 1 Voices.");

	// a held key's repeats do not start it again; its release leaves it on
	b.h.key_press(KEY_X, 0, 'x');
	mix(chunk);
	int held_pos = b.mixer.get_voice_sample_pos(voice);
	ASSERT_GT(held_pos, 0);
	b.h.key_press(KEY_X, 0, 'x', true);
	EXPECT_GE(b.mixer.get_voice_sample_pos(voice), held_pos);
	b.h.key_release(KEY_X, 0, 'x');
	EXPECT_TRUE(b.mixer.is_voice_active(voice));

	// C-4 plays a sample at C-5 = mix rate at half speed: about 2 x frames
	mix(frames * 4);
	EXPECT_FALSE(b.mixer.is_voice_active(voice)) << "the sound outlived the sample";

	b.h.key_tap(KEY_Z, 0, 'z');
	mix(chunk);
	EXPECT_TRUE(b.mixer.is_voice_active(voice));
	b.h.key_tap(KEY_F8);
	EXPECT_FALSE(b.mixer.is_voice_active(voice));
}

TEST(SamplesTab, InstrumentChangesReachThePageAndThePageReportsItsOwn) {

	SamplesTabBench b;
	b.give_data(5, "Snare");
	b.ui->refresh_all();
	SampleScreen *screen = b.screen();

	// sample mode: the pattern editor's instrument is the shown sample
	b.ui->edit_mask_changed(5);
	EXPECT_EQ(screen->get_current_sample(), 5);
	EXPECT_EQ(screen->get_sample_list()->get_selected(0), 5);
	EXPECT_EQ(b.status(), "Sample mask changed to: 6 - \"Snare\"");

	// instrument mode: choosing a sample announces the instrument that plays it
	b.song()->set_use_instruments(true);
	b.song()->get_instrument(3)->set_sample_number(60, 7);
	b.song()->get_instrument(3)->set_name("Drums");
	screen->get_sample_list()->select(7, true);
	EXPECT_EQ(b.core()->editor->instrument_memory, 3);
	EXPECT_EQ(b.status(), "Instrument mask changed to: 4 - \"Drums\"");
}

TEST(SamplesTab, TheSamplesAndInstrumentsPagesKeepEachOthersListsCurrent) {

	SamplesTabBench b;
	b.song()->set_use_instruments(true);
	b.give_data(4, "Organ");
	b.ui->refresh_all();
	InstrumentScreen *instruments = dynamic_cast<InstrumentScreen *>(MainWindowParts(b.h.window).page(Interface::TAB_INSTRUMENTS));
	ASSERT_NE(instruments, nullptr);

	b.screen()->set_current_sample(4);
	b.screen()->file_menu_item(SampleScreen::FILE_MAKE_INSTRUMENT);
	EXPECT_EQ(text_of(instruments->get_instrument_list()->get_string(0)), "Organ");

	b.song()->get_sample(9)->set_name("From an instrument file");
	instruments->sample_list_changed.call();
	EXPECT_EQ(text_of(b.screen()->get_sample_list()->get_string(9)), "From an instrument file");
}

TEST(SamplesTab, AnEditCommandThatCannotRunSaysWhyOnTheStatusLine) {

	SamplesTabBench b;
	b.ui->refresh_all();
	b.screen()->set_current_sample(0); // no data
	b.screen()->edit_menu_item(SAMPLE_EDIT_REVERSE);
	EXPECT_EQ(b.status(), "No sample to edit");
}

TEST(SamplesTab, TheDefaultSampleFolderReachesTheSaveDialog) {

	SamplesTabBench b;
	TempDir dir;
	type_default_path(b.h, b.ui, true, dir.get_path());
	EXPECT_EQ(text_of(b.screen()->get_file_dialog()->get_current_dir()), dir.get_path());
}

} // namespace
