/*
 * Builds Scream Tracker 3 modules in memory, writes them to scratch files and checks what
 * Loader_S3M makes of them. The static conversion functions are tested alone first, then whole
 * files go through load() and the resulting Song and sample data are compared with worked-out
 * values. Later tests feed cut, oversized and randomly damaged files; after a refused load of a
 * cut or oversized one, a song prepared beforehand must be unchanged. The last test reads real
 * modules and compares the loader's sample count with one taken straight from the file bytes.
 */
#include "fileio/format_registry.h"
#include "fileio/loader_s3m.h"
#include "s3m_test_writer.h"
#include "song/song.h"
#include "tests/fileio/loaded_song_check.h"
#include "tests/full_run.h"

#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace format_fixtures;

// Holds one loader and one song for a whole test, so repeated loads also show whether anything
// from the previous file survives. The loader keeps working on the file object of the base
// fixture. Members of this class are destroyed before those of the base, so the song goes away
// while the sample store still exists.
class S3MLoaderTest : public FormatTest {
protected:
	std::unique_ptr<Loader_S3M> loader;
	std::unique_ptr<Song> song;
	SampleManager *sm = nullptr;

	// The base set-up must run first: it creates the sample store, and the SampleManager singleton
	// is fetched only after that.
	void SetUp() override {
		FormatTest::SetUp();
		loader.reset(new Loader_S3M(&file));
		song.reset(new Song);
		sm = SampleManager::get_singleton();
	}

	// Each call reuses the same scratch name and the same song, so a second load in one test
	// replaces the first file and loads over the first result.
	Loader::Error load(const std::vector<uint8_t> &p_bytes) {
		return loader->load_song(write("load.s3m", p_bytes).c_str(), song.get());
	}

	// Slots count from 0, while instrument numbers in pattern data count from 1: instrument 1 in a
	// file is slot 0 here.
	Sample_ID sample_id(int p_slot) { return song->get_sample(p_slot)->get_sample_id(); }
};

// Takes plain ints so that bytes can be listed without casts; each one keeps only its low 8 bits.
std::vector<uint8_t> bytes_of(std::initializer_list<int> p_values) {
	std::vector<uint8_t> r;
	for (int v : p_values)
		r.push_back((uint8_t)v);
	return r;
}

TEST_F(S3MLoaderTest, CellConversions) {
	struct Case {
		uint8_t in;
		uint8_t note, instrument, volume, command;
	};
	// The columns are independent of each other. Only the note uses the row's own input; the other
	// three results belong to the value at the same index in the arrays below. For the note, 0x40
	// is octave 4, semitone 0, so 4 * 12 = 48, and 0x9B is 9 * 12 + 11 = 119.
	const Case cases[] = {
		// note bytes: octave * 16 + semitone
		{ 0x40, 48, 255, 0, 255 },
		{ 0x00, 0, 0, 0, 0 },
		{ 0x9B, 119, 98, 64, 25 },
		{ 0x5C, 255, 255, 64, 255 }, // semitone 12 does not exist
		{ 0xA0, 255, 255, 64, 255 }, // octave 10 is beyond the model
		{ 254, Note::CUT, 255, 64, 255 },
		{ 255, Note::EMPTY, 255, 64, 255 },
	};
	// 0 means no instrument and gives 255; 1..99 become slots 0..98, and from 100 up there is no
	// slot, so the result is 255 again.
	const uint8_t instrument_in[] = { 0, 1, 99, 100, 200, 254, 255 };
	// Volumes above 64 are capped at 64, even 255; a cell without a volume is told apart by its
	// flag bit, not by this byte.
	const uint8_t volume_in[] = { 0, 0, 64, 65, 80, 254, 255 };
	// Commands 1..26 stand for the letters A..Z and become 0..25; everything else, 0 included,
	// gives 255 for no command.
	const uint8_t command_in[] = { 0, 1, 26, 27, 40, 0, 255 };
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(Loader_S3M::note_from_file(cases[i].in), cases[i].note);
		EXPECT_EQ(Loader_S3M::instrument_from_file(instrument_in[i]), cases[i].instrument);
		EXPECT_EQ(Loader_S3M::volume_from_file(volume_in[i]), cases[i].volume);
		EXPECT_EQ(Loader_S3M::command_from_file(command_in[i]), cases[i].command);
	}
}

