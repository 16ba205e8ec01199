#ifndef INTERFACE_ORDER_LIST_EDITOR_H
#define INTERFACE_ORDER_LIST_EDITOR_H

#include "gui/base/frame.h"

class EditorCore;

namespace GUI {
class RangeBase;
}

// The order list column of the pattern screen: each row shows an order's
// index and its entry (pattern number, "+++" break or "..." none). Editing
// goes through the editing core's order-list operations; the widget keeps
// only its view and the played order it drew last.
class OrderListEditor : public GUI::Widget {

	int first_visible_order;
	int played_order; // -1 for none
	EditorCore *editor;
	GUI::Point size;
	GUI::RangeBase *scroll_range; // not owned

	// row height and blank width of the order-list font; 0 for a theme
	// whose font has no size, which leaves the list without rows
	int get_row_height();
	int get_blank_width();
	int get_visible_rows();
	// the player's order while it plays, else -1
	int get_playing_order() const;
	int get_order_at(const GUI::Point &p_pos);
	void scroll_value_changed(double p_value);

public:
	enum {
		INDEX_COLUMN = 1, // in blanks
		ENTRY_COLUMN = 5,
		MIN_WIDTH_BLANKS = 9,
		WHEEL_STEP = 4,
	};

	GUI::Signal<GUI::Method> order_selected;

	void set_range(GUI::RangeBase *p_range);
	void update_played_order();
	int get_first_visible_order() const { return first_visible_order; }
	int get_played_order() const { return played_order; }

	void resized(const GUI::Point &p_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const GUI::Point &p_pos, int p_modifiers) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	GUI::Point compute_minimum_size() override;

	explicit OrderListEditor(EditorCore *p_editor);
	~OrderListEditor() override;
};

#endif
