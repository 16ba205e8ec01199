/*
 * Adapts SafeFileWriter to the general file interface, for writing only. After open, the store and
 * seek calls pass to the writer, and check turns a false result into ERR_IO while keeping the
 * writer's own reason. commit or close ends the save, abort drops it. The read calls report an
 * error and give zeros.
 */
#include "drivers/safe_file_access.h"

#include "core/error_macros.h"

#include <cstring>

SafeFileAccess::~SafeFileAccess() {
	// A save that was not committed is dropped, never completed by accident.
	abort();
}

int SafeFileAccess::open(const char *p_filename, int p_mode_flags) {
	if (writer.is_open()) {
		ERR_PRINT("File left open, closing");
		abort();
	}
	// READ | WRITE is refused too, unlike in FileAccess.
	if (p_mode_flags != WRITE)
		return ERR_INVALID_MODE;
	// On failure get_writer_error has the reason, while get_error keeps its earlier value.
	writer_error = writer.open(p_filename);
	if (writer_error != SafeFileWriter::OK)
		return ERR_CANT_OPEN;
	error = OK;
	return OK;
}

void SafeFileAccess::check(bool p_ok) {
	// Success does not clear an earlier failure, so get_error can be asked once after a run of
	// writes.
	if (p_ok)
		return;
	writer_error = writer.get_error();
	error = ERR_IO;
}

bool SafeFileAccess::commit() {
	ERR_FAIL_COND_V(!writer.is_open(), false);
	writer_error = writer.commit();
	// Replaces the error of earlier writes with the outcome of the commit.
	error = writer_error == SafeFileWriter::OK ? OK : ERR_IO;
	return error == OK;
}

void SafeFileAccess::close() {
	ERR_FAIL_COND(!writer.is_open());
	// The result is dropped because the interface returns nothing here; get_error has it.
	commit();
}

void SafeFileAccess::abort() {
	// Also called by the destructor when no file is open, so the writer has to accept that.
	writer.abort();
}

void SafeFileAccess::seek(uint32_t p_position) {
	ERR_FAIL_COND(!writer.is_open());
	check(writer.seek(p_position));
}

void SafeFileAccess::seek_end() {
	ERR_FAIL_COND(!writer.is_open());
	check(writer.seek_end());
}

uint32_t SafeFileAccess::get_pos() {
	ERR_FAIL_COND_V(!writer.is_open(), 0);
	return (uint32_t)writer.get_position();
}

bool SafeFileAccess::eof_reached() {
	ERR_FAIL_COND_V(!writer.is_open(), true);
	return false;
}

// a file being saved is never read
uint8_t SafeFileAccess::get_8() {
	ERR_FAIL_V_MSG(0, "A file being saved cannot be read");
}

int SafeFileAccess::get_buffer(void *p_dest, int p_bytes) {
	// A caller that ignores the error finds zeros in its buffer, not leftover memory.
	if (p_dest && p_bytes > 0)
		memset(p_dest, 0, (size_t)p_bytes);
	ERR_FAIL_V_MSG(0, "A file being saved cannot be read");
}

void SafeFileAccess::get_16_array(uint16_t *p_dest, int p_count) {
	if (p_dest && p_count > 0)
		memset(p_dest, 0, (size_t)p_count * sizeof(uint16_t));
	ERR_FAIL_MSG("A file being saved cannot be read");
}

uint16_t SafeFileAccess::get_16() {
	ERR_FAIL_V_MSG(0, "A file being saved cannot be read");
}

uint32_t SafeFileAccess::get_32() {
	ERR_FAIL_V_MSG(0, "A file being saved cannot be read");
}

void SafeFileAccess::set_endian_conversion(bool) {
	// words are always written little-endian
}

bool SafeFileAccess::is_open() {
	return writer.is_open();
}

int SafeFileAccess::get_error() {
	return error;
}

void SafeFileAccess::store_8(uint8_t p_byte) {
	ERR_FAIL_COND(!writer.is_open());
	check(writer.write(&p_byte, 1));
}

void SafeFileAccess::store_buffer(const void *p_src, int p_bytes) {
	ERR_FAIL_COND(!writer.is_open());
	// A negative count would become a huge size_t in the call below.
	if (p_bytes <= 0)
		return;
	check(writer.write(p_src, (size_t)p_bytes));
}

void SafeFileAccess::store_16(uint16_t p_value) {
	// Low byte first: 0x1234 becomes 34 12, passed on in a single write.
	uint8_t bytes[2] = { (uint8_t)(p_value & 0xFF), (uint8_t)(p_value >> 8) };
	store_buffer(bytes, 2);
}

void SafeFileAccess::store_32(uint32_t p_value) {
	// 0x12345678 becomes 78 56 34 12, the same layout FileAccess writes.
	uint8_t bytes[4] = { (uint8_t)(p_value & 0xFF), (uint8_t)((p_value >> 8) & 0xFF),
		(uint8_t)((p_value >> 16) & 0xFF), (uint8_t)(p_value >> 24) };
	store_buffer(bytes, 4);
}
