/*
 * Checks the sample editor's edit commands from the menu entry point down to the stored frames.
 * Most tests are tables: each row gets a fresh bench, runs its commands and compares the sample
 * with a reference, which is either a twin edited directly by SampleEditOps or frames worked out
 * by hand. Refused commands must leave the sample alone and report one status text. The last test
 * drives the value window with real clicks and keys instead of the bench's run helper.
 */
#include <gtest/gtest.h>

#include "gui/base/keyboard.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/spin_box.h"
#include "interface/sample_editor_format.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "interface/sample_viewer/sample_viewer_zoom.h"
#include "gui/widgets/scroll_bar.h"
#include "tests/interface/pattern_page_bench.h"
#include "tests/interface/sample_editor_bench.h"

#include <algorithm>

#include <functional>

namespace {

// The values lie between -16000 and 16000, so amplifying to 150% peaks at 24000 and still fits 16
// bits. The channels differ from the first frame on, -16000 on the left and -8184 on the right,
// which makes a stereo swap visible.
int wave(int f, int c) {
	return ((f * 2741 + c * 977) % 4001 - 2000) * 8;
}

// All that an edit may change in a sample, held by value so that states from before and after a
// command can be compared. Of the selection only its active flag counts, not its bounds.
struct Snapshot {
	int size = 0;
	bool bits16 = false, stereo = false;
	int loop_type = 0, loop_begin = 0, loop_end = 0, c5 = 0;
	std::vector<int> left, right;
	bool selected = false;

