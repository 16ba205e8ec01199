#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "fileio/loader_it.h"
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "fileio/loader_xm.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/full_run.h"

namespace {

struct Engine {
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
	std::unique_ptr<Song> song;
	std::unique_ptr<Mixer_Soft> mixer;
	std::unique_ptr<Player> player;

	Engine() {
		song.reset(new Song);
		mixer.reset(new Mixer_Soft);
		player.reset(new Player(mixer.get(), song.get()));
	}
	~Engine() {
		player.reset();
		mixer.reset();
		song.reset();
	}

	void make_sample(int p_slot, int p_frames, bool p_loop) {
		Sample_ID id = samples.create(true, false, p_frames);
		ASSERT_FALSE(id.is_null());
		std::vector<int16_t> data(p_frames);
		for (int i = 0; i < p_frames; i++) {
			data[i] = (int16_t)((i % 100) < 50 ? 12000 : -12000);
		}
		samples.store_data(id, 0, data.data(), p_frames);
		samples.set_c5_freq(id, 44100);
		if (p_loop) {
			samples.set_loop_begin(id, 0);
			samples.set_loop_end(id, p_frames);
			samples.set_loop_type(id, SampleManager::LOOP_FORWARD);
		}
		song->get_sample(p_slot)->set_sample_id(id);
	}

	// renders until the song ends or p_max_frames; returns the frames and the peak
	int render(int p_max_frames, int32_t &r_peak, bool p_stop_at_end = true) {
		int frames = 0;
		r_peak = 0;
		while (frames < p_max_frames) {
			if (p_stop_at_end && player->song_end_reached()) {
				break;
			}
			int n = mixer->process(1024);
			if (n <= 0) {
				break;
			}
			const int32_t *buffer = mixer->get_mix_buffer();
			for (int i = 0; i < n * 2; i++) {
				int32_t v = std::abs(buffer[i]);
				if (v > r_peak) {
					r_peak = v;
				}
			}
			frames += n;
		}
		return frames;
	}
};

} // namespace

TEST(PlayerMixerSoft, SongInMemoryRendersToItsEnd) {
	Engine e;
	e.make_sample(0, 4410, true);
	e.make_sample(1, 2000, false);
	Song *song = e.song.get();
	song->set_order(0, 0);
	song->set_order(1, 1);
	song->get_pattern(0)->set_length(4);
	song->get_pattern(1)->set_length(4);
	song->get_pattern(0)->set_note(0, 0, Note(60, 0, 255, 'H' - 'A', 0x44));
	song->get_pattern(0)->set_note(1, 1, Note(64, 1, 48));
	song->get_pattern(0)->set_note(2, 2, Note(67, 0, 255, 'D' - 'A', 0x04));
	song->get_pattern(1)->set_note(0, 0, Note(72, 0, 255, 'Z' - 'A', 0x40));
	song->get_pattern(1)->set_note(1, 2, Note(Note::CUT));
	e.mixer->set_mix_rate(44100);
	e.player->play_song();
	int32_t peak = 0;
	int frames = e.render(44100 * 5, peak);
	EXPECT_TRUE(e.player->song_end_reached());
	// the end is flagged once the last of 8 rows (6 ticks of 20 ms each) has played
	EXPECT_NEAR(frames, 44100 * 96 / 100, 1024);
	EXPECT_GT(peak, 1000);
	EXPECT_LE(peak, 8388607);
	EXPECT_EQ(e.player->get_current_order(), 0);
}

