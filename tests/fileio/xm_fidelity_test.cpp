// XM files through a load and a save keep their meaning as other players read
// it: each conversion that used to change it, from a small XM built here, with
// its model values and the bytes written back; and the counts and names an
// XM save keeps.
#include "fileio/format_registry.h"
#include "fileio/loader_it.h"
#include "fileio/loader_s3m.h"
#include "xm_fixture.h"

#include <array>
#include <cstring>
#include <sys/stat.h>

namespace {

using XMFidelityTest = XMTest;
typedef std::array<uint8_t, 5> Cell;

const int NONE = 255;

// the cells of pattern 0 of a saved file: rows x channels, unpacked
std::vector<Cell> pattern_cells(const ITBytes &p_bytes) {
	std::vector<Cell> out;
	const std::vector<uint8_t> &d = p_bytes.data;
	uint32_t header = p_bytes.get32(60);
	int channels = p_bytes.get16(68);
	size_t at = 60 + header;
	int rows = p_bytes.get16(at + 5);
	size_t end = at + p_bytes.get32(at) + p_bytes.get16(at + 7);
	at += p_bytes.get32(at);
	for (int i = 0; i < rows * channels && at < end; i++) {
		Cell c = { 0, 0, 0, 0, 0 };
		uint8_t b = d[at++];
		if (b & 0x80) {
			for (int f = 0; f < 5; f++) {
				if (b & (1 << f))
					c[f] = d[at++];
			}
		} else {
			c[0] = b;
			for (int f = 1; f < 5; f++)
				c[f] = d[at++];
		}
		out.push_back(c);
	}
	return out;
}

XMSongDesc one_instrument_song() {
	XMSongDesc desc;
	desc.channels = 2;
	XMInstrumentDesc ins;
	ins.name = "lead";
	XMSampleDesc smp;
	smp.values = { 0, 10, 20, 30, 40, 30, 20, 10 };
	smp.name = "wave";
	ins.samples.push_back(smp);
	desc.instruments.push_back(ins);
	return desc;
}

TEST_F(XMFidelityTest, EachMendedConversionKeepsItsMeaning) {
	struct Case {
		const char *what;
		Cell in; // note, instrument, volume byte, effect, parameter
		int note, volume, command, parameter; // in the model
		Cell out; // written back
	};
	const Case cases[] = {
		{ "E9x is the plain retrigger", { 0, 0, 0, 0xE, 0x93 }, Note::EMPTY, NONE, CMD_Q, 0x03, { 0, 0, 0, 0xE, 0x93 } },
		{ "R0x is the multi retrigger", { 0, 0, 0, 27, 0x05 }, Note::EMPTY, NONE, CMD_Q, 0x85, { 0, 0, 0, 27, 0x05 } },
		{ "Rxy keeps its volume change", { 0, 0, 0, 27, 0x24 }, Note::EMPTY, NONE, CMD_Q, 0x24, { 0, 0, 0, 27, 0x24 } },
		{ "K03 releases on tick 3", { 0, 0, 0, 20, 0x03 }, Note::OFF, NONE, CMD_S, 0xD3, { 0, 0, 0, 20, 0x03 } },
		{ "E5x sets the finetune", { 49, 1, 0, 0xE, 0x53 }, 60, NONE, CMD_S, 0x23, { 49, 1, 0, 0xE, 0x53 } },
		{ "Cxx beside a volume-column panning", { 49, 1, 0xC8, 0xC, 0x20 }, 60, 0x20, CMD_X, 135, { 49, 1, 0x30, 0x8, 135 } },
		{ "Cxx beside a volume-column slide", { 49, 1, 0x63, 0xC, 0x20 }, 60, 0x20, CMD_D, 0x03, { 49, 1, 0x30, 0xA, 0x03 } },
		{ "Cxx beside a fine volume-column slide", { 49, 1, 0x92, 0xC, 0x20 }, 60, 0x20, CMD_D, 0x2F, { 49, 1, 0x30, 0xE, 0xA2 } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		XMSongDesc desc = one_instrument_song();
		XMPatternDesc pat;
		pat.rows = 1;
		pat.packed = xm_cell(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4]);
		std::vector<uint8_t> empty = xm_cell(0);
		pat.packed.insert(pat.packed.end(), empty.begin(), empty.end());
		desc.patterns.push_back(pat);
		auto song = xm_new_song();
		ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
		Note n = song->get_pattern(0)->get_note(0, 0);
		EXPECT_EQ(n.note, c.note);
		EXPECT_EQ(n.volume, c.volume);
		EXPECT_EQ(n.command, c.command);
		EXPECT_EQ(n.parameter, c.parameter);
		std::vector<Cell> cells = pattern_cells(save(song.get()));
		ASSERT_EQ(cells.size(), 2u);
		EXPECT_EQ(cells[0], c.out);
	}
}

// A slide of 0 repeats the last slide of its own kind: fine ones as well.
TEST_F(XMFidelityTest, SlideRepeatsKeepTheirKind) {
	XMSongDesc desc = one_instrument_song();
	desc.channels = 1;
	XMPatternDesc pat;
	const Cell rows[] = {
		{ 0, 0, 0, 0xE, 0xB2 }, { 0, 0, 0, 0xE, 0xB0 }, // fine down, again
		{ 0, 0, 0, 0xE, 0xA3 }, { 0, 0, 0, 0xE, 0xA0 }, // fine up, again
		{ 0, 0, 0, 0xA, 0x04 }, { 0, 0, 0, 0xA, 0x00 }, // slide, again
		{ 0, 0, 0, 0xE, 0x12 }, { 0, 0, 0, 0xE, 0x10 }, // fine porta up, again
		{ 0, 0, 0, 33, 0x23 }, { 0, 0, 0, 33, 0x20 }, // extra fine porta down, again
	};
	pat.rows = (uint16_t)(sizeof(rows) / sizeof(rows[0]));
	for (const Cell &r : rows) {
		std::vector<uint8_t> cell = xm_cell(r[0], r[1], r[2], r[3], r[4]);
		pat.packed.insert(pat.packed.end(), cell.begin(), cell.end());
	}
	desc.patterns.push_back(pat);
	auto song = xm_new_song();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 1).command, CMD_D);
	EXPECT_EQ(song->get_pattern(0)->get_note(0, 1).parameter, 0);
	// written with two channels, the fewest the file has
	std::vector<Cell> cells = pattern_cells(save(song.get()));
	ASSERT_EQ(cells.size(), (size_t)pat.rows * 2);
	for (int r = 0; r < pat.rows; r++)
		EXPECT_EQ(cells[r * 2], rows[r]) << "row " << r;
}

