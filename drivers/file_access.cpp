/*
 * Reads and writes binary files through one C stream per object. open picks the stream mode and
 * resets the error state; the accessors then check that the stream exists and that the mode allows
 * the access. Words are built from get_8 and store_8, so a failure at any byte reaches
 * check_failure, which records it for get_error. Paths opened only for reading go through
 * RegularFile, which also backs exists.
 */
#include "drivers/file_access.h"

#include "core/error_macros.h"
#include "drivers/regular_file.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

FileAccessWrapper *(*FileAccessWrapper::create_func)() = nullptr;

FileAccessWrapper *FileAccess::create() {
	return new FileAccess;
}

void FileAccess::make_default() {
	create_func = create;
}

bool FileAccess::exists(const char *p_filename) {
	// only what open would read counts: a FIFO or a device is no file
	int fd = RegularFile::open_for_reading(p_filename, nullptr);
	if (fd < 0)
		return false;
	::close(fd);
	return true;
}

// A stream call reported failure: running off the end while reading is not an error.
void FileAccess::check_failure() {
	// A short read leaves get_error unchanged; callers notice it through the zero result or
	// eof_reached.
	if (feof(f))
		return;
	failed = true;
	stream_error = ferror(f);
	perror("ERROR");
	error = ERR_IO;
}

int FileAccess::open(const char *p_filename, int p_mode_flags) {
	// A reused object gives up its old stream first, even if the new open then fails.
	if (f) {
		ERR_PRINT("File left open, closing");
		close();
	}
	endian_swap = false;
	const char *mode;
	// READ | WRITE maps to wb+, which empties an existing file just as WRITE does. Other values,
	// such as 0, are refused before any file is touched.
	switch (p_mode_flags) {
		case READ: mode = "rb"; break;
		case WRITE: mode = "wb"; break;
		case READ | WRITE: mode = "wb+"; break;
		default: return ERR_INVALID_MODE;
	}
	ERR_FAIL_COND_V(in_use, ERR_IN_USE);
	if (p_mode_flags == READ) {
		// a FIFO would block the open and a device never ends: refused
		RegularFile::Error why;
		int fd = RegularFile::open_for_reading(p_filename, &why);
		if (fd < 0) {
			if (why == RegularFile::ERR_NOT_REGULAR)
				RegularFile::report(p_filename, why, 0);
			return ERR_CANT_OPEN;
		}
		// On success the stream owns the descriptor and fclose releases it; on failure it still
		// has to be closed by hand.
		f = fdopen(fd, mode);
		if (!f) {
			::close(fd);
			return ERR_CANT_OPEN;
		}
	} else {
		f = fopen(p_filename, mode);
	}
	if (!f)
		return ERR_CANT_OPEN;
	struct stat st;
	if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
		// a folder opens as a stream on this platform but is no file
		fclose(f);
		f = nullptr;
		return ERR_CANT_OPEN;
	}
	// Reached only on success: a refused open reports through its return value and does not set
	// the value get_error returns.
	failed = false;
	stream_error = 0;
	error = OK;
	in_use = true;
	current_mode = p_mode_flags;
	return OK;
}

void FileAccess::close() {
	ERR_FAIL_COND(!in_use);
	// Cleared before the result is known, because the stream is gone after fclose even when that
	// fails.
	in_use = false;
	// a buffered write that fails only at close is still a failure
	int res = f ? fclose(f) : 0;
	f = nullptr;
	if (res != 0) {
		perror("ERROR");
		ERR_PRINT("Error closing file");
		failed = true;
		error = ERR_IO;
		return;
	}
	error = OK;
}

void FileAccess::seek(uint32_t p_position) {
	ERR_FAIL_COND(!f);
	if (fseek(f, (long)p_position, SEEK_SET) != 0)
		check_failure();
}

void FileAccess::seek_end() {
	ERR_FAIL_COND(!f);
	if (fseek(f, 0, SEEK_END) != 0)
		check_failure();
}

uint32_t FileAccess::get_pos() {
	ERR_FAIL_COND_V(!f, 0);
	long pos = ftell(f);
	// ftell gives -1 on failure, which would otherwise turn into a huge unsigned position.
	if (pos == -1) {
		check_failure();
		return 0;
	}
	return (uint32_t)pos;
}

