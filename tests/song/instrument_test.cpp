/*
 * Checks Instrument's defaults, its note and sample maps, the limits of its setters, and copying.
 * A refused value has to leave the old one in place and print a report naming the failed
 * condition, so tests set a known good value first and capture stdout around the call. The
 * envelopes are reached through the instrument and are part of what reset and assignment must
 * handle.
 */
#include "song/instrument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// gtest allows one stdout capture at a time, so p_fn must not call capture itself. Expectations
// inside p_fn still count.
std::string capture(const std::function<void()> &p_fn) {
	testing::internal::CaptureStdout();
	p_fn();
	return testing::internal::GetCapturedStdout();
}

// A default envelope is not empty: it has two nodes of the given values at ticks 0 and 30, and is
// switched off.
void expect_nodes(const Envelope *p_env, int p_v0, int p_v1, int p_min, int p_max) {
	ASSERT_EQ(p_env->get_node_count(), 2);
	EXPECT_EQ(p_env->get_node(0)->tick, 0);
	EXPECT_EQ(p_env->get_node(0)->value, p_v0);
	EXPECT_EQ(p_env->get_node(1)->tick, 30);
	EXPECT_EQ(p_env->get_node(1)->value, p_v1);
	EXPECT_EQ(p_env->get_min_value(), p_min);
	EXPECT_EQ(p_env->get_max_value(), p_max);
	EXPECT_FALSE(p_env->is_enabled());
}

// One list of defaults serves both a new instrument and a reset one, so the two cannot drift apart
// unnoticed.
void expect_defaults(const Instrument &p_ins) {
	for (int n = 0; n < Note::NOTES; n++) {
		EXPECT_EQ(p_ins.get_sample_number(n), Note::EMPTY);
		// By default a note plays as itself; only the sample map says that there is nothing to
		// play.
		EXPECT_EQ(p_ins.get_note_number(n), n);
	}
	EXPECT_TRUE(p_ins.is_empty());
	EXPECT_EQ(p_ins.get_new_note_action(), Instrument::NNA_NOTE_CUT);
	EXPECT_EQ(p_ins.get_duplicate_check_type(), Instrument::DCT_DISABLED);
	EXPECT_EQ(p_ins.get_duplicate_check_action(), Instrument::DCA_NOTE_CUT);
	expect_nodes(p_ins.get_volume_envelope(), 64, 64, 0, 64);
	EXPECT_EQ(p_ins.get_volume_global_amount(), 128);
	EXPECT_EQ(p_ins.get_volume_fadeout(), 0);
	EXPECT_EQ(p_ins.get_volume_random_variation(), 0);
	expect_nodes(p_ins.get_pan_envelope(), 0, 0, -32, 32);
	EXPECT_FALSE(p_ins.get_pan_default_enabled());
	EXPECT_EQ(p_ins.get_pan_default_amount(), 32);
	EXPECT_EQ(p_ins.get_pan_pitch_separation(), 0);
	EXPECT_EQ(p_ins.get_pan_pitch_center(), 48);
	EXPECT_EQ(p_ins.get_pan_random_variation(), 0);
	expect_nodes(p_ins.get_pitch_filter_envelope(), 0, 0, -32, 32);
	EXPECT_FALSE(p_ins.get_pitch_use_as_filter());
	EXPECT_FALSE(p_ins.get_filter_use_default_cutoff());
	EXPECT_EQ(p_ins.get_filter_default_cutoff(), 0);
	EXPECT_FALSE(p_ins.get_filter_use_default_resonance());
	EXPECT_EQ(p_ins.get_filter_default_resonance(), 0);
	EXPECT_STREQ(p_ins.get_name(), "");
}

} // namespace

TEST(Instrument, NewAndResetHaveDefaults) {
	Instrument ins;
	expect_defaults(ins);

	ins.set_sample_number(10, 3);
	ins.set_note_number(10, 70);
	ins.set_new_note_action(Instrument::NNA_NOTE_FADE);
	ins.set_volume_global_amount(20);
	ins.set_pan_default_enabled(true);
	ins.set_pan_pitch_separation(-12);
	ins.set_pitch_use_as_filter(true);
	ins.set_filter_default_cutoff(90);
	ins.set_name("lead");
	// Makes the node count 3, so the check for exactly two nodes fails unless reset rebuilds the
	// envelope.
	ins.get_volume_envelope()->add_node(15, 10, false);
	ins.get_pan_envelope()->set_enabled(true);
	ins.reset();
	expect_defaults(ins);
}

