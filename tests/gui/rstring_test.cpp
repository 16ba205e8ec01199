/*
 * Checks GUI::String and ByteString: buffer sharing, conversion to and from bytes, searching,
 * editing and number text. Most tests run a table of inputs and expected results through one loop.
 * Text is compared in its UTF-8 form, unit by unit where that form would hide a difference, and by
 * buffer address where sharing is the point.
 */
#include "gui/string/rstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using GUI::String;

namespace {

// UTF-8 form for readable comparisons
std::string u8(const String &p_str) {
	// The std::string copies the bytes before the temporary returned by utf8() goes away. It is
	// built from a char pointer, so it ends at the first zero byte.
	return p_str.utf8().get_data();
}

// Walks by length and not to a terminator, so zero units and lone surrogate halves are compared
// exactly.
std::vector<unsigned> units(const String &p_str) {
	std::vector<unsigned> v;
	for (int i = 0; i < p_str.length(); i++)
		v.push_back(p_str[i]);
	return v;
}

std::string bytes_hex(const char *p_bytes) {
	std::string out;
	// Two hex digits, a space and the terminator fill the four chars.
	char buf[4];
	// Reading through unsigned char matters: a negative char would be widened with its sign and
	// print as more than two digits.
	for (const unsigned char *s = (const unsigned char *)p_bytes; *s; s++) {
		snprintf(buf, sizeof(buf), "%02X ", *s);
		out += buf;
	}
	return out;
}

} // namespace

TEST(RString, CopiesShareUntilWritten) {
	String a = "hello";
	String b = a;
	EXPECT_EQ(a.c_str(), b.c_str()); // one shared buffer
	EXPECT_TRUE(a == b);

	// Writing to b must give it a buffer of its own first, or a would change too.
	b += u'!';
	EXPECT_EQ(u8(a), "hello");
	EXPECT_EQ(u8(b), "hello!");
	EXPECT_NE(a.c_str(), b.c_str());

	String c = a;
	// Indexing a non-const string hands out a writable reference, so c has to be separated from a
	// before the unit is assigned.
	c[0] = u'J';
	EXPECT_EQ(u8(a), "hello");
	EXPECT_EQ(u8(c), "Jello");

	// erase, insert and replace on a copy leave the original alone
	String d = a, e = a, f = a;
	d.erase(0, 2);
	e.insert(1, "XY");
	f.replace("l", "L");
	EXPECT_EQ(u8(a), "hello");
	EXPECT_EQ(u8(d), "llo");
	EXPECT_EQ(u8(e), "hXYello");
	EXPECT_EQ(u8(f), "heLLo");

	// appending nothing does not unshare
	String g = a;
	g += "";
	g += String();
	EXPECT_EQ(g.c_str(), a.c_str());

	// reading through a const reference does not unshare
	String h = a;
	// The const reference selects the read-only operator[], which has no reason to copy the
	// buffer.
	const String &ch = h;
	EXPECT_EQ(ch[1], u'e');
	EXPECT_EQ(h.c_str(), a.c_str());
}

TEST(RString, AssignmentResultAndSelfAliasing) {
	String a = "abc";
	String b;
	// The value of an assignment tests as true when the assigned text is not empty and as false
	// when it is.
	EXPECT_TRUE(b = a);
	EXPECT_FALSE(b = String());
	EXPECT_TRUE(b = u'x');
	EXPECT_EQ(u8(b), "x");

	String s = "ab";
	s = s; // self assignment keeps the text
	EXPECT_EQ(u8(s), "ab");
	// Source and destination are the same string: exactly the two original units must be appended,
	// not units added along the way.
	s += s;
	EXPECT_EQ(u8(s), "abab");
	// The source pointer lies inside the buffer being replaced, so the text has to be read before
	// that buffer is released. "abab" from index 1 is "bab".
	s = s.c_str() + 1; // assign from its own buffer
	EXPECT_EQ(u8(s), "bab");
	// The inserted text is the old value: "b" + "bab" + "ab" gives "bbabab".
	s.insert(1, s);
	EXPECT_EQ(u8(s), "bbabab");
	// The search text is the string itself, so it must stay intact while the result is built. It
	// matches once, over the whole length.
	s.replace(s, "z");
	EXPECT_EQ(u8(s), "z");
}

