#ifndef GUI_TEXT_VIEW_H
#define GUI_TEXT_VIEW_H

#include "gui/widgets/range_owner.h"

namespace GUI {

// A read-only block of word-wrapped text. Its range counts lines: the
// maximum is the number of lines, the page the lines that fit, the value
// the top line shown; a scroll bar bound to the same range scrolls it.
class TextView : public RangeOwner {

public:
	enum Align {
		ALIGN_LEFT = 0,
		ALIGN_CENTER = 1,
		ALIGN_RIGHT = 2,
		ALIGN_JUSTIFY = 3
	};

	// one laid-out word, or a line break (start -1)
	struct Word {
		int start;
		int length;
		int width;
		Word *next;
	};

private:
	int align;
	String text;
	Word *words;

	void free_words();
	void append_word(Word **r_tail, int p_start, int p_length, int p_width);

public:
	void resized(const Point &p_new_size) override;
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	String get_type() override;
	~TextView() override;
	Point compute_minimum_size() override;

	// lays the text out again for the current width
	void rebuild_words();

	void set_text(const String &p_text);
	String get_text() const;
	void set_align(int p_align);
	int get_align() const;

	// the laid-out words, line by line; null before the first layout
	const Word *get_words() const { return words; }

	TextView(const String &p_text = String(), int p_align = ALIGN_LEFT);
};

} // namespace GUI

#endif
