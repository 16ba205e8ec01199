// Sample edit commands on samples of every format (8/16-bit, mono and
// stereo), with and without a selection, short and longer than the runs the
// editor moves data in, against a direct model of each command in the
// 16-bit view.

#include "editing/sample_edit_ops.h"

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/mixer/peak_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Expected state of a sample, held in values the store itself could keep, so results can be
// compared exactly. A mono frame uses slot 0 and leaves slot 1 at zero.
struct Model {
	bool bits16 = true;
	int channels = 1;
	std::vector<std::array<int, 2>> frames; // 16-bit view values

	int len() const { return (int)frames.size(); }
	// what the store keeps of a 16-bit value: 8-bit data keeps the high byte
	int quant(int p_v) const {
		// Clamping comes before the cut to the high byte. The shift rounds down, so in 8-bit
		// -30000 becomes -118 * 256 = -30208, not -29952.
		if (p_v > 32767)
			p_v = 32767;
		if (p_v < -32768)
			p_v = -32768;
		return bits16 ? p_v : (p_v >> 8) * 256;
	}
	// Has to run after bits16 or channels changes, because a value that fits the old format may
	// not fit the new one. Going from 8 to 16 bits alters nothing, as the values are already
	// multiples of 256.
	void requant() {
		for (auto &f : frames) {
			for (int c = 0; c < channels; c++)
				f[c] = quant(f[c]);
			if (channels == 1)
				f[1] = 0;
		}
	}
};

// length, selection (dragged backwards: sel_b is the minimum), the forward
// loop most commands see and the ping-pong loop Unroll sees
struct Geometry {
	// The larger selection edge, sel_a, is exclusive for cut, trim and copy but inclusive for the
	// in-place commands: in SHORT a cut removes frames 3..8, while a fade covers 3..9.
	int len, sel_a, sel_b, loop_begin, loop_end, pp_begin, pp_end;
};

const Geometry SHORT = { 12, 9, 3, 1, 11, 2, 8 };
// LONG is built from this: 33545 frames, with a selection 1234..32779 that crosses the seams at
// 16384 and 32768, and a ping-pong loop of 20705 frames, longer than one run.
const int RUN = 16384; // frames the editor moves at a time
// selection, loops and their reversed copies across the seams of runs
const Geometry LONG = { 2 * RUN + 777, 2 * RUN + 11, 1234, 1, 2 * RUN + 776, 3000, 3000 + RUN + 4321 };

struct Format {
	bool bits16, stereo, selection, long_sample;
	const Geometry &geometry() const { return long_sample ? LONG : SHORT; }
};

// The same edit in two forms: id and value go to run_command, apply changes the model. The lambdas
// repeat their amounts as literals (150, 2, 3), so value and lambda must be changed together.
struct Command {
	const char *name;
	int id;
	int value;
	// applies the command to the model over frames F..L (inclusive), with the
	// selection min..max when p_sel is true
	std::function<void(Model &, int F, int L, bool p_sel)> apply;
	bool clears_selection;
};

// Repeatable signal that differs per channel, so mixed-up frames or channels show. Channel 0 stays
// within -30000..30000 and channel 1 within -13766..16234: Center never meets a value at the
// limits, yet Amplify by 150 can clip.
int in_value(int p_frame, int p_channel) {
	int v = (p_frame * 7919 + p_channel * 4099) % 60001 - 30000;
	return p_channel ? -v / 2 + 1234 : v;
}

// Both ends are inclusive. Results pass through quant, so p_fn may return values outside the
// 16-bit range.
void in_place(Model &p_m, int p_first, int p_last, const std::function<int(int, int, int)> &p_fn) {
	for (int f = p_first; f <= p_last; f++) {
		for (int c = 0; c < p_m.channels; c++)
			p_m.frames[f][c] = p_m.quant(p_fn(p_m.frames[f][c], f, c));
	}
}

