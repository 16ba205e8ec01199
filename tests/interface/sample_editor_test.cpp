/*
 * Runs sample editor commands by id against a bench that holds a song and a sample store, then
 * checks which window opened, what it offers and what was reported. A test puts data into a song
 * slot and calls show(); until then the editor has nothing to edit, even if the song does.
 * settle() follows a command before its windows are looked at. Status texts and change counts
 * gather in the bench, so tests clear them where only the next action should count.
 */
#include <gtest/gtest.h>

#include "gui/widgets/button.h"
#include "gui/widgets/slider.h"
#include "interface/sample_editor_format.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "interface/sample_viewer/sample_viewer_positions.h"
#include "interface/sample_viewer/sample_viewer_zoom.h"
#include "tests/interface/sample_editor_bench.h"

#include <cstdio>

namespace {

TEST(SampleEditor, WithoutASampleEveryCommandIsRefusedAndOpensNothing) {
	SampleEditorBench b;
	ASSERT_NE(b.editor->get_value_window(), nullptr);
	ASSERT_NE(b.editor->get_reverb_window(), nullptr);
	b.make_ramp(0, 100); // the song has data, but nothing is shown
	// Walks the ids up to the command count, so a command added later is covered too. The statuses
	// are cleared in each round, or the text left by the previous id would satisfy the check.
	for (int id = 0; id < SAMPLE_EDIT_COMMAND_COUNT; id++) {
		b.statuses.clear();
		b.editor->run_edit_command(id);
		b.h.settle();
		EXPECT_FALSE(b.value_window_open()) << id;
		EXPECT_FALSE(b.reverb_window_open()) << id;
		EXPECT_EQ(b.last_status(), "No sample to edit") << id;
	}
	EXPECT_EQ(b.changed, 0);
	// A refused command must not prepare the value window either: the title is still its initial
	// "Param" and no command is pending.
	EXPECT_EQ(b.editor->get_value_title(), "Param");
	EXPECT_EQ(b.editor->get_pending_command(), -1);
}

TEST(SampleEditor, ValueWindowOffersEachCommandsRangeAndDefault) {
	SampleEditorBench b;
	// One channel alternates between -8000 and 8000, the other stays at -16384. The louder one
	// sets the Amplify default: 16384 is half of the 16-bit full scale of 32768, so 200 % fills
	// it, while a peak of 8000 would allow about 409 %.
	Sample_ID id = b.make(0, 64, true, true, 22050, [](int f, int c) { return c ? -16384 : (f % 2 ? 8000 : -8000); });
	b.loop(id, 1, 8, 40);
	b.show(id);
	const struct {
		int command;
		const char *prompt;
		int min, max, value;
	} cases[] = {
		{ SAMPLE_EDIT_AMPLIFY, "Amplify (%):", 0, 1000, 200 }, // peak 16384
		{ SAMPLE_EDIT_ALIGN_LOOP, "Sample Alignment:", 2, 32, 8 },
		{ SAMPLE_EDIT_ALIGN_ALL, "All Samples Alignment:", 2, 64, 8 },
		{ SAMPLE_EDIT_FIX_LOOPING, "XFade Size (%):", 0, 100, 10 },
		{ SAMPLE_EDIT_RESAMPLE_HZ, "New c5 Freq (hz):", 1, 256000, 22050 },
		{ SAMPLE_EDIT_RESAMPLE_FRAMES, "New Length (frames):", 0, 67108864, 64 },
		{ SAMPLE_EDIT_DELAY_LEFT, "Delay (frames):", 0, 128, 0 },
		{ SAMPLE_EDIT_INSERT_SILENCE, "Insert Silence (frames):", 0, 5242880, 0 },
	};
	// The resample defaults are the sample's own figures, 22050 Hz and 64 frames.
	for (const auto &c : cases) {
		b.editor->run_edit_command(c.command);
		b.h.settle();
		EXPECT_TRUE(b.value_window_open()) << c.prompt;
		EXPECT_EQ(b.editor->get_pending_command(), c.command);
		EXPECT_EQ(b.editor->get_value_title(), c.prompt);
		EXPECT_EQ(b.value_range()->get_min(), c.min) << c.prompt;
		EXPECT_EQ(b.value_range()->get_max(), c.max) << c.prompt;
		EXPECT_EQ(b.value_range()->get_value(), c.value) << c.prompt;
		// Closed after each case, so that finding it open in the next round proves that the next
		// command opened it.
		b.editor->get_value_window()->hide();
		b.h.settle();
	}
	EXPECT_TRUE(b.statuses.empty());
	EXPECT_EQ(b.frames(id)[0], -8000); // asking changed nothing
}

// What the open value window draws: the command's prompt, its default in
// the field and the "Apply" button; the next command replaces the prompt.
TEST(SampleEditor, ValueWindowDrawsThePromptOfItsCommand) {
	// The recording painter is needed because the test reads the drawn text back from its glyph
	// records.
	SampleEditorBench b(WidgetHarness::PAINTER_RECORDING);
	Sample_ID id = b.make_ramp(0, 64);
	b.show(id);
	GUI::Window *w = b.editor->get_value_window();
	auto drawn = [&]() {
		// Old records go first, or text drawn for the previous command could still be found.
		b.h.get_recorder()->clear_screen_records();
		b.h.redraw_all();
		return b.h.get_recorder()->glyph_text(GUI::Rect(w->get_global_pos(), w->get_size()));
	};
	b.editor->run_edit_command(SAMPLE_EDIT_INSERT_SILENCE);
	b.h.settle();
	ASSERT_TRUE(b.value_window_open());
	std::string text = drawn();
	EXPECT_NE(text.find("Insert Silence (frames):"), std::string::npos) << text;
	EXPECT_NE(text.find("Apply"), std::string::npos) << text;
	EXPECT_EQ(text.find("Param"), std::string::npos) << text;
	w->hide();
	b.h.settle();
	b.editor->run_edit_command(SAMPLE_EDIT_AMPLIFY);
	b.h.settle();
	text = drawn();
	EXPECT_NE(text.find("Amplify (%):"), std::string::npos) << text;
	EXPECT_NE(text.find("200"), std::string::npos) << text; // the ramp's peak is 16384
	EXPECT_EQ(text.find("Insert"), std::string::npos) << text;
}

TEST(SampleEditor, TreeHoldsTheViewsOfOneSelection) {
	SampleEditorBench b;
	EXPECT_EQ(b.editor->get_viewer()->get_selection(), b.editor->get_selection());
	EXPECT_GE(b.h.frame_rect(b.editor->get_viewer()).h, (int)SampleEditor::VIEWER_MIN_HEIGHT);
	GUI::Rect pos = b.h.frame_rect(b.editor->get_positions());
	GUI::Rect view = b.h.frame_rect(b.editor->get_viewer());
	GUI::Rect zoom = b.h.frame_rect(b.editor->get_zoom());
	GUI::Rect format = b.h.frame_rect(b.editor->get_format());
	// From top to bottom without overlap: positions, viewer, zoom, format panel.
	EXPECT_LE(pos.y + pos.h, view.y);
	EXPECT_LE(view.y + view.h, zoom.y);
	EXPECT_LE(zoom.y + zoom.h, format.y);
	Sample_ID id = b.make_ramp(0, 50);
	// Selected before show(), so the inactive selection at the end proves that showing a sample
	// drops it.
	b.select(3, 9);
	b.show(id);
	EXPECT_EQ(b.editor->get_sample(), id);
	EXPECT_EQ(b.editor->get_viewer()->get_sample(), id);
	EXPECT_EQ(b.editor->get_edit_ops()->get_sample(), id);
	EXPECT_FALSE(b.editor->get_selection()->is_active()); // a new sample starts unselected
}

} // namespace

