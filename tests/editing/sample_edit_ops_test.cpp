/*
 * Runs the sample editor's commands on small generated samples and compares frames, loop, format
 * and selection with values worked out by hand. make() fills a sample and hands it to ops, loop()
 * and select() prepare the state, run_command() edits, and the short readers look at the result
 * through the store. The id stays the same through an edit, even when length or format changes, so
 * the readers need no update. The last test measures instead how much work a command does while it
 * holds the audio lock.
 */
#include "editing/sample_edit_ops.h"

#include "core/audio_lock.h"
#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/editing/sample_edit_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct SampleEditTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	SampleSelection sel;
	SampleEditOps ops;
	Sample_ID id;

	// a sample whose frame f holds p_value(f) on the left and -p_value(f) on the right
	void make(int p_len, bool p_16, bool p_stereo, std::function<int(int)> p_value = [](int f) { return f; }) {
		// The id starts out null, so only a repeated make() within one test has an old sample to
		// destroy.
		if (!id.is_null())
			store.destroy(id);
		id = store.create(p_16, p_stereo, p_len);
		// A failed ASSERT leaves only this helper; the calling test runs on.
		ASSERT_FALSE(id.is_null());
		for (int f = 0; f < p_len; f++) {
			store.set_data(id, f, (int16_t)p_value(f), 0);
			if (p_stereo)
				store.set_data(id, f, (int16_t)-p_value(f), 1);
		}
		// A fixed rate gives the resampling tests a known base: half the frames must yield 22050.
		store.set_c5_freq(id, 44100);
		ops.set_sample(id);
		// make() does not reset the selection itself, so a test that builds a second sample must
		// select again if the command depends on it.
		ops.set_selection(&sel);
	}
	// The type goes last, so the loop is switched on only when both points are in place. In these
	// tests 0 means no loop, 1 a forward loop and 2 a ping-pong loop.
	void loop(int p_type, int p_begin, int p_end) {
		store.set_loop_begin(id, p_begin);
		store.set_loop_end(id, p_end);
		store.set_loop_type(id, (SampleManager::LoopType)p_type);
	}
	// p_begin may be larger than p_end; the commands work on the ordered pair.
	void select(int p_begin, int p_end) {
		sel.set_active(true);
		sel.set_begin(p_begin);
		sel.set_end(p_end);
	}
	int len() { return store.get_size(id); }
	int at(int f, int c = 0) { return store.get_data(id, f, c); }
	int lb() { return store.get_loop_begin(id); }
	int le() { return store.get_loop_end(id); }
	int lt() { return store.get_loop_type(id); }
};

TEST(SampleSelectionTest, ClampsAndOrders) {
	SampleSelection s;
	s.set_begin(-5);
	EXPECT_EQ(s.get_begin(), 0);
	s.set_limit(100);
	s.set_end(150);
	EXPECT_EQ(s.get_end(), 100);
	// A limit of -1 turns the upper clamp off, so 300 is accepted below.
	s.set_limit(-1);
	s.set_begin(300);
	// Begin and end are kept as given, 300 and 100; get_min() and get_max() put them in order.
	s.set_end(100);
	EXPECT_EQ(s.get_min(), 100);
	EXPECT_EQ(s.get_max(), 300);
	EXPECT_EQ(s.get_span(), 200);
	EXPECT_FALSE(s.contains(200));
	s.set_active(true);
	EXPECT_TRUE(s.contains(100));
	// contains() counts both ends as inside, while the span is the plain difference, 300 - 100 =
	// 200.
	EXPECT_TRUE(s.contains(300));
	EXPECT_FALSE(s.contains(301));
	s.clear();
	EXPECT_FALSE(s.is_active());
	EXPECT_EQ(s.get_limit(), -1);
}

TEST_F(SampleEditTest, OneFrameSampleIgnoresEveryCommand) {
	make(1, true, false, [](int) { return 1234; });
	// The two extra numbers lie past the last command and must leave the sample alone as well.
	for (int cmd = 0; cmd < SAMPLE_EDIT_COMMAND_COUNT + 2; cmd++) {
		ops.run_command(cmd, 50);
		ASSERT_EQ(len(), 1) << cmd;
		ASSERT_EQ(at(0), 1234) << cmd;
	}
}

