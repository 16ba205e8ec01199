// Saving songs as XM: layout, what is dropped, safe replacement of the
// target, and round trips through the loader.

#include "fileio/format_registry.h"
#include "fileio/saver_it.h"
#include "xm_fixture.h"

#include <cstring>
#include <random>

namespace {

// Drives the XM saver with songs built in memory and checks the result two ways: by reading fixed
// offsets in the written bytes, and by loading the file back and comparing songs. xm_only_song
// supplies a dense song whose values have already been through the loader's conversions, so a
// round trip can demand exact equality. Tests of lossy or odd input alter that song or start from
// an empty one. Saving prints the channel count, so direct save_song calls that may get that far
// sit inside a stdout capture.
typedef Loader_XM XM;

class XMSaverTest : public XMTest {
protected:
	// A song holding only what an XM file keeps, with values the format
	// gives back exactly.
	std::unique_ptr<Song> xm_only_song() {
		std::unique_ptr<Song> s = xm_new_song();
		s->set_name("Round Trip Song 1234");
		s->set_use_instruments(true);
		s->set_linear_slides(false);
		s->set_old_effects(true); // as XM vibrato is
		s->set_speed(5);
		s->set_tempo(140);
		uint8_t orders[] = { 0, 2, 1, 2, 0 };
		for (int i = 0; i < 5; i++)
			s->set_order(i, orders[i]);

		// The fixed seed makes the notes and instruments the same on each run, so a failure can be
		// reproduced.
		std::mt19937 rng(7);
		// cells whose every field survives the format
		std::vector<Note> cells;
		for (int command = 0; command < 26; command++) {
			for (int p = 0; p < 256; p += 7) {
				uint8_t e, q;
				// Commands the saver cannot express are skipped. The rest are stored as the loader
				// reads them back, not as the original command and p, since several inputs may end
				// up as one file effect.
				if (!Saver_XM::command_to_file(command, p, &e, &q))
					continue;
				Note n;
				Loader_XM::effect_from_file(e, q, n);
				cells.push_back(n);
			}
		}
		for (int b = 0x10; b < 256; b++) {
			uint8_t v = Loader_XM::volume_from_file(b);
			// 255 marks an empty volume, so bytes that decode to it add no cell. Other values take
			// one more trip through volume_to_file, which leaves the value the loader gives for
			// the byte the saver picks.
			if (v != 255)
				cells.push_back(Note(255, 255, Loader_XM::volume_from_file(Saver_XM::volume_to_file(v))));
		}
		Pattern *p0 = s->get_pattern(0);
		p0->set_length(128);
		for (size_t i = 0; i < cells.size(); i++) {
			Note n = cells[i];
			// Pitched notes run from 12 to 107, the 96 notes an XM pattern can hold. Every ninth
			// cell is a note-off instead.
			n.note = i % 9 == 0 ? (uint8_t)Note::OFF : (uint8_t)(12 + rng() % 96);
			n.instrument = (uint8_t)(rng() % 3);
			// Cells fill 13 channels row by row. At most 26 * 37 + 240 = 1202 cells exist and 13 *
			// 128 = 1664 places are free, so no cell overwrites another. The odd channel count is
			// what HeaderLayout later sees rounded up to 14.
			p0->set_note((uint8_t)(i % 13), (uint16_t)(i / 13 % 128), n);
		}
		Pattern *p1 = s->get_pattern(1);
		p1->set_length(7);
		// Puts the highest note in the last row of a 7-row pattern, in the last used channel;
		// pattern 2 does the same with the lowest note in row 255. A row count that is off by one
		// would lose them.
		p1->set_note(12, 6, Note(107, 98));
		s->get_pattern(2)->set_length(256);
		s->get_pattern(2)->set_note(0, 255, Note(12));

		// Rates come from the loader's own pitch conversion. An arbitrary rate could fall between
		// two finetune steps and come back slightly changed.
		xm_make_sample(s->get_sample(0), false, 1000, SampleManager::LOOP_FORWARD, 100, 900, Loader_XM::c5_freq_from_file(0, 0), 1);
		xm_make_sample(s->get_sample(1), true, 777, SampleManager::LOOP_PING_PONG, 10, 500, Loader_XM::c5_freq_from_file(29, -26), 2);
		xm_make_sample(s->get_sample(2), true, 300, SampleManager::LOOP_NONE, 0, 0, Loader_XM::c5_freq_from_file(-12, 100), 3);
		const char *names[] = { "eight bit", "sixteen bit ping-pong", "third" };
		for (int i = 0; i < 3; i++) {
			Sample *smp = s->get_sample(i);
			smp->set_name(names[i]);
			smp->set_default_volume((uint8_t)(20 + i * 20));
			smp->set_pan_enabled(true);
			smp->set_pan(Loader_XM::pan_from_file((uint8_t)(i * 100)));
		}
		// one auto-vibrato per instrument: samples 0 and 1 share theirs
		const uint8_t vibratos[3][4] = { { 2, 40, 9, 20 }, { 2, 40, 9, 20 }, { 3, 0, 15, 63 } };
		for (int i = 0; i < 3; i++)
			Loader_XM::vibrato_from_file(vibratos[i], s->get_sample(i));

		Instrument *i0 = s->get_instrument(0);
		i0->set_name("two samples here 22ch");
		// Splits the keys at 60: notes 12 to 59 play sample 0 and 60 to 107 play sample 1. Keys
		// outside that range are left alone because XM has no place for them.
		for (int n = 12; n < 108; n++)
			i0->set_sample_number(n, n < 60 ? 0 : 1);
		i0->set_volume_fadeout(200);
		Envelope *v = i0->get_volume_envelope();
		v->reset();
		// Twelve nodes is the most an XM envelope can hold. Values stay within 0 to 64 through the
		// modulo, for example node 6 gives 66 % 65 = 1.
		for (int k = 0; k < 12; k++)
			v->add_node(k * 7, (k * 11) % 65, false);
		v->set_enabled(true);
		v->set_loop_enabled(true);
		v->set_loop_begin(3);
		v->set_loop_end(9);
		v->set_sustain_loop_enabled(true);
		// XM stores a single sustain point, not a range, so begin and end must be the same node to
		// survive.
		v->set_sustain_loop_begin(5);
		v->set_sustain_loop_end(5);
		Envelope *pan = i0->get_pan_envelope();
		pan->reset();
		pan->add_node(0, -32, false);
		pan->add_node(40, 32, false);
		pan->add_node(41, 0, false);
		pan->set_enabled(true);

		Instrument *i2 = s->get_instrument(2);
		i2->set_name("third");
		for (int n = 12; n < 108; n++)
			i2->set_sample_number(n, 2);
		// Instrument 1 has a name but no samples and lies between two that have them, so the saver
		// must write it to keep instrument 2 at its number.
		s->get_instrument(1)->set_name("no samples");
		return s;
	}
};

TEST_F(XMSaverTest, RoundTripKeepsEverythingXMHolds) {
	auto song = xm_only_song();
	auto loaded = cycle(song.get());
	xm_expect_songs_equal(*song, *loaded);
	EXPECT_STREQ(loaded->get_instrument(1)->get_name(), "no samples");

	// and a second cycle writes the same bytes
	ITBytes first = save(song.get());
	ITBytes second = save(loaded.get(), nullptr, "second.xm");
	EXPECT_EQ(first.data, second.data);
}

// After one save and load a song has what XM keeps; a second cycle changes
// nothing more.
TEST_F(XMSaverTest, SecondCycleChangesNothing) {
	auto song = xm_only_song();
	Pattern *p = song->get_pattern(1);
	// These cells hold things XM lacks or limits: a note cut, and notes 5 and 115 outside 12 to
	// 107. They may change in the first cycle, which is why the song itself is never compared,
	// only the two loaded copies.
	p->set_note(0, 0, Note(Note::CUT, 1, 30, CMD_A, 3));
	p->set_note(1, 0, Note(5, 2, 131, CMD_M, 0x20));
	p->set_note(2, 0, Note(115, 255, 201, CMD_S, 0x62));
	p->set_note(3, 0, Note(60, 0, 110, CMD_D, 0x37));
	// Uses all 64 channels in one row, with volumes up to 189 and parameters that wrap at 8 bits,
	// such as 52 * 5 = 260 becoming 4.
	for (int c = 0; c < 64; c++)
		p->set_note(c, 1, Note(12 + c, c % 99, (uint8_t)(c * 3), (uint8_t)(c % 27), (uint8_t)(c * 5)));
	xm_make_sample(song->get_sample(5), true, 100, SampleManager::LOOP_FORWARD, 3, 90, 12345, 5, true);
	// A forward loop from 5 to 5 has no length, and the default volume of 90 set below is above
	// XM's limit of 64.
	xm_make_sample(song->get_sample(6), false, 10, SampleManager::LOOP_FORWARD, 5, 5, 99999, 6);
	song->get_sample(5)->set_pan(50);
	song->get_sample(5)->set_pan_enabled(false);
	song->get_sample(6)->set_default_volume(90);
	Instrument *ins = song->get_instrument(3);
	for (int n = 0; n < 120; n++)
		ins->set_sample_number(n, n % 2 ? 5 : 6);
	Envelope *v = ins->get_volume_envelope();
	// Adds 25 nodes where XM keeps at most 12, and the loop below points at nodes 20 to 24, past
	// that limit. The loop has to settle in the first cycle too.
	for (int k = 0; k < 25; k++)
		v->add_node(40 + k * 3, k, true);
	v->set_loop_begin(20);
	v->set_loop_end(24);

	auto once = cycle(song.get());
	auto twice = cycle(once.get());
	xm_expect_songs_equal(*once, *twice);
	ITBytes a = save(once.get(), nullptr, "a.xm");
	ITBytes b = save(twice.get(), nullptr, "b.xm");
	EXPECT_EQ(a.data, b.data);
}

TEST_F(XMSaverTest, HeaderLayout) {
	auto song = xm_only_song();
	for (int c = 0; c < 5; c++)
		song->get_pattern(1)->set_note(c, 0, Note(60));
	// Two breaks followed by a real order at index 7 make the used count 8, so the breaks lie
	// inside the list and must be written.
	song->set_order(5, Song::ORDER_BREAK);
	song->set_order(6, Song::ORDER_BREAK);
	song->set_order(7, 1);
	std::string p = path("header.xm");
	testing::internal::CaptureStdout();
	ASSERT_EQ(saver->save_song(p.c_str(), song.get()), Saver::SAVE_OK);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("song has 13 chans\n"), std::string::npos) << out;
	ITBytes b;
	b.data = it_read_file(p);
	ASSERT_GT(b.size(), 336u);
	// The 58 bytes are the 17-byte signature, the name of exactly 20 characters, the 0x1A byte and
	// the tracker name padded with spaces to 20.
	EXPECT_EQ(memcmp(b.data.data(), "Extended Module: Round Trip Song 1234\x1A" "Plumo Tracker XM    ", 58), 0);
	EXPECT_EQ(b.get16(58), 0x0104u);
	// The header size is counted from offset 60 and covers 20 bytes of fields plus the 256-byte
	// order table. Hence the first pattern starts at 60 + 276 = 336.
	EXPECT_EQ(b.get32(60), 276u);
	EXPECT_EQ(b.get16(64), 8u); // orders
	EXPECT_EQ(b.get16(66), 0u);
	EXPECT_EQ(b.get16(68), 14u); // 13 channels rounded up
	EXPECT_EQ(b.get16(70), 3u);
	EXPECT_EQ(b.get16(72), 3u);
	EXPECT_EQ(b.get16(74), 0u); // Amiga slides
	EXPECT_EQ(b.get16(76), 5u);
	EXPECT_EQ(b.get16(78), 140u);
	EXPECT_EQ(b.data[80 + 7], 1);
	EXPECT_EQ(b.data[80 + 5], Song::ORDER_BREAK); // breaks below the used count stay as stored
	EXPECT_EQ(b.data[80 + 8], 0);
	// first pattern header
	EXPECT_EQ(b.get32(336), 9u);
	EXPECT_EQ(b.data[340], 0);
	EXPECT_EQ(b.get16(341), 128u);
}

