#ifndef IT_SONG_FIXTURE_H
#define IT_SONG_FIXTURE_H

// Shared fixture of the IT loader and saver tests: the memory pool and
// sample store, one file object, the loader and saver on it, songs built in
// the test and deep comparisons.

#include "drivers/file_access.h"
#include "fileio/loader_it.h"
#include "fileio/saver_it.h"
#include "song/song.h"
#include "it_test_writer.h"
#include "test_sample_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ITSongTest : public ::testing::Test {
protected:
	std::unique_ptr<TestSampleStore> store;
	FileAccess file;
	std::unique_ptr<Loader_IT> loader;
	std::unique_ptr<Saver_IT> saver;
	std::vector<std::string> scratch;

	void SetUp() override;
	void TearDown() override;

	// a scratch file removed after the test (with its temporary twin)
	std::string path(const char *p_name);

	// saves p_song to a scratch .it file and returns the bytes written
	ITBytes save_bytes(Song *p_song, const char *p_name = "song.it");
	// loads bytes as a song; the result code of the loader
	Loader::Error load_bytes(const ITBytes &p_bytes, Song *p_song, const char *p_name = "load.it");
	Loader::Error load_bytes(const std::vector<uint8_t> &p_bytes, Song *p_song, const char *p_name = "load.it");
};

std::unique_ptr<Song> new_song();

// Gives the slot new data with a deterministic wave.
void make_sample_data(Sample *p_sample, bool p_16bits, bool p_stereo, int p_frames, int p_loop_type, int p_loop_begin,
		int p_loop_end, int p_c5, unsigned p_seed);

// A song using every part of the model that the IT file holds.
void build_rich_song(Song *p_song);

// Deep comparison. p_lossy skips what an IT file does not keep of a song
// loaded from elsewhere: envelope carry flags, instruments that map nothing,
// and the length of empty patterns.
void expect_songs_equal(Song &p_a, Song &p_b, bool p_lossy = false);
void expect_samples_equal(const Sample &p_a, const Sample &p_b);
void expect_instruments_equal(const Instrument &p_a, const Instrument &p_b, bool p_lossy = false);

#endif