std::vector<Command> commands(const Geometry &g) {
	std::vector<Command> list;
	list.push_back({ "Amplify", SAMPLE_EDIT_AMPLIFY, 150, [](Model &m, int F, int L, bool) {
		// Frame 0 of channel 0 holds -30000 and gives -45000, which quant clamps to -32768.
		in_place(m, F, L, [](int v, int, int) { return (int)((long long)v * 150 / 100); });
	}, false });
	list.push_back({ "FadeIn", SAMPLE_EDIT_FADE_IN, 0, [](Model &m, int F, int L, bool) {
		// The gain runs from 0 at F to 1 at L, so the last frame is unchanged. For 3..9, frame 6
		// gets 3/6. F and L must differ, or this divides by zero.
		in_place(m, F, L, [F, L](int v, int f, int) { return (int)((long long)v * (f - F) / (L - F)); });
	}, false });
	list.push_back({ "FadeOut", SAMPLE_EDIT_FADE_OUT, 0, [](Model &m, int F, int L, bool) {
		in_place(m, F, L, [F, L](int v, int f, int) { return (int)((long long)v * ((L - F) - (f - F)) / (L - F)); });
	}, false });
	list.push_back({ "Reverse", SAMPLE_EDIT_REVERSE, 0, [](Model &m, int F, int L, bool) {
		// Reads come from a copy because the second half would otherwise read frames already
		// overwritten. For 3..9, frame 3 takes old frame 9.
		Model old = m;
		for (int f = F; f <= L; f++)
			m.frames[f] = old.frames[F + L - f];
	}, false });
	list.push_back({ "Swap", SAMPLE_EDIT_SWAP_STEREO, 0, [](Model &m, int F, int L, bool) {
		if (m.channels != 2)
			return;
		for (int f = F; f <= L; f++)
			std::swap(m.frames[f][0], m.frames[f][1]);
	}, false });
	list.push_back({ "Center", SAMPLE_EDIT_CENTER, 0, [](Model &m, int F, int L, bool) {
		// One range is taken over both channels, so they move by the same offset and keep their
		// relation to each other.
		int hi = -32768, lo = 32767;
		for (int f = F; f <= L; f++) {
			for (int c = 0; c < m.channels; c++) {
				hi = std::max(hi, m.frames[f][c]);
				lo = std::min(lo, m.frames[f][c]);
			}
		}
		if (hi == 32767 || lo == -32768)
			return;
		// Leaves equal headroom on both sides, to within one step. With lo -10000 and hi 20000 the
		// offset is -5001, giving -15001 and 14999.
		int offset = (65535 - (hi - lo)) / 2 - 32768 - lo;
		in_place(m, F, L, [offset](int v, int, int) { return v + offset; });
	}, false });
	list.push_back({ "ToggleSign", SAMPLE_EDIT_TOGGLE_SIGN, 0, [](Model &m, int, int, bool) {
		// Flips the top bit by wrapping modulo 65536: 0 becomes -32768 and -30000 becomes 2768.
		// The selection is ignored and the whole sample changes.
		in_place(m, 0, m.len() - 1, [](int v, int, int) { return (int)(int16_t)(uint16_t)(v - 32768); });
	}, false });
	list.push_back({ "ToggleDepth", SAMPLE_EDIT_TOGGLE_DEPTH, 0, [](Model &m, int, int, bool) {
		m.bits16 = !m.bits16;
		m.requant();
	}, false });
	list.push_back({ "ToggleStereo", SAMPLE_EDIT_TOGGLE_STEREO, 0, [](Model &m, int, int, bool) {
		for (auto &f : m.frames) {
			if (m.channels == 1)
				f[1] = f[0];
			else
				f = { (f[0] + f[1]) / 2, 0 };
		}
		// Swaps 1 and 2. It has to precede requant, which clears slot 1 for mono. In 8-bit an
		// average such as (256 + 0) / 2 = 128 is no multiple of 256 and is cut to 0.
		m.channels = 3 - m.channels;
		m.requant();
	}, false });
	list.push_back({ "DelayLeft", SAMPLE_EDIT_DELAY_LEFT, 2, [](Model &m, int, int, bool) {
		if (m.channels != 2)
			return;
		Model old = m;
		// The left channel moves two frames later and the right one gets two silent frames at its
		// end, so both stay equally long.
		m.frames.assign(old.len() + 2, { 0, 0 });
		for (int f = 0; f < m.len(); f++) {
			m.frames[f][0] = f >= 2 ? old.frames[f - 2][0] : 0;
			m.frames[f][1] = f < old.len() ? old.frames[f][1] : 0;
		}
	}, true });
	list.push_back({ "InsertSilence", SAMPLE_EDIT_INSERT_SILENCE, 3, [](Model &m, int, int, bool) {
		// The silence goes to the end even when there is a selection, which is why the loop points
		// are expected to stay.
		m.frames.resize(m.len() + 3, { 0, 0 });
	}, false });
	list.push_back({ "Cut", SAMPLE_EDIT_CUT, 0, [g](Model &m, int, int, bool p_sel) {
		if (p_sel)
			m.frames.erase(m.frames.begin() + g.sel_b, m.frames.begin() + g.sel_a);
	}, true });
	list.push_back({ "Trim", SAMPLE_EDIT_TRIM, 0, [g](Model &m, int, int, bool p_sel) {
		if (p_sel)
			m.frames = std::vector<std::array<int, 2>>(m.frames.begin() + g.sel_b, m.frames.begin() + g.sel_a);
	}, true });
	list.push_back({ "Unroll", SAMPLE_EDIT_UNROLL_LOOP, 0, [g](Model &m, int, int, bool) {
		// ping-pong loop 2..8: forward 2..7, back 6..3 (the last frame silent)
		int extra = g.pp_end - g.pp_begin - 1;
		Model old = m;
		// With loop 2..8 in 12 frames the result has 17: frames 0..7 are copied, 7..11 take old
		// frames 7..3, and 12..16 stay zero. Old frames behind the loop are not carried over.
		m.frames.assign(old.len() + extra, { 0, 0 });
		for (int f = 0; f < g.pp_end; f++)
			m.frames[f] = old.frames[f];
		for (int i = 0; i < extra; i++)
			m.frames[g.pp_end - 1 + i] = old.frames[g.pp_end - 1 - i];
	}, true });
	return list;
}

