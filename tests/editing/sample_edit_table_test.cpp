// Sample edit commands on small samples of every format (8/16-bit, mono and
// stereo), with and without a selection, against a direct model of each
// command in the 16-bit view.

#include "editing/sample_edit_ops.h"

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Model {
	bool bits16 = true;
	int channels = 1;
	std::vector<std::array<int, 2>> frames; // 16-bit view values

	int len() const { return (int)frames.size(); }
	// what the store keeps of a 16-bit value: 8-bit data keeps the high byte
	int quant(int p_v) const {
		if (p_v > 32767)
			p_v = 32767;
		if (p_v < -32768)
			p_v = -32768;
		return bits16 ? p_v : (p_v >> 8) * 256;
	}
	void requant() {
		for (auto &f : frames) {
			for (int c = 0; c < channels; c++)
				f[c] = quant(f[c]);
			if (channels == 1)
				f[1] = 0;
		}
	}
};

struct Format {
	bool bits16, stereo, selection;
};

const int LEN = 12;
const int SEL_A = 9, SEL_B = 3; // dragged backwards: min 3, max 9

struct Command {
	const char *name;
	int id;
	int value;
	// applies the command to the model over frames F..L (inclusive), with the
	// selection min..max when p_sel is true
	std::function<void(Model &, int F, int L, bool p_sel)> apply;
	bool clears_selection;
};

int in_value(int p_frame, int p_channel) {
	int v = (p_frame * 7919 + p_channel * 4099) % 60001 - 30000;
	return p_channel ? -v / 2 + 1234 : v;
}

void in_place(Model &p_m, int p_first, int p_last, const std::function<int(int, int, int)> &p_fn) {
	for (int f = p_first; f <= p_last; f++) {
		for (int c = 0; c < p_m.channels; c++)
			p_m.frames[f][c] = p_m.quant(p_fn(p_m.frames[f][c], f, c));
	}
}

std::vector<Command> commands() {
	std::vector<Command> list;
	list.push_back({ "Amplify", SAMPLE_EDIT_AMPLIFY, 150, [](Model &m, int F, int L, bool) {
		in_place(m, F, L, [](int v, int, int) { return (int)((long long)v * 150 / 100); });
	}, false });
	list.push_back({ "FadeIn", SAMPLE_EDIT_FADE_IN, 0, [](Model &m, int F, int L, bool) {
		in_place(m, F, L, [F, L](int v, int f, int) { return (int)((long long)v * (f - F) / (L - F)); });
	}, false });
	list.push_back({ "FadeOut", SAMPLE_EDIT_FADE_OUT, 0, [](Model &m, int F, int L, bool) {
		in_place(m, F, L, [F, L](int v, int f, int) { return (int)((long long)v * ((L - F) - (f - F)) / (L - F)); });
	}, false });
	list.push_back({ "Reverse", SAMPLE_EDIT_REVERSE, 0, [](Model &m, int F, int L, bool) {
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
		int hi = -32768, lo = 32767;
		for (int f = F; f <= L; f++) {
			for (int c = 0; c < m.channels; c++) {
				hi = std::max(hi, m.frames[f][c]);
				lo = std::min(lo, m.frames[f][c]);
			}
		}
		if (hi == 32767 || lo == -32768)
			return;
		int offset = (65535 - (hi - lo)) / 2 - 32768 - lo;
		in_place(m, F, L, [offset](int v, int, int) { return v + offset; });
	}, false });
	list.push_back({ "ToggleSign", SAMPLE_EDIT_TOGGLE_SIGN, 0, [](Model &m, int, int, bool) {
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
		m.channels = 3 - m.channels;
		m.requant();
	}, false });
	list.push_back({ "DelayLeft", SAMPLE_EDIT_DELAY_LEFT, 2, [](Model &m, int, int, bool) {
		if (m.channels != 2)
			return;
		Model old = m;
		m.frames.assign(old.len() + 2, { 0, 0 });
		for (int f = 0; f < m.len(); f++) {
			m.frames[f][0] = f >= 2 ? old.frames[f - 2][0] : 0;
			m.frames[f][1] = f < old.len() ? old.frames[f][1] : 0;
		}
	}, true });
	list.push_back({ "InsertSilence", SAMPLE_EDIT_INSERT_SILENCE, 3, [](Model &m, int, int, bool) {
		m.frames.resize(m.len() + 3, { 0, 0 });
	}, false });
	list.push_back({ "Cut", SAMPLE_EDIT_CUT, 0, [](Model &m, int, int, bool p_sel) {
		if (p_sel)
			m.frames.erase(m.frames.begin() + SEL_B, m.frames.begin() + SEL_A);
	}, true });
	list.push_back({ "Trim", SAMPLE_EDIT_TRIM, 0, [](Model &m, int, int, bool p_sel) {
		if (p_sel)
			m.frames = std::vector<std::array<int, 2>>(m.frames.begin() + SEL_B, m.frames.begin() + SEL_A);
	}, true });
	list.push_back({ "Unroll", SAMPLE_EDIT_UNROLL_LOOP, 0, [](Model &m, int, int, bool) {
		// ping-pong loop 2..8: forward 2..7, back 6..3
		Model old = m;
		m.frames.assign(old.len() + 5, { 0, 0 });
		for (int f = 0; f < 8; f++)
			m.frames[f] = old.frames[f];
		for (int i = 0; i < 5; i++)
			m.frames[7 + i] = old.frames[7 - i];
	}, true });
	return list;
}

