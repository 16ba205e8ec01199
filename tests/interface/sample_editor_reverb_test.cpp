/*
 * Tests the reverb command and the commands that work on every sample of the song. For the reverb,
 * a bench feeds the frames from before the edit through a SampleReverb of its own, set from the
 * same sliders, and expects identical frames from the editor. For the song-wide commands, each
 * sample has a twin outside the song that is edited with the matching single-sample command, and
 * the two must agree afterwards. Input frames have to be read before the command runs, because it
 * overwrites them in place.
 */
#include <gtest/gtest.h>

#include "editing/sample_reverb.h"
#include "gui/widgets/slider.h"
#include "tests/interface/sample_editor_bench.h"

#include <cstdint>

namespace {

struct ReverbBench : SampleEditorBench {
	void set_slider(int p_index, double p_value) { editor->get_reverb_slider(p_index)->get_range()->set_value(p_value); }
	float slider(int p_index) { return (float)editor->get_reverb_slider(p_index)->get_range()->get_value(); }

	// the sample reverb over one channel, one frame at a time, with the
	// rate set before (or, as the fault had it, after) the parameters
	std::vector<int> reference(const std::vector<int> &p_in, int p_rate, bool p_rate_first, bool p_clamp = true) {
		// A new reverb for each call means that no tail from an earlier channel leaks in. The
		// sliders are read at this moment, so they must not move between applying the command and
		// asking for the reference.
		SampleReverb r;
		if (p_rate_first)
			r.set_mix_rate((float)p_rate);
		r.set_room_size(slider(SampleEditor::REVERB_ROOM_SIZE));
		r.set_damping(slider(SampleEditor::REVERB_DAMPING));
		r.set_wet(slider(SampleEditor::REVERB_WET));
		r.set_dry(slider(SampleEditor::REVERB_DRY));
		r.set_predelay(slider(SampleEditor::REVERB_PREDELAY));
		r.set_predelay_feedback(slider(SampleEditor::REVERB_PREDELAY_FEEDBACK));
		r.set_hpf(slider(SampleEditor::REVERB_HPF));
		if (!p_rate_first)
			r.set_mix_rate((float)p_rate);
		std::vector<int> out;
		for (int v : p_in) {
			// Input is divided by 32768 and output multiplied by 32767. The editor must use the
			// same pair of factors, since results are compared exactly.
			float x = v * (1.0f / 32768.0f), y = 0;
			r.process(&x, &y, 1);
			float scaled = y * 32767.0f;
			// Without the clamp the value passes through a 64-bit integer, so results beyond 16
			// bits stay visible to the caller.
			out.push_back(p_clamp ? SampleReverb::to_sample_value(scaled) : (int)(int64_t)scaled);
		}
		return out;
	}
	// Opens the window first, as a user would. Slider values set before this call must survive the
	// opening, and the tests here rely on that.
	void apply() {
		editor->run_edit_command(SAMPLE_EDIT_REVERB);
		h.settle();
		editor->reverb_apply();
		h.settle();
	}
};

// Repeatable noise between -10000 and 10000: the unsigned product may wrap, which is well defined.
// Frame 1 of the left channel gives 40503, whose remainder is 501, so the result is -9499.
int noise(int f, int c) {
	uint32_t x = (uint32_t)(f * 2654435761u + c * 40503u);
	return (int)((x >> 16) % 20001) - 10000;
}

TEST(SampleEditorReverb, WindowOpensWithItsDefaultsAndKeepsWhatWasSet) {
	ReverbBench b;
	Sample_ID id = b.make_ramp(0, 10);
	b.show(id);
	// The capture covers only the opening of the window, and the text must match in full, so any
	// other output during that time fails the test.
	testing::internal::CaptureStdout();
	b.editor->run_edit_command(SAMPLE_EDIT_REVERB);
	b.h.settle();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "REVERBIE\n");
	EXPECT_TRUE(b.reverb_window_open());
	const double defaults[SampleEditor::REVERB_SLIDER_COUNT] = { 0.7, 0.5, 0.4, 0.8, 200, 0, 0.2 };
	for (int i = 0; i < SampleEditor::REVERB_SLIDER_COUNT; i++)
		EXPECT_NEAR(b.editor->get_reverb_slider(i)->get_range()->get_value(), defaults[i], 1e-9) << i;
	EXPECT_EQ(b.editor->get_reverb_slider(SampleEditor::REVERB_PREDELAY)->get_range()->get_max(), 500);

