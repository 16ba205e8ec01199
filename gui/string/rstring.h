#ifndef RSTRING_H
#define RSTRING_H

// Toolkit text type: a reference-counted, copy-on-write string of 16-bit
// units, with 8-bit and UTF-8 conversions and decimal number formatting.
// Main thread only: reference counts are plain ints.

// Toolkit error printer: "ERROR: at FILE:LINE -- MESSAGE" on standard output.
void gui_print_error(const char *p_file, int p_line, const char *p_message);

// Toolkit guards: report the condition as written (or a fixed message) with
// the caller's source position, then return (with a neutral value for _V).
#define GUI_ERR_FAIL_COND(m_cond) \
	do { if (m_cond) { gui_print_error(__FILE__, __LINE__, #m_cond); return; } } while (0)
#define GUI_ERR_FAIL_COND_V(m_cond, m_retval) \
	do { if (m_cond) { gui_print_error(__FILE__, __LINE__, #m_cond); return m_retval; } } while (0)
#define GUI_ERR_FAIL_INDEX(m_index, m_size) \
	do { if ((m_index) < 0 || (m_index) >= (m_size)) { gui_print_error(__FILE__, __LINE__, #m_index " out of range"); return; } } while (0)
#define GUI_ERR_FAIL_INDEX_V(m_index, m_size, m_retval) \
	do { if ((m_index) < 0 || (m_index) >= (m_size)) { gui_print_error(__FILE__, __LINE__, #m_index " out of range"); return m_retval; } } while (0)
// fixed message (a string literal or any text; never used as a format)
#define GUI_ERR_PRINT(m_msg) gui_print_error(__FILE__, __LINE__, m_msg)
#define GUI_ERR_FAIL_MSG(m_msg) \
	do { gui_print_error(__FILE__, __LINE__, m_msg); return; } while (0)
#define GUI_ERR_FAIL_V_MSG(m_retval, m_msg) \
	do { gui_print_error(__FILE__, __LINE__, m_msg); return m_retval; } while (0)

// Shared 0-terminated byte string; null block for an empty one.
class ByteString {

	struct Shared {
		int refcount;
		char *data;
	};

	Shared *shared;

	void unref();

public:
	// the bytes, or "" for an empty byte string
	const char *get_data() const;

	ByteString &operator=(const ByteString &p_other);

	ByteString();
	// takes ownership of a buffer allocated with new[]; null gives an empty one
	ByteString(char *p_data);
	ByteString(const ByteString &p_other);
	~ByteString();
};

namespace GUI {

class String {

public:
	// A byte of a system name that is not UTF-8 is kept as the character
	// RAW_BYTE_BASE + byte (0xDC80-0xDCFF, never part of valid text), so
	// that utf8() gives the same bytes back and the name can be opened.
	enum {
		RAW_BYTE_BASE = 0xDC00,
		RAW_BYTE_FIRST = 0xDC80,
		RAW_BYTE_LAST = 0xDCFF
	};

	// UTF-8 text, or when it is not valid UTF-8 its ASCII bytes as they are
	// and every other byte as a raw-byte character
	static String from_system_bytes(const char *p_bytes);

private:
	struct Shared {
		char16_t *data; // len + 1 units, always 0-terminated
		int len;
		int refcount;
	};

	Shared *shared;

	void create_shared(int p_len = 0);
	void free_shared();
	void copy_on_write();
	void adopt_buffer(char16_t *p_buf, int p_len);
	void set_units(const char16_t *p_units, int p_len);
	void set_bytes(const char *p_bytes);
	void append_units(const char16_t *p_units, int p_len);

public:
	/* construction and assignment */

	bool operator=(const String &p_str); // true when the result is non-empty
	void operator=(const char *p_str);
	void operator=(const char16_t *p_str);
	bool operator=(char16_t p_char); // always true

	/* access */

	int length() const;
	int size() const;
	bool empty() const;

	const char16_t &operator[](int p_idx) const;
	char16_t &operator[](int p_idx); // makes the block private first
	const char16_t *c_str() const;

	/* joining */

	String &operator+=(char16_t p_char);
	String &operator+=(const String &p_str);
	String &operator+=(const char16_t *p_str);
	String &operator+=(const char *p_str);

	String operator+(char16_t p_char) const;
	String operator+(const String &p_str) const;

	/* comparison */

	bool operator==(const String &p_str) const;
	bool operator==(const char *p_str) const;
	bool operator==(const char16_t *p_str) const;
	bool operator!=(const String &p_str) const;
	bool operator!=(const char *p_str) const;
	bool operator!=(const char16_t *p_str) const;

	bool operator<(const String &p_str) const;
	bool operator<(const char16_t *p_str) const;
	bool operator<(const char *p_str) const;

	int nocase_compare(const String &p_str) const; // -1, 0 or 1

	/* search, slices and case */

	int find(const String &p_what, int p_from = 0) const;
	int find_nocase(const String &p_what, int p_from = 0) const;
	int get_slice_count(const String &p_separator) const;
	String get_slice(const String &p_separator, int p_index) const;
	String substr(int p_from, int p_count) const;
	String left(int p_count) const;
	String to_upper() const;
	String strip() const;

	/* editing in place */

	void insert(int p_pos, const String &p_text);
	void erase(int p_from, int p_count);
	void replace(const String &p_what, const String &p_with);

	/* numbers and conversions */

	static String num(double p_value, int p_decimals = -1);
	int to_int() const;
	double to_double() const;

	ByteString ascii(bool p_extended = false) const;
	ByteString utf8() const;
	bool parse_utf8(const char *p_utf8); // true on error, string unchanged then

	String();
	String(const char *p_str);
	String(const char16_t *p_str, int p_count = -1);
	String(char16_t p_char);
	String(const String &p_str);
	~String();
};

} // namespace GUI

GUI::String operator+(char16_t p_char, const GUI::String &p_str);
GUI::String operator+(const char *p_str, const GUI::String &p_str2);
bool operator==(const char *p_str, const GUI::String &p_str2);

#endif
