#ifndef TESTS_GUI_FRAME_FIND_H
#define TESTS_GUI_FRAME_FIND_H

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "gui/base/container.h"
#include "gui/base/window.h"

// Finding frames and windows the way a user sees them: by kind, text and
// place in the tree, without asking their owner.

// The children of a container in the order they were added.
inline std::vector<GUI::Frame *> children_in_order(GUI::Frame *p_frame) {
	std::vector<GUI::Frame *> out;
	GUI::Container *c = dynamic_cast<GUI::Container *>(p_frame);
	for (GUI::Container::Element *e = c ? c->get_last_element() : nullptr; e; e = e->prev)
		out.push_back(e->frame);
	return out;
}

// p_t is there and p_test (null: no test) accepts it
template <class T, class Test>
bool accepted_by(T *p_t, const Test &p_test) {
	if constexpr (std::is_same<Test, std::nullptr_t>::value)
		return p_t != nullptr;
	else
		return p_t && p_test(p_t);
}

// The first frame of the tree below p_frame (itself included) that is a T and
// that p_test (any callable taking a T *) accepts when given; children are
// searched in order of adding.
template <class T, class Test = std::nullptr_t>
T *find_frame(GUI::Frame *p_frame, Test p_test = nullptr) {
	T *t = dynamic_cast<T *>(p_frame);
	if (accepted_by(t, p_test))
		return t;
	for (GUI::Frame *child : children_in_order(p_frame)) {
		if (T *found = find_frame<T>(child, p_test))
			return found;
	}
	return nullptr;
}

// The first T below p_frame whose text (get_text) is p_text: a button, check
// button, label or menu by what it says.
template <class T>
T *find_text(GUI::Frame *p_frame, const std::string &p_text) {
	return find_frame<T>(p_frame, [&](T *p_t) { return std::string(p_t->get_text().utf8().get_data()) == p_text; });
}

// The first window below p_window (its child windows and theirs, depth
// first, p_window itself left out) that is a T and that p_test accepts when
// given.
template <class T, class Test = std::nullptr_t>
T *find_window(GUI::Window *p_window, Test p_test = nullptr) {
	for (GUI::Window *w = p_window ? p_window->get_first_child() : nullptr; w; w = w->get_next_sibling()) {
		T *t = dynamic_cast<T *>(w);
		if (accepted_by(t, p_test))
			return t;
		if (T *found = find_window<T>(w, p_test))
			return found;
	}
	return nullptr;
}

#endif
