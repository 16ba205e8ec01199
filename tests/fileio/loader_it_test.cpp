/*
 * Feeds byte images of Impulse Tracker songs, samples and instruments to the loader and checks
 * both the returned code and what is left in the target. Most song images come from base_file(),
 * which builds a Song in memory and writes it with the saver; a test then patches header fields,
 * table entries or records at fixed offsets and loads the result into a new Song. The offsets
 * therefore hold only while the saver keeps its layout. Sample data is not held by the Song but by
 * the SampleManager singleton, so checks go from a sample's id to the store. The last test puts
 * the loader in a FormatRegistry beside fakes that log their calls.
 */
#include "fileio/format_registry.h"
#include "it_song_fixture.h"

#include <cstring>
#include <functional>
#include <random>

namespace {

// The helpers work on the image alone: they read its counts and offsets anew at each call, so a
// patch made to a count or a table entry changes what later calls return.
class LoaderITTest : public ITSongTest {
protected:
	// A small valid song: 2 instruments, 3 samples (8-bit, 16-bit, none),
	// 2 patterns and a message.
	ITBytes base_file() {
		auto song = new_song();
		song->set_name("base");
		song->set_message("hello\nworld");
		song->set_use_instruments(true);
		song->set_order(0, 0);
		song->set_order(1, 1);
		Pattern *p0 = song->get_pattern(0);
		// Rows 0, 4 up to 60 get a cell, in channel 0 or 4, with notes 48, 52 and 56 in turn; row
		// 20, for instance, puts note 48 + 20 % 12 = 56 in channel 4.
		for (int r = 0; r < 64; r += 4)
			p0->set_note(r % 8, r, Note(48 + r % 12, 0, 64, 7, r));
		song->get_pattern(1)->set_length(16);
		// The cell sits in the last of the 16 rows, so a pattern read one row short would lose it.
		// The case with 60000 rows looks for it again.
		song->get_pattern(1)->set_note(3, 15, Note(60, 1));
		// Sample 0 has to stay 8-bit mono: with_counts() takes its frame count as its byte count.
		// Later tests also expect the sizes 400 and 300.
		make_sample_data(song->get_sample(0), false, false, 400, 1, 100, 400, 8363, 1);
		make_sample_data(song->get_sample(1), true, false, 300, 2, 10, 200, 44100, 2);
		song->get_sample(0)->set_name("eight");
		song->get_sample(1)->set_name("sixteen");
		song->get_sample(2)->set_name("empty");
		for (int n = 0; n < 120; n++) {
			song->get_instrument(0)->set_sample_number(n, 0);
			song->get_instrument(1)->set_sample_number(n, 1);
		}
		return save_bytes(song.get(), "base.it");
	}

	static uint32_t ord_num(const ITBytes &b) { return b.get16(0x20); }
	static uint32_t ins_num(const ITBytes &b) { return b.get16(0x22); }
	static uint32_t smp_num(const ITBytes &b) { return b.get16(0x24); }
	// The song header takes 0xC0 bytes and each order one byte; then come 4-byte offsets for the
	// instruments, the samples and the patterns, in that order. With 3 orders and 2 instruments
	// the entry of sample 0 is at 192 + 3 + 8 = 203.
	static uint32_t table(const ITBytes &b) { return 0xC0 + ord_num(b); }
	static uint32_t ins_entry(const ITBytes &b, int i) { return table(b) + 4 * i; }
	static uint32_t smp_entry(const ITBytes &b, int i) { return table(b) + 4 * (ins_num(b) + i); }
	static uint32_t pat_entry(const ITBytes &b, int i) { return table(b) + 4 * (ins_num(b) + smp_num(b) + i); }
	// Follows the table entry to the record itself, so it gives the sample header's place only as
	// long as the entry has not been overwritten.
	static uint32_t sample_at(const ITBytes &b, int i) { return b.get32(smp_entry(b, i)); }
	static uint32_t pattern_at(const ITBytes &b, int i) { return b.get32(pat_entry(b, i)); }

	// Appends a pattern with the given rows and packed bytes and points
	// pattern 0 at it.
	static void set_pattern0(ITBytes &b, uint32_t p_rows, const std::vector<uint8_t> &p_packed, int p_packed_length = -1) {
		// Taken before anything is appended, since this is where the new pattern's header starts.
		// The old pattern stays in the image with no entry naming it.
		uint32_t at = b.size();
		// A negative argument stores the true size. Any other value is stored as given, so a
		// header can claim 65535 bytes when far fewer follow.
		b.u16(p_packed_length < 0 ? p_packed.size() : p_packed_length);
		b.u16(p_rows);
		b.u32(0);
		b.raw(p_packed);
		b.put32(pat_entry(b, 0), at);
	}

	// Appends compressed data for sample i and points its header at it.
	static void set_compressed(ITBytes &b, int p_sample, const std::vector<uint8_t> &p_stream, uint32_t p_frames, bool p_16bits, bool p_stereo) {
		uint32_t h = sample_at(b, p_sample);
		uint32_t at = b.size();
		b.raw(p_stream);
		// The flag byte is replaced whole, which also drops the loop flags of the base sample: 1
		// is data present, 2 is 16-bit, 4 is stereo and 8 is compressed, so a compressed 16-bit
		// stereo sample gets 15.
		b.data[h + 0x12] = 1 | 8 | (p_16bits ? 2 : 0) | (p_stereo ? 4 : 0);
		// Frames are counted per channel: a stereo stream of 3000 left and 3000 right values is
		// passed as 3000.
		b.put32(h + 0x30, p_frames);
		b.put32(h + 0x34, 0);
		b.put32(h + 0x38, 0);
		// The header points at the appended stream, while the plain data of the base sample stays
		// unused at its old place.
		b.put32(h + 0x48, at);
	}

