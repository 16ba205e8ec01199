/*
 * Wraps text into a linked list of words, in which an entry with start -1 ends a line, and paints
 * from that list. rebuild_words measures for the current width and tells the range the line count
 * and page; draw takes the top line from the range and walks the list. Words are offsets into
 * text, so a new text needs a rebuild before the next drawing, while alignment is worked out in
 * draw and needs none.
 */
#include "gui/widgets/text_view.h"

#include "gui/base/painter.h"

namespace GUI {

static const char16_t LINE_FEED = 10;
static const char16_t BLANK = 32;

void TextView::free_words() {

	while (words) {
		Word *next = words->next;
		delete words;
		words = next;
	}
}

void TextView::append_word(Word **r_tail, int p_start, int p_length, int p_width) {

	Word *w = new Word;
	w->start = p_start;
	w->length = p_length;
	w->width = p_width;
	w->next = nullptr;
	*r_tail = w;
}

void TextView::rebuild_words() {

	// The old words go even without a painter, as their offsets may not fit the new text.
	free_words();

	Painter *p = get_painter();
	if (!p)
		return; // laid out at the first resize in a window

	FontID font = get_font(FONT_TEXT_VIEW);
	int W = get_size().x;
	int sp = p->get_char_width(font, BLANK);

	Word **tail = &words;
	// ww and ws are the width and start of the word being read, lw is the line's width so far and
	// plw that width one character earlier.
	int ww = 0, ws = 0, lw = 0, plw = 0;
	int n = 1;
	int len = text.length();

	// The extra round past the end reads a blank, which closes the last word.
	for (int i = 0; i <= len; i++) {

		char16_t c = i < len ? (char16_t)text[i] : BLANK;

		if ((unsigned int)(uint16_t)c > BLANK) {
			if (ww == 0) {
				// a line already at or over the width (a lone word wider
				// than the view) takes no further word
				if (W > 0 && lw >= W) {
					append_word(tail, -1, 0, 0);
					tail = &(*tail)->next;
					n++;
					lw = 0;
					plw = 0;
				}
				if (lw > 0)
					lw += sp;
				ws = i;
			}
			int cw = p->get_char_width(font, c);
			ww += cw;
			lw += cw;
		} else if (ww > 0) {
			append_word(tail, ws, i - ws, ww);
			tail = &(*tail)->next;
			ww = 0;
		}

		// The word being read is not in the list yet, so the break lands before it and the new
		// line starts with its width. At width 100 with characters and blanks 10 wide, "hello
		// world" reaches 100 at the "l" of "world"; the break goes in and lw becomes 40. Testing
		// plw makes this happen once per crossing.
		if (c == LINE_FEED || (lw >= W && plw < W)) {
			append_word(tail, -1, 0, 0);
			tail = &(*tail)->next;
			n++;
			lw = ww;
		}
		plw = lw;
	}

	get_range()->set_max(n);
	int fh = p->get_font_height(font);
	if (fh > 0)
		get_range()->set_page(get_size().y / fh);
}

void TextView::resized(const Point &) {

	rebuild_words();
}

void TextView::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;

	FontID font = get_font(FONT_TEXT_VIEW);
	int fh = p->get_font_height(font);
	if (fh <= 0)
		return; // invalid font, reported by the painter
	int asc = p->get_font_ascent(font);
	int sp = p->get_char_width(font, BLANK);
	const Color &color = get_color(COLOR_TEXT_VIEW_FONT);

	int first = (int)get_range()->get_value();
	// One line more than fits whole, so a partly visible bottom line is drawn too.
	int last = first + p_size.y / fh;

	int line = 0;
	Word *w = words;
	while (w && line <= last) {

		if (line < first) {
			// skip the line up to and including its break
			while (w && w->start >= 0)
				w = w->next;
			if (w)
				w = w->next;
			line++;
			continue;
		}

		if (w->start < 0) { // empty line
			w = w->next;
			line++;
			continue;
		}

		int ww = 0, count = 0;
		for (Word *k = w; k && k->start >= 0; k = k->next) {
			ww += k->width;
			count++;
		}
		int g = count - 1;
		int spare = p_size.x - (sp * g + ww);

		int x;
		switch (align) {
			case ALIGN_CENTER: x = spare / 2; break;
			case ALIGN_RIGHT: x = spare; break;
			default: x = 0; break;
		}
		int y = (line - first) * fh + asc;

		bool first_word = true;
		while (w && w->start >= 0) {
			if (!first_word) {
				x += sp;
				// Each gap gets an equal whole share: 31 spare pixels over 3 gaps add 10 each, and
				// 1 stays at the right.
				if (align == ALIGN_JUSTIFY && g > 0)
					x += spare / g;
			}
			first_word = false;
			for (int i = 0; i < w->length; i++) {
				char16_t c = text[w->start + i];
				p->draw_char(font, Point(x, y), c, color);
				x += p->get_char_width(font, c);
			}
			w = w->next;
		}
		if (w)
			w = w->next; // the line's break
		line++;
	}
}

String TextView::get_type() {

	return "TextView";
}

Point TextView::compute_minimum_size() {

	return Point(1, 1);
}

void TextView::set_text(const String &p_text) {

	if (text == p_text)
		return;
	text = p_text;
	rebuild_words();
	update();
}

String TextView::get_text() const {

	return text;
}

void TextView::set_align(int p_align) {

	align = p_align;
	update();
}

int TextView::get_align() const {

	return align;
}

TextView::~TextView() {

	free_words();
}

TextView::TextView(const String &p_text, int p_align) :
		align(p_align),
		text(p_text),
		words(nullptr) {
}

} // namespace GUI