// Panning X counts 0..0x80 in the file (0xA4 surround), 0..0xFF here, and
// global volume V 0..64, 0..128 here; a volume slide with both nibbles set
// slides down.
TEST_F(S3MLoaderTest, PanningAndSlideParameters) {
	// Doubling is capped at 0xFF: X80 would be 0x100 and VFF would be 0x1FE. For D, K and L a
	// slide with two ordinary nibbles keeps only the low one, so D12 becomes D02, but a nibble of
	// F marks a fine slide and leaves the byte as it is.
	struct Case {
		uint8_t command, parameter;
		uint8_t out_command, out_parameter;
	} cases[] = {
		{ CMD_X, 0x00, CMD_X, 0x00 },
		{ CMD_X, 0x40, CMD_X, 0x80 },
		{ CMD_X, 0x80, CMD_X, 0xFF },
		{ CMD_X, 0x90, CMD_X, 0xFF },
		{ CMD_X, 0xA4, CMD_S, 0x91 },
		{ CMD_D, 0x40, CMD_D, 0x40 },
		{ CMD_D, 0x12, CMD_D, 0x02 },
		{ CMD_D, 0x21, CMD_D, 0x01 },
		{ CMD_K, 0x34, CMD_K, 0x04 },
		{ CMD_L, 0xE1, CMD_L, 0x01 },
		{ CMD_D, 0x1F, CMD_D, 0x1F }, // fine slides stay
		{ CMD_D, 0xF2, CMD_D, 0xF2 },
		{ CMD_D, 0xFF, CMD_D, 0xFF },
		{ CMD_D, 0x0F, CMD_D, 0x0F },
		{ CMD_S, 0x80, CMD_S, 0x80 },
		// global volume 0..64 becomes 0..128; above 64 it stays above 128
		{ CMD_V, 0x00, CMD_V, 0x00 },
		{ CMD_V, 0x20, CMD_V, 0x40 },
		{ CMD_V, 0x40, CMD_V, 0x80 },
		{ CMD_V, 0x41, CMD_V, 0x82 },
		{ CMD_V, 0xFF, CMD_V, 0xFF },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << (int)c.command << " " << (int)c.parameter);
		// The conversion edits the cell in place and may change the command too, as XA4 turning
		// into S91 shows, so both fields are compared.
		Note cell(60, 0, 255, c.command, c.parameter);
		Loader_S3M::parameter_from_file(cell);
		EXPECT_EQ(cell.command, c.out_command);
		EXPECT_EQ(cell.parameter, c.out_parameter);
	}
}

// A pan table entry with bit 5 gives 0..15 across the whole width; without
// one a channel plays on its side: types 0..7 left, 8..15 right.
TEST_F(S3MLoaderTest, ChannelPans) {
	// Results run from 0 to 64, with -1 for a channel that has no pan of its own. A table value n
	// becomes n * 64 / 15, rounded: 7 gives 29.87, so 30, and 8 gives 34.13, so 34. The sides
	// equal the values 3 and 12, hence 13 and 51. Bit 7 of the setting does not change the side:
	// 0x83 counts as type 3.
	struct Case {
		uint8_t setting, pan;
		bool table;
		int expected;
	};
	const Case cases[] = {
		{ 0, 0x20, true, 0 }, { 0, 0x2F, true, 64 }, { 8, 0x27, true, 30 }, { 8, 0x28, true, 34 }, { 0, 0x23, true, 13 },
		{ 0, 0x2C, true, 51 }, { 0xFF, 0x25, true, 21 }, { 0x80, 0x2C, true, 51 },
		// no pan of its own: the channel's side
		{ 0, 0x0F, true, 13 }, { 7, 0x00, true, 13 }, { 8, 0x00, true, 51 }, { 15, 0x1F, true, 51 }, { 3, 0x2F, false, 13 },
		{ 12, 0x20, false, 51 }, { 0x83, 0x00, false, 13 }, { 0x8C, 0x00, false, 51 },
		// AdLib and unused channels stay centred
		{ 16, 0x00, false, -1 }, { 30, 0x00, true, -1 }, { 0xFF, 0x00, false, -1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << (int)c.setting << " " << (int)c.pan << " " << c.table);
		EXPECT_EQ(Loader_S3M::channel_pan_from_file(c.setting, c.pan, c.table), c.expected);
	}

	// The same rules through a whole file. Channel 4 is an AdLib channel without a pan and lands
	// on the centre, 32; channel 6 is not listed, so the writer marks it unused and it is centred
	// as well.
	S3MDesc desc;
	desc.orders = { 0 };
	desc.channel_settings = { 0, 8, 1, 9, 16, 0 };
	desc.pans = { 0x20, 0x2F, 0x07, 0x00, 0x00, 0x27 };
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
	const int with_table[] = { 0, 64, 13, 51, 32, 30, 32 };
	for (int c = 0; c < 7; c++)
		EXPECT_EQ(song->get_channel_pan(c), with_table[c]) << c;
	// Without the flag the writer leaves the table out although desc.pans is still filled, so
	// channel 1 moves from 64 to its side, 51.
	desc.pan_flag = 0;
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
	const int by_side[] = { 13, 51, 13, 51, 32, 13, 32 };
	for (int c = 0; c < 7; c++)
		EXPECT_EQ(song->get_channel_pan(c), by_side[c]) << c;
}

