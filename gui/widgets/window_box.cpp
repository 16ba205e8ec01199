/*
 * Builds a dialog's rows once, in the constructor, and sends frames added later to the inner
 * content box.
 */
#include "gui/widgets/window_box.h"

#include "gui/widgets/window_button.h"
#include "gui/widgets/window_top.h"

namespace GUI {

void WindowBox::set_in_window() {

	// The gap's height is a skin constant, applied when the box enters a window.
	spacer->set_minimum_size(Point(0, get_constant(C_WINDOWBOX_SPACER)));
	minimum_size_changed();
}

WindowTop *WindowBox::get_window_top() {

	return window_top;
}

VBoxContainer *WindowBox::get_content() {

	return content;
}

HBoxContainer *WindowBox::get_top_row() {

	return top_row;
}

void WindowBox::add_frame(Frame *p_frame, int p_stretch_ratio) {

	content->add_frame(p_frame, p_stretch_ratio);
}

WindowBox::WindowBox(const String &p_title, bool p_with_close_button) {

	top_row = new HBoxContainer;
	// The base method is named because this class's add_frame goes to content, which is created
	// last.
	VBoxContainer::add_frame(top_row, 0);
	window_top = new WindowTop(p_title);
	top_row->add_frame(window_top, 1);
	if (p_with_close_button)
		top_row->add_frame(new WindowButton(WindowButton::KIND_CLOSE), 0);
	spacer = new Widget;
	VBoxContainer::add_frame(spacer, 0);
	content = new VBoxContainer;
	VBoxContainer::add_frame(content, 1);
}

} // namespace GUI