TEST(PlayerMixerSoft, InstrumentSongWithEnvelopesAndNewNoteActions) {
	Engine e;
	e.make_sample(0, 4410, true);
	Song *song = e.song.get();
	song->set_use_instruments(true);
	Instrument *ins = song->get_instrument(0);
	for (int n = 0; n < Note::NOTES; n++) {
		ins->set_sample_number((uint8_t)n, 0);
	}
	ins->set_new_note_action(Instrument::NNA_NOTE_CONTINUE);
	ins->set_volume_fadeout(32);
	Envelope *env = ins->get_volume_envelope();
	env->set_enabled(true);
	env->add_node(20, 16, false);
	env->set_sustain_loop_begin(0);
	env->set_sustain_loop_end(1);
	env->set_sustain_loop_enabled(true);
	ins->set_pitch_use_as_filter(true);
	Envelope *filter = ins->get_pitch_filter_envelope();
	filter->set_enabled(true);
	filter->set_node(0, 0, -32);
	song->set_order(0, 0);
	Pattern *p = song->get_pattern(0);
	p->set_length(16);
	for (int row = 0; row < 16; row++) {
		p->set_note(0, (uint16_t)row, Note((uint8_t)(48 + row), 0));
	}
	p->set_note(0, 15, Note(Note::OFF));
	e.player->play_song();
	int32_t peak = 0;
	e.render(44100 * 3, peak);
	EXPECT_TRUE(e.player->song_end_reached());
	EXPECT_GT(peak, 1000);
	EXPECT_GT(e.mixer->get_active_voice_count(), 0);
	e.player->stop();
	e.render(4096, peak, false);
	EXPECT_EQ(e.mixer->get_active_voice_count(), 0);
}