TEST_F(S3MLoaderTest, HeaderVolumesAndFlags) {
	struct Case {
		uint8_t global_volume, master_volume;
		uint16_t flags;
		int global, mixing;
		bool stereo, old_effects, amiga_limits;
	};
	// The master volume byte holds two things: bit 7 is stereo and the low seven bits are the
	// mixing volume, so 0xB0 is stereo with 48 and 0x30 is mono with 48. Global volume is doubled
	// and capped at 128: 48 gives 96, 100 gives 128. Flag 0x10 turns on the Amiga slide limits.
	const Case cases[] = {
		{ 64, 0xB0, 0x00, 128, 48, true, true, false },
		// the file's vibrato is the old-effects one, fast volume slides or not
		{ 48, 0x30, 0x40, 96, 48, false, true, false },
		{ 100, 0xFF, 0x08, 128, 127, true, true, false },
		{ 0, 0x80, 0x48, 0, 0, true, true, false },
		{ 64, 0xB0, 0x10, 128, 48, true, true, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE((int)c.master_volume);
		S3MDesc desc;
		desc.name = "header test song name is long";
		desc.global_volume = c.global_volume;
		desc.master_volume = c.master_volume;
		desc.flags = c.flags;
		desc.speed = 3;
		desc.tempo = 150;
		desc.orders = { 0 };
		ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
		EXPECT_EQ(song->get_global_volume(), c.global);
		EXPECT_EQ(song->get_mixing_volume(), c.mixing);
		EXPECT_EQ(song->get_stereo(), c.stereo);
		EXPECT_EQ(song->get_old_effects(), c.old_effects);
		EXPECT_EQ(song->get_amiga_slide_limits(), c.amiga_limits);
		// The name field in the file is 28 bytes wide, but only the first 26 characters are
		// expected back.
		EXPECT_STREQ(song->get_name(), "header test song name is l");
		EXPECT_EQ(song->get_speed(), 3);
		EXPECT_EQ(song->get_tempo(), 150);
		EXPECT_EQ(song->get_row_highlight_minor(), 4);
		EXPECT_EQ(song->get_row_highlight_major(), 16);
		// From here on the values do not depend on the case: they are the playback rules every S3M
		// gets, whatever its header says.
		EXPECT_FALSE(song->get_linear_slides());
		EXPECT_TRUE(song->get_compatible_gxx());
		EXPECT_FALSE(song->get_instant_key_off());
		EXPECT_FALSE(song->get_portamento_restarts_envelopes());
		EXPECT_TRUE(song->get_lone_instrument_starts_no_note());
		EXPECT_FALSE(song->get_lone_sample_swaps_at_loop_end());
		EXPECT_TRUE(song->get_note_cut_zeroes_volume());
		EXPECT_TRUE(song->get_note_recalls_offset());
		EXPECT_FALSE(song->get_use_instruments());
	}
}

TEST_F(S3MLoaderTest, OrdersAsStoredAndUnusablePatternsSkipped) {
	S3MDesc desc;
	// 210 is beyond the patterns a song can hold and must turn into 254, the skip marker, so that
	// later orders keep their positions. The 0 after the end marker 255 is kept as well.
	desc.orders = { 0, 1, 254, 210, 1, 255, 0 };
	desc.speed = 0; // not a speed: the default stays
	// Too low to be a tempo, so 125 is expected below.
	desc.tempo = 20;
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
	// The last two positions lie past the file's seven orders and read as 255, the end marker.
	const int expected[] = { 0, 1, 254, 254, 1, 255, 0, 255, 255 };
	for (int i = 0; i < 9; i++)
		EXPECT_EQ(song->get_order(i), expected[i]) << i;
	EXPECT_EQ(song->get_speed(), 6);
	EXPECT_EQ(song->get_tempo(), 125);
}

TEST_F(S3MLoaderTest, PatternCells) {
	S3MDesc desc;
	desc.orders = { 0, 1 };
	// In these calls -1 leaves a field out of the packed entry, whereas an instrument of 0 is
	// written and means none.
	std::vector<uint8_t> rows;
	s3m_entry(rows, 0, 0x40, 1, 80, 0, 0x33); // volume above 64, command byte 0 keeps its parameter
	s3m_entry(rows, 31, 254, 0, -1, 1, 0x06); // note cut, no instrument, A06
	s3m_entry(rows, 2, 0x5C, 150, -1, 30, 7); // impossible note, instrument and command
	s3m_entry(rows, 3, -1, 0, 32); // volume only
	s3m_end_row(rows);
	s3m_entry(rows, 4, 0x9B, 99, -1, 20, 0x80); // B-9, instrument 99, T80
	s3m_entry(rows, 7, -1, 0, -1, 24, 0x40); // X40: centre
	// One end mark closes row 1 and the other 61 pass over empty rows, so the next entry falls on
	// row 1 + 62 = 63.
	s3m_end_row(rows, 62);
	s3m_entry(rows, 5, 0x31, 2); // row 63
	s3m_end_row(rows, 5);
	s3m_entry(rows, 6, 0x31, 2); // past row 63: not stored
	s3m_end_row(rows);
	desc.patterns = { rows, {} };
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);

	const Pattern *p = song->get_pattern(0);
	EXPECT_EQ(p->get_length(), 64);
	// Volume 80 is capped to 64 and command byte 0 becomes 255, yet the parameter 0x33 survives.
	EXPECT_EQ(p->get_note(0, 0), Note(48, 0, 64, 255, 0x33));
	EXPECT_EQ(p->get_note(31, 0), Note(Note::CUT, 255, 255, 0, 0x06));
	EXPECT_EQ(p->get_note(2, 0), Note(Note::EMPTY, 255, 255, 255, 7));
	EXPECT_EQ(p->get_note(3, 0), Note(Note::EMPTY, 255, 32, 255, 0));
	EXPECT_EQ(p->get_note(4, 1), Note(119, 98, 255, 19, 0x80));
	EXPECT_EQ(p->get_note(7, 1), Note(Note::EMPTY, 255, 255, CMD_X, 0x80));
	// 0x31 is 3 * 12 + 1 = 37, and instrument 2 becomes slot 1.
	EXPECT_EQ(p->get_note(5, 63), Note(37, 1));
	// Every row is searched, because an entry past the end could otherwise go unnoticed by
	// wrapping round to an earlier row.
	for (int r = 0; r < 64; r++)
		EXPECT_TRUE(p->get_note(6, r).is_empty()) << r;
	// parapointer 0: an empty pattern
	EXPECT_TRUE(song->get_pattern(1)->is_empty());
	EXPECT_EQ(song->get_pattern(1)->get_length(), 64);
}

