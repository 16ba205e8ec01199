/*
 * Gives the IT tests a fixture that turns songs into file bytes and back, a builder for a song
 * that uses many features, and comparison helpers. A typical test fills a song, saves it with
 * save_bytes, reads the result with load_bytes into a new song and passes both to
 * expect_songs_equal. The loader and saver work on one shared file object, so they take turns.
 * Scratch paths are noted as they are handed out and removed at the end.
 */
#include "it_song_fixture.h"


#include <cstdio>
#include <random>

// The store is made first because samples are created through the SampleManager singleton, and it
// is the last to go in TearDown.
void ITSongTest::SetUp() {
	store.reset(new TestSampleStore);
	loader.reset(new Loader_IT(&file));
	saver.reset(new Saver_IT(&file));
}

void ITSongTest::TearDown() {
	// A test that stopped halfway may have left the file open; it is closed before its path is
	// removed.
	if (file.is_open())
		file.close();
	// Removing a name that is not there simply fails and the result is ignored, so a path listed
	// twice or without a ".tmp" beside it does no harm.
	for (const std::string &p : scratch) {
		remove(p.c_str());
		remove((p + ".tmp").c_str());
	}
	loader.reset();
	saver.reset();
	store.reset();
}

// Notes the path before any file exists, so it is cleaned up even if the save fails.
std::string ITSongTest::path(const char *p_name) {
	std::string p = it_scratch_path(p_name);
	scratch.push_back(p);
	return p;
}

// Must not be called while the test captures stdout itself, as googletest allows one capture at a
// time. The saver's output is thrown away.
ITBytes ITSongTest::save_bytes(Song *p_song, const char *p_name) {
	std::string p = path(p_name);
	testing::internal::CaptureStdout();
	Saver::Error err = saver->save_song(p.c_str(), p_song);
	testing::internal::GetCapturedStdout();
	// EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After
	// a failed save the function goes on and returns what it can read from the path.
	EXPECT_EQ(err, Saver::SAVE_OK);
	ITBytes b;
	b.data = it_read_file(p);
	return b;
}

Loader::Error ITSongTest::load_bytes(const ITBytes &p_bytes, Song *p_song, const char *p_name) {
	return load_bytes(p_bytes.data, p_song, p_name);
}

// Hands the loader's result back unchecked, so that tests of damaged files can expect an error.
// Output is not captured here; a caller that wants the log captures it around the call.
Loader::Error ITSongTest::load_bytes(const std::vector<uint8_t> &p_bytes, Song *p_song, const char *p_name) {
	std::string p = path(p_name);
	EXPECT_TRUE(it_write_file(p, p_bytes));
	return loader->load_song(p.c_str(), p_song);
}

std::unique_ptr<Song> new_song() {
	return std::unique_ptr<Song>(new Song);
}

// Fills a new sample with noise that depends on the seed alone, so different seeds tell samples
// apart after a reload. The loop type is an int to keep the calls short and is cast back below.
void make_sample_data(Sample *p_sample, bool p_16bits, bool p_stereo, int p_frames, int p_loop_type, int p_loop_begin,
		int p_loop_end, int p_c5, unsigned p_seed) {
	SampleManager *sm = SampleManager::get_singleton();
	p_sample->reset();
	Sample_ID id = sm->create(p_16bits, p_stereo, p_frames);
	// Leaves this function only: the caller goes on with a sample that has no data.
	ASSERT_FALSE(id.is_null());
	std::mt19937 rng(p_seed);
	// One generator runs through both channels, so left and right differ and a swap would show.
	for (int c = 0; c < (p_stereo ? 2 : 1); c++) {
		for (int f = 0; f < p_frames; f++) {
			int v = (int)(rng() & 0xFFFF) - 32768;
			// Clears the low byte, so 0x1234 becomes 0x1200; a value with low bits could not come
			// back equal from 8-bit storage.
			if (!p_16bits)
				v &= ~0xFF; // 8-bit data holds whole bytes
			sm->set_data(id, f, (int16_t)v, c);
		}
	}
	sm->set_c5_freq(id, p_c5);
	sm->set_loop_begin(id, p_loop_begin);
	sm->set_loop_end(id, p_loop_end);
	sm->set_loop_type(id, (SampleManager::LoopType)p_loop_type);
	p_sample->set_sample_id(id);
}

