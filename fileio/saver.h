#ifndef SAVER_H
#define SAVER_H

class Song;
class Sample;

// A writer of one file format. The registry offers every save request to its
// savers in order; a saver decides by the path's extension and answers
// SAVE_UNKNOWN_EXTENSION when the file (or the kind of object) is not its own.
class Saver {
public:
	enum Error {
		SAVE_OK = 0,
		SAVE_ERROR = -1,
		SAVE_UNKNOWN_EXTENSION = -2
	};

	virtual Error save_song(const char *p_path, Song *p_song) = 0;
	virtual Error save_sample(const char *p_path, Sample *p_sample) = 0;
	virtual Error save_instrument(const char *p_path, Song *p_song, int p_instrument) = 0;

	// a..z become A..Z, every other byte is unchanged
	static char ascii_upper(char p_char);
	// True when p_path has at least 4 characters and ends in p_ext (given in
	// upper case with its dot, e.g. ".IT"), compared after ascii_upper.
	static bool path_has_extension(const char *p_path, const char *p_ext);

	Saver() {}
	virtual ~Saver() {}
};

#endif