TEST(RString, ConstructionForms) {
	EXPECT_TRUE(String().empty());
	EXPECT_EQ(String().length(), 0);
	EXPECT_EQ(String().c_str()[0], 0);

	const char16_t text[] = u"abcdef";
	EXPECT_EQ(u8(String(text, 3)), "abc");
	// A negative count means up to the terminator.
	EXPECT_EQ(u8(String(text, -1)), "abcdef");
	EXPECT_EQ(u8(String(text, 100)), "abcdef"); // stops at the terminator
	EXPECT_EQ(u8(String(text, 0)), "");
	// One 16-bit unit, although its UTF-8 form takes three bytes.
	EXPECT_EQ(String(u'\x263A').length(), 1);

	String s = "abc";
	EXPECT_EQ(s.length(), 3);
	EXPECT_EQ(s.size(), 3);
	EXPECT_EQ(s.c_str()[3], 0);
}

// The length is stored and not found by looking for a zero. After "ab", 0 and 'c' it is 4,
// substr(1, 3) holds 'b', 0, 'c', and the comparison with "ab" does not stop at the zero.
TEST(RString, ZeroUnitIsOrdinary) {
	String s = "ab";
	s += (char16_t)0;
	s += u'c';
	EXPECT_EQ(s.length(), 4);
	EXPECT_EQ(s.substr(1, 3).length(), 3);
	EXPECT_EQ(s.substr(1, 3)[1], 0);
	EXPECT_EQ(s.left(3).length(), 3);
	EXPECT_FALSE(s == "ab");
}

TEST(RString, EightBitTextIsUnsigned) {
	const char latin[] = "caf\xE9";
	String s = latin;
	ASSERT_EQ(s.length(), 4);
	// Sign extension of the char would give 0xFFE9 here.
	EXPECT_EQ(s[3], 0x00E9);
	EXPECT_TRUE(s == latin);
	EXPECT_TRUE(latin == s);
	EXPECT_FALSE(s != latin);
	EXPECT_STREQ(s.ascii(true).get_data(), latin);
	// Without the flag everything above 0x7F becomes '?'; with it, units up to 0xFF keep their
	// byte.
	EXPECT_STREQ(s.ascii(false).get_data(), "caf?");

	// every byte value 1-255 survives the 8-bit round trip
	char all[256];
	// Fills all[0] to all[254] with 1 to 255. Zero is left out because it would end the text.
	for (int i = 1; i < 256; i++)
		all[i - 1] = (char)i;
	all[255] = 0;
	String s2 = all;
	for (int i = 0; i < 255; i++)
		ASSERT_EQ(s2[i], i + 1);
	EXPECT_STREQ(s2.ascii(true).get_data(), all);

	// 0xFF sorts after 'z' (unsigned order)
	EXPECT_TRUE(String("z") < "\xFF");
	// As signed chars 0xFF would be -1 and sort before 'z'.
	EXPECT_FALSE(String("\xFF") < "z");

	String t = "x";
	t += "\xE9";
	EXPECT_EQ(t[1], 0x00E9);
	EXPECT_EQ(u8("\xE9" + String("!")), "\xC3\xA9!");
}

TEST(RString, AsciiReplacesWideUnits) {
	String s;
	s += u'a';
	s += (char16_t)0x0100;
	s += (char16_t)0x00FF;
	s += (char16_t)0x0080;
	// The order of the units shows both limits: 0x0080 is already replaced without the flag, while
	// with it only 0x0100 is, as it does not fit a byte.
	EXPECT_STREQ(s.ascii(false).get_data(), "a???");
	EXPECT_STREQ(s.ascii(true).get_data(), "a?\xFF\x80");
	EXPECT_STREQ(String().ascii().get_data(), "");
	EXPECT_STREQ(String().utf8().get_data(), "");
}

TEST(RString, Utf8Encoding) {
	// The rows sit on the edges where the form grows: 0x7F and 0x80, 0x7FF and 0x800. For 0x20AC
	// the bits split as 0010, 000010, 101100, giving E2, 82, AC.
	struct Case {
		char16_t unit;
		const char *hex;
	} cases[] = {
		{ 0x41, "41 " },
		{ 0x7F, "7F " },
		{ 0x80, "C2 80 " },
		{ 0xE9, "C3 A9 " },
		{ 0x7FF, "DF BF " },
		{ 0x800, "E0 A0 80 " },
		{ 0x20AC, "E2 82 AC " },
		{ 0xD83D, "ED A0 BD " }, // a surrogate half is encoded by itself
		{ 0xFFFF, "EF BF BF " },
	};
	for (const Case &c : cases) {
		String s(c.unit);
		EXPECT_EQ(bytes_hex(s.utf8().get_data()), c.hex) << "unit " << (unsigned)c.unit;
	}
}

