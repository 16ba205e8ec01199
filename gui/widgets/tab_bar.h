#ifndef GUI_TAB_BAR_H
#define GUI_TAB_BAR_H

#include "gui/base/frame.h"

namespace GUI {

// A row of text tabs with one current tab. Indices count every tab, visible
// or not; hidden tabs are neither drawn, hit nor reached by the arrow keys.
class TabBar : public Widget {

	struct Tab {
		String text;
		Tab *next;
		int x; // left edge at the last drawing, for hit tests
		bool visible;
	};

	Tab *tabs;
	int current;

	Tab *get_tab_at(int p_index) const;
	int tab_width(Tab *p_tab, bool p_raised);

public:
	Signal<Method1<int> > tab_changing_signal; // old index, before the change
	Signal<Method1<int> > tab_changed_signal; // new index, after the change

	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	void mouse_button(const Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	bool key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers) override;
	String get_type() override;
	~TabBar() override;
	Point compute_minimum_size() override;

	// appended, or put at the head when p_front is set or the bar is empty
	void add_tab(const String &p_text, bool p_front = false);
	int get_tab() const;
	int get_tab_count() const;
	void set_tab(int p_index);
	void set_tab_no_signal(int p_index);
	void set_tab_visible(int p_index, bool p_visible);
	bool is_tab_visible(int p_index) const;

	TabBar();
};

} // namespace GUI

#endif
