/*
 * Defines the byte, word and buffer operations that file code uses without knowing which
 * implementation does the work.
 */
#ifndef FILE_ACCESS_WRAPPER_H
#define FILE_ACCESS_WRAPPER_H

#include <cstdint>

// Binary file interface used by every reader and writer. Objects are made
// through create_func; the caller owns and deletes them.
class FileAccessWrapper {
public:
	// Bit flags: FileAccess also takes both together, SafeFileAccess takes WRITE alone.
	enum ModeFlags {
		READ = 1,
		WRITE = 2
	};

	// Null until an implementation installs its factory, as FileAccess::make_default does.
	static FileAccessWrapper *(*create_func)();

	virtual int open(const char *p_filename, int p_mode_flags) = 0;
	virtual void close() = 0;
	virtual void seek(uint32_t p_position) = 0;
	virtual void seek_end() = 0;
	virtual uint32_t get_pos() = 0;
	virtual bool eof_reached() = 0;
	virtual uint8_t get_8() = 0;
	// FileAccess returns 1 only when the whole count was read, otherwise 0.
	virtual int get_buffer(void *p_dest, int p_bytes) = 0;
	virtual void get_16_array(uint16_t *p_dest, int p_count) = 0;
	virtual uint16_t get_16() = 0;
	virtual uint32_t get_32() = 0;
	virtual void set_endian_conversion(bool p_swap) = 0;
	virtual bool is_open() = 0;
	virtual int get_error() = 0;
	virtual void store_8(uint8_t p_byte) = 0;
	virtual void store_buffer(const void *p_src, int p_bytes) = 0;
	virtual void store_16(uint16_t p_value) = 0;
	virtual void store_32(uint32_t p_value) = 0;

	virtual ~FileAccessWrapper() {}
};

#endif
