/*
 * Tests Song as the place where orders, patterns, instruments and samples refer to each other by
 * number. An order names a pattern; a cell in it names an instrument, or a sample directly in
 * sample mode; an instrument maps each note to a sample. Most tests build such a chain with the
 * fixture's helpers, run one operation and check every link it may touch. Error reports and
 * progress lines go to stdout, where they are captured and matched as text.
 */
#include "song/song.h"

#include "drivers/mempool_malloc.h"
#include "mixer/sample_manager_mempool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Returns what p_fn printed; an empty string is how the tests recognise that nothing was reported.
std::string capture(const std::function<void()> &p_fn) {
	testing::internal::CaptureStdout();
	p_fn();
	return testing::internal::GetCapturedStdout();
}

bool contains(const std::string &p_text, const std::string &p_part) {
	return p_text.find(p_part) != std::string::npos;
}

// The members are built in the order pool, store, song and destroyed in reverse, so the song can
// release its sample data while the store and its memory still exist.
class SongTest : public testing::Test {
protected:
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Song song;

	// gives slot p_slot 16 frames of data
	Sample_ID give_data(int p_slot, const char *p_name = "") {
		Sample_ID id = store.create(false, false, 16);
		EXPECT_FALSE(id.is_null());
		// From here the slot owns the entry, so tests need not destroy it.
		song.get_sample(p_slot)->set_sample_id(id);
		song.get_sample(p_slot)->set_name(p_name);
		return id;
	}

	// Looks only at whether the slot's ID is null and does not ask the store about it.
	bool has_data(int p_slot) {
		return !song.get_sample(p_slot)->get_sample_id().is_null();
	}

	void set_orders(const std::vector<int> &p_orders) {
		// Clears the whole list first, so that entries left by an earlier case cannot be found by
		// a walk.
		for (int i = 0; i < Song::MAX_ORDERS; i++)
			song.set_order(i, Song::ORDER_NONE);
		for (size_t i = 0; i < p_orders.size(); i++)
			song.set_order(i, p_orders[i]);
	}

	void put(int p_pattern, int p_column, int p_row, const Note &p_note) {
		// A failing ASSERT leaves only this helper; the calling test goes on.
		ASSERT_FALSE(song.get_pattern(p_pattern)->set_note(p_column, p_row, p_note));
	}

	Note get(int p_pattern, int p_column, int p_row) {
		return song.get_pattern(p_pattern)->get_note(p_column, p_row);
	}

	void map_all(int p_instrument, int p_sample) {
		for (int n = 0; n < Note::NOTES; n++)
			song.get_instrument(p_instrument)->set_sample_number(n, p_sample);
	}

	void map_range(int p_instrument, int p_from, int p_to, int p_sample) {
		// Both ends are included, so 0 to 59 maps 60 notes.
		for (int n = p_from; n <= p_to; n++)
			song.get_instrument(p_instrument)->set_sample_number(n, p_sample);
	}
};

// Shared by the new-song and clear tests. Instrument mode is left out on purpose, because clearing
// the variables alone does not reset it.
void expect_default_variables(const Song &p_song) {
	EXPECT_STREQ(p_song.get_name(), "");
	EXPECT_STREQ(p_song.get_message(), "");
	EXPECT_EQ(p_song.get_row_highlight_minor(), 4);
	EXPECT_EQ(p_song.get_row_highlight_major(), 16);
	EXPECT_EQ(p_song.get_mixing_volume(), 48);
	EXPECT_EQ(p_song.get_stereo_separation(), 128);
	EXPECT_TRUE(p_song.get_stereo());
	EXPECT_TRUE(p_song.get_linear_slides());
	EXPECT_FALSE(p_song.get_old_effects());
	EXPECT_FALSE(p_song.get_compatible_gxx());
	EXPECT_FALSE(p_song.get_instant_key_off());
	EXPECT_FALSE(p_song.get_portamento_restarts_envelopes());
	EXPECT_FALSE(p_song.get_portamento_needs_sound());
	EXPECT_FALSE(p_song.get_offset_past_end_stops());
	EXPECT_FALSE(p_song.get_lone_instrument_restarts_envelopes());
	EXPECT_FALSE(p_song.get_lone_instrument_starts_no_note());
	EXPECT_FALSE(p_song.get_lone_sample_swaps_at_loop_end());
	EXPECT_FALSE(p_song.get_note_cut_zeroes_volume());
	EXPECT_FALSE(p_song.get_note_recalls_offset());
	EXPECT_FALSE(p_song.get_envelope_end_holds());
	EXPECT_FALSE(p_song.get_note_delay_holds_cell());
	EXPECT_FALSE(p_song.get_note_keeps_envelopes());
	EXPECT_FALSE(p_song.get_portamento_ignores_offset());
	EXPECT_FALSE(p_song.get_amiga_pal_periods());
	EXPECT_FALSE(p_song.get_amiga_slide_limits());
	EXPECT_EQ(p_song.get_global_volume(), 128);
	EXPECT_EQ(p_song.get_speed(), 6);
	EXPECT_EQ(p_song.get_tempo(), 125);
	for (int c = 0; c < Song::MAX_CHANNELS; c++) {
		EXPECT_EQ(p_song.get_channel_pan(c), 32);
		EXPECT_EQ(p_song.get_channel_volume(c), 64);
		EXPECT_EQ(p_song.get_channel_chorus(c), 0);
		EXPECT_EQ(p_song.get_channel_reverb(c), 0);
		EXPECT_FALSE(p_song.get_channel_surround(c));
		EXPECT_FALSE(p_song.get_channel_mute(c));
	}
	EXPECT_EQ(p_song.get_chorus_delay_ms(), 6);
	EXPECT_EQ(p_song.get_chorus_separation_ms(), 3);
	EXPECT_EQ(p_song.get_chorus_depth_ms10(), 6);
	EXPECT_EQ(p_song.get_chorus_speed_hz10(), 5);
	EXPECT_EQ(p_song.get_reverb_mode(), 0);
}

} // namespace