// Builds a song for round trips, with neighbouring fields set to different values so that a
// swapped pair shows up. It covers gaps between used slots, values at the ends of their ranges,
// and settings that are stored though switched off. The random sample data has fixed seeds, so the
// song is the same each time.
void build_rich_song(Song *p_song) {
	p_song->set_name("Rich Test Song 123456789");
	p_song->set_message("First line\nSecond line\n\nLast");
	p_song->set_row_highlight_minor(3);
	p_song->set_row_highlight_major(12);
	p_song->set_mixing_volume(80);
	p_song->set_stereo_separation(100);
	p_song->set_stereo(false);
	p_song->set_use_instruments(true);
	p_song->set_linear_slides(false);
	p_song->set_old_effects(true);
	p_song->set_compatible_gxx(true);
	p_song->set_global_volume(110);
	p_song->set_speed(4);
	p_song->set_tempo(150);
	p_song->set_reverb_mode(Song::REVERB_MODE_HALL);
	p_song->set_chorus_delay_ms(11);
	p_song->set_chorus_separation_ms(7);
	p_song->set_chorus_depth_ms10(13);
	p_song->set_chorus_speed_hz10(21);
	for (int c = 0; c < 64; c++) {
		// 7 and 65 share no factor, so the 64 channels get 64 different pans within 0 to 64:
		// channel 10 gets 70 % 65 = 5.
		p_song->set_channel_pan(c, (c * 7) % 65);
		p_song->set_channel_volume(c, 64 - c);
		p_song->set_channel_reverb(c, c);
		p_song->set_channel_chorus(c, 64 - c);
	}
	// muted and surround channels come back centred
	p_song->set_channel_pan(5, 32);
	p_song->set_channel_mute(5, true);
	p_song->set_channel_pan(6, 32);
	p_song->set_channel_surround(6, true);

	// Pattern 0 is played twice, a break stands in the middle, and pattern 1 is left out of the
	// list altogether.
	p_song->set_order(0, 0);
	p_song->set_order(1, 2);
	p_song->set_order(2, Song::ORDER_BREAK);
	p_song->set_order(3, 0);
	p_song->set_order(4, 3);

	Pattern *p0 = p_song->get_pattern(0);
	p0->set_length(32);
	// Notes are placed by channel, then row. These three rows let a packer that remembers the last
	// values repeat everything, then everything but the note.
	p0->set_note(0, 0, Note(48, 0, 64, 0, 0x10));
	p0->set_note(0, 1, Note(48, 0, 64, 0, 0x10)); // all remembered
	p0->set_note(0, 2, Note(50, 0, 64, 0, 0x10));
	p0->set_note(1, 0, Note(Note::OFF));
	p0->set_note(2, 0, Note(Note::CUT));
	p0->set_note(3, 4, Note(Note::EMPTY, 255, 255, 255, 0x33)); // parameter only
	// The last channel and row of the pattern, with the highest note, instrument, volume and
	// command used in this song.
	p0->set_note(63, 31, Note(119, 98, 212, 25, 0x7F));
	// The next notes fill one field each, with 255 marking the empty ones, so every field has to
	// be stored without the others.
	p0->set_note(10, 10, Note(Note::EMPTY, 3, 255, 255, 0));
	p0->set_note(11, 10, Note(Note::EMPTY, 255, 100, 255, 0));
	p0->set_note(12, 10, Note(Note::EMPTY, 255, 255, 25, 0x20));
	// The same command with a new parameter, then both repeated on the next row.
	p0->set_note(12, 11, Note(Note::EMPTY, 255, 255, 25, 0x40));
	p0->set_note(12, 12, Note(Note::EMPTY, 255, 255, 25, 0x40));
	// pattern 1 stays empty but lies below a used one: its length is written
	p_song->get_pattern(1)->set_length(100);
	Pattern *p2 = p_song->get_pattern(2);
	p2->set_length(200);
	// The step grows from 1 to 5 with the row: row 0 fills all 64 channels, row 4 only 13. The
	// remainders keep each field in range; row 2, channel 3 gets note 5, instrument 9, volume 6,
	// command 8 and parameter 29.
	for (int r = 0; r < 200; r++) {
		for (int c = 0; c < 64; c += 1 + r % 5)
			p2->set_note(c, r, Note((r + c) % 120, (r * 3 + c) % 99, (r * c) % 213, (r + 2 * c) % 26, (uint8_t)(r * 13 + c)));
	}
	Pattern *p3 = p_song->get_pattern(3);
	p3->set_length(1);
	// Note 0 and instrument 0 are real values and must not be taken for empty fields. This pattern
	// also has the shortest length used, a single row.
	p3->set_note(7, 0, Note(0, 0));

	// Slots 0, 1, 2 and 4 cover each pairing of 8 or 16 bits with mono or stereo, and three loop
	// types. The first loop ends at the frame count itself, 1000 of 1000.
	make_sample_data(p_song->get_sample(0), false, false, 1000, SampleManager::LOOP_FORWARD, 100, 1000, 8363, 1);
	make_sample_data(p_song->get_sample(1), true, true, 777, SampleManager::LOOP_PING_PONG, 10, 500, 44100, 2);
	make_sample_data(p_song->get_sample(2), false, true, 33, SampleManager::LOOP_NONE, 0, 0, 22050, 3);
	make_sample_data(p_song->get_sample(4), true, false, 5000, SampleManager::LOOP_FORWARD, 0, 4999, 96000, 4);
	// A named slot without data between used ones has to keep its place, or sample 4 would move.
	p_song->get_sample(3)->set_name("no data, only a name");
	Sample *s0 = p_song->get_sample(0);
	s0->set_name("Sample zero");
	s0->set_default_volume(40);
	s0->set_global_volume(50);
	s0->set_pan_enabled(true);
	s0->set_pan(12);
	s0->set_vibrato_type(2);
	s0->set_vibrato_speed(5);
	s0->set_vibrato_depth(6);
	s0->set_vibrato_rate(7);
	// 25 characters are the most that fit the format's 26-byte name field with its closing zero.
	p_song->get_sample(4)->set_name("Twenty-five characters ok");

	Instrument *i0 = p_song->get_instrument(0);
	i0->set_name("Lead");
	for (int n = 0; n < 120; n++) {
		// Splits the keyboard at note 60 between two samples and shifts it by an octave; the top
		// wraps, so note 110 maps to 122 % 120 = 2.
		i0->set_sample_number(n, n < 60 ? 0 : 1);
		i0->set_note_number(n, (n + 12) % 120);
	}
	i0->set_new_note_action(Instrument::NNA_NOTE_FADE);
	i0->set_duplicate_check_type(Instrument::DCT_SAMPLE);
	i0->set_duplicate_check_action(Instrument::DCA_NOTE_OFF);
	i0->set_volume_global_amount(100);
	i0->set_volume_fadeout(200);
	i0->set_volume_random_variation(30);
	i0->set_pan_default_amount(20);
	i0->set_pan_default_enabled(true);
	i0->set_pan_pitch_separation(-12);
	i0->set_pan_pitch_center(60);
	i0->set_pan_random_variation(10);
	i0->set_pitch_use_as_filter(true);
	i0->set_filter_use_default_cutoff(true);
	i0->set_filter_default_cutoff(100);
	i0->set_filter_use_default_resonance(true);
	i0->set_filter_default_resonance(5);
	Envelope *ve = i0->get_volume_envelope();
	ve->add_node(10, 32, true);
	ve->add_node(50, 0, true);
	ve->set_enabled(true);
	// The two loops cover different node ranges, 1 to 2 and 0 to 1, so mixing them up can't go
	// unseen.
	ve->set_loop_enabled(true);
	ve->set_loop_begin(1);
	ve->set_loop_end(2);
	ve->set_sustain_loop_enabled(true);
	ve->set_sustain_loop_begin(0);
	ve->set_sustain_loop_end(1);
	Envelope *pe = i0->get_pan_envelope();
	pe->add_node(5, -32, true);
	pe->set_enabled(true);
	Envelope *fe = i0->get_pitch_filter_envelope();
	// Adds 23 nodes, at ticks 50 to 270, with values switching between -20 and 20, for a long
	// envelope with negative values.
	for (int k = 2; k < 25; k++)
		fe->add_node(30 + k * 10, (k % 2) ? 20 : -20, true);
	fe->set_enabled(true);

	// Instrument 1 is left untouched, so this one shows that a gap keeps its place.
	Instrument *i2 = p_song->get_instrument(2);
	i2->set_name("Second");
	i2->set_sample_number(60, 4);
	i2->set_pan_default_enabled(false);
	// The amount is set although the pan is off, and the comparison still expects it back.
	i2->set_pan_default_amount(64);
}