	// Captures what the loader prints, so that reports stay out of the test output and can be
	// searched through r_log. Google Test allows one stdout capture at a time, so this must not be
	// called while a test has its own capture open.
	Loader::Error load_quiet(const ITBytes &p_bytes, Song *p_song, std::string *r_log = nullptr) {
		testing::internal::CaptureStdout();
		Loader::Error err = load_bytes(p_bytes, p_song);
		std::string log = testing::internal::GetCapturedStdout();
		if (r_log)
			*r_log = log;
		return err;
	}
};

int sample_size(const Song &p_song, int p_sample) {
	Sample_ID id = p_song.get_sample(p_sample)->get_sample_id();
	// A null id means that no data was loaded, and -1 keeps that apart from every real frame
	// count.
	return id.is_null() ? -1 : SampleManager::get_singleton()->get_size(id);
}

TEST_F(LoaderITTest, BaseFileLoads) {
	// The flags are all set to true first. In a song where they were false already, the checks
	// below would pass even if the loader never touched them.
	auto song = new_song();
	song->set_instant_key_off(true); // left by an XM song before
	song->set_portamento_restarts_envelopes(true);
	song->set_portamento_needs_sound(true);
	song->set_offset_past_end_stops(true);
	song->set_lone_instrument_restarts_envelopes(true);
	song->set_lone_instrument_starts_no_note(true);
	song->set_note_cut_zeroes_volume(true);
	song->set_note_recalls_offset(true); // left by an S3M song before
	song->set_envelope_end_holds(true);
	song->set_note_delay_holds_cell(true);
	song->set_note_keeps_envelopes(true);
	song->set_portamento_ignores_offset(true);
	song->set_amiga_pal_periods(true); // left by a MOD song before
	song->set_amiga_slide_limits(true);
	ASSERT_EQ(load_quiet(base_file(), song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "base");
	EXPECT_FALSE(song->get_instant_key_off());
	EXPECT_FALSE(song->get_portamento_restarts_envelopes());
	EXPECT_FALSE(song->get_portamento_needs_sound());
	EXPECT_FALSE(song->get_offset_past_end_stops());
	EXPECT_FALSE(song->get_lone_instrument_restarts_envelopes());
	EXPECT_FALSE(song->get_lone_instrument_starts_no_note());
	EXPECT_FALSE(song->get_note_cut_zeroes_volume());
	EXPECT_FALSE(song->get_note_recalls_offset());
	EXPECT_FALSE(song->get_envelope_end_holds());
	EXPECT_FALSE(song->get_note_delay_holds_cell());
	EXPECT_FALSE(song->get_note_keeps_envelopes());
	EXPECT_FALSE(song->get_portamento_ignores_offset());
	EXPECT_FALSE(song->get_amiga_pal_periods());
	EXPECT_FALSE(song->get_amiga_slide_limits());
	EXPECT_STREQ(song->get_message(), "hello\nworld");
	EXPECT_EQ(sample_size(*song, 0), 400);
	EXPECT_EQ(sample_size(*song, 1), 300);
	EXPECT_EQ(sample_size(*song, 2), -1);
	EXPECT_EQ(song->get_pattern(1)->get_length(), 16);
	// Instruments are numbered from 0 in the model, so this is the second one.
	EXPECT_EQ(song->get_pattern(1)->get_note(3, 15).instrument, 1);
}

// One way of damaging an image and what must come of it. mutate works on a private copy of the
// base image, and check, if present, gets the song after the load together with the captured
// output.
struct CorruptCase {
	const char *name;
	std::function<void(ITBytes &)> mutate;
	Loader::Error expect;
	std::function<void(Song &, const std::string &)> check;
};

TEST_F(LoaderITTest, FailedLoadLeavesTheSongAsItWas) {
	ITBytes b = base_file();
	b.put32(smp_entry(b, 0), 0); // broken after the header and the orders were read
	auto song = new_song();
	song->set_name("mine");
	song->set_order(0, 7);
	// Real data in the store shows whether a failed load releases what the song still refers to;
	// comparing ids alone would not tell.
	Sample_ID id = SampleManager::get_singleton()->create(true, false, 10);
	song->get_sample(0)->set_sample_id(id);
	std::string log;
	EXPECT_EQ(load_quiet(b, song.get(), &log), Loader::FILE_CORRUPTED);
	EXPECT_STREQ(song->get_name(), "mine");
	EXPECT_EQ(song->get_order(0), 7);
	EXPECT_EQ(song->get_sample(0)->get_sample_id(), id);
	EXPECT_TRUE(SampleManager::get_singleton()->check(id));
	// a good file then replaces it whole
	EXPECT_EQ(load_quiet(base_file(), song.get(), &log), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "base");
	// Replacing the song must also free the data it held, or the store would keep a sample that
	// the song no longer refers to.
	EXPECT_FALSE(SampleManager::get_singleton()->check(id));
}

TEST_F(LoaderITTest, CorruptHeadersAndRecords) {
	const ITBytes base = base_file();
	// The size is captured by value because the returned function runs long after truncate() has
	// returned.
	auto truncate = [](size_t p_size) { return [p_size](ITBytes &b) { b.data.resize(p_size); }; };
	// Read from the undamaged image, since truncate() needs a fixed size before the case's own
	// copy exists.
	const uint32_t last_pattern = pattern_at(base, 1);
	// The expected code follows from where the damage lies. Without a whole tag the file is
	// unrecognized; a broken header, table, instrument record, sample header or pattern header is
	// corruption; damage to the message, sample data or packed rows still loads, with that part
	// missing or cut. The cut at 0xC0 + 3 + 6 = 201 leaves three order bytes, one whole table
	// entry and half of the next.
	const CorruptCase cases[] = {
		{ "empty file", truncate(0), Loader::FILE_UNRECOGNIZED, nullptr },
		{ "three bytes", truncate(3), Loader::FILE_UNRECOGNIZED, nullptr },
		{ "wrong tag", [](ITBytes &b) { b.data[3] = 'X'; }, Loader::FILE_UNRECOGNIZED, nullptr },
		{ "cut in the name", truncate(10), Loader::FILE_CORRUPTED, nullptr },
		{ "cut in the channel table", truncate(0xA0), Loader::FILE_CORRUPTED,
				[](Song &, const std::string &log) { EXPECT_NE(log.find("file->eof_reached()"), std::string::npos) << log; } },
		{ "cut in the orders", truncate(0xC1), Loader::FILE_CORRUPTED, nullptr },
		{ "cut in the offset tables", truncate(0xC0 + 3 + 6), Loader::FILE_CORRUPTED, nullptr },
		{ "cut in the first instrument", [](ITBytes &b) { b.data.resize(b.get32(ins_entry(b, 0)) + 100); }, Loader::FILE_CORRUPTED, nullptr },
		{ "cut in the sample headers", [](ITBytes &b) { b.data.resize(sample_at(b, 1) + 40); }, Loader::FILE_CORRUPTED, nullptr },
		{ "OrdNum 65535", [](ITBytes &b) { b.put16(0x20, 65535); }, Loader::FILE_CORRUPTED, nullptr },
		{ "InsNum 65535", [](ITBytes &b) { b.put16(0x22, 65535); }, Loader::FILE_CORRUPTED, nullptr },
		{ "SmpNum 65535", [](ITBytes &b) { b.put16(0x24, 65535); }, Loader::FILE_CORRUPTED, nullptr },
		{ "PatNum 65535", [](ITBytes &b) { b.put16(0x26, 65535); }, Loader::FILE_CORRUPTED, nullptr },
		{ "sample offset past the end", [](ITBytes &b) { b.put32(smp_entry(b, 1), 0xFFFFFFF0u); }, Loader::FILE_CORRUPTED, nullptr },
		{ "sample offset at the song header", [](ITBytes &b) { b.put32(smp_entry(b, 0), 0); }, Loader::FILE_CORRUPTED,
				[](Song &s, const std::string &) { EXPECT_STREQ(s.get_name(), ""); } }, // the song stays as it was
		{ "sample header overlapping the end", [](ITBytes &b) { b.put32(smp_entry(b, 0), b.size() - 79); }, Loader::FILE_CORRUPTED, nullptr },
		{ "instrument offset past the end", [](ITBytes &b) { b.put32(ins_entry(b, 1), b.size()); }, Loader::FILE_CORRUPTED, nullptr },
		{ "instrument offset at a sample", [](ITBytes &b) { b.put32(ins_entry(b, 1), sample_at(b, 0)); }, Loader::FILE_CORRUPTED, nullptr },
		{ "pattern offset past the end", [](ITBytes &b) { b.put32(pat_entry(b, 0), b.size() + 1000); }, Loader::FILE_CORRUPTED, nullptr },
		{ "pattern header cut by the end", [](ITBytes &b) { b.put32(pat_entry(b, 1), b.size() - 4); }, Loader::FILE_CORRUPTED, nullptr },
		{ "message offset past the end", [](ITBytes &b) { b.put32(0x38, 0x7FFFFFFF); }, Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_STREQ(s.get_message(), ""); } },
		{ "message longer than the file", [](ITBytes &b) { b.put16(0x36, 65535); }, Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_EQ(strncmp(s.get_message(), "hello\nworld", 11), 0); } },
		{ "sample pointer past the end", [](ITBytes &b) { b.put32(sample_at(b, 0) + 0x48, 0xFFFFFF00u); }, Loader::FILE_OK,
				[](Song &s, const std::string &) {
					// A bad data pointer costs this sample its data only: its name is kept and the
					// next sample still loads.
					EXPECT_EQ(sample_size(s, 0), -1);
					EXPECT_STREQ(s.get_sample(0)->get_name(), "eight");
					EXPECT_EQ(sample_size(s, 1), 300);
				} },
		{ "sample length beyond the file", [](ITBytes &b) { b.put32(sample_at(b, 1) + 0x30, 0xFFFFFFFFu); }, Loader::FILE_OK,
				[base](Song &s, const std::string &) {
					// clamped to the 16-bit frames between the pointer and the end
					EXPECT_EQ(sample_size(s, 1), (int)((base.size() - (sample_at(base, 1) + 80)) / 2));
				} },
		{ "stereo 16-bit sample beyond the file", [](ITBytes &b) {
			 uint32_t h = sample_at(b, 1);
			 // With two 16-bit channels a frame takes 4 bytes, so 0x7FFFFFFF frames come to
			 // 0x1FFFFFFFC bytes, more than 32 bits can hold. The sample must end up without data,
			 // not clamped as the mono one is.
			 b.data[h + 0x12] |= 4;
			 b.put32(h + 0x30, 0x7FFFFFFF);
		 },
				Loader::FILE_OK, [](Song &s, const std::string &) { EXPECT_EQ(sample_size(s, 1), -1); } },
		{ "plain data marked compressed", [](ITBytes &b) { b.data[sample_at(b, 0) + 0x12] |= 8; }, Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_EQ(sample_size(s, 0), -1); } },
		{ "loop end past the length", [](ITBytes &b) { b.put32(sample_at(b, 0) + 0x38, 100000); }, Loader::FILE_OK,
				[](Song &s, const std::string &) {
					// The end given as 100000 is pulled back to the 400 frames the sample has, and
					// the loop is kept.
					EXPECT_EQ(SampleManager::get_singleton()->get_loop_end(s.get_sample(0)->get_sample_id()), 400);
				} },
		{ "loop begin after the loop end", [](ITBytes &b) { b.put32(sample_at(b, 0) + 0x34, 390); b.put32(sample_at(b, 0) + 0x38, 50); }, Loader::FILE_OK,
				[](Song &s, const std::string &) {
					// A loop from 390 to 50 is switched off; the two ends are not swapped.
					EXPECT_EQ(SampleManager::get_singleton()->get_loop_type(s.get_sample(0)->get_sample_id()), SampleManager::LOOP_NONE);
				} },
		{ "sample volumes and pan out of range", [](ITBytes &b) {
			 uint32_t h = sample_at(b, 0);
			 b.data[h + 0x11] = 255;
			 b.data[h + 0x13] = 200;
			 b.data[h + 0x2F] = 0xFF;
			 b.data[h + 0x4F] = 9;
		 },
				Loader::FILE_OK, [](Song &s, const std::string &) {
					// Volumes and pan above their range are limited to 64, but an unknown vibrato
					// type such as 9 falls back to 0 and not to the highest known type.
					EXPECT_EQ(s.get_sample(0)->get_global_volume(), 64);
					EXPECT_EQ(s.get_sample(0)->get_default_volume(), 64);
					EXPECT_EQ(s.get_sample(0)->get_pan(), 64);
					EXPECT_EQ(s.get_sample(0)->get_vibrato_type(), 0);
				} },
		{ "names without terminator", [](ITBytes &b) {
			 // Each 26-byte name field is filled to its last byte, for the song header offsets 4
			 // to 29. No zero ends the name inside the field, so a loader that looked for one
			 // would read on into the next field.
			 memset(b.data.data() + 4, 'N', 26);
			 memset(b.data.data() + sample_at(b, 0) + 0x14, 'S', 26);
			 memset(b.data.data() + b.get32(ins_entry(b, 0)) + 0x20, 'I', 26);
		 },
				Loader::FILE_OK, [](Song &s, const std::string &) {
					// every byte of a full field is kept
					EXPECT_EQ(std::string(s.get_name()), std::string(26, 'N'));
					EXPECT_EQ(std::string(s.get_sample(0)->get_name()), std::string(26, 'S'));
					EXPECT_EQ(std::string(s.get_instrument(0)->get_name()), std::string(26, 'I'));
				} },
		{ "pattern of 0 rows", [](ITBytes &b) { b.put16(pattern_at(b, 1) + 2, 0); }, Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_EQ(s.get_pattern(1)->get_length(), 64); } },
		{ "pattern of 60000 rows", [](ITBytes &b) { b.put16(pattern_at(b, 1) + 2, 60000); }, Loader::FILE_OK,
				[](Song &s, const std::string &) {
					// Too many rows are cut to 1024, while a count of 0 in the case above gives
					// the usual 64. The packed data is still read, so the cell in row 15 has to be
					// there.
					EXPECT_EQ(s.get_pattern(1)->get_length(), 1024);
					EXPECT_EQ(s.get_pattern(1)->get_note(3, 15).note, 60);
				} },
		{ "packed length longer than the file", [](ITBytes &b) { b.put16(pattern_at(b, 1), 65535); }, Loader::FILE_OK, nullptr },
		{ "packed length 0", [](ITBytes &b) { b.put16(pattern_at(b, 0), 0); }, Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_TRUE(s.get_pattern(0)->is_empty()); } },
		{ "cut inside the last pattern", truncate(last_pattern + 8 + 10), Loader::FILE_OK,
				[](Song &s, const std::string &) { EXPECT_EQ(s.get_pattern(1)->get_length(), 16); } },
	};
	for (const CorruptCase &c : cases) {
		SCOPED_TRACE(c.name);
		// Each case starts from a fresh copy and a new song, so neither damage nor loaded values
		// carry over to the next one.
		ITBytes b = base;
		c.mutate(b);
		auto song = new_song();
		std::string log;
		Loader::Error err = load_quiet(b, song.get(), &log);
		EXPECT_EQ(err, c.expect) << log;
		// Many cases settle for the return code and leave check null, which makes an empty
		// std::function; calling that would throw.
		if (c.check)
			c.check(*song, log);
	}
}