TEST_F(S3MLoaderTest, SampleFormatsAndConversion) {
	S3MDesc desc;
	desc.orders = { 0 };

	S3MSampleDesc eight;
	eight.name = "eight";
	eight.length = 4;
	// Above the maximum on purpose: the default volume is expected to be capped at 64.
	eight.volume = 70;
	eight.c2spd = 8363;
	eight.data = bytes_of({ 0, 128, 255, 64 });

	S3MSampleDesc stereo16;
	stereo16.name = "stereo sixteen";
	stereo16.length = 100;
	// Flag 2 is stereo and 4 is 16 bits; 1, used in the loop tests, is the loop.
	stereo16.flags = 2 | 4;
	stereo16.c2spd = 22050;
	// Stereo data is not interleaved: all frames of the left channel come first, then all of the
	// right.
	for (int c = 0; c < 2; c++) {
		for (int i = 0; i < 100; i++) {
			// Samples are stored unsigned with 0x8000 as silence, low byte first. Frame 1 on the
			// left is 300 + 0x8000 = 0x812C, written as 2C 81. The right channel is the negative
			// of the left, so swapped or mixed-up channels show at once.
			uint16_t w = (uint16_t)((c ? -i * 300 : i * 300) + 0x8000);
			stereo16.data.push_back(w & 0xFF);
			stereo16.data.push_back(w >> 8);
		}
	}

	S3MSampleDesc adlib;
	adlib.type = 2;
	adlib.name = "adlib";
	adlib.volume = 20;

	S3MSampleDesc missing;
	missing.zero_pointer = true;

	S3MSampleDesc no_tag;
	no_tag.name = "no tag";
	no_tag.length = 2;
	// The writer then puts another tag at the end of the header. The sample has data in the file,
	// but none of it may be loaded.
	no_tag.scrs = false;
	no_tag.data = bytes_of({ 1, 2 });

	desc.samples = { eight, stereo16, adlib, missing, no_tag };
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);

	Sample_ID id = sample_id(0);
	ASSERT_TRUE(sm->check(id));
	EXPECT_STREQ(song->get_sample(0)->get_name(), "eight");
	EXPECT_EQ(song->get_sample(0)->get_default_volume(), 64);
	EXPECT_FALSE(sm->is_16bits(id));
	EXPECT_FALSE(sm->is_stereo(id));
	EXPECT_EQ(sm->get_size(id), 4);
	EXPECT_EQ(sm->get_c5_freq(id), 16726); // C-5 plays at twice the C-4 rate
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_NONE);
	// An unsigned byte v becomes (v - 128) * 256: 255 gives 127 * 256 = 32512 and 64 gives -16384.
	const int16_t expected8[] = { -32768, 0, 32512, -16384 };
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(sm->get_data(id, i), expected8[i]) << i;

	id = sample_id(1);
	ASSERT_TRUE(sm->check(id));
	EXPECT_TRUE(sm->is_16bits(id));
	EXPECT_TRUE(sm->is_stereo(id));
	EXPECT_EQ(sm->get_size(id), 100);
	EXPECT_EQ(sm->get_c5_freq(id), 44100);
	for (int i = 0; i < 100; i++) {
		EXPECT_EQ(sm->get_data(id, i, 0), (int16_t)(i * 300)) << i;
		EXPECT_EQ(sm->get_data(id, i, 1), (int16_t)(-i * 300)) << i;
	}

	// not a sample: name and volume only
	EXPECT_TRUE(sample_id(2).is_null());
	EXPECT_STREQ(song->get_sample(2)->get_name(), "adlib");
	EXPECT_EQ(song->get_sample(2)->get_default_volume(), 20);
	EXPECT_TRUE(sample_id(4).is_null());
	EXPECT_STREQ(song->get_sample(4)->get_name(), "no tag");

	// parapointer 0: the slot stays as a cleared song has it
	EXPECT_TRUE(sample_id(3).is_null());
	EXPECT_STREQ(song->get_sample(3)->get_name(), "");
	EXPECT_EQ(song->get_sample(3)->get_default_volume(), 64);
}