struct SampleEditTableTest : ::testing::TestWithParam<Format> {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	SampleEditOps ops;
	SampleSelection sel;
	Sample_ID id;

	Model setup() {
		const Format &fmt = GetParam();
		Model m;
		m.bits16 = fmt.bits16;
		m.channels = fmt.stereo ? 2 : 1;
		m.frames.resize(LEN);
		if (!id.is_null())
			store.destroy(id);
		id = store.create(fmt.bits16, fmt.stereo, LEN);
		for (int f = 0; f < LEN; f++) {
			for (int c = 0; c < m.channels; c++) {
				m.frames[f][c] = m.quant(in_value(f, c));
				store.set_data(id, f, (int16_t)in_value(f, c), c);
			}
		}
		store.set_c5_freq(id, 8363);
		ops.set_sample(id);
		ops.set_selection(&sel);
		sel.clear();
		if (fmt.selection) {
			sel.set_active(true);
			sel.set_begin(SEL_A);
			sel.set_end(SEL_B);
		}
		return m;
	}

	void expect_equal(const Model &p_expect, const std::string &p_what) {
		ASSERT_EQ(store.get_size(id), p_expect.len()) << p_what;
		EXPECT_EQ(store.is_16bits(id), p_expect.bits16) << p_what;
		EXPECT_EQ(store.is_stereo(id) ? 2 : 1, p_expect.channels) << p_what;
		for (int f = 0; f < p_expect.len(); f++) {
			for (int c = 0; c < p_expect.channels; c++)
				ASSERT_EQ(store.get_data(id, f, c), p_expect.frames[f][c]) << p_what << " frame " << f << " channel " << c;
		}
	}
};

TEST_P(SampleEditTableTest, CommandsMatchTheirModel) {
	const Format &fmt = GetParam();
	for (const Command &cmd : commands()) {
		Model m = setup();
		bool unroll = cmd.id == SAMPLE_EDIT_UNROLL_LOOP;
		if (unroll) {
			store.set_loop_begin(id, 2);
			store.set_loop_end(id, 8);
			store.set_loop_type(id, SampleManager::LOOP_PING_PONG);
		} else {
			store.set_loop_begin(id, 1);
			store.set_loop_end(id, 11);
			store.set_loop_type(id, SampleManager::LOOP_FORWARD);
		}
		int F = fmt.selection ? SEL_B : 0;
		int L = fmt.selection ? SEL_A : LEN - 1;
		cmd.apply(m, F, L, fmt.selection);
		ops.run_command(cmd.id, cmd.value);
		expect_equal(m, cmd.name);
		// the C-5 rate survives every command here
		EXPECT_EQ(store.get_c5_freq(id), 8363) << cmd.name;
		bool changed_length = m.len() != LEN;
		// delaying the left channel of a mono sample does nothing at all
		bool cleared = cmd.clears_selection && (cmd.id != SAMPLE_EDIT_DELAY_LEFT || fmt.stereo);
		if (fmt.selection) {
			EXPECT_EQ(sel.is_active(), !cleared) << cmd.name;
		}
		if (unroll) {
			EXPECT_EQ(store.get_loop_type(id), SampleManager::LOOP_FORWARD);
			EXPECT_EQ(store.get_loop_begin(id), 2);
			EXPECT_EQ(store.get_loop_end(id), 12);
		} else if (!changed_length || cmd.id == SAMPLE_EDIT_INSERT_SILENCE || cmd.id == SAMPLE_EDIT_DELAY_LEFT) {
			EXPECT_EQ(store.get_loop_type(id), SampleManager::LOOP_FORWARD) << cmd.name;
			EXPECT_EQ(store.get_loop_begin(id), 1) << cmd.name;
			EXPECT_EQ(store.get_loop_end(id), 11) << cmd.name;
		}
	}
}

