#ifndef TESTS_GUI_FIXED_FONT_H
#define TESTS_GUI_FIXED_FONT_H

#include <string>

#include "gui/base/painter.h"
#include "tests/gui/recording_painter.h"

// A font of known metrics for layout tests: every printable ASCII character
// is p_char_width pixels wide, the blank p_blank_width. Each glyph's source
// rect starts at x = code * FIXED_FONT_CELL in one mask bitmap, so a
// recorded blit tells which character was drawn.
enum { FIXED_FONT_CELL = 16 };

GUI::FontID add_fixed_font(GUI::Painter *p_painter, int p_char_width = 6, int p_blank_width = 4, int p_height = 10, int p_ascent = 8);

// the character a recorded glyph blit stands for
char16_t fixed_font_char(const RecordingPainter::Blit &p_blit);

// the characters of all recorded blits with their x positions, as "c@x ..."
std::string fixed_font_text(const RecordingPainter &p_painter);

#endif
