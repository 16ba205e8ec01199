/*
 * Builds small MOD files in memory from descriptions, writes them to disk, loads them into a song
 * and compares the song and the sample manager with what the description implies. The first tests
 * call the loader's static conversions directly: signature, period, effect and cell. The later
 * ones go through whole files, including cut, damaged and packed ones, and through an IT save and
 * the format registry. The fixture keeps one loader and one song for a test, so a test that loads
 * several files also checks that a load replaces what the one before left. Sample contents are
 * read from the shared sample manager by the id a song slot holds.
 */
#include "fileio/format_registry.h"
#include "fileio/loader_it.h"
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "fileio/loader_wav.h"
#include "fileio/saver_it.h"
#include "player/player_data_notes.h"
#include "s3m_test_writer.h"
#include "song/song.h"
#include "tests/fileio/loaded_song_check.h"
#include "tests/full_run.h"

#include <memory>
#include <random>

namespace {

using namespace format_fixtures;

// Command letters as the song stores them, counted from A = 0, so X, the 24th letter, is 23. 255
// is the empty value of a cell's command field.
enum {
	A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6, H = 7, J = 9, K = 10, L = 11, O = 14, Q = 16, R = 17, S = 18, T = 19, X = 23,
	NONE = 255
};

// Gives each test a fresh loader and song over the file object of the base fixture.
class MODLoaderTest : public FormatTest {
protected:
	std::unique_ptr<Loader_MOD> loader;
	std::unique_ptr<Song> song;
	// The manager is a singleton that outlives the test, so this pointer is borrowed and must not
	// be deleted.
	SampleManager *sm = nullptr;

	// The base class is set up first, then the loader is bound to the base's file object.
	void SetUp() override {
		FormatTest::SetUp();
		loader.reset(new Loader_MOD(&file));
		song.reset(new Song);
		sm = SampleManager::get_singleton();
	}

	// Each call writes load.mod anew and loads it into the same song, so repeated calls in one
	// test run over the leftovers of the last load.
	Loader::Error load(const std::vector<uint8_t> &p_bytes) {
		return loader->load_song(write("load.mod", p_bytes).c_str(), song.get());
	}

	// The id is null when the slot has no sample data, so callers check it before they ask the
	// manager for anything.
	Sample_ID sample_id(int p_slot) { return song->get_sample(p_slot)->get_sample_id(); }

