// Loading XM songs and XI instruments: layout, conversions, hostile and
// truncated files.

#include "fileio/format_registry.h"
#include "fileio/loader_it.h"
#include "xm_fixture.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace {

typedef Loader_XM XM;

class XMLoaderTest : public XMTest {
protected:
	// a song that a failed load must leave alone
	std::unique_ptr<Song> user_song() {
		std::unique_ptr<Song> s = xm_new_song();
		s->set_name("keep me");
		s->set_order(0, 3);
		s->get_pattern(3)->set_note(2, 5, Note(60, 1, 20, 3, 4));
		xm_make_sample(s->get_sample(0), false, 50, 0, 0, 0, 8363, 9);
		return s;
	}

	void expect_user_song(Song *p_song) {
		EXPECT_STREQ(p_song->get_name(), "keep me");
		EXPECT_EQ(p_song->get_order(0), 3);
		EXPECT_EQ(p_song->get_pattern(3)->get_note(2, 5), Note(60, 1, 20, 3, 4));
		EXPECT_FALSE(p_song->get_sample(0)->get_sample_id().is_null());
		EXPECT_FALSE(p_song->get_use_instruments());
	}

	static XMSampleDesc sample8(std::vector<int> p_values) {
		XMSampleDesc s;
		s.values = p_values;
		return s;
	}

	static XMSampleDesc sample16(std::vector<int> p_values) {
		XMSampleDesc s;
		s.values = p_values;
		s.is16 = true;
		return s;
	}

	// one instrument with the given samples, every note on sample 0
	static XMInstrumentDesc instrument(const char *p_name, std::vector<XMSampleDesc> p_samples) {
		XMInstrumentDesc ins;
		ins.name = p_name;
		ins.samples = p_samples;
		return ins;
	}

	static XMSongDesc basic_song() {
		XMSongDesc s;
		XMPatternDesc p;
		p.rows = 4;
		std::vector<uint8_t> c = xm_cell(49, 1, 0x30);
		p.packed = c;
		p.packed.insert(p.packed.end(), 15, 0x80);
		s.patterns.push_back(p);
		s.instruments.push_back(instrument("first", { sample8({ 1, 2, 3, -4 }) }));
		return s;
	}

	static std::vector<int> ramp(int p_count, int p_step, int p_start = 0) {
		std::vector<int> v;
		for (int i = 0; i < p_count; i++)
			v.push_back(p_start + i * p_step);
		return v;
	}

	static void expect_data(Sample *p_sample, const std::vector<int> &p_values, bool p_16bits) {
		SampleManager *sm = SampleManager::get_singleton();
		Sample_ID id = p_sample->get_sample_id();
		ASSERT_FALSE(id.is_null());
		ASSERT_EQ(sm->get_size(id), (int)p_values.size());
		EXPECT_EQ(sm->is_16bits(id), p_16bits);
		for (size_t i = 0; i < p_values.size(); i++) {
			int expected = p_16bits ? (int16_t)p_values[i] : (int8_t)p_values[i] * 256;
			ASSERT_EQ(sm->get_data(id, (int)i), expected) << "frame " << i;
		}
	}
};

