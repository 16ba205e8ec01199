/*
 * Tests the Patterns page as a user would drive it: keys, wheel, clicks and typed text go in
 * through the harness, and the results are read from the editing core, the song and the page's own
 * controls. The core holds the state and the scroll bars, pattern box and option fields mirror it,
 * so most tests check both directions: a change in the core reaches the control, and filling a
 * control does not write back as a new edit. Where a test writes a core field directly, the page
 * hears nothing of it until a key press or a sync, update or show call follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/base/window.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/spin_box.h"
#include "interface/order_list_editor.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_editor_rows.h"
#include "interface/pattern_screen.h"
#include "tests/interface/pattern_page_bench.h"

using GUI::Point;
using GUI::Rect;

namespace {

// The note value the piano test expects from the KB_VIRTUAL_PIANO_C0 key: four octaves of 12
// semitones, 4 * 12 = 48.
const int NOTE_C4 = 48;

// Copies the characters into a std::string, so that EXPECT_EQ compares contents and not pointers,
// and prints both texts on failure.
std::string text_of(const GUI::String &p_text) {
	return p_text.ascii().get_data();
}

} // namespace

// Gives each test a fresh bench and a page that is laid out and has its focus in the grid. The
// accessors below look the ranges up through the page on each call, so tests read the live state
// of the controls.
class PatternPage : public ::testing::Test {
protected:
	PatternPageBench b;
	PatternScreen *screen = nullptr;

	void SetUp() override {
		// The page works on the bench's core, so changes made through b.editor, b.song or b.player
		// are changes to what the page shows. The fixture hands the page to the harness and does
		// not delete it.
		screen = new PatternScreen(&b.core);
		b.h.set_root(screen);
		// Settling before the focus call gives the page its layout first; the visible row and
		// channel counts the tests rely on come from the grid's size.
		b.h.settle();
		screen->focus_pattern_editor();
		b.h.settle();
	}
	PatternEditor *grid() { return screen->get_pattern_editor(); }
	// The maximum is the pattern's length and the page is the number of visible rows, so the
	// largest value that can be reached is maximum minus page.
	GUI::RangeBase *rows_range() { return screen->get_row_scroll()->get_range(); }
	GUI::RangeBase *channels_range() { return screen->get_channel_scroll()->get_range(); }
	GUI::RangeBase *pattern_range() { return screen->get_pattern_spin()->get_range(); }
	int visible_rows() { return b.editor.get_visible_rows(); }
	// Enters a value the way a user does. Selecting the old text first makes the typed text
	// replace it: without that, typing 12 into a box showing 0 would add to the 0. Return is what
	// commits the text to the spin box's range.
	void type_into(GUI::SpinBox *p_spin, const std::string &p_text) {
		GUI::LineEdit *field = p_spin->get_line_edit();
		field->grab_focus();
		field->select_all();
		b.h.type_text(p_text);
		b.h.key_tap(KEY_RETURN);
	}
	// Entry 0 is the newest step, and the number in the text counts from 1, so entry 0 starts with
	// "1- ".
	std::string undo_text(int p_index) { return text_of(screen->get_undo_list()->get_string(p_index)); }
};

TEST_F(PatternPage, GridScrollBarsAndPatternBoxStartInStep) {

	EXPECT_GT(visible_rows(), 10);
	EXPECT_GT(b.editor.get_visible_channels(), 2);
	EXPECT_EQ(rows_range()->get_max(), 64);
	EXPECT_EQ(rows_range()->get_page(), visible_rows());
	EXPECT_EQ(channels_range()->get_max(), 64);
	EXPECT_EQ(channels_range()->get_page(), b.editor.get_visible_channels());
	// The maximum is itself a valid pattern number here: patterns run from 0 to 199.
	EXPECT_EQ(pattern_range()->get_max(), 199);
	ASSERT_NE(screen->get_options_window(), nullptr);
	EXPECT_FALSE(screen->get_options_window()->is_visible());
	EXPECT_TRUE(screen->get_order_list_column()->is_visible());
	EXPECT_EQ(screen->get_order_list_toggle()->get_direction(), GUI::RIGHT);
	EXPECT_TRUE(grid()->has_focus());

	// the grid, the order list and the row numbers lie side by side
	Rect g = b.h.frame_rect(grid());
	EXPECT_LT(b.h.frame_rect(screen->get_pattern_rows()).x, g.x);
	EXPECT_GT(b.h.frame_rect(screen->get_order_list()).x, g.x + g.w);
	// The row bar may touch the grid's right edge, hence the - 1, while the order list has to
	// start beyond it.
	EXPECT_GT(b.h.frame_rect(screen->get_row_scroll()).x, g.x + g.w - 1);
	EXPECT_GE(b.h.frame_rect(screen->get_channel_scroll()).y, g.y + g.h);
}

TEST_F(PatternPage, ScrollingKeysMoveBothBarsAndDraggedBarsMoveTheGrid) {

	// Several pages are needed because the cursor first travels through the rows already in view.
	// The assertion after them stops the test if the view is still at row 0, where a bar that
	// never moved would match as well.
	b.press_action(KB_CURSOR_PAGE_DOWN);
	b.press_action(KB_CURSOR_PAGE_DOWN);
	b.press_action(KB_CURSOR_PAGE_DOWN);
	ASSERT_GT(b.editor.first_visible_row, 0);
	EXPECT_EQ(rows_range()->get_value(), b.editor.first_visible_row);
	int first = b.editor.first_visible_row;

	// Puts the cursor beyond the last visible channel. The write alone scrolls nothing; the key
	// press that follows makes the editor bring the cursor into view, sideways too, although the
	// key itself only moves down.
	b.editor.cursor_channel = b.editor.get_visible_channels() + 1;
	b.press_action(KB_CURSOR_MOVE_DOWN);
	EXPECT_GT(b.editor.first_visible_channel, 0);
	EXPECT_EQ(channels_range()->get_value(), b.editor.first_visible_channel);
	// the bars' own value signals did not move the view again
	EXPECT_EQ(rows_range()->get_value(), b.editor.first_visible_row);
	// Not an exact match, since the step down may scroll the view further.
	EXPECT_GE(b.editor.first_visible_row, first);

	// dragging the channel bar scrolls the grid
	channels_range()->set_value(5);
	EXPECT_EQ(b.editor.first_visible_channel, 5);
	rows_range()->set_value(0);
	EXPECT_EQ(b.editor.first_visible_row, 0);

	// a 64-row pattern lets the row bar reach 64 minus the visible rows
	rows_range()->set_value(1000);
	EXPECT_EQ(rows_range()->get_value(), 64 - visible_rows());
}

TEST_F(PatternPage, TypedPatternNumberShowsItWithoutAnUndoStep) {

	// Pattern 12 gets a length of its own so that the row bar's maximum shows whether it was read
	// from the pattern just chosen.
	b.song.get_pattern(12)->set_length(100);
	type_into(screen->get_pattern_spin(), "12");
	EXPECT_EQ(b.editor.current_pattern, 12);
	EXPECT_EQ(b.editor.get_undo_count(), 0);
	EXPECT_EQ(rows_range()->get_max(), 100);

	// switching with the keys updates the box, which does not write back
	screen->focus_pattern_editor();
	b.press_action(KB_PATTERN_GOTO_NEXT_PATTERN);
	EXPECT_EQ(b.editor.current_pattern, 13);
	EXPECT_EQ(pattern_range()->get_value(), 13);
	EXPECT_EQ(rows_range()->get_max(), 64);
	EXPECT_EQ(b.editor.get_undo_count(), 1); // the key's own pattern switch
	EXPECT_EQ(undo_text(0), "1- 13 Pattern");

	// a refresh after the song changed as a whole writes the box, not the song
	b.editor.current_pattern = 40;
	// The box still holds 13 at this point. If filling it fed back into the editor, the current
	// pattern could change or a second undo step appear, which the next three checks rule out.
	screen->update_from_song();
	EXPECT_EQ(pattern_range()->get_value(), 40);
	EXPECT_EQ(b.editor.current_pattern, 40);
	EXPECT_EQ(b.editor.get_undo_count(), 1);
}

TEST_F(PatternPage, WheelScrollsByTheMinorHighlight) {

	// The interval is the wheel's step: one notch down goes from row 0 to 4, then down and up
	// again goes 4, 8, 4.
	b.song.set_row_highlight_minor(4);
	Point over_grid = b.h.center_of(grid());
	b.h.wheel(over_grid, false);
	EXPECT_EQ(b.editor.first_visible_row, 4);
	EXPECT_EQ(rows_range()->get_value(), 4);
	b.h.wheel(over_grid, false);
	b.h.wheel(over_grid, true);
	EXPECT_EQ(b.editor.first_visible_row, 4);

	// An interval of 0 leaves the wheel without a step, so the view stays where it is.
	b.song.set_row_highlight_minor(0);
	b.h.wheel(over_grid, false);
	EXPECT_EQ(b.editor.first_visible_row, 4);
}

TEST_F(PatternPage, OpeningEditingOptionsChangesNothing) {

	// These values are set before the window opens, because filling its controls can fire their
	// value signals. The checks below read the controls first and then the core and the song, to
	// show that the fill did not overwrite its own source.
	b.editor.cursor_step = 2;
	b.editor.instrument_mask = true;
	b.editor.volume_mask = false;
	b.editor.command_mask = true;
	b.song.set_row_highlight_major(12);
	b.song.set_row_highlight_minor(3);
	b.song.get_pattern(0)->set_length(48);

	// the key comes from the main window's global key handling
	int code = KeyBindList::get_bind_code(KB_PATTERN_OPTIONS_DIALOG);
	// A bind code packs the key and its modifier bits into one int; the mask separates them for
	// the two arguments. The true marks a press.
	screen->handle_key(0, code & KEY_CODE_MASK, true, false, code & ~KEY_CODE_MASK);
	GUI::Window *w = screen->get_options_window();
	ASSERT_TRUE(w->is_visible());
	EXPECT_EQ(screen->get_cursor_step_spin()->get_range()->get_value(), 2);
	EXPECT_EQ(screen->get_highlight_major_spin()->get_range()->get_value(), 12);
	EXPECT_EQ(screen->get_highlight_minor_spin()->get_range()->get_value(), 3);
	EXPECT_TRUE(screen->get_instrument_mask_button()->is_checked());
	EXPECT_FALSE(screen->get_volume_mask_button()->is_checked());
	EXPECT_TRUE(screen->get_command_mask_button()->is_checked());
	EXPECT_EQ(screen->get_pattern_length_spin()->get_range()->get_value(), 48);
	EXPECT_EQ(screen->get_apply_next_spin()->get_range()->get_value(), 0);
	EXPECT_EQ(b.editor.cursor_step, 2);
	EXPECT_EQ(b.song.get_row_highlight_major(), 12);
	EXPECT_EQ(b.song.get_row_highlight_minor(), 3);
	EXPECT_TRUE(b.editor.instrument_mask);
	EXPECT_FALSE(b.editor.volume_mask);

	// centred over the grid
	Rect g = b.h.frame_rect(grid());
	Point size = w->get_size();
	// Half of the leftover space goes on either side: a window 300 wide over a grid 500 wide
	// starts 100 to the right of the grid's edge.
	EXPECT_EQ(w->get_pos(), g.get_pos() + Point((g.w - size.x) / 2, (g.h - size.y) / 2));
}

TEST_F(PatternPage, CursorStepAndMasksReachTheEditingCore) {

	screen->show_options();
	EXPECT_EQ(screen->get_cursor_step_spin()->get_range()->get_max(), 16);
	type_into(screen->get_cursor_step_spin(), "3");
	EXPECT_EQ(b.editor.cursor_step, 3);
	b.click_on(screen->get_instrument_mask_button());
	// The mask's starting state is not assumed. One click toggles it, and a second follows only if
	// the first turned it on, so it ends up off either way.
	bool instrument_mask = b.editor.instrument_mask;
	EXPECT_EQ(instrument_mask, screen->get_instrument_mask_button()->is_checked());
	if (instrument_mask) // make sure it is off
		b.click_on(screen->get_instrument_mask_button());
	EXPECT_FALSE(b.editor.instrument_mask);
	// the highlight intervals go to the song at once
	type_into(screen->get_highlight_minor_spin(), "8");
	EXPECT_EQ(b.song.get_row_highlight_minor(), 8);
	EXPECT_EQ(screen->get_highlight_major_spin()->get_range()->get_max(), 128);
	screen->get_options_window()->hide();

	// With a remembered instrument of 4, a working mask would put 4 into the cell; the 255 checked
	// at the end is therefore due to the mask being off.
	b.editor.instrument_memory = 4;
	screen->focus_pattern_editor();
	b.editor.cursor_row = 0;
	b.editor.cursor_field = EditorCore::FIELD_NOTE;
	// With a cursor step of 3 the two presses land on rows 0 and 3 and leave the cursor on 6, with
	// row 1 skipped.
	b.press_action(KB_VIRTUAL_PIANO_C0, 'z');
	b.press_action(KB_VIRTUAL_PIANO_C0, 'z');
	EXPECT_EQ(b.get(0, 0).note, NOTE_C4);
	EXPECT_EQ(b.get(0, 3).note, NOTE_C4);
	EXPECT_EQ(b.get(0, 1).note, Note::EMPTY);
	EXPECT_EQ(b.editor.cursor_row, 6);
	EXPECT_EQ(b.get(0, 0).instrument, 255); // the instrument mask is off
}

TEST_F(PatternPage, ApplyLengthToTheNextPatternsStopsAtTheLast) {

	b.song.get_pattern(197)->set_length(64);
	b.editor.current_pattern = 198;
	// The current pattern was written directly, so the page has to be brought in step before the
	// options are filled from it.
	screen->sync_pattern();
	screen->show_options();
	screen->get_pattern_length_spin()->get_range()->set_value(100);
	// Three further patterns after 198 would reach 201, but 199 is the last, so only 198 and 199
	// change. Pattern 197 lies before the start and keeps its 64 rows.
	screen->get_apply_next_spin()->get_range()->set_value(3);
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_FALSE(screen->get_options_window()->is_visible());
	EXPECT_EQ(b.song.get_pattern(197)->get_length(), 64);
	EXPECT_EQ(b.song.get_pattern(198)->get_length(), 100);
	EXPECT_EQ(b.song.get_pattern(199)->get_length(), 100);
	EXPECT_EQ(b.editor.get_undo_count(), 0); // no undo for a length
	EXPECT_EQ(rows_range()->get_max(), 100);
}

TEST_F(PatternPage, ApplyLengthMovesTheRowBarsEnd) {

	b.editor.cursor_row = 60;
	b.editor.clamp_cursor_and_view();
	screen->show_options();
	// Set but not applied: hiding the window drops the 16, and the next opening reads the length
	// from the pattern again.
	screen->get_pattern_length_spin()->get_range()->set_value(16);
	screen->get_apply_next_spin()->get_range()->set_value(0);
	screen->get_options_window()->hide();
	screen->show_options(); // the fill puts back the current length and 0
	EXPECT_EQ(screen->get_pattern_length_spin()->get_range()->get_value(), 64);
	screen->get_pattern_length_spin()->get_range()->set_value(128);
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_EQ(b.song.get_pattern(0)->get_length(), 128);
	EXPECT_EQ(b.song.get_pattern(1)->get_length(), 64);
	rows_range()->set_value(1000);
	EXPECT_EQ(rows_range()->get_value(), 128 - visible_rows());

	// shorter than the cursor: the cursor comes back into the pattern
	b.editor.cursor_row = 120;
	screen->show_options();
	screen->get_pattern_length_spin()->get_range()->set_value(16);
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_EQ(b.song.get_pattern(0)->get_length(), 16);
	EXPECT_LT(b.editor.cursor_row, 16);
}

// An XM pattern of 8 rows: the field shows 8, and Apply pressed after
// another option (or with only "Apply Next" set) keeps every length; a
// length typed in is applied, down to 1 row.
TEST_F(PatternPage, ApplyChangesLengthsOnlyWhenTheLengthWasChanged) {

	// The two lengths differ so that an unwanted apply would show: with "Apply Next" at 1, pattern
	// 1 would turn from 12 rows into 8.
	b.song.get_pattern(0)->set_length(8);
	b.song.get_pattern(1)->set_length(12);
	screen->sync_pattern();
	screen->show_options();
	EXPECT_EQ(screen->get_pattern_length_spin()->get_range()->get_value(), 8);
	type_into(screen->get_highlight_minor_spin(), "2");
	screen->get_apply_next_spin()->get_range()->set_value(1);
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_FALSE(screen->get_options_window()->is_visible());
	EXPECT_EQ(b.song.get_pattern(0)->get_length(), 8);
	EXPECT_EQ(b.song.get_pattern(1)->get_length(), 12);

	// a length typed after an earlier opening does not carry over
	screen->show_options();
	// Reopening has to reset both the field and the note that it was changed; otherwise Apply
	// would write a length here.
	screen->get_pattern_length_spin()->get_range()->set_value(5);
	screen->get_options_window()->hide();
	screen->show_options();
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_EQ(b.song.get_pattern(0)->get_length(), 8);

	// Opening again puts "Apply Next" back to 0, so the typed length reaches pattern 0 alone.
	screen->show_options();
	type_into(screen->get_pattern_length_spin(), "1");
	b.click_on(BlockFinder::find(screen->get_options_window(), "Apply"));
	EXPECT_EQ(b.song.get_pattern(0)->get_length(), 1);
	EXPECT_EQ(b.song.get_pattern(1)->get_length(), 12);
}

TEST_F(PatternPage, VolumeScaleEntryInTheUndoListAndUndo) {

	b.set(0, 0, Note(NOTE_C4, 0, 64));
	b.set(0, 1, Note(NOTE_C4, 0, 40));
	b.mark_block(0, 0, 0, 3);
	b.press_action(KB_PATTERN_BLOCK_AMPLIFY_VOLUMES);
	// The text goes to the field the action opened. It is a percentage: 64 * 50 / 100 = 32.
	b.h.type_text("50");
	b.h.key_tap(KEY_RETURN);
	EXPECT_EQ(b.get(0, 0).volume, 32);
	ASSERT_EQ(screen->get_undo_list()->get_string_count(), 1);
	EXPECT_EQ(undo_text(0), "1- 0 Volume Scale");
	EXPECT_EQ(screen->get_undo_list()->get_selected(), 0);

	// Undo works on the selected entry, which is the newest one. It does not remove that entry but
	// adds one of its own, so the list grows to two and the older step moves to number 2.
	b.click_on(BlockFinder::find(screen, "Undo"));
	EXPECT_EQ(b.get(0, 0).volume, 64);
	EXPECT_EQ(b.get(0, 1).volume, 40);
	ASSERT_EQ(screen->get_undo_list()->get_string_count(), 2);
	EXPECT_EQ(undo_text(0), "1- UNDO: 0 Volume Scale");
	EXPECT_EQ(undo_text(1), "2- 0 Volume Scale");
}

TEST_F(PatternPage, UndoListNamesEveryOperation) {

	// The steps are pushed straight into the core, so the list has to be refreshed by hand. The
	// fourth argument marks a step as made by an undo and gives the "UNDO: " prefix.
	b.editor.push_undo(5, b.song.get_pattern(5), EditorCore::UNDO_RAISE, false, true);
	b.editor.push_undo(7, b.song.get_pattern(7), EditorCore::UNDO_REASSIGN_NOTES, true, true);
	screen->update_undo_list();
	EXPECT_EQ(undo_text(0), "1- UNDO: 7 Reassign Notes");
	EXPECT_EQ(undo_text(1), "2- 5 Raise");
	// an undo with nothing selected does nothing
	screen->get_undo_list()->clear();
	int pushes = b.editor.get_undo_push_count();
	b.click_on(BlockFinder::find(screen, "Undo"));
	EXPECT_EQ(b.editor.get_undo_push_count(), pushes);
}

TEST_F(PatternPage, OrderListToggleAndFocusKeys) {

	screen->toggle_order_list();
	EXPECT_FALSE(screen->get_order_list_column()->is_visible());
	EXPECT_EQ(screen->get_order_list_toggle()->get_direction(), GUI::LEFT);
	b.h.settle();
	// the grid takes the room
	EXPECT_GT(b.editor.get_visible_channels(), 0);

	screen->focus_order_list();
	EXPECT_TRUE(screen->get_order_list_column()->is_visible());
	EXPECT_EQ(screen->get_order_list_toggle()->get_direction(), GUI::RIGHT);
	EXPECT_TRUE(screen->get_order_list()->has_focus());

	int hide = KeyBindList::get_bind_code(KB_PATTERN_HIDE_ORDERLIST);
	screen->handle_key(0, hide & KEY_CODE_MASK, true, false, hide & ~KEY_CODE_MASK);
	EXPECT_FALSE(screen->get_order_list_column()->is_visible());
	EXPECT_TRUE(grid()->has_focus());
	// already hidden: only the focus moves
	screen->get_order_list_toggle()->grab_focus();
	screen->handle_key(0, hide & KEY_CODE_MASK, true, false, hide & ~KEY_CODE_MASK);
	EXPECT_FALSE(screen->get_order_list_column()->is_visible());
	EXPECT_TRUE(grid()->has_focus());

	// the arrow button toggles as well; a release does nothing
	b.click_on(screen->get_order_list_toggle());
	EXPECT_TRUE(screen->get_order_list_column()->is_visible());
	screen->handle_key(0, hide & KEY_CODE_MASK, false, false, hide & ~KEY_CODE_MASK);
	EXPECT_TRUE(screen->get_order_list_column()->is_visible());

	int follow = KeyBindList::get_bind_code(KB_PATTERN_TOGGLE_SONG_FOLLOW);
	bool was = b.editor.song_follow;
	screen->handle_key(0, follow & KEY_CODE_MASK, true, false, follow & ~KEY_CODE_MASK);
	EXPECT_NE(b.editor.song_follow, was);
}

TEST_F(PatternPage, DoubleClickOnAnOrderShowsItsPattern) {

	b.song.set_order(0, 3);
	b.song.get_pattern(3)->set_length(32);
	OrderListEditor *list = screen->get_order_list();
	// Six characters in is x = 48, and y = 5 falls within the first row, which is 15 high, so the
	// click hits order 0.
	b.h.double_click(b.h.at(list, Point(6 * PatternPageBench::CHAR_W, 5)));
	EXPECT_EQ(b.editor.current_pattern, 3);
	EXPECT_EQ(pattern_range()->get_value(), 3);
	EXPECT_EQ(rows_range()->get_max(), 32);
}

TEST_F(PatternPage, FollowingThePlayPosition) {

	b.song.set_order(0, 2);
	b.song.set_order(1, 3);
	// At speed 1 a row lasts one tick, so tick counts below can be read as rows.
	b.song.set_speed(1);
	b.editor.song_follow = true;
	b.player.play_song_from_order(0);
	b.player.tick();
	screen->update_playback_position();
	EXPECT_EQ(b.editor.current_pattern, 2);
	EXPECT_EQ(pattern_range()->get_value(), 2);
	EXPECT_EQ(b.editor.cursor_row, b.player.get_current_row());

	// the view follows the row down the pattern, and the bar with it
	for (int i = 0; i < 50; i++)
		b.player.tick();
	screen->update_playback_position();
	EXPECT_EQ(b.editor.cursor_row, b.player.get_current_row());
	EXPECT_GT(b.editor.first_visible_row, 0);
	EXPECT_EQ(rows_range()->get_value(), b.editor.first_visible_row);
	EXPECT_EQ(screen->get_order_list()->get_played_order(), 0);

	for (int i = 0; i < 20; i++)
		b.player.tick();
	screen->update_playback_position();
	EXPECT_EQ(b.player.get_current_pattern(), 3);
	EXPECT_EQ(b.editor.current_pattern, 3);
	EXPECT_EQ(pattern_range()->get_value(), 3);
	EXPECT_EQ(screen->get_order_list()->get_played_order(), 1);
	EXPECT_EQ(rows_range()->get_value(), b.editor.first_visible_row);
	EXPECT_EQ(b.editor.get_undo_count(), 0);

	// without follow only the markers move
	b.editor.song_follow = false;
	// The player moves on five rows, and the cursor has to stay on the row saved here.
	int row = b.editor.cursor_row;
	for (int i = 0; i < 5; i++)
		b.player.tick();
	screen->update_playback_position();
	EXPECT_EQ(b.editor.cursor_row, row);
	EXPECT_NE(b.player.get_current_row(), row);
}