TEST_P(SampleEditTableTest, CopyThenPasteInsertsAtTheSelectionEnd) {
	const Format &fmt = GetParam();
	Model m = setup();
	ops.run_command(SAMPLE_EDIT_COPY);
	if (!fmt.selection) {
		EXPECT_TRUE(ops.get_clipboard().is_null());
		ops.run_command(SAMPLE_EDIT_PASTE);
		expect_equal(m, "paste without a selection");
		return;
	}
	Sample_ID clip = ops.get_clipboard();
	ASSERT_EQ(store.get_size(clip), SEL_A - SEL_B);
	EXPECT_EQ(store.is_16bits(clip), fmt.bits16);
	EXPECT_EQ(store.is_stereo(clip), fmt.stereo);
	EXPECT_EQ(store.get_loop_type(clip), SampleManager::LOOP_NONE);
	ops.run_command(SAMPLE_EDIT_PASTE);
	std::vector<std::array<int, 2>> copied(m.frames.begin() + SEL_B, m.frames.begin() + SEL_A);
	m.frames.insert(m.frames.begin() + SEL_A, copied.begin(), copied.end());
	expect_equal(m, "paste");
	EXPECT_TRUE(sel.is_active());
	EXPECT_EQ(store.get_size(ops.get_clipboard()), SEL_A - SEL_B); // the clipboard stays
}

TEST_P(SampleEditTableTest, ResampleKeepsFormatAndScalesTheLoop) {
	const Format &fmt = GetParam();
	setup();
	store.set_loop_begin(id, 2);
	store.set_loop_end(id, 10);
	store.set_loop_type(id, SampleManager::LOOP_FORWARD);
	ops.run_command(SAMPLE_EDIT_RESAMPLE_FRAMES, 24);
	ASSERT_EQ(store.get_size(id), 24);
	EXPECT_EQ(store.is_16bits(id), fmt.bits16);
	EXPECT_EQ(store.is_stereo(id), fmt.stereo);
	EXPECT_EQ(store.get_loop_begin(id), 4);
	EXPECT_EQ(store.get_loop_end(id), 20);
	EXPECT_EQ(store.get_c5_freq(id), 8363 * 2);
	// every even frame lands on an old frame exactly (t = 0)
	for (int f = 0; f < 24; f += 2) {
		for (int c = 0; c < (fmt.stereo ? 2 : 1); c++) {
			int16_t v = (int16_t)in_value(f / 2, c);
			int expect = fmt.bits16 ? v : (v >> 8) * 256;
			ASSERT_EQ(store.get_data(id, f, c), expect) << f << " " << c;
		}
	}
	EXPECT_FALSE(sel.is_active());
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleEditTableTest,
		::testing::Values(Format{ false, false, false }, Format{ false, false, true }, Format{ false, true, false },
				Format{ false, true, true }, Format{ true, false, false }, Format{ true, false, true },
				Format{ true, true, false }, Format{ true, true, true }),
		[](const ::testing::TestParamInfo<Format> &p_info) {
			return std::string(p_info.param.bits16 ? "16bit" : "8bit") + (p_info.param.stereo ? "Stereo" : "Mono") +
					(p_info.param.selection ? "Selection" : "Whole");
		});

// A store whose creation of one length fails, as when memory runs out.
class FailingStore : public SampleManager_MemPool {
public:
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
	store.failing_length = 1000;
	ops.run_command(SAMPLE_EDIT_TOGGLE_DEPTH);
	EXPECT_TRUE(store.is_16bits(id));
	EXPECT_EQ(store.get_data(id, 999), 999);
}

} // namespace