TEST_F(XMLoaderTest, DetectsBySignatureAndMarker) {
	ITBytes good = xm_song_bytes(basic_song());

	ITBytes no_marker = good;
	no_marker.data[37] = 0x00;
	ITBytes no_signature = good;
	memcpy(no_signature.data.data(), "Extended Mojule: ", 17);
	ITBytes tiny;
	tiny.text("Extended Module: ", 17);

	for (const ITBytes *b : { &no_marker, &no_signature, &tiny }) {
		auto song = user_song();
		EXPECT_EQ(load(*b, song.get()), Loader::FILE_UNRECOGNIZED);
		expect_user_song(song.get());
	}

	auto song = user_song();
	EXPECT_EQ(load(good, song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "test");
	EXPECT_TRUE(song->get_use_instruments());
}

TEST_F(XMLoaderTest, HeaderFields) {
	XMSongDesc desc = basic_song();
	desc.name = "A twenty char name!!";
	desc.flags = 0;
	desc.speed = 3;
	desc.tempo = 140;
	desc.orders.clear();
	for (int i = 0; i < 256; i++)
		desc.orders.push_back(i % 2 ? 0 : 1);
	desc.patterns.push_back(desc.patterns[0]);
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "A twenty char name!!");
	EXPECT_FALSE(song->get_linear_slides());
	EXPECT_EQ(song->get_speed(), 3);
	EXPECT_EQ(song->get_tempo(), 140);
	// 256 orders: the first 200 are stored
	for (int i = 0; i < 200; i++)
		ASSERT_EQ(song->get_order(i), i % 2 ? 0 : 1);
	EXPECT_EQ(song->get_used_order_count(), 200);

	// the song length ends the list: an entry naming no pattern of the
	// model, 255 included, is skipped and never ends song play
	desc.orders = { 0, 255, 254, 200, 1 };
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	const int orders[] = { 0, Song::ORDER_BREAK, Song::ORDER_BREAK, Song::ORDER_BREAK, 1, Song::ORDER_NONE };
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(song->get_order(i), orders[i]) << i;

	// speed and tempo outside the model keep the defaults
	desc.speed = 0;
	desc.tempo = 20;
	desc.flags = 1;
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_EQ(song->get_speed(), 6);
	EXPECT_EQ(song->get_tempo(), 125);
	EXPECT_TRUE(song->get_linear_slides());
	// XM vibrato depth is the old-effects one
	EXPECT_TRUE(song->get_old_effects());
	// a key off fades at once and silences a note without volume envelope
	EXPECT_TRUE(song->get_instant_key_off());
	// so does an instrument number beside a tone portamento note
	EXPECT_TRUE(song->get_portamento_restarts_envelopes());
	// and a portamento note never starts a sound of its own
	EXPECT_TRUE(song->get_portamento_needs_sound());
	// an offset past a sample's end stops it
	EXPECT_TRUE(song->get_offset_past_end_stops());
	// a lone instrument number restarts the playing note, never starts one
	EXPECT_TRUE(song->get_lone_instrument_restarts_envelopes());
	EXPECT_TRUE(song->get_lone_instrument_starts_no_note());
	EXPECT_FALSE(song->get_lone_sample_swaps_at_loop_end());
	EXPECT_TRUE(song->get_note_cut_zeroes_volume());
	EXPECT_TRUE(song->get_envelope_end_holds());
	// a delayed cell acts on its tick; a note without a number keeps the
	// envelopes; an offset beside a portamento is ignored
	EXPECT_TRUE(song->get_note_delay_holds_cell());
	EXPECT_TRUE(song->get_note_keeps_envelopes());
	EXPECT_TRUE(song->get_portamento_ignores_offset());

	// only bit 0 chooses linear slides
	desc.flags = 0x10;
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_FALSE(song->get_linear_slides());
	desc.flags = 0x11;
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_TRUE(song->get_linear_slides());
}

TEST_F(XMLoaderTest, PatternCells) {
	XMSongDesc desc = basic_song();
	desc.channels = 4;
	XMPatternDesc &p = desc.patterns[0];
	p.rows = 3;
	p.packed.clear();
	auto add = [&](std::vector<uint8_t> c) { p.packed.insert(p.packed.end(), c.begin(), c.end()); };
	// row 0
	add({ 0, 1, 0x10, 0x0, 0x00 }); // full cell, note 0, effect 0 parameter 0
	add({ 97, 0, 0, 0, 0 }); // key off
	add({ 49, 2, 0x50, 0xD, 0x21 }); // all fields, decimal break
	add(xm_cell(-1, -1, -1, -1, 0x47)); // parameter without effect: arpeggio
	// row 1
	add(xm_cell(-1, -1, -1, 0xE, 0x60)); // E60: loop start
	add(xm_cell(-1, -1, -1, 20, 0x00)); // key off effect on an empty note
	add(xm_cell(-1, 200)); // instrument out of range
	add(xm_cell(120)); // note out of range
	// row 2
	add(xm_cell(-1, -1, -1, 16, 0x40));
	add(xm_cell(-1, -1, 0xC0));
	add(xm_cell(-1, -1, -1, 0x0, 0x00)); // no command
	add(xm_cell(-1, -1, -1, 0xF, 0x80));
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	Pattern *pat = song->get_pattern(0);
	EXPECT_EQ(pat->get_length(), 3);
	EXPECT_EQ(pat->get_note(0, 0), Note(255, 0, 0));
	EXPECT_EQ(pat->get_note(1, 0), Note(Note::OFF));
	EXPECT_EQ(pat->get_note(2, 0), Note(60, 1, 64, CMD_C, 21));
	EXPECT_EQ(pat->get_note(3, 0), Note(255, 255, 255, CMD_J, 0x47));
	EXPECT_EQ(pat->get_note(0, 1), Note(255, 255, 255, CMD_S, 0xB0));
	EXPECT_EQ(pat->get_note(1, 1), Note(Note::OFF));
	EXPECT_TRUE(pat->get_note(2, 1).is_empty());
	EXPECT_TRUE(pat->get_note(3, 1).is_empty());
	EXPECT_EQ(pat->get_note(0, 2), Note(255, 255, 255, CMD_V, 0x80));
	EXPECT_EQ(pat->get_note(1, 2), Note(255, 255, 128));
	EXPECT_TRUE(pat->get_note(2, 2).is_empty());
	EXPECT_EQ(pat->get_note(3, 2), Note(255, 255, 255, CMD_T, 0x80));
}

typedef XMLoaderTest XMLoaderHostileTest;

