#ifndef S3M_TEST_WRITER_H
#define S3M_TEST_WRITER_H

// Fixture builders for the S3M, MOD and WAV tests, the shared test set-up
// (memory pool, sample store, one file object) and the module corpus index.

#include <memory>
#include "test_sample_store.h"
#include "drivers/file_access.h"
#include "it_test_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class Song;

// everything here lives in its own namespace: all fileio tests link into one program
namespace format_fixtures {

/* S3M */

struct S3MSampleDesc {
	uint8_t type = 1;
	const char *name = "";
	uint32_t length = 0; // frames
	uint32_t loop_begin = 0;
	uint32_t loop_end = 0;
	uint8_t volume = 64;
	uint8_t flags = 0; // 1 loop, 2 stereo, 4 16-bit
	uint32_t c2spd = 8363;
	bool scrs = true;
	bool zero_pointer = false; // parapointer 0, no header written
	std::vector<uint8_t> data; // as stored in the file
};

struct S3MDesc {
	const char *name = "s3m song";
	uint16_t flags = 0;
	uint16_t ffi = 2;
	uint8_t global_volume = 64;
	uint8_t speed = 6;
	uint8_t tempo = 125;
	uint8_t master_volume = 0xB0;
	uint8_t pan_flag = 252;
	std::vector<uint8_t> orders;
	std::vector<S3MSampleDesc> samples;
	std::vector<std::vector<uint8_t>> patterns; // packed rows; empty = parapointer 0
	std::vector<uint8_t> channel_settings; // 32 bytes; empty: channel c < 16 is c, the rest unused
	std::vector<uint8_t> pans; // the 32-byte pan table; empty: 0x20 | (c & 15)
	// counts written to the header when not -1 (tables keep their real size)
	int ins_num_override = -1;
	int pat_num_override = -1;
};

struct S3MLayout {
	std::vector<uint32_t> sample_headers; // 0 for no header
	std::vector<uint32_t> sample_data;
	std::vector<uint32_t> patterns;
};

std::vector<uint8_t> s3m_build(const S3MDesc &p_desc, S3MLayout *r_layout = nullptr);

// One packed entry; -1 leaves a field out (note and instrument go together).
void s3m_entry(std::vector<uint8_t> &r_rows, int p_channel, int p_note, int p_instrument, int p_volume = -1,
		int p_command = -1, int p_parameter = 0);
void s3m_end_row(std::vector<uint8_t> &r_rows, int p_count = 1);

/* MOD */

struct ModSampleDesc {
	const char *name = "";
	uint16_t length_words = 0;
	uint8_t finetune = 0;
	uint8_t volume = 64;
	uint16_t loop_start = 0; // words
	uint16_t loop_length = 1; // words
	std::vector<int8_t> data; // length_words * 2 bytes
	std::vector<uint8_t> stored; // written instead of data when not empty (packed data)
};

struct ModDesc {
	const char *name = "mod song";
	const char *signature = "M.K.";
	int channels = 4; // channels a pattern block holds
	uint8_t song_length = 1;
	uint8_t restart = 127;
	uint8_t orders[128] = {};
	ModSampleDesc samples[31];
	std::vector<std::vector<uint32_t>> patterns; // 64 * channels cells each
};

std::vector<uint8_t> mod_build(const ModDesc &p_desc);
uint32_t mod_cell(int p_sample, int p_period, int p_effect, int p_parameter);
size_t mod_sample_data_pos(const ModDesc &p_desc);

/* WAV */

struct WavChunk {
	std::string id;
	std::vector<uint8_t> data;
};

// A RIFF WAVE file; p_data_size overrides the data chunk's size field.
std::vector<uint8_t> wav_build(int p_channels, int p_bits, uint32_t p_rate, const std::vector<uint8_t> &p_data,
		int64_t p_data_size = -1, int p_format_tag = 1);
// the same with the given chunks between the WAVE tag and the end
std::vector<uint8_t> wav_build_chunks(const std::vector<WavChunk> &p_chunks);
std::vector<uint8_t> wav_fmt(int p_channels, int p_bits, uint32_t p_rate, int p_format_tag = 1);

/* shared set-up */

class FormatTest : public ::testing::Test {
protected:
	std::unique_ptr<TestSampleStore> store;
	FileAccess file;
	std::vector<std::string> scratch;

	void SetUp() override;
	void TearDown() override;

	// a scratch file removed after the test (with its temporary twin)
	std::string path(const char *p_name);
	std::string write(const char *p_name, const std::vector<uint8_t> &p_bytes);
};

// A song holding a little of everything, to see that a failed load leaves it alone.
void fill_marker_song(Song *p_song);
void expect_marker_song(const Song &p_song);

/* module corpus */

struct CorpusEntry {
	std::string file; // relative to the modules folder, e.g. "s3m/x.s3m"
	int channels;
	int instruments;
	int samples;
};

std::string corpus_dir();
// entries of one format, empty when the corpus is absent
std::vector<CorpusEntry> corpus_entries(const char *p_format);

} // namespace format_fixtures

#endif
