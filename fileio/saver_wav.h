#ifndef SAVER_WAV_H
#define SAVER_WAV_H

#include "fileio/saver.h"

class FileAccessWrapper;

// Writes one sample as a RIFF WAVE PCM file of 8 or 16 bits (".wav"),
// through a temporary file that replaces the target only when every write
// succeeded.
class Saver_WAV : public Saver {
	FileAccessWrapper *file;

	Saver_WAV(const Saver_WAV &) = delete;
	Saver_WAV &operator=(const Saver_WAV &) = delete;

public:
	Error save_song(const char *, Song *) override { return SAVE_UNKNOWN_EXTENSION; }
	Error save_sample(const char *p_path, Sample *p_sample) override;
	Error save_instrument(const char *, Song *, int) override { return SAVE_UNKNOWN_EXTENSION; }

	Saver_WAV(FileAccessWrapper *p_file);
	~Saver_WAV() override;
};

#endif