// The pool is declared before the store, so it is built first and destroyed last. Checks read
// results through id, so a command has to leave its result under the same id.
struct SampleEditTableTest : ::testing::TestWithParam<Format> {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	SampleEditOps ops;
	SampleSelection sel;
	Sample_ID id;

	const Geometry &geo() const { return GetParam().geometry(); }

	// Called by the tests themselves, not by the framework, because one test runs many commands
	// and each needs an unedited sample. Returns the model that matches the new sample.
	Model setup() {
		const Format &fmt = GetParam();
		const int len = geo().len;
		Model m;
		m.bits16 = fmt.bits16;
		m.channels = fmt.stereo ? 2 : 1;
		m.frames.resize(len);
		if (!id.is_null())
			store.destroy(id);
		id = store.create(fmt.bits16, fmt.stereo, len);
		// Interleaved and not quantized: the store does its own reduction to 8 bits, and the
		// model's quant predicts the outcome.
		std::vector<int16_t> values((size_t)len * m.channels);
		for (int f = 0; f < len; f++) {
			for (int c = 0; c < m.channels; c++) {
				m.frames[f][c] = m.quant(in_value(f, c));
				values[(size_t)f * m.channels + c] = (int16_t)in_value(f, c);
			}
		}
		store.write_frames(id, 0, len, values.data());
		store.set_c5_freq(id, 8363);
		ops.set_sample(id);
		ops.set_selection(&sel);
		// The selection object outlives each command, so whatever the previous one left is dropped
		// first.
		sel.clear();
		if (fmt.selection) {
			sel.set_active(true);
			sel.set_begin(geo().sel_a);
			sel.set_end(geo().sel_b);
		}
		return m;
	}