TEST_F(S3MLoaderTest, SignedSamplesWhenTheFileSaysSo) {
	S3MDesc desc;
	desc.orders = { 0 };
	// This value makes the sample data signed. Byte 0x80 is then -128, so -32768 at 16 bits, where
	// the unsigned reading would have given 0.
	desc.ffi = 1;
	S3MSampleDesc eight;
	eight.length = 3;
	eight.data = bytes_of({ 0x80, 0x7F, 0x00 });
	S3MSampleDesc sixteen;
	sixteen.length = 2;
	sixteen.flags = 4;
	sixteen.data = bytes_of({ 0x00, 0x80, 0xFF, 0x7F });
	desc.samples = { eight, sixteen };
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(sm->get_data(sample_id(0), 0), -32768);
	EXPECT_EQ(sm->get_data(sample_id(0), 1), 32512);
	EXPECT_EQ(sm->get_data(sample_id(0), 2), 0);
	EXPECT_EQ(sm->get_data(sample_id(1), 0), -32768);
	EXPECT_EQ(sm->get_data(sample_id(1), 1), 32767);
}

TEST_F(S3MLoaderTest, LoopsKeepEveryFrame) {
	S3MDesc desc;
	desc.orders = { 0 };
	S3MSampleDesc looped;
	// The value repeats every 100 frames and the loop points differ from the sample's ends, so a
	// frame overwritten near the loop shows as a wrong value.
	looped.length = 2000;
	looped.loop_begin = 100;
	looped.loop_end = 1000;
	looped.flags = 1;
	for (int i = 0; i < 2000; i++)
		looped.data.push_back((uint8_t)(128 + (i % 100)));
	// The loop reaches past the ten frames there are; its end is expected to be pulled back from
	// 50 to 10 with the loop kept.
	S3MSampleDesc beyond = looped;
	beyond.length = 10;
	beyond.loop_begin = 2;
	beyond.loop_end = 50;
	beyond.data.resize(10);
	S3MSampleDesc flag_off = looped;
	flag_off.flags = 0;
	// Begin and end are equal, so there is nothing to repeat and the sample must come out unlooped
	// although its flag is set.
	S3MSampleDesc empty_loop = beyond;
	empty_loop.loop_begin = 5;
	empty_loop.loop_end = 5;
	desc.samples = { looped, beyond, flag_off, empty_loop };
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);

	Sample_ID id = sample_id(0);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(sm->get_loop_begin(id), 100);
	EXPECT_EQ(sm->get_loop_end(id), 1000);
	// the frame at the loop end is a real frame and keeps its value
	for (int i = 0; i < 2000; i++)
		ASSERT_EQ(sm->get_data(id, i), (i % 100) * 256) << i;

	id = sample_id(1);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(sm->get_loop_begin(id), 2);
	EXPECT_EQ(sm->get_loop_end(id), 10);
	EXPECT_EQ(sm->get_loop_type(sample_id(2)), SampleManager::LOOP_NONE);
	EXPECT_EQ(sm->get_loop_type(sample_id(3)), SampleManager::LOOP_NONE);
}

