// Loads read the whole file apart from the song and take what they read in
// one short hold of the audio lock, however long the file; a load that fails
// or is refused leaves the song as it was. A hold is measured by the frames
// the store moves in it, which no load on the machine changes.

#include "core/audio_lock.h"
#include "core/sound_driver.h"
#include "core/sound_driver_manager.h"
#include "drivers/file_access.h"
#include "fileio/format_registry.h"
#include "fileio/loader_it.h"
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "fileio/loader_wav.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_it.h"
#include "fileio/saver_wav.h"
#include "fileio/saver_xm.h"
#include "it_test_writer.h"
#include "song/song.h"
#include "song/song_fingerprint.h"
#include "test_sample_store.h"
#include "xm_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int LONG_FRAMES = 1 << 24;
const int MOST_FRAMES = SampleManager::WRITE_STEP_FRAMES; // one step of a write

// A sound driver that takes the song's fingerprint each time the audio lock
// is taken and let go at the outermost level: what the audio thread could
// see between two holds. Registered for its life.
class SongWatch : public SoundDriver {
	int level = 0;

public:
	const Song *song = nullptr;
	std::vector<uint64_t> seen; // at each outermost take, then release

	void lock() override {
		if (level++ == 0 && song)
			seen.push_back(song_fingerprint(*song));
	}
	void unlock() override {
		if (--level == 0 && song)
			seen.push_back(song_fingerprint(*song));
	}
	const char *get_name() override { return "SongWatch"; }
	int get_output_peak_left() override { return 0; }
	int get_output_peak_right() override { return 0; }
	bool is_active() override { return true; }
	bool init() override { return false; }
	void finish() override {}
	void set_params(SoundDriverParams *) override {}

	// the holds inside which the song changed; -1 when it changed between holds
	int changing_holds() const {
		int changes = 0;
		for (size_t i = 0; i + 1 < seen.size(); i++) {
			if (seen[i] == seen[i + 1])
				continue;
			if (i % 2 == 1)
				return -1;
			changes++;
		}
		return changes;
	}

	SongWatch() { SoundDriverManager::register_driver(this); }
	~SongWatch() override { SoundDriverManager::unregister_driver(this); }
};

class LoadHoldTest : public ::testing::Test {
protected:
	std::unique_ptr<TestSampleStore> store;
	FileAccess file;
	std::unique_ptr<FormatRegistry> formats;
	std::vector<std::string> scratch;

	void SetUp() override {
		store.reset(new TestSampleStore);
		formats.reset(new FormatRegistry);
		formats->add_loader(new Loader_IT(&file));
		formats->add_loader(new Loader_XM(&file));
		formats->add_loader(new Loader_WAV(&file));
		formats->add_loader(new Loader_S3M(&file));
		formats->add_loader(new Loader_MOD(&file));
		formats->add_saver(new Saver_IT(&file));
		formats->add_saver(new Saver_XM(&file));
		formats->add_saver(new Saver_WAV(&file));
	}
	void TearDown() override {
		AudioLockProbe::set_enabled(false);
		for (const std::string &p : scratch)
			remove(p.c_str());
		formats.reset();
		store.reset();
	}

	SampleManager &sm() { return store->samples; }
	std::string path(const char *p_name) {
		std::string p = it_scratch_path(p_name);
		scratch.push_back(p);
		return p;
	}

	static std::vector<int16_t> wave(int p_frames, int p_seed) {
		std::vector<int16_t> w((size_t)p_frames);
		for (size_t i = 0; i < w.size(); i++)
			w[i] = (int16_t)((i * 7919 + (size_t)p_seed * 131) % 50001 - 25000);
		return w;
	}
	// 16-bit mono data of p_frames frames with a forward loop over its second half
	void give_data(Sample *p_sample, int p_frames, int p_seed, const char *p_name) {
		p_sample->reset();
		Sample_ID id = sm().create(true, false, p_frames);
		ASSERT_FALSE(id.is_null());
		std::vector<int16_t> w = wave(p_frames, p_seed);
		sm().write_frames(id, 0, p_frames, w.data());
		sm().set_c5_freq(id, 22050);
		sm().set_loop_begin(id, p_frames / 2);
		sm().set_loop_end(id, p_frames);
		sm().set_loop_type(id, SampleManager::LOOP_FORWARD);
		p_sample->set_sample_id(id);
		p_sample->set_name(p_name);
	}
	std::vector<int16_t> frames_of(const Sample *p_sample) {
		Sample_ID id = p_sample->get_sample_id();
		std::vector<int16_t> out((size_t)sm().get_size(id));
		if (!out.empty())
			sm().read_frames(id, 0, (int)out.size(), out.data());
		return out;
	}