	// Stands in for the channel count of the loaded file: the loader puts each channel it uses at
	// 16 or 48 and the others stay at the centre, 32. A format that placed a used channel at 32
	// would be counted short here.
	int channels_with_pan() {
		int n = 0;
		for (int c = 0; c < Song::MAX_CHANNELS; c++)
			n += song->get_channel_pan(c) != 32;
		return n;
	}
};

// Cells run row by row, so the cell of a row and channel is at row * p_channels + channel. A zero
// cell has no note, sample or effect.
std::vector<uint32_t> empty_pattern(int p_channels) {
	return std::vector<uint32_t>((size_t)64 * p_channels, 0);
}

// A channel count of 0 means the tag is refused. The numbered tags are tried at both edges: 32CH
// is accepted, 33CH and 00CH are not.
TEST_F(MODLoaderTest, Signatures) {
	struct Case {
		const char *tag;
		int channels;
		bool split;
	};
	const Case cases[] = {
		{ "M.K.", 4, false }, { "FLT4", 4, false }, { "M!K!", 4, false }, { "FLT8", 8, true }, { "CD81", 8, false },
		{ "M&K!", 4, false }, { "FEST", 4, false }, { "CD61", 6, false }, { "FA04", 4, false }, { "FA06", 6, false },
		{ "FA08", 8, false }, { "FA05", 0, false },
		{ "1CHN", 1, false }, { "6CHN", 6, false }, { "9CHN", 9, false }, { "TDZ1", 1, false }, { "TDZ3", 3, false },
		{ "TDZ9", 9, false }, { "01CH", 1, false }, { "08CH", 8, false }, { "12CH", 12, false }, { "32CH", 32, false },
		{ "33CH", 0, false }, { "00CH", 0, false }, { "0CHN", 0, false }, { "TDZ0", 0, false }, { "M.K ", 0, false },
		{ "m.k.", 0, false }, { "\0\0\0\0", 0, false }, { "SCRM", 0, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.tag);
		// Starts as the opposite of what is expected, so the case passes only if the function
		// writes the flag, also for a tag it refuses.
		bool split = !c.split;
		EXPECT_EQ(Loader_MOD::channels_from_signature(c.tag, &split), c.channels);
		EXPECT_EQ(split, c.split);
	}
	// Only the first four characters count, as the tag in a file has no terminator.
	EXPECT_TRUE(Loader_MOD::tag_equal("M.K.xyz", "M.K.abc"));
	EXPECT_FALSE(Loader_MOD::tag_equal("M.K.", "M.K,"));
}

// The nearest table period wins. Notes 60 and 59 have periods 428 and 453, so 440 (12 and 13 away)
// gives 60 and 441 (13 and 12 away) gives 59. A tie goes to the higher note: 1664 lies midway
// between 1712 and 1616 and gives 37. Periods outside the table take the note at its end, while 0
// and 0xFFF mean no note.
TEST_F(MODLoaderTest, PeriodsToNotes) {
	struct Case {
		int period;
		int note;
	};
	const Case cases[] = {
		{ 428, 60 }, { 1712, 36 }, { 20, 107 }, { 440, 60 }, { 441, 59 }, { 1664, 37 }, { 1665, 36 }, { 2000, 36 },
		{ 0xFFE, 36 }, { 28, 107 }, { 29, 107 }, { 1, 107 }, { 0, Note::EMPTY }, { 0xFFF, Note::EMPTY },
	};
	for (const Case &c : cases)
		EXPECT_EQ(Loader_MOD::note_from_period(c.period), c.note) << c.period;
	// Each table period must map back to its own note; entry 0 is note 36.
	for (int i = 0; i < AMIGA_NOTE_PERIODS; i++)
		EXPECT_EQ(Loader_MOD::note_from_period(amiga_note_periods[i]), i + 36) << i;
}

// A volume of 255 means the effect leaves the volume column alone; only effect C fills it, capped
// at 64, so C50 (80) gives 64. The parameter of D is decimal digits: 0x25 is row 25. F splits at
// 0x20 into speed below and tempo from there on. Extended effects move to other letters, so EA3
// becomes D3F and EB3 becomes DF3.
TEST_F(MODLoaderTest, EffectConversions) {
	struct Case {
		int effect, parameter;
		int command, out_parameter, volume;
	};
	const Case cases[] = {
		{ 0x0, 0x00, NONE, 0x00, 255 }, { 0x0, 0x37, J, 0x37, 255 }, { 0x1, 0x10, F, 0x10, 255 }, { 0x2, 0x10, E, 0x10, 255 },
		{ 0x3, 0x20, G, 0x20, 255 }, { 0x4, 0x44, H, 0x44, 255 }, { 0x5, 0x03, L, 0x03, 255 }, { 0x6, 0x30, K, 0x30, 255 },
		{ 0x7, 0x22, R, 0x24, 255 }, { 0x8, 0x80, X, 0x80, 255 }, { 0x9, 0x10, O, 0x10, 255 }, { 0xA, 0x0F, D, 0x0F, 255 },
		{ 0xB, 0x05, B, 0x05, 255 }, { 0xC, 0x50, NONE, 0, 64 }, { 0xC, 0x20, NONE, 0, 32 }, { 0xC, 0x00, NONE, 0, 0 },
		{ 0xD, 0x25, C, 25, 255 }, { 0xD, 0x10, C, 10, 255 }, { 0xD, 0x00, C, 0, 255 },
		{ 0xE, 0x13, F, 0xF3, 255 }, { 0xE, 0x25, E, 0xF5, 255 }, { 0xE, 0x41, S, 0x31, 255 }, { 0xE, 0x46, S, 0x32, 255 },
		{ 0xE, 0x72, S, 0x42, 255 }, { 0xE, 0x63, S, 0xB3, 255 }, { 0xE, 0x8A, S, 0x8A, 255 }, { 0xE, 0xC3, S, 0xC3, 255 },
		{ 0xE, 0xD2, S, 0xD2, 255 }, { 0xE, 0x94, Q, 0x04, 255 }, { 0xE, 0xA3, D, 0x3F, 255 }, { 0xE, 0xB3, D, 0xF3, 255 },
		{ 0xE, 0xA0, NONE, 0, 255 }, { 0xE, 0xB0, NONE, 0, 255 }, { 0xE, 0xE2, S, 0xE2, 255 }, { 0xE, 0x01, NONE, 0, 255 },
		{ 0xE, 0x35, NONE, 0, 255 }, { 0xE, 0x51, NONE, 0, 255 }, { 0xE, 0xF1, NONE, 0, 255 },
		{ 0xF, 0x06, A, 0x06, 255 }, { 0xF, 0x1F, A, 0x1F, 255 }, { 0xF, 0x20, T, 0x20, 255 }, { 0xF, 0x7D, T, 0x7D, 255 },
		// slides up by the high nibble when set, else down: never a fine slide
		{ 0xA, 0x1F, D, 0x10, 255 }, { 0xA, 0xF1, D, 0xF0, 255 }, { 0xA, 0x12, D, 0x10, 255 }, { 0xA, 0xF0, D, 0xF0, 255 },
		{ 0x5, 0x4F, L, 0x40, 255 }, { 0x6, 0xF3, K, 0xF0, 255 },
		// no memory in the file: a slide by 0 is none, a portamento or vibrato goes on alone
		{ 0x1, 0x00, NONE, 0x00, 255 }, { 0x2, 0x00, NONE, 0x00, 255 }, { 0xA, 0x00, NONE, 0x00, 255 },
		{ 0x5, 0x00, G, 0x00, 255 }, { 0x6, 0x00, H, 0x00, 255 },
		// E0 and up would be fine slides in the program
		{ 0x1, 0xDF, F, 0xDF, 255 }, { 0x1, 0xF2, F, 0xDF, 255 }, { 0x2, 0xE1, E, 0xDF, 255 },
		// tremolo twice as deep as the program's
		{ 0x7, 0x48, R, 0x4F, 255 }, { 0x7, 0x40, R, 0x40, 255 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << c.effect << " " << c.parameter);
		// A new cell for each case, so a field the conversion does not touch shows its default and
		// not the previous case's value.
		Note cell;
		Loader_MOD::convert_effect(c.effect, c.parameter, &cell);
		EXPECT_EQ(cell.command, c.command);
		EXPECT_EQ(cell.parameter, c.out_parameter);
		EXPECT_EQ(cell.volume, c.volume);
	}
}

// The file counts samples from 1 and the song from 0, so 0x1F becomes 30. The number is split over
// two bytes of the cell: 0x10 has only its high part set and still has to give 15.
TEST_F(MODLoaderTest, CellFields) {
	uint32_t cell = mod_cell(0x1F, 428, 0xC, 0x30);
	EXPECT_EQ(Loader_MOD::cell_from_file(cell >> 24, cell >> 16, cell >> 8, cell), Note(60, 30, 48, 255, 0));
	cell = mod_cell(0x10, 1712, 0x0, 0x00);
	EXPECT_EQ(Loader_MOD::cell_from_file(cell >> 24, cell >> 16, cell >> 8, cell), Note(36, 15));
	cell = mod_cell(0, 0, 0xF, 0x7D);
	EXPECT_EQ(Loader_MOD::cell_from_file(cell >> 24, cell >> 16, cell >> 8, cell), Note(Note::EMPTY, 255, 255, T, 0x7D));
	EXPECT_TRUE(Loader_MOD::cell_from_file(0, 0, 0, 0).is_empty());
}

// The song most tests start from. Its values sit on edges the loader has to handle, and the tests
// below repeat its numbers, so a change here has to be carried into them.
ModDesc basic_desc() {
	ModDesc desc;
	desc.name = "a mod song name";
	desc.song_length = 3;
	desc.orders[0] = 0;
	desc.orders[1] = 1;
	desc.orders[2] = 0;
	// past the song length, yet the file holds pattern 2
	desc.orders[3] = 2;
	// The first cell of pattern p names sample p + 1, which tells the patterns apart after
	// loading. The other cell is the very last one, row 63 of channel 3, and shows that a pattern
	// was read to its end.
	for (int p = 0; p < 3; p++) {
		std::vector<uint32_t> cells = empty_pattern(4);
		cells[0] = mod_cell(1 + p, 428, 0xF, 0x06);
		cells[4 * 63 + 3] = mod_cell(2, 1712, 0xC, 0x50);
		desc.patterns.push_back(cells);
	}
	// Four words are eight frames. The finetune is a signed nibble, so 0xF is -1; the volume of 70
	// has to be capped at 64, and a loop one word long has to count as no loop.
	ModSampleDesc &s0 = desc.samples[0];
	s0.name = "first";
	s0.length_words = 4;
	s0.finetune = 0xF;
	s0.volume = 70;
	s0.loop_start = 1;
	s0.loop_length = 1;
	s0.data = { -128, -1, 0, 1, 127, 5, 6, 7 };
	// Loop fields are in words as well: start 2 and length 3 become frames 4 to 10, right at the
	// sample's end. Finetune 0x8 is the lowest value, -8.
	ModSampleDesc &s1 = desc.samples[1];
	s1.name = "second";
	s1.length_words = 5;
	s1.finetune = 0x8;
	s1.volume = 32;
	s1.loop_start = 2;
	s1.loop_length = 3;
	for (int i = 0; i < 10; i++)
		s1.data.push_back((int8_t)(i * 10 - 50));
	// A slot with a name and a volume but no data has to keep both while its sample id stays null.
	desc.samples[2].name = "just a name";
	desc.samples[2].volume = 10;
	// The last of the 31 slots. Its data lies behind everything else, so a wrong length or pattern
	// count earlier in the file shows up here.
	ModSampleDesc &s30 = desc.samples[30];
	s30.length_words = 1;
	s30.finetune = 0x13; // only the low nibble counts
	s30.data = { 9, 10 };
	return desc;
}

TEST_F(MODLoaderTest, SampleNumbersBeyondTheFileAreNone) {
	// the high nibble of the first byte reaches 255; a cell names one of 31 samples or none
	const int cases[][2] = { { 31, 30 }, { 32, 255 }, { 0x63, 255 }, { 0xE3, 255 }, { 0xFF, 255 } };
	for (const auto &c : cases) {
		uint32_t cell = mod_cell(c[0], 428, 0, 0);
		EXPECT_EQ(Loader_MOD::cell_from_file(cell >> 24, cell >> 16, cell >> 8, cell).instrument, c[1]) << c[0];
	}

	// The same rule through a whole file: the unusable number is dropped, while the note and
	// effect in its cell stay.
	ModDesc desc;
	std::vector<uint32_t> cells = empty_pattern(4);
	cells[0] = mod_cell(0xE3, 428, 0xF, 0x06);
	cells[1] = mod_cell(0x70, 0, 0, 0); // a sample number and nothing else
	desc.patterns.push_back(cells);
	ASSERT_EQ(load(mod_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0), Note(60, 255, 255, A, 0x06));
	EXPECT_TRUE(song->get_pattern(0)->get_note(1, 0).is_empty());
}

TEST_F(MODLoaderTest, LoadsSongPatternsAndSamples) {
	// One load, then each part of the song is compared with the description in turn.
	ASSERT_EQ(load(mod_build(basic_desc())), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "a mod song name");
	// Playback switches a MOD needs in the song. They are set by the loader, as the file itself
	// has no fields for them.
	EXPECT_FALSE(song->get_use_instruments());
	EXPECT_TRUE(song->get_old_effects());
	EXPECT_FALSE(song->get_linear_slides());
	EXPECT_TRUE(song->get_compatible_gxx());
	EXPECT_FALSE(song->get_instant_key_off());
	EXPECT_FALSE(song->get_portamento_restarts_envelopes());
	EXPECT_TRUE(song->get_lone_sample_swaps_at_loop_end());
	EXPECT_FALSE(song->get_lone_instrument_starts_no_note());
	EXPECT_TRUE(song->get_note_cut_zeroes_volume());
	EXPECT_FALSE(song->get_envelope_end_holds());

	// Orders stop at the song length of 3, so the fourth entry of the description reads as 255
	// even though its pattern is loaded.
	const int orders[] = { 0, 1, 0, 255, 255 };
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(song->get_order(i), orders[i]) << i;
	for (int p = 0; p < 3; p++) {
		EXPECT_EQ(song->get_pattern(p)->get_note(0, 0), Note(60, p, 255, A, 6)) << p;
		EXPECT_EQ(song->get_pattern(p)->get_note(3, 63), Note(36, 1, 64, 255, 0)) << p;
	}
	EXPECT_TRUE(song->get_pattern(3)->is_empty());

	EXPECT_TRUE(song->get_amiga_pal_periods());
	EXPECT_TRUE(song->get_amiga_slide_limits());

	// Amiga channels: left, right, right, left, a quarter in from the edges
	const int pans[] = { 16, 48, 48, 16, 32, 32 };
	// Channels 4 and 5 are not in the file and stay at the centre.
	for (int c = 0; c < 6; c++)
		EXPECT_EQ(song->get_channel_pan(c), pans[c]) << c;

	Sample_ID id = sample_id(0);
	ASSERT_TRUE(sm->check(id));
	EXPECT_STREQ(song->get_sample(0)->get_name(), "first");
	EXPECT_EQ(song->get_sample(0)->get_default_volume(), 64);
	EXPECT_EQ(sm->get_size(id), 8);
	EXPECT_FALSE(sm->is_16bits(id));
	EXPECT_FALSE(sm->is_stereo(id));
	// The base rate is 3546895 / 428 = 8287.1, and a finetune step is a factor of 2^(1/96). One
	// step down gives 8227.5, rounded to 8228; eight down give 7822 and three up give 8469.
	EXPECT_EQ(sm->get_c5_freq(id), 8228); // finetune -1
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_NONE); // a loop of one word is no loop
	// The manager returns 8-bit frames scaled to the 16-bit range, hence the factor of 256.
	const int8_t data0[] = { -128, -1, 0, 1, 127, 5, 6, 7 };
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(sm->get_data(id, i), data0[i] * 256) << i;

