#ifndef CONFIG_FILE_H
#define CONFIG_FILE_H

#include <cstdint>

#include "interface/config_api.h"

class FileAccessWrapper;

// ConfigApi on a file at a path, read through a FileAccessWrapper that the
// caller owns. A save writes a new file beside the old one and puts it in
// place only when every write succeeded. Text is UTF-8 on disk; a line that
// is not valid UTF-8 is read byte by byte (one character per byte). A file
// larger than the size limit is reported and not read at all.
class ConfigFile : public ConfigApi {

	FileAccessWrapper *file;
	GUI::String path;
	bool write_failed; // some write of the running save failed
	uint32_t size_limit; // a longer file is not read

	void write_text(const GUI::String &p_text);
	void write_bytes(const char *p_bytes, int p_count);
	void interpret_line(const char *p_line, GUI::String &r_section);

public:
	enum {
		CONFIG_LINE_MAX = 512 // 511 bytes of a line and the terminator
	};
	// the longest file load reads
	enum : uint32_t {
		TEXT_FILE_MAX = 1u << 20, // the configuration, a theme's skin.cfg
		FONT_FILE_MAX = 64u << 20 // a bitmap font's description
	};

	// bytes of a line (up to the first zero byte) as text: UTF-8 when they
	// decode, otherwise one character per byte
	static GUI::String decode_line(const char *p_bytes);

	void set_path(const GUI::String &p_path);
	const GUI::String &get_path() const { return path; }
	// load refuses, as if it were missing, a file of more bytes than this
	// (TEXT_FILE_MAX at construction)
	void set_size_limit(uint32_t p_bytes) { size_limit = p_bytes; }

	void write_section(const GUI::String &p_name) override;
	void write_entry(const GUI::String &p_key, const GUI::String &p_value, const GUI::String &p_comment) override;
	bool save() override;
	bool load() override;

	explicit ConfigFile(FileAccessWrapper *p_file);
	~ConfigFile() override;
};

#endif