TEST(RString, Utf8RoundTrip) {
	String s = "A\xE9";
	s += (char16_t)0x20AC;
	s += (char16_t)0x07FF;
	s += (char16_t)0xD83D; // surrogate halves travel separately
	s += (char16_t)0xDE00;
	s += (char16_t)0xFFFF;
	ByteString b = s.utf8();
	String back = "old";
	// parse_utf8() returns true on an error, so false is success, and the old text is replaced.
	EXPECT_FALSE(back.parse_utf8(b.get_data()));
	EXPECT_EQ(units(back), units(s));

	// every unit 1..0xFFFF but the raw bytes of names that are not UTF-8,
	// which utf8() writes back as single bytes
	std::vector<char16_t> buf;
	// The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and the
	// loop would not end.
	for (unsigned u = 1; u <= 0xFFFF; u++) {
		if (u < String::RAW_BYTE_FIRST || u > String::RAW_BYTE_LAST)
			buf.push_back((char16_t)u);
	}
	// The constructor below reads up to a zero unit, which is why the loop starts at 1 and the
	// buffer needs this end.
	buf.push_back(0);
	String all(buf.data());
	// 0xFFFF units from 1 on, less the 0x80 raw byte units left out.
	ASSERT_EQ(all.length(), 0xFFFF - 0x80);
	String all2;
	EXPECT_FALSE(all2.parse_utf8(all.utf8().get_data()));
	EXPECT_TRUE(all2 == all);
}

TEST(RString, Utf8Decoding) {
	// An error leaves the string as it was; success replaces it, even with nothing. E0 9F BF is an
	// error because it spells 0x7FF, which fits two bytes; 0x800 is the first value allowed in
	// three.
	struct Case {
		const char *bytes;
		bool error;
		std::vector<unsigned> units;
	} cases[] = {
		{ "", false, {} },
		{ "abc", false, { 'a', 'b', 'c' } },
		{ "\xC3\xA9", false, { 0xE9 } },
		{ "\xE2\x82\xAC", false, { 0x20AC } },
		{ "\xF0\x9F\x98\x80", false, {} }, // above 0xFFFF: dropped, no error
		{ "a\xF0\x9F\x98\x80z", false, { 'a', 'z' } },
		{ "\xC0\x80", true, {} }, // overlong two-byte forms
		{ "\xC1\xBF", true, {} },
		{ "\xE0\x80\x80", true, {} }, // overlong three-byte forms
		{ "\xE0\x80\xAF", true, {} },
		{ "\xE0\x9F\xBF", true, {} },
		{ "\xF0\x80\x80\x80", true, {} },
		{ "\x80", true, {} }, // continuation byte as lead
		{ "\xBF", true, {} },
		{ "\xFE", true, {} },
		{ "\xFF", true, {} },
		{ "\xC3", true, {} }, // cut short by the terminator
		{ "\xE2\x82", true, {} },
		{ "\xF0\x9F\x98", true, {} },
		{ "\xC3\x41", true, {} }, // following byte not 10xxxxxx
		{ "\xE2\xC2\xAC", true, {} },
		{ "\xF8\x88\x80\x80\x80", false, {} }, // five and six bytes: decoded, above 0xFFFF
		{ "\xFC\x84\x80\x80\x80\x80", false, {} },
		{ "\xF8\x80\x80\x80\x80", true, {} },
	};
	for (const Case &c : cases) {
		// The old text separates a failed parse, which keeps it, from a good one that yields no
		// units, which empties it.
		String s = "keep";
		bool err = s.parse_utf8(c.bytes);
		EXPECT_EQ(err, c.error) << bytes_hex(c.bytes);
		if (c.error)
			EXPECT_EQ(u8(s), "keep") << bytes_hex(c.bytes);
		else
			EXPECT_EQ(units(s), c.units) << bytes_hex(c.bytes);
	}
}

