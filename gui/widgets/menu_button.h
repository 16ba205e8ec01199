#ifndef GUI_MENU_BUTTON_H
#define GUI_MENU_BUTTON_H

#include "gui/widgets/button.h"

namespace GUI {

// One item of a popup menu: a button with an id and a caller's pointer,
// optionally a check item (toggle mode with a check box), drawn with the
// skin's menu-button entries.
class MenuButton : public Button {

	bool checkable;
	int id;
	void *data; // the caller's; never dereferenced

public:
	Signal<Method1<MenuButton *> > menu_pressed_signal;
	Signal<Method2<MenuButton *, bool> > menu_toggled_signal;

	const StyleBox &get_stylebox(int p_id) override;
	FontID get_font(int p_id) override;
	BitmapID get_bitmap(int p_id) override;
	int get_constant(int p_id) override;
	const Color &get_color(int p_id) override;
	String get_type() override;
	void pressed() override;
	void toggled(bool p_checked) override;

	void set_id(int p_id);
	int get_id() const;
	void set_data(void *p_data);
	void *get_data() const;
	bool is_checkable() const;

	~MenuButton() override;
	MenuButton(const String &p_text, BitmapID p_icon = -1, bool p_checkable = false);
	MenuButton(BitmapID p_icon, bool p_checkable);
};

} // namespace GUI

#endif