TEST(Instrument, SampleAndNoteMapChecks) {
	Instrument ins;
	// Samples 0 to 98 are accepted, and 255, which is Note::EMPTY, means no sample. The values
	// between, such as 99 and 254, are refused.
	struct {
		int sample;
		bool accepted;
	} samples[] = { { 0, true }, { 98, true }, { 255, true }, { 99, false }, { 150, false }, { 254, false } };
	for (const auto &c : samples) {
		// 7 is put in first, so that a refused write can be told from one that stored something.
		ins.set_sample_number(5, 7);
		std::string out = capture([&] { ins.set_sample_number(5, c.sample); });
		EXPECT_EQ(ins.get_sample_number(5), c.accepted ? c.sample : 7) << c.sample;
		EXPECT_EQ(out.find("COND FAILED") != std::string::npos, !c.accepted) << c.sample << ": " << out;
	}

	std::string out = capture([&] { ins.set_sample_number(120, 1); });
	EXPECT_NE(out.find("COND FAILED: p_note>=Note::NOTES"), std::string::npos) << out;
	// Reading a note outside the map reports the condition and returns 0, which is also a valid
	// sample number, so the result alone does not show the error.
	out = capture([&] { EXPECT_EQ(ins.get_sample_number(200), 0); });
	EXPECT_NE(out.find("p_note>=Note::NOTES"), std::string::npos);

	struct {
		int note;
		bool accepted;
	} notes[] = { { 0, true }, { 119, true }, { 255, true }, { 120, false }, { 254, false } };
	for (const auto &c : notes) {
		ins.set_note_number(3, 40);
		out = capture([&] { ins.set_note_number(3, c.note); });
		EXPECT_EQ(ins.get_note_number(3), c.accepted ? c.note : 40) << c.note;
		if (!c.accepted) {
			EXPECT_NE(out.find("COND FAILED: p_note_id>=Note::NOTES && p_note_id!=Note::EMPTY"), std::string::npos) << out;
		}
	}
	out = capture([&] { EXPECT_EQ(ins.get_note_number(120), 0); });
	EXPECT_NE(out.find("p_note>=Note::NOTES"), std::string::npos);

	// Without samples the instrument is empty again, even though note 3 is still mapped to 40: the
	// note map does not count.
	ins.set_sample_number(3, 255);
	ins.set_sample_number(5, 255);
	EXPECT_TRUE(ins.is_empty());
	// Sample 0 is a real sample, and 119 is the last note, so is_empty has to tell 0 from 255 and
	// look through to the end of the map.
	ins.set_sample_number(119, 0);
	EXPECT_FALSE(ins.is_empty());
}

TEST(Instrument, RangeCheckedSetters) {
	Instrument ins;
	// One row per limit: good must be stored, bad must be refused, and report is the text of the
	// condition that fails. The functions refer to ins, which has to outlive the rows.
	struct Case {
		const char *name;
		std::function<void(int)> set;
		std::function<int()> get;
		int good;
		int bad;
		const char *report;
	};
	Case cases[] = {
		{ "global", [&](int v) { ins.set_volume_global_amount(v); }, [&] { return (int)ins.get_volume_global_amount(); }, 128, 129, "p_amount>MAX_VOLUME" },
		{ "fadeout", [&](int v) { ins.set_volume_fadeout(v); }, [&] { return (int)ins.get_volume_fadeout(); }, 1024, 1025, "p_amount>MAX_FADEOUT" },
		{ "fine fadeout", [&](int v) { ins.set_volume_fadeout_fine(v); }, [&] { return (int)ins.get_volume_fadeout_fine(); }, 32768, 32769, "p_amount>MAX_FADEOUT_FINE" },
		{ "vol random", [&](int v) { ins.set_volume_random_variation(v); }, [&] { return (int)ins.get_volume_random_variation(); }, 100, 101, "p_amount>MAX_VOLUME_RANDOM" },
		{ "pan 100", [&](int v) { ins.set_pan_default_amount(v); }, [&] { return (int)ins.get_pan_default_amount(); }, 100, 129, "p_amount>MAX_PAN" },
		{ "pan 128", [&](int v) { ins.set_pan_default_amount(v); }, [&] { return (int)ins.get_pan_default_amount(); }, 128, 255, "p_amount>MAX_PAN" },
		{ "sep high", [&](int v) { ins.set_pan_pitch_separation(v); }, [&] { return ins.get_pan_pitch_separation(); }, 32, 33, "p_amount>32" },
		{ "sep low", [&](int v) { ins.set_pan_pitch_separation(v); }, [&] { return ins.get_pan_pitch_separation(); }, -32, -33, "p_amount<-32" },
		{ "center", [&](int v) { ins.set_pan_pitch_center(v); }, [&] { return (int)ins.get_pan_pitch_center(); }, 119, 120, "p_amount>=Note::NOTES" },
		{ "pan random", [&](int v) { ins.set_pan_random_variation(v); }, [&] { return (int)ins.get_pan_random_variation(); }, 64, 65, "p_amount>MAX_PAN_RANDOM" },
		{ "cutoff", [&](int v) { ins.set_filter_default_cutoff(v); }, [&] { return (int)ins.get_filter_default_cutoff(); }, 127, 128, "p_amount>MAX_FILTER_CUTOFF" },
		{ "resonance", [&](int v) { ins.set_filter_default_resonance(v); }, [&] { return (int)ins.get_filter_default_resonance(); }, 127, 200, "p_amount>MAX_FILTER_RESONANCE" },
	};
	for (const Case &c : cases) {
		// The good value must print nothing. It then stays in the instrument as the value that the
		// refused one must not disturb.
		std::string out = capture([&] { c.set(c.good); });
		EXPECT_EQ(out, "") << c.name;
		EXPECT_EQ(c.get(), c.good) << c.name;
		out = capture([&] { c.set(c.bad); });
		EXPECT_NE(out.find(std::string("COND FAILED: ") + c.report), std::string::npos) << c.name << ": " << out;
		EXPECT_EQ(c.get(), c.good) << c.name << " kept";
	}
}

