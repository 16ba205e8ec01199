/*
 * Declares the stdio implementation of the wrapper interface, which callers can install as the
 * default factory with make_default. An object holds at most one open stream and can be opened
 * again after close.
 */
#ifndef FILE_ACCESS_H
#define FILE_ACCESS_H

#include "drivers/file_access_wrapper.h"

#include <cstdio>

// FileAccessWrapper on C standard files.
class FileAccess : public FileAccessWrapper {
public:
	enum Error {
		OK = 0,
		ERR_IN_USE = 5,
		ERR_INVALID_MODE = 6,
		ERR_CANT_OPEN = 7,
		ERR_IO = 8
	};

private:
	FILE *f = nullptr;
	bool in_use = false;
	bool failed = false;
	int stream_error = 0;
	// Set after open, since each accepted open mode starts with it off; get_16 and get_32 use it.
	bool endian_swap = false;
	// The last recorded result, kept after close so that a failed final flush can still be seen.
	int error = 0;
	int current_mode = 0;

	void check_failure();
	static FileAccessWrapper *create();

public:
	static void make_default();
	// True only for a regular file that can be opened for reading.
	static bool exists(const char *p_filename);

	int open(const char *p_filename, int p_mode_flags) override;
	void close() override;
	void seek(uint32_t p_position) override;
	void seek_end() override;
	uint32_t get_pos() override;
	bool eof_reached() override;
	uint8_t get_8() override;
	int get_buffer(void *p_dest, int p_bytes) override;
	void get_16_array(uint16_t *p_dest, int p_count) override;
	uint16_t get_16() override;
	uint32_t get_32() override;
	void set_endian_conversion(bool p_swap) override;
	bool is_open() override;
	int get_error() override;
	void store_8(uint8_t p_byte) override;
	void store_buffer(const void *p_src, int p_bytes) override;
	void store_16(uint16_t p_value) override;
	void store_32(uint32_t p_value) override;

	~FileAccess() override;
};

#endif
