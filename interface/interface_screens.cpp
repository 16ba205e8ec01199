// Everything the main window does with its four screens. A tab whose
// screen is not there shows an empty page.
#include "interface/interface.h"

#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"

void Interface::add_page(int p_tab, GUI::Frame *p_page) {

	pages[p_tab] = p_page;
	screen_stack->add_frame(p_page);
}

void Interface::create_screens() {

	for (int i = 0; i < TAB_COUNT; i++)
		add_page(i, new GUI::VBoxContainer);
}

void Interface::refresh_screens() {
}

void Interface::screen_update_instrument_list() {
}

void Interface::screen_handle_key(int p_tab, unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) {

	(void)p_tab;
	(void)p_unicode;
	(void)p_keycode;
	(void)p_pressed;
	(void)p_repeat;
	(void)p_modifiers;
}

void Interface::screen_follow_playback(int p_tab) {
	(void)p_tab;
}

GUI::Frame *Interface::screen_first_field(int p_tab) {

	(void)p_tab;
	return nullptr;
}

void Interface::screen_focus_pattern_editor() {
}

void Interface::screen_focus_order_list() {
}

void Interface::screen_set_current_instrument(int p_index) {
	(void)p_index;
}

void Interface::screen_set_current_sample(int p_index) {
	(void)p_index;
}

void Interface::screens_default_paths_changed() {
}
