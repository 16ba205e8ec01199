#ifndef TESTS_GUI_FRAME_FIND_H
#define TESTS_GUI_FRAME_FIND_H

#include "gui/base/container.h"

// The first frame of the tree below p_frame (itself included) that is a T and
// that p_test accepts when given; children are searched in order of adding.
template <class T>
T *find_frame(GUI::Frame *p_frame, bool (*p_test)(T *) = nullptr) {
	T *t = dynamic_cast<T *>(p_frame);
	if (t && (!p_test || p_test(t)))
		return t;
	GUI::Container *c = dynamic_cast<GUI::Container *>(p_frame);
	if (!c)
		return nullptr;
	for (GUI::Container::Element *e = c->get_last_element(); e; e = e->prev) {
		if (T *found = find_frame<T>(e->frame, p_test))
			return found;
	}
	return nullptr;
}

#endif
