#include "gui/containers/center_container.h"

namespace GUI {

// The child sits at its minimum size in the middle of the inner area. A
// center container never stretches its child: the child's fill flags are
// not read here, and neither is its visibility, so a hidden child keeps
// its place and is drawn there again as soon as it is shown.

CenterContainer::CenterContainer() {
}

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

	// the offsets truncate toward zero; a child larger than the inner
	// area overhangs it on both sides
	Point m = e->frame->get_minimum_size();
	e->x = (p_inner_size.x - m.x) / 2;
	e->y = (p_inner_size.y - m.y) / 2;
	e->w = m.x;
	e->h = m.y;
	e->frame->resize(m);
}

/* the child */

// Exactly one child. A second frame is refused before anything touches
// it: it gets no parent, so it stays with the caller, who still owns it
// and may delete it or add it elsewhere.
//
// The container's own checks (a frame that already has a parent, the root
// of a tree, a null frame) come next; only a frame that was taken sends
// the minimum-size notice up, so that the window lays the child out in its
// next pass.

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
