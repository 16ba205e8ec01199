#ifndef GUI_BUTTON_GROUP_H
#define GUI_BUTTON_GROUP_H

#include "gui/signals/signals.h"

namespace GUI {

class BaseButton;

// Makes buttons that live elsewhere in the tree behave as radio buttons:
// after any press exactly the pressed one is checked, and the group emits
// its index (the order of add_button, from 0). It does not own the buttons;
// a button leaves the group (remove_button) before it is destroyed.
class ButtonGroup : public SignalTarget {

public:
	// one per button; relays the button's press with the node itself
	struct ButtonList : public SignalTarget {
		ButtonList *next;
		BaseButton *button;
		Signal<Method1<ButtonList *> > relay_signal;

		void relay();

		ButtonList();
	};

private:
	ButtonList *buttons;
	bool busy;
	bool *alive; // set while the group emits, cleared by the destructor

	void check_only(int p_index);
	void button_pressed(ButtonList *p_node);

	ButtonGroup(const ButtonGroup &) = delete;
	ButtonGroup &operator=(const ButtonGroup &) = delete;

public:
	Signal<Method1<int> > current_changed_signal;

	// puts the button in toggle mode; the first button of the group is checked
	void add_button(BaseButton *p_button);
	// the button keeps its toggle mode and checked state
	void remove_button(BaseButton *p_button);
	// checks the button of that index and unchecks every other, then emits
	// the index (also one that names no button, which unchecks them all)
	void set_current(int p_index);
	// the first checked button's index; -1 when none is checked
	int get_current() const;

	~ButtonGroup();
	ButtonGroup();
};

} // namespace GUI

#endif