TEST_F(S3MLoaderTest, NotAnS3MLeavesTheSongAlone) {
	fill_marker_song(song.get());
	S3MDesc desc;
	desc.orders = { 0 };
	std::vector<uint8_t> bytes = s3m_build(desc);
	// 0x2C is where the SCRM tag starts: 28 bytes of name and eight more fields of 16 bytes
	// together come before it.
	bytes[0x2C] = 'X';
	EXPECT_EQ(load(bytes), Loader::FILE_UNRECOGNIZED);
	expect_marker_song(*song);
	EXPECT_EQ(load(bytes_of({ 1, 2, 3 })), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(load({}), Loader::FILE_UNRECOGNIZED);
	expect_marker_song(*song);
	// path() only makes a name and never creates the file, so opening it fails.
	EXPECT_EQ(loader->load_song(path("missing.s3m").c_str(), song.get()), Loader::FILE_CANNOT_OPEN);
	expect_marker_song(*song);
}

TEST_F(S3MLoaderTest, TruncatedFilesAreCorruptedAndChangeNothing) {
	S3MDesc desc;
	desc.orders = { 0, 1 };
	std::vector<uint8_t> rows;
	for (int r = 0; r < 64; r++) {
		s3m_entry(rows, r % 8, 0x40, 1, 10, 4, r);
		s3m_end_row(rows);
	}
	desc.patterns = { rows };
	S3MSampleDesc smp;
	smp.length = 300;
	smp.data.assign(300, 0x90);
	desc.samples = { smp };
	S3MLayout layout;
	std::vector<uint8_t> full = s3m_build(desc, &layout);

	// patterns last, for a cut inside the packed data
	S3MDesc pattern_only = desc;
	// The writer puts sample data after the patterns. With samples present, a cut inside a pattern
	// would lose the sample data too, and that alone could cause the refusal.
	pattern_only.samples.clear();
	S3MLayout pattern_layout;
	std::vector<uint8_t> full_patterns = s3m_build(pattern_only, &pattern_layout);

	struct Case {
		const std::vector<uint8_t> *bytes;
		size_t size;
	};
	const Case cases[] = {
		{ &full, 0x50 }, // inside the header
		{ &full, 0x62 }, // inside the order and parapointer tables
		{ &full, layout.sample_headers[0] + 0x20 }, // inside a sample header
		{ &full, layout.sample_data[0] + 150 }, // inside the sample data
		{ &full, full.size() - 1 }, // the last data byte
		{ &full_patterns, pattern_layout.patterns[0] + 1 }, // inside the packed length
		{ &full_patterns, pattern_layout.patterns[0] + 40 }, // inside the packed rows
	};
	// Both uncut files must load, otherwise the refusals below would prove nothing about the cuts.
	ASSERT_EQ(load(full), Loader::FILE_OK);
	ASSERT_EQ(load(full_patterns), Loader::FILE_OK);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.size);
		// Filled again for every case, so that damage done by one refused load cannot hide in the
		// next.
		fill_marker_song(song.get());
		std::vector<uint8_t> cut(c.bytes->begin(), c.bytes->begin() + c.size);
		EXPECT_EQ(load(cut), c.size < 0x30 ? Loader::FILE_UNRECOGNIZED : Loader::FILE_CORRUPTED);
		expect_marker_song(*song);
	}
}