TEST(RString, IndexOutOfRangeIsReported) {
	String s = "ab";
	const String &cs = s;
	// Reports go to standard output, so the capture has to begin before the first bad index.
	testing::internal::CaptureStdout();
	EXPECT_EQ(cs[2], 0);
	EXPECT_EQ(cs[-1], 0);
	s[5] = u'X'; // goes to a scratch unit
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(u8(s), "ab");
	// The write of 'X' above must not be seen here. The capture is over by now, so this report
	// reaches the normal output.
	EXPECT_EQ(s[-1], 0); // the scratch unit is cleared before each report
	// The report is checked in pieces because its line number is not fixed here.
	EXPECT_NE(out.find("ERROR: at "), std::string::npos);
	EXPECT_NE(out.find(" -- p_idx <0 || p_idx>=shared->len\n"), std::string::npos);
	EXPECT_NE(out.find("rstring"), std::string::npos);
}

TEST(RString, PrintErrorFormat) {
	testing::internal::CaptureStdout();
	gui_print_error("gui/base/window", 42, "update rect list locked");
	// Used as a format, "%s %n" would read arguments that were not passed; it has to appear in the
	// output unchanged.
	gui_print_error("f", 1, "%s %n"); // the message is not a format
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
			"ERROR: at gui/base/window:42 -- update rect list locked\n"
			"ERROR: at f:1 -- %s %n\n");
}

TEST(RString, Joining) {
	String a = "ab";
	EXPECT_EQ(u8(a + u'c'), "abc");
	EXPECT_EQ(u8(a + String("cd")), "abcd");
	EXPECT_EQ(u8(u'x' + a), "xab");
	EXPECT_EQ(u8("pre" + a), "preab");
	String b = a;
	// A 16-bit literal and an 8-bit one are appended in turn; a, which shared the buffer at first,
	// must stay "ab".
	b += u"\x20AC";
	b += "z";
	EXPECT_EQ(u8(b), "ab\xE2\x82\xAC" "z");
	EXPECT_EQ(u8(a), "ab");
}

TEST(RString, Comparison) {
	String a = "abc";
	EXPECT_TRUE(a == String("abc"));
	EXPECT_TRUE(a == u"abc");
	EXPECT_FALSE(a == "ab");
	EXPECT_FALSE(a == "abcd");
	EXPECT_TRUE(a != "abd");
	EXPECT_TRUE(a != u"ab");
	EXPECT_TRUE(a != String("ABC"));
	EXPECT_TRUE(String() == "");

	// Order goes by unit value: 'B' (0x42) comes before 'a' (0x61).
	struct Case {
		const char *a, *b;
		bool less;
	} cases[] = {
		{ "abc", "abd", true },
		{ "abd", "abc", false },
		{ "ab", "abc", true }, // a proper prefix sorts first
		{ "abc", "ab", false },
		{ "abc", "abc", false },
		{ "", "a", true },
		{ "", "", false },
		{ "B", "a", true },
	};
	for (const Case &c : cases) {
		String sa = c.a, sb = c.b;
		EXPECT_EQ(sa < sb, c.less) << c.a << " < " << c.b;
		// The same row goes through the String, 8-bit and 16-bit overloads, which have to agree.
		EXPECT_EQ(sa < c.b, c.less) << c.a << " < " << c.b;
		EXPECT_EQ(sa < sb.c_str(), c.less) << c.a << " < " << c.b;
	}
	// units above 0x7FFF compare unsigned
	EXPECT_TRUE(String(u'a') < String((char16_t)0x8000));

	// Results are exactly -1, 0 or 1. "[" (0x5B) sorts after "z" because 'z' folds to 'Z' (0x5A).
	struct NoCase {
		const char *a, *b;
		int result;
	} nocase[] = {
		{ "abc", "ABC", 0 },
		{ "abc", "ABD", -1 },
		{ "ABD", "abc", 1 },
		{ "ab", "ABC", -1 },
		{ "ABC", "ab", 1 },
		{ "", "", 0 },
		{ "_", "a", 1 }, // 'a' folds to 'A' (0x41), below '_' (0x5F)
		{ "[", "z", 1 },
	};
	for (const NoCase &c : nocase)
		EXPECT_EQ(String(c.a).nocase_compare(c.b), c.result) << c.a << " vs " << c.b;
}