	// The most frames the store moved in one hold of the audio lock during
	// p_action; p_prepare sets the scene first.
	int most_frames_held(const std::function<void()> &p_prepare, const std::function<void()> &p_action) {
		p_prepare();
		AudioLockProbe::set_enabled(true);
		p_action();
		int most = AudioLockProbe::get_most_frames_in_a_hold();
		AudioLockProbe::set_enabled(false);
		return most;
	}

	// a song in instrument mode: a long sample in slot 0, instrument 0
	// playing it on every note, a pattern with a few notes
	void make_long_song(Song *p_song) {
		p_song->clear(true, true, true, true);
		p_song->set_name("long one");
		p_song->set_use_instruments(true);
		give_data(p_song->get_sample(0), LONG_FRAMES, 1, "long wave");
		Instrument *ins = p_song->get_instrument(0);
		ins->set_name("long instrument");
		for (int n = 0; n < Note::NOTES; n++)
			ins->set_sample_number((uint8_t)n, 0);
		p_song->set_order(0, 0);
		Note cell;
		cell.note = 60;
		cell.instrument = 0;
		for (int row = 0; row < 64; row += 8)
			p_song->get_pattern(0)->set_note((uint8_t)(row / 8), (uint16_t)row, cell);
	}
};

TEST_F(LoadHoldTest, ASampleFileTakesItsSlotInOneShortHold) {

	Song source;
	give_data(source.get_sample(0), LONG_FRAMES, 1, "long");
	const std::vector<int16_t> expected = frames_of(source.get_sample(0));

	for (const char *name : { "long.wav", "long.its" }) {
		SCOPED_TRACE(name);
		std::string p = path(name);
		ASSERT_EQ(formats->save_sample(p.c_str(), source.get_sample(0)), Saver::SAVE_OK);

		// the slot holds long data of its own, which the load frees
		Song song;
		Loader::Error err = Loader::FILE_UNRECOGNIZED;
		Sample *slot = song.get_sample(4);
		EXPECT_LE(most_frames_held([&] { give_data(slot, LONG_FRAMES / 2, 2, "old"); },
						  [&] { err = formats->load_sample(p.c_str(), slot); }),
				MOST_FRAMES);
		ASSERT_EQ(err, Loader::FILE_OK);
		EXPECT_EQ(frames_of(slot), expected);
		EXPECT_EQ(sm().get_c5_freq(slot->get_sample_id()), 22050);
		EXPECT_NE(std::string(slot->get_name()), "old");
	}
}

TEST_F(LoadHoldTest, AnInstrumentFileTakesItsSlotsInOneShortHold) {

	Song source;
	make_long_song(&source);
	const std::vector<int16_t> expected = frames_of(source.get_sample(0));
	std::string iti = path("long.iti");
	ASSERT_EQ(formats->save_instrument(iti.c_str(), &source, 0), Saver::SAVE_OK);

	XMInstrumentDesc xi;
	xi.name = "long xi";
	xi.samples.resize(1);
	xi.samples[0].is16 = true;
	xi.samples[0].name = "long xi wave";
	xi.samples[0].values.assign(expected.begin(), expected.end());
	xi.volume_points = { { 0, 64 }, { 10, 32 } };
	std::string xi_path = path("long.xi");
	ASSERT_TRUE(it_write_file(xi_path, xi_bytes(xi).data));

	const struct {
		const char *file;
		const char *instrument_name;
	} cases[] = {
		{ iti.c_str(), "long instrument" },
		{ xi_path.c_str(), "long xi" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.file);
		// slot 0 is taken, slot 1 is the first free one
		Song song;
		give_data(song.get_sample(0), 100, 3, "taken");
		Loader::Error err = Loader::FILE_UNRECOGNIZED;
		EXPECT_LE(most_frames_held([] {}, [&] { err = formats->load_instrument(c.file, &song, 7); }), MOST_FRAMES);
		ASSERT_EQ(err, Loader::FILE_OK);
		Instrument *ins = song.get_instrument(7);
		EXPECT_STREQ(ins->get_name(), c.instrument_name);
		EXPECT_EQ(ins->get_sample_number(60), 1);
		EXPECT_EQ(frames_of(song.get_sample(1)), expected);
		EXPECT_EQ(sm().get_size(song.get_sample(0)->get_sample_id()), 100);
	}
}

