/*
 * Writes songs, samples and instruments with the IT saver and checks them in two ways: fixed
 * offsets in the written bytes, and a load back that is compared with the source. The song offsets
 * build on one layout: 0xC0 header bytes, one byte per order, four bytes per instrument, sample
 * and pattern offset, then a 134-byte extra block. Later cases cover saves that are refused or
 * fail, and the order in which a registry asks its savers.
 */
#include "fileio/format_registry.h"
#include "it_song_fixture.h"
#include "save_test_support.h"

#include <cstring>

namespace {

using SaverITTest = ITSongTest;

// Comparing the songs finds fields lost on the way; comparing the bytes also finds a loaded value
// that the song comparison does not look at but that changes the next save.
TEST_F(SaverITTest, RichSongRoundTripsAndResavesIdentically) {
	auto song = new_song();
	build_rich_song(song.get());
	ITBytes first = save_bytes(song.get(), "first.it");
	ASSERT_GT(first.size(), 0u);

	auto loaded = new_song();
	ASSERT_EQ(load_bytes(first, loaded.get()), Loader::FILE_OK);
	expect_songs_equal(*song, *loaded);

	ITBytes second = save_bytes(loaded.get(), "second.it");
	EXPECT_TRUE(first.data == second.data);
}

TEST_F(SaverITTest, HeaderFieldsOfTheRichSong) {
	auto song = new_song();
	build_rich_song(song.get());
	ITBytes b = save_bytes(song.get());
	EXPECT_EQ(memcmp(b.data.data(), "IMPM", 4), 0);
	EXPECT_EQ(b.get16(0x20), 6u); // orders 0..4 and one 255
	EXPECT_EQ(b.get16(0x22), 3u);
	EXPECT_EQ(b.get16(0x24), 5u);
	EXPECT_EQ(b.get16(0x26), 4u);
	EXPECT_EQ(b.get16(0x28), 0x0214u);
	EXPECT_EQ(b.get16(0x2A), 0x0214u);
	// Mono and Amiga slides are clear bits: 1 (stereo) and 8 (linear slides) are missing from the
	// sum. 4 is instrument mode, 16 old effects and 32 the shared portamento memory.
	EXPECT_EQ(b.get16(0x2C), 4u | 16u | 32u); // mono, instruments, Amiga slides
	EXPECT_EQ(b.get16(0x2E), 1u);
	EXPECT_EQ(b.get16(0x36), strlen(song->get_message()) + 1);
	uint32_t msg = b.get32(0x38);
	// The message follows the tables and the extra block: 192 + 6 + 48 + 134 = 380. One more order
	// in the rich song moves it by 1, one more instrument, sample or pattern by 4.
	EXPECT_EQ(msg, 0xC0u + 6 + 4 * (3 + 5 + 4) + 134);
	EXPECT_EQ(memcmp(b.data.data() + 0x3C, "PLMO", 4), 0);
	EXPECT_EQ(b.data[0x40 + 5], 128); // muted
	EXPECT_EQ(b.data[0x40 + 6], 100); // surround
	EXPECT_EQ(b.data[0xC0 + 5], 255);
	// the message is written with its terminator, line feeds kept
	EXPECT_EQ(memcmp(b.data.data() + msg, song->get_message(), strlen(song->get_message()) + 1), 0);
	// the extra block
	uint32_t plmo = 0xC0 + 6 + 4 * (3 + 5 + 4);
	EXPECT_EQ(b.data[plmo], 0);
	EXPECT_EQ(b.data[plmo + 1], Song::REVERB_MODE_HALL);
	EXPECT_EQ(b.data[plmo + 2], 21);
	EXPECT_EQ(b.data[plmo + 3], 11);
	EXPECT_EQ(b.data[plmo + 4], 13);
	EXPECT_EQ(b.data[plmo + 5], 7);
	// The block is 6 single bytes and two tables of 64, one byte per channel: 6 + 64 + 64 = 134.
	// Channel 10 is read from both, at 16 and at 80.
	EXPECT_EQ(b.data[plmo + 6 + 10], 10);
	EXPECT_EQ(b.data[plmo + 70 + 10], 54);
	// the first sample header follows the instruments, its data right after it
	uint32_t s0 = b.get32(0xC0 + 6 + 4 * 3);
	EXPECT_EQ(memcmp(b.data.data() + s0, "IMPS", 4), 0);
	EXPECT_EQ(b.get32(s0 + 0x48), s0 + 80);
	EXPECT_EQ(b.data[s0 + 0x12], 1 | 16);
	EXPECT_EQ(b.data[s0 + 0x2E], 1);
	// Bit 7 has opposite senses in the two headers: in a sample it turns the default pan on, in an
	// instrument, at 0x19, it turns it off.
	EXPECT_EQ(b.data[s0 + 0x2F], 12 | 0x80);
	EXPECT_EQ(memcmp(b.data.data() + s0 + 4, "-DEPRECATED-", 12), 0);
	uint32_t i0 = b.get32(0xC0 + 6);
	EXPECT_EQ(memcmp(b.data.data() + i0, "IMPI", 4), 0);
	EXPECT_EQ(b.data[i0 + 0x1E], 2); // samples 0 and 1
	EXPECT_EQ(b.data[i0 + 0x3A], 100 | 0x80);
	EXPECT_EQ(b.data[i0 + 0x19], 20); // default pan on: bit 7 clear
	EXPECT_EQ(b.data[i0 + 0x1D4] & 0x80, 0x80); // pitch envelope drives the filter
	uint32_t i2 = b.get32(0xC0 + 6 + 8);
	EXPECT_EQ(b.data[i2 + 0x19], 64 | 0x80);
}

// IT keeps the fade in steps of 1/1024: a finer fade (an XM song's) is
// written as the step above it, so that it still fades, in songs and in
// instrument files
TEST_F(SaverITTest, FineFadeoutIsWrittenInTheFilesSteps) {
	auto song = new_song();
	build_rich_song(song.get());
	// 174 lies between the file's steps 5 and 6, so the loaded fade is compared with six whole
	// steps and not with 174.
	song->get_instrument(0)->set_volume_fadeout_fine(174);
	ITBytes b = save_bytes(song.get());
	uint32_t i0 = b.get32(0xC0 + 6);
	EXPECT_EQ(b.get16(i0 + 0x14), 6u);
	auto loaded = new_song();
	ASSERT_EQ(load_bytes(b, loaded.get()), Loader::FILE_OK);
	EXPECT_EQ(loaded->get_instrument(0)->get_volume_fadeout_fine(), 6 * Instrument::FADEOUT_FINE_STEPS);

	std::string p = path("fade.iti");
	ASSERT_EQ(saver->save_instrument(p.c_str(), song.get(), 0), Saver::SAVE_OK);
	ITBytes iti{ it_read_file(p) };
	EXPECT_EQ(iti.get16(0x14), 6u);
}

// Even an empty song is written with one order (the 255 end mark), one instrument and one sample,
// but no pattern. The size is 192 + 1 + 8 + 134 + 554 (instrument) + 80 (sample header) = 969
// bytes.
TEST_F(SaverITTest, EmptySongCounts) {
	auto song = new_song();
	ITBytes b = save_bytes(song.get());
	EXPECT_EQ(b.get16(0x20), 1u);
	EXPECT_EQ(b.get16(0x22), 1u);
	EXPECT_EQ(b.get16(0x24), 1u);
	EXPECT_EQ(b.get16(0x26), 0u);
	EXPECT_EQ(b.get16(0x2E), 0u);
	EXPECT_EQ(b.get32(0x38), 0u);
	EXPECT_EQ(b.data[0xC0], 255);
	uint32_t s0 = b.get32(0xC0 + 1 + 4);
	EXPECT_EQ(b.data[s0 + 0x12], 0);
	EXPECT_EQ(b.get32(s0 + 0x30), 0u);
	EXPECT_EQ(b.size(), 0xC0u + 1 + 8 + 134 + 554 + 80);

	auto loaded = new_song();
	ASSERT_EQ(load_bytes(b, loaded.get()), Loader::FILE_OK);
	expect_songs_equal(*song, *loaded);
}

TEST_F(SaverITTest, SampleWithoutFramesIsWrittenWithoutData) {
	auto song = new_song();
	song->get_sample(0)->set_name("empty");
	// A valid id with zero frames, unlike a slot without an id. The file cannot tell the two
	// apart, so the id comes back null and only the bytes can match after the round trip.
	Sample_ID id = SampleManager::get_singleton()->create(true, false, 0);
	ASSERT_FALSE(id.is_null());
	song->get_sample(0)->set_sample_id(id);
	ITBytes first = save_bytes(song.get(), "first.it");
	uint32_t s0 = first.get32(0xC0 + 1 + 4);
	EXPECT_EQ(first.data[s0 + 0x12] & 0x01, 0); // no data flag
	auto loaded = new_song();
	ASSERT_EQ(load_bytes(first, loaded.get()), Loader::FILE_OK);
	EXPECT_TRUE(loaded->get_sample(0)->get_sample_id().is_null());
	EXPECT_STREQ(loaded->get_sample(0)->get_name(), "empty");
	ITBytes second = save_bytes(loaded.get(), "second.it");
	EXPECT_TRUE(first.data == second.data);
}

TEST_F(SaverITTest, LastOrderEntryGivesFullOrderList) {
	auto song = new_song();
	// Orders 0 to 4 of the rich song take six entries with the end mark; by that count entry 199
	// would take 201. The expected 200 means a full list goes out without an end mark.
	song->set_order(199, 3);
	ITBytes b = save_bytes(song.get());
	EXPECT_EQ(b.get16(0x20), 200u);
	EXPECT_EQ(b.data[0xC0 + 199], 3);
}

TEST_F(SaverITTest, ClearedPatternsAreNotCountedOnTheNextSave) {
	auto song = new_song();
	// The count is the highest used pattern plus one, so a note in pattern 4 gives 5. After the
	// clear the next save must count afresh and find none.
	song->get_pattern(4)->set_note(0, 0, Note(10));
	testing::internal::CaptureStdout();
	ASSERT_EQ(saver->save_song(path("a.it").c_str(), song.get()), Saver::SAVE_OK);
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(log.find("pattern 4 has stuff\n"), std::string::npos);
	EXPECT_EQ(ITBytes{ it_read_file(path("a.it")) }.get16(0x26), 5u);
	song->get_pattern(4)->clear();
	EXPECT_EQ(save_bytes(song.get(), "a.it").get16(0x26), 0u);
}

TEST_F(SaverITTest, PackedPatternBytes) {
	auto song = new_song();
	Pattern *p = song->get_pattern(0);
	p->set_length(4);
	p->set_note(0, 0, Note(60));
	p->set_note(0, 1, Note(60));
	p->set_note(0, 2, Note(60));
	p->set_note(1, 0, Note(Note::EMPTY, 255, 255, 25, 0x20));
	p->set_note(1, 1, Note(Note::EMPTY, 255, 255, 25, 0x40));
	p->set_note(2, 3, Note(Note::OFF, 0, 255, 255, 0x05)); // parameter without command
	ITBytes b = save_bytes(song.get());
	uint32_t off = b.get32(0xC0 + 1 + 8);
	// A channel byte is the channel plus 1, with 0x80 added when a new mask follows; a zero ends
	// the row. Mask bit 1 is a note, 2 an instrument, 8 a command with its parameter, 0x10 the
	// channel's last note again. Instruments and commands are stored plus 1: 25 becomes 26, and no
	// command (255) becomes 0. The last row's 0x0B is 1 + 2 + 8.
	std::vector<uint8_t> expect = {
		0x81, 0x01, 60, 0x82, 0x08, 26, 0x20, 0, // row 0
		0x81, 0x10, 0x02, 26, 0x40, 0, // row 1: note remembered, command written again
		0x01, 0, // row 2: same mask
		0x83, 0x0B, 255, 1, 0, 0x05, 0 // row 3
	};
	EXPECT_EQ(b.get16(off), expect.size());
	EXPECT_EQ(b.get16(off + 2), 4u);
	ASSERT_GE(b.size(), off + 8 + expect.size());
	EXPECT_TRUE(std::vector<uint8_t>(b.data.begin() + off + 8, b.data.begin() + off + 8 + expect.size()) == expect);
}

TEST_F(SaverITTest, ChannelPanBytes) {
	auto song = new_song();
	song->set_channel_pan(0, 10);
	song->set_channel_mute(0, true);
	song->set_channel_pan(1, 50);
	song->set_channel_surround(1, true);
	song->set_channel_mute(1, true);
	song->set_channel_pan(2, 64);
	// One byte per channel holds either pan, mute or surround. Muted channel 0 loses its pan 10 to
	// the 128 and loads back at 32; on channel 1 surround wins over mute, so it comes back
	// unmuted.
	ITBytes b = save_bytes(song.get());
	EXPECT_EQ(b.data[0x40], 128);
	EXPECT_EQ(b.data[0x41], 100);
	EXPECT_EQ(b.data[0x42], 64);
	auto loaded = new_song();
	ASSERT_EQ(load_bytes(b, loaded.get()), Loader::FILE_OK);
	EXPECT_TRUE(loaded->get_channel_mute(0));
	EXPECT_EQ(loaded->get_channel_pan(0), 32);
	EXPECT_TRUE(loaded->get_channel_surround(1));
	EXPECT_FALSE(loaded->get_channel_mute(1));
}

TEST_F(SaverITTest, ExtensionsAndKinds) {
	auto song = new_song();
	make_sample_data(song->get_sample(0), false, false, 10, 0, 0, 0, 8000, 1);
	struct Case {
		const char *name;
		int kind; // 0 song, 1 sample, 2 instrument
		Saver::Error expect;
	};
	const Case cases[] = {
		{ "x.it", 0, Saver::SAVE_OK },
		{ "X.IT", 0, Saver::SAVE_OK },
		{ "x.iT", 0, Saver::SAVE_OK },
		{ "x.xm", 0, Saver::SAVE_UNKNOWN_EXTENSION },
		{ "x.its", 0, Saver::SAVE_UNKNOWN_EXTENSION },
		{ "x.its", 1, Saver::SAVE_OK },
		{ "x.wav", 1, Saver::SAVE_UNKNOWN_EXTENSION },
		{ "x.it", 1, Saver::SAVE_UNKNOWN_EXTENSION },
		{ "x.ITI", 2, Saver::SAVE_OK },
		{ "x.it", 2, Saver::SAVE_UNKNOWN_EXTENSION },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		std::string p = path(c.name);
		Saver::Error err;
		testing::internal::CaptureStdout();
		if (c.kind == 0)
			err = saver->save_song(p.c_str(), song.get());
		else if (c.kind == 1)
			err = saver->save_sample(p.c_str(), song->get_sample(0));
		else
			err = saver->save_instrument(p.c_str(), song.get(), 0);
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(err, c.expect);
		if (c.expect == Saver::SAVE_OK) {
			EXPECT_TRUE(it_file_exists(p));
		}
	}
	// a bare extension of four characters passes, one of three does not
	EXPECT_TRUE(Saver::path_has_extension(".its", ".ITS"));
	EXPECT_FALSE(Saver::path_has_extension(".it", ".IT"));
	EXPECT_FALSE(Saver::path_has_extension("", ".IT"));
	EXPECT_FALSE(Saver::path_has_extension(nullptr, ".IT"));
	EXPECT_EQ(saver->save_song("", song.get()), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_song(".it", song.get()), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(Saver::ascii_upper('z'), 'Z');
	EXPECT_EQ(Saver::ascii_upper((char)0xE9), (char)0xE9);

	EXPECT_EQ(saver->save_sample(path("empty.its").c_str(), song->get_sample(1)), Saver::SAVE_ERROR);
	EXPECT_FALSE(it_file_exists(path("empty.its")));
	EXPECT_EQ(saver->save_instrument(path("bad.iti").c_str(), song.get(), 99), Saver::SAVE_ERROR);
}

TEST_F(SaverITTest, SampleFileRoundTrip) {
	auto song = new_song();
	for (int k = 0; k < 4; k++) {
		SCOPED_TRACE(k);
		Sample *s = song->get_sample(k);
		// Bits 0 and 1 of k set two format flags that each double the bytes per frame, so the four
		// rounds cover every pairing. For k = 3 the data is 303 * 2 * 2 = 1212 bytes.
		make_sample_data(s, k & 1, k & 2, 300 + k, k % 3, 5, 250, 11025 * (k + 1), 10 + k);
		s->set_name("its sample");
		s->set_pan(40);
		s->set_pan_enabled(k & 1);
		s->set_vibrato_type(k);
		std::string p = path("s.its");
		ASSERT_EQ(saver->save_sample(p.c_str(), s), Saver::SAVE_OK);
		ITBytes b{ it_read_file(p) };
		EXPECT_EQ(b.get32(0x48), 80u);
		SampleManager *sm = SampleManager::get_singleton();
		EXPECT_EQ(b.size(), 80u + (size_t)sm->get_size(s->get_sample_id()) * ((k & 1) ? 2 : 1) * ((k & 2) ? 2 : 1));
		Sample loaded;
		ASSERT_EQ(loader->load_sample(p.c_str(), &loaded), Loader::FILE_OK);
		expect_samples_equal(*s, loaded);
	}
}

TEST_F(SaverITTest, InstrumentFileStoresUsedSamplesInNoteOrder) {
	auto song = new_song();
	make_sample_data(song->get_sample(5), false, false, 100, 1, 0, 100, 8000, 5);
	make_sample_data(song->get_sample(2), true, false, 50, 0, 0, 0, 9000, 2);
	song->get_sample(5)->set_name("five");
	song->get_sample(2)->set_name("two");
	Instrument *ins = song->get_instrument(7);
	ins->set_name("mapped");
	for (int n = 0; n < 120; n++)
		ins->set_sample_number(n, n < 40 ? 5 : (n < 80 ? 2 : (n < 100 ? 9 : 255))); // 9 holds no data
	ins->get_volume_envelope()->add_node(15, 10, true);
	std::string p = path("i.iti");
	ASSERT_EQ(saver->save_instrument(p.c_str(), song.get(), 7), Saver::SAVE_OK);
	ITBytes b{ it_read_file(p) };
	EXPECT_EQ(b.data[0x1E], 2);
	// The table at 0x40 has two bytes per note, the second being the sample. Samples are numbered
	// from 1 as the notes first use them, not by slot, so slot 5 comes before slot 2.
	EXPECT_EQ(b.data[0x40 + 1], 1); // note 0: sample 5 is file sample 1
	EXPECT_EQ(b.data[0x40 + 2 * 50 + 1], 2);
	EXPECT_EQ(b.data[0x40 + 2 * 90 + 1], 0); // no data: no sample
	EXPECT_EQ(memcmp(b.data.data() + 554, "IMPS", 4), 0);
	EXPECT_EQ(memcmp(b.data.data() + 554 + 0x14, "five", 4), 0);
	EXPECT_EQ(memcmp(b.data.data() + 634 + 0x14, "two", 3), 0);
	// Both sample headers come before any data: the first 100 bytes start at 554 + 80 + 80 = 714,
	// the second sample starts at 814 and the file ends at 914.
	EXPECT_EQ(b.get32(554 + 0x48), 554u + 160);
	EXPECT_EQ(b.get32(634 + 0x48), 554u + 160 + 100);
	EXPECT_EQ(b.size(), 554u + 160 + 100 + 100);
	EXPECT_EQ(song->get_instrument(7)->get_sample_number(0), 5); // the song is not changed

	// back into another song whose first slots hold data
	auto other = new_song();
	make_sample_data(other->get_sample(0), false, false, 10, 0, 0, 0, 8000, 1);
	make_sample_data(other->get_sample(1), false, false, 10, 0, 0, 0, 8000, 1);
	// Samples go to free slots and the notes are mapped again: 0 and 1 are taken, so file samples
	// 1 and 2 land in 2 and 3. A note stored without a sample comes back as 255.
	ASSERT_EQ(loader->load_instrument(p.c_str(), other.get(), 3), Loader::FILE_OK);
	Instrument *li = other->get_instrument(3);
	EXPECT_STREQ(li->get_name(), "mapped");
	EXPECT_EQ(li->get_sample_number(0), 2);
	EXPECT_EQ(li->get_sample_number(50), 3);
	EXPECT_EQ(li->get_sample_number(90), 255);
	expect_samples_equal(*song->get_sample(5), *other->get_sample(2));
	expect_samples_equal(*song->get_sample(2), *other->get_sample(3));
	EXPECT_EQ(li->get_volume_envelope()->get_node_count(), 3);
}

TEST_F(SaverITTest, FailedWritesKeepTheOldFile) {
	auto song = new_song();
	build_rich_song(song.get());
	std::string p = path("keep.it");
	std::vector<uint8_t> old = { 'o', 'l', 'd' };
	ASSERT_TRUE(it_write_file(p, old));

	// a full disk: a child whose files may not grow beyond the budget
	for (long budget : { 0L, 100L, 3000L }) {
		SCOPED_TRACE(budget);
		EXPECT_EQ(run_with_file_size_limit(budget, [&] {
			testing::internal::CaptureStdout();
			// A check made in the child would not reach the parent's test result, so the three
			// outcomes are folded into the exit code, 0 when all were refused.
			bool refused = saver->save_song(p.c_str(), song.get()) == Saver::SAVE_ERROR &&
					saver->save_sample((p + "s").c_str(), song->get_sample(4)) == Saver::SAVE_ERROR &&
					saver->save_instrument((p + "i").c_str(), song.get(), 0) == Saver::SAVE_ERROR;
			testing::internal::GetCapturedStdout();
			return refused;
		}),
				0);
		EXPECT_TRUE(it_read_file(p) == old);
		// files_left_beside looks for names starting with keep.it and a dot, so keep.its and
		// keep.iti need checks of their own.
		EXPECT_FALSE(it_file_exists(p + "s"));
		EXPECT_FALSE(it_file_exists(p + "i"));
		EXPECT_EQ(files_left_beside(p), 0);
	}
	path("keep.its");
	path("keep.iti");

	// with room enough the same saver replaces the file
	testing::internal::CaptureStdout();
	EXPECT_EQ(saver->save_song(p.c_str(), song.get()), Saver::SAVE_OK);
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(it_read_file(p) == save_bytes(song.get(), "ref.it").data);
	EXPECT_EQ(files_left_beside(p), 0);
}

TEST_F(SaverITTest, UnwritableFolderIsAnError) {
	auto song = new_song();
	EXPECT_EQ(saver->save_song("/nonexistent-folder-for-tests/x.it", song.get()), Saver::SAVE_ERROR);
}

TEST_F(SaverITTest, OversizedPatternIsRefusedNotTruncated) {
	// 1024 rows of full cells that change every field need more than the
	// 16-bit packed length can tell
	auto song = new_song();
	Pattern *p = song->get_pattern(0);
	p->set_length(1024);
	// Each field differs from the cell above, so nothing can be left out: a channel byte and five
	// values make 6 bytes, a row 64 * 6 + 1 = 385. 1024 rows need about 394,000 bytes against a
	// limit of 65,535; 150 rows need about 57,800.
	for (int r = 0; r < 1024; r++) {
		for (int c = 0; c < 64; c++)
			p->set_note(c, r, Note((r + c) % 120, (r + c) % 99, (r + c) % 213, (r + c) % 26, (uint8_t)(r + c)));
	}
	std::string target = path("big.it");
	testing::internal::CaptureStdout();
	EXPECT_EQ(saver->save_song(target.c_str(), song.get()), Saver::SAVE_ERROR);
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(log.find("Pattern too large"), std::string::npos);
	EXPECT_FALSE(it_file_exists(target));

	// 150 such rows still fit
	p->set_length(150);
	EXPECT_EQ(load_bytes(save_bytes(song.get()), new_song().get()), Loader::FILE_OK);
}

// a saver that records which saves reach it
class TaggedSaver : public Saver {
public:
	const char *ext;
	std::vector<std::string> *log;
	TaggedSaver(const char *p_ext, std::vector<std::string> *p_log) :
			ext(p_ext), log(p_log) {}
	Error save_song(const char *p_path, Song *) override {
		// Logged before the extension is looked at, so a refused request leaves an entry too and
		// the log shows who was asked, in order.
		log->push_back(std::string(ext) + " song");
		return path_has_extension(p_path, ext) ? SAVE_OK : SAVE_UNKNOWN_EXTENSION;
	}
	Error save_sample(const char *p_path, Sample *) override {
		log->push_back(std::string(ext) + " sample");
		return path_has_extension(p_path, ext) ? SAVE_OK : SAVE_UNKNOWN_EXTENSION;
	}
	Error save_instrument(const char *, Song *, int) override { return SAVE_UNKNOWN_EXTENSION; }
};

// Savers are asked in the order they were added, going on after SAVE_UNKNOWN_EXTENSION and
// stopping at SAVE_OK. So song.XM never reaches .WAV, song.mod reaches both tagged savers, and
// reg.it is taken by Saver_IT, which leaves the log empty.
TEST_F(SaverITTest, RegistryOffersSavesInOrder) {
	std::vector<std::string> log;
	FormatRegistry reg;
	EXPECT_EQ(reg.save_song("a.it", nullptr), Saver::SAVE_UNKNOWN_EXTENSION);
	reg.add_saver(new Saver_IT(&file));
	reg.add_saver(new TaggedSaver(".XM", &log));
	reg.add_saver(new TaggedSaver(".WAV", &log));
	auto song = new_song();
	EXPECT_EQ(reg.save_song("song.XM", song.get()), Saver::SAVE_OK);
	EXPECT_EQ(log, (std::vector<std::string>{ ".XM song" }));
	log.clear();
	EXPECT_EQ(reg.save_song("song.mod", song.get()), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(log, (std::vector<std::string>{ ".XM song", ".WAV song" }));
	log.clear();
	EXPECT_EQ(reg.save_sample("a.wav", song->get_sample(0)), Saver::SAVE_OK);
	EXPECT_EQ(log, (std::vector<std::string>{ ".XM sample", ".WAV sample" }));
	log.clear();
	testing::internal::CaptureStdout();
	EXPECT_EQ(reg.save_song(path("reg.it").c_str(), song.get()), Saver::SAVE_OK);
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(log.empty());
}

} // namespace