// The file's fadeout is kept to the step, slow or fast: 174 stays 174 (not
// 192), and a note of fadeout 0x7FFF stops within one tick, not four.
TEST_F(XMFidelityTest, FadeoutsSurviveExactly) {
	for (int fadeout : { 1, 0x20, 174, 0x2000, 0x4000, 0x7FE0, 0x7FFF }) {
		XMSongDesc desc = one_instrument_song();
		XMPatternDesc pat;
		pat.rows = 1;
		pat.packed = xm_cell(49, 1);
		desc.patterns.push_back(pat);
		desc.instruments[0].fadeout = (uint16_t)fadeout;
		auto song = xm_new_song();
		ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
		EXPECT_EQ(song->get_instrument(0)->get_volume_fadeout_fine(), fadeout) << fadeout;
		ITBytes out = save(song.get());
		size_t ins = 60 + out.get32(60);
		for (uint32_t p = 0; p < out.get16(70); p++)
			ins += out.get32(ins) + out.get16(ins + 7);
		EXPECT_EQ(out.get16(ins + 239), (uint32_t)fadeout) << fadeout;
	}
}

TEST_F(XMFidelityTest, HeaderAndInstrumentValuesSurvive) {
	XMSongDesc desc = one_instrument_song();
	desc.channels = 16; // two in use
	desc.orders = { 0, 0, 0 };
	XMPatternDesc pat;
	pat.rows = 1;
	pat.packed = xm_cell(49, 1);
	desc.patterns.push_back(pat);
	desc.instruments[0].samples[0].relative_note = -5;
	desc.instruments[0].samples[0].finetune = 77; // odd: finer than the player's steps
	desc.instruments[0].fadeout = 0x400;
	desc.instruments[0].vibrato[0] = 0;
	desc.instruments[0].vibrato[1] = 0;
	desc.instruments[0].vibrato[2] = 128; // deeper than editors offer
	desc.instruments[0].vibrato[3] = 10;
	ITBytes in = xm_song_bytes(desc);
	in.data[66] = 2; // restart position

	auto song = xm_new_song();
	ASSERT_EQ(load(in, song.get()), Loader::FILE_OK);
	EXPECT_EQ(song->get_restart_order(), 2);
	EXPECT_EQ(song->get_saved_channel_count(), 16);
	EXPECT_EQ(song->get_sample(0)->get_vibrato_depth(), 128);
	ITBytes out = save(song.get());
	EXPECT_EQ(out.get16(66), 2u);
	EXPECT_EQ(out.get16(68), 16u);
	size_t ins = 60 + out.get32(60);
	for (uint32_t p = 0; p < out.get16(70); p++)
		ins += out.get32(ins) + out.get16(ins + 7);
	EXPECT_EQ(out.data[ins + 237], 128); // vibrato depth
	EXPECT_EQ(out.get16(ins + 239), 0x400u); // fadeout
	size_t sh = ins + out.get32(ins);
	// the same tuning, to the 128th of a semitone
	EXPECT_EQ((int8_t)out.data[sh + 16] * 128 + (int8_t)out.data[sh + 13], -5 * 128 + 77);
}