// An XM file has no end marker: its song length stops where song play
// does, and the orders behind the marker are left out.
TEST_F(XMSaverTest, SongLengthEndsAtTheEndMarker) {
	auto song = xm_only_song();
	song->set_order(1, Song::ORDER_BREAK);
	song->set_order(3, Song::ORDER_NONE);
	// Lies behind the marker at index 3, so it must not stretch the length. A count taken from the
	// last order set would give 10 instead of 3.
	song->set_order(9, 1);
	ITBytes b = save(song.get(), nullptr, "marker.xm");
	EXPECT_EQ(b.get16(64), 3u);
	const uint8_t table[] = { 0, Song::ORDER_BREAK, 1, 0, 0 };
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(b.data[80 + i], table[i]) << i;
	auto back = xm_new_song();
	ASSERT_EQ(load(b, back.get()), Loader::FILE_OK);
	EXPECT_EQ(back->get_used_order_count(), 3);
	EXPECT_EQ(back->get_order(2), 1);

	// a list that starts with its marker plays nothing, nor does the file
	song->set_order(0, Song::ORDER_NONE);
	EXPECT_EQ(save(song.get(), nullptr, "none.xm").get16(64), 0u);
}

TEST_F(XMSaverTest, ChannelCounts) {
	auto song = xm_new_song();
	song->set_order(0, 0);
	// Channel index 4 means 5 channels in use. The printed line reports 5, while the header holds
	// the even number 6.
	song->get_pattern(0)->set_note(4, 3, Note(60));
	std::string p = path("five.xm");
	testing::internal::CaptureStdout();
	ASSERT_EQ(saver->save_song(p.c_str(), song.get()), Saver::SAVE_OK);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "song has 5 chans\n");
	EXPECT_EQ(ITBytes{ it_read_file(p) }.get16(68), 6u);

	// nothing in use: still a valid count, and the file loads
	auto empty = xm_new_song();
	ITBytes b = save(empty.get(), nullptr, "empty.xm");
	ASSERT_GT(b.size(), 80u);
	EXPECT_EQ(b.get16(68), 2u);
	EXPECT_EQ(b.get16(70), 0u);
	EXPECT_EQ(b.get16(72), 0u);
	auto back = xm_new_song();
	EXPECT_EQ(load(b, back.get()), Loader::FILE_OK);
}