TEST_F(SongTest, NewSongDefaults) {
	expect_default_variables(song);
	EXPECT_FALSE(song.get_use_instruments());
	for (int i = 0; i < Song::MAX_ORDERS; i++)
		EXPECT_EQ(song.get_order(i), Song::ORDER_NONE);
	for (int i = 0; i < Song::MAX_PATTERNS; i++) {
		EXPECT_TRUE(song.get_pattern(i)->is_empty());
		EXPECT_EQ(song.get_pattern(i)->get_length(), 64);
	}
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		EXPECT_TRUE(song.get_instrument(i)->is_empty());
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		EXPECT_FALSE(has_data(i));
	EXPECT_EQ(song.get_used_order_count(), 0);
	EXPECT_EQ(song.get_used_pattern_count(), 0);
	EXPECT_EQ(song.get_used_instrument_count(), 0);
	EXPECT_EQ(song.get_used_channel_count(), 0);
}

TEST_F(SongTest, ClearResetsOnlyTheChosenParts) {
	enum { PATTERNS, SAMPLES, INSTRUMENTS, VARIABLES };
	// Everything is dirtied again on each pass, because the previous pass cleared one part. The
	// trace prints the part number with any failure.
	for (int part = PATTERNS; part <= VARIABLES; part++) {
		SCOPED_TRACE(part);
		// dirty every part
		song.set_order(0, 3);
		put(3, 5, 7, Note(60, 0));
		song.get_pattern(3)->set_length(128);
		give_data(4);
		song.get_sample(4)->set_default_volume(10);
		map_all(2, 4);
		song.set_name("song");
		song.set_message("text");
		song.set_tempo(200);
		song.set_channel_pan(9, 0);
		song.set_chorus_delay_ms(20);
		song.set_reverb_mode(4);
		song.set_use_instruments(true);
		song.set_instant_key_off(true);
		song.set_portamento_restarts_envelopes(true);
		song.set_portamento_needs_sound(true);
		song.set_offset_past_end_stops(true);
		song.set_lone_instrument_restarts_envelopes(true);
		song.set_lone_instrument_starts_no_note(true);
		song.set_lone_sample_swaps_at_loop_end(true);
		song.set_note_cut_zeroes_volume(true);
		song.set_note_recalls_offset(true);
		song.set_envelope_end_holds(true);
		song.set_note_delay_holds_cell(true);
		song.set_note_keeps_envelopes(true);
		song.set_portamento_ignores_offset(true);
		song.set_amiga_pal_periods(true);
		song.set_amiga_slide_limits(true);

		// Exactly one argument is true on each pass; part 1 gives clear(false, true, false,
		// false).
		song.clear(part == PATTERNS, part == SAMPLES, part == INSTRUMENTS, part == VARIABLES);

		EXPECT_EQ(song.get_order(0), part == PATTERNS ? Song::ORDER_NONE : 3);
		EXPECT_EQ(song.get_pattern(3)->is_empty(), part == PATTERNS);
		EXPECT_EQ(song.get_pattern(3)->get_length(), part == PATTERNS ? 64 : 128);
		EXPECT_EQ(has_data(4), part != SAMPLES);
		EXPECT_EQ(song.get_sample(4)->get_default_volume(), part == SAMPLES ? 64 : 10);
		EXPECT_EQ(song.get_instrument(2)->is_empty(), part == INSTRUMENTS);
		if (part == VARIABLES) {
			expect_default_variables(song);
		} else {
			EXPECT_STREQ(song.get_name(), "song");
			EXPECT_EQ(song.get_tempo(), 200);
			EXPECT_EQ(song.get_channel_pan(9), 0);
			EXPECT_EQ(song.get_reverb_mode(), 4);
			EXPECT_TRUE(song.get_instant_key_off());
			EXPECT_TRUE(song.get_portamento_restarts_envelopes());
			EXPECT_TRUE(song.get_portamento_needs_sound());
			EXPECT_TRUE(song.get_offset_past_end_stops());
			EXPECT_TRUE(song.get_lone_instrument_restarts_envelopes());
			EXPECT_TRUE(song.get_lone_instrument_starts_no_note());
			EXPECT_TRUE(song.get_lone_sample_swaps_at_loop_end());
			EXPECT_TRUE(song.get_note_cut_zeroes_volume());
			EXPECT_TRUE(song.get_note_recalls_offset());
			EXPECT_TRUE(song.get_envelope_end_holds());
			EXPECT_TRUE(song.get_note_delay_holds_cell());
			EXPECT_TRUE(song.get_note_keeps_envelopes());
			EXPECT_TRUE(song.get_portamento_ignores_offset());
			EXPECT_TRUE(song.get_amiga_pal_periods());
			EXPECT_TRUE(song.get_amiga_slide_limits());
		}
		// clearing the variables alone keeps instrument mode
		EXPECT_TRUE(song.get_use_instruments());
	}

	// Instrument mode is switched off only when instruments and variables are cleared together;
	// either one alone leaves it on.
	song.clear(false, false, true, true);
	EXPECT_FALSE(song.get_use_instruments());
	song.set_use_instruments(true);
	song.clear(false, false, true, false);
	EXPECT_TRUE(song.get_use_instruments());
}

