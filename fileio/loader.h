#ifndef LOADER_H
#define LOADER_H

#include <cstdint>

class Song;
class FileAccessWrapper;
class Sample;

// A reader of one file format. The registry offers every load request to its
// loaders in order; a loader that does not recognise the file, or does not
// load that kind of object, answers FILE_UNRECOGNIZED without touching the
// target so that the next loader can try. A loader reads the whole file
// apart from its target, while the audio plays on, and puts what it read in
// place with the loader_replace_ functions below; a load that fails changes
// nothing.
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

// What a loader read apart from the song is put in place in one short hold
// of the audio lock: the audio thread sees the song as it was or as loaded.
// Patterns and sample data change owner, nothing long is copied: p_loaded is
// left holding what p_target held there, for its owner to free after the
// hold.

// p_target takes the whole of p_loaded: patterns, samples, instruments,
// orders, name, message and settings.
void loader_replace_song(Song *p_target, Song *p_loaded);
// p_target takes the settings and data of p_loaded.
void loader_replace_sample(Sample *p_target, Sample *p_loaded);
// Instrument p_instrument of p_target, and each sample slot marked in
// p_slots (Song::MAX_SAMPLES entries), take what p_loaded holds there.
void loader_replace_instrument(Song *p_target, Song *p_loaded, int p_instrument, const bool *p_slots);

#endif
