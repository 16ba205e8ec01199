/*
 * Gives a button the look of a menu box and opens a popup menu under it. Skin lookups answer
 * button ids with menu-box entries. Item calls go to the popup when it exists and otherwise into a
 * linked queue, which set_in_window replays once it has made the popup. A press opens the popup,
 * and a choice there comes back through popup_item_pressed as item_selected_signal.
 */
#include "gui/widgets/menu_box.h"

#include "gui/base/window.h"
#include "gui/widgets/popup_menu.h"

namespace GUI {

enum {
	// what a menu box answers for ids it does not redirect
	NO_STYLEBOX = -1, // the frame's built-in empty style box
	OTHER_STYLEBOX = SB_ROOT_CONTAINER,
	NO_BITMAP = -1,
	OTHER_CONSTANT = 0,
	OTHER_COLOR = COLOR_WINDOWTOP_FONT
};

// The Button:: qualifier makes each call look up the translated id in the base class; an
// unqualified call would enter this override again.
const StyleBox &MenuBox::get_stylebox(int p_id) {

	switch (p_id) {
		case SB_BUTTON_NORMAL:
			return Button::get_stylebox(SB_MENUBOX_NORMAL);
		case SB_BUTTON_PRESSED:
			return Button::get_stylebox(SB_MENUBOX_PRESSED);
		case SB_BUTTON_HOVER:
			return Button::get_stylebox(SB_MENUBOX_HOVER);
		case SB_BUTTON_FOCUS:
			return Button::get_stylebox(SB_MENUBOX_FOCUS);
		case SB_BUTTON_CHECKED:
		case SB_BUTTON_UNCHECKED:
			return Button::get_stylebox(NO_STYLEBOX);
		default:
			return Button::get_stylebox(OTHER_STYLEBOX);
	}
}

FontID MenuBox::get_font(int) {

	return Button::get_font(FONT_MENUBOX);
}

BitmapID MenuBox::get_bitmap(int) {

	return NO_BITMAP;
}

int MenuBox::get_constant(int p_id) {

	switch (p_id) {
		case C_BUTTON_SEPARATION:
			return Button::get_constant(C_MENUBOX_SEPARATION);
		case C_BUTTON_EXTRA_MARGIN:
			return Button::get_constant(C_MENUBOX_EXTRA_MARGIN);
		case C_BUTTON_DISPLACEMENT:
			return Button::get_constant(C_MENUBOX_DISPLACEMENT);
		default:
			return OTHER_CONSTANT;
	}
}

const Color &MenuBox::get_color(int p_id) {

	if (p_id == COLOR_BUTTON_FONT)
		return Button::get_color(COLOR_MENUBOX_FONT);
	return Button::get_color(OTHER_COLOR);
}

void MenuBox::queue(const String &p_text, int p_id, BitmapID p_icon, int p_shortcut, bool p_separator) {

	PendingItem *item = new PendingItem;
	item->text = p_text;
	item->id = p_id;
	item->icon = p_icon;
	item->shortcut = p_shortcut;
	item->separator = p_separator;
	item->next = nullptr;

	// tail points at the link to fill, at first pending itself, so an empty queue needs no special
	// case and items keep their order of adding.
	PendingItem **tail = &pending;
	while (*tail)
		tail = &(*tail)->next;
	*tail = item;
}

void MenuBox::free_queue() {

	while (pending) {
		PendingItem *next = pending->next;
		delete pending;
		pending = next;
	}
}

void MenuBox::set_in_window() {

	Window *w = get_window();
	if (!w)
		return;
	if (popup_menu && popup_menu->get_parent() == w)
		return; // already made for this window

	delete popup_menu;
	popup_menu = new PopUpMenu(w);
	popup_menu->item_pressed_signal.connect(this, &MenuBox::popup_item_pressed);

	// replay oldest first, through the operations that now reach the popup
	PendingItem *items = pending;
	pending = nullptr;
	for (PendingItem *i = items; i; i = i->next) {
		if (i->separator)
			add_separator();
		else if (i->icon < 0)
			add_item(i->text, i->id, i->shortcut);
		else
			add_item(i->icon, i->text, i->id, i->shortcut);
	}
	// Handed back only so that free_queue can delete the replayed nodes.
	pending = items;
	free_queue();
}

void MenuBox::resized(const Point &p_new_size) {

	size = p_new_size;
}

String MenuBox::get_type() {

	return "MenuBox";
}

void MenuBox::pressed() {

	// Called before the popup is sized and placed, so a handler can still change its items.
	about_to_popup_signal.call();
	if (!popup_menu)
		return;
	// A box 80 wide and 24 high at (10, 20) asks for a popup 80 wide with its corner at (10, 44).
	popup_menu->set_size(Point(size.x, 0));
	popup_menu->popup(get_global_pos() + Point(0, size.y));
}

// Only plain items arrive here: set_in_window connects item_pressed_signal alone, so a check item
// added through get_popup_menu is not reported by item_selected_signal.
void MenuBox::popup_item_pressed(int p_id) {

	item_selected_signal.call(p_id);
	if (popup_menu)
		popup_menu->hide();
}

void MenuBox::add_item(const String &p_text, int p_id, int p_shortcut) {

	if (!popup_menu) {
		queue(p_text, p_id, -1, p_shortcut, false);
		return;
	}
	// The overload without an id lets the popup number the item. Passing -1 on would make it an
	// explicit id and restart the automatic ids at 0.
	if (p_id == -1)
		popup_menu->add_item(p_text, (void *)nullptr, p_shortcut);
	else
		popup_menu->add_item(p_text, p_id, (void *)nullptr, p_shortcut);
}

void MenuBox::add_item(BitmapID p_icon, const String &p_text, int p_id, int p_shortcut) {

	if (!popup_menu) {
		queue(p_text, p_id, p_icon, p_shortcut, false);
		return;
	}
	if (p_id == -1)
		popup_menu->add_item(p_icon, p_text, (void *)nullptr, p_shortcut);
	else
		popup_menu->add_item(p_icon, p_text, p_id, (void *)nullptr, p_shortcut);
}

void MenuBox::add_separator() {

	if (popup_menu)
		popup_menu->add_separator();
	else
		queue(String(), -1, -1, 0, true);
}

void MenuBox::clear() {

	if (popup_menu)
		popup_menu->clear();
	free_queue();
}

PopUpMenu *MenuBox::get_popup_menu() const {

	return popup_menu;
}

MenuBox::~MenuBox() {

	delete popup_menu;
	free_queue();
}

MenuBox::MenuBox(const String &p_text, BitmapID p_icon) :
		Button(p_text, p_icon),
		popup_menu(nullptr),
		pending(nullptr) {
}

} // namespace GUI