TEST_F(SongTest, SpeedAndTempoChecks) {
	// Tries both sides of each limit: tempo accepts 31..255 and speed 1..255. A null report means
	// the call must print nothing.
	struct {
		bool tempo;
		int value;
		int expect;
		const char *report;
	} cases[] = {
		{ true, 30, 125, "COND FAILED: p_tempo<MIN_TEMPO" },
		{ true, 31, 31, nullptr },
		{ true, 255, 255, nullptr },
		{ true, 256, 125, "COND FAILED: p_tempo>MAX_TEMPO" },
		{ false, 0, 6, "COND FAILED: p_speed<MIN_SPEED" },
		{ false, 1, 1, nullptr },
		{ false, 255, 255, nullptr },
		{ false, 256, 6, "COND FAILED: p_speed>MAX_SPEED" },
	};
	for (const auto &c : cases) {
		// Restores tempo 125 and speed 6 before each case, so a refused value is recognised by the
		// default still being there.
		song.clear(false, false, false, true);
		std::string out = capture([&] { c.tempo ? song.set_tempo(c.value) : song.set_speed(c.value); });
		EXPECT_EQ(c.tempo ? song.get_tempo() : song.get_speed(), c.expect) << c.value;
		if (c.report) {
			EXPECT_TRUE(contains(out, c.report)) << out;
		} else {
			EXPECT_EQ(out, "");
		}
	}
}

