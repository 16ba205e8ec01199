/*
 * Drives the Patterns tab inside a complete main window and checks keyboard focus, the indicator
 * timer and the undo list. Each test builds its own bench, which finds the page through the parts
 * of the window. The tests act by key presses through the harness, by moving the harness timer
 * forward or by direct calls on the tracker core, and read the outcome from the page's widgets and
 * from the editor core.
 */
#include <gtest/gtest.h>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/tracker_core.h"
#include "gui/base/keyboard.h"
#include "gui/base/window.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "interface/order_list_editor.h"
#include "interface/pattern_editor.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/spin_box.h"
#include "interface/pattern_screen.h"
#include "interface/pl_skin.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"

namespace {

// The main window with its Patterns tab.
struct PatternsTabBench : MainWindowBench {
	PatternsTabBench() :
			MainWindowBench(WidgetHarness::PAINTER_RECORDING, false, GUI::Point(800, 600)) {}
	PatternScreen *screen() { return dynamic_cast<PatternScreen *>(MainWindowParts(h.window).page(Interface::TAB_PATTERNS)); }
	void press(int p_action) {
		// The key is looked up from the binding at run time, so the tests hold whatever key the
		// action is bound to. The bits inside KEY_CODE_MASK are sent as the key, the remaining
		// bits as its modifiers.
		int code = KeyBindList::get_bind_code(p_action);
		h.key_press(code & KEY_CODE_MASK, code & ~KEY_CODE_MASK);
	}
};

} // namespace

TEST(InterfacePatterns, ThePatternsTabIsThePatternScreen) {

	PatternsTabBench b;
	PatternScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	EXPECT_TRUE(screen->is_visible());
	EXPECT_GT(b.core()->editor->get_visible_rows(), 0);
	EXPECT_GT(b.core()->editor->get_visible_channels(), 0);

	// the orders key focuses the order list, the pattern key the grid
	b.press(KB_GLOBAL_GO_TO_PATTERN_SCREEN_ORDERS);
	EXPECT_TRUE(screen->get_order_list()->has_focus());
	b.press(KB_GLOBAL_GO_TO_PATTERN_SCREEN_PATTERN);
	EXPECT_TRUE(screen->get_pattern_editor()->has_focus());

	// keys the grid does not take reach the page through the main window
	b.press(KB_PATTERN_OPTIONS_DIALOG);
	ASSERT_NE(screen->get_options_window(), nullptr);
	EXPECT_TRUE(screen->get_options_window()->is_visible());
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(screen->get_options_window()->is_visible());
}

TEST(InterfacePatterns, TheIndicatorTimerFollowsThePlayer) {

	PatternsTabBench b;
	PatternScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	Song *song = b.core()->song;
	// Order 0 holds pattern 5, so the two numbers differ: below, the editor and the spin box must
	// show 5 while the order list must show 0.
	song->set_order(0, 5);
	b.core()->editor->song_follow = true;
	b.core()->player->play_song_from_order(0);
	b.h.timer.advance(Interface::INDICATOR_INTERVAL_MS + 1);
	EXPECT_EQ(b.core()->editor->current_pattern, 5);
	EXPECT_EQ(screen->get_pattern_spin()->get_range()->get_value(), 5);
	EXPECT_EQ(screen->get_order_list()->get_played_order(), 0);
	b.core()->player->stop();
}

TEST(InterfacePatterns, AWholeSongRefreshLeavesNoUndoEntryOfTheSongBefore) {

	PatternsTabBench b;
	PatternScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	EditorCore *editor = b.core()->editor;
	editor->push_undo(3, b.core()->song->get_pattern(3), EditorCore::UNDO_RAISE, false, true);
	screen->update_undo_list();
	ASSERT_EQ(screen->get_undo_list()->get_string_count(), 1);

	b.ui->refresh_all();
	EXPECT_EQ(editor->get_undo_count(), 0);
	EXPECT_EQ(screen->get_undo_list()->get_string_count(), 0);
	// The undo count is already 0 here, so the push count is what tells whether the undo call
	// recorded anything.
	int pushes = editor->get_undo_push_count();
	editor->undo(0); // nothing left to write back
	EXPECT_EQ(editor->get_undo_push_count(), pushes);
}