// Sizes recorded in the file are honoured: larger headers are skipped by
// position, the packed data is decoded within its size and the next pattern
// is read from where the size says.
TEST_F(XMLoaderHostileTest, RecordedSizesAreHonoured) {
	XMSongDesc desc = basic_song();
	desc.header_size = 300;
	desc.channels = 2;
	XMPatternDesc p0;
	p0.rows = 2;
	p0.header_length = 15;
	// the second row's cell is cut off by the size: the next pattern's
	// header follows and must not be read as its note
	p0.packed = xm_cell(49);
	p0.packed.push_back(0x80);
	p0.packed.push_back(0x81);
	XMPatternDesc p1;
	p1.rows = 1;
	p1.packed = xm_cell(51);
	p1.packed.push_back(0x80);
	// data beyond what the rows need
	p1.packed.insert(p1.packed.end(), { 0x81, 60, 0x81, 61 });
	desc.patterns = { p0, p1 };
	// the extra header bytes of p0 follow its 9-byte header
	ITBytes b = xm_song_bytes(desc);
	auto song = xm_new_song();
	ASSERT_EQ(load(b, song.get()), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0).note, 60);
	EXPECT_TRUE(song->get_pattern(0)->get_note(1, 0).is_empty());
	EXPECT_TRUE(song->get_pattern(0)->get_note(0, 1).is_empty());
	EXPECT_EQ(song->get_pattern(1)->get_length(), 1);
	EXPECT_EQ(song->get_pattern(1)->get_note(0, 0).note, 62);
	EXPECT_STREQ(song->get_instrument(0)->get_name(), "first");
	expect_data(song->get_sample(0), { 1, 2, 3, -4 }, false);
}

TEST_F(XMLoaderHostileTest, LargerInstrumentAndSampleHeaders) {
	XMSongDesc desc = basic_song();
	XMInstrumentDesc ins = instrument("big headers", { sample8({ 5, 6 }), sample16({ 1000, -1000, 7 }) });
	ins.header_size = 300;
	ins.sample_header_size = 48;
	ins.samples[1].name = "second";
	for (int n = 0; n < 96; n++)
		ins.note_map[n] = n < 48 ? 0 : 1;
	desc.instruments = { ins, instrument("after", { sample8({ 9 }) }) };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	expect_data(song->get_sample(0), { 5, 6 }, false);
	expect_data(song->get_sample(1), { 1000, -1000, 7 }, true);
	EXPECT_STREQ(song->get_sample(1)->get_name(), "second");
	expect_data(song->get_sample(2), { 9 }, false);
	EXPECT_STREQ(song->get_instrument(1)->get_name(), "after");
	Instrument *i0 = song->get_instrument(0);
	EXPECT_EQ(i0->get_sample_number(12), 0);
	EXPECT_EQ(i0->get_sample_number(59), 0);
	EXPECT_EQ(i0->get_sample_number(60), 1);
	EXPECT_EQ(i0->get_sample_number(107), 1);
	EXPECT_EQ(i0->get_sample_number(11), 255);
	EXPECT_EQ(i0->get_sample_number(108), 255);
}

TEST_F(XMLoaderHostileTest, CountsAboveTheModel) {
	XMSongDesc desc = basic_song();
	// 202 patterns: 200 are kept, the data of the others is skipped
	desc.patterns.clear();
	for (int i = 0; i < 202; i++) {
		XMPatternDesc p;
		p.rows = 1 + i % 5;
		p.packed = xm_cell(1 + i % 96);
		p.packed.insert(p.packed.end(), (size_t)p.rows * 4 - 1, 0x80);
		desc.patterns.push_back(p);
	}
	// 101 instruments: 99 are kept
	desc.instruments.clear();
	for (int i = 0; i < 101; i++)
		desc.instruments.push_back(instrument(("i" + std::to_string(i)).c_str(), {}));
	desc.instruments[98] = instrument("last kept", { sample8({ 1, 2 }) });
	desc.instruments[100] = instrument("dropped", { sample8({ 3 }) });
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(199)->get_length(), 1 + 199 % 5);
	EXPECT_EQ(song->get_pattern(199)->get_note(0, 0).note, 1 + 199 % 96 + 11);
	EXPECT_STREQ(song->get_instrument(97)->get_name(), "i97");
	EXPECT_STREQ(song->get_instrument(98)->get_name(), "last kept");
	expect_data(song->get_sample(0), { 1, 2 }, false);
	EXPECT_TRUE(song->get_sample(1)->get_sample_id().is_null());
}

TEST_F(XMLoaderHostileTest, ChannelsAboveSixtyFour) {
	XMSongDesc desc = basic_song();
	desc.channels = 66;
	XMPatternDesc p;
	p.rows = 2;
	for (int r = 0; r < 2; r++) {
		for (int c = 0; c < 66; c++) {
			std::vector<uint8_t> cell = xm_cell(1 + (r * 66 + c) % 96);
			p.packed.insert(p.packed.end(), cell.begin(), cell.end());
		}
	}
	desc.patterns = { p };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	Pattern *pat = song->get_pattern(0);
	EXPECT_EQ(pat->get_note(63, 0).note, 1 + 63 + 11);
	EXPECT_EQ(pat->get_note(0, 1).note, 1 + 66 % 96 + 11);
	EXPECT_EQ(pat->get_note(63, 1).note, 1 + (66 + 63) % 96 + 11);
}

