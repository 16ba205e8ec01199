#ifndef GUI_LABEL_H
#define GUI_LABEL_H

#include "gui/base/frame.h"

namespace GUI {

// One line of text, drawn over the parent's background.
class Label : public Widget {

public:
	enum Align {
		ALIGN_LEFT = 0,
		ALIGN_CENTER = 1,
		ALIGN_RIGHT = 2
	};

private:
	int align;
	String text;

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	String get_type() override;
	~Label() override;
	Point compute_minimum_size() override;

	void set_text(const String &p_text);
	String get_text() const;
	// any other value draws at the left edge without margin
	void set_align(int p_align);
	int get_align() const;

	Label(const String &p_text = String(), int p_align = ALIGN_LEFT);
};

} // namespace GUI

#endif