TEST(RString, Search) {
	String s = "abcabc";
	EXPECT_EQ(s.find("c", 3), 5);
	// A negative start finds nothing; it is not moved up to 0.
	EXPECT_EQ(s.find("c", -1), -1);
	EXPECT_EQ(s.find("c"), 2);
	EXPECT_EQ(s.find("abc", 1), 3);
	// Only "bc" is left from index 4, too short for three units.
	EXPECT_EQ(s.find("abc", 4), -1);
	EXPECT_EQ(s.find("abcabc"), 0);
	EXPECT_EQ(s.find("abcabcd"), -1);
	EXPECT_EQ(s.find(""), -1);
	EXPECT_EQ(s.find("c", 100), -1);
	EXPECT_EQ(String().find("a"), -1);
	EXPECT_EQ(String("abc").find_nocase("B"), 1);
	EXPECT_EQ(String("xABc").find_nocase("abC"), 1);
	EXPECT_EQ(String("abc").find_nocase(""), -1);
	EXPECT_EQ(String("abc").find_nocase("b", -1), -1);
	// 0xE9 and 0xC9 differ by 0x20, as ASCII letter pairs do, yet they must not match.
	EXPECT_EQ(String("a\xE9").find_nocase("\xC9"), -1); // only ASCII letters fold
}

TEST(RString, Slices) {
	String s = "a,b,,c";
	// The count is the number of separators plus one: three commas give four slices, and the two
	// that touch enclose an empty one.
	EXPECT_EQ(s.get_slice_count(","), 4);
	EXPECT_EQ(u8(s.get_slice(",", 0)), "a");
	EXPECT_EQ(u8(s.get_slice(",", 1)), "b");
	EXPECT_EQ(u8(s.get_slice(",", 2)), "");
	EXPECT_EQ(u8(s.get_slice(",", 3)), "c");
	EXPECT_EQ(u8(s.get_slice(",", 4)), "");
	EXPECT_EQ(u8(s.get_slice(",", -1)), "");

	String t = "abc";
	EXPECT_EQ(t.get_slice_count(","), 1);
	EXPECT_EQ(t.get_slice_count(""), 1);
	EXPECT_EQ(u8(t.get_slice(",", 0)), "abc");
	// With no separator in the text, any index from 0 up returns the whole text. This differs from
	// the string above, where an index past the last slice gives "".
	EXPECT_EQ(u8(t.get_slice(",", 5)), "abc");
	EXPECT_EQ(u8(t.get_slice("", 2)), "abc");
	EXPECT_EQ(u8(t.get_slice(",", -1)), "");

	// separators counted without overlap
	EXPECT_EQ(String("aaaa").get_slice_count("aa"), 3);
	// In the line before, "aa" matches at 0 and 2, so three slices; counting overlaps would find a
	// third match at 1.
	EXPECT_EQ(String("x::y").get_slice_count("::"), 2);
	EXPECT_EQ(u8(String("x::y").get_slice("::", 1)), "y");
	EXPECT_EQ(u8(String(",a").get_slice(",", 0)), "");
	EXPECT_EQ(u8(String("a,").get_slice(",", 1)), "");
}

TEST(RString, SubstrLeftCaseStrip) {
	String s = "hello";
	// A start outside the string or a count below 1 gives "", and a count that is too large is cut
	// at the end. In the INT_MAX row, start plus count does not fit an int.
	struct Case {
		int from, count;
		const char *result;
	} cases[] = {
		{ 0, 5, "hello" }, { 1, 3, "ell" }, { 3, 100, "lo" }, { 4, 1, "o" },
		{ -1, 3, "" }, { 5, 1, "" }, { 9, 1, "" }, { 1, 0, "" }, { 1, -2, "" },
		{ 2, INT_MAX, "llo" },
	};
	for (const Case &c : cases)
		EXPECT_EQ(u8(s.substr(c.from, c.count)), c.result) << c.from << "," << c.count;

	EXPECT_EQ(u8(s.left(2)), "he");
	EXPECT_EQ(u8(s.left(0)), "");
	EXPECT_EQ(u8(s.left(-3)), "");
	EXPECT_EQ(u8(s.left(5)), "hello");
	EXPECT_EQ(u8(s.left(50)), "hello");

	EXPECT_EQ(u8(String("aZ-q\xE9").to_upper()), "AZ-Q\xC3\xA9");
	EXPECT_EQ(u8(String("  ab  ").strip()), "ab");
	EXPECT_EQ(u8(String("   ").strip()), "");
	// Control characters are stripped along with spaces, at the ends only: the space between a and
	// b stays.
	EXPECT_EQ(u8(String("\t\n a b\r\x01").strip()), "a b");
	EXPECT_EQ(u8(String("ab").strip()), "ab");
	EXPECT_EQ(u8(String().strip()), "");
}