TEST_F(XMSaverTest, SampleHeaderAndDataBytes) {
	auto song = xm_new_song();
	song->set_use_instruments(true);
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID id = sm->create(true, false, 4);
	// The jumps between full-scale values are larger than 16 bits can hold, which exercises the
	// wrapping of the deltas checked below.
	int16_t v16[] = { 32767, -32768, 0, -1 };
	sm->store_data(id, 0, v16, 4);
	sm->set_c5_freq(id, 8363);
	sm->set_loop_begin(id, 1);
	sm->set_loop_end(id, 3);
	sm->set_loop_type(id, SampleManager::LOOP_PING_PONG);
	Sample *smp = song->get_sample(0);
	smp->set_sample_id(id);
	smp->set_pan(64);
	smp->set_default_volume(77);
	smp->set_name("a sample name longer than twenty-two");
	song->get_instrument(0)->set_sample_number(60, 0);
	song->get_instrument(0)->set_volume_fadeout(3);
	smp->set_vibrato_type(1);
	smp->set_vibrato_depth(10);
	smp->set_vibrato_speed(9);
	smp->set_vibrato_rate(100);
	ITBytes b = save(song.get());
	ASSERT_EQ(b.get16(72), 1u);
	// With no patterns in the song, the first instrument follows the 336-byte header directly. Its
	// 263 bytes and one 40-byte sample header put the sample data at 639.
	size_t ins = 336;
	EXPECT_EQ(b.get32(ins), 263u);
	EXPECT_EQ(b.get16(ins + 239), 3u * 32); // the file's fade counts from 32768
	// auto-vibrato: ramp down, 26 ticks to full depth, depth 10, rate 9
	EXPECT_EQ(b.data[ins + 235], 2);
	EXPECT_EQ(b.data[ins + 236], 26);
	EXPECT_EQ(b.data[ins + 237], 10);
	EXPECT_EQ(b.data[ins + 238], 9);
	EXPECT_EQ(b.get16(ins + 27), 1u);
	EXPECT_EQ(b.get32(ins + 29), 40u);
	size_t sh = ins + 263;
	// Length and loop fields count bytes while the sample counts 16-bit frames: 4 frames become 8,
	// loop begin 1 becomes 2, and the loop length 3 - 1 becomes 4.
	EXPECT_EQ(b.get32(sh), 8u);
	EXPECT_EQ(b.get32(sh + 4), 2u);
	EXPECT_EQ(b.get32(sh + 8), 4u);
	EXPECT_EQ(b.data[sh + 12], 64); // volume held to the format's range
	EXPECT_EQ((int8_t)b.data[sh + 13], 0); // 8363 Hz: no finetune
	// 0x10 marks 16-bit data and the low bits hold 2 for a ping-pong loop.
	EXPECT_EQ(b.data[sh + 14], 0x12);
	EXPECT_EQ(b.data[sh + 15], 255);
	EXPECT_EQ((int8_t)b.data[sh + 16], 0);
	EXPECT_EQ(memcmp(&b.data[sh + 18], "a sample name longer t", 22), 0);
	// deltas wrap at 16 bits
	size_t d = sh + 40;
	ASSERT_EQ(b.size(), d + 8);
	EXPECT_EQ(b.get16(d), 0x7FFFu);
	EXPECT_EQ(b.get16(d + 2), 0x0001u); // -32768 - 32767 wrapped
	EXPECT_EQ(b.get16(d + 4), 0x8000u);
	EXPECT_EQ(b.get16(d + 6), 0xFFFFu);

	auto back = xm_new_song();
	ASSERT_EQ(load(b, back.get()), Loader::FILE_OK);
	Sample_ID id2 = back->get_sample(0)->get_sample_id();
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(sm->get_data(id2, i), v16[i]);
	EXPECT_EQ(sm->get_c5_freq(id2), 8363);
	EXPECT_EQ(back->get_instrument(0)->get_sample_number(60), 0);
	EXPECT_EQ(back->get_instrument(0)->get_sample_number(59), 0); // XM maps every note
}

