/*
 * Keeps a set of toggle buttons mutually exclusive. Each added button gets a list node that
 * receives its press and passes itself on, so a signal without an argument still tells the group
 * which button it was. The group turns the node into an index, rechecks the buttons and emits that
 * index.
 */
#include "gui/widgets/button_group.h"

#include "gui/widgets/base_button.h"

namespace GUI {

/* ButtonList */

void ButtonGroup::ButtonList::relay() {

	relay_signal.call(this);
}

ButtonGroup::ButtonList::ButtonList() :
		next(nullptr), button(nullptr) {
}

/* ButtonGroup */

void ButtonGroup::check_only(int p_index) {

	if (busy)
		return;
	// Blocks re-entry: a set_checked or a receiver that leads back into the group returns at once.
	busy = true;
	int i = 0;
	for (ButtonList *n = buttons; n; n = n->next, i++)
		n->button->set_checked(i == p_index);

	bool is_alive = true;
	bool *outer = alive;
	// The destructor clears this stack flag, so after the call the code can tell whether its own
	// members still exist.
	alive = &is_alive;
	current_changed_signal.call(p_index);
	if (!is_alive)
		return; // a receiver destroyed the group
	alive = outer;
	busy = false;
}

void ButtonGroup::button_pressed(ButtonList *p_node) {

	if (busy)
		return;
	int index = -1;
	int i = 0;
	for (ButtonList *n = buttons; n; n = n->next, i++) {
		if (n == p_node) {
			index = i;
			break;
		}
	}
	check_only(index);
}

void ButtonGroup::add_button(BaseButton *p_button) {

	if (!p_button)
		return;

	ButtonList *node = new ButtonList;
	node->button = p_button;
	// Walking the links instead of the nodes makes the empty list no special case.
	ButtonList **tail = &buttons;
	while (*tail)
		tail = &(*tail)->next;
	*tail = node;

	p_button->pressed_signal.connect(node, &ButtonList::relay);
	node->relay_signal.connect(this, &ButtonGroup::button_pressed);
	p_button->set_toggle_mode(true);
	if (node == buttons)
		p_button->set_checked(true);
}

void ButtonGroup::remove_button(BaseButton *p_button) {

	for (ButtonList **link = &buttons; *link; link = &(*link)->next) {
		ButtonList *n = *link;
		if (n->button == p_button) {
			*link = n->next;
			delete n;
			return;
		}
	}
}

void ButtonGroup::set_current(int p_index) {

	check_only(p_index);
}

int ButtonGroup::get_current() const {

	int i = 0;
	for (ButtonList *n = buttons; n; n = n->next, i++) {
		if (n->button->is_checked())
			return i;
	}
	return -1;
}

ButtonGroup::~ButtonGroup() {

	if (alive)
		*alive = false;
	while (buttons) {
		ButtonList *n = buttons;
		buttons = n->next;
		delete n;
	}
}

ButtonGroup::ButtonGroup() :
		buttons(nullptr), busy(false), alive(nullptr) {
}

} // namespace GUI
