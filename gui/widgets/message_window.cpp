/*
 * Listens to the window's own key_signal and turns a RETURN without modifiers into a press of the
 * focused button, or into return_without_button when there is none.
 */
#include "gui/widgets/message_window.h"

#include "gui/base/keyboard.h"
#include "gui/widgets/base_button.h"

namespace GUI {

void MessageWindow::key_unused(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed || p_keycode != KEY_RETURN || p_modifiers != 0)
		return;
	if (!press_focused_button())
		return_without_button();
}

void MessageWindow::return_without_button() {
}

bool MessageWindow::press_focused_button() {

	// Having no focus at all also gives false, since dynamic_cast turns a null pointer into null.
	BaseButton *button = dynamic_cast<BaseButton *>(get_focus());
	if (!button)
		return false;
	// a button acts on the release of its key
	button->key(' ', KEY_SPACE, true, false, 0);
	button->key(' ', KEY_SPACE, false, false, 0);
	return true;
}

MessageWindow::MessageWindow(Window *p_parent, int p_placement) :
		Window(p_parent, MODE_POPUP, p_placement) {

	key_signal.connect(this, &MessageWindow::key_unused);
}

} // namespace GUI
