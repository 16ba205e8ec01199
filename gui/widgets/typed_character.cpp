/*
 * Encodes one code point as UTF-16, rejecting values that are no character before the arithmetic,
 * so callers need only test for an empty string.
 */
#include "gui/widgets/typed_character.h"

namespace GUI {

namespace {

const unsigned long LAST_BMP_CHAR = 0xFFFF;
const unsigned long LAST_CODE_POINT = 0x10FFFF;
const unsigned long FIRST_SURROGATE = 0xD800;
const unsigned long LAST_SURROGATE = 0xDFFF;
const unsigned long FIRST_SUPPLEMENTARY = 0x10000;
const unsigned long LOW_SURROGATE_BASE = 0xDC00;
const int SURROGATE_BITS = 10;
const unsigned long SURROGATE_MASK = 0x3FF;

} // namespace

String typed_character(unsigned long p_unicode) {

	if (p_unicode <= LAST_BMP_CHAR) {
		if (p_unicode >= FIRST_SURROGATE && p_unicode <= LAST_SURROGATE)
			return String();
		return String((char16_t)p_unicode);
	}
	if (p_unicode > LAST_CODE_POINT)
		return String();
	// 0x1F600 leaves 0xF600: its upper part 0x3D gives 0xD83D, its low ten bits 0x200 give 0xDE00.
	unsigned long v = p_unicode - FIRST_SUPPLEMENTARY;
	String s((char16_t)(FIRST_SURROGATE + (v >> SURROGATE_BITS)));
	s += (char16_t)(LOW_SURROGATE_BASE + (v & SURROGATE_MASK));
	return s;
}

} // namespace GUI
