/*
 * Implements two reference-counted texts: String, made of 16-bit units, and ByteString, the 8-bit
 * result of its conversions. Copying shares a block, and the last owner frees it. A String holds a
 * block from construction on, even when empty, so its public methods use shared without a null
 * check; a ByteString made from nothing holds none. An edit does not write into a block that
 * others share: it installs a finished buffer with adopt_buffer, splits off with copy_on_write, or
 * takes over another block.
 */
#include "gui/string/rstring.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void gui_print_error(const char *p_file, int p_line, const char *p_message) {

	// Null texts are replaced because passing a null pointer to %s is undefined.
	printf("ERROR: at %s:%i -- %s\n", p_file ? p_file : "", p_line, p_message ? p_message : "");
}

/* ByteString */

void ByteString::unref() {

	if (!shared)
		return;
	if (shared->refcount == 1) {
		delete[] shared->data;
		delete shared;
	} else {
		shared->refcount--;
	}
	shared = nullptr;
}

// The pointer lives only as long as some ByteString holds the block, so keep the result of ascii()
// or utf8() in a variable while using its data.
const char *ByteString::get_data() const {

	return shared ? shared->data : "";
}

ByteString &ByteString::operator=(const ByteString &p_other) {

	// Also covers self-assignment, where unref() would free the block before it could be taken
	// again.
	if (shared == p_other.shared)
		return *this;
	unref();
	shared = p_other.shared;
	if (shared)
		shared->refcount++;
	return *this;
}

ByteString::ByteString() {

	shared = nullptr;
}

// Takes ownership of p_data. It must come from new char[], because unref() releases it with
// delete[].
ByteString::ByteString(char *p_data) {

	shared = nullptr;
	if (!p_data)
		return;
	shared = new Shared;
	shared->refcount = 1;
	shared->data = p_data;
}

ByteString::ByteString(const ByteString &p_other) {

	shared = p_other.shared;
	if (shared)
		shared->refcount++;
}

ByteString::~ByteString() {

	unref();
}