TEST_F(LoaderITTest, WrongTagLeavesTheSongUntouched) {
	ITBytes b = base_file();
	b.data[0] = 'X';
	auto song = new_song();
	// The name and the cell differ from what a new song holds, so a loader that cleared the song
	// before looking at the tag would be noticed.
	song->set_name("keep me");
	song->get_pattern(0)->set_note(0, 0, Note(1));
	std::string log;
	EXPECT_EQ(load_quiet(b, song.get(), &log), Loader::FILE_UNRECOGNIZED);
	// not this format: nothing is reported, the next loader is asked
	EXPECT_EQ(log, "");
	EXPECT_STREQ(song->get_name(), "keep me");
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0).note, 1);
}

TEST_F(LoaderITTest, MissingFileCannotOpen) {
	auto song = new_song();
	// All three entry points have to tell a file that cannot be opened from one whose content is
	// unknown.
	EXPECT_EQ(loader->load_song("/nonexistent/x.it", song.get()), Loader::FILE_CANNOT_OPEN);
	Sample s;
	EXPECT_EQ(loader->load_sample("/nonexistent/x.its", &s), Loader::FILE_CANNOT_OPEN);
	EXPECT_EQ(loader->load_instrument("/nonexistent/x.iti", song.get(), 0), Loader::FILE_CANNOT_OPEN);
}