TEST_F(XMLoaderHostileTest, SamplesBeyondWhatFits) {
	XMSongDesc desc = basic_song();
	// 17 samples in one instrument: the note table names 16
	std::vector<XMSampleDesc> many;
	for (int i = 0; i < 17; i++)
		many.push_back(sample8({ i, i + 1 }));
	desc.instruments = { instrument("many", many), instrument("next", { sample8({ 77 }) }) };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	for (int i = 0; i < 16; i++)
		expect_data(song->get_sample(i), { i, i + 1 }, false);
	expect_data(song->get_sample(16), { 77 }, false);
	EXPECT_STREQ(song->get_instrument(1)->get_name(), "next");

	// 7 instruments of 16 samples: the song has 99 slots
	desc.instruments.clear();
	for (int i = 0; i < 7; i++) {
		std::vector<XMSampleDesc> s;
		for (int j = 0; j < 16; j++)
			s.push_back(sample8({ i, j }));
		desc.instruments.push_back(instrument("full", s));
	}
	testing::internal::CaptureStdout();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	testing::internal::GetCapturedStdout();
	expect_data(song->get_sample(98), { 6, 2 }, false);
	EXPECT_EQ(song->get_instrument(6)->get_sample_number(12), 96);
	EXPECT_TRUE(loader->get_song_does_not_fit());
}

// More sample headers than the song has slots, most of them empty: the
// samples with data get slots first, empty ones only while slots remain.
// The song fits unless something it holds is left out: sample data, a name,
// or an empty sample its note table plays.
TEST_F(XMLoaderHostileTest, SlotsGoToSamplesWithDataFirst) {
	// 8 instruments of 16 headers, the last of each with data and played
	// by every note: 128 headers, the data of the seventh at header 111
	auto padded = [](int p_instrument) {
		std::vector<XMSampleDesc> s(16);
		s[15] = sample8({ p_instrument, p_instrument + 1 });
		XMInstrumentDesc ins = instrument(("i" + std::to_string(p_instrument)).c_str(), s);
		memset(ins.note_map, 15, sizeof(ins.note_map));
		return ins;
	};
	auto all_data_loaded = [&](Song *p_song, int p_instruments) {
		for (int i = 0; i < p_instruments; i++) {
			SCOPED_TRACE(i);
			int slot = p_song->get_instrument(i)->get_sample_number(60);
			ASSERT_LT(slot, Song::MAX_SAMPLES);
			expect_data(p_song->get_sample(slot), { i, i + 1 }, false);
		}
	};
	struct Case {
		const char *name;
		std::function<void(XMSongDesc &)> build;
		bool fits;
		std::function<void(Song *)> check;
	} cases[] = {
		{ "empty headers dropped", [&](XMSongDesc &d) {
			 for (int i = 0; i < 8; i++)
				 d.instruments.push_back(padded(i));
		 },
				true, [&](Song *p_song) { all_data_loaded(p_song, 8); } },
		{ "a name and a played empty sample kept", [&](XMSongDesc &d) {
			 for (int i = 0; i < 8; i++)
				 d.instruments.push_back(padded(i));
			 d.instruments[7].samples[3].name = "text";
			 d.instruments[7].note_map[0] = 4; // note 12: an empty sample
		 },
				true, [&](Song *p_song) {
					all_data_loaded(p_song, 8);
					Instrument *last = p_song->get_instrument(7);
					int played = last->get_sample_number(12);
					ASSERT_LT(played, Song::MAX_SAMPLES);
					EXPECT_TRUE(p_song->get_sample(played)->get_sample_id().is_null() ||
							SampleManager::get_singleton()->get_size(p_song->get_sample(played)->get_sample_id()) == 0);
					bool named = false;
					for (int s = 0; s < Song::MAX_SAMPLES; s++)
						named = named || strcmp(p_song->get_sample(s)->get_name(), "text") == 0;
					EXPECT_TRUE(named);
				} },
		{ "a name past the last slot", [&](XMSongDesc &d) {
			 for (int i = 0; i < 7; i++) {
				 std::vector<XMSampleDesc> s;
				 for (int j = 0; j < (i < 6 ? 16 : 3); j++)
					 s.push_back(sample8({ j }));
				 d.instruments.push_back(instrument("full", s));
			 }
			 d.instruments[6].samples.push_back(XMSampleDesc());
			 d.instruments[6].samples.back().name = "left out";
		 },
				false, [&](Song *p_song) { expect_data(p_song->get_sample(98), { 2 }, false); } },
		{ "an empty 17th header", [&](XMSongDesc &d) {
			 d.instruments.push_back(padded(0));
			 d.instruments[0].samples.push_back(XMSampleDesc());
		 },
				true, [&](Song *p_song) { all_data_loaded(p_song, 1); } },
		{ "a 17th header with data", [&](XMSongDesc &d) {
			 d.instruments.push_back(padded(0));
			 d.instruments[0].samples.push_back(sample8({ 5 }));
		 },
				false, [&](Song *p_song) { all_data_loaded(p_song, 1); } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		XMSongDesc desc = basic_song();
		desc.instruments.clear();
		c.build(desc);
		auto song = xm_new_song();
		testing::internal::CaptureStdout();
		ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(!loader->get_song_does_not_fit(), c.fits);
		EXPECT_EQ(out.find("(samples)") == std::string::npos, c.fits) << out;
		c.check(song.get());
	}
}

// Versions 1.02 and 1.03 hold every instrument with its sample headers
// before the patterns and all sample data after them, in instrument order;
// 1.02's pattern header counts the rows in a byte, less one.
TEST_F(XMLoaderTest, OlderVersionsLoad) {
	XMSongDesc desc = basic_song();
	XMPatternDesc tall;
	tall.rows = 256;
	tall.packed.assign(255 * 4, 0x80);
	std::vector<uint8_t> last = xm_cell(61, 2, 0x40, 0x0F, 0x03);
	tall.packed.insert(tall.packed.end(), last.begin(), last.end());
	tall.packed.insert(tall.packed.end(), 3, 0x80);
	desc.patterns.push_back(tall);
	desc.orders = { 0, 1 };
	desc.instruments.push_back(instrument("empty", {}));
	desc.instruments.push_back(instrument("two", { sample16(ramp(40, 300, -6000)), sample8(ramp(9, 5)) }));
	desc.instruments.back().note_map[60] = 1;
	desc.instruments.back().fadeout = 174;
	auto current = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), current.get()), Loader::FILE_OK);

	for (uint16_t version : { 0x0102, 0x0103 }) {
		SCOPED_TRACE(version);
		desc.version = version;
		ITBytes bytes = xm_song_bytes(desc);
		auto song = xm_new_song();
		ASSERT_EQ(load(bytes, song.get()), Loader::FILE_OK);
		EXPECT_EQ(song->get_pattern(1)->get_length(), 256);
		EXPECT_EQ(song->get_pattern(1)->get_note(0, 255), Note(61 + 11, 1, 0x30, CMD_A, 0x03));
		EXPECT_STREQ(song->get_instrument(2)->get_name(), "two");
		expect_data(song->get_sample(1), ramp(40, 300, -6000), true);
		expect_data(song->get_sample(song->get_instrument(2)->get_sample_number(60 + 12)), ramp(9, 5), false);
		xm_expect_songs_equal(*current, *song);

		// the last sample's data cut short
		bytes.data.pop_back();
		auto user = user_song();
		EXPECT_EQ(load(bytes, user.get()), Loader::FILE_CORRUPTED);
		expect_user_song(user.get());
	}
}

