#ifndef GUI_CENTER_CONTAINER_H
#define GUI_CENTER_CONTAINER_H

#include "gui/base/container.h"

namespace GUI {

// Holds one child at its minimum size in the middle of its area.
class CenterContainer : public Container {

public:
	Point compute_minimum_size() override;
	void layout(const Point &p_inner_size) override;

	// sets the only child; a second one is refused
	void set_frame(Frame *p_frame);

	CenterContainer();
};

} // namespace GUI

#endif