// Rebuilds a file from base's first instrument, sample and pattern, with
// the counts given and every table entry naming those records.
ITBytes with_counts(const ITBytes &p_base, int p_ord, int p_ins, int p_smp, int p_pat) {
	// These offsets are worked out with the counts of the base image. The new counts go into b
	// alone, so the two layouts must not be mixed.
	uint32_t base_table = 0xC0 + p_base.get16(0x20);
	uint32_t ins_off = p_base.get32(base_table);
	uint32_t smp_off = p_base.get32(base_table + 4 * p_base.get16(0x22));
	uint32_t pat_off = p_base.get32(base_table + 4 * (p_base.get16(0x22) + p_base.get16(0x24)));
	// A frame count used as a byte count, which fits only because the first base sample is 8-bit
	// mono.
	uint32_t smp_len = p_base.get32(smp_off + 0x30);
	// The stored length covers the packed bytes only, so the 8 bytes of pattern header are added.
	uint32_t pat_len = p_base.get16(pat_off) + 8;

	ITBytes b;
	b.data.assign(p_base.data.begin(), p_base.data.begin() + 0xC0);
	b.put16(0x20, p_ord);
	b.put16(0x22, p_ins);
	b.put16(0x24, p_smp);
	b.put16(0x26, p_pat);
	// In the IT format bit 0 of this field says that a message is attached. The copied header
	// still holds the base image's message offset, which means nothing in the new layout.
	b.put16(0x2E, 0);
	b.put32(0x3C, 0); // no extra block
	// Positions 0 to 198 name the pattern of the same number; from 199 on the byte is 254, the
	// skip marker.
	for (int i = 0; i < p_ord; i++)
		b.u8(i < 199 ? i % 200 : 254);
	// Must be computed after the order bytes and before the tables are written: the records start
	// where the tables will end. For 256 orders and 150 + 120 + 250 entries that is 192 + 256 +
	// 2080 = 2528, which puts the sample at 3082 and the pattern at 3562.
	uint32_t records = b.size() + 4 * (p_ins + p_smp + p_pat);
	uint32_t ins_at = records, smp_at = ins_at + 554, pat_at = smp_at + 80 + smp_len;
	for (int i = 0; i < p_ins; i++)
		b.u32(ins_at);
	for (int i = 0; i < p_smp; i++)
		b.u32(smp_at);
	for (int i = 0; i < p_pat; i++)
		b.u32(pat_at);
	// The records have to follow in the order used for the offsets above: instrument, sample,
	// pattern.
	b.data.insert(b.data.end(), p_base.data.begin() + ins_off, p_base.data.begin() + ins_off + 554);
	// Copies header and data in one piece, relying on the saver to put the data right behind the
	// 80-byte header.
	b.data.insert(b.data.end(), p_base.data.begin() + smp_off, p_base.data.begin() + smp_off + 80 + smp_len);
	// The copied header still points at the data's place in the base image, so it is aimed at the
	// copy.
	b.put32(smp_at + 0x48, smp_at + 80);
	b.data.insert(b.data.end(), p_base.data.begin() + pat_off, p_base.data.begin() + pat_off + pat_len);
	return b;
}

TEST_F(LoaderITTest, CountsBeyondTheModelLoadWhatFits) {
	// More than the model holds of every kind: it has room for 200 orders, 99 instruments, 99
	// samples and 200 patterns.
	ITBytes b = with_counts(base_file(), 256, 150, 120, 250);
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	for (int i = 0; i < 99; i++) {
		// Every table entry names the same record, so each slot that was filled must show the same
		// 400 frames.
		ASSERT_EQ(sample_size(*song, i), 400) << i;
		ASSERT_EQ(song->get_instrument(i)->get_sample_number(0), 0) << i;
	}
	for (int i = 0; i < 200; i++)
		ASSERT_FALSE(song->get_pattern(i)->is_empty()) << i;
	for (int i = 0; i < 199; i++)
		ASSERT_EQ(song->get_order(i), i) << i;
	EXPECT_EQ(song->get_order(199), 254); // bytes past the 200th are dropped
}

TEST_F(LoaderITTest, OrderBytes) {
	ITBytes b = with_counts(base_file(), 4, 1, 1, 1);
	b.data[0xC0] = 200;
	b.data[0xC1] = 254;
	b.data[0xC2] = 253;
	b.data[0xC3] = 0;
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	// Patterns are numbered 0 to 199, so 200 names none, and 253 is no marker; both become 255.
	// The skip marker 254 and a valid number pass unchanged.
	EXPECT_EQ(song->get_order(0), 255);
	EXPECT_EQ(song->get_order(1), 254);
	EXPECT_EQ(song->get_order(2), 255);
	EXPECT_EQ(song->get_order(3), 0);
}

TEST_F(LoaderITTest, ChannelPanBytes) {
	ITBytes b = base_file();
	// The channel pans start at 0x40 and the channel volumes at 0x80, one byte for each channel.
	b.data[0x40] = 160;
	b.data[0x41] = 128;
	b.data[0x42] = 228;
	b.data[0x43] = 100;
	b.data[0x44] = 65;
	b.data[0x45] = 0;
	b.data[0x80] = 65; // refused by the song, stays 64
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	// These three bytes have the top bit set, which mutes the channel. What the lower bits say is
	// dropped: 128 would leave pan 0 and 228 would leave 100, the surround value, yet the pan is
	// 32 and surround stays off.
	for (int c : { 0, 1, 2 }) {
		EXPECT_TRUE(song->get_channel_mute(c));
		EXPECT_EQ(song->get_channel_pan(c), 32);
		EXPECT_FALSE(song->get_channel_surround(c));
	}
	EXPECT_TRUE(song->get_channel_surround(3));
	EXPECT_FALSE(song->get_channel_mute(3));
	// 65 is one above the highest pan and falls back to the centre, 32; 0 is a valid pan and is
	// kept.
	EXPECT_EQ(song->get_channel_pan(4), 32);
	EXPECT_EQ(song->get_channel_pan(5), 0);
	EXPECT_EQ(song->get_channel_volume(0), 64);
}

TEST_F(LoaderITTest, ExtraBlockVersionAndPreset) {
	auto song = new_song();
	song->set_reverb_mode(4);
	song->set_chorus_delay_ms(20);
	song->set_channel_reverb(3, 40);
	ITBytes saved = save_bytes(song.get());
	// Place of the version byte of the extra block, 201, with the preset in the byte after it.
	// This counts on a song that saves a single order byte; more orders would move the block.
	uint32_t plmo = 0xC0 + 1 + 8;

	ITBytes v1 = saved;
	v1.data[plmo] = 1;
	auto a = new_song();
	ASSERT_EQ(load_quiet(v1, a.get()), Loader::FILE_OK);
	// With version 1 nothing of the block is used, so all three settings have their defaults,
	// among them a chorus delay of 6.
	EXPECT_EQ(a->get_reverb_mode(), 0);
	EXPECT_EQ(a->get_chorus_delay_ms(), 6);
	EXPECT_EQ(a->get_channel_reverb(3), 0);

	ITBytes p9 = saved;
	p9.data[plmo + 1] = 9;
	auto c = new_song();
	ASSERT_EQ(load_quiet(p9, c.get()), Loader::FILE_OK);
	// An unknown preset resets only the reverb mode. The delay and the channel reverb from the
	// same block still load.
	EXPECT_EQ(c->get_reverb_mode(), 0);
	EXPECT_EQ(c->get_chorus_delay_ms(), 20);
	EXPECT_EQ(c->get_channel_reverb(3), 40);

	ITBytes none = saved;
	// The block's bytes remain in the file, but without the offset the loader must not find them.
	none.put32(0x3C, 0);
	auto d = new_song();
	ASSERT_EQ(load_quiet(none, d.get()), Loader::FILE_OK);
	EXPECT_EQ(d->get_reverb_mode(), 0);
	EXPECT_EQ(d->get_channel_reverb(3), 0);
}