namespace {

std::string corpus_dir() {
	return std::string(PLUMO_SOURCE_DIR) + "/../shared/modules/";
}

// A song of the corpus as INDEX.tsv lists it.
struct CorpusSong {
	std::string file; // relative to the corpus folder
	int loader; // 0 IT, 1 S3M, 2 MOD, 3 XM
	int subsongs;
	double seconds_all_subsongs; // duration_openmpt_all_subsongs; -1 unknown
	double seconds_main_sequence; // duration_xmp, in whole seconds; -1 unknown
};

double parse_duration(const std::string &p_text) {
	int minutes = 0;
	double seconds = 0;
	if (sscanf(p_text.c_str(), "%d:%lf", &minutes, &seconds) == 2) {
		return minutes * 60 + seconds;
	}
	if (sscanf(p_text.c_str(), "%dmin%lfs", &minutes, &seconds) == 2) {
		return minutes * 60 + seconds;
	}
	return -1;
}

// The songs of INDEX.tsv in its order; empty without the corpus.
std::vector<CorpusSong> corpus_songs() {
	std::vector<CorpusSong> songs;
	FILE *index = fopen((corpus_dir() + "INDEX.tsv").c_str(), "r");
	if (!index) {
		return songs;
	}
	char line[8192];
	bool header = true;
	while (fgets(line, sizeof(line), index)) {
		if (header) {
			header = false;
			continue;
		}
		std::vector<std::string> fields;
		std::string field;
		for (char *c = line; *c && *c != '\n'; c++) {
			if (*c == '\t') {
				fields.push_back(field);
				field.clear();
			} else {
				field += *c;
			}
		}
		fields.push_back(field);
		if (fields.size() < 9) {
			continue;
		}
		const std::string &format = fields[1];
		int loader = format == "it" ? 0 : format == "s3m" ? 1 : format == "mod" ? 2 : format == "xm" ? 3 : -1;
		if (loader < 0) {
			continue;
		}
		songs.push_back({ fields[0], loader, atoi(fields[6].c_str()), parse_duration(fields[7]), parse_duration(fields[8]) });
	}
	fclose(index);
	return songs;
}

Loader::Error load_corpus_song(const CorpusSong &p_song, Song *p_into) {
	FileAccessWrapper *fa = FileAccessWrapper::create_func();
	std::unique_ptr<Loader> loader;
	switch (p_song.loader) {
		case 0: loader.reset(new Loader_IT(fa)); break;
		case 1: loader.reset(new Loader_S3M(fa)); break;
		case 2: loader.reset(new Loader_MOD(fa)); break;
		default: loader.reset(new Loader_XM(fa)); break;
	}
	Loader::Error err = loader->load_song((corpus_dir() + p_song.file).c_str(), p_into);
	loader.reset();
	delete fa;
	return err;
}

bool corpus_verbose() {
	return getenv("PLUMO_PLAYER_CORPUS_VERBOSE") != nullptr;
}

// Songs of one sub-song whose render is measured against duration_xmp, as
// a song of more sub-songs is, instead of duration_openmpt_all_subsongs.
struct LengthException {
	const char *file;
	const char *reason;
};

const LengthException MAIN_SEQUENCE_LENGTHS[] = {
	{ "xm/rafkill-song2.xm",
			"its last order names pattern 48 of 0..47: a render plays an empty pattern of 64 rows there, as xmp does, "
			"where the other reference skips the order" },
};

// How far a render may end from the length INDEX.tsv gives, as a part of
// it: the mixer rounds each tick to whole frames at 44100 Hz, where the
// reference counts at 48000 Hz (the corpus differs by up to 0.09%).
const double LENGTH_TOLERANCE = 0.001;
// duration_xmp is given in whole seconds
const double WHOLE_SECOND_TOLERANCE = 0.5;
// render limit: longer than any song of the corpus
const double RENDER_LIMIT_SECONDS = 900;
const int CORPUS_MIX_RATE = 44100;

// Seconds from the start of song play until a row is about to be played a
// second time in the same state (the song loops), counted by ticks. A row
// read is keyed by its pattern and row, the order shown after the read (a
// pending jump takes effect there) and the pattern-loop counters.
// r_frame_seconds counts each tick as whole frames at 48000 Hz, as the
// reference durations do. Ticks of patterns from p_absent_from on (the file
// does not store them) are left out of both counts.
double measure_song_seconds(Engine &p_engine, double p_limit_seconds, int p_absent_from, double &r_frame_seconds) {
	Player *player = p_engine.player.get();
	player->play_song();
	std::set<std::vector<int>> visited;
	double us = 0;
	long frames = 0;
	double played_us = 0; // counted or not
	int row_pattern = -1; // the pattern of the row playing
	while (played_us < p_limit_seconds * 1e6 && player->get_play_mode() != Player::PLAY_NOTHING) {
		int pattern = player->get_current_pattern();
		int row = player->get_current_row();
		std::vector<int> key;
		for (int i = 0; i < 64; i++) {
			key.push_back(player->get_channel(i).loop_count);
		}
		player->tick();
		int tempo = player->get_tempo(); // the interval set after the tick
		if (player->get_current_tick() == 1) { // this tick read a row
			key.push_back(player->get_current_order());
			key.push_back(pattern);
			key.push_back(row);
			if (!visited.insert(key).second) {
				break; // this row was played before in the same state
			}
			row_pattern = pattern;
		}
		played_us += 2500000 / tempo;
		if (row_pattern >= p_absent_from) {
			continue;
		}
		us += 2500000 / tempo;
		frames += 48000 * 5 / (2 * tempo);
	}
	r_frame_seconds = frames / 48000.0;
	return us / 1e6;
}

// Patterns an XM file stores: orders naming one above them play an empty
// pattern of 64 rows here, where the reference durations skip those orders
// (rafkill-song2's last order names pattern 48 of 0..47).
int xm_stored_patterns(const std::string &p_path) {
	const long PATTERN_COUNT_OFFSET = 70;
	FILE *f = fopen(p_path.c_str(), "rb");
	if (!f) {
		return 0;
	}
	unsigned char count[2] = { 0, 0 };
	bool read = fseek(f, PATTERN_COUNT_OFFSET, SEEK_SET) == 0 && fread(count, 1, 2, f) == 2;
	fclose(f);
	return read ? count[0] | count[1] << 8 : 0;
}

} // namespace

