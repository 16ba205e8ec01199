#include "gui/containers/center_container.h"

namespace GUI {

Point CenterContainer::compute_minimum_size() {

	Element *e = get_first_element();
	if (!e)
		return Point();
	return e->frame->get_minimum_size();
}

void CenterContainer::layout(const Point &p_inner_size) {

	Element *e = get_first_element();
	if (!e)
		return;

	Point m = e->frame->get_minimum_size();
	e->x = (p_inner_size.x - m.x) / 2;
	e->y = (p_inner_size.y - m.y) / 2;
	e->w = m.x;
	e->h = m.y;
	e->frame->resize(m);
}

CenterContainer::CenterContainer() {
}

/* the child */

// Exactly one child; a second frame is refused and stays with the caller,
// unowned. The minimum-size notice goes up only when the frame was taken.

void CenterContainer::set_frame(Frame *p_frame) {

	if (get_first_element()) {
		GUI_ERR_PRINT("Only ONE child allowed into CenterContainers...");
		return;
	}
	if (!Container::add_frame(p_frame, false))
		return;
	minimum_size_changed();
}

} // namespace GUI
