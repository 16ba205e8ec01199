// What an IT save keeps of a song: patterns the orders name, patterns of
// another length, instruments and samples that hold only a name, name fields
// byte for byte, envelope carry flags and the wider filter range flag.
#include "it_song_fixture.h"

#include <cstring>
#include <functional>

namespace {

using SaverITCountsTest = ITSongTest;

TEST_F(SaverITCountsTest, PatternCountCoversTheOrdersAndOddLengths) {
	struct Case {
		const char *what;
		std::function<void(Song *)> build;
		int patterns;
	};
	const Case cases[] = {
		{ "order list ends in an empty pattern", [](Song *s) {
			 s->set_order(0, 0);
			 s->set_order(1, 1);
			 s->set_order(2, 2);
			 s->get_pattern(0)->set_note(0, 0, Note(60, 0));
		 },
				3 },
		{ "empty 32-row pattern after the last with events", [](Song *s) {
			 s->set_order(0, 0);
			 s->get_pattern(0)->set_note(0, 0, Note(60, 0));
			 s->get_pattern(4)->set_length(32);
		 },
				5 },
		{ "nothing but orders", [](Song *s) { s->set_order(0, 6); }, 7 },
		{ "breaks and ends name no pattern", [](Song *s) {
			 s->set_order(0, Song::ORDER_BREAK);
			 s->get_pattern(1)->set_note(0, 0, Note(60, 0));
		 },
				2 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		auto song = new_song();
		c.build(song.get());
		ITBytes b = save_bytes(song.get());
		EXPECT_EQ(b.get16(0x26), (uint32_t)c.patterns);
		auto back = new_song();
		ASSERT_EQ(load_bytes(b, back.get()), Loader::FILE_OK);
		for (int p = 0; p < Song::MAX_PATTERNS; p++)
			EXPECT_EQ(back->get_pattern(p)->get_length(), song->get_pattern(p)->get_length()) << p;
	}
}

TEST_F(SaverITCountsTest, NamedEmptyInstrumentsAndSamplesKeepTheirSlotsAndBytes) {
	auto song = new_song();
	song->set_use_instruments(true);
	song->set_order(0, 0);
	make_sample_data(song->get_sample(0), false, false, 100, 0, 0, 0, 8363, 1);
	song->get_instrument(0)->set_sample_number(60, 0);
	// credits kept in names: leading spaces and zeros inside the field
	const char ins_field[] = "\0\0\0\0\0 BiZARRE JuNGLE\0\0\0\0\0";
	const char smp_field[] = "  \0I Have No Tomatoes\0\0\0\0\0";
	song->get_instrument(5)->set_name_field(ins_field, 26);
	song->get_sample(7)->set_name_field(smp_field, 26);
	// an unnamed instrument that maps nothing but has its own envelope
	song->get_instrument(8)->get_volume_envelope()->add_node(60, 10, false);
	const char title[] = "t-tt-ttt by Jordan Tuzsuzo"; // 26 characters
	song->set_name(title);

	ITBytes b = save_bytes(song.get());
	EXPECT_EQ(b.get16(0x22), 9u);
	EXPECT_EQ(b.get16(0x24), 8u);
	EXPECT_EQ(memcmp(b.data.data() + 4, title, 26), 0);
	auto back = new_song();
	ASSERT_EQ(load_bytes(b, back.get()), Loader::FILE_OK);
	EXPECT_STREQ(back->get_name(), title);
	EXPECT_EQ(memcmp(back->get_instrument(5)->get_name(), ins_field, 26), 0);
	EXPECT_EQ(memcmp(back->get_sample(7)->get_name(), smp_field, 26), 0);
	EXPECT_EQ(back->get_instrument(8)->get_volume_envelope()->get_node_count(), 3);
	// and the same again: a second save gives the same bytes
	EXPECT_TRUE(save_bytes(back.get(), "again.it").data == b.data);
}

TEST_F(SaverITCountsTest, CarryFlagsAndFilterRangeSurvive) {
	auto song = new_song();
	song->set_use_instruments(true);
	song->set_order(0, 0);
	Instrument *ins = song->get_instrument(0);
	ins->get_volume_envelope()->set_carry_enabled(true);
	ins->get_pitch_filter_envelope()->set_carry_enabled(true);
	song->set_extended_filter_range(true);
	ITBytes b = save_bytes(song.get());
	EXPECT_TRUE(b.get16(0x2C) & 0x1000);
	auto back = new_song();
	ASSERT_EQ(load_bytes(b, back.get()), Loader::FILE_OK);
	EXPECT_TRUE(back->get_extended_filter_range());
	EXPECT_TRUE(back->get_instrument(0)->get_volume_envelope()->is_carry_enabled());
	EXPECT_FALSE(back->get_instrument(0)->get_pan_envelope()->is_carry_enabled());
	EXPECT_TRUE(back->get_instrument(0)->get_pitch_filter_envelope()->is_carry_enabled());

	song->set_extended_filter_range(false);
	EXPECT_FALSE(save_bytes(song.get(), "plain.it").get16(0x2C) & 0x1000);
}

TEST_F(SaverITCountsTest, FilesBeyondTheSongAreFlagged) {
	auto song = new_song();
	song->set_order(0, 0);
	song->set_order(1, 1);
	ITBytes b = save_bytes(song.get());
	auto back = new_song();
	ASSERT_EQ(load_bytes(b, back.get()), Loader::FILE_OK);
	EXPECT_FALSE(loader->get_song_does_not_fit());
	// an order naming pattern 210, which no song holds
	b.data[0xC0 + 1] = 210;
	testing::internal::CaptureStdout();
	ASSERT_EQ(load_bytes(b, back.get()), Loader::FILE_OK);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(loader->get_song_does_not_fit());
	EXPECT_NE(out.find("(patterns)"), std::string::npos) << out;
	// 120 instruments
	b.put16(0x22, 120);
	testing::internal::CaptureStdout();
	load_bytes(b, back.get());
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(loader->get_song_does_not_fit());
}

// IT has no key off beside a note: the cell keeps the rest
// Key off on a later tick: beside a note the format cannot hold it; without
// one it comes back as a note-off delayed to that tick.
TEST_F(SaverITCountsTest, KeyOffCommandsAsTheFormatHoldsThem) {
	struct Case {
		Note cell;
		Note back;
	};
	const Case cases[] = {
		{ Note(60, 0, 40, CMD_KEY_OFF, 3), Note(60, 0, 40) },
		{ Note(Note::EMPTY, 0, 40, CMD_KEY_OFF, 3), Note(Note::OFF, 0, 40, CMD_S, 0xD3) },
		{ Note(Note::EMPTY, 255, 255, CMD_KEY_OFF, 0x20), Note(Note::OFF, 255, 255, CMD_S, 0xDF) },
		{ Note(Note::EMPTY, 255, 30, CMD_KEY_OFF, 0), Note(Note::OFF, 255, 30) },
	};
	for (const Case &c : cases) {
		auto song = new_song();
		song->set_order(0, 0);
		song->get_pattern(0)->set_note(0, 0, c.cell);
		auto back = new_song();
		ASSERT_EQ(load_bytes(save_bytes(song.get()), back.get()), Loader::FILE_OK);
		EXPECT_EQ(back->get_pattern(0)->get_note(0, 0), c.back) << (int)c.cell.note << " " << (int)c.cell.parameter;
	}
}

} // namespace