// Real modules from other trackers through the real mixer in render mode:
// nothing may read out of bounds or stall, each render ends by itself, and
// it ends where INDEX.tsv says the song does: the length of all sub-songs
// for a song of one, the main sequence's (the first sub-song, which is all
// a render plays) for a song of more, or a named exception.
TEST(PlayerMixerSoft, CorpusPlays) {
	std::vector<CorpusSong> songs = corpus_songs();
	if (songs.empty()) {
		SKIP_UNLESS_FULL_RUN("no module corpus");
	}
	FileAccess::make_default();
	int xm_played = 0;
	for (const CorpusSong &c : songs) {
		SCOPED_TRACE(c.file);
		Engine e;
		ASSERT_EQ(load_corpus_song(c, e.song.get()), Loader::FILE_OK);
		e.mixer->set_mix_rate(CORPUS_MIX_RATE);
		e.player->set_render_mode(true);
		e.player->play_song();
		int32_t peak = 0;
		e.render((int)(RENDER_LIMIT_SECONDS * CORPUS_MIX_RATE), peak);
		ASSERT_TRUE(e.player->song_end_reached()) << "the render did not end";
		double seconds = (double)e.player->get_render_end_frame() / CORPUS_MIX_RATE;

		bool main_sequence = c.subsongs != 1;
		const char *reason = main_sequence ? "more than one sub-song" : "";
		for (const LengthException &x : MAIN_SEQUENCE_LENGTHS) {
			if (c.file == x.file) {
				main_sequence = true;
				reason = x.reason;
			}
		}
		double expected = main_sequence ? c.seconds_main_sequence : c.seconds_all_subsongs;
		double tolerance = expected * LENGTH_TOLERANCE + (main_sequence ? WHOLE_SECOND_TOLERANCE : 0);
		if (corpus_verbose()) {
			printf("%-50s %9.3f s, INDEX %9.3f s, peak %d\n", c.file.c_str(), seconds, expected, peak);
		}
		ASSERT_GT(expected, 0) << "INDEX.tsv gives no length";
		EXPECT_NEAR(seconds, expected, tolerance) << reason;
		EXPECT_GT(peak, 0) << "nothing sounded";
		xm_played += c.loader == 3;
	}
	EXPECT_GT(xm_played, 0);
}

// Song lengths against the durations a reference player reports for the
// corpus: order walk, speed, tempo, breaks, jumps, loops and row delays.
TEST(PlayerMixerSoft, CorpusSongLengths) {
	std::vector<CorpusSong> songs = corpus_songs();
	if (songs.empty()) {
		SKIP_UNLESS_FULL_RUN("no module corpus");
	}
	FileAccess::make_default();
	int compared = 0;
	for (const CorpusSong &c : songs) {
		double expected = c.seconds_all_subsongs;
		if (c.subsongs != 1 || expected <= 0) {
			continue;
		}
		Engine e;
		Loader::Error err = load_corpus_song(c, e.song.get());
		EXPECT_EQ(err, Loader::FILE_OK) << c.file;
		if (err != Loader::FILE_OK) {
			continue;
		}
		double frame_seconds = 0;
		std::string path = corpus_dir() + c.file;
		int absent_from = c.loader == 3 ? xm_stored_patterns(path) : INT_MAX;
		double seconds = measure_song_seconds(e, expected * 2 + 60, absent_from, frame_seconds);
		if (corpus_verbose()) {
			printf("%-50s ours %8.3f (%8.3f in 48 kHz frames) reference %8.3f\n", c.file.c_str(), seconds,
					frame_seconds, expected);
		}
		double tolerance = expected * 0.005 > 0.5 ? expected * 0.005 : 0.5;
		EXPECT_NEAR(seconds, expected, tolerance) << c.file;
		// counted the reference's way the lengths agree to the millisecond
		EXPECT_NEAR(frame_seconds, expected, 0.002) << c.file;
		compared++;
	}
	EXPECT_GT(compared, 0);
}
