/*
 * Reads a configuration file line by line into signals and writes one by asking the owners for
 * their sections. load collects bytes in a fixed buffer and hands each line to interpret_line,
 * which carries the current section on to the next. save emits save_requested_signal, whose
 * handlers call write_section and write_entry; write_bytes gathers their errors in write_failed,
 * which decides the commit. Both directions share one file object.
 */
#include "interface/config_file.h"

#include <cstdio>
#include <cstring>

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/save_target.h"
#include "drivers/regular_file.h"

namespace {

const unsigned char LINE_FEED = 10;
const unsigned char CARRIAGE_RETURN = 13;

// length of p_bytes[0..p_len) without a UTF-8 sequence cut off at its end
int without_partial_sequence(const char *p_bytes, int p_len) {

	// Steps back over continuation bytes (10xxxxxx), so that lead - 1 is the index where the last
	// sequence starts.
	int lead = p_len;
	while (lead > 0 && ((unsigned char)p_bytes[lead - 1] & 0xC0) == 0x80)
		lead--;
	if (lead == 0)
		return p_len;
	unsigned char c = (unsigned char)p_bytes[lead - 1];
	int need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
	// For the bytes 61 E2 82, lead is 2 and need is 3, but only 2 bytes are there, so the length
	// becomes 1.
	return (p_len - (lead - 1)) < need ? lead - 1 : p_len;
}

} // namespace

GUI::String ConfigFile::decode_line(const char *p_bytes) {

	GUI::String text;
	// parse_utf8 returns true on failure.
	if (!text.parse_utf8(p_bytes))
		return text;
	for (const unsigned char *b = (const unsigned char *)p_bytes; *b; b++)
		text += (char16_t)*b;
	return text;
}

void ConfigFile::set_path(const GUI::String &p_path) {

	path = p_path;
}

void ConfigFile::write_bytes(const char *p_bytes, int p_count) {

	if (p_count <= 0)
		return;
	file->store_buffer(p_bytes, p_count);
	// The failure is only remembered: the owners go on writing, and save reads the flag when they
	// are done.
	if (file->get_error() != 0)
		write_failed = true;
}

void ConfigFile::write_text(const GUI::String &p_text) {

	ByteString bytes = p_text.utf8();
	write_bytes(bytes.get_data(), (int)strlen(bytes.get_data()));
}

void ConfigFile::write_section(const GUI::String &p_name) {

	ERR_FAIL_COND(!file->is_open());
	write_bytes("\n[", 2);
	write_text(p_name);
	write_bytes("]\n\n", 3);
}

void ConfigFile::write_entry(const GUI::String &p_key, const GUI::String &p_value, const GUI::String &p_comment) {

	ERR_FAIL_COND(!file->is_open());
	write_text(p_key);
	write_bytes("=", 1);
	write_text(p_value);
	write_bytes(" ", 1);
	if (!p_comment.empty()) {
		write_bytes("; ", 2);
		write_text(p_comment);
	}
	write_bytes("\n", 1);
}

bool ConfigFile::save() {

	ByteString target_path = path.utf8();
	printf("saving config to: %s\n", target_path.get_data());
	if (path.empty())
		return true;

	// the owners write into a temporary file beside the old one, which is
	// replaced only when every write succeeded
	SaveTarget target(file, target_path.get_data());
	if (!target.is_open())
		return true;
	// Cleared before the owners write, or a failure in an earlier save would block this commit
	// too.
	write_failed = false;
	save_requested_signal.call();
	return !target.commit(!write_failed);
}

void ConfigFile::interpret_line(const char *p_line, GUI::String &r_section) {

	GUI::String line = decode_line(p_line);
	// Cut before the section and key tests, so a line with nothing but a comment ends up empty and
	// is skipped.
	int comment = line.find(";");
	if (comment != -1)
		line = line.left(comment);
	line = line.strip();
	if (line.empty())
		return;

	if (line[0] == '[') {
		// A new header closes the section before it; r_section is still empty at the first one.
		if (!r_section.empty())
			section_end_signal.call(r_section);
		r_section = line.substr(1, line.length() - 2);
		section_begin_signal.call(r_section);
		return;
	}

	int equals = line.find("=");
	// A key needs at least one character, so "=5" is dropped like a line without "=".
	if (equals < 1)
		return;
	GUI::String key = line.left(equals).strip();
	GUI::String value = line.substr(equals + 1, line.length()).strip();
	entry_signal.call(r_section, key, value);
}

bool ConfigFile::load() {

	if (path.empty())
		return true;
	ByteString file_path = path.utf8();
	if (file->open(file_path.get_data(), FileAccessWrapper::READ) != 0)
		return true;
	file->seek_end();
	uint32_t size = file->get_pos();
	file->seek(0);
	if (size > size_limit) {
		RegularFile::report(file_path.get_data(), RegularFile::ERR_TOO_LARGE, size_limit);
		file->close();
		return true;
	}

	GUI::String section;
	uint32_t bytes_read = 0;
	char line[CONFIG_LINE_MAX];
	bool at_end = false;
	while (!at_end) {
		int len = 0;
		bool cut = false;
		while (true) {
			unsigned char byte = file->get_8();
			// a read error ends the file like its end does, and so does the
			// limit when the file grew after its size was taken
			if (file->eof_reached() || file->get_error() != 0 || ++bytes_read > size_limit) {
				at_end = true;
				break;
			}
			// Dropped wherever it stands, so files with CR LF and with LF read alike.
			if (byte == CARRIAGE_RETURN)
				continue;
			if (byte == LINE_FEED)
				break;
			if (len < CONFIG_LINE_MAX - 1)
				line[len++] = (char)byte;
			else
				cut = true; // the rest of an overlong line is dropped
		}
		// The cut can fall inside a character; untrimmed, the whole line would fail to decode and
		// be read byte by byte.
		if (cut)
			len = without_partial_sequence(line, len);
		line[len] = 0;
		// the last line counts also without a final line feed
		interpret_line(line, section);
	}

	load_finished_signal.call();
	file->close();
	return false;
}

ConfigFile::ConfigFile(FileAccessWrapper *p_file) :
		file(p_file), write_failed(false), size_limit(TEXT_FILE_MAX) {
}

ConfigFile::~ConfigFile() {
}