	bool operator==(const Snapshot &o) const {
		return size == o.size && bits16 == o.bits16 && stereo == o.stereo && loop_type == o.loop_type &&
				loop_begin == o.loop_begin && loop_end == o.loop_end && c5 == o.c5 && left == o.left &&
				right == o.right && selected == o.selected;
	}
};

Snapshot take(SampleEditorBench &b, Sample_ID p_id, const SampleSelection &p_sel) {
	Snapshot s;
	s.size = b.store.get_size(p_id);
	s.bits16 = b.store.is_16bits(p_id);
	s.stereo = b.store.is_stereo(p_id);
	s.loop_type = b.store.get_loop_type(p_id);
	s.loop_begin = b.store.get_loop_begin(p_id);
	s.loop_end = b.store.get_loop_end(p_id);
	s.c5 = b.store.get_c5_freq(p_id);
	s.left = b.frames(p_id, 0);
	// For a mono sample the right channel stays empty, so a change from stereo to mono also shows
	// up here.
	if (s.stereo)
		s.right = b.frames(p_id, 1);
	s.selected = p_sel.is_active();
	return s;
}

// Every command of the edit operations, run from the menu (through the value
// window where it asks a number), leaves the sample as the editing core does
// when it runs the same command on the same selection directly.
TEST(SampleEditorCommands, MenuEntriesRunTheEditingCoreOnTheSelection) {
	// The value is used only by commands that ask for a number. 16726 is twice the sample's rate
	// of 8363.
	const struct {
		int command;
		int value;
	} cases[] = {
		{ SAMPLE_EDIT_CUT, 0 },
		{ SAMPLE_EDIT_TRIM, 0 },
		{ SAMPLE_EDIT_PRELOOP_CUT, 0 },
		{ SAMPLE_EDIT_POSTLOOP_CUT, 0 },
		{ SAMPLE_EDIT_SELECTION_TO_LOOP, 0 },
		{ SAMPLE_EDIT_ALIGN_LOOP, 4 },
		{ SAMPLE_EDIT_UNROLL_LOOP, 0 },
		{ SAMPLE_EDIT_TOGGLE_SIGN, 0 },
		{ SAMPLE_EDIT_TOGGLE_DEPTH, 0 },
		{ SAMPLE_EDIT_TOGGLE_STEREO, 0 },
		{ SAMPLE_EDIT_SWAP_STEREO, 0 },
		{ SAMPLE_EDIT_AMPLIFY, 150 },
		{ SAMPLE_EDIT_FADE_IN, 0 },
		{ SAMPLE_EDIT_FADE_OUT, 0 },
		{ SAMPLE_EDIT_CENTER, 0 },
		{ SAMPLE_EDIT_REVERSE, 0 },
		{ SAMPLE_EDIT_FIX_LOOPING, 25 },
		{ SAMPLE_EDIT_RESAMPLE_HZ, 16726 },
		{ SAMPLE_EDIT_RESAMPLE_FRAMES, 50 },
		{ SAMPLE_EDIT_DELAY_LEFT, 3 },
		{ SAMPLE_EDIT_INSERT_SILENCE, 5 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(SampleEditOps::get_command_name(c.command));
		SampleEditorBench b;
		Sample_ID shown = b.make(0, 32, true, true, 8363, wave);
		Sample_ID ref = b.make(1, 32, true, true, 8363, wave);
		// Eight frames lie before the loop and eight after it, so the pre-loop and post-loop cuts
		// both have something to remove and the loop fix has frames to cross-fade with.
		b.loop(shown, SampleManager::LOOP_PING_PONG, 8, 24);
		b.loop(ref, SampleManager::LOOP_PING_PONG, 8, 24);
		b.show(shown);
		// The begin lies past the end, so each command also has to cope with a reversed selection.
		// The twin gets the same one below.
		b.select(12, 4);

		SampleSelection ref_sel;
		ref_sel.set_begin(12);
		ref_sel.set_end(4);
		ref_sel.set_active(true);
		SampleEditOps ops;
		ops.set_selection(&ref_sel);
		ops.set_sample(ref);
		// Commands that need no number get -1 here, while the menu path supplies its own argument.
		ops.run_command(c.command, SampleEditOps::command_needs_value(c.command) ? c.value : -1);
		Snapshot expected = take(b, ref, ref_sel);

		// Taken after the selection is set and before the command runs, so it differs from the
		// later snapshot only by what the command did.
		Snapshot before = take(b, shown, *b.editor->get_selection());
		b.run(c.command, c.value);
		Snapshot after = take(b, shown, *b.editor->get_selection());
		EXPECT_TRUE(b.statuses.empty()) << b.last_status();
		EXPECT_FALSE(b.value_window_open());
		// Without this check a command that did nothing on both samples would still match the
		// reference.
		EXPECT_FALSE(after == before); // each case changes something
		EXPECT_TRUE(after == expected);
		// the format panel was reloaded from the changed data, the zoom box's
		// scroll bar spans the new length
		EXPECT_EQ(b.editor->get_format()->get_length_edit()->get_text(), GUI::String::num(after.size));
		// The bar's maximum must follow commands that change the length, such as cut and insert
		// silence, as well as keep its value for those that do not.
		EXPECT_EQ(b.editor->get_zoom()->get_scroll_bar()->get_range()->get_max(), after.size);
	}
}

// A command that changes the frames in place repaints the waveform.
TEST(SampleEditorCommands, AnEditRepaintsTheWaveform) {
	SampleEditorBench b(WidgetHarness::PAINTER_RECORDING);
	Sample_ID id = b.make_ramp(0, 100);
	b.show(id);
	b.h.redraw_all();
	const GUI::Rect view = b.h.frame_rect(b.editor->get_viewer());
	// The full redraw above also filled the waveform area. Dropping its records leaves only the
	// fills caused by the edit.
	b.h.get_recorder()->clear_screen_records();
	b.run(SAMPLE_EDIT_REVERSE);
	// With no selection the whole ramp is reversed, so the first frame now holds the old last
	// value, 25600. A failure here stops the test, since a missing repaint would then mean
	// nothing.
	ASSERT_EQ(b.frames(id)[0], 100 * 256);
	int fills = 0;
	for (const auto &f : b.h.get_recorder()->screen_fills)
		fills += view.has_point(f.pos);
	EXPECT_GT(fills, 0);
}

// What a few commands leave in a mono ramp 256, 512, ... over frames 4..8.
TEST(SampleEditorCommands, SelectionRangeOfAFewCommands) {
	// The range is half open: ramp(4, 8) gives the four values 1280, 1536, 1792 and 2048.
	auto ramp = [](int lo, int hi) {
		std::vector<int> v;
		for (int f = lo; f < hi; f++)
			v.push_back((f + 1) * 256);
		return v;
	};
	auto join = [](std::vector<int> a, const std::vector<int> &b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	std::vector<int> reversed = ramp(0, 16);
	std::reverse(reversed.begin() + 4, reversed.begin() + 9); // the last selected frame is included
	std::vector<int> halved = ramp(0, 16);
	// Like reverse, amplify includes frame 8, so five frames are halved, from 1280 to 640 at frame
	// 4 up to 2304 to 1152 at frame 8.
	for (int f = 4; f <= 8; f++)
		halved[f] /= 2;
	// Cut, trim and copy treat the end as exclusive, unlike reverse and amplify: cutting 4 to 8
	// leaves 12 of 16 frames and trimming leaves 4. The paste row grows to 20 frames with frames 4
	// to 7 twice in a row, which looks the same whether the copy goes in before or after the
	// selection.
	const struct {
		const char *name;
		std::vector<int> commands;
		int value;
		std::vector<int> frames;
	} cases[] = {
		{ "cut", { SAMPLE_EDIT_CUT }, 0, join(ramp(0, 4), ramp(8, 16)) },
		{ "trim", { SAMPLE_EDIT_TRIM }, 0, ramp(4, 8) },
		{ "copy and paste", { SAMPLE_EDIT_COPY, SAMPLE_EDIT_PASTE }, 0, join(join(ramp(0, 8), ramp(4, 8)), ramp(8, 16)) },
		{ "reverse", { SAMPLE_EDIT_REVERSE }, 0, reversed },
		{ "amplify 50%", { SAMPLE_EDIT_AMPLIFY }, 50, halved },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		SampleEditorBench b;
		Sample_ID id = b.make_ramp(0, 16);
		b.show(id);
		b.select(4, 8);
		// Commands of a row share one bench, because the paste depends on what the copy before it
		// stored.
		for (int command : c.commands)
			b.run(command, c.value);
		EXPECT_EQ(b.frames(id), c.frames);
		EXPECT_TRUE(b.statuses.empty()) << b.last_status();
	}
}

TEST(SampleEditorCommands, SelectionBecomesTheLoop) {
	SampleEditorBench b;
	Sample_ID id = b.make_ramp(0, 40);
	b.show(id);
	// Given backwards on purpose: the loop must come out sorted, from 10 to 30.
	b.select(30, 10);
	b.run(SAMPLE_EDIT_SELECTION_TO_LOOP);
	EXPECT_EQ(b.store.get_loop_type(id), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(b.store.get_loop_begin(id), 10);
	EXPECT_EQ(b.store.get_loop_end(id), 30);
	// The format panel's list has to follow the new loop type, with entry 1 for a forward loop.
	EXPECT_EQ(b.editor->get_format()->get_loop_combo()->get_selected(), 1);
}

// Commands that cannot run leave the sample as it was and say why.
TEST(SampleEditorCommands, RefusalsNameTheReason) {
	// The setup, where there is one, turns a plain mono ramp of 64 frames into the state that the
	// command must refuse. The resample rows follow from the rates: 300 frames going from 1 Hz to
	// 256000 Hz would become 76.8 million, and 64 frames going from 256000 Hz to 2000 Hz come to
	// half a frame.
	const struct {
		const char *name;
		std::function<void(SampleEditorBench &, Sample_ID)> setup;
		int command;
		int value;
		const char *status;
	} cases[] = {
		{ "cut without a selection", nullptr, SAMPLE_EDIT_CUT, 0, "Select a range of the sample first" },
		{ "copy of an empty selection", [](SampleEditorBench &b, Sample_ID) { b.select(5, 5); }, SAMPLE_EDIT_COPY, 0, "Select a range of the sample first" },
		{ "trim without a selection", nullptr, SAMPLE_EDIT_TRIM, 0, "Select a range of the sample first" },
		{ "selection to loop without one", nullptr, SAMPLE_EDIT_SELECTION_TO_LOOP, 0, "Select a range of the sample first" },
		{ "paste with nothing copied", [](SampleEditorBench &b, Sample_ID) { b.select(2, 6); }, SAMPLE_EDIT_PASTE, 0, "Nothing to paste: the clipboard is empty" },
		{ "reverse of an empty selection", [](SampleEditorBench &b, Sample_ID) { b.select(7, 7); }, SAMPLE_EDIT_REVERSE, 0, "The selection is empty" },
		{ "fade in of a one-frame sample", [](SampleEditorBench &b, Sample_ID p_id) { b.store.recreate(p_id, true, false, 1); }, SAMPLE_EDIT_FADE_IN, 0, "The sample is too short to edit" },
		{ "pre-loop cut without a loop", nullptr, SAMPLE_EDIT_PRELOOP_CUT, 0, "The sample has no loop" },
		{ "post-loop cut without a loop", nullptr, SAMPLE_EDIT_POSTLOOP_CUT, 0, "The sample has no loop" },
		{ "post-loop cut of a loop at the end", [](SampleEditorBench &b, Sample_ID p_id) { b.loop(p_id, 1, 4, 64); }, SAMPLE_EDIT_POSTLOOP_CUT, 0, "Nothing after the loop to cut" },
		{ "align without a loop", nullptr, SAMPLE_EDIT_ALIGN_LOOP, 0, "The sample has no loop" },
		{ "fix looping without a loop", nullptr, SAMPLE_EDIT_FIX_LOOPING, 0, "The sample has no loop" },
		{ "fix looping of a loop from frame 0", [](SampleEditorBench &b, Sample_ID p_id) { b.loop(p_id, 1, 0, 20); }, SAMPLE_EDIT_FIX_LOOPING, 0, "No frames before the loop to cross-fade with" },
		{ "unroll of a forward loop", [](SampleEditorBench &b, Sample_ID p_id) { b.loop(p_id, 1, 4, 20); }, SAMPLE_EDIT_UNROLL_LOOP, 0, "The loop is not ping-pong" },
		{ "unroll of a one-frame loop", [](SampleEditorBench &b, Sample_ID p_id) { b.loop(p_id, 2, 4, 5); }, SAMPLE_EDIT_UNROLL_LOOP, 0, "The loop is too short to unroll" },
		{ "swap of a mono sample", nullptr, SAMPLE_EDIT_SWAP_STEREO, 0, "The sample is not stereo" },
		{ "delay left of a mono sample", nullptr, SAMPLE_EDIT_DELAY_LEFT, 0, "The sample is not stereo" },
		{ "resample without a rate", [](SampleEditorBench &b, Sample_ID p_id) { b.store.set_c5_freq(p_id, 0); }, SAMPLE_EDIT_RESAMPLE_HZ, 0, "The sample has no C-5 rate" },
		{ "reverb without a rate", [](SampleEditorBench &b, Sample_ID p_id) { b.store.set_c5_freq(p_id, 0); }, SAMPLE_EDIT_REVERB, 0, "The sample has no C-5 rate" },
		{ "resample beyond the store's limit", [](SampleEditorBench &b, Sample_ID p_id) { b.store.recreate(p_id, false, false, 300); b.store.set_c5_freq(p_id, 1); }, SAMPLE_EDIT_RESAMPLE_HZ, 256000, "The result would be too long for a sample" },
		{ "resample to one frame", [](SampleEditorBench &b, Sample_ID p_id) { b.store.set_c5_freq(p_id, 256000); }, SAMPLE_EDIT_RESAMPLE_HZ, 2000, "The new length must be at least 2 frames" },
		{ "resample to no frames", nullptr, SAMPLE_EDIT_RESAMPLE_FRAMES, 1, "The new length must be at least 2 frames" },
		{ "align of a short loop beyond the limit", [](SampleEditorBench &b, Sample_ID p_id) { b.store.recreate(p_id, false, false, 3000000); b.loop(p_id, 1, 10, 50); }, SAMPLE_EDIT_ALIGN_LOOP, 32, "The result would be too long for a sample" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		SampleEditorBench b;
		Sample_ID id = b.make_ramp(0, 64);
		b.show(id);
		// Runs after the sample is shown, so the commands must look at the store's current state
		// and not at what it held when the editor first received the sample.
		if (c.setup)
			c.setup(b, id);
		// Read after the setup, which may have recreated the sample with another length.
		const int size = b.store.get_size(id);
		// Frames are compared only for short samples. For the 300-frame and 3000000-frame rows the
		// unchanged length has to do.
		std::vector<int> before = size < 100 ? b.frames(id) : std::vector<int>();
		b.run(c.command, c.value);
		// Exactly one message: a refusal that depends on the number comes only after the value is
		// applied, and it must not be reported twice.
		EXPECT_EQ(b.statuses.size(), 1u);
		EXPECT_EQ(b.last_status(), c.status);
		EXPECT_FALSE(b.value_window_open());
		// The bench's run helper never closes this window, so the reverb command has to refuse
		// without leaving it open.
		EXPECT_FALSE(b.reverb_window_open());
		EXPECT_EQ(b.store.get_size(id), size);
		if (size < 100) {
			EXPECT_EQ(b.frames(id), before);
		}
	}
}

TEST(SampleEditorCommands, ValueWindowAppliesTheTruncatedValueOnceFromApplyOrReturn) {
	SampleEditorBench b(WidgetHarness::PAINTER_RECORDING);
	Sample_ID id = b.make_ramp(0, 20);
	b.show(id);

	// "Apply" in the window, with a value that is not whole
	b.editor->run_edit_command(SAMPLE_EDIT_INSERT_SILENCE);
	b.h.settle();
	ASSERT_TRUE(b.value_window_open());
	// A step of 0.1 lets the range hold 7.9, so that the truncation happens in the command and not
	// in the box.
	b.value_range()->set_step(0.1);
	b.value_range()->set_value(7.9);
	GUI::Window *w = b.editor->get_value_window();
	GUI::Button *apply = BlockFinder::find(w, "Apply");
	ASSERT_NE(apply, nullptr);
	// The button's centre is relative to its window, so the window's own position is added to get
	// a point on the screen.
	b.h.click(w->get_global_pos() + b.h.center_of(apply));
	EXPECT_FALSE(b.value_window_open());
	// 20 frames plus 7. Rounding 7.9 would give 28, and applying it twice would give 34.
	EXPECT_EQ(b.store.get_size(id), 27);
	b.value_range()->set_step(1);

	// a number typed in the field and RETURN
	b.editor->run_edit_command(SAMPLE_EDIT_INSERT_SILENCE);
	b.h.settle();
	ASSERT_TRUE(b.value_window_open());
	EXPECT_EQ(b.value_range()->get_value(), 0); // the command's default again
	// No click comes first, so the number field must already have the focus when the window opens.
	b.h.type_text("3");
	b.h.key_tap(KEY_RETURN);
	EXPECT_FALSE(b.value_window_open());
	// 27 frames plus 3, again added once although RETURN both ends the typing and applies the
	// value.
	EXPECT_EQ(b.store.get_size(id), 30);

	// Escape closes the window and runs nothing
	b.editor->run_edit_command(SAMPLE_EDIT_INSERT_SILENCE);
	b.h.settle();
	b.h.type_text("9");
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(b.value_window_open());
	EXPECT_EQ(b.store.get_size(id), 30);
	// Escape drops the edit but not the memory of which command had asked, and its title stays as
	// well.
	EXPECT_EQ(b.editor->get_pending_command(), SAMPLE_EDIT_INSERT_SILENCE);
	EXPECT_EQ(b.editor->get_value_title(), "Insert Silence (frames):");
}

} // namespace
