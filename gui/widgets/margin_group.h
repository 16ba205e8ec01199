#ifndef GUI_MARGIN_GROUP_H
#define GUI_MARGIN_GROUP_H

#include "gui/containers/box_container.h"

namespace GUI {

class Label;

// A titled group: a left-aligned title above an indented content box.
class MarginGroup : public VBoxContainer {

	Widget *spacer;
	VBoxContainer *content;
	HBoxContainer *label_row;
	Label *label;

public:
	void set_in_window() override;

	VBoxContainer *get_content();
	// the title row; callers may put controls right of the title
	HBoxContainer *get_label_hbox();
	void set_label_text(const String &p_text);
	// adds to the content box, never to the outer box
	void add_frame(Frame *p_frame, int p_stretch_ratio = 0);

	MarginGroup(const String &p_title);
};

} // namespace GUI

#endif