TEST_F(XMLoaderHostileTest, OddSixteenBitLengthKeepsLaterSamplesInPlace) {
	XMSongDesc desc = basic_song();
	XMSampleDesc odd = sample16({ 300, -300, 5 });
	odd.extra_data_bytes = 1; // 7 bytes
	odd.loop_type = 1;
	odd.loop_start = 2;
	odd.loop_length = 3; // bytes: frames 1..2
	desc.instruments = { instrument("odd", { odd, sample8({ 10, 20, 30 }) }) };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	expect_data(song->get_sample(0), { 300, -300, 5 }, true);
	expect_data(song->get_sample(1), { 10, 20, 30 }, false);
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID id = song->get_sample(0)->get_sample_id();
	EXPECT_EQ(sm->get_loop_begin(id), 1);
	EXPECT_EQ(sm->get_loop_end(id), 2);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_FORWARD);
}

TEST_F(XMLoaderTest, SampleFields) {
	XMSongDesc desc = basic_song();
	XMSampleDesc a = sample16(ramp(500, 37, -9000));
	a.relative_note = 12;
	a.volume = 80; // above 64
	a.pan = 255;
	a.loop_type = 3; // taken as ping-pong
	a.loop_start = 100;
	a.loop_length = 200;
	a.name = "sixteen";
	XMSampleDesc b = sample8(ramp(10, 30)); // wraps past 127
	b.loop_type = 1;
	b.loop_start = 4;
	b.loop_length = 0; // no length: no loop
	b.pan = 0;
	b.volume = 33;
	b.finetune = -16;
	XMSampleDesc c = sample8({});
	c.name = "empty";
	desc.instruments = { instrument("tuned", { a, b, c }) };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	SampleManager *sm = SampleManager::get_singleton();

	Sample *s0 = song->get_sample(0);
	expect_data(s0, ramp(500, 37, -9000), true);
	Sample_ID id0 = s0->get_sample_id();
	EXPECT_EQ(sm->get_size(id0), 500); // 1000 bytes
	EXPECT_EQ(sm->get_c5_freq(id0), 16726);
	EXPECT_EQ(sm->get_loop_type(id0), SampleManager::LOOP_PING_PONG);
	EXPECT_EQ(sm->get_loop_begin(id0), 50);
	EXPECT_EQ(sm->get_loop_end(id0), 150);
	EXPECT_EQ(s0->get_default_volume(), 64);
	EXPECT_TRUE(s0->get_pan_enabled());
	EXPECT_EQ(s0->get_pan(), 64);
	EXPECT_STREQ(s0->get_name(), "sixteen");

	Sample *s1 = song->get_sample(1);
	std::vector<int> wrapped;
	for (int v : ramp(10, 30))
		wrapped.push_back((int8_t)v);
	expect_data(s1, wrapped, false);
	Sample_ID id1 = s1->get_sample_id();
	EXPECT_EQ(sm->get_loop_type(id1), SampleManager::LOOP_NONE);
	EXPECT_EQ(sm->get_c5_freq(id1), Loader_XM::c5_freq_from_file(0, -16));
	EXPECT_EQ(s1->get_pan(), 0);
	EXPECT_EQ(s1->get_default_volume(), 33);

	Sample *s2 = song->get_sample(2);
	EXPECT_STREQ(s2->get_name(), "empty");
	ASSERT_FALSE(s2->get_sample_id().is_null());
	EXPECT_EQ(sm->get_size(s2->get_sample_id()), 0);
}