namespace {

TEST(SampleEditor, RelaysTheFormatPanelsSignalsAndChecksTheIdFirst) {
	SampleEditorBench b;
	Sample_ID id = b.make_ramp(0, 50, true, false, 8000);
	b.show(id);
	// Zeroed after show(), so only the click is counted.
	b.changed = b.shifted = 0;
	b.h.click(b.h.center_of(b.editor->get_format()->get_octave_up_button()));
	// One octave up doubles the frequency: 8000 becomes 16000.
	EXPECT_EQ(b.store.get_c5_freq(id), 16000);
	EXPECT_EQ(b.shifted, 1);
	EXPECT_GE(b.changed, 1);

	// data freed behind the editor's back: refused without a report
	b.song.get_sample(0)->set_sample_id(Sample_ID());
	// The slot has let go of the id by now, so only the editor still holds it when the data goes.
	b.store.destroy(id);
	b.editor->run_edit_command(SAMPLE_EDIT_REVERSE);
	b.editor->run_edit_command(SAMPLE_EDIT_AMPLIFY);
	b.h.settle();
	EXPECT_FALSE(b.value_window_open());
	// Comparing the whole list also shows that the octave click before reported nothing.
	EXPECT_EQ(b.statuses, std::vector<std::string>(2, "No sample to edit"));
}

} // namespace
