/*
 * Puts a title row above a body row in which an empty spacer stands before the content box. The
 * spacer's width is the indent, read from the skin in set_in_window.
 */
#include "gui/widgets/margin_group.h"

#include "gui/widgets/label.h"

namespace GUI {

void MarginGroup::set_in_window() {

	spacer->set_minimum_size(Point(get_constant(C_MARGIN_GROUP_SPACER_SIZE), 0));
	minimum_size_changed();
}

VBoxContainer *MarginGroup::get_content() {

	return content;
}

HBoxContainer *MarginGroup::get_label_hbox() {

	return label_row;
}

void MarginGroup::set_label_text(const String &p_text) {

	label->set_text(p_text);
}

void MarginGroup::add_frame(Frame *p_frame, int p_stretch_ratio) {

	content->add_frame(p_frame, p_stretch_ratio);
}

MarginGroup::MarginGroup(const String &p_title) {

	label_row = new HBoxContainer;
	// The qualified call is needed: this class's own add_frame goes to content, which does not
	// exist yet.
	VBoxContainer::add_frame(label_row, 0);
	label = new Label(p_title, Label::ALIGN_LEFT);
	label_row->add_frame(label, 0);
	HBoxContainer *body = new HBoxContainer;
	VBoxContainer::add_frame(body, 1);
	spacer = new Widget;
	body->add_frame(spacer, 0);
	content = new VBoxContainer;
	body->add_frame(content, 1);
}

} // namespace GUI
