#ifndef TESTS_INTERFACE_SAMPLE_LIBRARY_FIXTURE_H
#define TESTS_INTERFACE_SAMPLE_LIBRARY_FIXTURE_H

#include <string>
#include <utility>
#include <vector>

#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/base/file_system.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "tests/temp_dir.h"

class Sample;

// A tracker core over the software mixer, the platform file system
// installed, and a temporary folder for song and sample files.
struct SampleLibraryBench {
	// installs the file access before the core looks for it
	struct DefaultFileAccess {
		DefaultFileAccess();
	} file_access;
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore core;
	TempDir dir;
	GUI::FileSystem *(*saved_factory)();

	// 16-bit mono data of p_frames frames, frame i holding p_seed * 100 + i
	void fill(Sample *p_sample, const char *p_name, int p_frames, int p_seed);
	// the same length and frames
	bool same_data(Sample_ID p_a, Sample_ID p_b);
	// a song whose listed slots (0-based) hold data, saved by the engine's savers
	void write_song(const std::string &p_name, const std::vector<std::pair<int, const char *> > &p_slots);
	// an S3M file made by hand: its samples in slots 0, 1, ...
	void write_s3m(const std::string &p_name, const std::vector<const char *> &p_names);
	// a WAV file through the WAV saver
	void write_wav(const std::string &p_name, const char *p_sample_name, int p_frames, int p_seed);
	std::string bytes_of(const std::string &p_name) { return dir.read(p_name); }

	SampleLibraryBench();
	~SampleLibraryBench();
};

#endif
