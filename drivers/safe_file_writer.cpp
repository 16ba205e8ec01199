/*
 * Saves a file by writing it under a temporary name beside the target and renaming it over the
 * target at commit. The path is first resolved to a writable regular file or to a name not yet
 * taken; the bytes then collect in a memory buffer that goes out through pwrite at explicit
 * offsets. The first failure sticks in the error field, makes commit skip its remaining steps and
 * has the temporary file unlinked. A descriptor of zero or more marks a save in progress, so open
 * comes before write, seek and commit, and commit or abort ends it.
 */
#include "drivers/safe_file_writer.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const unsigned int PERMISSION_BITS = 07777;
const unsigned int NEW_FILE_MODE = 0666; // narrowed by the umask
const unsigned int PRIVATE_MODE = 0600; // until the target's bits are copied
const int NAME_LETTERS = 8;
const char TEMP_SUFFIX[] = ".tmp";

std::atomic<uint64_t> name_counter{ 0 };

uint64_t random_word() {
	uint64_t word = 0;
	// GRND_NONBLOCK returns at once instead of waiting for the entropy pool; a short read takes
	// the clock path like a failed one.
	if (getrandom(&word, sizeof(word), GRND_NONBLOCK) == (ssize_t)sizeof(word))
		return word;
	// no entropy available yet: unique enough, O_EXCL settles collisions
	struct timespec ts;
	clock_gettime(CLOCK_REALTIME, &ts);
	word = (uint64_t)ts.tv_nsec * 0x9E3779B97F4A7C15ULL;
	word ^= ((uint64_t)getpid() << 32) ^ (uint64_t)ts.tv_sec;
	// The counter separates two calls that read the same clock value: the multiplier is odd, so
	// distinct counts give distinct products.
	word ^= name_counter.fetch_add(1) * 0xBF58476D1CE4E5B9ULL;
	return word;
}

std::string unique_name_for(const std::string &p_target) {
	static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
	uint64_t word = random_word();
	std::string name = p_target + ".";
	for (int i = 0; i < NAME_LETTERS; i++) {
		// Reads the word as base-62 digits, lowest first; the size less one leaves out the
		// terminating zero. A word of 63 gives "bbaaaaaa".
		name += LETTERS[word % (sizeof(LETTERS) - 1)];
		word /= (sizeof(LETTERS) - 1);
	}
	return name + TEMP_SUFFIX;
}

// gives the file p_uid and p_gid; false only on a failure other than the
// lack of the privilege to do so
bool keeps_owner(int p_fd, uid_t p_uid, gid_t p_gid) {
	struct stat st;
	if (fstat(p_fd, &st) == 0 && st.st_uid == p_uid && st.st_gid == p_gid)
		return true;
	return fchown(p_fd, p_uid, p_gid) == 0 || errno == EPERM;
}

std::string folder_of(const std::string &p_path) {
	size_t slash = p_path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return p_path.substr(0, slash);
}

} // namespace

SafeFileWriter::SafeFileWriter() :
		fd(-1),
		error(ERR_NOT_OPEN),
		keep_mode(false),
		target_mode(0),
		target_uid(0),
		target_gid(0),
		buffer_start(0),
		position(0),
		file_end(0) {
}

SafeFileWriter::~SafeFileWriter() {
	abort();
}

SafeFileWriter::Error SafeFileWriter::resolve(const char *p_path, Target *r_target) {
	if (!p_path || !p_path[0])
		return ERR_CANT_CREATE;
	std::string path = p_path;
	struct stat st;
	// lstat sees the link itself. With stat a dangling link would report ENOENT and pass for a
	// free name.
	if (lstat(p_path, &st) != 0) {
		if (errno != ENOENT)
			return ERR_CANT_CREATE;
		*r_target = Target();
		r_target->path = path;
		return OK;
	}
	if (S_ISLNK(st.st_mode)) {
		// saved through to the file the link names; a dangling link is refused
		char real[PATH_MAX];
		// stat refills st from the resolved file, so the type, mode and owner used below are not
		// those of the link.
		if (!realpath(p_path, real) || stat(real, &st) != 0)
			return ERR_CANT_CREATE;
		path = real;
	}
	if (!S_ISREG(st.st_mode))
		return ERR_NOT_REGULAR;
	// Needed because rename asks for write permission on the folder only and would replace a
	// read-only file.
	if (access(path.c_str(), W_OK) != 0)
		return ERR_READ_ONLY;
	r_target->path = path;
	r_target->exists = true;
	r_target->mode = (unsigned int)st.st_mode & PERMISSION_BITS;
	r_target->uid = st.st_uid;
	r_target->gid = st.st_gid;
	return OK;
}

SafeFileWriter::Error SafeFileWriter::check_target(const char *p_path) {
	Target target;
	return resolve(p_path, &target);
}

void SafeFileWriter::ignore_file_size_signal() {
	signal(SIGXFSZ, SIG_IGN);
}

