#include "gui/containers/box_container.h"

#include <cstdint>

namespace GUI {

// The layout's two reports carry fixed line numbers, which readers of the
// logs look for; they do not follow the statements around.
enum {
	LINE_NEGATIVE_SPACE = 183,
	LINE_NEGATIVE_STRETCH = 238
};

// The box's children always carry box records; anything else (a subclass
// making its own records) is left out of the layout.
static BoxContainer::BoxElement *box_element(Container::Element *p_element) {

	return dynamic_cast<BoxContainer::BoxElement *>(p_element);
}

BoxContainer::BoxElement::BoxElement() :
		stretching(false), min_along(0), min_across(0), stretch_ratio(0) {
}

Container::Element *BoxContainer::create_element() {

	return new BoxElement;
}

void BoxContainer::add_frame(Frame *p_frame, int p_stretch_ratio) {

	Element *e = Container::add_frame(p_frame, false);
	if (!e)
		return;
	BoxElement *be = box_element(e);
	if (be)
		be->stretch_ratio = p_stretch_ratio;
	minimum_size_changed();
}

void BoxContainer::set_separation(int p_separation) {

	separation = p_separation;
}

int BoxContainer::get_separation() {

	if (separation < 0)
		return get_constant(C_BOX_CONTAINER_DEFAULT_SEPARATION);
	return separation;
}

Point BoxContainer::compute_minimum_size() {

	int s = get_separation();
	int64_t along = 0;
	int across = 0;
	bool first = true;

	for (Element *e = get_first_element(); e; e = e->next) {
		if (!e->frame->is_visible())
			continue;
		Point m = e->frame->get_minimum_size();
		along += vertical ? m.y : m.x;
		if (!first)
			along += s;
		first = false;
		int c = vertical ? m.x : m.y;
		if (c > across)
			across = c;
	}

	if (along > INT32_MAX)
		along = INT32_MAX;
	return vertical ? Point(across, (int)along) : Point((int)along, across);
}

BoxContainer::BoxContainer(bool p_vertical) :
		vertical(p_vertical),
		separation(-1) {
}

HBoxContainer::~HBoxContainer() {
}

HBoxContainer::HBoxContainer() :
		BoxContainer(false) {
}

VBoxContainer::~VBoxContainer() {
}

VBoxContainer::VBoxContainer() :
		BoxContainer(true) {
}

/* layout */

void BoxContainer::layout(const Point &p_inner_size) {

	const int s = get_separation();
	const int length = vertical ? p_inner_size.y : p_inner_size.x;
	const int across = vertical ? p_inner_size.x : p_inner_size.y;

	int visible = 0;
	for (Element *e = get_first_element(); e; e = e->next) {
		if (e->frame->is_visible() && box_element(e))
			visible++;
	}

	int64_t avail = length;
	if (visible > 1)
		avail -= (int64_t)s * (visible - 1);

	if (!get_first_element())
		return;

	// measure
	int64_t total_min = 0;
	int64_t stretch_min = 0;
	int64_t ratio_sum = 0;

	for (Element *e = get_first_element(); e; e = e->next) {
		BoxElement *be = box_element(e);
		if (!be || !e->frame->is_visible())
			continue;
		Point m = e->frame->get_minimum_size();
		be->min_along = vertical ? m.y : m.x;
		be->min_across = vertical ? m.x : m.y;
		total_min += be->min_along;
		if (be->stretch_ratio > 0) {
			be->stretching = true;
			ratio_sum += be->stretch_ratio;
			stretch_min += be->min_along;
		} else {
			be->stretching = false;
		}
	}

	// what is left after the children that keep their minimum
	int64_t stretch = stretch_min + avail - total_min;
	if (stretch < 0) {
		gui_print_error(__FILE__, LINE_NEGATIVE_SPACE, "Negative stretchable space?");
		return;
	}

	// a stretching child whose share is below its minimum keeps its
	// minimum instead, and the others share what remains
	while (ratio_sum > 0) {
		BoxElement *over = nullptr;
		for (Element *e = get_first_element(); e; e = e->next) {
			BoxElement *be = box_element(e);
			if (!be || !be->stretching || !e->frame->is_visible())
				continue;
			if (be->min_along > stretch * be->stretch_ratio / ratio_sum) {
				over = be;
				break;
			}
		}
		if (!over)
			break;
		over->stretching = false;
		ratio_sum -= over->stretch_ratio;
		stretch -= over->min_along;
	}

	if (stretch < 0) {
		gui_print_error(__FILE__, LINE_NEGATIVE_STRETCH, "Negative stretchable space");
		return;
	}

	// place from the head (far end) back to the tail (start)
	int64_t cursor = length;
	if (ratio_sum == 0)
		cursor = length - stretch;

	bool first = true;
	Walk walk(this, true);
	while (Element *e = walk.next()) {

		BoxElement *be = box_element(e);
		Frame *child = e->frame;
		if (!be || !child->is_visible())
			continue;

		int64_t len = be->stretching ? stretch * be->stretch_ratio / ratio_sum : be->min_along;
		cursor -= len;
		if (!first)
			cursor -= s;
		first = false;

		// the first child added takes the remainder of the truncated shares
		if (e == get_last_element() && cursor > 0) {
			len += cursor;
			cursor = 0;
		}

		int64_t pos_along = cursor;
		int64_t len_along = len;
		if (!(vertical ? child->get_fill_y() : child->get_fill_x())) {
			len_along = be->min_along;
			pos_along = cursor + (len - be->min_along) / 2;
		}

		int pos_across = 0;
		int len_across = across;
		if (!(vertical ? child->get_fill_x() : child->get_fill_y())) {
			len_across = be->min_across;
			pos_across = (across - be->min_across) / 2;
		}

		if (vertical) {
			e->x = pos_across;
			e->y = (int)pos_along;
			e->w = len_across;
			e->h = (int)len_along;
		} else {
			e->x = (int)pos_along;
			e->y = pos_across;
			e->w = (int)len_along;
			e->h = len_across;
		}

		child->resize(Point(e->w, e->h));
		if (walk.is_dead())
			return;
	}
}

} // namespace GUI