// Compares the settings first, then the data if both have it. A fatal mismatch ends this call but
// not the caller's.
void expect_samples_equal(const Sample &p_a, const Sample &p_b) {
	EXPECT_STREQ(p_a.get_name(), p_b.get_name());
	EXPECT_EQ(p_a.get_default_volume(), p_b.get_default_volume());
	EXPECT_EQ(p_a.get_global_volume(), p_b.get_global_volume());
	EXPECT_EQ(p_a.get_pan_enabled(), p_b.get_pan_enabled());
	EXPECT_EQ(p_a.get_pan(), p_b.get_pan());
	EXPECT_EQ(p_a.get_vibrato_type(), p_b.get_vibrato_type());
	EXPECT_EQ(p_a.get_vibrato_speed(), p_b.get_vibrato_speed());
	EXPECT_EQ(p_a.get_vibrato_depth(), p_b.get_vibrato_depth());
	EXPECT_EQ(p_a.get_vibrato_rate(), p_b.get_vibrato_rate());
	Sample_ID a = p_a.get_sample_id(), b = p_b.get_sample_id();
	ASSERT_EQ(a.is_null(), b.is_null());
	// Two slots without data are equal once their settings are; there is nothing to ask the
	// SampleManager for.
	if (a.is_null())
		return;
	SampleManager *sm = SampleManager::get_singleton();
	EXPECT_EQ(sm->is_16bits(a), sm->is_16bits(b));
	EXPECT_EQ(sm->is_stereo(a), sm->is_stereo(b));
	// Fatal, because the loop below uses the size of the first sample to index both.
	ASSERT_EQ(sm->get_size(a), sm->get_size(b));
	EXPECT_EQ(sm->get_loop_begin(a), sm->get_loop_begin(b));
	EXPECT_EQ(sm->get_loop_end(a), sm->get_loop_end(b));
	EXPECT_EQ(sm->get_loop_type(a), sm->get_loop_type(b));
	EXPECT_EQ(sm->get_c5_freq(a), sm->get_c5_freq(b));
	int size = sm->get_size(a);
	for (int c = 0; c < (sm->is_stereo(a) ? 2 : 1); c++) {
		// Stops at the first wrong frame rather than reporting thousands.
		for (int f = 0; f < size; f++)
			ASSERT_EQ(sm->get_data(a, f, c), sm->get_data(b, f, c)) << "frame " << f << " channel " << c;
	}
}