TEST_F(LoaderITTest, MessageLineBreaks) {
	ITBytes b = base_file();
	uint32_t msg = b.get32(0x38);
	b.data[msg + 5] = 0x0D; // "hello\rworld"
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_message(), "hello\nworld");

	// The message offset stays valid here, so the length of 0 alone must give an empty message.
	b.put16(0x36, 0);
	auto empty = new_song();
	ASSERT_EQ(load_quiet(b, empty.get()), Loader::FILE_OK);
	EXPECT_STREQ(empty->get_message(), "");
}

TEST_F(LoaderITTest, PackedCellValues) {
	ITBytes b = base_file();
	// A cell starts with the channel plus 1, and 0x80 added says that a mask byte follows. Mask
	// bits 1, 2, 4 and 8 announce a note, instrument, volume and command with its parameter; the
	// same bits shifted up by four repeat the channel's last value instead. A zero byte ends the
	// row. So 0x81, 0x03, 60, 99 is note 60 with instrument byte 99 in channel 0.
	set_pattern0(b, 8,
			{
					0x81, 0x0F, 120, 100, 213, 27, 0x11, 0, // row 0: out-of-range note, instrument, volume, command
					0x81, 0xF0, 0, // row 1: everything remembered: all empty but the parameter
					0x82, 0x01, 255, 0x83, 0x01, 254, 0x84, 0x0F, 0, 0, 212, 26, 0xFF, 0, // row 2
					0x81, 0x03, 60, 99, 0x81, 0x21, 61, 0 // row 3: two cells of channel 0, the last wins
			});
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	Pattern *p = song->get_pattern(0);
	EXPECT_EQ(p->get_length(), 8);
	// Each value is one past its highest valid one: note 119, instrument 99, volume 212 and
	// command 26. All four turn empty, while the parameter has no invalid values and is kept.
	EXPECT_TRUE(p->get_note(0, 0) == Note(Note::EMPTY, 255, 255, 255, 0x11));
	EXPECT_TRUE(p->get_note(0, 1) == Note(Note::EMPTY, 255, 255, 255, 0x11));
	EXPECT_EQ(p->get_note(1, 2).note, Note::OFF);
	EXPECT_EQ(p->get_note(2, 2).note, Note::CUT);
	// Instrument byte 0 means none. Volume 212 and command 26 are the highest allowed, and the
	// command is stored one lower, as 25.
	EXPECT_TRUE(p->get_note(3, 2) == Note(0, 255, 212, 25, 0xFF));
	// The second cell brings note 61 but takes its instrument from the channel's memory through
	// mask bit 0x20: byte 99, which is 98 when counted from 0.
	EXPECT_TRUE(p->get_note(0, 3) == Note(61, 98));
	EXPECT_TRUE(p->is_empty() == false);
}

TEST_F(LoaderITTest, PatternOffsetZeroStaysEmpty) {
	ITBytes b = base_file();
	// For a pattern, offset 0 is a valid way to say empty, with 64 rows. The same value in a
	// sample entry makes the file corrupt.
	b.put32(pat_entry(b, 0), 0);
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	EXPECT_TRUE(song->get_pattern(0)->is_empty());
	EXPECT_EQ(song->get_pattern(0)->get_length(), 64);
}

TEST_F(LoaderITTest, HostilePatternDataIsBounded) {
	// random packed bytes at every row count: never more rows than the
	// pattern holds, never past the data
	std::mt19937 rng(7);
	const ITBytes base = base_file();
	for (int round = 0; round < 60; round++) {
		ITBytes b = base;
		std::vector<uint8_t> junk(rng() % 3000);
		for (uint8_t &v : junk)
			v = (uint8_t)rng();
		// The rounds take turns between 0 rows, 1 to 300 rows and 1000 to 60999 rows; the last
		// range still fits the 16-bit field.
		uint32_t rows = (round % 3 == 0) ? 0 : (round % 3 == 1 ? 1 + rng() % 300 : 1000 + rng() % 60000);
		// Four of every eight rounds claim 65535 packed bytes although at most 2999 were appended,
		// so the end of the file has to stop the reading.
		set_pattern0(b, rows, junk, (round & 4) ? 65535 : -1);
		auto song = new_song();
		std::string log;
		// Whatever the packed bytes hold, they must not make the whole song fail.
		EXPECT_EQ(load_quiet(b, song.get(), &log), Loader::FILE_OK);
		Pattern *p = song->get_pattern(0);
		EXPECT_LE(p->get_length(), 1024);
		for (int r = 0; r < p->get_length(); r++) {
			for (int c = 0; c < 64; c++) {
				Note n = p->get_note(c, r);
				// Every field must be either empty or inside its range, since later code may use
				// it as an index. ASSERT stops at the first bad cell; a pattern can have 1024 * 64
				// = 65536 of them.
				ASSERT_TRUE(n.command == 255 || n.command <= 25);
				ASSERT_TRUE(n.instrument == 255 || n.instrument <= 98);
				ASSERT_TRUE(n.volume == 255 || n.volume <= 212);
				ASSERT_TRUE(n.note < 120 || n.note >= Note::CUT);
			}
		}
	}
}

TEST_F(LoaderITTest, EnvelopeNodeCounts) {
	auto src = new_song();
	src->get_instrument(0)->set_sample_number(0, 0);
	ITBytes b = save_bytes(src.get());
	// The song saves one order byte, so the first table entry, the one of instrument 0, is at 0xC0
	// + 1.
	uint32_t ins = b.get32(0xC0 + 1);
	// The three envelopes lie 82 bytes apart. In each, byte 1 is the node count, byte 2 the loop
	// begin, and from byte 6 on each node takes 3 bytes: a value and a 16-bit tick.
	b.data[ins + 0x130 + 1] = 0; // volume: no nodes
	b.data[ins + 0x182 + 1] = 0; // pan: no nodes
	// 25 nodes fill 6 + 75 = 81 of the 82 bytes. Reading 30 would end at 468 + 96 = 564, beyond
	// the 554 bytes of the record.
	b.data[ins + 0x1D4 + 1] = 30; // pitch: more than 25
	for (int k = 0; k < 25; k++) {
		// Values run from -12 to 12 and are stored as signed bytes, so reading them unsigned would
		// turn -12 into 244.
		b.data[ins + 0x1D4 + 6 + 3 * k] = (uint8_t)(k - 12);
		b.put16(ins + 0x1D4 + 7 + 3 * k, k * 3);
	}
	b.data[ins + 0x1D4 + 2] = 200; // loop begin past the nodes
	// 0xE4 is 128 + 100: the top bit switches the cutoff on and the other seven hold its value.
	b.data[ins + 0x3A] = 0xE4;
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	Instrument *i = song->get_instrument(0);
	Envelope *ve = i->get_volume_envelope();
	// An envelope without nodes gets two of its own, at ticks 0 and 30, with the neutral value: 64
	// for volume and 0 for pan.
	ASSERT_EQ(ve->get_node_count(), 2);
	EXPECT_EQ(ve->get_node(0)->tick, 0);
	EXPECT_EQ(ve->get_node(0)->value, 64);
	EXPECT_EQ(ve->get_node(1)->tick, 30);
	EXPECT_EQ(ve->get_node(1)->value, 64);
	Envelope *pe = i->get_pan_envelope();
	ASSERT_EQ(pe->get_node_count(), 2);
	EXPECT_EQ(pe->get_node(1)->value, 0);
	Envelope *fe = i->get_pitch_filter_envelope();
	EXPECT_EQ(fe->get_node_count(), 25);
	// The last node kept has k = 24, which gives tick 24 * 3 = 72 and value 24 - 12 = 12.
	EXPECT_EQ(fe->get_node(24)->tick, 72);
	EXPECT_EQ(fe->get_node(24)->value, 12);
	EXPECT_LT(fe->get_loop_begin(), 25);
	EXPECT_TRUE(i->get_filter_use_default_cutoff());
	EXPECT_EQ(i->get_filter_default_cutoff(), 100);
}