TEST_F(SampleEditTest, ValueRanges) {
	make(1000, true, false);
	store.set_c5_freq(id, 22050);
	// Some defaults follow the sample: its rate for RESAMPLE_HZ, its length for RESAMPLE_FRAMES,
	// and for AMPLIFY the percentage that lifts the peak to full scale. The ramp peaks at 999, so
	// that is 32768 * 100 / 999 = 3280.
	struct Case {
		int cmd, min, max, def;
	} cases[] = {
		{ SAMPLE_EDIT_ALIGN_LOOP, 2, 32, 8 },
		{ SAMPLE_EDIT_FIX_LOOPING, 0, 100, 10 },
		{ SAMPLE_EDIT_RESAMPLE_HZ, 1, 256000, 22050 },
		{ SAMPLE_EDIT_RESAMPLE_FRAMES, 0, 67108864, 1000 },
		{ SAMPLE_EDIT_DELAY_LEFT, 0, 2000, 0 },
		{ SAMPLE_EDIT_INSERT_SILENCE, 0, 5242880, 0 },
		{ SAMPLE_EDIT_COPY, 0, 1, 0 },
		{ SAMPLE_EDIT_AMPLIFY, 0, 1000, 3276800 / 999 },
	};
	for (const Case &c : cases) {
		int mn, mx, df;
		ops.get_command_value_range(c.cmd, mn, mx, df);
		EXPECT_EQ(mn, c.min) << c.cmd;
		EXPECT_EQ(mx, c.max) << c.cmd;
		EXPECT_EQ(df, c.def) << c.cmd;
	}
	EXPECT_TRUE(SampleEditOps::command_needs_value(SAMPLE_EDIT_AMPLIFY));
	EXPECT_FALSE(SampleEditOps::command_needs_value(SAMPLE_EDIT_REVERSE));
	EXPECT_STREQ(SampleEditOps::get_command_name(SAMPLE_EDIT_SELECTION_TO_LOOP), "Selection->Loop");
	// a silent range offers unity instead of dividing by a zero peak
	make(100, true, false, [](int) { return 0; });
	int mn, mx, df;
	ops.get_command_value_range(SAMPLE_EDIT_AMPLIFY, mn, mx, df);
	EXPECT_EQ(df, 100);
}

TEST_F(SampleEditTest, CopyCutPaste) {
	make(1000, true, false);
	loop(1, 500, 900);
	ops.run_command(SAMPLE_EDIT_COPY);
	EXPECT_TRUE(ops.get_clipboard().is_null()); // no selection, nothing copied
	select(300, 100);
	// The cut takes frames 100 to 299 and leaves out the end, so old frame 300 moves to 100. The
	// loop lies wholly behind the cut and moves down by 200, from 500..900 to 300..700.
	ops.run_command(SAMPLE_EDIT_CUT);
	EXPECT_EQ(len(), 800);
	EXPECT_EQ(at(99), 99);
	EXPECT_EQ(at(100), 300);
	EXPECT_EQ(lt(), 1);
	EXPECT_EQ(lb(), 300);
	EXPECT_EQ(le(), 700);
	EXPECT_FALSE(sel.is_active());
	EXPECT_EQ(store.get_size(ops.get_clipboard()), 200);
	EXPECT_EQ(store.get_data(ops.get_clipboard(), 0), 100);
	EXPECT_EQ(store.get_data(ops.get_clipboard(), 199), 299);

	make(1000, true, false);
	loop(1, 200, 900);
	select(100, 300);
	ops.run_command(SAMPLE_EDIT_CUT);
	EXPECT_EQ(lt(), 0); // a loop point inside the cut

	make(1000, true, false);
	loop(1, 650, 900);
	select(0, 100);
	ops.run_command(SAMPLE_EDIT_COPY);
	select(500, 600);
	// Paste inserts at the end of the selection and replaces nothing: the 100 copied frames start
	// at 600 and old frame 600 moves to 700. The loop begins behind that point, so both its ends
	// move up by 100.
	ops.run_command(SAMPLE_EDIT_PASTE);
	EXPECT_EQ(len(), 1100);
	EXPECT_EQ(at(599), 599);
	EXPECT_EQ(at(600), 0);
	EXPECT_EQ(at(699), 99);
	EXPECT_EQ(at(700), 600);
	EXPECT_EQ(lb(), 750);
	EXPECT_EQ(le(), 1000);
	EXPECT_TRUE(sel.is_active());
}

