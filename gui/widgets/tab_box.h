#ifndef GUI_TAB_BOX_H
#define GUI_TAB_BOX_H

#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"

namespace GUI {

class TabBar;

// The page stack of a tab box: draws SB_TABBOX behind the pages.
class TabBoxContainer : public StackContainer {

public:
	const StyleBox &get_stylebox(int p_id) override;
	~TabBoxContainer() override;
	TabBoxContainer();
};

// A tab bar over a stack of pages; choosing tab i raises page i.
class TabBox : public VBoxContainer {

	TabBar *tab_bar;
	TabBoxContainer *page_stack;

	void update_separation();

public:
	void set_in_window() override;
	void skin_changed() override;

	// p_front puts both the tab and the page at the front
	void add_tab(const String &p_title, Frame *p_page, bool p_front = false);
	TabBar *get_tab_bar();
	TabBoxContainer *get_page_stack();

	~TabBox() override;
	TabBox();
};

// A plain vertical box, the background box of a list's rename editor.
class VBC : public VBoxContainer {

public:
	~VBC() override;
	VBC();
};

} // namespace GUI

#endif