TEST_F(XMLoaderTest, Envelopes) {
	XMSongDesc desc = basic_song();
	XMInstrumentDesc none = instrument("no points", { sample8({ 1 }) });
	none.fadeout = 0x0800;
	XMInstrumentDesc full = instrument("points", { sample8({ 1 }) });
	full.volume_points = { { 0, 64 }, { 10, 70 }, { 20, 0 }, { 30, 32 } };
	full.pan_points = { { 0, 0 }, { 5, 64 }, { 9, 32 } };
	full.volume_type = 7;
	full.volume_sustain = 1;
	full.volume_loop_start = 2;
	full.volume_loop_end = 3;
	full.pan_type = 1;
	full.fadeout = 0xFFFF;
	full.vibrato[0] = 1; // square
	full.vibrato[1] = 0;
	full.vibrato[2] = 8;
	full.vibrato[3] = 4;
	XMInstrumentDesc many = instrument("too many", { sample8({ 1 }) });
	for (int i = 0; i < 12; i++) {
		many.volume_points.push_back({ i * 3, i });
		many.pan_points.push_back({ i * 2, i });
	}
	many.fadeout = 0x10; // a slow fade, not none
	many.volume_count = 40; // only 12 are in the record
	many.pan_count = 255;
	desc.instruments = { none, full, many };
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);

	Instrument *i0 = song->get_instrument(0);
	const Envelope *v0 = i0->get_volume_envelope();
	ASSERT_EQ(v0->get_node_count(), 2);
	EXPECT_EQ(v0->get_node(0)->tick, 0);
	EXPECT_EQ(v0->get_node(0)->value, 64);
	EXPECT_EQ(v0->get_node(1)->tick, 20);
	EXPECT_EQ(v0->get_node(1)->value, 64);
	EXPECT_FALSE(v0->is_enabled());
	const Envelope *p0 = i0->get_pan_envelope();
	ASSERT_EQ(p0->get_node_count(), 2);
	EXPECT_EQ(p0->get_node(0)->value, 0);
	EXPECT_EQ(p0->get_node(1)->tick, 20);
	// the file's fade counts from 32768, as the model's fine steps do
	EXPECT_EQ(i0->get_volume_fadeout_fine(), 0x800);
	EXPECT_EQ(i0->get_volume_fadeout(), 0x40);

	Instrument *i1 = song->get_instrument(1);
	const Envelope *v1 = i1->get_volume_envelope();
	ASSERT_EQ(v1->get_node_count(), 4);
	EXPECT_EQ(v1->get_node(1)->value, 64); // clamped to the range
	EXPECT_EQ(v1->get_node(3)->tick, 30);
	EXPECT_TRUE(v1->is_enabled());
	EXPECT_TRUE(v1->is_sustain_loop_enabled());
	EXPECT_TRUE(v1->is_loop_enabled());
	EXPECT_EQ(v1->get_sustain_loop_begin(), 1);
	EXPECT_EQ(v1->get_sustain_loop_end(), 1);
	EXPECT_EQ(v1->get_loop_begin(), 2);
	EXPECT_EQ(v1->get_loop_end(), 3);
	const Envelope *pan1 = i1->get_pan_envelope();
	ASSERT_EQ(pan1->get_node_count(), 3);
	EXPECT_EQ(pan1->get_node(0)->value, -32);
	EXPECT_EQ(pan1->get_node(1)->value, 32);
	EXPECT_EQ(pan1->get_node(2)->value, 0);
	EXPECT_TRUE(pan1->is_enabled());
	EXPECT_FALSE(pan1->is_loop_enabled());
	EXPECT_EQ(i1->get_volume_fadeout_fine(), Instrument::MAX_FADEOUT_FINE);
	// the instrument's auto-vibrato goes to its sample
	Sample *s1 = song->get_sample(i1->get_sample_number(60));
	EXPECT_EQ(s1->get_vibrato_type(), 2);
	EXPECT_EQ(s1->get_vibrato_depth(), 8);
	EXPECT_EQ(s1->get_vibrato_speed(), 4);
	EXPECT_EQ(s1->get_vibrato_rate(), 255);
	EXPECT_EQ(song->get_sample(i0->get_sample_number(60))->get_vibrato_depth(), 0);

	Instrument *i2 = song->get_instrument(2);
	EXPECT_EQ(i2->get_volume_fadeout_fine(), 0x10);
	EXPECT_EQ(i2->get_volume_fadeout(), 1); // shown as a fade, not none
	ASSERT_EQ(i2->get_volume_envelope()->get_node_count(), 12);
	EXPECT_EQ(i2->get_volume_envelope()->get_node(11)->tick, 33);
	EXPECT_EQ(i2->get_pan_envelope()->get_node_count(), 12);
	// the song's sample data was not taken for points
	expect_data(song->get_sample(2), { 1 }, false);
}