TEST_F(XMFidelityTest, InstrumentsWithoutSamplesAndEmptySamplesKeepTheirPlaces) {
	XMSongDesc desc = one_instrument_song();
	XMPatternDesc pat;
	pat.rows = 1;
	pat.packed = xm_cell(49, 1);
	desc.patterns.push_back(pat);
	// a name kept as credits, zeros inside the field
	XMInstrumentDesc credits;
	credits.name = "@@ by someone"; // the @@ become zeros below
	desc.instruments.push_back(credits);
	// an instrument whose second sample has no frames and whose third no note names
	XMInstrumentDesc drums;
	drums.name = "drums";
	XMSampleDesc kick;
	kick.values = { 1, 2, 3 };
	kick.name = "kick";
	XMSampleDesc empty;
	empty.name = "(empty)";
	XMSampleDesc spare;
	spare.values = { 4, 5 };
	spare.name = "spare";
	drums.samples = { kick, empty, spare };
	drums.note_map[10] = 1;
	desc.instruments.push_back(drums);
	XMInstrumentDesc last;
	last.name = "named last";
	desc.instruments.push_back(last);

	ITBytes in = xm_song_bytes(desc);
	for (size_t i = 0; i + 1 < in.size(); i++) {
		if (in.data[i] == '@' && in.data[i + 1] == '@')
			in.data[i] = in.data[i + 1] = 0;
	}
	auto song = xm_new_song();
	ASSERT_EQ(load(in, song.get()), Loader::FILE_OK);
	ITBytes out = save(song.get());
	EXPECT_EQ(out.get16(72), 4u);
	size_t at = 60 + out.get32(60);
	for (uint32_t p = 0; p < out.get16(70); p++)
		at += out.get32(at) + out.get16(at + 7);
	std::vector<std::string> names;
	std::vector<int> sample_counts;
	for (int i = 0; i < 4; i++) {
		names.push_back(std::string((const char *)&out.data[at + 4], 22));
		int count = out.get16(at + 27);
		sample_counts.push_back(count);
		size_t sh = at + out.get32(at);
		uint32_t data = 0;
		for (int s = 0; s < count; s++) {
			names.push_back(std::string((const char *)&out.data[sh + 18], 22));
			data += out.get32(sh);
			sh += 40;
		}
		at = sh + data;
	}
	EXPECT_EQ(sample_counts, std::vector<int>({ 1, 0, 3, 0 }));
	auto field = [](const std::string &p_text) { return p_text + std::string(22 - p_text.size(), '\0'); };
	EXPECT_EQ(names, std::vector<std::string>({ field("lead"), field("wave"), field(std::string("\0\0 by someone", 13)),
							 field("drums"), field("kick"), field("(empty)"), field("spare"), field("named last") }));
}

