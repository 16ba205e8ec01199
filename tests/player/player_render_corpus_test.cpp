// Song lengths of the real modules in render mode, from the tick lengths the
// player asks for (nothing is mixed).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "tests/full_run.h"
#include "tests/player/recording_mixer.h"

namespace {

std::string modules_dir() {
	return std::string(PLUMO_SOURCE_DIR) + "/../shared/modules";
}

std::vector<std::string> corpus_files() {
	std::vector<std::string> files;
	std::ifstream in(modules_dir() + "/INDEX.tsv");
	std::string line;
	bool header = true;
	while (std::getline(in, line)) {
		if (header) {
			header = false;
			continue;
		}
		std::string file = line.substr(0, line.find('\t'));
		if (!file.empty()) {
			files.push_back(file);
		}
	}
	return files;
}

// longer than any song of the corpus, far shorter than a loop forever
const double LENGTH_LIMIT_SECONDS = 1200;
// ticks are counted in whole frames at this rate, as the mixer runs them
const int64_t RATE = 44100;
const int64_t USEC_PER_SECOND = 1000000;

// Seconds until the render-mode song end, or -1 past the limit or on a
// failed load.
double render_length(const std::string &p_file) {
	MemPool_Malloc pool;
	FileAccess::make_default();
	SampleManager_MemPool samples;
	RecordingMixer mixer;
	TrackerCore core(&mixer);
	if (core.formats.load_song((modules_dir() + "/" + p_file).c_str(), core.song) != 0) {
		return -1;
	}
	core.player->set_render_mode(true);
	core.player->play_song();
	int64_t frames = 0;
	while (!core.player->song_end_reached() && frames < LENGTH_LIMIT_SECONDS * RATE) {
		// a tick lasts the interval set before it runs
		int64_t tick = (int64_t)mixer.interval_us * RATE / USEC_PER_SECOND;
		mixer.run_callback();
		if (!core.player->song_end_reached()) {
			frames += tick;
		}
	}
	bool ended = core.player->song_end_reached();
	core.player->stop();
	return ended ? (double)frames / RATE : -1;
}

} // namespace

TEST(PlayerRenderCorpus, SongsThatJumpBackEndWhereTheyRepeat) {
	if (corpus_files().empty()) {
		SKIP_UNLESS_FULL_RUN("no module corpus");
	}
	// live play never ends these; the lengths are the first sub-song's as
	// libopenmpt measures it
	const struct {
		const char *file;
		double seconds;
	} cases[] = {
		{ "s3m/pcmd-ramagard.s3m", 286.080 },
		{ "s3m/pachi-stage1.s3m", 46.639 },
		{ "it/gltron-song-revenge-of-cats.it", 291.929 },
		{ "xm/tecno-area1-game2.xm", 84.480 },
		{ "mod/tecno-area1-game.mod", 84.480 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.file);
		EXPECT_NEAR(render_length(c.file), c.seconds, 0.1);
	}
}

TEST(PlayerRenderCorpus, EverySongEnds) {
	std::vector<std::string> files = corpus_files();
	if (files.empty()) {
		SKIP_UNLESS_FULL_RUN("no module corpus");
	}
	for (const std::string &f : files) {
		SCOPED_TRACE(f);
		double seconds = render_length(f);
		EXPECT_GT(seconds, 10);
		EXPECT_LT(seconds, 600);
	}
}