TEST_F(SampleEditTest, PasteWorksAcrossSamples) {
	make(200, true, false);
	select(10, 20);
	ops.run_command(SAMPLE_EDIT_COPY);
	Sample_ID other = store.create(true, false, 50);
	ops.set_sample(other);
	select(50, 50);
	sel.set_begin(0);
	// The clipboard belongs to ops and outlives the change of sample. The selection ends at 50,
	// the length of the target, so the ten frames are appended.
	ops.run_command(SAMPLE_EDIT_PASTE);
	EXPECT_EQ(store.get_size(other), 60);
	EXPECT_EQ(store.get_data(other, 50), 10);
	store.destroy(other);
}

TEST_F(SampleEditTest, TrimAndLoopCuts) {
	struct Case {
		int loop_begin, loop_end;
		int expect_type, expect_begin, expect_end;
	} trims[] = {
		{ 150, 250, 1, 50, 150 },
		{ 150, 300, 0, 0, 0 },
	};
	for (const Case &c : trims) {
		make(1000, true, false);
		loop(1, c.loop_begin, c.loop_end);
		select(100, 300);
		// Loop points move down by the selection's start: 150..250 becomes 50..150. A loop that
		// ends exactly at the selection's end, 300, is already dropped.
		ops.run_command(SAMPLE_EDIT_TRIM);
		EXPECT_EQ(len(), 200);
		EXPECT_EQ(at(0), 100);
		EXPECT_EQ(lt(), c.expect_type);
		if (c.expect_type) {
			EXPECT_EQ(lb(), c.expect_begin);
			EXPECT_EQ(le(), c.expect_end);
		}
	}
	make(1000, true, false);
	loop(2, 200, 800);
	// Everything before frame 200 goes, so length and loop points all drop by 200; the loop type
	// is kept.
	ops.run_command(SAMPLE_EDIT_PRELOOP_CUT);
	EXPECT_EQ(len(), 800);
	EXPECT_EQ(at(0), 200);
	EXPECT_EQ(lb(), 0);
	EXPECT_EQ(le(), 600);
	EXPECT_EQ(lt(), 2);

	make(1000, true, false);
	loop(1, 200, 800);
	// The frame at the loop end itself survives, which makes 801 frames and not 800.
	ops.run_command(SAMPLE_EDIT_POSTLOOP_CUT);
	EXPECT_EQ(len(), 801);
	EXPECT_EQ(lb(), 200);
	EXPECT_EQ(le(), 800);

	make(1000, true, false);
	ops.run_command(SAMPLE_EDIT_PRELOOP_CUT); // no loop
	EXPECT_EQ(len(), 1000);
	select(40, 90);
	ops.run_command(SAMPLE_EDIT_SELECTION_TO_LOOP);
	EXPECT_EQ(lt(), 1);
	EXPECT_EQ(lb(), 40);
	EXPECT_EQ(le(), 90);
}