namespace GUI {

namespace {

// Returns room for p_len units plus a terminator that is already set; the units before it are
// uninitialized. The memory comes from malloc, so it must be released with free, not delete[].
char16_t *alloc_units(int p_len) {

	char16_t *buf = (char16_t *)malloc(sizeof(char16_t) * ((size_t)p_len + 1));
	if (!buf)
		abort(); // out of memory is not recoverable here
	buf[p_len] = 0;
	return buf;
}

int units_len(const char16_t *p_str) {

	int len = 0;
	if (p_str) {
		while (p_str[len])
			len++;
	}
	return len;
}

// Folds only a to z, for example 'q' (113) to 'Q' (81). Accented and other letters stay as they
// are, so the case-blind methods tell their two cases apart.
inline char16_t fold_upper(char16_t p_c) {

	return (p_c >= 'a' && p_c <= 'z') ? (char16_t)(p_c - ('a' - 'A')) : p_c;
}

} // namespace

/* block management */

void String::create_shared(int p_len) {

	// A block still held here would leak, so callers set shared to null first and keep the old
	// pointer themselves.
	if (shared != nullptr) {
		gui_print_error(__FILE__, __LINE__, " Shared != NULL ");
		return;
	}
	shared = new Shared;
	shared->len = p_len;
	shared->refcount = 1;
	shared->data = alloc_units(p_len);
	// The length already says p_len, but the units are still to be filled in by the caller.
	shared->data[0] = 0;
}

void String::free_shared() {

	if (!shared)
		return;
	if (shared->refcount == 1) {
		free(shared->data);
		delete shared;
	} else {
		shared->refcount--;
	}
	shared = nullptr;
}

// Must run before any write into shared->data. It gives this string a block of its own when others
// share the present one.
void String::copy_on_write() {

	if (shared->refcount <= 1)
		return;
	Shared *old = shared;
	shared = nullptr;
	create_shared(old->len);
	memcpy(shared->data, old->data, sizeof(char16_t) * ((size_t)old->len + 1));
	// The count was above 1, so another owner remains and the old block needs no freeing.
	old->refcount--;
}

// Installs an exact-size buffer of p_len units as this string's contents,
// leaving a shared block to its other owners.
void String::adopt_buffer(char16_t *p_buf, int p_len) {

	if (shared->refcount > 1) {
		shared->refcount--;
		shared = new Shared;
		shared->refcount = 1;
	} else {
		free(shared->data);
	}
	// The buffer must come from alloc_units and be completely filled, since from here on
	// free_shared() owns it. Anything read from the old buffer must have been copied before this
	// call.
	shared->data = p_buf;
	shared->len = p_len;
}

void String::set_units(const char16_t *p_units, int p_len) {

	// The old block is held until the new one is filled, so p_units may point into this string's
	// own text. A null p_units is allowed only with a length of 0.
	Shared *old = shared;
	shared = nullptr;
	create_shared(p_len);
	if (p_len)
		memcpy(shared->data, p_units, sizeof(char16_t) * (size_t)p_len);
	shared->data[p_len] = 0;
	if (old) {
		Shared *mine = shared;
		shared = old;
		free_shared();
		shared = mine;
	}
}

void String::set_bytes(const char *p_bytes) {

	int len = p_bytes ? (int)strlen(p_bytes) : 0;
	Shared *old = shared;
	shared = nullptr;
	create_shared(len);
	// Each byte becomes one unit of the same value, 0 to 255, with no UTF-8 decoding. Without the
	// unsigned cast, bytes from 0x80 up would turn into 0xFF80 and above where char is signed.
	for (int i = 0; i < len; i++)
		shared->data[i] = (unsigned char)p_bytes[i];
	shared->data[len] = 0;
	if (old) {
		Shared *mine = shared;
		shared = old;
		free_shared();
		shared = mine;
	}
}

void String::append_units(const char16_t *p_units, int p_len) {

	if (p_len <= 0)
		return;
	int oldlen = shared->len;
	// Both parts are copied before adopt_buffer() releases the old text, so appending a string to
	// itself works.
	char16_t *buf = alloc_units(oldlen + p_len);
	memcpy(buf, shared->data, sizeof(char16_t) * (size_t)oldlen);
	memcpy(buf + oldlen, p_units, sizeof(char16_t) * (size_t)p_len);
	adopt_buffer(buf, oldlen + p_len);
}

/* construction and assignment */

bool String::operator=(const String &p_str) {

	// Strings that already share a block need nothing; in a self-assignment, freeing first could
	// destroy the only copy. The result tells whether the string is non-empty after the
	// assignment.
	if (shared != p_str.shared) {
		free_shared();
		shared = p_str.shared;
		shared->refcount++;
	}
	return shared->len > 0;
}

void String::operator=(const char *p_str) {

	set_bytes(p_str);
}

void String::operator=(const char16_t *p_str) {

	set_units(p_str, units_len(p_str));
}

bool String::operator=(char16_t p_char) {

	set_units(&p_char, 1);
	return true;
}

/* access */

int String::length() const {

	return shared->len;
}

int String::size() const {

	return shared->len;
}

bool String::empty() const {

	return shared->len == 0;
}

const char16_t &String::operator[](int p_idx) const {

	static const char16_t zero = 0;
	// The valid range ends before the terminator: reading at length() reports an error and gives
	// 0.
	if (p_idx <0 || p_idx>=shared->len) {
		gui_print_error(__FILE__, __LINE__, "p_idx <0 || p_idx>=shared->len");
		return zero;
	}
	return shared->data[p_idx];
}

char16_t &String::operator[](int p_idx) {

	static char16_t scratch = 0;
	if (p_idx <0 || p_idx>=shared->len) {
		// Writes outside the range land in this shared unit. It is cleared each time so that an
		// earlier stray write is not read back.
		scratch = 0;
		gui_print_error(__FILE__, __LINE__, "p_idx <0 || p_idx>=shared->len");
		return scratch;
	}
	// The caller may write through the reference, so the block must be unshared first. Use the
	// reference before the string is copied or changed again.
	copy_on_write();
	return shared->data[p_idx];
}

const char16_t *String::c_str() const {

	return shared->data;
}

/* joining */

String &String::operator+=(char16_t p_char) {

	append_units(&p_char, 1);
	return *this;
}

String &String::operator+=(const String &p_str) {

	append_units(p_str.shared->data, p_str.shared->len);
	return *this;
}

String &String::operator+=(const char16_t *p_str) {

	append_units(p_str, units_len(p_str));
	return *this;
}

String &String::operator+=(const char *p_str) {

	int len = p_str ? (int)strlen(p_str) : 0;
	if (len == 0)
		return *this;
	int oldlen = shared->len;
	char16_t *buf = alloc_units(oldlen + len);
	memcpy(buf, shared->data, sizeof(char16_t) * (size_t)oldlen);
	for (int i = 0; i < len; i++)
		buf[oldlen + i] = (unsigned char)p_str[i];
	adopt_buffer(buf, oldlen + len);
	return *this;
}

String String::operator+(char16_t p_char) const {

	// The copy shares this string's block; the append then gives it a buffer of its own and leaves
	// this string unchanged.
	String res = *this;
	res += p_char;
	return res;
}

String String::operator+(const String &p_str) const {

	String res = *this;
	res += p_str;
	return res;
}

/* comparison */

bool String::operator==(const String &p_str) const {

	if (shared == p_str.shared)
		return true;
	if (shared->len != p_str.shared->len)
		return false;
	return memcmp(shared->data, p_str.shared->data, sizeof(char16_t) * (size_t)shared->len) == 0;
}

bool String::operator==(const char *p_str) const {

	if (!p_str)
		p_str = "";
	int len = shared->len;
	for (int i = 0; i < len; i++) {
		// Stopping at the other text's terminator keeps the loop from reading past its end. A
		// final terminator at index len then proves equal length.
		if (p_str[i] == 0 || shared->data[i] != (unsigned char)p_str[i])
			return false;
	}
	return p_str[len] == 0;
}

bool String::operator==(const char16_t *p_str) const {

	if (!p_str)
		return shared->len == 0;
	int len = shared->len;
	for (int i = 0; i < len; i++) {
		if (p_str[i] == 0 || shared->data[i] != p_str[i])
			return false;
	}
	return p_str[len] == 0;
}

bool String::operator!=(const String &p_str) const {

	return !(*this == p_str);
}

bool String::operator!=(const char *p_str) const {

	return !(*this == p_str);
}

bool String::operator!=(const char16_t *p_str) const {

	return !(*this == p_str);
}

// Compares unit values, not by language rules; when one text is a prefix of the other, the shorter
// is less, so "ab" comes before "abc".
bool String::operator<(const String &p_str) const {

	int la = shared->len, lb = p_str.shared->len;
	const char16_t *a = shared->data, *b = p_str.shared->data;
	int n = la < lb ? la : lb;
	for (int i = 0; i < n; i++) {
		if (a[i] != b[i])
			return a[i] < b[i];
	}
	return la < lb;
}

bool String::operator<(const char16_t *p_str) const {

	if (!p_str)
		return false;
	int len = shared->len;
	for (int i = 0; i < len; i++) {
		if (p_str[i] == 0)
			return false; // the other is a proper prefix of this one
		if (shared->data[i] != p_str[i])
			return shared->data[i] < p_str[i];
	}
	// All units matched, so this string is less only if the other text goes on.
	return p_str[len] != 0;
}

bool String::operator<(const char *p_str) const {

	if (!p_str)
		return false;
	int len = shared->len;
	for (int i = 0; i < len; i++) {
		char16_t c = (unsigned char)p_str[i];
		if (c == 0)
			return false;
		if (shared->data[i] != c)
			return shared->data[i] < c;
	}
	return p_str[len] != 0;
}

// Returns -1, 0 or 1. Letters are folded to upper case, which also decides their order against the
// signs between the cases: 'a' counts as 65 and comes before '_' (95), although its own value is
// 97.
int String::nocase_compare(const String &p_str) const {

	int la = shared->len, lb = p_str.shared->len;
	const char16_t *a = shared->data, *b = p_str.shared->data;
	int n = la < lb ? la : lb;
	for (int i = 0; i < n; i++) {
		char16_t ca = fold_upper(a[i]), cb = fold_upper(b[i]);
		if (ca != cb)
			return ca < cb ? -1 : 1;
	}
	if (la == lb)
		return 0;
	return la < lb ? -1 : 1;
}

/* search, slices and case */

int String::find(const String &p_what, int p_from) const {

	int len = shared->len, wlen = p_what.shared->len;
	if (p_from < 0 || len == 0 || wlen == 0)
		return -1;
	const char16_t *s = shared->data, *w = p_what.shared->data;
	// A start too near the end, or a longer p_what, makes the limit smaller than i, so the loop is
	// skipped and the result is -1.
	for (int i = p_from; i <= len - wlen; i++) {
		int j = 0;
		while (j < wlen && s[i + j] == w[j])
			j++;
		if (j == wlen)
			return i;
	}
	return -1;
}

int String::find_nocase(const String &p_what, int p_from) const {

	int len = shared->len, wlen = p_what.shared->len;
	if (p_from < 0 || len == 0 || wlen == 0)
		return -1;
	const char16_t *s = shared->data, *w = p_what.shared->data;
	for (int i = p_from; i <= len - wlen; i++) {
		int j = 0;
		while (j < wlen && fold_upper(s[i + j]) == fold_upper(w[j]))
			j++;
		if (j == wlen)
			return i;
	}
	return -1;
}

// Counts separators plus one, so "a,b,,c" split at "," has 4 slices, one of them empty. An empty
// string or an empty separator gives 1.
int String::get_slice_count(const String &p_separator) const {

	int seplen = p_separator.shared->len;
	if (seplen == 0)
		return 1;
	int count = 1;
	int pos = 0;
	while ((pos = find(p_separator, pos)) != -1) {
		count++;
		// Continuing after the whole separator keeps matches from overlapping: "aaa" split at "aa"
		// has 2 slices.
		pos += seplen;
	}
	return count;
}

String String::get_slice(const String &p_separator, int p_index) const {

	if (p_index < 0)
		return String();
	// Without a separator in the text, or with an empty one, the whole string is returned for
	// every index from 0 up.
	if (find(p_separator, 0) == -1)
		return *this;
	int len = shared->len;
	int start = 0;
	// For "a,b,c" and index 1, the first round finds end 1 and moves start to 2; the second finds
	// end 3 and returns the one unit "b".
	for (int k = 0;; k++) {
		int end = find(p_separator, start);
		if (end == -1)
			end = len;
		if (k == p_index)
			return substr(start, end - start);
		// A match always begins before len, so end equals len only for the last slice, and p_index
		// lies beyond it.
		if (end == len)
			return String();
		start = end + p_separator.shared->len;
	}
}

String String::substr(int p_from, int p_count) const {

	int len = shared->len;
	if (p_from < 0 || p_from >= len || p_count <= 0)
		return String();
	// Comparing with the remaining length, rather than adding p_from and p_count, cannot overflow
	// when p_count is very large.
	if (p_count > len - p_from)
		p_count = len - p_from;
	// The full range shares the block instead of copying it.
	if (p_from == 0 && p_count == len)
		return *this;
	String res;
	res.set_units(shared->data + p_from, p_count);
	return res;
}

String String::left(int p_count) const {

	if (p_count <= 0)
		return String();
	if (p_count >= shared->len)
		return *this;
	return substr(0, p_count);
}

String String::to_upper() const {

	// Starts by sharing the block and splits off at the first letter that changes, so a text
	// without lower-case letters is returned without a copy.
	String res = *this;
	int len = shared->len;
	for (int i = 0; i < len; i++) {
		char16_t c = shared->data[i];
		char16_t u = fold_upper(c);
		if (u != c) {
			res.copy_on_write();
			res.shared->data[i] = u;
		}
	}
	return res;
}

String String::strip() const {

	int len = shared->len;
	const char16_t *s = shared->data;
	int begin = 0;
	// Units up to 32 count as blank, which takes in control characters such as tab and newline as
	// well as the space.
	while (begin < len && s[begin] <= 32)
		begin++;
	if (begin == len)
		return String();
	int end = len;
	while (end > begin && s[end - 1] <= 32)
		end--;
	return substr(begin, end - begin);
}

/* editing in place */

void String::insert(int p_pos, const String &p_text) {

	if (p_pos < 0)
		return;
	int len = shared->len, tlen = p_text.shared->len;
	// A position past the end appends, while a negative one was ignored above.
	if (p_pos > len)
		p_pos = len;
	if (tlen == 0)
		return;
	char16_t *buf = alloc_units(len + tlen);
	memcpy(buf, shared->data, sizeof(char16_t) * (size_t)p_pos);
	memcpy(buf + p_pos, p_text.shared->data, sizeof(char16_t) * (size_t)tlen);
	// Moves the tail behind the inserted text: inserting "XY" at 2 into "abcd" gives "abXYcd". As
	// adopt_buffer() comes last, p_text may be this same string.
	memcpy(buf + p_pos + tlen, shared->data + p_pos, sizeof(char16_t) * (size_t)(len - p_pos));
	adopt_buffer(buf, len + tlen);
}

void String::erase(int p_from, int p_count) {

	// the erased range is clamped to the string
	int len = shared->len;
	long long begin = p_from;
	// Computed in long long so that a large count cannot overflow. On "abcdef", from -2 with count
	// 5 covers -2 to 3, is cut to 0 to 3 and leaves "def".
	long long end = (long long)p_from + p_count;
	if (p_count <= 0)
		return;
	if (begin < 0)
		begin = 0;
	if (end > len)
		end = len;
	if (end <= begin)
		return;
	int b = (int)begin, e = (int)end;
	char16_t *buf = alloc_units(len - (e - b));
	memcpy(buf, shared->data, sizeof(char16_t) * (size_t)b);
	memcpy(buf + b, shared->data + e, sizeof(char16_t) * (size_t)(len - e));
	adopt_buffer(buf, len - (e - b));
}

void String::replace(const String &p_what, const String &p_with) {

	int wlen = p_what.shared->len;
	if (wlen == 0)
		return;
	int pos = find(p_what, 0);
	if (pos == -1)
		return;
	String what = p_what, with = p_with; // safe when either is this string
	String res;
	int start = 0;
	while (pos != -1) {
		res.append_units(shared->data + start, pos - start);
		res += with;
		// The search goes on in the source text after the match, so inserted text is not searched
		// again and a replacement that contains p_what cannot loop forever.
		start = pos + wlen;
		pos = find(what, start);
	}
	res.append_units(shared->data + start, shared->len - start);
	*this = res;
}

/* numbers and conversions */

String String::num(double p_value, int p_decimals) {

	bool negative = p_value < 0;
	double m = std::fabs(p_value);
	if (m != m)
		m = 0; // NaN
	long long i;
	if (m >= 2147483647.0)
		i = INT_MAX; // integer part saturates at the int range
	else
		i = (long long)m;

	// With -1 decimals, a fraction is written only if there is one, with as many digits as needed
	// up to 6. With 0 the fraction is cut off, so 2.9 gives "2".
	bool fraction = p_decimals > 0 || (p_decimals == -1 && m != std::floor(m));
	if (p_decimals > 6)
		p_decimals = 6;

	String frac_text;
	if (fraction) {
		// an infinite magnitude has no fraction digits (inf - inf is NaN)
		double f = std::isfinite(m) ? m - std::floor(m) : 0.0;
		int r = 0, n = 0, nines = 0;
		while (true) {
			f = f * 10;
			// f is not reduced after each digit, so % 10 picks out the newest one. For 3.14159
			// with two decimals, f becomes about 1.4159 and then 14.159, giving digits 1 and 4 and
			// r 14.
			int d = (int)f;
			n++;
			r = r * 10 + (d % 10);
			nines = nines * 10 + 9;
			if (p_decimals == -1) {
				// Stops once what remains is nearly zero, so 0.5 gives one digit; the limit of 6
				// also keeps r within int and the text within digits.
				if (n >= 6 || f - std::floor(f) < 0.000001)
					break;
			} else if (n == p_decimals) {
				break;
			}
		}
		int next = ((int)(f * 10)) % 10;
		if (next > 5) {
			// When the digits are all nines, rounding carries into the integer part: 1.98 with one
			// decimal has r 9 and nines 9, and becomes "2.0".
			if (r == nines) {
				r = 0;
				i++;
			} else {
				r++;
			}
		}
		char digits[8];
		// Filled from the right over n places to keep leading zeros: 3.05 with two decimals ends
		// with r 5, written as "05".
		for (int k = n - 1; k >= 0; k--) {
			digits[k] = (char)('0' + r % 10);
			r /= 10;
		}
		digits[n] = 0;
		frac_text = ".";
		frac_text += digits;
	}

	char ibuf[24];
	snprintf(ibuf, sizeof(ibuf), "%s%lld", negative ? "-" : "", i);
	String res = ibuf;
	res += frac_text;
	return res;
}

int String::to_int() const {

	int len = shared->len;
	if (len == 0)
		return 0;
	const char16_t *s = shared->data;
	long long val = 0;
	// Reads up to the first point and passes over anything that is not a digit, so "1,234" gives
	// 1234 and "12.9" gives 12.
	for (int i = 0; i < len && s[i] != '.'; i++) {
		if (s[i] >= '0' && s[i] <= '9') {
			val = val * 10 + (s[i] - '0');
			// The limit is one above INT_MAX so that a leading minus can still reach the lowest
			// int; the positive case is cut to INT_MAX at the end.
			if (val > (long long)INT_MAX + 1)
				val = (long long)INT_MAX + 1; // saturate
		}
	}
	// Only a minus in the very first place counts, so a leading blank hides it; strip() the text
	// first where that matters.
	if (s[0] == '-')
		return (int)-val;
	return val > INT_MAX ? INT_MAX : (int)val;
}

double String::to_double() const {

	int len = shared->len;
	if (len == 0)
		return 0;
	const char16_t *s = shared->data;
	double ipart = 0;
	int i = 0;
	for (; i < len && s[i] != '.'; i++) {
		if (s[i] >= '0' && s[i] <= '9')
			ipart = ipart * 10 + (s[i] - '0');
	}
	double fpart = 0;
	double w = 0.1;
	// Steps over the point. Each digit then weighs a tenth of the one before: "3.25" gives 3 + 2 *
	// 0.1 + 5 * 0.01.
	for (i++; i < len; i++) {
		if (s[i] >= '0' && s[i] <= '9') {
			fpart += (s[i] - '0') * w;
			w *= 0.1;
		}
	}
	double res = ipart + fpart;
	return s[0] == '-' ? -res : res;
}

ByteString String::ascii(bool p_extended) const {

	int len = shared->len;
	if (len == 0)
		return ByteString();
	// Units above the limit become '?', one byte for each unit, so the result keeps this string's
	// length.
	char16_t limit = p_extended ? 255 : 127;
	char *buf = new char[(size_t)len + 1];
	for (int i = 0; i < len; i++) {
		char16_t c = shared->data[i];
		buf[i] = c > limit ? '?' : (char)(unsigned char)c;
	}
	buf[len] = 0;
	return ByteString(buf);
}

ByteString String::utf8() const {

	int len = shared->len;
	if (len == 0)
		return ByteString();
	// The first pass only measures. Its size rules must match the writing pass below exactly, or
	// that pass would overrun the buffer.
	size_t out = 0;
	for (int i = 0; i < len; i++) {
		char16_t u = shared->data[i];
		bool raw = u >= RAW_BYTE_FIRST && u <= RAW_BYTE_LAST;
		out += (u < 0x80 || raw) ? 1 : (u < 0x800 ? 2 : 3);
	}
	char *buf = new char[out + 1];
	size_t o = 0;
	for (int i = 0; i < len; i++) {
		unsigned int u = shared->data[i];
		if (u < 0x80) {
			buf[o++] = (char)u;
		} else if (u >= RAW_BYTE_FIRST && u <= RAW_BYTE_LAST) {
			// Turns a unit made by from_system_bytes() back into its single original byte. This
			// test must come before the general ranges, which would encode the unit as a
			// character.
			buf[o++] = (char)(u - RAW_BYTE_BASE);
		} else if (u < 0x800) {
			// For example 0xE9 has the upper bits 3 and the lower six bits 0x29, giving the bytes
			// C3 A9.
			buf[o++] = (char)(0xC0 | (u >> 6));
			buf[o++] = (char)(0x80 | (u & 0x3F));
		} else {
			// For example 0x20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC.
			buf[o++] = (char)(0xE0 | (u >> 12));
			buf[o++] = (char)(0x80 | ((u >> 6) & 0x3F));
			buf[o++] = (char)(0x80 | (u & 0x3F));
		}
	}
	buf[o] = 0;
	return ByteString(buf);
}

// Decodes the bytes as UTF-8 if they are well formed. Otherwise it keeps every byte: those below
// 0x80 as they are, the others as marked units that utf8() turns back, so the original bytes can
// be recovered.
String String::from_system_bytes(const char *p_bytes) {

	String s;
	if (!p_bytes || !s.parse_utf8(p_bytes))
		return s;
	s = String();
	for (const unsigned char *b = (const unsigned char *)p_bytes; *b; b++)
		s += (char16_t)(*b < 0x80 ? *b : RAW_BYTE_BASE + *b);
	return s;
}

// Returns true on malformed input and false on success. The text is built in res, so a failure
// leaves this string as it was; a null pointer counts as a failure.
bool String::parse_utf8(const char *p_utf8) {

	if (!p_utf8)
		return true;
	static const unsigned int min_value[7] = { 0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000 };
	const unsigned char *s = (const unsigned char *)p_utf8;
	String res;
	while (*s) {
		unsigned char lead = *s;
		int seqlen;
		if (lead < 0x80)
			seqlen = 1;
		else if ((lead & 0xE0) == 0xC0)
			seqlen = 2;
		else if ((lead & 0xF0) == 0xE0)
			seqlen = 3;
		else if ((lead & 0xF8) == 0xF0)
			seqlen = 4;
		else if ((lead & 0xFC) == 0xF8)
			seqlen = 5;
		else if ((lead & 0xFE) == 0xFC)
			seqlen = 6;
		else
			return true; // continuation byte, 0xFE or 0xFF as lead

		if (seqlen == 1) {
			res += (char16_t)lead;
			s++;
			continue;
		}
		if (seqlen == 2 && (lead == 0xC0 || lead == 0xC1))
			return true;
		// The shift leaves only the payload bits of the lead byte. For C3 A9 the mask is 0x1F and
		// the value starts at 3; the next byte makes it 3 * 64 + 41 = 233, which is 0xE9.
		unsigned int value = (0xFF >> (seqlen + 1)) & lead;
		for (int k = 1; k < seqlen; k++) {
			// the terminator is not 10xxxxxx, so a short sequence stops here
			if ((s[k] & 0xC0) != 0x80)
				return true;
			value = value * 64 + (s[k] & 0x3F);
		}
		// Each value is accepted only in its shortest form: E0 80 80 decodes to 0, below the 0x800
		// that three bytes require.
		if (value < min_value[seqlen])
			return true; // overlong form
		if (value < 0x10000)
			res += (char16_t)value;
		s += seqlen;
	}
	*this = res;
	return false;
}

/* construction */

String::String() {

	shared = nullptr;
	create_shared(0);
}

String::String(const char *p_str) {

	shared = nullptr;
	set_bytes(p_str);
}

// A negative p_count means up to the terminator, and a null p_str gives an empty string.
String::String(const char16_t *p_str, int p_count) {

	shared = nullptr;
	int len = 0;
	if (p_str) {
		// stops at the terminator even when the count reaches beyond it
		while ((p_count < 0 || len < p_count) && p_str[len])
			len++;
	}
	set_units(p_str, len);
}

String::String(char16_t p_char) {

	shared = nullptr;
	set_units(&p_char, 1);
}

String::String(const String &p_str) {

	shared = p_str.shared;
	// Sharing needs no null check, because the other string has held a block since its
	// construction.
	shared->refcount++;
}

String::~String() {

	free_shared();
}

} // namespace GUI

GUI::String operator+(char16_t p_char, const GUI::String &p_str) {

	GUI::String res(p_char);
	res += p_str;
	return res;
}

// A member operator cannot have a plain text on its left, so this builds a String from it first; a
// null p_str counts as empty.
GUI::String operator+(const char *p_str, const GUI::String &p_str2) {

	GUI::String res(p_str);
	res += p_str2;
	return res;
}

bool operator==(const char *p_str, const GUI::String &p_str2) {

	return p_str2 == p_str;
}
