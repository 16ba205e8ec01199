// plumofix_hw: prepares an IT or XM module for playback hardware.

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "drivers/safe_file_writer.h"
#include "editing/sample_edit_ops.h"
#include "editing/tracker_core.h"
#include "fixtool/fix_options.h"
#include "fileio/format_registry.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/song.h"

#include <cstdio>

namespace {

const char *load_error_text(int p_error) {
	switch (p_error) {
		case Loader::FILE_UNRECOGNIZED: return "Error: FILE UNRECOGNIZED";
		case Loader::FILE_CANNOT_OPEN: return "Error: FILE CAN'T OPEN";
		case Loader::FILE_CORRUPTED: return "Error: FILE CORRUPTED";
		case Loader::FILE_OUT_OF_MEMORY: return "Error: FILE OUT OF MEMORY";
		default: return nullptr;
	}
}

// A loop that already begins and ends on the granularity is left exactly as
// it is, so that running the tool again on its own output changes nothing.
bool loop_is_aligned(SampleManager *p_store, Sample_ID p_id, int p_granularity) {
	if (p_store->get_loop_type(p_id) == SampleManager::LOOP_NONE)
		return true;
	int begin = p_store->get_loop_begin(p_id), end = p_store->get_loop_end(p_id);
	return begin % p_granularity == 0 && end % p_granularity == 0;
}

// Aligning resizes a sample and so raises its rate: a short loop (of at most
// SHORT_LOOP_FRAMES) is aligned by making the sample N times as long, a
// longer one by growing it until the loop length is a multiple of N.
const int SHORT_LOOP_FRAMES = 127;

// -h changes a sample whose rate is above the limit. With -a, a sample whose
// loop is aligned already and whose rate is no higher than one alignment of
// a sample at the limit gives is the tool's own output: it is left alone, so
// that running the tool again with the same flags changes nothing.
bool rate_needs_limit(SampleManager *p_store, Sample_ID p_id, const FixOptions &p_options) {
	int rate = p_store->get_c5_freq(p_id);
	if (!p_options.max_rate || rate <= p_options.max_rate)
		return false;
	if (!p_options.align || p_store->get_loop_type(p_id) == SampleManager::LOOP_NONE ||
			!loop_is_aligned(p_store, p_id, p_options.align))
		return true;
	int n = p_options.align;
	int length = p_store->get_loop_end(p_id) - p_store->get_loop_begin(p_id);
	double growth = length <= SHORT_LOOP_FRAMES * n ? (double)n : 1.0 + (double)(n + 1) / (length - n);
	return rate > p_options.max_rate * growth;
}

// The steps run in the order -h, -u, -a, each only where it changes something.
void fix_sample(SampleEditOps &p_ops, SampleManager *p_store, Sample_ID p_id, const FixOptions &p_options) {
	p_ops.set_sample(p_id);
	if (rate_needs_limit(p_store, p_id, p_options))
		p_ops.run_command(SAMPLE_EDIT_RESAMPLE_HZ, p_options.max_rate);
	if (p_options.unroll)
		p_ops.run_command(SAMPLE_EDIT_UNROLL_LOOP, 0);
	if (p_options.align && !loop_is_aligned(p_store, p_id, p_options.align))
		p_ops.run_command(SAMPLE_EDIT_ALIGN_LOOP, p_options.align);
}

int run(const char *p_path, const FixOptions &p_options) {
	// a folder, FIFO or device is refused before anything reads it
	if (SafeFileWriter::check_target(p_path) == SafeFileWriter::ERR_NOT_REGULAR) {
		puts("Error: FILE CAN'T OPEN");
		return 255;
	}
	MemPool_Malloc pool;
	FileAccess::make_default();
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore core(&mixer);

	int loaded = core.formats.load_song(p_path, core.song);
	if (const char *text = load_error_text(loaded)) {
		puts(text);
		return 255;
	}

	// a rewrite would lose what the song could not hold
	if (core.formats.get_last_song_does_not_fit()) {
		puts("Error: FILE DOES NOT FIT, LEFT UNCHANGED");
		return 255;
	}

	SampleEditOps ops;
	SampleSelection selection;
	ops.set_selection(&selection);
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		Sample_ID id = core.song->get_sample(i)->get_sample_id();
		if (!id.is_null())
			fix_sample(ops, &store, id, p_options);
	}

	int saved = core.formats.save_song(p_path, core.song);
	if (saved == Saver::SAVE_UNKNOWN_EXTENSION) {
		puts("Error: FILE FORMAT CAN'T BE SAVED");
		return 255;
	}
	if (saved != Saver::SAVE_OK) {
		puts("Error: FILE CAN'T SAVE");
		return 255;
	}
	return 0;
}

} // namespace

int main(int argc, char **argv) {
	SafeFileWriter::ignore_file_size_signal();
	FixOptions options;
	if (argc < 2 || !options.parse(argc, argv)) {
		print_fix_usage();
		return 255;
	}
	return run(argv[argc - 1], options);
}