TEST_F(XMSaverTest, PatternThatDoesNotFitIsAnError) {
	std::string p = path("big.xm");
	// An existing file at the target shows whether a failed save leaves it untouched; the missing
	// .tmp file below shows that nothing is left beside it.
	ASSERT_TRUE(it_write_file(p, { 'o', 'l', 'd' }));
	auto song = xm_new_song();
	song->set_order(0, 0);
	Pattern *pat = song->get_pattern(0);
	pat->set_length(256);
	for (int r = 0; r < 256; r++) {
		// A full cell takes 5 bytes, so 256 * 64 * 5 = 81920 bytes exceed the 16-bit packed size
		// in the pattern header. The 200 rows tried later need 64000 and stay below 65535.
		for (int c = 0; c < 64; c++)
			pat->set_note(c, r, Note(60, 0, 64, CMD_H, 0x11));
	}
	testing::internal::CaptureStdout();
	EXPECT_EQ(saver->save_song(p.c_str(), song.get()), Saver::SAVE_ERROR);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(it_read_file(p), std::vector<uint8_t>({ 'o', 'l', 'd' }));
	EXPECT_FALSE(it_file_exists(p + ".tmp"));

	// 200 rows of full cells still fit
	pat->set_length(200);
	testing::internal::CaptureStdout();
	EXPECT_EQ(saver->save_song(p.c_str(), song.get()), Saver::SAVE_OK);
	testing::internal::GetCapturedStdout();
}

