#ifndef GUI_WINDOW_TOP_H
#define GUI_WINDOW_TOP_H

#include "gui/base/frame.h"

namespace GUI {

// The title bar of a dialog. Its minimum width is 0: a title never widens
// the dialog; a long one runs past the bar.
class WindowTop : public Widget {

	String text;

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	Point compute_minimum_size() override;

	void set_text(const String &p_text);
	String get_text() const;

	WindowTop(const String &p_text = String());
};

} // namespace GUI

#endif
