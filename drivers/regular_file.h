#ifndef REGULAR_FILE_H
#define REGULAR_FILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Opens for reading a path that may name anything. Opening a FIFO would wait
// for a writer and a device such as /dev/zero never ends, so the open never
// blocks and only a regular file is taken; a whole-file read stops at a
// limit. FileAccess opens every file it reads through here.
class RegularFile {
public:
	enum Error {
		OK = 0,
		ERR_CANT_OPEN, // missing or not readable
		ERR_NOT_REGULAR, // a folder, FIFO, socket or device
		ERR_TOO_LARGE, // more bytes than the limit
		ERR_IO // a read failed
	};

	// A descriptor open for blocking reads (close-on-exec), or -1 and the
	// reason in r_error.
	static int open_for_reading(const char *p_path, Error *r_error);
	// The whole file, when it holds at most p_limit bytes; r_bytes is empty
	// on any failure.
	static Error read_all(const char *p_path, size_t p_limit, std::vector<uint8_t> *r_bytes);
	// One line on standard output: the path and why it is not read.
	static void report(const char *p_path, Error p_error, size_t p_limit);
};

#endif
