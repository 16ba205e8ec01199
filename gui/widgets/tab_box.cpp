/*
 * Couples a tab bar to a stack of pages by index alone: the bar's change signal hands the new
 * index to the stack's raise, so tabs and pages must be added in pairs and in the same order, as
 * add_tab does.
 */
#include "gui/widgets/tab_box.h"

#include "gui/widgets/tab_bar.h"

namespace GUI {

const StyleBox &TabBoxContainer::get_stylebox(int p_id) {

	return StackContainer::get_stylebox(p_id == SB_CONTAINER ? SB_TABBOX : p_id);
}

TabBoxContainer::~TabBoxContainer() {
}

TabBoxContainer::TabBoxContainer() {
}

void TabBox::update_separation() {

	set_separation(get_constant(C_TABBOX_SEPARATION));
}

void TabBox::set_in_window() {

	update_separation();
}

void TabBox::skin_changed() {

	// The separation is renewed first, so the base class handles the change with the new value.
	update_separation();
	VBoxContainer::skin_changed();
}

void TabBox::add_tab(const String &p_title, Frame *p_page, bool p_front) {

	tab_bar->add_tab(p_title, p_front);
	page_stack->add_frame(p_page, p_front);
}

TabBar *TabBox::get_tab_bar() {

	return tab_bar;
}

TabBoxContainer *TabBox::get_page_stack() {

	return page_stack;
}

TabBox::~TabBox() {
}

TabBox::TabBox() {

	tab_bar = new TabBar;
	add_frame(tab_bar, 0);
	page_stack = new TabBoxContainer;
	add_frame(page_stack, 1);
	tab_bar->tab_changed_signal.connect(static_cast<StackContainer *>(page_stack), &StackContainer::raise);
}

VBC::~VBC() {
}

VBC::VBC() {
}

} // namespace GUI