TEST_F(SampleEditTest, FormatCommands) {
	make(100, true, true, [](int f) { return f * 100; });
	loop(1, 10, 90);
	store.set_c5_freq(id, 8363);
	ops.run_command(SAMPLE_EDIT_TOGGLE_DEPTH);
	EXPECT_FALSE(store.is_16bits(id));
	EXPECT_EQ(at(3), 256); // 300 keeps its high byte
	// A change of sample format has to carry the loop and the rate over.
	EXPECT_EQ(lt(), 1);
	EXPECT_EQ(lb(), 10);
	EXPECT_EQ(store.get_c5_freq(id), 8363);
	ops.run_command(SAMPLE_EDIT_TOGGLE_SIGN);
	// Toggling the sign flips the top bit, which turns 0 into -32768.
	EXPECT_EQ(at(0), -32768);
	EXPECT_EQ(le(), 90);

	make(4, true, true, [](int f) { return f == 0 ? 1000 : -3; });
	store.set_data(id, 0, 1001, 1);
	store.set_data(id, 1, 0, 1);
	ops.run_command(SAMPLE_EDIT_TOGGLE_STEREO);
	EXPECT_FALSE(store.is_stereo(id));
	EXPECT_EQ(at(0), 1000);
	// Mixing down averages the channels and rounds towards zero: (1000 + 1001) / 2 gives 1000, and
	// (-3 + 0) / 2 gives -1.
	EXPECT_EQ(at(1), -1);
	ops.run_command(SAMPLE_EDIT_TOGGLE_STEREO);
	EXPECT_TRUE(store.is_stereo(id));
	EXPECT_EQ(at(0, 1), 1000);

	make(10, true, true, [](int f) { return f + 1; });
	loop(1, 2, 8);
	// Only the left channel moves, by three frames; the right one is filled up with silence at its
	// end. The loop points do not move along.
	ops.run_command(SAMPLE_EDIT_DELAY_LEFT, 3);
	EXPECT_EQ(len(), 13);
	EXPECT_EQ(at(2, 0), 0);
	EXPECT_EQ(at(3, 0), 1);
	EXPECT_EQ(at(0, 1), -1);
	EXPECT_EQ(at(12, 1), 0);
	EXPECT_EQ(le(), 8);

	make(50, true, false);
	loop(1, 5, 40);
	// With no selection active the silence goes to the end, behind the old frame 49.
	ops.run_command(SAMPLE_EDIT_INSERT_SILENCE, 100);
	EXPECT_EQ(len(), 150);
	EXPECT_TRUE(store.is_16bits(id));
	EXPECT_EQ(lt(), 1);
	EXPECT_EQ(at(49), 49);
	EXPECT_EQ(at(149), 0);
}

TEST_F(SampleEditTest, ValueCommands) {
	make(11, true, false, [](int f) { return f == 5 ? 1000 : 20000; });
	store.set_data(id, 3, -3, 0);
	// 20000 doubled would be 40000, which is clamped to 32767 instead of wrapping round.
	ops.run_command(SAMPLE_EDIT_AMPLIFY, 200);
	EXPECT_EQ(at(0), 32767);
	EXPECT_EQ(at(3), -6);

	make(11, true, false, [](int) { return 1000; });
	// The gain is f / 10 over the 11 frames, so the first is silent, frame 5 has half and the last
	// keeps its full value.
	ops.run_command(SAMPLE_EDIT_FADE_IN);
	EXPECT_EQ(at(0), 0);
	EXPECT_EQ(at(5), 500);
	EXPECT_EQ(at(10), 1000);
	make(11, true, false, [](int) { return 1000; });
	ops.run_command(SAMPLE_EDIT_FADE_OUT);
	EXPECT_EQ(at(0), 1000);
	EXPECT_EQ(at(10), 0);

	make(5, true, false, [](int f) { return -100 + f * 100; });
	// The values run from -100 to 300 and each drops by 101, one more than their midpoint of 100.
	ops.run_command(SAMPLE_EDIT_CENTER);
	EXPECT_EQ(at(0), -201);
	EXPECT_EQ(at(4), 199);
	make(5, true, false, [](int f) { return f == 2 ? 32767 : 0; });
	ops.run_command(SAMPLE_EDIT_CENTER);
	EXPECT_EQ(at(0), 0);

	make(10, true, true);
	select(2, 6);
	// Unlike cut and copy, reversing includes the end frame: 2 to 6 are five frames, and both
	// channels turn together.
	ops.run_command(SAMPLE_EDIT_REVERSE);
	std::vector<int> expect = { 0, 1, 6, 5, 4, 3, 2, 7, 8, 9 };
	for (int f = 0; f < 10; f++) {
		EXPECT_EQ(at(f, 0), expect[f]);
		EXPECT_EQ(at(f, 1), -expect[f]);
	}
	ops.run_command(SAMPLE_EDIT_SWAP_STEREO);
	// After the reversal the right channel holds -6 at frame 2; the swap brings it to the left.
	EXPECT_EQ(at(2, 0), -6);
	EXPECT_EQ(at(0, 0), 0);
	EXPECT_EQ(at(1, 0), 1); // outside the selection
}

