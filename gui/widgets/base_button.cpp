/*
 * Turns mouse, Space key, hover and focus events into flags that get_draw_mode reduces to one
 * look. A press only arms the button; its release calls activate, which flips the checked state
 * first and then runs handlers and signals. Those may delete the button, so a caller must touch no
 * member once activate has returned false.
 */
#include "gui/widgets/base_button.h"

#include "gui/base/keyboard.h"

namespace GUI {

enum {
	LEFT_BUTTON = 1,
	FOCUS_BY_CLICK_AND_TAB = 2
};

bool BaseButton::activate() {

	// The guard lives on this stack frame and links to any outer activation, which becomes the
	// head again at the end. After each handler, guard.alive must be read before any member.
	LiveGuard guard = { true, guards };
	guards = &guard;

	if (toggle_mode)
		checked = !checked;
	pressed();
	if (guard.alive)
		pressed_signal.call();
	if (guard.alive && toggle_mode) {
		toggled(checked);
		if (guard.alive)
			toggled_signal.call(checked);
	}
	if (!guard.alive)
		return false;

	guards = guard.next;
	update();
	return true;
}

void BaseButton::mouse_button(const Point &, int p_button, bool p_pressed, int) {

	if (p_button != LEFT_BUTTON)
		return;

	if (p_pressed) {
		pressing = true;
		press_inside = true;
		update();
		return;
	}

	// Leaving with the button held clears press_inside and coming back sets it, so a release
	// outside activates nothing.
	bool complete = pressing && press_inside;
	pressing = false;
	if (complete && !activate())
		return;
	update();
}

bool BaseButton::key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (p_keycode != KEY_SPACE)
		return false;

	if (p_pressed) {
		pressing = true;
		update();
		return true;
	}

	if (pressing) {
		pressing = false;
		activate(); // redraws unless the button is gone
	} else {
		update();
	}
	return true;
}

void BaseButton::mouse_enter() {

	hover = true;
	if (pressing)
		press_inside = true;
	update();
}

void BaseButton::mouse_leave() {

	hover = false;
	if (pressing)
		press_inside = false;
	update();
}

void BaseButton::focus_exit() {

	// A release that arrives after the focus is lost finds no press to complete.
	pressing = false;
}

String BaseButton::get_type() {

	return "Base Button";
}

void BaseButton::pressed() {
}

void BaseButton::toggled(bool) {
}

void BaseButton::set_toggle_mode(bool p_toggle_mode) {

	toggle_mode = p_toggle_mode;
}

bool BaseButton::is_toggle_mode() const {

	return toggle_mode;
}

void BaseButton::set_checked(bool p_checked) {

	if (!toggle_mode)
		return;
	checked = p_checked;
	update();
}

bool BaseButton::is_checked() const {

	return checked;
}

int BaseButton::get_draw_mode() const {

	// A held toggle previews its release: unchecked and inside gives true != false, so pressed;
	// checked and inside gives normal, and dragging out restores pressed.
	if (pressing)
		return press_inside != checked ? DRAW_PRESSED : DRAW_NORMAL;
	if (hover)
		return DRAW_HOVER;
	return checked ? DRAW_PRESSED : DRAW_NORMAL;
}

BaseButton::~BaseButton() {

	for (LiveGuard *g = guards; g; g = g->next)
		g->alive = false;
}

BaseButton::BaseButton() :
		toggle_mode(false),
		checked(false),
		hover(false),
		pressing(false),
		press_inside(false),
		guards(nullptr) {

	set_focus_mode(FOCUS_BY_CLICK_AND_TAB);
}

} // namespace GUI
