#ifndef SAVER_H
#define SAVER_H

class Song;
class Sample;
class FileAccessWrapper;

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

	// Safe saving: write into a temporary file beside the target and put it in
	// place only when the whole file was written, so a failed save never
	// destroys the file that was there.
	// open_temp: opens the temporary file for p_path on p_file for writing;
	// false when it cannot be created.
	static bool open_temp(FileAccessWrapper *p_file, const char *p_path);
	// commit_temp: closes p_file; when p_written is true and neither a write
	// nor the close failed, renames the temporary file over p_path and gives
	// true; otherwise removes the temporary file and gives false.
	static bool commit_temp(FileAccessWrapper *p_file, const char *p_path, bool p_written);

	Saver() {}
	virtual ~Saver() {}
};

#endif
