/*
 * Opens a path without blocking, checks what was really opened and only then hands out a blocking
 * descriptor. read_all builds on that open and collects the content in chunks under a byte limit,
 * while report turns an error value into a line of text.
 */
#include "drivers/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t READ_CHUNK = 16384;

void close_quietly(int p_fd) {
	::close(p_fd);
}

} // namespace

int RegularFile::open_for_reading(const char *p_path, Error *r_error) {

	Error unused;
	// Lets the code below set the reason without checking whether the caller wants it.
	Error &error = r_error ? *r_error : unused;
	error = ERR_CANT_OPEN;
	if (!p_path || !p_path[0])
		return -1;
	int fd;
	do {
		// O_NONBLOCK makes a FIFO without a writer open at once, and O_NOCTTY keeps a terminal
		// from becoming the controlling one. A signal can interrupt the call, hence the retry.
		fd = ::open(p_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	} while (fd < 0 && errno == EINTR);
	if (fd < 0)
		return -1;
	struct stat st;
	// Asks the descriptor, not the path, so the answer holds even if the path is replaced
	// meanwhile.
	if (fstat(fd, &st) != 0) {
		close_quietly(fd);
		error = ERR_IO;
		return -1;
	}
	if (!S_ISREG(st.st_mode)) {
		close_quietly(fd);
		error = ERR_NOT_REGULAR;
		return -1;
	}
	// reads of a regular file wait for the disk as usual
	int flags = fcntl(fd, F_GETFL);
	if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
		close_quietly(fd);
		error = ERR_IO;
		return -1;
	}
	error = OK;
	return fd;
}

RegularFile::Error RegularFile::read_all(const char *p_path, size_t p_limit, std::vector<uint8_t> *r_bytes) {

	r_bytes->clear();
	Error error;
	int fd = open_for_reading(p_path, &error);
	if (fd < 0)
		return error;
	struct stat st;
	if (fstat(fd, &st) == 0 && (uint64_t)st.st_size > (uint64_t)p_limit) {
		close_quietly(fd);
		return ERR_TOO_LARGE;
	}
	// the size is a hint only: the file may grow or shrink meanwhile
	r_bytes->reserve((size_t)st.st_size);
	uint8_t chunk[READ_CHUNK];
	error = OK;
	while (error == OK) {
		// The bytes held never exceed p_limit, so the subtraction below cannot wrap. With a limit
		// of 20000 and 16384 held there is room for 3616, and a read of 4000 ends in
		// ERR_TOO_LARGE.
		ssize_t got = ::read(fd, chunk, sizeof(chunk));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			error = ERR_IO;
		else if (got == 0)
			break;
		else if ((size_t)got > p_limit - r_bytes->size())
			error = ERR_TOO_LARGE;
		else
			r_bytes->insert(r_bytes->end(), chunk, chunk + got);
	}
	close_quietly(fd);
	if (error != OK)
		r_bytes->clear();
	return error;
}

void RegularFile::report(const char *p_path, Error p_error, size_t p_limit) {

	const char *path = p_path ? p_path : "";
	// p_limit matters only for ERR_TOO_LARGE; OK prints nothing.
	switch (p_error) {
		case OK:
			break;
		case ERR_CANT_OPEN:
			printf("Not read: %s cannot be opened\n", path);
			break;
		case ERR_NOT_REGULAR:
			printf("Not read: %s is no regular file\n", path);
			break;
		case ERR_TOO_LARGE:
			printf("Not read: %s is larger than %zu bytes\n", path, p_limit);
			break;
		case ERR_IO:
			printf("Not read: %s could not be read\n", path);
			break;
	}
}