// the fade is kept in fine steps; the tracker's own steps are 32 of them,
// and a fade finer than one step still reads as a fade
TEST(Instrument, FadeoutInBothSteps) {
	Instrument ins;
	struct {
		int fine;
		int coarse;
	} cases[] = { { 0, 0 }, { 1, 1 }, { 31, 1 }, { 32, 1 }, { 33, 2 }, { 174, 6 }, { 32767, 1024 }, { 32768, 1024 } };
	// The coarse value is the fine one divided by 32 and rounded up: 33 gives 2, and 174/32 = 5.4
	// gives 6. Plain division would turn 1 to 31 into 0, which is no fade at all.
	for (auto &c : cases) {
		ins.set_volume_fadeout_fine((uint16_t)c.fine);
		EXPECT_EQ(ins.get_volume_fadeout(), c.coarse) << c.fine;
		EXPECT_EQ(ins.get_volume_fadeout_fine(), c.fine) << c.fine;
	}
	ins.set_volume_fadeout(5);
	// The other way is exact: 5*32 = 160, and the coarse limit 1024*32 = 32768 is the fine limit.
	EXPECT_EQ(ins.get_volume_fadeout_fine(), 160);
	ins.set_volume_fadeout(1024);
	EXPECT_EQ(ins.get_volume_fadeout_fine(), Instrument::MAX_FADEOUT_FINE);
}

TEST(Instrument, NameIsCutAndNullEmpties) {
	Instrument ins;
	// Thirty characters go in and the first 26 are kept.
	ins.set_name("abcdefghijklmnopqrstuvwxyz0123");
	EXPECT_STREQ(ins.get_name(), "abcdefghijklmnopqrstuvwxyz");
	// a name field keeps its bytes, zeros inside included
	ins.set_name_field("\0ab\0c", 5);
	// Compared with memcmp because a string comparison would end at the leading zero. The sixth
	// byte checks that a zero follows the five given ones.
	EXPECT_EQ(memcmp(ins.get_name(), "\0ab\0c\0", 6), 0);
	ins.set_name(nullptr);
	EXPECT_STREQ(ins.get_name(), "");
}

TEST(Instrument, CopyIsIndependent) {
	Instrument a;
	a.set_sample_number(60, 4);
	a.set_note_number(60, 72);
	a.get_volume_envelope()->add_node(10, 20, false);
	a.set_name("pad");
	Instrument b;
	// b exists already, so this is the assignment operator and not the copy constructor.
	b = a;
	EXPECT_EQ(b.get_sample_number(60), 4);
	EXPECT_EQ(b.get_note_number(60), 72);
	EXPECT_EQ(b.get_volume_envelope()->get_node_count(), 3);
	EXPECT_STREQ(b.get_name(), "pad");
	// Edits to b's envelope and map must not show in a, which a copy sharing the nodes would let
	// through.
	b.get_volume_envelope()->delete_node(1);
	b.set_sample_number(60, 5);
	EXPECT_EQ(a.get_volume_envelope()->get_node_count(), 3);
	EXPECT_EQ(a.get_sample_number(60), 4);
}