	b.set_slider(SampleEditor::REVERB_WET, 0.25);
	b.set_slider(SampleEditor::REVERB_PREDELAY, 37);
	// Hidden without applying, so the values must be kept by the sliders themselves and not by a
	// finished edit.
	b.editor->get_reverb_window()->hide();
	b.h.settle();
	b.editor->run_edit_command(SAMPLE_EDIT_REVERB);
	b.h.settle();
	EXPECT_NEAR(b.editor->get_reverb_slider(SampleEditor::REVERB_WET)->get_range()->get_value(), 0.25, 1e-9);
	EXPECT_EQ(b.editor->get_reverb_slider(SampleEditor::REVERB_PREDELAY)->get_range()->get_value(), 37);
	// The fresh ramp goes to slot -1 so that it does not take the place of the tested sample in
	// the song.
	EXPECT_EQ(b.frames(id), b.frames(b.make_ramp(-1, 10))); // opening changes nothing
}

// At 22050 Hz the result is that of a reverb whose rate was set before its
// damping coefficients were computed; the other order gives other frames.
TEST(SampleEditorReverb, UsesTheSamplesRateForTheCoefficients) {
	ReverbBench b;
	const int rate = 22050, len = 3000;
	Sample_ID id = b.make(0, len, true, false, rate, noise);
	b.show(id);
	b.set_slider(SampleEditor::REVERB_PREDELAY, 0); // the tail within the sample
	b.set_slider(SampleEditor::REVERB_DAMPING, 0.9);
	// Copied now, since the command replaces these frames.
	std::vector<int> in = b.frames(id);
	b.apply();
	EXPECT_FALSE(b.reverb_window_open());
	EXPECT_EQ(b.frames(id), b.reference(in, rate, true));
	// Shows that the order matters for these settings. If both orders gave the same frames, the
	// check above would prove nothing.
	EXPECT_NE(b.frames(id), b.reference(in, rate, false));
	EXPECT_EQ(b.store.get_size(id), len);
}

// A loud result is held at full scale instead of wrapping to the other sign.
TEST(SampleEditorReverb, LoudResultsAreClampedNotWrapped) {
	ReverbBench b;
	const int rate = 44100, len = 2000;
	// A full-scale square wave: 50 frames at -32768, then 50 at 32767, repeated over the sample.
	Sample_ID id = b.make(0, len, true, false, rate, [](int f, int) { return (f / 50) % 2 ? 32767 : -32768; });
	b.show(id);
	b.set_slider(SampleEditor::REVERB_PREDELAY, 0);
	b.set_slider(SampleEditor::REVERB_WET, 1);
	b.set_slider(SampleEditor::REVERB_DRY, 1);
	b.set_slider(SampleEditor::REVERB_ROOM_SIZE, 1);
	b.set_slider(SampleEditor::REVERB_HPF, 0);
	std::vector<int> in = b.frames(id);
	// Shows where the limit is passed and in which direction, so that each output frame below can
	// be judged on its own.
	std::vector<int> unclamped = b.reference(in, rate, true, false);
	b.apply();
	std::vector<int> out = b.frames(id);
	int over = 0, under = 0;
	for (int f = 0; f < len; f++) {
		if (unclamped[f] > 32767) {
			over++;
			EXPECT_EQ(out[f], 32767) << f;
		} else if (unclamped[f] < -32768) {
			under++;
			EXPECT_EQ(out[f], -32768) << f;
		} else {
			EXPECT_EQ(out[f], unclamped[f]) << f;
		}
	}
	// The input must really overshoot on both sides, or the two clamping branches would pass
	// without having run.
	EXPECT_GT(over, 0);
	EXPECT_GT(under, 0);
}