TEST_F(LoadHoldTest, ASongFileReplacesTheSongInOneShortHold) {

	Song source;
	make_long_song(&source);
	const std::vector<int16_t> expected = frames_of(source.get_sample(0));

	for (const char *name : { "long.it", "long.xm" }) {
		SCOPED_TRACE(name);
		std::string p = path(name);
		ASSERT_EQ(formats->save_song(p.c_str(), &source), Saver::SAVE_OK);

		// the song replaced holds long data of its own, freed by the load
		Song song;
		give_data(song.get_sample(3), LONG_FRAMES / 2, 2, "old");
		Note cell;
		cell.note = 40;
		song.get_pattern(5)->set_note(0, 1, cell);
		Loader::Error err = Loader::FILE_UNRECOGNIZED;
		EXPECT_LE(most_frames_held([] {}, [&] { err = formats->load_song(p.c_str(), &song); }), MOST_FRAMES);
		ASSERT_EQ(err, Loader::FILE_OK);
		EXPECT_STREQ(song.get_name(), "long one");
		EXPECT_EQ(frames_of(song.get_sample(0)), expected);
		EXPECT_TRUE(song.get_sample(3)->get_sample_id().is_null());
		EXPECT_EQ(song.get_pattern(0)->get_note(1, 8).note, 60);
		EXPECT_TRUE(song.get_pattern(0)->get_note(0, 1).is_empty());
		EXPECT_TRUE(song.get_pattern(5)->is_empty());
		EXPECT_EQ(song.get_instrument(0)->get_sample_number(60), 0);
	}
}

// The song that takes a loaded one holds exactly what the loaded one held.
// Patterns and sample data change owner, nothing is copied in the hold: the
// target's old ones go with the loaded song, to be freed after it.
TEST_F(LoadHoldTest, ReplacingASongMovesPatternsAndDataInsteadOfCopying) {

	auto fill = [&](Song *p_song, int p_seed) {
		p_song->set_name(p_seed == 1 ? "one" : "two");
		p_song->set_message(p_seed == 1 ? "first message" : "second");
		p_song->set_tempo(100 + p_seed);
		p_song->set_speed(3 + p_seed);
		p_song->set_use_instruments(p_seed == 1);
		p_song->set_channel_pan(5, (unsigned)(10 + p_seed));
		p_song->set_chorus_depth_ms10(20 + p_seed);
		p_song->set_reverb_mode(p_seed);
		p_song->set_order(0, (uint8_t)p_seed);
		p_song->set_order(1, Song::ORDER_BREAK);
		give_data(p_song->get_sample(p_seed), LONG_FRAMES / 4, p_seed, "data");
		p_song->get_sample(p_seed + 10)->set_name("no data");
		p_song->get_instrument(p_seed)->set_name("instrument");
		p_song->get_instrument(p_seed)->set_volume_fadeout(p_seed * 10);
		Note cell;
		cell.note = (uint8_t)(30 + p_seed);
		cell.command = 4;
		cell.parameter = (uint8_t)p_seed;
		for (int p = 0; p < Song::MAX_PATTERNS; p += 7) {
			p_song->get_pattern(p)->set_length((uint16_t)(32 * p_seed));
			for (int row = 0; row < 32; row++)
				p_song->get_pattern(p)->set_note((uint8_t)(row % 64), (uint16_t)(row * p_seed), cell);
		}
	};

	Song target, loaded;
	fill(&target, 1);
	fill(&loaded, 2);
	const uint64_t loaded_content = song_fingerprint(loaded);
	const Sample_ID old_data = target.get_sample(1)->get_sample_id();
	const Sample_ID new_data = loaded.get_sample(2)->get_sample_id();
	EXPECT_LE(most_frames_held([] {}, [&] { loader_replace_song(&target, &loaded); }), MOST_FRAMES);
	EXPECT_EQ(song_fingerprint(target), loaded_content);
	EXPECT_STREQ(target.get_message(), "second");
	EXPECT_EQ(target.get_tempo(), 102);
	EXPECT_TRUE(target.get_sample(2)->get_sample_id() == new_data);

	// the loaded song now holds the target's old patterns and data
	EXPECT_EQ(loaded.get_pattern(7)->get_length(), 32);
	EXPECT_EQ(loaded.get_pattern(7)->get_note(5, 5).note, 31);
	EXPECT_TRUE(loaded.get_sample(1)->get_sample_id() == old_data);
	EXPECT_STREQ(loaded.get_sample(11)->get_name(), "no data");
	loaded.clear(true, true, true, true);
	EXPECT_FALSE(sm().check(old_data));
	EXPECT_EQ(song_fingerprint(target), loaded_content);
}

