/*
 * Checks how the instrument page is wired into the whole main window: its tab, key presses, the
 * default path and the samples page. The tests change the song directly or press bound keys
 * through the harness, then read the result from the widgets or from the tracker core. A direct
 * change to the song needs refresh_all() before the widgets show it. Changes made through the
 * page's own menu are expected to reach the other page without that call.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/sample_manager.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/list.h"
#include "gui/widgets/tab_bar.h"
#include "interface/config_api.h"
#include "interface/instrument_screen.h"
#include "interface/interface.h"
#include "interface/pl_skin.h"
#include "interface/sample_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"
#include "tests/temp_dir.h"

namespace {

// The whole main window in the headless harness, with the Instruments page.
struct InstrumentsTab : public ::testing::Test {
	// Must stay the first member, since the pointers below are initialised from it.
	MainWindowBench bench{ WidgetHarness::PAINTER_SURFACE, true };
	WidgetHarness *h = &bench.h;
	Interface *ui = bench.ui;
	// The cast gives null when the page is missing or of another type; the first test asserts that
	// it is not.
	InstrumentScreen *screen = dynamic_cast<InstrumentScreen *>(MainWindowParts(h->window).page(Interface::TAB_INSTRUMENTS));

	TrackerCore *core() { return ui->get_tracker_core(); }
	Song *song() { return core()->song; }
	void press_action(int p_action, bool p_pressed) {
		// A bind code packs the key and its modifiers into one number. The mask splits them into
		// the two arguments the harness takes.
		int code = KeyBindList::get_bind_code(p_action);
		if (p_pressed)
			h->key_press(code & KEY_CODE_MASK, code & ~KEY_CODE_MASK);
		else
			h->key_release(code & KEY_CODE_MASK, code & ~KEY_CODE_MASK);
	}
};

} // namespace

TEST_F(InstrumentsTab, TheTabHoldsTheScreenShownInInstrumentModeOnly) {

	ASSERT_NE(screen, nullptr);
	GUI::TabBar *tabs = ui->get_tab_bar();
	EXPECT_FALSE(tabs->is_tab_visible(Interface::TAB_INSTRUMENTS));

	// a song in instrument mode: the tab shows and the list holds the names
	song()->set_use_instruments(true);
	song()->get_instrument(1)->set_name("Strings");
	ui->refresh_all();
	EXPECT_TRUE(tabs->is_tab_visible(Interface::TAB_INSTRUMENTS));
	// Row and instrument index agree, so instrument 1 is read from row 1.
	EXPECT_EQ(utf8_of(screen->get_instrument_list()->get_string(1)), "Strings");

	press_action(KB_GLOBAL_GO_TO_INSTRUMENTS_SCREEN, true);
	press_action(KB_GLOBAL_GO_TO_INSTRUMENTS_SCREEN, false);
	EXPECT_EQ(tabs->get_tab(), Interface::TAB_INSTRUMENTS);
	EXPECT_TRUE(screen->is_visible());
	EXPECT_EQ(h->window->get_focus(), screen->get_instrument_list());
}

TEST_F(InstrumentsTab, ShellKeysAndInstrumentChangesReachTheScreen) {

	song()->set_use_instruments(true);
	ui->refresh_all();
	ui->get_tab_bar()->set_tab(Interface::TAB_INSTRUMENTS);
	h->settle();

	// the pattern editor's instrument becomes the page's
	ui->edit_mask_changed(6);
	EXPECT_EQ(screen->get_current_instrument(), 6);
	EXPECT_EQ(screen->get_instrument_list()->get_selected(), 6);

	// a piano key that no widget takes is previewed; its release ends it
	press_action(KB_VIRTUAL_PIANO_C0 + 4, true); // E at octave 4
	// The first piano key is note 48 here, so an offset of 4 gives note 52.
	EXPECT_TRUE(core()->note_preview->is_held(52));
	press_action(KB_VIRTUAL_PIANO_C0 + 4, false);
	EXPECT_FALSE(core()->note_preview->is_held(52));
}

TEST_F(InstrumentsTab, TheInstrumentPathOpensTheFileDialogThere) {

	TempDir dir;
	type_default_path(*h, ui, false, dir.get_path());
	GUI::FileDialog *dialog = screen->get_file_dialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(utf8_of(dialog->get_current_dir()), dir.get_path());
}

TEST_F(InstrumentsTab, SamplesEmptiedByTheInstrumentPageLeaveTheSamplesList) {

	song()->set_use_instruments(true);
	Sample *sample = song()->get_sample(0);
	sample->set_sample_id(SampleManager::get_singleton()->create(false, false, 16));
	sample->set_name("Bell");
	// Clearing with samples works from the note map, so the instrument has to use sample 0 for it
	// to be emptied.
	for (int n = 0; n < 120; n++)
		song()->get_instrument(0)->set_sample_number(n, 0);
	ui->refresh_all();
	SampleScreen *samples = dynamic_cast<SampleScreen *>(MainWindowParts(h->window).page(Interface::TAB_SAMPLES));
	ASSERT_NE(samples, nullptr);
	// Confirms that the name was on show beforehand; otherwise the empty row at the end would
	// prove nothing.
	EXPECT_EQ(utf8_of(samples->get_sample_list()->get_string(0)), "Bell");

	screen->file_menu_item(InstrumentScreen::FILE_CLEAR_WITH_SAMPLES);
	EXPECT_TRUE(sample->get_sample_id().is_null());
	// No refresh_all() was called after the menu command, so the samples page must have been told
	// of the change.
	EXPECT_EQ(utf8_of(samples->get_sample_list()->get_string(0)), "");
}
