#ifndef GUI_MENU_BOX_H
#define GUI_MENU_BOX_H

#include "gui/widgets/button.h"

namespace GUI {

class PopUpMenu;

// A button that opens a popup menu below itself and reports the id of the
// item chosen there. Items added before the box is in a window wait in a
// queue and move into the popup once the box is placed.
class MenuBox : public Button {

	struct PendingItem {
		String text;
		int id; // -1: automatic
		BitmapID icon; // -1: none
		int shortcut; // 0: none
		bool separator;
		PendingItem *next;
	};

	PopUpMenu *popup_menu;
	Point size;
	PendingItem *pending;

	void queue(const String &p_text, int p_id, BitmapID p_icon, int p_shortcut, bool p_separator);
	void free_queue();
	void popup_item_pressed(int p_id);

public:
	Signal<Method1<int> > item_selected_signal;
	Signal<Method> about_to_popup_signal;

	const StyleBox &get_stylebox(int p_id) override;
	FontID get_font(int p_id) override;
	BitmapID get_bitmap(int p_id) override;
	int get_constant(int p_id) override;
	const Color &get_color(int p_id) override;
	void set_in_window() override;
	void resized(const Point &p_new_size) override;
	String get_type() override;
	void pressed() override;

	// p_id -1 takes the popup's next automatic id; a shortcut of 0 shows none
	void add_item(const String &p_text, int p_id = -1, int p_shortcut = 0);
	void add_item(BitmapID p_icon, const String &p_text, int p_id = -1, int p_shortcut = 0);
	void add_separator();
	void clear();

	// null until the box is placed in a window
	PopUpMenu *get_popup_menu() const;

	~MenuBox() override;
	MenuBox(const String &p_text, BitmapID p_icon = -1);
};

} // namespace GUI

#endif