TEST(RString, InsertEraseReplace) {
	// A negative position inserts nothing, while one past the end appends.
	struct Ins {
		int pos;
		const char *text, *result;
	} ins[] = {
		{ -1, "X", "abc" }, { 0, "X", "Xabc" }, { 1, "XY", "aXYbc" },
		{ 3, "X", "abcX" }, { 99, "X", "abcX" }, { 1, "", "abc" },
	};
	for (const Ins &c : ins) {
		String s = "abc";
		s.insert(c.pos, c.text);
		EXPECT_EQ(u8(s), c.result) << c.pos;
	}

	// out-of-range erase ranges are clamped to the string: no unit is
	// duplicated and none outside the range is dropped
	struct Er {
		int from, count;
		const char *result;
	} er[] = {
		{ 0, 1, "bcdef" }, { 1, 2, "adef" }, { 4, 5, "abcd" }, { 0, 6, "" },
		{ 6, 1, "abcdef" }, { 10, 2, "abcdef" }, { 2, 0, "abcdef" },
		{ 2, -1, "abcdef" }, { 4, -3, "abcdef" }, { -1, 2, "bcdef" },
		{ -3, 2, "abcdef" }, { -2, 100, "" }, { 3, INT_MAX, "abc" },
		{ INT_MIN, INT_MAX, "abcdef" }, { -5, -5, "abcdef" },
	};
	for (const Er &c : er) {
		String s = "abcdef";
		s.erase(c.from, c.count);
		EXPECT_EQ(u8(s), c.result) << c.from << "," << c.count;
	}

	// In "aaa" the match at 0 uses two units and one 'a' remains, so "ba".
	struct Rep {
		const char *text, *what, *with, *result;
	} rep[] = {
		{ "a.b.c", ".", "::", "a::b::c" },
		{ "aaa", "aa", "b", "ba" }, // left to right without overlap
		{ "abc", "b", "bb", "abbc" }, // replacement not searched again
		{ "abc", "", "x", "abc" },
		{ "abc", "z", "x", "abc" },
		{ "abab", "ab", "", "" },
	};
	for (const Rep &c : rep) {
		String s = c.text;
		s.replace(c.what, c.with);
		EXPECT_EQ(u8(s), c.result) << c.text << " " << c.what;
	}
}

TEST(RString, NumFormatting) {
	// With -1 the fraction has up to six digits and loses its trailing zeros. A positive count
	// keeps them, and 0 or -2 cuts the fraction off. 9.996 at two decimals rounds up through both
	// nines and carries: 10.00.
	struct Case {
		double value;
		int decimals;
		const char *text;
	} cases[] = {
		{ 1.25, 1, "1.2" }, // a 5 does not round up
		{ 1.26, 1, "1.3" },
		{ 0.96, 1, "1.0" }, // all nines carry into the integer
		{ 9.996, 2, "10.00" },
		{ 1.5, 2, "1.50" },
		{ 7, 3, "7.000" },
		{ 0.5, -1, "0.5" },
		{ -3, -1, "-3" },
		{ 1.0 / 3.0, -1, "0.333333" },
		{ 2.0 / 3.0, -1, "0.666667" },
		{ 0.3, -1, "0.3" },
		{ 2.7, 0, "2" }, // truncated, never rounded, without a fraction
		{ -2.7, 0, "-2" },
		{ 2.7, -2, "2" },
		{ 0, -1, "0" },
		{ 0, 2, "0.00" },
		{ 122, -1, "122" },
		{ 44100, -1, "44100" },
		{ -1, -1, "-1" },
		{ -1.5, 1, "-1.5" },
		{ -0.01, 1, "-0.0" }, // a negative value rounding to zero keeps its sign
		{ 1.05, 1, "1.0" },
		{ 0.125, 9, "0.125000" }, // more than 6 decimals are taken as 6
		{ 0.01, 2, "0.01" }, // leading zeros of the fraction kept
		{ 0.001, 3, "0.001" },
		{ 12.75, -1, "12.75" },
		{ 2147483647.0, -1, "2147483647" },
	};
	for (const Case &c : cases)
		EXPECT_EQ(u8(String::num(c.value, c.decimals)), c.text) << c.value << " / " << c.decimals;
}

