#ifndef XM_FIXTURE_H
#define XM_FIXTURE_H

// Shared pieces of the XM tests: a writer of small XM and XI files, the
// fixture with the memory pool, sample store, loader and saver, and a
// comparison of songs over what an XM file holds.

#include "test_sample_store.h"
#include "drivers/file_access.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_xm.h"
#include "song/song.h"
#include "it_test_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct XMSampleDesc {
	std::vector<int> values; // frames, as 8- or 16-bit values
	bool is16 = false;
	uint32_t loop_start = 0; // bytes
	uint32_t loop_length = 0; // bytes
	uint8_t volume = 64;
	int8_t finetune = 0;
	uint8_t loop_type = 0;
	uint8_t pan = 128;
	int8_t relative_note = 0;
	std::string name;
	int32_t length_bytes = -1; // -1: as the values need
	uint32_t header_size = 40; // bytes the header takes in the file
	int extra_data_bytes = 0; // stray bytes after the data that the length counts
};

struct XMInstrumentDesc {
	std::string name;
	std::vector<XMSampleDesc> samples;
	uint8_t note_map[96] = {};
	std::vector<std::pair<int, int>> volume_points;
	std::vector<std::pair<int, int>> pan_points;
	int volume_count = -1; // -1: the number of points given
	int pan_count = -1;
	uint8_t volume_sustain = 0, volume_loop_start = 0, volume_loop_end = 0;
	uint8_t pan_sustain = 0, pan_loop_start = 0, pan_loop_end = 0;
	uint8_t volume_type = 0, pan_type = 0;
	uint16_t fadeout = 0;
	uint8_t vibrato[4] = {}; // type, sweep, depth, rate
	uint32_t header_size = 0; // 0: 263 with samples, 29 without
	uint32_t sample_header_size = 40;
};

struct XMPatternDesc {
	uint16_t rows = 64;
	std::vector<uint8_t> packed;
	uint32_t header_length = 0; // 0: the version's own (9, 8 for 0x0102)
	int packed_size = -1; // -1: the size of packed
};

struct XMSongDesc {
	std::string name = "test";
	// 0x0102 and 0x0103 put every sample's data after the patterns, which
	// follow the instruments; 0x0102 counts pattern rows in a byte, less one
	uint16_t version = 0x0104;
	uint16_t channels = 4;
	uint16_t flags = 1;
	uint16_t speed = 6;
	uint16_t tempo = 125;
	std::vector<uint8_t> orders = { 0 };
	int song_length = -1; // -1: orders.size()
	uint32_t header_size = 276;
	int pattern_count = -1; // -1: patterns.size()
	int instrument_count = -1;
	std::vector<XMPatternDesc> patterns;
	std::vector<XMInstrumentDesc> instruments;
};

// Packs one cell the way the XM format stores it, with only the given fields.
std::vector<uint8_t> xm_cell(int p_note, int p_instrument = -1, int p_volume = -1, int p_effect = -1, int p_parameter = -1);

ITBytes xm_song_bytes(const XMSongDesc &p_song);
void xm_instrument_body(ITBytes &r_bytes, const XMInstrumentDesc &p_ins, bool p_xi);
ITBytes xi_bytes(const XMInstrumentDesc &p_ins);

class XMTest : public ::testing::Test {
protected:
	std::unique_ptr<TestSampleStore> store;
	FileAccess file;
	std::unique_ptr<Loader_XM> loader;
	std::unique_ptr<Saver_XM> saver;
	std::vector<std::string> scratch;

	void SetUp() override;
	void TearDown() override;

	std::string path(const char *p_name);
	Loader::Error load(const ITBytes &p_bytes, Song *p_song, const char *p_name = "load.xm");
	Loader::Error load_xi(const ITBytes &p_bytes, Song *p_song, int p_instrument, const char *p_name = "load.xi");
	// saves to a scratch .xm file and returns its bytes; stdout is captured
	ITBytes save(Song *p_song, Saver::Error *r_err = nullptr, const char *p_name = "save.xm");
	// save then load into a new song
	std::unique_ptr<Song> cycle(Song *p_song);
};

std::unique_ptr<Song> xm_new_song();
void xm_make_sample(Sample *p_sample, bool p_16bits, int p_frames, int p_loop_type, int p_loop_begin, int p_loop_end, int p_c5, unsigned p_seed, bool p_stereo = false);
// compares what an XM file holds: orders, patterns, instruments (note map,
// envelopes, fadeout), samples (data of the first channel, loops, rate,
// volume, pan, name) and the song variables XM keeps
void xm_expect_songs_equal(Song &p_a, Song &p_b);
// a fingerprint of the song for quick equality checks
std::string xm_song_digest(Song &p_song);

#endif
