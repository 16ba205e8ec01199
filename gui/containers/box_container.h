#ifndef GUI_BOX_CONTAINER_H
#define GUI_BOX_CONTAINER_H

#include "gui/base/container.h"

namespace GUI {

// Lays its children out in a row or a column, in the order they were added.
// A child keeps its minimum length along the box axis (stretch ratio 0) or
// takes a share of the spare length in proportion to its ratio.
class BoxContainer : public Container {

public:
	struct BoxElement : public Container::Element {

		bool stretching; // takes a share in the current layout
		int min_along;
		int min_across;
		int stretch_ratio; // 0: keeps its minimum length

		BoxElement();
	};

private:
	bool vertical;
	int separation; // negative: the skin's default separation

	int get_separation();

public:
	Point compute_minimum_size() override;
	void layout(const Point &p_inner_size) override;
	Element *create_element() override;

	void add_frame(Frame *p_frame, int p_stretch_ratio = 0);
	void set_separation(int p_separation);

	BoxContainer(bool p_vertical);
};

class HBoxContainer : public BoxContainer {

public:
	~HBoxContainer() override;
	HBoxContainer();
};

class VBoxContainer : public BoxContainer {

public:
	~VBoxContainer() override;
	VBoxContainer();
};

} // namespace GUI

#endif