TEST_F(XMFidelityTest, MoreInstrumentsThanASongHoldsDoNotFit) {
	XMSongDesc desc = one_instrument_song();
	XMPatternDesc pat;
	desc.patterns.push_back(pat);
	while (desc.instruments.size() < 128)
		desc.instruments.push_back(XMInstrumentDesc());
	auto song = xm_new_song();
	testing::internal::CaptureStdout();
	ASSERT_EQ(load(xm_song_bytes(desc), song.get()), Loader::FILE_OK);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(loader->get_song_does_not_fit());
	EXPECT_NE(out.find("Warning: the file holds more than a song can (instruments)"), std::string::npos) << out;

	// the registry tells the same, and forgets it with the next file
	FormatRegistry formats;
	formats.add_loader(new Loader_XM(&file));
	std::string big = path("big.xm");
	ASSERT_TRUE(it_write_file(big, xm_song_bytes(desc).data));
	testing::internal::CaptureStdout();
	EXPECT_EQ(formats.load_song(big.c_str(), song.get()), Loader::FILE_OK);
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(formats.get_last_song_does_not_fit());
	desc.instruments.resize(99);
	ASSERT_TRUE(it_write_file(big, xm_song_bytes(desc).data));
	EXPECT_EQ(formats.load_song(big.c_str(), song.get()), Loader::FILE_OK);
	EXPECT_FALSE(formats.get_last_song_does_not_fit());
}

// Trying the formats in turn is no error: only a load that fails reports.
TEST_F(XMFidelityTest, FormatProbesAreSilent) {
	XMSongDesc desc = one_instrument_song();
	desc.patterns.push_back(XMPatternDesc());
	FormatRegistry formats;
	formats.add_loader(new Loader_IT(&file));
	formats.add_loader(new Loader_S3M(&file));
	formats.add_loader(new Loader_XM(&file));
	std::string p = path("probe.xm");
	ASSERT_TRUE(it_write_file(p, xm_song_bytes(desc).data));
	auto song = xm_new_song();
	testing::internal::CaptureStdout();
	EXPECT_EQ(formats.load_song(p.c_str(), song.get()), Loader::FILE_OK);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	ASSERT_TRUE(it_write_file(p, std::vector<uint8_t>(2000, 'x')));
	testing::internal::CaptureStdout();
	EXPECT_EQ(formats.load_song(p.c_str(), song.get()), Loader::FILE_UNRECOGNIZED);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A FIFO or folder given as a song is refused before anything reads it.
TEST_F(XMFidelityTest, NonRegularFilesAreNotOpened) {
	FormatRegistry formats;
	formats.add_loader(new Loader_IT(&file));
	formats.add_loader(new Loader_XM(&file));
	std::string fifo = path("fifo.xm");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	auto song = xm_new_song();
	EXPECT_EQ(formats.load_song(fifo.c_str(), song.get()), Loader::FILE_CANNOT_OPEN);
	EXPECT_EQ(formats.load_song("/tmp", song.get()), Loader::FILE_CANNOT_OPEN);
}

} // namespace