// A truncated file is corrupted wherever it ends, and the target song keeps
// what it had.
TEST_F(XMLoaderHostileTest, TruncatedFilesAreCorrupted) {
	XMSongDesc desc = basic_song();
	desc.instruments.push_back(instrument("second", { sample16(ramp(40, 100)) }));
	ITBytes full = xm_song_bytes(desc);
	size_t cuts[] = { 60, 79, 200, 336, 340, 336 + 9 + 5, 400, 336 + 9 + 20 + 100, full.size() - 41, full.size() - 1 };
	for (size_t cut : cuts) {
		SCOPED_TRACE(cut);
		ITBytes b = full;
		b.data.resize(cut);
		auto song = user_song();
		EXPECT_EQ(load(b, song.get()), Loader::FILE_CORRUPTED);
		expect_user_song(song.get());
	}
	auto song = user_song();
	EXPECT_EQ(load(full, song.get()), Loader::FILE_OK);
}

TEST_F(XMLoaderHostileTest, HugeLengthsAreRefusedWithoutAllocating) {
	XMSongDesc desc = basic_song();
	XMSampleDesc huge = sample8({ 1, 2 });
	huge.length_bytes = 0x7FFFFFF0;
	desc.instruments = { instrument("huge", { huge }) };
	auto song = user_song();
	EXPECT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_CORRUPTED);
	expect_user_song(song.get());

	ITBytes b2 = xm_song_bytes(basic_song());
	b2.put32(336, 0xFFFFFFF0u); // pattern header length
	EXPECT_EQ(load(b2, song.get()), Loader::FILE_CORRUPTED);
	expect_user_song(song.get());

	XMSongDesc desc3 = basic_song();
	desc3.instruments[0].sample_header_size = 0x40000000u;
	desc3.instruments[0].samples.clear();
	desc3.instruments[0].header_size = 263;
	ITBytes b = xm_song_bytes(desc3);
	// claims 16 samples whose headers are far beyond the file
	size_t start = 336 + 9 + desc3.patterns[0].packed.size();
	b.put16(start + 27, 16);
	b.put32(start + 29, 0x40000000u);
	EXPECT_EQ(load(b, song.get()), Loader::FILE_CORRUPTED);
	expect_user_song(song.get());
}

TEST_F(XMLoaderHostileTest, FullSampleStoreLoadsWithoutData) {
	SampleManager *sm = SampleManager::get_singleton();
	std::vector<Sample_ID> hold;
	while (true) {
		testing::internal::CaptureStdout();
		Sample_ID id = sm->create(false, false, 1);
		testing::internal::GetCapturedStdout();
		if (id.is_null())
			break;
		hold.push_back(id);
	}
	XMSongDesc desc = basic_song();
	desc.instruments = { instrument("a", { sample8({ 1, 2, 3 }), sample16({ 4, 5 }) }), instrument("b", { sample8({ 6 }) }) };
	auto song = xm_new_song();
	testing::internal::CaptureStdout();
	Loader::Error err = load(xm_song_bytes(desc), song.get());
	testing::internal::GetCapturedStdout();
	for (Sample_ID id : hold)
		sm->destroy(id);
	ASSERT_EQ(err, Loader::FILE_OK);
	EXPECT_TRUE(song->get_sample(0)->get_sample_id().is_null());
	EXPECT_STREQ(song->get_instrument(1)->get_name(), "b");
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0).note, 60);
}

/* instrument files */

TEST_F(XMLoaderTest, InstrumentFileFillsFreeSlots) {
	auto song = user_song();
	Instrument *target = song->get_instrument(4);
	target->set_new_note_action(Instrument::NNA_NOTE_FADE);
	target->set_sample_number(0, 0);
	target->set_sample_number(119, 0);

	XMInstrumentDesc ins = instrument("xi file", { sample8({ 1, -1 }), sample16({ 500, 600 }) });
	for (int n = 0; n < 96; n++)
		ins.note_map[n] = n % 2;
	ins.volume_points = { { 0, 10 }, { 4, 60 } };
	ins.volume_type = 1;
	ASSERT_EQ(load_xi(xi_bytes(ins), song.get(), 4), Loader::FILE_OK);
	expect_user_song(song.get());
	expect_data(song->get_sample(1), { 1, -1 }, false);
	expect_data(song->get_sample(2), { 500, 600 }, true);
	EXPECT_STREQ(target->get_name(), "xi file");
	EXPECT_EQ(target->get_new_note_action(), Instrument::NNA_NOTE_FADE);
	EXPECT_EQ(target->get_sample_number(0), 0);
	EXPECT_EQ(target->get_sample_number(119), 0);
	EXPECT_EQ(target->get_sample_number(12), 1);
	EXPECT_EQ(target->get_sample_number(13), 2);
	EXPECT_TRUE(target->get_volume_envelope()->is_enabled());
	EXPECT_EQ(target->get_volume_envelope()->get_node(1)->value, 60);
}