bool FileAccess::eof_reached() {
	ERR_FAIL_COND_V(!f, true);
	// True only after a read has run past the end. Having read the last byte exactly, this is
	// still false; the next get_8 returns 0 and makes it true.
	return feof(f) != 0;
}

uint8_t FileAccess::get_8() {
	ERR_FAIL_COND_V(!f, 0);
	ERR_FAIL_COND_V(!(current_mode&READ ), 0);
	uint8_t b = 0;
	if (fread(&b, 1, 1, f) != 1) {
		check_failure();
		return 0;
	}
	return b;
}

int FileAccess::get_buffer(void *p_dest, int p_bytes) {
	ERR_FAIL_COND_V(!f, 0);
	ERR_FAIL_COND_V(!(current_mode&READ ), 0);
	// Also keeps a negative count from becoming a huge size_t. The 0 returned is the same as for a
	// short read.
	if (p_bytes <= 0)
		return 0;
	size_t got = fread(p_dest, 1, (size_t)p_bytes, f);
	if (got != (size_t)p_bytes) {
		// what was not read reads as zero
		memset((uint8_t *)p_dest + got, 0, (size_t)p_bytes - got);
		check_failure();
		return 0;
	}
	return 1;
}

void FileAccess::get_16_array(uint16_t *p_dest, int p_count) {
	ERR_FAIL_COND(!f);
	ERR_FAIL_COND(!(current_mode&READ ));
	for (int i = 0; i < p_count; i++)
		p_dest[i] = get_16();
}

uint16_t FileAccess::get_16() {
	ERR_FAIL_COND_V(!f, 0);
	ERR_FAIL_COND_V(!(current_mode&READ ), 0);
	uint16_t a = get_8();
	uint16_t b = get_8();
	// The bytes 34 12 (hex) give 0x1234 normally and 0x3412 with endian_swap set.
	return endian_swap ? (uint16_t)(256 * a + b) : (uint16_t)(a + 256 * b);
}

uint32_t FileAccess::get_32() {
	ERR_FAIL_COND_V(!f, 0);
	ERR_FAIL_COND_V(!(current_mode&READ ), 0);
	uint32_t a = get_16();
	uint32_t b = get_16();
	// get_16 has already swapped inside each half, so only the order of the halves is chosen here:
	// 78 56 34 12 gives 0x12345678, or 0x78563412 when swapped.
	return endian_swap ? 65536 * a + b : a + 65536 * b;
}

void FileAccess::set_endian_conversion(bool p_swap) {
	endian_swap = p_swap;
}

bool FileAccess::is_open() {
	return in_use;
}

int FileAccess::get_error() {
	return error;
}

void FileAccess::store_8(uint8_t p_byte) {
	ERR_FAIL_COND(!f);
	ERR_FAIL_COND(!(current_mode&WRITE ));
	if (fwrite(&p_byte, 1, 1, f) != 1)
		check_failure();
}

void FileAccess::store_buffer(const void *p_src, int p_bytes) {
	ERR_FAIL_COND(!f);
	ERR_FAIL_COND(!(current_mode&WRITE ));
	if (p_bytes <= 0)
		return;
	if (fwrite(p_src, 1, (size_t)p_bytes, f) != (size_t)p_bytes)
		check_failure();
}

void FileAccess::store_16(uint16_t p_value) {
	ERR_FAIL_COND(!f);
	ERR_FAIL_COND(!(current_mode&WRITE ));
	// The low byte goes first whatever endian_swap says; the swap applies to reads only.
	store_8((uint8_t)(p_value & 0xFF));
	store_8((uint8_t)(p_value >> 8));
}

void FileAccess::store_32(uint32_t p_value) {
	ERR_FAIL_COND(!f);
	ERR_FAIL_COND(!(current_mode&WRITE ));
	// Low half first, so 0x12345678 is stored as 78 56 34 12.
	store_16((uint16_t)(p_value & 0xFFFF));
	store_16((uint16_t)(p_value >> 16));
}

FileAccess::~FileAccess() {
}