static void expect_envelopes_equal(const Envelope *p_a, const Envelope *p_b, bool p_lossy) {
	// Guards the node lookups below, which use one count for both envelopes.
	ASSERT_EQ(p_a->get_node_count(), p_b->get_node_count());
	for (int i = 0; i < p_a->get_node_count(); i++) {
		EXPECT_EQ(p_a->get_node(i)->tick, p_b->get_node(i)->tick) << "node " << i;
		EXPECT_EQ(p_a->get_node(i)->value, p_b->get_node(i)->value) << "node " << i;
	}
	EXPECT_EQ(p_a->is_enabled(), p_b->is_enabled());
	// Lossy comparisons leave the carry flag out.
	if (!p_lossy) {
		EXPECT_EQ(p_a->is_carry_enabled(), p_b->is_carry_enabled());
	}
	EXPECT_EQ(p_a->is_loop_enabled(), p_b->is_loop_enabled());
	EXPECT_EQ(p_a->get_loop_begin(), p_b->get_loop_begin());
	EXPECT_EQ(p_a->get_loop_end(), p_b->get_loop_end());
	EXPECT_EQ(p_a->is_sustain_loop_enabled(), p_b->is_sustain_loop_enabled());
	EXPECT_EQ(p_a->get_sustain_loop_begin(), p_b->get_sustain_loop_begin());
	EXPECT_EQ(p_a->get_sustain_loop_end(), p_b->get_sustain_loop_end());
}