	id = sample_id(1);
	ASSERT_TRUE(sm->check(id));
	EXPECT_EQ(sm->get_c5_freq(id), 7822); // finetune -8
	EXPECT_EQ(song->get_sample(1)->get_default_volume(), 32);
	EXPECT_EQ(sm->get_loop_type(id), SampleManager::LOOP_FORWARD);
	EXPECT_EQ(sm->get_loop_begin(id), 4);
	EXPECT_EQ(sm->get_loop_end(id), 10);
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(sm->get_data(id, i), (i * 10 - 50) * 256) << i;

	EXPECT_TRUE(sample_id(2).is_null());
	EXPECT_STREQ(song->get_sample(2)->get_name(), "just a name");
	EXPECT_EQ(song->get_sample(2)->get_default_volume(), 10);

	// the last sample is read from the right place only when all three patterns were skipped
	id = sample_id(30);
	ASSERT_TRUE(sm->check(id));
	EXPECT_EQ(sm->get_c5_freq(id), 8469); // finetune +3
	EXPECT_EQ(sm->get_data(id, 0), 9 * 256);
	EXPECT_EQ(sm->get_data(id, 1), 10 * 256);
	EXPECT_TRUE(sample_id(31).is_null());
}

// The song is reused from case to case, so going from 12 channels to 3 also shows that a load puts
// the unused channels back to the centre.
TEST_F(MODLoaderTest, ChannelCountsFromFiles) {
	struct Case {
		const char *tag;
		int channels;
		bool slide_limits; // files of the Amiga's own trackers
	};
	const Case cases[] = { { "6CHN", 6, false }, { "12CH", 12, false }, { "TDZ3", 3, false }, { "CD81", 8, false },
		{ "1CHN", 1, false }, { "M!K!", 4, true }, { "FLT4", 4, false }, { "4CHN", 4, false } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.tag);
		ModDesc desc;
		desc.signature = c.tag;
		desc.channels = c.channels;
		std::vector<uint32_t> cells = empty_pattern(c.channels);
		// Channel ch gets its note in row ch. On this diagonal a reader with the wrong number of
		// channels per row would find the notes in other places.
		for (int ch = 0; ch < c.channels; ch++)
			cells[(size_t)ch * c.channels + ch] = mod_cell(1, 428, 0, 0);
		desc.patterns = { cells };
		desc.samples[0].length_words = 1;
		desc.samples[0].data = { 42, 43 };
		ASSERT_EQ(load(mod_build(desc)), Loader::FILE_OK);
		EXPECT_EQ(channels_with_pan(), c.channels);
		EXPECT_TRUE(song->get_amiga_pal_periods());
		EXPECT_EQ(song->get_amiga_slide_limits(), c.slide_limits);
		for (int ch = 0; ch < c.channels; ch++)
			EXPECT_EQ(song->get_pattern(0)->get_note(ch, ch), Note(60, 0)) << ch;
		EXPECT_EQ(song->get_used_channel_count(), c.channels);
		// The sample starts 256 bytes per channel after the patterns begin, so a wrong pattern
		// size would give another byte than 43.
		EXPECT_EQ(sm->get_data(sample_id(0), 1), 43 * 256);
	}
}

