#ifndef GUI_STACK_CONTAINER_H
#define GUI_STACK_CONTAINER_H

#include "gui/base/container.h"

namespace GUI {

// Holds pages of which one is shown, each at the full size. Pages are
// numbered from the tail of the child list: the tail is page 0, the element
// before it page 1, and so on to the head.
class StackContainer : public Container {

public:
	// emitted with the index of the page that was raised
	Signal<Method1<int> > page_changed;

	Point compute_minimum_size() override;
	void layout(const Point &p_inner_size) override;

	// p_front: the page becomes page 0 and is shown; otherwise it takes the
	// highest number and is hidden (the first page is shown either way)
	Element *add_frame(Frame *p_page, bool p_front = false);
	// shows that page and hides the others; -1 hides them all
	void raise(int p_index);
	void raise_frame(Frame *p_page);

	~StackContainer() override;
	StackContainer();
};

} // namespace GUI

#endif
