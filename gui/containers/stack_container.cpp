/*
 * Stacks pages in the same area and switches between them by showing one and hiding the rest.
 * Measuring and layout skip hidden pages, so the minimum size follows what is shown.
 */
#include "gui/containers/stack_container.h"

namespace GUI {

Point StackContainer::compute_minimum_size() {

	Point m;
	for (Element *e = get_first_element(); e; e = e->next) {
		if (!e->frame->is_visible())
			continue;
		Point pm = e->frame->get_minimum_size();
		if (pm.x > m.x)
			m.x = pm.x;
		if (pm.y > m.y)
			m.y = pm.y;
	}
	return m;
}

void StackContainer::layout(const Point &p_inner_size) {

	Walk walk(this, true);
	while (Element *e = walk.next()) {
		if (!e->frame->is_visible())
			continue;
		e->x = 0;
		e->y = 0;
		e->w = p_inner_size.x;
		e->h = p_inner_size.y;
		e->frame->resize(p_inner_size);
		if (walk.is_dead())
			return;
	}
}

Container::Element *StackContainer::add_frame(Frame *p_page, bool p_front) {

	// check first: a refused page must leave the shown page shown
	if (!can_add_frame(p_page))
		return nullptr;

	if (get_first_element()) {
		// Index -1 matches no page, so all current ones are hidden without a page_changed call.
		// The first page added keeps its visibility.
		if (p_front)
			raise(-1);
		else
			p_page->hide();
	}
	return Container::add_frame(p_page, p_front);
}

// An index out of range hides all pages and sends no signal.
void StackContainer::raise(int p_index) {

	if (!get_first_element())
		return;

	bool found = false;
	int number = 0;
	Walk walk(this, false);
	while (Element *e = walk.next()) {
		if (number == p_index) {
			e->frame->show();
			found = true;
		} else {
			e->frame->hide();
		}
		// Showing or hiding may destroy the container, so nothing of it is touched before this
		// test.
		if (walk.is_dead())
			return;
		number++;
	}

	if (found)
		page_changed.call(p_index);
}

void StackContainer::raise_frame(Frame *p_page) {

	int index = -1;
	int number = 0;
	Walk walk(this, false);
	while (Element *e = walk.next()) {
		Frame *page = e->frame;
		if (page == p_page) {
			index = number;
			page->show();
		} else {
			page->hide();
		}
		if (walk.is_dead())
			return;
		number++;
	}

	// Sent even when p_page was not found; the index is then -1.
	page_changed.call(index);
}

StackContainer::~StackContainer() {
}

StackContainer::StackContainer() {
}

} // namespace GUI