// The file stores an eight-channel pattern as two four-channel ones, the left half first. Orders
// count the halves, so order 2 means song pattern 1.
TEST_F(MODLoaderTest, FLT8PatternsAreTwoHalves) {
	ModDesc desc;
	desc.signature = "FLT8";
	// The description has four channels because it lays out halves; the loaded song has eight.
	desc.channels = 4;
	desc.song_length = 2;
	desc.orders[0] = 2;
	desc.orders[1] = 0;
	// Half b uses sample b + 1 and its effect parameter names the channel within the half, so each
	// cell tells where it came from.
	for (int b = 0; b < 4; b++) {
		std::vector<uint32_t> cells = empty_pattern(4);
		for (int ch = 0; ch < 4; ch++)
			cells[(size_t)5 * 4 + ch] = mod_cell(1 + b, 428, 0xF, ch + 1);
		desc.patterns.push_back(cells);
	}
	desc.samples[0].length_words = 1;
	desc.samples[0].data = { 7, 8 };
	ASSERT_EQ(load(mod_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(song->get_order(0), 1);
	EXPECT_EQ(song->get_order(1), 0);
	EXPECT_EQ(song->get_order(2), 255);
	EXPECT_EQ(channels_with_pan(), 8);
	// For pattern 1 and channel 6 the cell comes from half 3, channel 2, so sample 3 and parameter
	// 3 are expected.
	for (int p = 0; p < 2; p++) {
		for (int ch = 0; ch < 8; ch++)
			EXPECT_EQ(song->get_pattern(p)->get_note(ch, 5), Note(60, 2 * p + ch / 4, 255, A, ch % 4 + 1)) << p << " " << ch;
	}
	EXPECT_TRUE(song->get_pattern(2)->is_empty());
	EXPECT_EQ(sm->get_data(sample_id(0), 1), 8 * 256);
}

// An order naming a pattern the song has no room for becomes a break and keeps its place in the
// list, so the orders after it do not move. The loader must still step over the surplus patterns
// to reach the sample data.
TEST_F(MODLoaderTest, PatternNumbersBeyondTheModel) {
	ModDesc desc;
	desc.song_length = 3;
	desc.orders[0] = 199;
	desc.orders[1] = 210;
	desc.orders[2] = 0;
	for (int p = 0; p <= 210; p++) {
		std::vector<uint32_t> cells = empty_pattern(4);
		// The mask keeps the parameter below 0x20, where effect F sets the speed and not the
		// tempo. Pattern 199 gets 7.
		cells[0] = mod_cell(1, 428, 0xF, p & 0x1F);
		desc.patterns.push_back(cells);
	}
	desc.samples[0].length_words = 1;
	desc.samples[0].data = { 11, 12 };
	ASSERT_EQ(load(mod_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(song->get_order(0), 199);
	EXPECT_EQ(song->get_order(1), Song::ORDER_BREAK);
	EXPECT_EQ(song->get_order(2), 0);
	EXPECT_EQ(song->get_pattern(199)->get_note(0, 0), Note(60, 0, 255, A, 199 & 0x1F));
	EXPECT_EQ(sm->get_data(sample_id(0), 0), 11 * 256);
	EXPECT_EQ(sm->get_data(sample_id(0), 1), 12 * 256);
}

TEST_F(MODLoaderTest, NotAModLeavesTheSongAlone) {
	// Known contents go in first, so a refused load that changed the song on its way out would be
	// noticed.
	fill_marker_song(song.get());
	std::vector<uint8_t> bytes = mod_build(basic_desc());
	// a 15-sample module has its patterns where the signature would be
	bytes[1080] = 0;
	EXPECT_EQ(load(bytes), Loader::FILE_UNRECOGNIZED);
	expect_marker_song(*song);
	// Shorter than the 1084 bytes that end with the signature.
	bytes.resize(1000);
	EXPECT_EQ(load(bytes), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(load({}), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(loader->load_song(path("missing.mod").c_str(), song.get()), Loader::FILE_CANNOT_OPEN);
	expect_marker_song(*song);
}

// A file cut short keeps what it holds: patterns and sample data past its
// end are empty, a sample cut inside its data is as long as the data held.
TEST_F(MODLoaderTest, FilesCutShortLoadWhatTheyHold) {
	ModDesc desc = basic_desc();
	std::vector<uint8_t> full = mod_build(desc);
	size_t data_pos = mod_sample_data_pos(desc);
	// One cut for each part of the file: right after the header, inside pattern 1, one byte before
	// the sample data, inside the first and second samples, and in the last one. Samples are
	// 8-bit, so three bytes of data are three frames.
	struct Case {
		size_t cut;
		bool pattern1; // the first cell of pattern 1 is held
		int first_frames; // frames of sample 0
		int second_frames;
	};
	const Case cases[] = {
		{ 1084, false, 0, 0 }, { 1084 + 1024 + 7, true, 0, 0 }, { data_pos - 1, true, 0, 0 },
		{ data_pos + 3, true, 3, 0 }, { data_pos + 8 + 4, true, 8, 4 }, { full.size() - 1, true, 8, 10 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.cut);
		// Each case starts from the marker song, so data missing from the file cannot be hidden by
		// what the case before loaded.
		fill_marker_song(song.get());
		ASSERT_EQ(load(std::vector<uint8_t>(full.begin(), full.begin() + c.cut)), Loader::FILE_OK);
		EXPECT_STREQ(song->get_name(), "a mod song name");
		// The cell names sample 2, which is 1 in the song; 255 means the pattern came out empty.
		EXPECT_EQ(song->get_pattern(1)->get_note(0, 0).instrument, c.pattern1 ? 1 : 255);
		Sample_ID first = sample_id(0), second = sample_id(1);
		EXPECT_EQ(first.is_null() ? 0 : sm->get_size(first), c.first_frames);
		EXPECT_EQ(second.is_null() ? 0 : sm->get_size(second), c.second_frames);
		// The last frame held is the third one of the data, which is 0.
		if (c.first_frames == 3) {
			EXPECT_EQ(sm->get_data(first, 2), 0);
		}
	}
	// an order entry past the song length names a pattern the file does not hold
	desc.orders[100] = 60;
	// The entry raises the pattern count to 61, which puts the sample data past the end of the
	// file. The load still has to succeed with the patterns that are there.
	fill_marker_song(song.get());
	EXPECT_EQ(load(mod_build(desc)), Loader::FILE_OK);
	EXPECT_EQ(song->get_order(0), 0);
}

// These trackers keep four bytes between the signature and the patterns.
TEST_F(MODLoaderTest, FalconSignatureSkipsFourBytes) {
	ModDesc desc = basic_desc();
	desc.signature = "FA04";
	std::vector<uint8_t> bytes = mod_build(desc);
	const uint8_t extra[4] = { 0x00, 0x40, 0x00, 0x00 };
	// Everything behind the signature moves by four bytes, the size of one cell. Read without the
	// skip, each note would land one channel further on and each sample four bytes off, so the
	// first and last cells and both samples are checked.
	bytes.insert(bytes.begin() + 1084, extra, extra + 4);
	ASSERT_EQ(load(bytes), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0).instrument, 0);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 0).command, A);
	EXPECT_EQ(song->get_pattern(0)->get_note(3, 63), Note(36, 1, 64, 255, 0));
	EXPECT_EQ(sm->get_data(sample_id(0), 0), -128 * 256);
	EXPECT_EQ(sm->get_data(sample_id(1), 9), 40 * 256);
}


// "ADPCM", 16 signed steps, then two frames a byte, the low nibble first
std::vector<uint8_t> adpcm_packed(const std::vector<int8_t> &p_frames) {
	// The table is the test's own and is stored in the file, so the decoder has to read it from
	// there. No two steps are equal, so at most one nibble fits a frame.
	const int8_t steps[16] = { 0, 1, 2, 4, 8, 16, 32, 64, -1, -2, -4, -8, -16, -32, -64, -128 };
	std::vector<uint8_t> r = { 'A', 'D', 'P', 'C', 'M' };
	for (int8_t step : steps)
		r.push_back((uint8_t)step);
	int8_t value = 0;
	// Each frame is coded as the step from the one before, starting from 0. Sums wrap at 8 bits:
	// from 127 the step -128 leads to -1, and from -128 it leads to 0.
	for (size_t i = 0; i < p_frames.size(); i++) {
		int nibble = -1;
		for (int k = 0; k < 16; k++) {
			if ((int8_t)(uint8_t)(value + steps[k]) == p_frames[i])
				nibble = k;
		}
		EXPECT_GE(nibble, 0) << "frame " << i << " is not one step from the last";
		value = p_frames[i];
		// Even frames open a new byte and odd ones fill its high nibble. Frames 1 and 3 need steps
		// 1 and 2, which are nibbles 1 and 2, so the byte is 0x21.
		if (i & 1)
			r.back() |= (uint8_t)(nibble << 4);
		else
			r.push_back((uint8_t)nibble);
	}
	return r;
}

// Samples packed as 4-bit deltas behind an "ADPCM" mark: each decodes to its
// frames, and the next sample is read after the packed data.
TEST_F(MODLoaderTest, PackedSamplesDecode) {
	ModDesc desc = basic_desc();
	// Uses each step of the table except 0, with the wrap past -128 as its last step.
	const std::vector<int8_t> wave = { 1, 3, 7, 15, 31, 63, 127, -1, -33, -97, -98, -100, -104, -112, -128, 0 };
	desc.samples[0].length_words = (uint16_t)(wave.size() / 2);
	desc.samples[0].loop_length = 1;
	// These bytes go into the file in place of raw data, while the length still counts decoded
	// frames: 16 frames take 5 + 16 + 8 = 29 bytes.
	desc.samples[0].stored = adpcm_packed(wave);
	// a sample whose data starts with the mark's letters but not all of them is raw
	desc.samples[1].data = { 'A', 'D', 'P', 'C', 'X', 5, 6, 7, 8, 9 };
	std::vector<uint8_t> bytes = mod_build(desc);
	ASSERT_EQ(load(bytes), Loader::FILE_OK);
	Sample_ID first = sample_id(0);
	ASSERT_TRUE(sm->check(first));
	ASSERT_EQ(sm->get_size(first), (int)wave.size());
	for (size_t i = 0; i < wave.size(); i++)
		EXPECT_EQ(sm->get_data(first, (int)i), wave[i] * 256) << i;
	ASSERT_TRUE(sm->check(sample_id(1)));
	EXPECT_EQ(sm->get_data(sample_id(1), 0), 'A' * 256);
	EXPECT_EQ(sm->get_data(sample_id(1), 9), 9 * 256);
	EXPECT_EQ(sm->get_data(sample_id(30), 1), 10 * 256);

	// a file cut inside the packed data keeps the frames it holds
	size_t data_pos = mod_sample_data_pos(desc);
	// The cut leaves the mark, the 16 steps and three packed bytes, which are six frames; the last
	// of them is 63.
	ASSERT_EQ(load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + data_pos + 5 + 16 + 3)), Loader::FILE_OK);
	ASSERT_TRUE(sm->check(sample_id(0)));
	EXPECT_EQ(sm->get_size(sample_id(0)), 6);
	EXPECT_EQ(sm->get_data(sample_id(0), 5), 63 * 256);
	EXPECT_TRUE(sample_id(1).is_null());
}

// The channel pans of a MOD stay what they are through an IT save.
TEST_F(MODLoaderTest, ChannelPansSurviveAnITSave) {
	ModDesc desc = basic_desc();
	desc.signature = "6CHN";
	desc.channels = 6;
	ASSERT_EQ(load(mod_build(desc)), Loader::FILE_OK);
	Saver_IT saver(&file);
	std::string it = path("pans.it");
	ASSERT_EQ(saver.save_song(it.c_str(), song.get()), Saver::SAVE_OK);
	Loader_IT it_loader(&file);
	// A new song, so the pans checked below can only come from the saved file.
	Song again;
	ASSERT_EQ(it_loader.load_song(it.c_str(), &again), Loader::FILE_OK);
	// The left, right, right, left order repeats from the fifth channel on.
	const int pans[] = { 16, 48, 48, 16, 16, 48 };
	for (int c = 0; c < 6; c++)
		EXPECT_EQ(again.get_channel_pan(c), pans[c]) << c;
}

TEST_F(MODLoaderTest, DamagedFilesNeverCrash) {
	const std::vector<uint8_t> good = mod_build(basic_desc());
	// The fixed seed gives the same 300 files on each run, so a failure can be repeated.
	std::mt19937 rng(99);
	int loaded = 0, refused = 0;
	for (int iter = 0; iter < 300; iter++) {
		std::vector<uint8_t> bad = good;
		int changes = 1 + rng() % 8;
		// Even steps hit the first 1084 bytes, so a file with a single change has it in the
		// header. Odd steps may hit any byte.
		for (int k = 0; k < changes; k++) {
			// mostly the headers, where the lengths and counts are
			size_t at = (k & 1) ? rng() % bad.size() : rng() % 1084;
			bad[at] = (uint8_t)rng();
		}
		if (iter % 4 == 0)
			bad.resize(rng() % bad.size());
		Loader::Error err = load(bad);
		// Damage may lead to success or to either refusal, but not to another error code.
		EXPECT_TRUE(err == Loader::FILE_OK || err == Loader::FILE_CORRUPTED || err == Loader::FILE_UNRECOGNIZED) << err;
		if (bad.size() < 1084U) {
			EXPECT_NE(err, Loader::FILE_OK) << "a file cut inside its header, " << bad.size() << " bytes";
		}
		if (err == Loader::FILE_OK) {
			loaded++;
			expect_loaded_song_sane(*song, sm);
			// A fatal assertion inside the helper leaves only the helper, so the test has to stop
			// itself here.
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

// The registry has to get past the WAV and S3M loaders' refusals to reach the MOD loader. A module
// is not offered as a sample, and a WAV offered as a song is refused without touching the song
// loaded before.
TEST_F(MODLoaderTest, RegistryFindsModsAfterTheOtherLoaders) {
	FormatRegistry registry;
	registry.add_loader(new Loader_WAV(&file));
	registry.add_loader(new Loader_S3M(&file));
	registry.add_loader(new Loader_MOD(&file));
	std::string mod = write("reg.mod", mod_build(basic_desc()));
	EXPECT_EQ(registry.load_song(mod.c_str(), song.get()), Loader::FILE_OK);
	EXPECT_STREQ(song->get_name(), "a mod song name");
	Sample smp;
	EXPECT_EQ(registry.load_sample(mod.c_str(), &smp), Loader::FILE_UNRECOGNIZED);

	// Bytes of 0x80 are silence in unsigned 8-bit audio.
	std::vector<uint8_t> pcm(64, 0x80);
	std::string wav = write("reg.wav", wav_build(1, 8, 8000, pcm));
	EXPECT_EQ(registry.load_song(wav.c_str(), song.get()), Loader::FILE_UNRECOGNIZED);
	EXPECT_STREQ(song->get_name(), "a mod song name");
	EXPECT_EQ(registry.load_sample(wav.c_str(), &smp), Loader::FILE_OK);
}

// Runs over real modules where a corpus is present, and compares each with the channel and sample
// counts listed for it and with the file's own header.
TEST_F(MODLoaderTest, Corpus) {
	std::vector<CorpusEntry> entries = corpus_entries("mod");
	if (entries.empty())
		SKIP_UNLESS_FULL_RUN("no module corpus");
	for (const CorpusEntry &e : entries) {
		SCOPED_TRACE(e.file);
		std::string p = corpus_dir() + "/" + e.file;
		ASSERT_EQ(loader->load_song(p.c_str(), song.get()), Loader::FILE_OK);
		EXPECT_EQ(channels_with_pan(), e.channels);
		std::vector<uint8_t> bytes = it_read_file(p);
		ASSERT_GE(bytes.size(), 1084u);
		int with_data = 0, in_file = 0;
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			Sample_ID id = sample_id(i);
			// Slots past the listed count must be empty. Skipping them also keeps the header
			// offsets below within the sample headers.
			if (i >= e.samples) {
				EXPECT_TRUE(id.is_null()) << i;
				continue;
			}
			// Sample headers are 30 bytes each and follow the 20-byte title; the length is 22
			// bytes in, so the first is at 42 and the second at 72. It is a big-endian count of
			// words, doubled to get frames.
			int frames = 2 * ((bytes[42 + 30 * i] << 8) | bytes[43 + 30 * i]);
			in_file += frames > 0;
			if (!id.is_null()) {
				with_data++;
				EXPECT_EQ(sm->get_size(id), frames) << i;
			}
		}
		// A sample with a length in the header but no data in the song would show up here as a
		// lower count.
		EXPECT_EQ(with_data, in_file);
		// A file may leave some of its channels without notes, so the used count is only bounded
		// by the listed one.
		EXPECT_GE(song->get_used_channel_count(), 1);
		EXPECT_LE(song->get_used_channel_count(), e.channels);
		for (int o = 0; o < Song::MAX_ORDERS; o++) {
			int pat = song->get_order(o);
			// Larger values are break or end marks and name no pattern.
			if (pat < Song::MAX_PATTERNS) {
				EXPECT_FALSE(song->get_pattern(pat)->is_empty()) << o;
			}
		}
	}
}

} // namespace
