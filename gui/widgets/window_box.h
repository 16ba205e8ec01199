#ifndef GUI_WINDOW_BOX_H
#define GUI_WINDOW_BOX_H

#include "gui/containers/box_container.h"

namespace GUI {

class WindowTop;

// The root frame of a dialog: a title row (title bar and optional close
// button), a gap, and the content box that takes the dialog's controls.
class WindowBox : public VBoxContainer {

	Widget *spacer;
	WindowTop *window_top;
	VBoxContainer *content;
	HBoxContainer *top_row;

public:
	void set_in_window() override;

	WindowTop *get_window_top();
	VBoxContainer *get_content();
	HBoxContainer *get_top_row();
	// adds to the content box, never to the outer box
	void add_frame(Frame *p_frame, int p_stretch_ratio = 0);

	WindowBox(const String &p_title, bool p_with_close_button = true);
};

} // namespace GUI

#endif