TEST_F(SampleEditTest, FixLoopingStaysInsideTheLoop) {
	make(3000, true, false, [](int f) { return f < 1000 ? 1000 : 0; });
	loop(1, 1000, 2000);
	store.set_data(id, 2000, 777, 0); // first frame past the loop end
	// Ten percent of the 1000-frame loop is 100 frames. Frames 1900 to 1999 blend into 900 to 999,
	// the ones before the loop start, with t = i / 100; frame 1950 gets 0.5 * 1000 = 500. The loop
	// end is exclusive, so frame 2000 must keep its 777.
	ops.run_command(SAMPLE_EDIT_FIX_LOOPING, 10);
	EXPECT_EQ(at(1899), 0);
	EXPECT_EQ(at(1900), 0); // t = 0
	EXPECT_EQ(at(1950), 500);
	EXPECT_EQ(at(1999), 990);
	EXPECT_EQ(at(2000), 777);

	// a fade longer than the loop reads frames it has changed already, as
	// frame after frame does
	make(3000, true, true, [](int f) { return (f * 37) % 2000 - 1000; });
	loop(1, 1000, 1100);
	const int n = 250;
	std::vector<int> model[2];
	for (int c = 0; c < 2; c++) {
		for (int f = 0; f < 3000; f++)
			model[c].push_back(at(f, c));
		// Writes run from 850 to 1099 and reads from 750 to 999. From i = 100 on the frame read
		// has already been rewritten, so the model must work in place and in ascending order to
		// match.
		for (int i = 0; i < n; i++) {
			double t = (double)i / n;
			int dst = 1100 - n + i;
			model[c][dst] = (int)(t * model[c][1000 - n + i] + (1.0 - t) * model[c][dst]);
		}
	}
	ops.run_command(SAMPLE_EDIT_FIX_LOOPING, 250); // 250 % of the 100-frame loop
	for (int c = 0; c < 2; c++)
		for (int f = 0; f < 3000; f++)
			ASSERT_EQ(at(f, c), model[c][f]) << f << "/" << c;
}

TEST_F(SampleEditTest, SelectionBeyondAShrunkSampleIsClamped) {
	make(100, true, false, [](int) { return 1000; });
	// The end of 5000 stands for a selection made on a longer sample; only frames 50 to 99 exist
	// here.
	select(50, 5000);
	ops.run_command(SAMPLE_EDIT_AMPLIFY, 50);
	EXPECT_EQ(at(49), 1000);
	EXPECT_EQ(at(99), 500);
	EXPECT_EQ(len(), 100);
	select(90, 5000);
	ops.run_command(SAMPLE_EDIT_CUT);
	EXPECT_EQ(len(), 90);
}

TEST_F(SampleEditTest, Resampling) {
	make(1000, true, false, [](int f) { return f * 10; });
	loop(1, 100, 900);
	// Halving the frames halves the loop points and the rate as well. New frame 100 falls on old
	// frame 200, whose value is 2000.
	ops.run_command(SAMPLE_EDIT_RESAMPLE_FRAMES, 500);
	EXPECT_EQ(len(), 500);
	EXPECT_EQ(lb(), 50);
	EXPECT_EQ(le(), 450);
	EXPECT_EQ(store.get_c5_freq(id), 22050);
	EXPECT_EQ(at(100), 2000); // a ramp stays a ramp
	// A target of one frame is refused and the sample stays as it was.
	ops.run_command(SAMPLE_EDIT_RESAMPLE_FRAMES, 1);
	EXPECT_EQ(len(), 500);

	struct Case {
		int frames, rate, expect_frames, expect_rate;
	} hz[] = {
		{ 1000, 22050, 500, 22050 },
		{ 1001, 22050, 500, 22027 },
		{ 132300, 22050, 66150, 22050 },
	};
	for (const Case &c : hz) {
		make(c.frames, true, false, [](int) { return 0; });
		// The length is rounded down first and the rate then follows from it: 1001 frames give
		// 500, and 44100 * 500 / 1001 is 22027, not the 22050 asked for. The last case needs wide
		// arithmetic, as 132300 * 22050 does not fit in 32 signed bits.
		ops.run_command(SAMPLE_EDIT_RESAMPLE_HZ, c.rate);
		EXPECT_EQ(len(), c.expect_frames);
		EXPECT_EQ(store.get_c5_freq(id), c.expect_rate);
	}
}