	// The size and channel checks are fatal because the reads below rely on them. A fatal failure
	// leaves this helper but not the calling test.
	void expect_equal(const Model &p_expect, const std::string &p_what) {
		ASSERT_EQ(store.get_size(id), p_expect.len()) << p_what;
		EXPECT_EQ(store.is_16bits(id), p_expect.bits16) << p_what;
		ASSERT_EQ(store.is_stereo(id) ? 2 : 1, p_expect.channels) << p_what;
		std::vector<int16_t> values((size_t)p_expect.len() * p_expect.channels);
		ASSERT_FALSE(store.read_frames(id, 0, p_expect.len(), values.data())) << p_what;
		for (int f = 0; f < p_expect.len(); f++) {
			for (int c = 0; c < p_expect.channels; c++)
				ASSERT_EQ(values[(size_t)f * p_expect.channels + c], p_expect.frames[f][c]) << p_what << " frame " << f << " channel " << c;
		}
		// the overview follows every command
		EXPECT_TRUE(peaks_match_frames(&store, id)) << p_what;
	}
};

// For each command: fresh sample, loop set up, model edited, real command run, then data, rate,
// selection and loop compared.
TEST_P(SampleEditTableTest, CommandsMatchTheirModel) {
	const Format &fmt = GetParam();
	const Geometry &g = geo();
	for (const Command &cmd : commands(g)) {
		Model m = setup();
		bool unroll = cmd.id == SAMPLE_EDIT_UNROLL_LOOP;
		if (unroll) {
			store.set_loop_begin(id, g.pp_begin);
			store.set_loop_end(id, g.pp_end);
			store.set_loop_type(id, SampleManager::LOOP_PING_PONG);
		} else {
			store.set_loop_begin(id, g.loop_begin);
			store.set_loop_end(id, g.loop_end);
			store.set_loop_type(id, SampleManager::LOOP_FORWARD);
		}
		// Inclusive range for the in-place models: 3..9 in SHORT with a selection, 0..11 without.
		// Cut and Trim ignore it and use the geometry directly.
		int F = fmt.selection ? g.sel_b : 0;
		int L = fmt.selection ? g.sel_a : g.len - 1;
		cmd.apply(m, F, L, fmt.selection);
		ops.run_command(cmd.id, cmd.value);
		expect_equal(m, cmd.name);
		// the C-5 rate survives every command here
		EXPECT_EQ(store.get_c5_freq(id), 8363) << cmd.name;
		bool changed_length = m.len() != g.len;
		// delaying the left channel of a mono sample does nothing at all
		bool cleared = cmd.clears_selection && (cmd.id != SAMPLE_EDIT_DELAY_LEFT || fmt.stereo);
		if (fmt.selection) {
			EXPECT_EQ(sel.is_active(), !cleared) << cmd.name;
		}
		if (unroll) {
			EXPECT_EQ(store.get_loop_type(id), SampleManager::LOOP_FORWARD);
			EXPECT_EQ(store.get_loop_begin(id), g.pp_begin);
			// For 2..8 this is 12: six frames forward and four back, with neither turning frame
			// repeated.
			EXPECT_EQ(store.get_loop_end(id), 2 * g.pp_end - g.pp_begin - 2);
		} else if (!changed_length || cmd.id == SAMPLE_EDIT_INSERT_SILENCE || cmd.id == SAMPLE_EDIT_DELAY_LEFT) {
			// Reached when frames kept their count or were only added at the end. A cut or trim
			// that really removed frames is not checked for its loop.
			EXPECT_EQ(store.get_loop_type(id), SampleManager::LOOP_FORWARD) << cmd.name;
			EXPECT_EQ(store.get_loop_begin(id), g.loop_begin) << cmd.name;
			EXPECT_EQ(store.get_loop_end(id), g.loop_end) << cmd.name;
		}
	}
}

