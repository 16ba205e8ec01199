#include <gtest/gtest.h>

#include <string>

#include "gui/string/rstring.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/recording_painter.h"

using GUI::String;

// Names read from the system that are not UTF-8 keep their bytes.
TEST(RawByteNames, BytesThatAreNotUtf8ComeBackUnchanged) {
	struct Case {
		const char *bytes;
		int length;
	} cases[] = {
		{ "caf\xE9.wav", 8 }, // Latin-1
		{ "\xFF\xFE", 2 },
		{ "k\xC3\xA4se\xC3", 6 }, // valid sequence, then a cut one: every high byte kept raw
	};
	for (const Case &c : cases) {
		String s = String::from_system_bytes(c.bytes);
		EXPECT_EQ(s.length(), c.length) << c.bytes;
		EXPECT_EQ(std::string(s.utf8().get_data()), c.bytes);
	}

	// valid UTF-8 decodes as usual
	String k = String::from_system_bytes("k\xC3\xA4se");
	EXPECT_EQ(k.length(), 4);
	EXPECT_EQ(k[1], (char16_t)0xE4);
	EXPECT_EQ(std::string(k.utf8().get_data()), "k\xC3\xA4se");
	EXPECT_EQ(String::from_system_bytes(nullptr), "");
}

TEST(RawByteNames, RawBytesAreDrawnAsTheirByteCharacter) {
	RecordingPainter painter;
	GUI::FontID font = add_fixed_font(&painter);
	String s = String::from_system_bytes("a\xC1"); // 0xC1 is never valid UTF-8
	ASSERT_EQ(s.length(), 2);
	// the font has only ASCII; the raw byte finds the glyph of its byte value
	// when there is one, and 0xC1 - 0x80 is none here: give it one
	painter.font_add_char(font, (char16_t)0xC1, painter.create_bitmap(GUI::Point(7, 10), 0, false), GUI::Rect(0, 0, 7, 10), 0);
	EXPECT_EQ(painter.get_char_width(font, s[1]), 7);
	EXPECT_EQ(painter.get_text_width(font, s), 6 + 7);
}