// The audio thread sees the song as it was or as loaded, nothing between:
// every kind of load changes it inside one hold of the audio lock, and a
// failed one not at all.
TEST_F(LoadHoldTest, TheSongChangesInsideOneHold) {

	Song source;
	source.set_use_instruments(true);
	source.set_name("source");
	source.set_order(0, 0);
	give_data(source.get_sample(0), 300, 1, "first");
	give_data(source.get_sample(1), 200, 2, "second");
	// short patterns: the watch reads every cell at each hold
	Note cell;
	cell.note = 50;
	cell.instrument = 0;
	source.get_pattern(0)->set_length(4);
	source.get_pattern(0)->set_note(2, 2, cell);
	source.get_instrument(0)->set_name("both");
	for (int n = 0; n < Note::NOTES; n++)
		source.get_instrument(0)->set_sample_number((uint8_t)n, n < 60 ? 0 : 1);
	std::string its = path("w.its"), wav = path("w.wav"), iti = path("w.iti"), it = path("w.it"), xm = path("w.xm");
	ASSERT_EQ(formats->save_sample(its.c_str(), source.get_sample(0)), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_sample(wav.c_str(), source.get_sample(0)), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_instrument(iti.c_str(), &source, 0), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_song(it.c_str(), &source), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_song(xm.c_str(), &source), Saver::SAVE_OK);
	std::string xi_path = path("w.xi");
	XMInstrumentDesc xi;
	xi.name = "xi";
	xi.samples.resize(1);
	xi.samples[0].values = { 1, 2, 3, 4, 5 };
	xi.volume_points = { { 0, 64 }, { 10, 32 } };
	ASSERT_TRUE(it_write_file(xi_path, xi_bytes(xi).data));
	std::string cut_xm = path("cut.xm");
	std::vector<uint8_t> cut = it_read_file(xm);
	cut.resize(cut.size() - 10);
	it_write_file(cut_xm, cut);

	const struct {
		const char *name;
		std::function<Loader::Error(Song *)> load;
		Loader::Error expect;
	} cases[] = {
		{ "IT sample", [&](Song *s) { return formats->load_sample(its.c_str(), s->get_sample(5)); }, Loader::FILE_OK },
		{ "WAV sample over one with data", [&](Song *s) { return formats->load_sample(wav.c_str(), s->get_sample(0)); }, Loader::FILE_OK },
		{ "IT instrument", [&](Song *s) { return formats->load_instrument(iti.c_str(), s, 4); }, Loader::FILE_OK },
		{ "XM instrument", [&](Song *s) { return formats->load_instrument(xi_path.c_str(), s, 4); }, Loader::FILE_OK },
		{ "IT song", [&](Song *s) { return formats->load_song(it.c_str(), s); }, Loader::FILE_OK },
		{ "XM song", [&](Song *s) { return formats->load_song(xm.c_str(), s); }, Loader::FILE_OK },
		{ "XM song cut short", [&](Song *s) { return formats->load_song(cut_xm.c_str(), s); }, Loader::FILE_CORRUPTED },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Song song;
		give_data(song.get_sample(0), 100, 3, "old");
		song.get_pattern(3)->set_length(2);
		song.get_pattern(3)->set_note(1, 1, cell);
		const uint64_t before = song_fingerprint(song);
		SongWatch watch;
		ASSERT_EQ(SoundDriverManager::get_driver(), &watch);
		watch.song = &song;
		EXPECT_EQ(c.load(&song), c.expect);
		watch.song = nullptr;
		EXPECT_EQ(watch.changing_holds(), c.expect == Loader::FILE_OK ? 1 : 0);
		ASSERT_FALSE(watch.seen.empty());
		EXPECT_EQ(watch.seen.front(), before);
		EXPECT_EQ(watch.seen.back(), song_fingerprint(song));
	}
}

