// Real IT modules made by other trackers: each loads, matches the counts
// listed for it, and survives a save and reload unchanged.

#include "corpus_index.h"
#include "it_song_fixture.h"
#include "tests/full_run.h"
#include "tests/mixer/peak_check.h"

#include <dirent.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

#ifndef PLUMO_SOURCE_DIR
#define PLUMO_SOURCE_DIR "."
#endif

const char *corpus_dir() {
	return PLUMO_SOURCE_DIR "/../shared/modules/it";
}

struct CorpusEntry {
	int channels;
	int instruments;
	int samples;
	bool instrument_mode;
};

// file name -> counts, from INDEX.tsv beside the folder
std::map<std::string, CorpusEntry> read_index() {
	std::map<std::string, CorpusEntry> res;
	for (const CorpusRow &r : read_corpus_index("it")) {
		CorpusEntry e;
		e.channels = r.channels;
		e.instruments = r.instruments;
		e.samples = r.samples;
		// The features text is searched for the word anywhere in it, not split into items.
		e.instrument_mode = r.features.find("instr-mode") != std::string::npos;
		// Drops the leading "it/", so "it/a.it" is stored as "a.it", the form in which readdir
		// gives the names.
		res[r.file.substr(3)] = e;
	}
	return res;
}

using ITCorpusTest = ITSongTest;

TEST_F(ITCorpusTest, EveryModuleLoadsSavesAndReloads) {
	DIR *dir = opendir(corpus_dir());
	if (!dir)
		SKIP_UNLESS_FULL_RUN("no module corpus at " << corpus_dir());
	std::vector<std::string> files;
	while (dirent *d = readdir(dir)) {
		std::string name = d->d_name;
		// The size test keeps a bare ".it" out and stops the subtraction from wrapping on shorter
		// names.
		if (name.size() > 3 && name.compare(name.size() - 3, 3, ".it") == 0)
			files.push_back(name);
	}
	closedir(dir);
	// readdir promises no order; sorting makes runs and their failures repeatable.
	std::sort(files.begin(), files.end());
	std::map<std::string, CorpusEntry> index = read_index();
	// A folder that exists but holds no module is a failure, unlike a missing folder.
	ASSERT_FALSE(files.empty());

	for (const std::string &name : files) {
		SCOPED_TRACE(name);
		std::string src = std::string(corpus_dir()) + "/" + name;
		auto song = new_song();
		testing::internal::CaptureStdout();
		Loader::Error err = loader->load_song(src.c_str(), song.get());
		std::string log = testing::internal::GetCapturedStdout();
		// ends the whole test, so the modules after a failing one are not tried.
		ASSERT_EQ(err, Loader::FILE_OK) << log;
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			Sample_ID id = song->get_sample(i)->get_sample_id();
			if (!id.is_null()) {
				EXPECT_TRUE(peaks_match_frames(SampleManager::get_singleton(), id)) << "sample " << i;
			}
		}

		// header counts as the file states them
		ITBytes head{ it_read_file(src) };
		int smp_num = head.get16(0x24), ins_num = head.get16(0x22);
		int highest_sample = 0;
		for (int i = 0; i < 99; i++) {
			// A slot counts if it has data or a name, and the last such slot gives the count:
			// slots 0 and 4 in use make 5.
			const Sample *s = song->get_sample(i);
			if (!s->get_sample_id().is_null() || s->get_name()[0])
				highest_sample = i + 1;
		}
		EXPECT_LE(highest_sample, smp_num);
		int highest_instrument = 0;
		for (int i = 0; i < Song::MAX_INSTRUMENTS; i++) {
			Instrument *ins = song->get_instrument(i);
			if (!ins->is_empty() || ins->get_name()[0])
				highest_instrument = i + 1;
		}
		auto it = index.find(name);
		if (it != index.end()) {
			EXPECT_EQ(highest_sample, it->second.samples);
			EXPECT_EQ(song->get_used_channel_count(), it->second.channels);
			EXPECT_EQ(song->get_use_instruments(), it->second.instrument_mode);
			if (song->get_use_instruments()) {
				// trailing instruments without name or notes are not counted
				EXPECT_LE(highest_instrument, it->second.instruments);
				EXPECT_GT(highest_instrument, 0);
			}
		} else {
			ADD_FAILURE() << "not in INDEX.tsv";
		}
		// every sample the file says has data got it
		uint32_t table = 0xC0 + head.get16(0x20) + 4 * ins_num;
		for (int i = 0; i < smp_num && i < 99; i++) {
			// The sample offsets follow the 0xC0 header bytes, one byte per order and four per
			// instrument: 10 orders and 2 instruments put the table at 192 + 10 + 8 = 210.
			uint32_t h = head.get32(table + 4 * i);
			// Data is expected if flag 1 is set and the length is not 0, except where flags 4 and
			// 8 (stereo and compressed) are both set: such a sample must load without data.
			bool has = (head.data[h + 0x12] & 1) && head.get32(h + 0x30) > 0 && !(head.data[h + 0x12] & 8 && head.data[h + 0x12] & 4);
			EXPECT_EQ(!song->get_sample(i)->get_sample_id().is_null(), has) << "sample " << i;
			if (has) {
				EXPECT_EQ(SampleManager::get_singleton()->get_size(song->get_sample(i)->get_sample_id()), (int)head.get32(h + 0x30)) << "sample " << i;
			}
		}

		// The lossy comparison passes over what a file need not keep, such as the lengths of
		// trailing empty patterns. Equal bytes from the second save then show that a reloaded song
		// is written the same way again.
		ITBytes first = save_bytes(song.get(), "corpus.it");
		auto loaded = new_song();
		ASSERT_EQ(load_bytes(first, loaded.get()), Loader::FILE_OK);
		expect_songs_equal(*song, *loaded, true);
		ITBytes second = save_bytes(loaded.get(), "corpus2.it");
		EXPECT_TRUE(first.data == second.data);
	}
}

} // namespace