TEST_F(XMSaverTest, SampleModeSongsGetOneInstrumentPerSample) {
	auto song = xm_new_song();
	song->set_order(0, 0);
	song->get_pattern(0)->set_note(0, 0, Note(60, 2));
	xm_make_sample(song->get_sample(0), false, 10, 0, 0, 0, 8363, 1);
	xm_make_sample(song->get_sample(2), true, 10, 0, 0, 0, 22050, 2);
	song->get_sample(2)->set_name("third");
	song->get_instrument(5)->set_name("kept");
	ITBytes b = save(song.get());
	// The instruments made for the file must not leak into the song being saved: its mode, the
	// name in slot 5 and the empty slot 0 are all as before.
	EXPECT_FALSE(song->get_use_instruments());
	EXPECT_STREQ(song->get_instrument(5)->get_name(), "kept");
	EXPECT_TRUE(song->get_instrument(0)->is_empty());
	EXPECT_EQ(b.get16(72), 3u);

	auto back = xm_new_song();
	ASSERT_EQ(load(b, back.get()), Loader::FILE_OK);
	EXPECT_TRUE(back->get_use_instruments());
	EXPECT_EQ(back->get_pattern(0)->get_note(0, 0), Note(60, 2));
	EXPECT_STREQ(back->get_instrument(2)->get_name(), "third");
	// XM keeps samples inside instruments, so the unused slot 1 disappears and sample 2 comes back
	// as sample 1. Instrument numbers do not shift, and the pattern cell still says 2.
	EXPECT_EQ(back->get_instrument(2)->get_sample_number(60), 1);
	EXPECT_EQ(back->get_instrument(0)->get_sample_number(60), 0);
	EXPECT_TRUE(back->get_instrument(1)->is_empty());
	EXPECT_STREQ(back->get_sample(1)->get_name(), "third");
}

