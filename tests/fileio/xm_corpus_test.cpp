// Real XM modules made by other trackers: each loads, matches the counts
// listed for it, and after one save and reload a second cycle changes
// nothing.

#include "corpus_index.h"
#include "tests/full_run.h"
#include "xm_fixture.h"
#include "tests/mixer/peak_check.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

#ifndef PLUMO_SOURCE_DIR
// Without a path from the build, the corpus is looked up relative to the working directory.
#define PLUMO_SOURCE_DIR "."
#endif

const char *corpus_dir() {
	return PLUMO_SOURCE_DIR "/../shared/modules/xm";
}

struct CorpusEntry {
	int channels = 0;
	int instruments = 0;
	int samples = 0;
};

// Keys are the listed file names less their first three characters, so they can match the bare
// names readdir gives. If a name is listed twice, the later row wins.
std::map<std::string, CorpusEntry> read_index() {
	std::map<std::string, CorpusEntry> res;
	for (const CorpusRow &r : read_corpus_index("xm")) {
		CorpusEntry e;
		e.channels = r.channels;
		e.instruments = r.instruments;
		e.samples = r.samples;
		res[r.file.substr(3)] = e;
	}
	return res;
}

// Looks at every slot, so gaps between samples don't matter.
int samples_with_data(Song &p_song) {
	int n = 0;
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		if (!p_song.get_sample(i)->get_sample_id().is_null())
			n++;
	}
	return n;
}

// Searches from the top and returns a count, not an index: if slot 4 is the last one named or in
// use, the result is 5, whatever gaps lie below. 0 means none.
int highest_named_or_mapped_instrument(Song &p_song) {
	for (int i = Song::MAX_INSTRUMENTS - 1; i >= 0; i--) {
		Instrument *ins = p_song.get_instrument(i);
		if (!ins->is_empty() || ins->get_name()[0])
			return i + 1;
	}
	return 0;
}

using XMCorpusTest = XMTest;

TEST_F(XMCorpusTest, EveryModuleLoadsWithItsCountsAndSurvivesSaving) {
	DIR *dir = opendir(corpus_dir());
	if (!dir)
		SKIP_UNLESS_FULL_RUN("no module corpus at " << corpus_dir());
	std::vector<std::string> files;
	while (dirent *d = readdir(dir)) {
		std::string name = d->d_name;
		// The size test comes first because size() - 3 would wrap on a shorter name. The match is
		// case-sensitive.
		if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0)
			files.push_back(name);
	}
	closedir(dir);
	// readdir promises no order; sorting keeps runs comparable.
	std::sort(files.begin(), files.end());
	std::map<std::string, CorpusEntry> index = read_index();
	// With no files the loop below would pass without testing anything.
	ASSERT_FALSE(files.empty());

	for (const std::string &name : files) {
		SCOPED_TRACE(name);
		// Must come before index[name], which would insert an entry of zeros for an unlisted file.
		ASSERT_TRUE(index.count(name)) << "not listed in INDEX.tsv";
		const CorpusEntry &e = index[name];
		std::string src = std::string(corpus_dir()) + "/" + name;

		auto song = xm_new_song();
		ASSERT_EQ(loader->load_song(src.c_str(), song.get()), Loader::FILE_OK);
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			Sample_ID id = song->get_sample(i)->get_sample_id();
			if (!id.is_null()) {
				EXPECT_TRUE(peaks_match_frames(SampleManager::get_singleton(), id)) << "sample " << i;
			}
		}
		EXPECT_TRUE(song->get_use_instruments());
		// Only an upper bound, as a module can declare channels its patterns leave unused.
		EXPECT_LE(song->get_used_channel_count(), e.channels);
		EXPECT_GT(song->get_used_channel_count(), 0);
		// The listed count may exceed what a song holds, so it is capped at the slots available.
		EXPECT_EQ(samples_with_data(*song), std::min(e.samples, (int)Song::MAX_SAMPLES));
		EXPECT_LE(highest_named_or_mapped_instrument(*song), std::min(e.instruments, (int)Song::MAX_INSTRUMENTS));
		EXPECT_GT(song->get_used_order_count(), 0);

		auto once = cycle(song.get());
		// samples that no note names are not written
		EXPECT_LE(samples_with_data(*once), samples_with_data(*song));
		EXPECT_GT(samples_with_data(*once), 0);
		// the corpus holds nothing the format cannot keep in its patterns
		// except commands it drops: every note survives
		for (int p = 0; p < Song::MAX_PATTERNS; p++) {
			Pattern *a = song->get_pattern(p);
			Pattern *b = once->get_pattern(p);
			if (a->is_empty())
				continue;
			// Equal lengths are asserted first because the row loop reads both patterns up to a's
			// length.
			ASSERT_EQ(a->get_length(), b->get_length()) << "pattern " << p;
			for (int r = 0; r < a->get_length(); r++) {
				for (int c = 0; c < Pattern::WIDTH; c++) {
					ASSERT_EQ(a->get_note(c, r).note, b->get_note(c, r).note) << p << "/" << r << "/" << c;
					ASSERT_EQ(a->get_note(c, r).instrument, b->get_note(c, r).instrument) << p << "/" << r << "/" << c;
				}
			}
		}
		// The first save may drop things, so the strict comparison is between the first and second
		// cycles, not with the loaded song.
		auto twice = cycle(once.get());
		xm_expect_songs_equal(*once, *twice);
	}
}

} // namespace