// Stereo: each channel through a fresh reverb; 8-bit data keeps the high byte.
TEST(SampleEditorReverb, ChannelsStartSilentAndEightBitKeepsTheHighByte) {
	const struct {
		const char *name;
		bool bits16;
		bool stereo;
	} cases[] = {
		{ "16-bit stereo", true, true },
		{ "8-bit stereo", false, true },
		{ "8-bit mono", false, false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		ReverbBench b;
		const int rate = 11025, len = 1500;
		Sample_ID id = b.make(0, len, c.bits16, c.stereo, rate, noise);
		b.show(id);
		b.set_slider(SampleEditor::REVERB_PREDELAY, 0);
		// Read back from the store and not taken from noise, so for 8-bit samples the reference
		// starts from the already reduced values.
		std::vector<int> left = b.frames(id, 0);
		std::vector<int> right = c.stereo ? b.frames(id, 1) : std::vector<int>();
		b.apply();
		// Gives what the store returns for a result. With 8 bits only the high byte remains,
		// rounded down: 1000 becomes 768 and -1000 becomes -1024.
		auto stored = [&](std::vector<int> v) {
			if (!c.bits16) {
				for (int &x : v)
					x = (int)(int8_t)(x >> 8) * 256;
			}
			return v;
		};
		EXPECT_EQ(b.frames(id, 0), stored(b.reference(left, rate, true)));
		if (c.stereo) {
			EXPECT_EQ(b.frames(id, 1), stored(b.reference(right, rate, true)));
		}
	}
}

struct AllSamplesBench : SampleEditorBench {
	// Both arrays are indexed by song slot, and only entries 0, 3, 5, 7 and 9 are filled.
	Sample_ID slot[Song::MAX_SAMPLES];
	Sample_ID ref[Song::MAX_SAMPLES];

	// ping-pong loops in slots 0, 3 and 7, a forward loop in 5, a loopless
	// sample in 9; each with a twin outside the song for the editing core
	AllSamplesBench() {
		const struct {
			int slot, len, type, begin, end;
		} samples[] = {
			{ 0, 300, 2, 10, 37 },
			{ 3, 200, 2, 20, 180 },
			{ 5, 150, 1, 5, 55 },
			{ 7, 90, 2, 0, 90 },
			{ 9, 60, 0, 0, 0 },
		};
		for (const auto &s : samples) {
			// Odd slots are stereo and slot 0 is mono, so both kinds pass through each command.
			slot[s.slot] = make(s.slot, s.len, true, s.slot % 2 == 1, 8363, noise);
			ref[s.slot] = make(-1, s.len, true, s.slot % 2 == 1, 8363, noise);
			loop(slot[s.slot], s.type, s.begin, s.end);
			loop(ref[s.slot], s.type, s.begin, s.end);
		}
		show(slot[3]);
		select(6, 6); // an empty selection on the sample shown
		// Showing a sample emits the signal too. Clearing the count leaves only what the tested
		// command emits.
		changed = 0;
	}
	// Call this once, after the song-wide command, with its single-sample counterpart. It edits
	// the twins, so a second call would edit them again and no longer match.
	void expect_like_the_core(int p_command, int p_value) {
		for (int s : { 0, 3, 5, 7, 9 }) {
			SCOPED_TRACE(s);
			SampleEditOps ops;
			ops.set_sample(ref[s]);
			// The core may refuse a twin, such as the loopless one in slot 9. It then stays as it
			// was, and so must the sample in the song.
			ops.run_command(p_command, p_value);
			EXPECT_EQ(store.get_size(slot[s]), store.get_size(ref[s]));
			EXPECT_EQ(store.get_loop_type(slot[s]), store.get_loop_type(ref[s]));
			EXPECT_EQ(store.get_loop_begin(slot[s]), store.get_loop_begin(ref[s]));
			EXPECT_EQ(store.get_loop_end(slot[s]), store.get_loop_end(ref[s]));
			EXPECT_EQ(store.get_c5_freq(slot[s]), store.get_c5_freq(ref[s]));
			EXPECT_EQ(frames(slot[s]), frames(ref[s]));
		}
		// The command visits other samples on its way and has to return to the one shown.
		EXPECT_EQ(editor->get_edit_ops()->get_sample(), slot[3]);
		// One signal for the whole run, not one per sample.
		EXPECT_EQ(changed, 1);
		SampleSelection *sel = editor->get_selection();
		EXPECT_TRUE(sel->is_active());
		EXPECT_EQ(sel->get_begin(), 6);
		EXPECT_EQ(sel->get_end(), 6);
	}
};

TEST(SampleEditorAllSamples, UnrollWorksOnEverySampleWhateverIsSelected) {
	AllSamplesBench b;
	b.run(SAMPLE_EDIT_UNROLL_ALL);
	EXPECT_FALSE(b.value_window_open());
	EXPECT_EQ(b.store.get_loop_type(b.slot[0]), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(b.store.get_loop_type(b.slot[5]), SampleManager::LOOP_FORWARD);
	EXPECT_GT(b.store.get_size(b.slot[0]), 300);
	// This loop was already forward, so its type proves little. The unchanged length shows that it
	// was left alone.
	EXPECT_EQ(b.store.get_size(b.slot[5]), 150);
	b.expect_like_the_core(SAMPLE_EDIT_UNROLL_LOOP, 0);
}

TEST(SampleEditorAllSamples, AlignTakesItsValueFromTheWindowUpTo64) {
	AllSamplesBench b;
	b.editor->run_edit_command(SAMPLE_EDIT_ALIGN_ALL);
	b.h.settle();
	ASSERT_TRUE(b.value_window_open());
	b.value_range()->set_value(40); // beyond the single-sample command's 32
	// Reading the number back shows that the window did not hold it at the lower limit.
	EXPECT_EQ(b.value_range()->get_value(), 40);
	b.editor->value_apply();
	b.h.settle();
	EXPECT_FALSE(b.value_window_open());
	// The loop from 10 to 37 has 27 frames, which is no multiple of 40, so the length has to
	// change.
	EXPECT_NE(b.store.get_size(b.slot[0]), 300);
	EXPECT_EQ(b.store.get_size(b.slot[9]), 60);
	b.expect_like_the_core(SAMPLE_EDIT_ALIGN_LOOP, 40);
	// A sample without a loop is passed over quietly, although aligning it alone would report a
	// status.
	EXPECT_TRUE(b.statuses.empty());
}

} // namespace