TEST_F(SongTest, IndexedAccessorsReportAndFailSafely) {
	// Reports print the index and the size, so 200/200 is the first index past the end.
	std::string out = capture([&] { EXPECT_EQ(song.get_pattern(200), nullptr); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 200/200")) << out;
	out = capture([&] { EXPECT_EQ(song.get_sample(99), nullptr); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 99/99")) << out;
	out = capture([&] { EXPECT_EQ(song.get_instrument(99), nullptr); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 99/99")) << out;
	EXPECT_NE(song.get_pattern(199), nullptr);
	EXPECT_NE(song.get_sample(98), nullptr);
	EXPECT_NE(song.get_instrument(98), nullptr);
	// This is -1 converted to a 32-bit unsigned number; it must be refused like any other index
	// that is too large.
	capture([&] { EXPECT_EQ(song.get_pattern(0xFFFFFFFFu), nullptr); });

	// A bad position reads as 255, the same value an unused order entry has.
	out = capture([&] { EXPECT_EQ(song.get_order(200), 255); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 200/200")) << out;
	out = capture([&] { song.set_order(200, 1); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 200/200")) << out;

	// order entries: patterns 0..199, 254 and 255; nothing else
	struct {
		int value;
		bool stored;
	} values[] = { { 0, true }, { 199, true }, { 254, true }, { 255, true }, { 200, false }, { 253, false } };
	for (const auto &v : values) {
		// Stores a known 7 first, so a refused value shows as the 7 surviving.
		song.set_order(5, 7);
		out = capture([&] { song.set_order(5, v.value); });
		EXPECT_EQ(song.get_order(5), v.stored ? v.value : 7) << v.value;
		EXPECT_EQ(out.empty(), v.stored) << out;
	}
}

TEST_F(SongTest, ChannelSettingChecks) {
	// Member pointers let one loop run the same checks on all four settings that share the range
	// 0..64.
	typedef void (Song::*Setter)(unsigned, unsigned);
	typedef int (Song::*Getter)(unsigned) const;
	struct {
		Setter set;
		Getter get;
	} fields[] = {
		{ &Song::set_channel_pan, &Song::get_channel_pan },
		{ &Song::set_channel_volume, &Song::get_channel_volume },
		{ &Song::set_channel_chorus, &Song::get_channel_chorus },
		{ &Song::set_channel_reverb, &Song::get_channel_reverb },
	};
	for (const auto &f : fields) {
		(song.*f.set)(63, 64);
		EXPECT_EQ((song.*f.get)(63), 64);
		(song.*f.set)(0, 0);
		EXPECT_EQ((song.*f.get)(0), 0);
		// 64 itself is valid, so the range has 65 values and the first bad one is reported as
		// 65/65. The stored 64 must survive.
		std::string out = capture([&] { (song.*f.set)(63, 65); });
		EXPECT_TRUE(contains(out, "INVALID INDEX 65/65")) << out;
		EXPECT_EQ((song.*f.get)(63), 64);
		out = capture([&] { (song.*f.set)(64, 10); });
		EXPECT_TRUE(contains(out, "INVALID INDEX 64/64")) << out;
		// -1 lies outside 0..64, so callers can tell a bad channel from a real setting.
		out = capture([&] { EXPECT_EQ((song.*f.get)(64), -1); });
		EXPECT_TRUE(contains(out, "INVALID INDEX 64/64")) << out;
	}

	song.set_channel_surround(3, true);
	song.set_channel_mute(4, true);
	EXPECT_TRUE(song.get_channel_surround(3));
	EXPECT_TRUE(song.get_channel_mute(4));
	// The flag getters have no spare value for an error, so a bad channel reads as false and only
	// the report shows it.
	std::string out = capture([&] {
		song.set_channel_mute(64, true);
		EXPECT_FALSE(song.get_channel_mute(64));
		EXPECT_FALSE(song.get_channel_surround(100));
	});
	EXPECT_TRUE(contains(out, "INVALID INDEX 64/64")) << out;
	EXPECT_TRUE(contains(out, "INVALID INDEX 100/64")) << out;

	// the channel header edits the settings in place
	song.channel_settings[7].volume = 12;
	EXPECT_EQ(song.get_channel_volume(7), 12);
}

TEST_F(SongTest, NameAndMessageAreCut) {
	song.set_name("abcdefghijklmnopqrstuvwxyz0123");
	EXPECT_STREQ(song.get_name(), "abcdefghijklmnopqrstuvwxyz");
	song.set_name(nullptr);
	EXPECT_STREQ(song.get_name(), "");

	// 9000 characters are cut to 7999, which with the terminator makes 8000 bytes.
	std::string longtext(9000, 'm');
	song.set_message(longtext.c_str());
	EXPECT_EQ(std::string(song.get_message()), std::string(7999, 'm'));
	song.set_message("line one\nline two");
	EXPECT_STREQ(song.get_message(), "line one\nline two");
	song.set_message(nullptr);
	EXPECT_STREQ(song.get_message(), "");
}

TEST_F(SongTest, OrderWalks) {
	// The walk starts after position from, so -1 starts at position 0, and a result of -1 means
	// that no entry names a pattern. In the first case it passes the 255s at positions 1 and 2 and
	// stops at 3.
	struct {
		std::vector<int> orders;
		int from;
		int expect;
	} cases[] = {
		{ { 7, 255, 255, 5, 255 }, 0, 3 },
		{ { 7, 255, 255, 5, 255 }, 3, 0 }, // wraps past the 255 entries
		{ { 7, 255, 255, 5, 255 }, -1, 0 },
		{ { 255, 254, 4 }, -1, 2 },
		{ { 255, 254, 4 }, 2, 2 }, // the only pattern: the walk comes back to it
		{ { 1, 254, 2 }, 0, 2 }, // break entries are skipped
		{ {}, -1, -1 },
		{ { 254, 255, 254, 254 }, -1, -1 },
		{ { 254, 255, 254, 254 }, 199, -1 },
	};
	for (const auto &c : cases) {
		set_orders(c.orders);
		EXPECT_EQ(song.get_next_order(c.from), c.expect) << "from " << c.from;
	}

	// the last position wraps to the first pattern
	set_orders({ 3 });
	song.set_order(199, 9);
	// The only patterns sit at 0 and 199, so the walk goes from one to the other in both
	// directions around the end.
	EXPECT_EQ(song.get_next_order(199), 0);
	EXPECT_EQ(song.get_next_order(0), 199);

	// positions outside the list: report, no walk
	for (int bad : { -2, 200, 1000, -100000 }) {
		std::string out = capture([&] { EXPECT_EQ(song.get_next_order(bad), -1) << bad; });
		EXPECT_TRUE(contains(out, "COND FAILED")) << out;
	}
}

TEST_F(SongTest, UsedCounts) {
	// The count is the last used position plus one, so the gap at position 1 is included and the
	// result is 3. A 254 entry counts as used here, though the walk skips it.
	set_orders({ 0, 255, 2 });
	EXPECT_EQ(song.get_used_order_count(), 3);
	song.set_order(199, 254);
	EXPECT_EQ(song.get_used_order_count(), 200);

	put(4, 10, 3, Note(60));
	// A cell with only a parameter counts as content, but pattern 1 and column 2 lie below the
	// highest used ones, so the counts stay 4 + 1 and 10 + 1.
	put(1, 2, 63, Note(Note::EMPTY, 255, 255, 255, 1));
	EXPECT_EQ(song.get_used_pattern_count(), 5);
	EXPECT_EQ(song.get_used_channel_count(), 11);
	put(1, 63, 0, Note(Note::OFF));
	EXPECT_EQ(song.get_used_channel_count(), 64);

	// an instrument counts only when it maps a note to a sample holding data
	map_all(7, 5);
	EXPECT_EQ(song.get_used_instrument_count(), 0);
	song.get_instrument(3)->set_sample_number(0, 2);
	give_data(2);
	EXPECT_EQ(song.get_used_instrument_count(), 4);
	give_data(5);
	EXPECT_EQ(song.get_used_instrument_count(), 8);
}

TEST_F(SongTest, CleanupUnusedOrdersAndPatterns) {
	set_orders({ 0, 255, 1 });
	// Everything from the first 255 on is emptied, so the 1 at position 2 goes too and only
	// position 0 is left.
	song.cleanup_unused_orders();
	EXPECT_EQ(song.get_order(0), 0);
	for (int i = 1; i < Song::MAX_ORDERS; i++)
		EXPECT_EQ(song.get_order(i), 255);

	// a pattern named only after a 255 entry is still used
	set_orders({ 0, 255, 2 });
	for (int p : { 0, 1, 2, 3 })
		put(p, 0, 0, Note(60));
	song.get_pattern(3)->set_length(32);
	// Orders name patterns 0 and 2, so 1 and 3 are cleared, and clearing also puts the shortened
	// pattern 3 back to 64 rows.
	song.cleanup_unused_patterns();
	EXPECT_FALSE(song.get_pattern(0)->is_empty());
	EXPECT_TRUE(song.get_pattern(1)->is_empty());
	EXPECT_FALSE(song.get_pattern(2)->is_empty());
	EXPECT_TRUE(song.get_pattern(3)->is_empty());
	EXPECT_EQ(song.get_pattern(3)->get_length(), 64);
}

TEST_F(SongTest, CleanupUnusedInstrumentsAndSamplesInInstrumentMode) {
	song.set_use_instruments(true);
	for (int s = 0; s < 4; s++)
		give_data(s);
	map_all(0, 0);
	// Splits instrument 1 over two samples: the event with note 60 plays sample 2 and the one with
	// note 10 plays sample 1.
	map_range(1, 0, 59, 1);
	map_range(1, 60, 119, 2);
	map_all(5, 3); // named by no event
	put(0, 0, 0, Note(60, 1));
	put(0, 1, 1, Note(Note::EMPTY, 0)); // an instrument field without a note counts
	// an unused pattern's events count as well
	put(9, 3, 3, Note(10, 1));

	// Instrument 5 still maps to sample 3 at this point, yet the sample goes: what counts is which
	// instruments the events name, not which ones exist.
	song.cleanup_unused_samples();
	EXPECT_TRUE(has_data(0));
	EXPECT_TRUE(has_data(1));
	EXPECT_TRUE(has_data(2));
	EXPECT_FALSE(has_data(3));

	song.cleanup_unused_instruments();
	EXPECT_FALSE(song.get_instrument(0)->is_empty());
	EXPECT_FALSE(song.get_instrument(1)->is_empty());
	EXPECT_TRUE(song.get_instrument(5)->is_empty());
}

TEST_F(SongTest, CleanupInSampleMode) {
	for (int s = 0; s < 3; s++)
		give_data(s);
	map_all(4, 0);
	// In sample mode the second field is a sample number, so this event keeps sample 1.
	put(0, 0, 0, Note(60, 1));

	song.cleanup_unused_instruments(); // sample mode: nothing
	EXPECT_FALSE(song.get_instrument(4)->is_empty());

	song.cleanup_unused_samples();
	// Sample 0 goes although instrument 4 maps to it, because instrument maps play no part in
	// sample mode.
	EXPECT_FALSE(has_data(0));
	EXPECT_TRUE(has_data(1));
	EXPECT_FALSE(has_data(2));
}

TEST_F(SongTest, ResetDefaultPanningsAndVolumes) {
	// The first, a middle and the last of the 99 slots, so a loop that stops short is noticed.
	for (int i : { 0, 50, 98 }) {
		song.get_instrument(i)->set_pan_default_enabled(true);
		song.get_instrument(i)->set_volume_global_amount(3);
		song.get_sample(i)->set_pan_enabled(true);
		song.get_sample(i)->set_default_volume(9);
		song.get_sample(i)->set_pan(10);
	}
	song.reset_default_pannings();
	for (int i : { 0, 50, 98 }) {
		EXPECT_FALSE(song.get_instrument(i)->get_pan_default_enabled());
		EXPECT_FALSE(song.get_sample(i)->get_pan_enabled());
		// Only the enabled flag is reset; the pan position and the volume must stay.
		EXPECT_EQ(song.get_sample(i)->get_pan(), 10);
		EXPECT_EQ(song.get_sample(i)->get_default_volume(), 9);
	}
	song.reset_default_volumes();
	for (int i : { 0, 50, 98 }) {
		EXPECT_EQ(song.get_sample(i)->get_default_volume(), 64);
		EXPECT_EQ(song.get_instrument(i)->get_volume_global_amount(), 128);
	}
}

TEST_F(SongTest, MakeInstrumentsFromSamples) {
	give_data(0, "kick");
	song.get_sample(1)->set_name("no data");
	give_data(98, "last");
	// Old settings on instruments 1 and 40 show that every instrument is reset first, even where
	// the sample slot has no data.
	song.get_instrument(1)->set_volume_global_amount(5);
	map_all(40, 3);
	song.make_instruments_from_samples();
	for (int n = 0; n < Note::NOTES; n++) {
		EXPECT_EQ(song.get_instrument(0)->get_sample_number(n), 0);
		EXPECT_EQ(song.get_instrument(0)->get_note_number(n), n);
		EXPECT_EQ(song.get_instrument(98)->get_sample_number(n), 98);
	}
	EXPECT_STREQ(song.get_instrument(0)->get_name(), "kick");
	EXPECT_STREQ(song.get_instrument(1)->get_name(), "no data");
	// A slot with a name but no data passes on its name and maps no notes.
	EXPECT_TRUE(song.get_instrument(1)->is_empty());
	EXPECT_EQ(song.get_instrument(1)->get_volume_global_amount(), 128);
	EXPECT_TRUE(song.get_instrument(40)->is_empty());
}

TEST_F(SongTest, MakeInstrumentFromSample) {
	give_data(6, "snare");
	song.make_instrument_from_sample(6); // sample mode: nothing
	EXPECT_TRUE(song.get_instrument(0)->is_empty());

	song.set_use_instruments(true);
	// Occupies instrument 0, so the new map must go to instrument 1. Mapping a note is what makes
	// an instrument non-empty, even if the sample has no data.
	map_all(0, 1);
	song.get_instrument(1)->set_volume_global_amount(77);
	// Instrument 1 still counts as empty with these settings. The note translation is reset so
	// that each note plays itself, while the volume of 77 stays.
	song.get_instrument(1)->set_note_number(5, 90);
	song.make_instrument_from_sample(6);
	Instrument *ins = song.get_instrument(1);
	for (int n = 0; n < Note::NOTES; n++) {
		EXPECT_EQ(ins->get_sample_number(n), 6);
		EXPECT_EQ(ins->get_note_number(n), n);
	}
	EXPECT_STREQ(ins->get_name(), "snare");
	EXPECT_EQ(ins->get_volume_global_amount(), 77); // other settings stay

	std::string out = capture([&] { song.make_instrument_from_sample(99); });
	EXPECT_TRUE(contains(out, "COND FAILED: !get_sample( p_sample )")) << out;
	capture([&] { song.make_instrument_from_sample(-1); });

	// every instrument maps something: nothing changes
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++)
		song.get_instrument(i)->set_sample_number(119, 2);
	// One mapped note, here 119, is enough to make an instrument taken, so no place is found and
	// note 0 of instrument 2 still reads 255, no sample.
	song.make_instrument_from_sample(6);
	EXPECT_EQ(song.get_instrument(2)->get_sample_number(0), 255);
}

TEST_F(SongTest, ClearInstrumentWithSamples) {
	give_data(1);
	give_data(2);
	give_data(3);
	map_range(4, 0, 10, 1);
	map_range(4, 11, 20, 2);
	// notes 21..119 map to no sample
	song.get_instrument(4)->set_name("x");
	// Destroys the data of every sample the instrument maps to, here 1 and 2, then resets the
	// instrument. Sample 3 is not mapped and stays.
	song.clear_instrument_with_samples(4);
	EXPECT_FALSE(has_data(1));
	EXPECT_FALSE(has_data(2));
	EXPECT_TRUE(has_data(3));
	EXPECT_TRUE(song.get_instrument(4)->is_empty());
	EXPECT_STREQ(song.get_instrument(4)->get_name(), "");

	std::string out = capture([&] { song.clear_instrument_with_samples(99); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 99/99")) << out;
	capture([&] { song.clear_instrument_with_samples(-1); });
	EXPECT_TRUE(has_data(3));
}

TEST_F(SongTest, SeparateInstrumentWithOneSampleUndoesItsCopy) {
	song.set_use_instruments(true);
	give_data(3);
	map_all(2, 3);
	put(0, 0, 0, Note(60, 2));
	std::string out = capture([&] { song.separate_instrument_samples(2); });
	// The first note makes a copy in instrument 0 and the other 119 find it there. With one sample
	// the copy would equal its source, so it is removed again and the cell keeps instrument 2.
	EXPECT_EQ(out, "sample 3\nisn't remapped\nmap to 0\n" + [] {
		std::string s;
		for (int i = 1; i < Note::NOTES; i++)
			s += "sample 3\nalready mapped to 0\n";
		return s;
	}() + "remapped 1\n");
	EXPECT_TRUE(song.get_instrument(0)->is_empty());
	EXPECT_FALSE(song.get_instrument(2)->is_empty());
	EXPECT_EQ(get(0, 0, 0), Note(60, 2));
}

TEST_F(SongTest, SeparateInstrumentSplitsPerSample) {
	song.set_use_instruments(true);
	give_data(1);
	give_data(2);
	// instrument 5: notes 0..59 play sample 1, 60..99 sample 2, 100..109 a
	// slot without data, 110..119 no sample; with a note translation
	map_range(5, 0, 59, 1);
	map_range(5, 60, 99, 2);
	map_range(5, 100, 109, 7);
	Instrument *src = song.get_instrument(5);
	// The translations must survive in both copies, including on notes that used to play the other
	// sample.
	src->set_note_number(30, 42);
	src->set_note_number(70, 75);
	src->set_name("split");
	src->set_volume_global_amount(99);
	src->get_volume_envelope()->add_node(10, 20, false);
	map_all(0, 1); // instrument 0 is taken

	// Note 30 plays sample 1, so this cell moves to instrument 1 and keeps its other fields. Note
	// 70 plays sample 2 and moves to instrument 2.
	put(0, 0, 0, Note(30, 5, 40, 4, 2));
	put(0, 1, 0, Note(70, 5));
	put(0, 2, 0, Note(105, 5, 255, 1, 9)); // sample without data
	put(0, 3, 0, Note(115, 5, 255, 3, 7)); // no sample
	put(0, 4, 0, Note(Note::OFF, 5));
	// Names instrument 0, not 5, so it must not change although note 30 has a copy.
	put(0, 5, 0, Note(30, 0));
	// No orders are set in this test, so this cell shows that patterns are rewritten whether or
	// not an order names them.
	put(7, 0, 10, Note(80, 5));

	std::string out = capture([&] { song.separate_instrument_samples(5); });
	EXPECT_TRUE(contains(out, "sample 1\nisn't remapped\nmap to 1\n")) << out;
	EXPECT_TRUE(contains(out, "sample 2\nisn't remapped\nmap to 2\n")) << out;
	EXPECT_TRUE(contains(out, "sample 2\nalready mapped to 2\n")) << out;
	EXPECT_FALSE(contains(out, "sample 7")) << out;
	EXPECT_TRUE(contains(out, "remapped 2\n")) << out;

	// each copy holds the whole record, plays its one sample and keeps
	// the note translation
	for (int k : { 1, 2 }) {
		// The number k serves as both instrument and sample, because instrument 0 is taken and
		// sample 1 is met first.
		Instrument *ins = song.get_instrument(k);
		for (int n = 0; n < Note::NOTES; n++)
			EXPECT_EQ(ins->get_sample_number(n), k) << k << " note " << n;
		EXPECT_EQ(ins->get_note_number(30), 42);
		EXPECT_EQ(ins->get_note_number(70), 75);
		EXPECT_EQ(ins->get_note_number(10), 10);
		EXPECT_STREQ(ins->get_name(), "split");
		EXPECT_EQ(ins->get_volume_global_amount(), 99);
		EXPECT_EQ(ins->get_volume_envelope()->get_node_count(), 3);
	}

	EXPECT_EQ(get(0, 0, 0), Note(30, 1, 40, 4, 2));
	EXPECT_EQ(get(0, 1, 0), Note(70, 2));
	// cells whose note has no copy are left as they are
	EXPECT_EQ(get(0, 2, 0), Note(105, 5, 255, 1, 9));
	EXPECT_EQ(get(0, 3, 0), Note(115, 5, 255, 3, 7));
	EXPECT_EQ(get(0, 4, 0), Note(Note::OFF, 5));
	EXPECT_EQ(get(0, 5, 0), Note(30, 0));
	EXPECT_EQ(get(7, 0, 10), Note(80, 2));

	// The source is reset even though the cells left alone still name it.
	EXPECT_TRUE(song.get_instrument(5)->is_empty());
	EXPECT_STREQ(song.get_instrument(5)->get_name(), "");
}

TEST_F(SongTest, SeparateInstrumentStopsWithoutEmptyInstrument) {
	song.set_use_instruments(true);
	give_data(1);
	give_data(2);
	map_range(5, 0, 59, 1);
	map_range(5, 60, 119, 2);
	// Leaves 8 as the only empty instrument besides the source 5. Sample 1 gets its copy there and
	// sample 2 finds no room.
	for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
		if (i != 5 && i != 8)
			map_all(i, 0);
	}
	put(0, 0, 0, Note(70, 5));
	std::string out = capture([&] { song.separate_instrument_samples(5); });
	EXPECT_TRUE(contains(out, "COND FAILED: remap[sn]==-1")) << out;
	// The newline in front keeps the "isn't remapped" lines from matching. Stopping before the
	// final line also means that no cell has been changed.
	EXPECT_FALSE(contains(out, "\nremapped ")) << out;
	// the copy made so far stays, the rest is unchanged
	EXPECT_EQ(song.get_instrument(8)->get_sample_number(0), 1);
	EXPECT_EQ(song.get_instrument(5)->get_sample_number(70), 2);
	EXPECT_EQ(get(0, 0, 0), Note(70, 5));
}

TEST_F(SongTest, SeparateInstrumentChecks) {
	give_data(1);
	map_all(5, 1);
	std::string out = capture([&] { song.separate_instrument_samples(5); });
	EXPECT_TRUE(contains(out, "COND FAILED: !variables.use_instruments")) << out;
	song.set_use_instruments(true);
	out = capture([&] { song.separate_instrument_samples(99); });
	EXPECT_TRUE(contains(out, "INVALID INDEX 99/99")) << out;
	// A copy would have gone to instrument 0, the first empty one, so finding it empty shows that
	// both refused calls changed nothing.
	EXPECT_TRUE(song.get_instrument(0)->is_empty());
}