TEST_F(LoaderITTest, CompressedSamplesInASong) {
	// Both lengths need more than one block. A block holds 0x8000 bytes of unpacked data, so 40000
	// 8-bit values split into 32768 and 7232, and 20000 16-bit values into 16384 and 3616.
	std::vector<int8_t> wave8(40000);
	std::vector<int16_t> wave16(20000);
	for (size_t i = 0; i < wave8.size(); i++)
		wave8[i] = (int8_t)((i * 7) ^ (i >> 3));
	for (size_t i = 0; i < wave16.size(); i++)
		wave16[i] = (int16_t)((i * 1031) ^ (i << 5));
	for (int v215 = 0; v215 < 2; v215++) {
		SCOPED_TRACE(v215);
		ITBytes b = base_file();
		// This header field selects the decompression variant for all samples of a song: 0x0215
		// the newer one, 0x0214 the older one.
		b.put16(0x2A, v215 ? 0x0215 : 0x0214);
		set_compressed(b, 0, it_compress_8(wave8, v215), wave8.size(), false, false);
		set_compressed(b, 1, it_compress_16(wave16, v215), wave16.size(), true, false);
		// the variant comes from Cmwt, not from the sample's own flag
		b.data[sample_at(b, 0) + 0x2E] = v215 ? 1 : 5;
		auto song = new_song();
		ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
		SampleManager *sm = SampleManager::get_singleton();
		Sample_ID s0 = song->get_sample(0)->get_sample_id(), s1 = song->get_sample(1)->get_sample_id();
		ASSERT_EQ(sm->get_size(s0), 40000);
		ASSERT_EQ(sm->get_size(s1), 20000);
		EXPECT_FALSE(sm->is_16bits(s0));
		EXPECT_TRUE(sm->is_16bits(s1));
		// The store returns 8-bit data on the 16-bit scale, so a stored 5 reads as 1280.
		for (size_t i = 0; i < wave8.size(); i++)
			ASSERT_EQ(sm->get_data(s0, i), wave8[i] * 256) << i;
		for (size_t i = 0; i < wave16.size(); i++)
			ASSERT_EQ(sm->get_data(s1, i), wave16[i]) << i;
	}
}