void expect_instruments_equal(const Instrument &p_a, const Instrument &p_b, bool p_lossy) {
	EXPECT_STREQ(p_a.get_name(), p_b.get_name());
	// Fatal per note, so a shifted table gives one message and not 120.
	for (int n = 0; n < 120; n++) {
		ASSERT_EQ(p_a.get_sample_number(n), p_b.get_sample_number(n)) << "note " << n;
		ASSERT_EQ(p_a.get_note_number(n), p_b.get_note_number(n)) << "note " << n;
	}
	EXPECT_EQ(p_a.get_new_note_action(), p_b.get_new_note_action());
	EXPECT_EQ(p_a.get_duplicate_check_type(), p_b.get_duplicate_check_type());
	EXPECT_EQ(p_a.get_duplicate_check_action(), p_b.get_duplicate_check_action());
	EXPECT_EQ(p_a.get_volume_global_amount(), p_b.get_volume_global_amount());
	EXPECT_EQ(p_a.get_volume_fadeout(), p_b.get_volume_fadeout());
	EXPECT_EQ(p_a.get_volume_random_variation(), p_b.get_volume_random_variation());
	EXPECT_EQ(p_a.get_pan_default_amount(), p_b.get_pan_default_amount());
	EXPECT_EQ(p_a.get_pan_default_enabled(), p_b.get_pan_default_enabled());
	EXPECT_EQ(p_a.get_pan_pitch_separation(), p_b.get_pan_pitch_separation());
	EXPECT_EQ(p_a.get_pan_pitch_center(), p_b.get_pan_pitch_center());
	EXPECT_EQ(p_a.get_pan_random_variation(), p_b.get_pan_random_variation());
	EXPECT_EQ(p_a.get_pitch_use_as_filter(), p_b.get_pitch_use_as_filter());
	EXPECT_EQ(p_a.get_filter_use_default_cutoff(), p_b.get_filter_use_default_cutoff());
	EXPECT_EQ(p_a.get_filter_default_cutoff(), p_b.get_filter_default_cutoff());
	EXPECT_EQ(p_a.get_filter_use_default_resonance(), p_b.get_filter_use_default_resonance());
	EXPECT_EQ(p_a.get_filter_default_resonance(), p_b.get_filter_default_resonance());
	expect_envelopes_equal(p_a.get_volume_envelope(), p_b.get_volume_envelope(), p_lossy);
	expect_envelopes_equal(p_a.get_pan_envelope(), p_b.get_pan_envelope(), p_lossy);
	expect_envelopes_equal(p_a.get_pitch_filter_envelope(), p_b.get_pitch_filter_envelope(), p_lossy);
}