TEST_P(SampleEditTableTest, CopyThenPasteInsertsAtTheSelectionEnd) {
	const Format &fmt = GetParam();
	const Geometry &g = geo();
	Model m = setup();
	ops.run_command(SAMPLE_EDIT_COPY);
	if (!fmt.selection) {
		// Without a selection Copy leaves the clipboard null, and the Paste that follows must
		// change nothing.
		EXPECT_TRUE(ops.get_clipboard().is_null());
		ops.run_command(SAMPLE_EDIT_PASTE);
		expect_equal(m, "paste without a selection");
		return;
	}
	Sample_ID clip = ops.get_clipboard();
	ASSERT_EQ(store.get_size(clip), g.sel_a - g.sel_b);
	EXPECT_EQ(store.is_16bits(clip), fmt.bits16);
	EXPECT_EQ(store.is_stereo(clip), fmt.stereo);
	EXPECT_EQ(store.get_loop_type(clip), SampleManager::LOOP_NONE);
	ops.run_command(SAMPLE_EDIT_PASTE);
	// Copied out first, since a vector cannot insert a range of its own elements. In SHORT old
	// frames 3..8 reappear at 9..14, making 18 frames.
	std::vector<std::array<int, 2>> copied(m.frames.begin() + g.sel_b, m.frames.begin() + g.sel_a);
	m.frames.insert(m.frames.begin() + g.sel_a, copied.begin(), copied.end());
	expect_equal(m, "paste");
	EXPECT_TRUE(sel.is_active());
	EXPECT_EQ(store.get_size(ops.get_clipboard()), g.sel_a - g.sel_b); // the clipboard stays
}

TEST_P(SampleEditTableTest, ResampleKeepsFormatAndScalesTheLoop) {
	const Format &fmt = GetParam();
	setup();
	store.set_loop_begin(id, 2);
	store.set_loop_end(id, 10);
	store.set_loop_type(id, SampleManager::LOOP_FORWARD);
	const int len = geo().len;
	// Doubling the frames doubles the loop points and the C-5 rate as well, so the sample keeps
	// its pitch and duration.
	ops.run_command(SAMPLE_EDIT_RESAMPLE_FRAMES, 2 * len);
	ASSERT_EQ(store.get_size(id), 2 * len);
	EXPECT_EQ(store.is_16bits(id), fmt.bits16);
	EXPECT_EQ(store.is_stereo(id), fmt.stereo);
	EXPECT_EQ(store.get_loop_begin(id), 4);
	EXPECT_EQ(store.get_loop_end(id), 20);
	EXPECT_EQ(store.get_c5_freq(id), 8363 * 2);
	// every even frame lands on an old frame exactly (t = 0)
	for (int f = 0; f < 2 * len; f += 2) {
		for (int c = 0; c < (fmt.stereo ? 2 : 1); c++) {
			int16_t v = (int16_t)in_value(f / 2, c);
			int expect = fmt.bits16 ? v : (v >> 8) * 256;
			ASSERT_EQ(store.get_data(id, f, c), expect) << f << " " << c;
		}
	}
	EXPECT_FALSE(sel.is_active());
}

// Four-point cubic resampling of one channel to p_frames frames, frame by
// frame as the editor defines it.
std::vector<int> cubic_reference(const std::vector<int> &p_y, int p_frames) {
	const int s = (int)p_y.size();
	std::vector<int> out(p_frames);
	for (int i = 0; i < p_frames; i++) {
		// Stays below s, so k is a valid index. The neighbours k - 1, k + 1 and k + 2 may fall
		// outside and are replaced by the first or last frame.
		double pos = (double)i * s / p_frames;
		int k = (int)pos;
		double t = pos - k;
		double y0 = pos < 1 ? p_y[0] : p_y[k - 1];
		double y1 = p_y[k];
		double y2 = pos + 1 < s ? p_y[k + 1] : p_y[s - 1];
		double y3 = pos + 2 < s ? p_y[k + 2] : p_y[s - 1];
		// The curve passes through y1 at t = 0 and y2 at t = 1 but can overshoot between them: 0,
		// 100, 100, 0 gives 125 at t = 0.5. Hence the clamp below.
		double a0 = y3 - y2 - y0 + y1;
		double a1 = y0 - y1 - a0;
		double a2 = y2 - y0;
		double v = ((a0 * t + a1) * t + a2) * t + y1;
		out[i] = (int)std::max(-32768.0, std::min(32767.0, v));
	}
	return out;
}

