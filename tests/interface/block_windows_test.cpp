/*
 * Drives a pattern grid through key actions, typed text and button clicks, then checks the notes
 * in the song, the visibility of the three block windows and the undo reports. Every test gets a
 * fresh bench from the fixture, with the grid placed in a window and focused before the test body
 * runs. Most tests write notes, mark a block and open a window by its key action, since the apply
 * steps work on the marked block; a few call the apply method directly. Notes are addressed as
 * track, then row. Field values and note selections live in the windows, so they carry over from
 * one opening to the next within a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/base/container.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/spin_box.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_transpose.h"
#include "tests/interface/pattern_page_bench.h"

using GUI::Point;
using GUI::Rect;

namespace {

// Notes count semitones, twelve to an octave: 48 is 4 * 12 + 0 and 59 is 4 * 12 + 11, the first
// and last note of the same octave.
const int NOTE_C4 = 48;
const int NOTE_B4 = 59;

} // namespace

// The grid alone in a window, with its Volume Scale, Time Scale and note
// reassign windows.
class BlockWindows : public ::testing::Test {
protected:
	PatternPageBench b;
	PatternEditor *grid = nullptr;
	SignalCounter undo;

	void SetUp() override {
		grid = b.h.place(new PatternEditor(&b.editor), Rect(Point(10, 10), Point(4 * PatternPageBench::GRID_COLUMN_W, 20 * PatternPageBench::GRID_ROW_H)));
		// Connected before a test does anything, so undo.count can be compared with absolute
		// numbers, such as 1 after the first apply.
		grid->undo_list_changed.connect(&undo, &SignalCounter::bump);
		grid->grab_focus();
		b.h.settle();
	}
	GUI::RangeBase *range(GUI::SpinBox *p_spin) { return p_spin->get_range(); }
	// ASSERT_NE leaves only the function it stands in. When the button is missing this helper
	// returns without clicking, the failure is recorded and the calling test still runs on.
	void click_button(GUI::Window *p_window, const char *p_text) {
		GUI::Button *button = BlockFinder::find(p_window, p_text);
		ASSERT_NE(button, nullptr) << p_text;
		b.click_on(button);
	}
	// transpose window selections as one text, "C:C# C#:D ..."
	std::string mapping() {
		// The place in the text is the source semitone and the name there is its target. Each name
		// is followed by a blank, the last one too, so untouched selections read "C C# D D# E F F#
		// G G# A A# B ".
		std::string s;
		for (int i = 0; i < PatternTranspose::SEMITONES; i++) {
			int sel = grid->get_transpose_window()->get_note_selector(i)->get_selected();
			s += std::string(PatternTranspose::get_note_name(sel)) + " ";
		}
		return s;
	}
};

TEST_F(BlockWindows, BuiltHiddenWhenTheGridIsInAWindow) {

	ASSERT_NE(grid->get_volume_scale_window(), nullptr);
	ASSERT_NE(grid->get_time_scale_window(), nullptr);
	ASSERT_NE(grid->get_transpose_window(), nullptr);
	EXPECT_FALSE(grid->get_volume_scale_window()->is_visible());
	EXPECT_FALSE(grid->get_time_scale_window()->is_visible());
	EXPECT_FALSE(grid->get_transpose_window()->is_visible());
	// The window hangs in the top window and not in the grid.
	EXPECT_EQ(grid->get_volume_scale_window()->get_parent(), b.h.window);
	EXPECT_EQ(range(grid->get_amplify_spin())->get_value(), 100);
	EXPECT_EQ(range(grid->get_amplify_spin())->get_max(), 500);
	// Three characters are enough for the largest value, 500.
	EXPECT_EQ(grid->get_amplify_spin()->get_line_edit()->get_max_length(), 3);
	EXPECT_DOUBLE_EQ(range(grid->get_total_stretch_spin())->get_min(), 0.01);
	EXPECT_EQ(range(grid->get_offset_spin())->get_min(), -1000);
	for (int i = 0; i < PatternTranspose::SEMITONES; i++)
		EXPECT_EQ(grid->get_transpose_window()->get_note_selector(i)->get_selected(), i);
}

TEST_F(BlockWindows, VolumeScaleByTypedPercentOnReturn) {

	// At 50 percent 64 becomes 32, a note without volume counts as 64 and also becomes 32, and 40
	// becomes 20. The note in track 1 keeps its 64.
	b.set(0, 0, Note(NOTE_C4, 0, 64));
	b.set(0, 1, Note(NOTE_C4)); // no volume: taken as 64
	b.set(0, 2, Note(NOTE_C4, 0, 40));
	b.set(1, 4, Note(NOTE_C4, 0, 64)); // outside the block
	b.mark_block(0, 0, 0, 3);

	b.press_action(KB_PATTERN_BLOCK_AMPLIFY_VOLUMES);
	GUI::Window *w = grid->get_volume_scale_window();
	ASSERT_TRUE(w->is_visible());
	GUI::LineEdit *field = grid->get_amplify_spin()->get_line_edit();
	EXPECT_TRUE(field->has_focus());
	EXPECT_EQ(field->get_selection_begin(), 0);
	EXPECT_EQ(field->get_selection_end(), 3); // "100" selected, typing replaces it

	// RETURN in this field both takes the typed number and applies it, unlike the fields of the
	// time scale window, where it leaves the window open.
	b.h.type_text("50");
	b.h.key_tap(KEY_RETURN);
	EXPECT_FALSE(w->is_visible());
	EXPECT_EQ(b.get(0, 0).volume, 32);
	EXPECT_EQ(b.get(0, 1).volume, 32);
	EXPECT_EQ(b.get(0, 2).volume, 20);
	EXPECT_EQ(b.get(1, 4).volume, 64);
	EXPECT_EQ(undo.count, 1);
	EXPECT_EQ(b.editor.get_undo_op(0), EditorCore::UNDO_VOLUME_SCALE);

	// the value stays for the next opening; "Apply" does what RETURN does
	b.press_action(KB_PATTERN_BLOCK_AMPLIFY_VOLUMES);
	EXPECT_EQ(range(grid->get_amplify_spin())->get_value(), 50);
	click_button(w, "Apply");
	EXPECT_FALSE(w->is_visible());
	// The second pass works on the result of the first: 50 percent of 32 is 16.
	EXPECT_EQ(b.get(0, 0).volume, 16);
	EXPECT_EQ(undo.count, 2);
}

TEST_F(BlockWindows, VolumeScaleOfZeroPercentChangesNothing) {

	b.set(0, 0, Note(NOTE_C4, 0, 64));
	b.mark_block(0, 0, 0, 3);
	// Taken after the note and the block are set up, so that only the apply could change the
	// number.
	int pushes = b.editor.get_undo_push_count();
	range(grid->get_amplify_spin())->set_value(0);
	grid->volume_scale_apply();
	EXPECT_EQ(b.get(0, 0).volume, 64);
	EXPECT_EQ(b.editor.get_undo_push_count(), pushes);
}

TEST_F(BlockWindows, LinearTimeScaleUsesTheTotalStretchOnly) {

	// Three notes on neighbouring rows show the stretch: with a factor of 2 the rows 0, 1 and 2
	// become 0, 2 and 4. All of them stay inside the block of eight rows.
	b.set(0, 0, Note(NOTE_C4));
	b.set(0, 1, Note(NOTE_C4 + 1));
	b.set(0, 2, Note(NOTE_C4 + 2));
	b.mark_block(0, 0, 0, 7);

	b.press_action(KB_PATTERN_BLOCK_TIME_SCALE);
	EXPECT_TRUE(grid->get_stretch_curve_box()->is_visible());
	EXPECT_FALSE(grid->is_time_scale_linear());
	// Values that differ from 1 are left in the two curve fields on purpose. The linear scaling
	// below has to ignore them, and the last lines check that they were not reset.
	range(grid->get_initial_stretch_spin())->set_value(3.0);
	range(grid->get_final_stretch_spin())->set_value(0.5);
	// Hiding the window applies nothing; the single undo report counted further down relies on
	// that.
	grid->get_time_scale_window()->hide();

	b.press_action(KB_PATTERN_BLOCK_TIME_SCALE_LINEAR);
	GUI::Window *w = grid->get_time_scale_window();
	ASSERT_TRUE(w->is_visible());
	EXPECT_FALSE(grid->get_stretch_curve_box()->is_visible());
	EXPECT_TRUE(grid->is_time_scale_linear());
	range(grid->get_total_stretch_spin())->set_value(2.0);
	// RETURN in a field only sets its value
	grid->get_offset_spin()->get_line_edit()->grab_focus();
	b.h.key_tap(KEY_RETURN);
	EXPECT_TRUE(w->is_visible());

	click_button(w, "Scale");
	EXPECT_FALSE(w->is_visible());
	EXPECT_EQ(b.get(0, 0).note, NOTE_C4);
	EXPECT_EQ(b.get(0, 2).note, NOTE_C4 + 1);
	EXPECT_EQ(b.get(0, 4).note, NOTE_C4 + 2);
	// Row 1 is empty because its note went to row 2 and nothing was stretched onto it.
	EXPECT_EQ(b.get(0, 1).note, Note::EMPTY);
	EXPECT_EQ(undo.count, 1);
	EXPECT_EQ(b.editor.get_undo_op(0), EditorCore::UNDO_TIME_SCALE);

	// the hidden fields kept their values
	b.press_action(KB_PATTERN_BLOCK_TIME_SCALE);
	EXPECT_DOUBLE_EQ(range(grid->get_initial_stretch_spin())->get_value(), 3.0);
	EXPECT_DOUBLE_EQ(range(grid->get_final_stretch_spin())->get_value(), 0.5);
}

TEST_F(BlockWindows, TimeScaleOffsetMovesTheBlock) {

	b.set(0, 1, Note(NOTE_C4));
	b.mark_block(0, 0, 0, 3);
	b.press_action(KB_PATTERN_BLOCK_TIME_SCALE);
	// All three factors are 1, so the offset alone moves the note.
	range(grid->get_initial_stretch_spin())->set_value(1.0);
	range(grid->get_final_stretch_spin())->set_value(1.0);
	range(grid->get_total_stretch_spin())->set_value(1.0);
	// An offset equal to the song's speed is one row. Twice the speed takes the note from row 1 to
	// row 3.
	range(grid->get_offset_spin())->set_value(2 * b.song.get_speed());
	grid->time_scale_apply();
	EXPECT_EQ(b.get(0, 1).note, Note::EMPTY);
	EXPECT_EQ(b.get(0, 3).note, NOTE_C4);

	// without a block the apply still reports the undo list and hides
	b.editor.unmark_block();
	// The first apply has already been counted. The offset is still set, so the note on row 3
	// would move if the apply touched it without a block.
	undo.count = 0;
	b.press_action(KB_PATTERN_BLOCK_TIME_SCALE_LINEAR);
	grid->time_scale_apply();
	EXPECT_FALSE(grid->get_time_scale_window()->is_visible());
	EXPECT_EQ(undo.count, 1);
	EXPECT_EQ(b.get(0, 3).note, NOTE_C4);
}

TEST_F(BlockWindows, ReassignRaiseKeepsEachNoteInItsOctave) {

	b.set(0, 0, Note(NOTE_C4, 2, 30));
	// The top note of the octave is the interesting one. Raised, its semitone 11 maps to 0 while
	// the octave stays 4, so 59 becomes 4 * 12 + 0 = 48.
	b.set(0, 1, Note(NOTE_B4));
	// Cut and off are no pitches and have to pass through the mapping unchanged.
	b.set(0, 2, Note(Note::CUT));
	b.set(0, 3, Note(Note::OFF));
	b.set(0, 5, Note(NOTE_C4));
	b.mark_block(0, 0, 0, 4);
	SignalCounter reassigned;
	grid->get_transpose_window()->notes_reassigned.connect(&reassigned, &SignalCounter::bump);

	b.press_action(KB_PATTERN_REASSIGN_NOTES_MENU);
	PatternTranspose *w = grid->get_transpose_window();
	ASSERT_TRUE(w->is_visible());
	EXPECT_TRUE(w->get_apply_button()->has_focus());

	click_button(w, "Raise");
	EXPECT_EQ(mapping(), "C# D D# E F F# G G# A A# B C ");
	EXPECT_TRUE(w->is_visible());
	// Remembered here so that the comparison after "Apply" counts that click alone, whatever was
	// reported before.
	int undo_reports = undo.count;
	click_button(w, "Apply");
	EXPECT_FALSE(w->is_visible());
	EXPECT_EQ(reassigned.count, 1);
	// the new undo step is reported at once: the Operations list shows it
	// without waiting for the next key
	EXPECT_EQ(undo.count, undo_reports + 1);
	EXPECT_EQ(b.get(0, 0).note, NOTE_C4 + 1);
	EXPECT_EQ(b.get(0, 0).instrument, 2);
	EXPECT_EQ(b.get(0, 0).volume, 30);
	EXPECT_EQ(b.get(0, 1).note, 48); // B-4 becomes C-4, not C-5
	EXPECT_EQ(b.get(0, 2).note, Note::CUT);
	EXPECT_EQ(b.get(0, 3).note, Note::OFF);
	EXPECT_EQ(b.get(0, 5).note, NOTE_C4); // outside the block
	EXPECT_EQ(b.editor.get_undo_op(0), EditorCore::UNDO_REASSIGN_NOTES);
}

TEST_F(BlockWindows, ReassignSelectionsRoundTripAndSurviveEscape) {

	const std::string identity = "C C# D D# E F F# G G# A A# B ";
	b.set(0, 0, Note(NOTE_C4));
	b.mark_block(0, 0, 0, 3);
	b.press_action(KB_PATTERN_REASSIGN_NOTES_MENU);
	PatternTranspose *w = grid->get_transpose_window();
	EXPECT_EQ(mapping(), identity);

	// "Raise" and "Lower" turn the whole row of targets by one semitone and wrap at the ends, so
	// one undoes the other. From the identity, "Lower" gives C the target B.
	click_button(w, "Raise");
	click_button(w, "Lower");
	EXPECT_EQ(mapping(), identity);
	click_button(w, "Lower");
	EXPECT_EQ(mapping(), "B C C# D D# E F F# G G# A A# ");
	// Twelve steps are one full turn, which must end at the mapping it began with.
	for (int i = 0; i < 12; i++)
		click_button(w, "Raise");
	EXPECT_EQ(mapping(), "B C C# D D# E F F# G G# A A# ");

	// Escape applies nothing and the choice is there at the next opening
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(w->is_visible());
	// The mapping would have turned C into B, so an unchanged note shows that Escape did not apply
	// it.
	EXPECT_EQ(b.get(0, 0).note, NOTE_C4);
	b.press_action(KB_PATTERN_REASSIGN_NOTES_MENU);
	EXPECT_EQ(mapping(), "B C C# D D# E F F# G G# A A# ");
	click_button(w, "Clear");
	EXPECT_EQ(mapping(), identity);
	click_button(w, "Apply");
	EXPECT_EQ(b.get(0, 0).note, NOTE_C4); // the identity leaves every note
}