TEST_F(SampleEditTest, AlignLoop) {
	make(1000, false, false);
	loop(1, 300, 400);
	// Here the whole sample is stretched fourfold, and the loop points with it.
	ops.run_command(SAMPLE_EDIT_ALIGN_LOOP, 4);
	EXPECT_EQ(len(), 4000);
	EXPECT_EQ(lb(), 1200);
	EXPECT_EQ(le(), 1600);

	make(10000, true, false);
	loop(1, 1003, 9003);
	// The loop length, 8000, is already a multiple of 8, but 1003 is 5 short of 1008. Five silent
	// frames go in front and move both loop points; old frame 0 is now frame 5.
	ops.run_command(SAMPLE_EDIT_ALIGN_LOOP, 8);
	EXPECT_EQ(len(), 10005);
	EXPECT_EQ(lb(), 1008);
	EXPECT_EQ(le(), 9008);
	EXPECT_EQ(at(0), 0);
	EXPECT_EQ(at(5), 0);

	make(10000, true, false);
	loop(1, 9000, 1000); // begin after the end: left as it is
	ops.run_command(SAMPLE_EDIT_ALIGN_LOOP, 8);
	EXPECT_EQ(len(), 10000);

	make(1000, true, false);
	ops.run_command(SAMPLE_EDIT_ALIGN_LOOP, 8); // no loop
	EXPECT_EQ(len(), 1000);
}

TEST_F(SampleEditTest, UnrollLoop) {
	make(1000, true, false, [](int f) { return f; });
	loop(2, 200, 1000);
	// The loop's frames 200 to 999 are followed by the way back, 998 to 201, so neither turning
	// frame sounds twice. That adds 798 frames, and one silent frame after the loop end makes
	// 1799.
	ops.run_command(SAMPLE_EDIT_UNROLL_LOOP);
	EXPECT_EQ(len(), 1799);
	EXPECT_EQ(at(999), 999);
	EXPECT_EQ(at(1000), 998);
	EXPECT_EQ(at(1797), 201);
	EXPECT_EQ(at(1798), 0);
	EXPECT_EQ(lt(), 1);
	EXPECT_EQ(lb(), 200);
	EXPECT_EQ(le(), 1798); // the loop holds the whole cycle

	make(1000, true, false);
	loop(1, 200, 1000);
	// A forward loop has no way back to write out, so nothing changes.
	ops.run_command(SAMPLE_EDIT_UNROLL_LOOP);
	EXPECT_EQ(len(), 1000);
	loop(2, 500, 501); // one-frame loop
	ops.run_command(SAMPLE_EDIT_UNROLL_LOOP);
	EXPECT_EQ(len(), 1000);
	EXPECT_EQ(lt(), 2);
}

// However long the sample, a command holds the audio lock only for short
// steps, never for the whole edit; the mixer plays on meanwhile. What a hold
// costs is measured by the frames the store moves in it, which no load on
// the machine changes (the times are for the benchmark).
TEST_F(SampleEditTest, EveryCommandHoldsTheAudioLockOnlyBriefly) {
	const int FRAMES = 1 << 19;
	const int MOST_FRAMES = SampleManager_MemPool::WRITE_STEP_FRAMES; // one step of a write
	std::vector<int16_t> wave((size_t)FRAMES * 2);
	// The values run from -25000 to 25000 and are the same on every run. The subtraction is
	// unsigned and wraps below zero; the cast to 16 bits brings the negative value back.
	for (size_t i = 0; i < wave.size(); i++)
		wave[i] = (int16_t)((i * 7919) % 50001 - 25000);
	for (const SampleEditRun &r : every_sample_edit(FRAMES)) {
		SCOPED_TRACE(SampleEditOps::get_command_name(r.command));
		{
			if (!id.is_null())
				store.destroy(id);
			id = store.create(true, true, FRAMES);
			store.write_frames(id, 0, FRAMES, wave.data());
			loop(SampleManager::LOOP_PING_PONG, 1000, FRAMES - 1000);
			ops.set_sample(id);
			ops.set_selection(&sel);
			select(FRAMES - 1000, 1000);
			// Paste needs a filled clipboard. The copy runs before the probe is switched on, so
			// its work is not counted.
			if (r.command == SAMPLE_EDIT_PASTE)
				ops.run_command(SAMPLE_EDIT_COPY);
			AudioLockProbe::set_enabled(true);
			ops.run_command(r.command, r.value);
			// EXPECT and not ASSERT: a failure must still reach the line that switches the probe
			// off.
			EXPECT_LE(AudioLockProbe::get_most_frames_in_a_hold(), MOST_FRAMES);
			AudioLockProbe::set_enabled(false);
		}
	}
}

} // namespace