TEST_P(SampleEditTableTest, ResampleMatchesTheCubicAtEveryFrame) {
	const Format &fmt = GetParam();
	const int len = geo().len;
	// shorter (the input window of a run wider than the run), longer, and nearly the same
	for (int frames : { len / 3 + 1, 2 * len + 7, len - 1 }) {
		// A new sample for every length, because the previous pass has already resampled the old
		// one.
		Model m = setup();
		ops.run_command(SAMPLE_EDIT_RESAMPLE_FRAMES, frames);
		ASSERT_EQ(store.get_size(id), frames);
		for (int c = 0; c < m.channels; c++) {
			std::vector<int> in(len);
			for (int f = 0; f < len; f++)
				in[f] = m.frames[f][c];
			// The input is the quantized model, so an 8-bit sample is interpolated from its
			// reduced values and the result is reduced once more.
			std::vector<int> expect = cubic_reference(in, frames);
			std::vector<int16_t> got(frames);
			ASSERT_FALSE(store.read_frames(id, 0, frames, got.data(), c));
			for (int f = 0; f < frames; f++)
				ASSERT_EQ(got[f], m.quant(expect[f])) << frames << " frames, frame " << f << " channel " << c << (fmt.bits16 ? "" : " 8-bit");
		}
		EXPECT_TRUE(peaks_match_frames(&store, id));
	}
}

std::vector<Format> all_formats() {
	std::vector<Format> list;
	// Each bit of i switches one property, giving all 16 combinations: i = 13 is a long 16-bit
	// mono sample with a selection.
	for (int i = 0; i < 16; i++)
		list.push_back(Format{ (i & 1) != 0, (i & 2) != 0, (i & 4) != 0, (i & 8) != 0 });
	return list;
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleEditTableTest, ::testing::ValuesIn(all_formats()),
		[](const ::testing::TestParamInfo<Format> &p_info) {
			// The names must be unique and alphanumeric for the test framework, so every property
			// of Format has its part here.
			return std::string(p_info.param.bits16 ? "16bit" : "8bit") + (p_info.param.stereo ? "Stereo" : "Mono") +
					(p_info.param.selection ? "Selection" : "Whole") + (p_info.param.long_sample ? "Long" : "");
		});

// A store whose creation of one length fails, as when memory runs out.
class FailingStore : public SampleManager_MemPool {
public:
	// No real length is -1, so creation works until a test picks a length. Matching by length lets
	// a test fail one chosen creation within a command.
	int failing_length = -1;
	Sample_ID create(bool p_16bits, bool p_stereo, int p_len) override {
		if (p_len == failing_length)
			return Sample_ID();
		return SampleManager_MemPool::create(p_16bits, p_stereo, p_len);
	}
};

struct FailingCreationTest : ::testing::Test {
	MemPool_Malloc pool;
	FailingStore store;
	SampleEditOps ops;
	SampleSelection sel;
	Sample_ID id;

	// Each frame holds its own index, so a shifted or damaged sample shows at once. Selection
	// 100..300 makes a 200-frame clipboard and leaves 800 frames after a cut.
	void SetUp() override {
		id = store.create(true, false, 1000);
		for (int f = 0; f < 1000; f++)
			store.set_data(id, f, (int16_t)f);
		ops.set_sample(id);
		ops.set_selection(&sel);
		sel.set_active(true);
		sel.set_begin(100);
		sel.set_end(300);
	}
};

TEST_F(FailingCreationTest, CutWithoutAClipboardKeepsTheSample) {
	store.failing_length = 200; // the clipboard
	ops.run_command(SAMPLE_EDIT_CUT);
	EXPECT_EQ(store.get_size(id), 1000);
	EXPECT_EQ(store.get_data(id, 150), 150);
	EXPECT_TRUE(sel.is_active());
}

TEST_F(FailingCreationTest, FailedRebuildKeepsTheSample) {
	store.failing_length = 800; // the rebuilt sample
	ops.run_command(SAMPLE_EDIT_CUT);
	EXPECT_EQ(store.get_size(id), 1000);
	EXPECT_EQ(store.get_data(id, 150), 150);
	// A depth change keeps the length, so its new sample asks for 1000 frames. The fixture's own
	// sample already exists and is not affected.
	store.failing_length = 1000;
	ops.run_command(SAMPLE_EDIT_TOGGLE_DEPTH);
	EXPECT_TRUE(store.is_16bits(id));
	EXPECT_EQ(store.get_data(id, 999), 999);
}

} // namespace
