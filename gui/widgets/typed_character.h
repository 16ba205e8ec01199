#ifndef GUI_TYPED_CHARACTER_H
#define GUI_TYPED_CHARACTER_H

#include "gui/string/rstring.h"

namespace GUI {

// The character of a key event as UTF-16 text: one unit, or a surrogate pair
// beyond the basic plane; empty for a value that is no character (a lone
// surrogate or a value past the last code point).
String typed_character(unsigned long p_unicode);

} // namespace GUI

#endif
