#ifndef SAFE_FILE_ACCESS_H
#define SAFE_FILE_ACCESS_H

#include "drivers/file_access_wrapper.h"
#include "drivers/safe_file_writer.h"

// A FileAccessWrapper that only writes, through a SafeFileWriter: anything
// that writes a file through the wrapper interface saves safely with it.
// open accepts WRITE only. close (or commit) puts the written file in place
// when no write failed; abort (or destroying the object while open) throws
// the written bytes away. The target is never touched before the close.
class SafeFileAccess : public FileAccessWrapper {
public:
	enum Error {
		OK = 0,
		ERR_INVALID_MODE = 6,
		ERR_CANT_OPEN = 7,
		ERR_IO = 8
	};

	int open(const char *p_filename, int p_mode_flags) override;
	// commits; get_error then tells whether the file was put in place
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

	// close with the result: true when the file is in place
	bool commit();
	// closes and removes the temporary file; the target stays as it was
	void abort();
	// the writer's reason for the last failure
	SafeFileWriter::Error get_writer_error() const { return writer_error; }

	SafeFileAccess() {}
	~SafeFileAccess() override;

private:
	SafeFileWriter writer;
	int error = OK;
	SafeFileWriter::Error writer_error = SafeFileWriter::OK;

	void check(bool p_ok);
};

#endif
