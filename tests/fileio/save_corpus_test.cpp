// Real IT and XM modules through a load, a save and a reload: the saved file
// holds the same numbers of patterns, instruments and samples and the same
// name fields, byte for byte, as the original (as other players count and
// read them); a file that does not fit a song is flagged instead.

#include "corpus_index.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "fileio/loader_it.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_it.h"
#include "fileio/saver_xm.h"
#include "it_test_writer.h"
#include "mixer/sample_manager_mempool.h"
#include "song/song.h"
#include "tests/full_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

uint32_t le(const std::vector<uint8_t> &p_d, size_t p_at, int p_bytes) {
	uint32_t v = 0;
	for (int i = p_bytes - 1; i >= 0; i--)
		v = (v << 8) | (p_at + i < p_d.size() ? p_d[p_at + i] : 0);
	return v;
}

struct Contents {
	int patterns = 0, instruments = 0, samples = 0;
	std::vector<std::string> names; // instrument and sample name fields, in file order
};

Contents it_contents(const std::vector<uint8_t> &p_d) {
	Contents c;
	int orders = le(p_d, 0x20, 2);
	c.instruments = le(p_d, 0x22, 2);
	c.samples = le(p_d, 0x24, 2);
	c.patterns = le(p_d, 0x26, 2);
	// a song in sample mode names no instruments
	if (!(le(p_d, 0x2C, 2) & 4))
		c.instruments = 0;
	size_t table = 0xC0 + orders;
	for (int i = 0; i < c.instruments; i++)
		c.names.push_back(std::string((const char *)&p_d[le(p_d, table + 4 * i, 4) + 0x20], 26));
	size_t samples = table + 4 * le(p_d, 0x22, 2);
	for (int i = 0; i < c.samples; i++)
		c.names.push_back(std::string((const char *)&p_d[le(p_d, samples + 4 * i, 4) + 0x14], 26));
	return c;
}

Contents xm_contents(const std::vector<uint8_t> &p_d) {
	Contents c;
	c.patterns = le(p_d, 70, 2);
	c.instruments = le(p_d, 72, 2);
	size_t at = 60 + le(p_d, 60, 4);
	for (int p = 0; p < c.patterns; p++)
		at += le(p_d, at, 4) + le(p_d, at + 7, 2);
	for (int i = 0; i < c.instruments && at + 29 <= p_d.size(); i++) {
		c.names.push_back(std::string((const char *)&p_d[at + 4], 22));
		int count = le(p_d, at + 27, 2);
		c.samples += count;
		size_t header = at + le(p_d, at, 4);
		uint32_t data = 0;
		for (int s = 0; s < count; s++) {
			c.names.push_back(std::string((const char *)&p_d[header + 18], 22));
			data += le(p_d, header, 4);
			header += 40;
		}
		at = header + data;
	}
	return c;
}

struct SaveCorpusTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	FileAccess file;
	std::vector<std::string> scratch;
	void TearDown() override {
		for (const std::string &p : scratch)
			remove(p.c_str());
	}
};

TEST_F(SaveCorpusTest, CountsAndNamesSurviveASave) {
	int checked = 0, refused = 0;
	for (const char *format : { "it", "xm" }) {
		for (const CorpusRow &row : read_corpus_index(format)) {
			SCOPED_TRACE(row.file);
			bool xm = std::string(format) == "xm";
			std::vector<uint8_t> original = it_read_file(corpus_root() + "/" + row.file);
			ASSERT_FALSE(original.empty());
			std::string copy = it_scratch_path(xm ? "corpus.xm" : "corpus.it");
			scratch.push_back(copy);
			ASSERT_TRUE(it_write_file(copy, original));

			Song song;
			Loader_IT it_loader(&file);
			Loader_XM xm_loader(&file);
			Loader *loader = xm ? (Loader *)&xm_loader : (Loader *)&it_loader;
			testing::internal::CaptureStdout();
			Loader::Error loaded = loader->load_song(copy.c_str(), &song);
			std::string report = testing::internal::GetCapturedStdout();
			ASSERT_EQ(loaded, Loader::FILE_OK);
			if (loader->get_song_does_not_fit()) {
				// more than a song holds: only ever a file with more instruments
				EXPECT_GT(xm_contents(original).instruments, Song::MAX_INSTRUMENTS) << report;
				refused++;
				continue;
			}

			Saver_IT it_saver(&file);
			Saver_XM xm_saver(&file);
			testing::internal::CaptureStdout();
			Saver::Error saved = xm ? xm_saver.save_song(copy.c_str(), &song) : it_saver.save_song(copy.c_str(), &song);
			testing::internal::GetCapturedStdout();
			ASSERT_EQ(saved, Saver::SAVE_OK);
			std::vector<uint8_t> rewritten = it_read_file(copy);
			Contents a = xm ? xm_contents(original) : it_contents(original);
			Contents b = xm ? xm_contents(rewritten) : it_contents(rewritten);
			EXPECT_EQ(b.patterns, a.patterns);
			EXPECT_EQ(b.instruments, a.instruments);
			EXPECT_EQ(b.samples, a.samples);
			EXPECT_EQ(b.names, a.names);

			// and the rewrite loads back as it was saved
			Song again;
			testing::internal::CaptureStdout();
			EXPECT_EQ(loader->load_song(copy.c_str(), &again), Loader::FILE_OK);
			testing::internal::GetCapturedStdout();
			EXPECT_STREQ(again.get_name(), song.get_name());
			checked++;
		}
	}
	if (checked + refused == 0)
		SKIP_UNLESS_FULL_RUN("no modules beside the project");
	EXPECT_EQ(refused, 1); // the XM file with 128 instruments
}

} // namespace