TEST_F(XMLoaderTest, DamagedInstrumentFileChangesNothing) {
	XMInstrumentDesc ins = instrument("xi file", { sample8({ 1, -1, 3, 4 }) });
	ITBytes full = xi_bytes(ins);
	for (size_t cut : { (size_t)30, (size_t)100, (size_t)297, full.size() - 1 }) {
		SCOPED_TRACE(cut);
		ITBytes b = full;
		b.data.resize(cut);
		auto song = user_song();
		song->get_instrument(2)->set_name("old");
		Loader::Error err = load_xi(b, song.get(), 2);
		EXPECT_EQ(err, cut < 43 ? Loader::FILE_UNRECOGNIZED : Loader::FILE_CORRUPTED);
		expect_user_song(song.get());
		EXPECT_STREQ(song->get_instrument(2)->get_name(), "old");
		EXPECT_TRUE(song->get_sample(1)->get_sample_id().is_null());
	}

	// a song file is not an instrument file
	auto song = user_song();
	EXPECT_EQ(load_xi(xm_song_bytes(basic_song()), song.get(), 0), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(loader->load_sample("whatever.xi", song->get_sample(5)), Loader::FILE_UNRECOGNIZED);
}

TEST_F(XMLoaderTest, ReachedThroughTheRegistryAfterIT) {
	FormatRegistry registry;
	registry.add_loader(new Loader_IT(&file));
	registry.add_loader(new Loader_XM(&file));
	std::string p = path("registry.xm");
	ASSERT_TRUE(it_write_file(p, xm_song_bytes(basic_song()).data));
	auto song = xm_new_song();
	EXPECT_EQ(registry.load_song(p.c_str(), song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_instrument(0)->get_name(), "first");
	EXPECT_EQ(registry.load_song(path("missing.xm").c_str(), song.get()), Loader::FILE_CANNOT_OPEN);
}

} // namespace

// What other trackers write: a file that ends inside its last, empty
// instruments, and samples stored as 4-bit deltas over a table of 16 steps.
TEST_F(XMLoaderHostileTest, OtherTrackersFilesLoad) {
	XMSongDesc desc = basic_song();
	XMInstrumentDesc empty = instrument("empty", {});
	empty.header_size = 33;
	desc.instruments.push_back(empty);
	desc.instruments.push_back(instrument("last", {}));
	desc.instrument_count = 5; // the last two are left out of the file
	ITBytes b = xm_song_bytes(desc);
	b.data.resize(b.size() - 10); // and the file ends inside the third one
	auto song = xm_new_song();
	ASSERT_EQ(load(b, song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_instrument(1)->get_name(), "empty");
	expect_data(song->get_sample(0), { 1, 2, 3, -4 }, false);

	// steps 0..7, -8..-1; bytes 0x21 0xF3 0x08 give +1 +2 +3 -1 -8 +0
	std::vector<int> raw;
	for (int k = 0; k < 16; k++)
		raw.push_back(k < 8 ? k : k - 16);
	raw.insert(raw.end(), { 0x21, 0xF3, 0x08 });
	XMSampleDesc packed;
	packed.name = "packed";
	int sum = 0;
	for (int r : raw) {
		sum += r; // the writer stores differences: the bytes come out as given
		packed.values.push_back(sum);
	}
	// an odd length leaves the last byte half used
	for (int frames : { 6, 5 }) {
		SCOPED_TRACE(frames);
		packed.length_bytes = frames;
		XMSongDesc desc2 = basic_song();
		desc2.instruments = { instrument("packed", { packed, sample8({ 9, 8 }) }) };
		ITBytes b2 = xm_song_bytes(desc2);
		// the reserved byte before the sample name marks the packing
		const std::string name = "packed";
		auto at = std::search(b2.data.begin(), b2.data.end(), name.begin(), name.end());
		at = std::search(at + 1, b2.data.end(), name.begin(), name.end());
		ASSERT_TRUE(at != b2.data.end());
		*(at - 1) = 0xAD;
		// the plain sample's data follows the 16 + 3 packed bytes
		auto song2 = xm_new_song();
		ASSERT_EQ(load(b2, song2.get()), Loader::FILE_OK);
		std::vector<int> decoded = { 1, 3, 6, 5, -3, -3 };
		decoded.resize(frames);
		expect_data(song2->get_sample(0), decoded, false);
		expect_data(song2->get_sample(1), { 9, 8 }, false);
	}
}