TEST_F(XMSaverTest, ExtensionsAndFailures) {
	auto song = xm_only_song();
	EXPECT_EQ(saver->save_song(path("song.mod").c_str(), song.get()), Saver::SAVE_UNKNOWN_EXTENSION);
	// A bare extension with no name before it is not accepted as an XM file name.
	EXPECT_EQ(saver->save_song(".xm", song.get()), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_sample(path("s.xm").c_str(), song->get_sample(0)), Saver::SAVE_UNKNOWN_EXTENSION);
	EXPECT_EQ(saver->save_instrument(path("i.xm").c_str(), song.get(), 0), Saver::SAVE_UNKNOWN_EXTENSION);
	testing::internal::CaptureStdout();
	EXPECT_EQ(saver->save_song("/nonexistent-dir/x/song.xm", song.get()), Saver::SAVE_ERROR);
	testing::internal::GetCapturedStdout();

	FormatRegistry registry;
	// The IT saver is added first, so the registry has to get past it to reach the XM saver. The
	// upper-case path also checks that the extension matches in either case.
	registry.add_saver(new Saver_IT(&file));
	registry.add_saver(new Saver_XM(&file));
	std::string p = path("REG.XM");
	testing::internal::CaptureStdout();
	EXPECT_EQ(registry.save_song(p.c_str(), song.get()), Saver::SAVE_OK);
	testing::internal::GetCapturedStdout();
	std::vector<uint8_t> bytes = it_read_file(p);
	ASSERT_GT(bytes.size(), 17u);
	EXPECT_EQ(memcmp(bytes.data(), "Extended Module: ", 17), 0);
}

} // namespace
