/*
 * Declares a line widget whose drawing and minimum size follow an orientation fixed at
 * construction, with two subclasses that only choose it.
 */
#ifndef GUI_SEPARATOR_H
#define GUI_SEPARATOR_H

#include "gui/base/frame.h"

namespace GUI {

// A skin-drawn line across the widget: 1 horizontal, 0 vertical.
class Separator : public Widget {

	int orientation;

public:
	enum Orientation {
		VERTICAL = 0,
		HORIZONTAL = 1
	};

	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	~Separator() override;
	Point compute_minimum_size() override;

	int get_orientation() const { return orientation; }

	// Takes an Orientation value; the drawing and size code treat anything but HORIZONTAL as
	// vertical.
	Separator(int p_orientation);
};

class HSeparator : public Separator {

public:
	~HSeparator() override;
	HSeparator();
};

class VSeparator : public Separator {

public:
	~VSeparator() override;
	VSeparator();
};

} // namespace GUI

#endif