SafeFileWriter::Error SafeFileWriter::open(const char *p_path) {
	abort();
	Target found;
	Error res = resolve(p_path, &found);
	if (res != OK) {
		error = res;
		return res;
	}
	target = found.path;
	keep_mode = found.exists;
	target_mode = found.mode;
	target_uid = found.uid;
	target_gid = found.gid;
	// The copy of an existing file stays private to its owner until commit sets the real bits. A
	// new file has none to copy and gets 0644 under a umask of 022.
	unsigned int create_mode = keep_mode ? PRIVATE_MODE : NEW_FILE_MODE;
	for (int attempt = 0; attempt < CREATE_ATTEMPTS && fd < 0; attempt++) {
		std::string name = unique_name_for(target);
		fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode);
		if (fd >= 0)
			temp = name;
		else if (errno != EEXIST)
			break;
	}
	if (fd < 0) {
		error = ERR_CANT_CREATE;
		return error;
	}
	error = OK;
	buffer.clear();
	buffer.reserve(BUFFER_SIZE);
	buffer_start = 0;
	position = 0;
	file_end = 0;
	return OK;
}

void SafeFileWriter::fail(Error p_error) {
	if (error == OK)
		error = p_error;
}

bool SafeFileWriter::flush() {
	size_t done = 0;
	while (done < buffer.size() && error == OK) {
		// The explicit offset resumes after a partial write: with buffer_start 65536 and 1000
		// bytes done, the next call writes at 66536.
		ssize_t n = pwrite(fd, buffer.data() + done, buffer.size() - done, (off_t)(buffer_start + done));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			fail(ERR_IO);
		else
			done += (size_t)n;
	}
	// The buffer is emptied after a failure too; the error that stays set keeps commit from
	// renaming.
	buffer_start += buffer.size();
	buffer.clear();
	return error == OK;
}

bool SafeFileWriter::write(const void *p_data, size_t p_bytes) {
	if (fd < 0) {
		fail(ERR_NOT_OPEN);
		return false;
	}
	if (error != OK)
		return false;
	const uint8_t *src = (const uint8_t *)p_data;
	while (p_bytes > 0) {
		// A full buffer goes out only when more bytes follow: 70000 bytes into an empty one flush
		// 65536 and leave 4464 waiting.
		if (buffer.size() == BUFFER_SIZE && !flush())
			return false;
		size_t room = BUFFER_SIZE - buffer.size();
		size_t count = p_bytes < room ? p_bytes : room;
		buffer.insert(buffer.end(), src, src + count);
		src += count;
		p_bytes -= count;
		position += count;
	}
	if (position > file_end)
		file_end = position;
	return true;
}

bool SafeFileWriter::seek(uint64_t p_position) {
	if (fd < 0) {
		fail(ERR_NOT_OPEN);
		return false;
	}
	// The buffer describes one contiguous range starting at buffer_start, so it must be written
	// out before the position jumps.
	if (!flush())
		return false;
	buffer_start = p_position;
	position = p_position;
	return true;
}

bool SafeFileWriter::seek_end() {
	return seek(file_end);
}

void SafeFileWriter::remove_temp() {
	if (fd >= 0)
		::close(fd);
	fd = -1;
	if (!temp.empty())
		unlink(temp.c_str());
	temp.clear();
}

void SafeFileWriter::abort() {
	if (fd < 0)
		return;
	remove_temp();
	buffer.clear();
	error = ERR_NOT_OPEN;
}

SafeFileWriter::Error SafeFileWriter::commit() {
	if (fd < 0)
		return ERR_NOT_OPEN;
	flush();
	// a file that grew past its end by seeking alone still has that length
	if (error == OK && ftruncate(fd, (off_t)file_end) != 0)
		fail(ERR_IO);
	// The data must be on disk before the rename; otherwise a crash could leave the target's name
	// on an incomplete file.
	if (error == OK && fsync(fd) != 0)
		fail(ERR_IO);
	// the owner first: a change of owner clears the set-id bits. Only a
	// privileged process may give a file away: otherwise it stays the saver's.
	if (error == OK && keep_mode && !keeps_owner(fd, target_uid, target_gid))
		fail(ERR_IO);
	if (error == OK && keep_mode && fchmod(fd, target_mode) != 0)
		fail(ERR_IO);
	if (error == OK) {
		int closed = ::close(fd);
		// Cleared whatever close returned, so that remove_temp does not close the same number
		// again.
		fd = -1;
		if (closed != 0)
			fail(ERR_IO);
	}
	if (error == OK && rename(temp.c_str(), target.c_str()) != 0)
		fail(ERR_CANT_REPLACE);
	if (error != OK) {
		Error res = error;
		remove_temp();
		error = res;
		return res;
	}
	temp.clear();
	// the rename itself reaches the disk with the folder's entry
	int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dir >= 0) {
		fsync(dir);
		::close(dir);
	}
	return OK;
}