TEST(RString, NumOfHugeValuesStaysDigits) {
	// a long digit text reads as infinity; formatting it again must give
	// digits only (the integer part saturates, the fraction is zeros)
	String nines;
	// 400 nines lie far beyond the largest double, about 1.8e308, so the value read is infinite.
	for (int i = 0; i < 400; i++)
		nines += "9";
	double huge = nines.to_double();
	EXPECT_EQ(u8(String::num(huge, 2)), "2147483647.00");
	// The sign is written apart from the saturated digits.
	EXPECT_EQ(u8(String::num(-huge, 1)), "-2147483647.0");
	EXPECT_EQ(u8(String::num(huge, -1)), "2147483647");
	// Finite, but still too large for the int range of the integer part.
	EXPECT_EQ(u8(String::num(1e300, 3)), "2147483647.000");
}

TEST(RString, IntParsing) {
	// The first '.' ends the number and other units that are not digits are skipped. A '-' counts
	// only as the very first unit, so " -5" reads as 5.
	struct Case {
		const char *text;
		int value;
	} cases[] = {
		{ "", 0 },
		{ "12.7", 12 },
		{ "-5", -5 },
		{ "-1", -1 },
		{ "1a2", 12 },
		{ "abc", 0 },
		{ "  42  ", 42 },
		{ "4-2", 42 }, // a "-" that is not first is skipped
		{ " -5", 5 },
		{ ".5", 0 },
		{ "007", 7 },
		{ "2147483647", INT_MAX },
		{ "2147483648", INT_MAX }, // saturates
		{ "99999999999999999999", INT_MAX },
		{ "-2147483648", INT_MIN },
		{ "-99999999999999999999", INT_MIN },
	};
	for (const Case &c : cases)
		EXPECT_EQ(String(c.text).to_int(), c.value) << "'" << c.text << "'";
}

TEST(RString, DoubleParsing) {
	// Only digits after the point lower the weight: in "1a0.0a1" the last 1 is the second decimal,
	// giving 10.01. A second point is skipped like a letter.
	struct Case {
		const char *text;
		double value;
	} cases[] = {
		{ "", 0 }, { "3.25", 3.25 }, { "-1.5", -1.5 }, { "7", 7 }, { ".5", 0.5 },
		{ "1.x5", 1.5 }, // skipped units do not move the weight
		{ "1.2.5", 1.25 }, { "-0.75", -0.75 }, { "1a0.0a1", 10.01 },
	};
	for (const Case &c : cases)
		EXPECT_DOUBLE_EQ(String(c.text).to_double(), c.value) << "'" << c.text << "'";
}

TEST(RString, NumberTextRoundTrip) {
	for (int v : { 0, 1, -1, 17, -255, 44100, 65535, -2147483647 })
		EXPECT_EQ(String::num(v, -1).to_int(), v);
	// These values are exact in binary and need at most three decimals, so the limit of six loses
	// nothing.
	for (double v : { 0.5, -1.25, 3.75, 100.125 })
		EXPECT_DOUBLE_EQ(String::num(v, -1).to_double(), v);
}

TEST(ByteString, Sharing) {
	// The buffer comes from new[] and is handed over: ByteString uses it without copying, as the
	// pointer checks show, and the test does not free it.
	char *buf = new char[4];
	memcpy(buf, "xyz", 4);
	ByteString a(buf);
	{
		ByteString b = a;
		EXPECT_EQ(b.get_data(), a.get_data());
		ByteString c;
		EXPECT_STREQ(c.get_data(), "");
		c = b;
		EXPECT_EQ(c.get_data(), buf);
		// Giving up one holder must leave the buffer alive for a and b.
		c = ByteString();
		EXPECT_STREQ(c.get_data(), "");
		// Releasing the old buffer before taking the new one would free the text here.
		b = b;
		EXPECT_STREQ(b.get_data(), "xyz");
	}
	// b and c are gone; a still holds the buffer.
	EXPECT_STREQ(a.get_data(), "xyz");
	EXPECT_STREQ(ByteString(nullptr).get_data(), "");
}
