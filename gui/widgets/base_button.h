#ifndef GUI_BASE_BUTTON_H
#define GUI_BASE_BUTTON_H

#include "gui/base/frame.h"

namespace GUI {

// The press state machine of every clickable control: a press with the
// left button or the Space key activates on its release; in toggle mode
// each activation flips the checked state.
class BaseButton : public Widget {

	// one per activation on the stack; the destructor marks them all, so
	// an activation whose slot deleted the button stops touching it
	struct LiveGuard {
		bool alive;
		LiveGuard *next;
	};

	bool toggle_mode;
	bool checked;
	bool hover;
	bool pressing;
	bool press_inside;
	LiveGuard *guards;

	// false when the button was deleted during the activation
	bool activate();

public:
	enum DrawMode {
		DRAW_NORMAL = 0,
		DRAW_PRESSED = 1,
		DRAW_HOVER = 2
	};

	Signal<Method> pressed_signal;
	Signal<Method1<bool> > toggled_signal;

	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	void mouse_enter() override;
	void mouse_leave() override;
	void focus_exit() override;
	String get_type() override;

	// run before the signal of the same name; pressed before toggled
	virtual void pressed();
	virtual void toggled(bool p_checked);

	void set_toggle_mode(bool p_toggle_mode);
	bool is_toggle_mode() const;
	// toggle mode only; redraws, emits nothing
	void set_checked(bool p_checked);
	bool is_checked() const;
	int get_draw_mode() const;

	~BaseButton() override;
	BaseButton();
};

} // namespace GUI

#endif