// Whatever kind of file fails or is refused, nothing of the song changes.
TEST_F(LoadHoldTest, AFailedOrRefusedLoadLeavesTheSongAsItWas) {

	Song source;
	give_data(source.get_sample(0), 3000, 1, "first");
	give_data(source.get_sample(1), 2000, 2, "second");
	source.set_use_instruments(true);
	source.set_order(0, 0);
	Note cell;
	cell.note = 60;
	cell.instrument = 0;
	source.get_pattern(0)->set_note(0, 0, cell);
	Instrument *two = source.get_instrument(0);
	two->set_name("two");
	for (int n = 0; n < Note::NOTES; n++)
		two->set_sample_number((uint8_t)n, n < 60 ? 0 : 1);

	std::string its = path("good.its"), wav = path("good.wav"), iti = path("good.iti"), it = path("good.it"), xm = path("good.xm");
	ASSERT_EQ(formats->save_sample(its.c_str(), source.get_sample(0)), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_sample(wav.c_str(), source.get_sample(0)), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_instrument(iti.c_str(), &source, 0), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_song(it.c_str(), &source), Saver::SAVE_OK);
	ASSERT_EQ(formats->save_song(xm.c_str(), &source), Saver::SAVE_OK);

	// a copy of p_good with p_change made to its bytes
	auto damaged = [&](const std::string &p_good, const char *p_name, const std::function<void(std::vector<uint8_t> &)> &p_change) {
		std::vector<uint8_t> bytes = it_read_file(p_good);
		p_change(bytes);
		std::string p = path(p_name);
		it_write_file(p, bytes);
		return p;
	};
	auto find = [](const std::vector<uint8_t> &p_bytes, const char *p_tag, size_t p_from) {
		for (size_t i = p_from; i + 4 <= p_bytes.size(); i++) {
			if (std::equal(p_tag, p_tag + 4, p_bytes.begin() + (long)i))
				return i;
		}
		return std::string::npos;
	};
	const std::string junk = damaged(wav, "junk.bin", [](std::vector<uint8_t> &b) { b.assign(200, 'j'); });

	enum Kind { SAMPLE, INSTRUMENT, SONG };
	const struct {
		const char *name;
		Kind kind;
		std::string file;
		Loader::Error expect;
	} cases[] = {
		{ "sample header cut short", SAMPLE, damaged(its, "short.its", [](std::vector<uint8_t> &b) { b.resize(60); }), Loader::FILE_CORRUPTED },
		{ "wave data past the end", SAMPLE, damaged(wav, "short.wav", [](std::vector<uint8_t> &b) { b.resize(b.size() - 100); }), Loader::FILE_CORRUPTED },
		{ "no sample file", SAMPLE, junk, Loader::FILE_UNRECOGNIZED },
		{ "second sample header broken", INSTRUMENT, damaged(iti, "broken.iti", [&](std::vector<uint8_t> &b) {
			 size_t first = find(b, "IMPS", 0);
			 size_t second = find(b, "IMPS", first + 1);
			 ASSERT_NE(second, std::string::npos);
			 b[second] = 'X';
		 }),
				Loader::FILE_CORRUPTED },
		{ "instrument record cut short", INSTRUMENT, damaged(iti, "short.iti", [](std::vector<uint8_t> &b) { b.resize(300); }), Loader::FILE_CORRUPTED },
		{ "no instrument file", INSTRUMENT, junk, Loader::FILE_UNRECOGNIZED },
		{ "IT song naming no sample header", SONG, damaged(it, "bad.it", [](std::vector<uint8_t> &b) {
			 // the first sample's offset, after the orders and instrument offsets
			 size_t entry = 0xC0 + (b[0x20] | b[0x21] << 8) + 4 * (b[0x22] | b[0x23] << 8);
			 std::fill(b.begin() + (long)entry, b.begin() + (long)entry + 4, 0);
		 }),
				Loader::FILE_CORRUPTED },
		{ "XM song cut in its samples", SONG, damaged(xm, "short.xm", [](std::vector<uint8_t> &b) { b.resize(b.size() - 10); }), Loader::FILE_CORRUPTED },
		{ "no song file", SONG, junk, Loader::FILE_UNRECOGNIZED },
	};

	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Song song;
		give_data(song.get_sample(0), 500, 4, "kept");
		song.get_sample(2)->set_name("empty, named");
		song.get_instrument(3)->set_name("kept instrument");
		song.get_instrument(3)->set_volume_fadeout(40);
		song.set_name("kept song");
		song.set_order(0, 1);
		song.get_pattern(1)->set_note(3, 3, cell);
		const uint64_t before = song_fingerprint(song);
		Loader::Error err = Loader::FILE_OK;
		testing::internal::CaptureStdout();
		if (c.kind == SAMPLE)
			err = formats->load_sample(c.file.c_str(), song.get_sample(2));
		else if (c.kind == INSTRUMENT)
			err = formats->load_instrument(c.file.c_str(), &song, 3);
		else
			err = formats->load_song(c.file.c_str(), &song);
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(err, c.expect);
		EXPECT_EQ(song_fingerprint(song), before);
	}
}

} // namespace