// Compares everything the tests care about, from song settings down to sample frames. With p_lossy
// set it passes over the carry flags, the lengths of trailing empty patterns and instruments empty
// on both sides. A fatal mismatch at this level skips the rest of the comparison, and the test
// itself goes on.
void expect_songs_equal(Song &p_a, Song &p_b, bool p_lossy) {
	EXPECT_STREQ(p_a.get_name(), p_b.get_name());
	EXPECT_STREQ(p_a.get_message(), p_b.get_message());
	EXPECT_EQ(p_a.get_row_highlight_minor(), p_b.get_row_highlight_minor());
	EXPECT_EQ(p_a.get_row_highlight_major(), p_b.get_row_highlight_major());
	EXPECT_EQ(p_a.get_mixing_volume(), p_b.get_mixing_volume());
	EXPECT_EQ(p_a.get_stereo_separation(), p_b.get_stereo_separation());
	EXPECT_EQ(p_a.get_stereo(), p_b.get_stereo());
	EXPECT_EQ(p_a.get_use_instruments(), p_b.get_use_instruments());
	EXPECT_EQ(p_a.get_linear_slides(), p_b.get_linear_slides());
	EXPECT_EQ(p_a.get_old_effects(), p_b.get_old_effects());
	EXPECT_EQ(p_a.get_compatible_gxx(), p_b.get_compatible_gxx());
	EXPECT_EQ(p_a.get_global_volume(), p_b.get_global_volume());
	EXPECT_EQ(p_a.get_speed(), p_b.get_speed());
	EXPECT_EQ(p_a.get_tempo(), p_b.get_tempo());
	EXPECT_EQ(p_a.get_reverb_mode(), p_b.get_reverb_mode());
	EXPECT_EQ(p_a.get_chorus_delay_ms(), p_b.get_chorus_delay_ms());
	EXPECT_EQ(p_a.get_chorus_separation_ms(), p_b.get_chorus_separation_ms());
	EXPECT_EQ(p_a.get_chorus_depth_ms10(), p_b.get_chorus_depth_ms10());
	EXPECT_EQ(p_a.get_chorus_speed_hz10(), p_b.get_chorus_speed_hz10());
	for (int c = 0; c < 64; c++) {
		SCOPED_TRACE("channel " + std::to_string(c));
		EXPECT_EQ(p_a.get_channel_pan(c), p_b.get_channel_pan(c));
		EXPECT_EQ(p_a.get_channel_volume(c), p_b.get_channel_volume(c));
		EXPECT_EQ(p_a.get_channel_surround(c), p_b.get_channel_surround(c));
		EXPECT_EQ(p_a.get_channel_mute(c), p_b.get_channel_mute(c));
		EXPECT_EQ(p_a.get_channel_chorus(c), p_b.get_channel_chorus(c));
		EXPECT_EQ(p_a.get_channel_reverb(c), p_b.get_channel_reverb(c));
	}
	for (int o = 0; o < 200; o++)
		ASSERT_EQ(p_a.get_order(o), p_b.get_order(o)) << "order " << o;
	// The highest pattern that either song uses. Empty patterns below it must still keep their
	// length: with 0, 2 and 3 in use, pattern 1 is checked and pattern 4 is not.
	int last_used = -1;
	for (int i = 0; i < 200; i++) {
		if (!p_a.get_pattern(i)->is_empty() || !p_b.get_pattern(i)->is_empty())
			last_used = i;
	}
	for (int i = 0; i < 200; i++) {
		SCOPED_TRACE("pattern " + std::to_string(i));
		Pattern *a = p_a.get_pattern(i), *b = p_b.get_pattern(i);
		ASSERT_EQ(a->is_empty(), b->is_empty());
		if (!p_lossy || i <= last_used) {
			ASSERT_EQ(a->get_length(), b->get_length());
		}
		// Reached with unequal lengths only in a lossy comparison, for patterns past the last used
		// one. Both are empty there, so no notes are missed.
		if (a->get_length() != b->get_length())
			continue;
		for (int r = 0; r < a->get_length(); r++) {
			for (int c = 0; c < 64; c++) {
				Note na = a->get_note(c, r), nb = b->get_note(c, r);
				ASSERT_TRUE(na == nb) << "row " << r << " channel " << c;
			}
		}
	}
	for (int i = 0; i < 99; i++) {
		SCOPED_TRACE("sample " + std::to_string(i));
		expect_samples_equal(*p_a.get_sample(i), *p_b.get_sample(i));
	}
	for (int i = 0; i < 99; i++) {
		SCOPED_TRACE("instrument " + std::to_string(i));
		// Skipped only if both are empty; an instrument that is empty on one side alone still goes
		// through the full comparison.
		if (p_lossy && p_a.get_instrument(i)->is_empty() && p_b.get_instrument(i)->is_empty())
			continue;
		expect_instruments_equal(*p_a.get_instrument(i), *p_b.get_instrument(i), p_lossy);
	}
}