TEST_F(S3MLoaderTest, CountsBeyondTheModelLoadWhatFits) {
	S3MDesc desc;
	// The orders run through 0..204 and start again, so some of them name patterns past the last
	// one that fits.
	for (int i = 0; i < 230; i++)
		desc.orders.push_back((uint8_t)(i % 205));
	for (int i = 0; i < 120; i++) {
		S3MSampleDesc s;
		s.length = 1;
		// Each sample holds its own number as its only frame: sample 98 stores 226, which loads as
		// 98 * 256. The patterns do the same with the command parameter, so a shifted slot would
		// be noticed.
		s.data = { (uint8_t)(128 + i) };
		desc.samples.push_back(s);
	}
	for (int i = 0; i < 205; i++) {
		std::vector<uint8_t> rows;
		s3m_entry(rows, 0, 0x40, 1, -1, 1, i);
		s3m_end_row(rows, 64);
		desc.patterns.push_back(rows);
	}
	ASSERT_EQ(load(s3m_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(sm->get_data(sample_id(98), 0), 98 * 256);
	EXPECT_EQ(song->get_pattern(199)->get_note(0, 0), Note(48, 0, 255, 0, 199));
	EXPECT_EQ(song->get_order(199), 199);
	EXPECT_EQ(song->get_order(0), 0);
}

TEST_F(S3MLoaderTest, ImpossibleLengthsNeitherAllocateNorRead) {
	struct Case {
		uint32_t length;
		uint8_t flags;
	};
	// Sizes chosen to upset the arithmetic: 0x80000000 frames at 4 bytes each is 0 in 32 bits, and
	// 0x7FFFFFFF at 2 bytes is 0xFFFFFFFE. The last length is quite ordinary, but the file holds
	// only 64 bytes of data.
	const Case cases[] = { { 0xFFFFFFFF, 0 }, { 0x80000000, 6 }, { 0x7FFFFFFF, 4 }, { 1000000, 0 } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.length);
		S3MDesc desc;
		desc.orders = { 0 };
		S3MSampleDesc s;
		s.length = c.length;
		s.flags = c.flags;
		s.data.assign(64, 0x80);
		desc.samples = { s };
		fill_marker_song(song.get());
		EXPECT_EQ(load(s3m_build(desc)), Loader::FILE_CORRUPTED);
		expect_marker_song(*song);
	}
	// a packed length beyond the file ends at the file when all rows are there
	S3MDesc desc;
	desc.orders = { 0 };
	std::vector<uint8_t> rows;
	s3m_entry(rows, 1, 0x50, 3);
	s3m_end_row(rows, 64);
	desc.patterns = { rows };
	S3MLayout layout;
	std::vector<uint8_t> bytes = s3m_build(desc, &layout);
	// Raises the stored packed length to 65535 while the 64 rows stay complete.
	bytes[layout.patterns[0]] = 0xFF;
	bytes[layout.patterns[0] + 1] = 0xFF;
	ASSERT_EQ(load(bytes), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(0)->get_note(1, 0), Note(60, 2));
}


TEST_F(S3MLoaderTest, DamagedFilesNeverCrash) {
	S3MDesc desc;
	desc.orders = { 0, 1, 0 };
	for (int p = 0; p < 2; p++) {
		std::vector<uint8_t> rows;
		for (int r = 0; r < 64; r++) {
			s3m_entry(rows, r % 4, 0x30 + r % 12, 1 + r % 3, r, 1 + r % 26, r);
			s3m_end_row(rows);
		}
		desc.patterns.push_back(rows);
	}
	for (int i = 0; i < 3; i++) {
		S3MSampleDesc s;
		s.length = 64;
		// Sample 0 is 8 bits and looped, 1 is 16 bits and looped, 2 is 8-bit stereo. The last two
		// need 2 bytes a frame, which is why their data is twice as long.
		s.flags = (uint8_t)(i == 1 ? 4 | 1 : (i == 2 ? 2 : 1));
		s.loop_begin = 8;
		s.loop_end = 64;
		s.data.assign(64 * (i == 0 ? 1 : 2), (uint8_t)(0x40 + i));
		desc.samples.push_back(s);
	}
	const std::vector<uint8_t> good = s3m_build(desc);
	// The fixed seed makes a failing round repeatable.
	std::mt19937 rng(1234);
	int loaded = 0, refused = 0;
	for (int iter = 0; iter < 300; iter++) {
		std::vector<uint8_t> bad = good;
		int changes = 1 + rng() % 8;
		for (int k = 0; k < changes; k++)
			bad[rng() % bad.size()] = (uint8_t)rng();
		// Every third file is also cut at a random length, which may be 0.
		if (iter % 3 == 0)
			bad.resize(rng() % bad.size());
		Loader::Error err = load(bad);
		EXPECT_TRUE(err == Loader::FILE_OK || err == Loader::FILE_CORRUPTED || err == Loader::FILE_UNRECOGNIZED) << err;
		// The header is 96 bytes: 64 of fixed fields and 32 channel settings. Nothing shorter can
		// be a whole file.
		if (bad.size() < 96U) {
			EXPECT_NE(err, Loader::FILE_OK) << "a file cut inside its header, " << bad.size() << " bytes";
		}
		if (err == Loader::FILE_OK) {
			loaded++;
			expect_loaded_song_sane(*song, sm);
			// A fatal assertion inside a helper only leaves that helper, so the test has to look
			// for it and stop itself.
			if (HasFatalFailure())
				return;
		} else {
			refused++;
		}
	}
	// the damage reaches both outcomes
	EXPECT_GT(loaded, 0);
	EXPECT_GT(refused, 0);
}

// The same valid file is offered three ways; it must be taken as a song and refused as a single
// sample or instrument.
TEST_F(S3MLoaderTest, RegistryOffersSongsOnly) {
	FormatRegistry registry;
	registry.add_loader(new Loader_S3M(&file));
	S3MDesc desc;
	desc.orders = { 0 };
	std::string p = write("reg.s3m", s3m_build(desc));
	EXPECT_EQ(registry.load_song(p.c_str(), song.get()), Loader::FILE_OK);
	Sample s;
	EXPECT_EQ(registry.load_sample(p.c_str(), &s), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(registry.load_instrument(p.c_str(), song.get(), 0), Loader::FILE_UNRECOGNIZED);
}

TEST_F(S3MLoaderTest, Corpus) {
	std::vector<CorpusEntry> entries = corpus_entries("s3m");
	if (entries.empty())
		SKIP_UNLESS_FULL_RUN("no module corpus");
	for (const CorpusEntry &e : entries) {
		SCOPED_TRACE(e.file);
		std::string p = corpus_dir() + "/" + e.file;
		ASSERT_EQ(loader->load_song(p.c_str(), song.get()), Loader::FILE_OK);
		std::vector<uint8_t> bytes = it_read_file(p);
		// The fixed header is read by hand below, so it has to be there.
		ASSERT_GE(bytes.size(), 0x60u);
		int ins_num = bytes[0x22] | (bytes[0x23] << 8);
		// sample headers of type 1 holding frames
		int ord_num = bytes[0x20] | (bytes[0x21] << 8);
		int real_samples = 0;
		for (int i = 0; i < ins_num && i < Song::MAX_SAMPLES; i++) {
			// The sample parapointers follow the order list: with 2 orders the first one is at
			// 0x62. Each counts units of 16 bytes, so 0x0010 means offset 0x100.
			size_t at = 0x60 + ord_num + 2 * i;
			size_t header = (size_t)(bytes[at] | (bytes[at + 1] << 8)) * 16;
			// A zero pointer is an empty slot, and a header of 0x50 bytes must fit in the file
			// before its fields are read.
			if (header == 0 || header + 0x50 > bytes.size())
				continue;
			// The top byte is widened before the shift, since shifting it as an int could reach
			// the sign bit.
			uint32_t length = bytes[header + 0x10] | (bytes[header + 0x11] << 8) | (bytes[header + 0x12] << 16) |
					((uint32_t)bytes[header + 0x13] << 24);
			if (bytes[header] == 1 && length > 0 && memcmp(&bytes[header + 0x4C], "SCRS", 4) == 0)
				real_samples++;
		}

		// last_touched is the highest slot with data or a name, or -1 if there is none; it must
		// stay below the sample count listed in the index.
		int with_data = 0, last_touched = -1;
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			const Sample *s = song->get_sample(i);
			if (!s->get_sample_id().is_null()) {
				with_data++;
				EXPECT_GT(sm->get_size(s->get_sample_id()), 0);
			}
			if (!s->get_sample_id().is_null() || s->get_name()[0])
				last_touched = i;
		}
		EXPECT_GT(with_data, 0);
		EXPECT_EQ(with_data, real_samples);
		EXPECT_LT(last_touched, e.samples);
		int channels = song->get_used_channel_count();
		EXPECT_GE(channels, 1);
		EXPECT_LE(channels, 32);
		// every pattern the order list plays holds notes
		for (int o = 0; o < Song::MAX_ORDERS; o++) {
			int pat = song->get_order(o);
			// Skip and end markers are not pattern numbers and drop out here.
			if (pat < Song::MAX_PATTERNS) {
				EXPECT_FALSE(song->get_pattern(pat)->is_empty()) << o;
			}
		}
	}
}

} // namespace
