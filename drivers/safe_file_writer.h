#ifndef SAFE_FILE_WRITER_H
#define SAFE_FILE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Writes a whole file so that a failed or interrupted save never loses the
// file that was there:
//   SafeFileWriter w;
//   if (w.open(path) != SafeFileWriter::OK) ...;   // nothing touched yet
//   w.write(bytes, n) ...;                          // into a temporary file
//   if (w.commit() != SafeFileWriter::OK) ...;      // target unchanged
// open creates a temporary file with a unique name beside the target,
// exclusively and never through a link. commit flushes it to disk, gives it
// the target's owner and group (where the process may) and permission bits
// and renames it over the target: a new file, so a hard link to the old one
// keeps the old content. abort, a
// failed commit and the destructor of an uncommitted writer remove only that
// temporary file. A target that is a symbolic link is saved through to the
// file it names; a target that is no regular file (folder, FIFO, device) or
// that is not writable is refused.
class SafeFileWriter {
public:
	enum Error {
		OK = 0,
		ERR_NOT_REGULAR, // the target exists and is no regular file
		ERR_READ_ONLY, // the target exists and may not be written
		ERR_CANT_CREATE, // no temporary file could be made beside the target
		ERR_IO, // a write, seek or flush failed
		ERR_CANT_REPLACE, // the finished file could not be put in place
		ERR_NOT_OPEN // no save in progress
	};

	// OK when p_path may be saved: it does not exist yet, or it is (or a link
	// names) a writable regular file. Reads nothing and never blocks.
	static Error check_target(const char *p_path);

	Error open(const char *p_path);
	// Appends p_bytes; false once any write of this save failed.
	bool write(const void *p_data, size_t p_bytes);
	// Moves the write position (absolute, or to the current end of what was
	// written); false on failure.
	bool seek(uint64_t p_position);
	bool seek_end();
	uint64_t get_position() const { return position; }
	Error commit();
	void abort();

	// A write past the process's file-size limit raises SIGXFSZ, which ends
	// the process; ignored, the write fails with EFBIG and the save reports
	// it. Each program calls this once at start.
	static void ignore_file_size_signal();

	bool is_open() const { return fd >= 0; }
	Error get_error() const { return error; }
	// the path that commit replaces (a link already followed)
	const std::string &get_target_path() const { return target; }
	const std::string &get_temp_path() const { return temp; }

	SafeFileWriter();
	~SafeFileWriter();
	SafeFileWriter(const SafeFileWriter &) = delete;
	SafeFileWriter &operator=(const SafeFileWriter &) = delete;

private:
	enum {
		BUFFER_SIZE = 65536,
		CREATE_ATTEMPTS = 64
	};

	int fd;
	Error error;
	std::string target;
	std::string temp;
	bool keep_mode; // the target existed: its owner and bits go to the new file
	unsigned int target_mode;
	uid_t target_uid;
	gid_t target_gid;
	std::vector<uint8_t> buffer;
	uint64_t buffer_start; // file position of buffer[0]
	uint64_t position;
	uint64_t file_end; // end of what was written, buffered or not

	struct Target {
		std::string path; // a link already followed
		bool exists = false;
		unsigned int mode = 0; // permission bits
		uid_t uid = 0;
		gid_t gid = 0;
	};

	static Error resolve(const char *p_path, Target *r_target);
	bool flush();
	void fail(Error p_error);
	void remove_temp();
};

#endif
