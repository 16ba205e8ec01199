#ifndef LOADER_WAV_H
#define LOADER_WAV_H

#include "fileio/loader.h"

#include <cstdint>

class FileAccessWrapper;

// Reads one sample from a RIFF WAVE file: uncompressed PCM, mono or stereo,
// 8, 16, 24 or 32 bits. The data is read into a scratch sample that replaces
// the target only when the whole file was read.
class Loader_WAV : public Loader {
	FileAccessWrapper *file;

	Loader_WAV(const Loader_WAV &) = delete;
	Loader_WAV &operator=(const Loader_WAV &) = delete;

public:
	bool can_load_song() override { return false; }
	bool can_load_sample() override { return true; }
	bool can_load_instrument() override { return false; }

	Error load_song(const char *, Song *) override { return FILE_UNRECOGNIZED; }
	Error load_sample(const char *p_path, Sample *p_sample) override;
	Error load_instrument(const char *, Song *, int) override { return FILE_UNRECOGNIZED; }

	Loader_WAV(FileAccessWrapper *p_file);
	~Loader_WAV() override;
};

#endif