TEST_F(LoaderITTest, CompressedStereoSamplesLoadBothChannels) {
	// left channel blocks first, then the right channel's
	std::vector<int8_t> left8(3000), right8(3000);
	std::vector<int16_t> left16(2500), right16(2500);
	// The two channels carry different waves, so swapped channels or one channel loaded twice
	// would fail.
	for (size_t i = 0; i < left8.size(); i++) {
		left8[i] = (int8_t)(i * 3);
		right8[i] = (int8_t)(100 - (int)(i % 200));
	}
	for (size_t i = 0; i < left16.size(); i++) {
		left16[i] = (int16_t)(i * 977);
		right16[i] = (int16_t)(-(int)i * 13);
	}
	// Takes the first stream by value and appends the second to that copy, so the right channel's
	// blocks start where the left channel's end.
	auto joined = [](std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	ITBytes b = base_file();
	set_compressed(b, 0, joined(it_compress_8(left8, false), it_compress_8(right8, false)), left8.size(), false, true);
	set_compressed(b, 1, joined(it_compress_16(left16, false), it_compress_16(right16, false)), left16.size(), true, true);
	auto song = new_song();
	ASSERT_EQ(load_quiet(b, song.get()), Loader::FILE_OK);
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID s0 = song->get_sample(0)->get_sample_id(), s1 = song->get_sample(1)->get_sample_id();
	ASSERT_EQ(sm->get_size(s0), 3000);
	ASSERT_EQ(sm->get_size(s1), 2500);
	EXPECT_TRUE(sm->is_stereo(s0));
	EXPECT_TRUE(sm->is_stereo(s1));
	EXPECT_FALSE(sm->is_16bits(s0));
	EXPECT_TRUE(sm->is_16bits(s1));
	// Checks every frame of both channels: the right one comes out right only if its decoding
	// starts exactly behind the left one's last block.
	for (size_t i = 0; i < left8.size(); i++) {
		ASSERT_EQ(sm->get_data(s0, i, 0), left8[i] * 256) << i;
		ASSERT_EQ(sm->get_data(s0, i, 1), right8[i] * 256) << i;
	}
	for (size_t i = 0; i < left16.size(); i++) {
		ASSERT_EQ(sm->get_data(s1, i, 0), left16[i]) << i;
		ASSERT_EQ(sm->get_data(s1, i, 1), right16[i]) << i;
	}
}

TEST_F(LoaderITTest, DamagedCompressedSamplesLoadWithoutData) {
	std::vector<int8_t> wave(5000, 3);
	std::vector<uint8_t> stream = it_compress_8(wave, false);
	struct Case {
		const char *name;
		std::vector<uint8_t> stream;
		uint32_t frames;
		bool stereo;
		// Text that must occur in what the load prints; null where no wording is fixed.
		const char *report;
	};
	// Half of the stream, so the block's stored length reaches past the end of the file.
	std::vector<uint8_t> cut(stream.begin(), stream.begin() + stream.size() / 2);
	// The intact stream is one block of 5000 mono values. Marked as stereo it has nothing for the
	// right channel, and 0x8000 + 10 = 32778 frames ask for more than it holds.
	const Case cases[] = {
		{ "stereo without its right channel", stream, 5000, true, "Out of memory decompressing IT Sample" },
		{ "cut block", cut, 5000, false, "Out of memory decompressing IT Sample" },
		{ "more frames than the blocks hold", stream, 0x8000 + 10, false, "Compressed sample block ends early" },
		{ "claims four billion frames", stream, 0xFFFFFFFF, false, nullptr },
		{ "illegal width", { 4, 0, 0x09, 0x01, 0, 0 }, 100, false, "Sample has illegal BitWidth " },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ITBytes b = base_file();
		set_compressed(b, 0, c.stream, c.frames, false, c.stereo);
		auto song = new_song();
		std::string log;
		// The damage stays with the one sample: the song loads, sample 0 keeps its name but has no
		// data, and sample 1 is complete.
		EXPECT_EQ(load_quiet(b, song.get(), &log), Loader::FILE_OK);
		EXPECT_EQ(sample_size(*song, 0), -1);
		EXPECT_STREQ(song->get_sample(0)->get_name(), "eight");
		EXPECT_EQ(sample_size(*song, 1), 300);
		if (c.report) {
			EXPECT_NE(log.find(c.report), std::string::npos) << log;
		}
	}
}

TEST_F(LoaderITTest, SampleFiles) {
	auto song = new_song();
	make_sample_data(song->get_sample(0), false, false, 100, 1, 0, 100, 8000, 3);
	song->get_sample(0)->set_name("plain");
	std::string p = path("a.its");
	ASSERT_EQ(saver->save_sample(p.c_str(), song->get_sample(0)), Saver::SAVE_OK);
	ITBytes b{ it_read_file(p) };

	// data flag clear: name and parameters, no data
	ITBytes nodata = b;
	// Clears only the lowest flag bit; the data itself is still in the file and must be left
	// unread.
	nodata.data[0x12] &= ~1;
	it_write_file(p, nodata.data);
	Sample s;
	ASSERT_EQ(loader->load_sample(p.c_str(), &s), Loader::FILE_OK);
	EXPECT_STREQ(s.get_name(), "plain");
	EXPECT_TRUE(s.get_sample_id().is_null());

	// not a sample file: the target is untouched
	ITBytes wrong = b;
	wrong.data[3] = 'M';
	it_write_file(p, wrong.data);
	s.set_name("untouched");
	EXPECT_EQ(loader->load_sample(p.c_str(), &s), Loader::FILE_UNRECOGNIZED);
	EXPECT_STREQ(s.get_name(), "untouched");

	// compressed data: the variant is the sample's own delta flag
	std::vector<int16_t> wave(3000);
	// The squares soon pass the 16-bit range and wrap, so i = 200 gives 40000 - 65536 = -25536.
	// That makes large jumps for the packer to handle.
	for (size_t i = 0; i < wave.size(); i++)
		wave[i] = (int16_t)(i * i);
	for (int delta = 0; delta < 2; delta++) {
		SCOPED_TRACE(delta);
		ITBytes c = b;
		// Keeps only the 80-byte header, so the compressed stream lands where the plain data was.
		// The data pointer is not patched and has to say 80 already.
		c.data.resize(80);
		c.data[0x12] = 1 | 2 | 8;
		// 5 has bit 2 set and 1 has not. In a song this flag is ignored in favour of the header's
		// version field.
		c.data[0x2E] = delta ? 5 : 1;
		c.put32(0x30, wave.size());
		c.put32(0x34, 0);
		c.put32(0x38, 0);
		c.raw(it_compress_16(wave, delta));
		it_write_file(p, c.data);
		Sample cs;
		ASSERT_EQ(loader->load_sample(p.c_str(), &cs), Loader::FILE_OK);
		ASSERT_FALSE(cs.get_sample_id().is_null());
		for (size_t i = 0; i < wave.size(); i++)
			ASSERT_EQ(SampleManager::get_singleton()->get_data(cs.get_sample_id(), i), wave[i]) << i;
	}

	// a header cut short is damage, and the target stays as it was
	ITBytes shortfile = b;
	shortfile.data.resize(60);
	it_write_file(p, shortfile.data);
	Sample t;
	t.set_name("kept");
	EXPECT_EQ(loader->load_sample(p.c_str(), &t), Loader::FILE_CORRUPTED);
	EXPECT_STREQ(t.get_name(), "kept");
}

class InstrumentFileTest : public LoaderITTest {
protected:
	// An .iti with three samples mapped by notes 0-39, 40-79 and 80-119.
	ITBytes three_sample_iti() {
		// The samples sit in slots 10 to 12 with 50, 51 and 52 frames, the middle one 16-bit. Slot
		// number, size and name thus tell which file sample ended up where.
		auto song = new_song();
		for (int k = 0; k < 3; k++) {
			make_sample_data(song->get_sample(10 + k), k == 1, false, 50 + k, 0, 0, 0, 8000 + k, 20 + k);
			song->get_sample(10 + k)->set_name(("file sample " + std::to_string(k)).c_str());
		}
		Instrument *ins = song->get_instrument(0);
		ins->set_name("three");
		// The division makes the three ranges: note 39 gives slot 10, note 40 slot 11 and note 119
		// slot 12.
		for (int n = 0; n < 120; n++)
			ins->set_sample_number(n, 10 + n / 40);
		std::string p = path("base.iti");
		// EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not
		// compile in a function that returns one.
		EXPECT_EQ(saver->save_instrument(p.c_str(), song.get(), 0), Saver::SAVE_OK);
		return ITBytes{ it_read_file(p) };
	}
	// Does for instrument files what load_quiet() does for songs, including its own stdout
	// capture, so it cannot be nested in another one either.
	Loader::Error load_iti(const ITBytes &p_bytes, Song *p_song, int p_index, std::string *r_log = nullptr) {
		std::string p = path("load.iti");
		it_write_file(p, p_bytes.data);
		testing::internal::CaptureStdout();
		Loader::Error err = loader->load_instrument(p.c_str(), p_song, p_index);
		std::string log = testing::internal::GetCapturedStdout();
		if (r_log)
			*r_log = log;
		return err;
	}
};

TEST_F(InstrumentFileTest, SamplesGoToFreeSlots) {
	ITBytes b = three_sample_iti();
	// The file's sample count: the three slots in use are written, not the whole song.
	EXPECT_EQ(b.data[0x1E], 3);
	auto song = new_song();
	make_sample_data(song->get_sample(0), false, false, 10, 0, 0, 0, 8000, 1);
	make_sample_data(song->get_sample(2), false, false, 10, 0, 0, 0, 8000, 1);
	// A name alone does not occupy a slot; only sample data does. The first file sample therefore
	// goes to slot 1 and replaces the name.
	song->get_sample(1)->set_name("named but empty");
	ASSERT_EQ(load_iti(b, song.get(), 5), Loader::FILE_OK);
	Instrument *ins = song->get_instrument(5);
	EXPECT_STREQ(ins->get_name(), "three");
	// Slots 0 and 2 are taken, so file samples 0, 1 and 2 go to 1, 3 and 4, and the note table
	// must be renumbered to match.
	EXPECT_EQ(ins->get_sample_number(0), 1);
	EXPECT_EQ(ins->get_sample_number(40), 3);
	EXPECT_EQ(ins->get_sample_number(80), 4);
	EXPECT_EQ(sample_size(*song, 1), 50);
	EXPECT_EQ(sample_size(*song, 3), 51);
	EXPECT_EQ(sample_size(*song, 4), 52);
	EXPECT_STREQ(song->get_sample(4)->get_name(), "file sample 2");
	EXPECT_EQ(sample_size(*song, 0), 10);
}

TEST_F(InstrumentFileTest, DamagedSampleTables) {
	const ITBytes base = three_sample_iti();
	struct Case {
		const char *name;
		std::function<void(ITBytes &)> mutate;
		Loader::Error expect;
		std::function<void(Song &)> check;
	};
	// a file that turns out damaged leaves the instrument and the sample slots as they were
	auto untouched = [](Song &s) {
		Instrument *i = s.get_instrument(0);
		EXPECT_STREQ(i->get_name(), "keep");
		// The name set before the load does not count as content, so this holds unless a note
		// mapping or other data came in.
		EXPECT_TRUE(i->is_empty());
		for (int k = 0; k < Song::MAX_SAMPLES; k++)
			EXPECT_TRUE(s.get_sample(k)->get_sample_id().is_null()) << k;
	};
	const Case cases[] = {
		// headers beyond the three in the file
		{ "NoS 255 with three headers", [](ITBytes &b) { b.data[0x1E] = 255; }, Loader::FILE_CORRUPTED, untouched },
		{ "a note names a sample that is not in the file", [](ITBytes &b) {
			 // The count is lowered to 2 while notes 80 to 119 still name the third sample, so the
			 // loader must not look that number up among the samples it took.
			 b.data[0x1E] = 2;
			 b.data.resize(554 + 80 * 2); // headers only; data pointers now past the end
		 },
				Loader::FILE_OK, [](Song &s) {
					Instrument *i = s.get_instrument(0);
					EXPECT_EQ(i->get_sample_number(0), 255); // no data came: no sample
					EXPECT_EQ(i->get_sample_number(80), 255); // file sample 2 was not taken
				} },
		{ "second header damaged", [](ITBytes &b) { b.data[554 + 80] = 'X'; }, Loader::FILE_CORRUPTED, untouched },
		{ "record cut short", [](ITBytes &b) { b.data.resize(300); }, Loader::FILE_CORRUPTED, untouched },
		{ "not an instrument", [](ITBytes &b) { b.data[2] = 'M'; }, Loader::FILE_UNRECOGNIZED,
				[](Song &s) { EXPECT_STREQ(s.get_instrument(0)->get_name(), "keep"); } },
		{ "first sample without data", [](ITBytes &b) { b.data[554 + 0x12] = 0; }, Loader::FILE_OK,
				[](Song &s) {
					Instrument *i = s.get_instrument(0);
					EXPECT_EQ(i->get_sample_number(0), 255);
					// File sample 0 brought no data and used no slot, so the following two move up
					// to slots 0 and 1.
					EXPECT_EQ(i->get_sample_number(40), 0); // took the slot left free
					EXPECT_EQ(i->get_sample_number(80), 1);
				} },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ITBytes b = base;
		c.mutate(b);
		auto song = new_song();
		song->get_instrument(0)->set_name("keep");
		std::string log;
		EXPECT_EQ(load_iti(b, song.get(), 0, &log), c.expect) << log;
		c.check(*song);
	}
}

TEST_F(InstrumentFileTest, NoFreeSlotsLeavesNotesUnmapped) {
	ITBytes b = three_sample_iti();
	auto song = new_song();
	for (int s = 0; s < 98; s++)
		make_sample_data(song->get_sample(s), false, false, 4, 0, 0, 0, 8000, 1);
	ASSERT_EQ(load_iti(b, song.get(), 0), Loader::FILE_OK);
	Instrument *ins = song->get_instrument(0);
	// Slot 98 is the only free one and goes to the first file sample. Notes of the other two get
	// 255, no sample, and the load still counts as successful.
	EXPECT_EQ(ins->get_sample_number(0), 98);
	EXPECT_EQ(ins->get_sample_number(40), 255);
	EXPECT_EQ(ins->get_sample_number(80), 255);
}

TEST_F(InstrumentFileTest, IndexOutOfRange) {
	ITBytes b = three_sample_iti();
	auto song = new_song();
	// Instruments are numbered 0 to 98, so 99 is the first index past the end.
	EXPECT_EQ(load_iti(b, song.get(), 99), Loader::FILE_CANNOT_OPEN);
	EXPECT_EQ(load_iti(b, song.get(), -1), Loader::FILE_CANNOT_OPEN);
	// The index has to be refused before any sample is placed, or a failed load would use up
	// slots.
	for (int s = 0; s < 99; s++)
		EXPECT_TRUE(song->get_sample(s)->get_sample_id().is_null());
}

TEST_F(LoaderITTest, RandomDamageNeverCrashes) {
	const ITBytes base = base_file();
	// The fixed seed gives the same damage on every run, so a failing round can be repeated.
	std::mt19937 rng(1234);
	int codes[5] = { 0, 0, 0, 0, 0 };
	for (int round = 0; round < 300; round++) {
		ITBytes b = base;
		int hits = 1 + rng() % 12;
		for (int h = 0; h < hits; h++) {
			// 0x200 may exceed the size of a small image, which is why the position is reduced
			// once more on the next line.
			size_t at = (rng() % 4 == 0) ? rng() % 0x200 : rng() % b.size(); // the header and tables more often
			b.data[at % b.size()] = (uint8_t)rng();
		}
		// About one round in five also cuts the file, to anything from 0 bytes to one less than
		// its size.
		if (rng() % 5 == 0)
			b.data.resize(rng() % b.size());
		auto song = new_song();
		Loader::Error err = load_quiet(b, song.get());
		// Both checks must come before the count is raised: err indexes codes, which has five
		// places, and a failing ASSERT leaves the test first.
		ASSERT_GE((int)err, 0);
		ASSERT_LE((int)err, 4);
		codes[err]++;
	}
	// Both outcomes have to occur. If each round failed, or none did, the damage would not reach
	// both the strict and the tolerant parts of the loader.
	EXPECT_GT(codes[Loader::FILE_OK], 0);
	EXPECT_GT(codes[Loader::FILE_CORRUPTED], 0);
}

// a loader that answers a fixed code and records calls
class FakeLoader : public Loader {
public:
	const char *tag;
	// What the loader claims to handle; the registry goes by these answers and passes over a
	// loader that says no.
	bool songs, samples, instruments;
	Error answer;
	// Owned by the test and shared by all fakes, so the order of the tags is the order of the
	// calls. It has to outlive them.
	std::vector<std::string> *log;
	FakeLoader(const char *p_tag, bool p_songs, bool p_samples, bool p_instruments, Error p_answer, std::vector<std::string> *p_log) :
			tag(p_tag), songs(p_songs), samples(p_samples), instruments(p_instruments), answer(p_answer), log(p_log) {}
	bool can_load_song() override { return songs; }
	bool can_load_sample() override { return samples; }
	bool can_load_instrument() override { return instruments; }
	Error load_song(const char *, Song *) override {
		log->push_back(tag);
		return answer;
	}
	Error load_sample(const char *, Sample *) override {
		log->push_back(tag);
		return answer;
	}
	Error load_instrument(const char *, Song *, int) override {
		log->push_back(tag);
		return answer;
	}
};

TEST_F(LoaderITTest, RegistryAsksLoadersInOrder) {
	std::vector<std::string> log;
	FormatRegistry reg;
	auto song = new_song();
	ITBytes b = base_file();
	// With no loader to ask, the answer is the same as when all of them refuse, and the file name
	// does not matter.
	EXPECT_EQ(reg.load_song("x", song.get()), Loader::FILE_UNRECOGNIZED);
	reg.add_loader(new Loader_IT(&file));
	reg.add_loader(new FakeLoader("XM", true, false, true, Loader::FILE_UNRECOGNIZED, &log));
	reg.add_loader(new FakeLoader("WAV", false, true, false, Loader::FILE_OK, &log));
	reg.add_loader(new FakeLoader("S3M", true, false, false, Loader::FILE_UNRECOGNIZED, &log));
	reg.add_loader(new FakeLoader("MOD", true, false, false, Loader::FILE_UNRECOGNIZED, &log));

	// a WAV file offered as a song: every song loader says no
	std::string wav = path("x.wav");
	it_write_file(wav, { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' });
	// This capture stays open until after the third load below, so load_quiet() cannot be used in
	// between.
	testing::internal::CaptureStdout();
	EXPECT_EQ(reg.load_song(wav.c_str(), song.get()), Loader::FILE_UNRECOGNIZED);
	// The IT loader refuses first, which leaves no trace in the log. WAV is missing because it
	// does not load songs.
	EXPECT_EQ(log, (std::vector<std::string>{ "XM", "S3M", "MOD" }));
	log.clear();
	Sample s;
	EXPECT_EQ(reg.load_sample(wav.c_str(), &s), Loader::FILE_OK);
	// XM comes earlier in the registry but loads no samples, so it must not be called.
	EXPECT_EQ(log, (std::vector<std::string>{ "WAV" }));
	log.clear();

	// an IT file with a damaged body stops at the IT loader
	b.put32(smp_entry(b, 0), 0);
	std::string bad = path("bad.it");
	it_write_file(bad, b.data);
	EXPECT_EQ(reg.load_song(bad.c_str(), song.get()), Loader::FILE_CORRUPTED);
	testing::internal::GetCapturedStdout();
	// Only an unrecognized file is passed on to the next loader. A corrupt one was recognized, so
	// the search ends there and no fake is asked.
	EXPECT_TRUE(log.empty());

	// Five loaders are in place already; these five bring the registry to its limit of ten.
	for (int i = 5; i < 10; i++)
		reg.add_loader(new FakeLoader("more", true, true, true, Loader::FILE_UNRECOGNIZED, &log));
	EXPECT_EQ(reg.get_loader_count(), 10);
	// A local object, as the full registry must not take it. It is destroyed before reg, so a
	// registry that kept the pointer would be left with a dead one.
	FakeLoader eleventh("eleventh", true, true, true, Loader::FILE_OK, &log);
	testing::internal::CaptureStdout();
	reg.add_loader(&eleventh);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(reg.get_loader_count(), 10);
}

} // namespace
