#ifndef LOADER_H
#define LOADER_H

#include <cstdint>

class Song;
class FileAccessWrapper;
class Sample;

// A reader of one file format. The registry offers every load request to its
// loaders in order; a loader that does not recognise the file, or does not
// load that kind of object, answers FILE_UNRECOGNIZED without touching the
// target so that the next loader can try.
class Loader {
public:
	enum Error {
		FILE_OK = 0,
		FILE_UNRECOGNIZED = 1,
		FILE_CANNOT_OPEN = 2,
		FILE_CORRUPTED = 3,
		FILE_OUT_OF_MEMORY = 4
	};

	virtual bool can_load_song() = 0;
	virtual bool can_load_sample() = 0;
	virtual bool can_load_instrument() = 0;

	virtual Error load_song(const char *p_path, Song *p_song) = 0;
	virtual Error load_sample(const char *p_path, Sample *p_sample) = 0;
	virtual Error load_instrument(const char *p_path, Song *p_song, int p_instrument) = 0;

	// Opens p_path for reading on p_file and gives its size in bytes; false
	// (with the file closed) when it cannot be opened or measured.
	static bool open_for_reading(FileAccessWrapper *p_file, const char *p_path, uint32_t &r_size);

	// True after a song load that succeeded but could not keep everything
	// the file holds (more instruments, samples, patterns, orders or
	// channels than a song has, or content that had to be dropped): saving
	// such a song would lose part of the file.
	bool get_song_does_not_fit() const { return song_does_not_fit; }

	virtual ~Loader() {}

protected:
	bool song_does_not_fit = false;
	// marks the song being loaded as not fitting; the warning is printed once a load
	void note_does_not_fit(const char *p_what);
};

// Moves a song that was loaded aside into p_target, replacing what it held;
// the sample data changes owner instead of being copied.
void loader_replace_song(Song *p_target, Song *p_loaded);

#endif
