/*
 * Keeps tabs in a singly linked list and draws them as a row with the current one raised. A tab is
 * known by its place in the list, and hidden tabs keep theirs, so loops count them but skip their
 * drawing and hits. draw stores the left edge of each visible tab, which mouse_button later tests
 * clicks against. Clicks and arrow keys go through set_tab, which signals before and after the
 * change.
 */
#include "gui/widgets/tab_bar.h"

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"

namespace GUI {

// Null for a negative index or one past the end, so callers must test the result.
TabBar::Tab *TabBar::get_tab_at(int p_index) const {

	if (p_index < 0)
		return nullptr;
	Tab *t = tabs;
	for (int i = 0; t && i < p_index; i++)
		t = t->next;
	return t;
}

// Must agree with the width draw gives the same tab, or clicks would miss its drawn edges. The
// raised style may have other margins, hence the flag.
int TabBar::tab_width(Tab *p_tab, bool p_raised) {

	Painter *p = get_painter();
	if (!p)
		return 0;
	const StyleBox &sb = get_stylebox(p_raised ? SB_TABBAR_RAISED : SB_TABBAR_TAB);
	return p->get_stylebox_min_size(sb, false).x + p->get_text_width(get_font(FONT_TABBAR), p_tab->text);
}

Point TabBar::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point(); // text widths and the font height need the painter

	int w = p->get_stylebox_min_size(get_stylebox(SB_TABBAR_LEFT), false).x +
			p->get_stylebox_min_size(get_stylebox(SB_TABBAR_RIGHT), false).x;
	if (!tabs)
		return Point(w, 0);

	FontID font = get_font(FONT_TABBAR);
	Point tab_min = p->get_stylebox_min_size(get_stylebox(SB_TABBAR_TAB), false);
	Point raised_min = p->get_stylebox_min_size(get_stylebox(SB_TABBAR_RAISED), false);
	int sep = get_constant(C_TABBAR_TAB_SEPARATOR);

	w += (get_tab_count() - 1) * tab_min.x;
	bool first = true;
	for (Tab *t = tabs; t; t = t->next) {
		if (!t->visible)
			continue;
		// Separators stand only between visible tabs: three of them need two.
		if (!first)
			w += sep;
		first = false;
		w += p->get_text_width(font, t->text);
	}
	// The taller style decides, so choosing another tab does not change the height.
	int h = (raised_min.y > tab_min.y ? raised_min.y : tab_min.y) + p->get_font_height(font);
	return Point(w, h);
}

void TabBar::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;

	FontID font = get_font(FONT_TABBAR);
	int fh = p->get_font_height(font);
	int asc = p->get_font_ascent(font);
	int sep = get_constant(C_TABBAR_TAB_SEPARATOR);
	const StyleBox &left = get_stylebox(SB_TABBAR_LEFT);
	const StyleBox &right = get_stylebox(SB_TABBAR_RIGHT);
	int left_w = p->get_stylebox_min_size(left, false).x;
	int right_w = p->get_stylebox_min_size(right, false).x;

	int inner = get_minimum_size().x - left_w - right_w;
	// Centred, a row of 200 in a width of 300 starts at 50; otherwise it starts right after the
	// left piece.
	int x0 = get_constant(C_TABBAR_CENTERED) ? (p_size.x - inner) / 2 : left_w;

	// The end pieces stretch to fill what the tabs leave: this one up to the first tab, the right
	// one from the last tab to the edge.
	p->draw_stylebox(left, Point(0, 0), Point(x0, p_size.y));

	int x = x0;
	bool first = true;
	int i = 0;
	for (Tab *t = tabs; t; t = t->next, i++) {
		if (!t->visible)
			continue;
		if (!first)
			x += sep;
		first = false;

		bool raised = (i == current);
		const StyleBox &sb = get_stylebox(raised ? SB_TABBAR_RAISED : SB_TABBAR_TAB);
		Point m = p->get_stylebox_min_size(sb, false);
		Point size(m.x + p->get_text_width(font, t->text), m.y + fh);
		// Tabs stand on the bottom edge, so a taller raised tab reaches higher than its
		// neighbours.
		Point pos(x, p_size.y - size.y);

		p->draw_stylebox(sb, pos, size);
		if (raised && has_focus())
			p->draw_stylebox(get_stylebox(SB_TABBAR_FOCUS), pos, size);
		// The text is placed by its baseline, which is why the ascent is added to the top margin.
		Point text_pos(x + p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT),
				pos.y + p->get_stylebox_margin(sb, StyleBox::MARGIN_TOP) + asc);
		p->draw_text(font, text_pos, t->text, get_color(raised ? COLOR_TABBAR_FONT_RAISED : COLOR_TABBAR_FONT), -1);

		t->x = x;
		x += size.x;
	}

	p->draw_stylebox(right, Point(x, 0), Point(p_size.x - x, p_size.y));
}

void TabBar::mouse_button(const Point &p_pos, int, bool p_pressed, int) {

	if (!p_pressed)
		return;
	int i = 0;
	for (Tab *t = tabs; t; t = t->next, i++) {
		if (!t->visible)
			continue;
		int w = tab_width(t, i == current);
		// The right edge is excluded, so touching tabs never share a pixel: a tab at 10 with width
		// 40 takes 10 to 49. A click on a separator or an end piece selects nothing.
		if (t->x <= p_pos.x && p_pos.x < t->x + w) {
			set_tab(i);
			return;
		}
	}
}

bool TabBar::key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int) {

	if (!p_pressed)
		return false;

	// Moves to the nearest visible tab on that side. With none left the current tab stays, yet the
	// key still counts as handled.
	if (p_keycode == KEY_RIGHT) {
		int count = get_tab_count();
		for (int i = current + 1; i < count; i++) {
			if (is_tab_visible(i)) {
				set_tab(i);
				break;
			}
		}
		return true;
	}
	if (p_keycode == KEY_LEFT) {
		for (int i = current - 1; i >= 0; i--) {
			Tab *t = get_tab_at(i);
			if (t && t->visible) {
				set_tab(i);
				break;
			}
		}
		return true;
	}
	return false;
}

String TabBar::get_type() {

	return "TabBar";
}

void TabBar::add_tab(const String &p_text, bool p_front) {

	Tab *t = new Tab;
	t->text = p_text;
	t->next = nullptr;
	t->x = 0;
	t->visible = true;

	// An empty list takes this path for either setting, as the new tab is then both first and
	// last.
	if (p_front || !tabs) {
		t->next = tabs;
		tabs = t;
	} else {
		Tab *last = tabs;
		while (last->next)
			last = last->next;
		last->next = t;
	}
	minimum_size_changed();
	update();
}

int TabBar::get_tab() const {

	return current;
}

int TabBar::get_tab_count() const {

	int n = 0;
	for (Tab *t = tabs; t; t = t->next)
		n++;
	return n;
}

void TabBar::set_tab(int p_index) {

	if (p_index == current)
		return;
	// Listeners get the old index while get_tab still returns it, then the new one once it is in
	// place. Choosing the current tab again signals nothing.
	tab_changing_signal.call(current);
	current = p_index;
	tab_changed_signal.call(current);
	update();
}

void TabBar::set_tab_no_signal(int p_index) {

	current = p_index;
	update();
}

void TabBar::set_tab_visible(int p_index, bool p_visible) {

	Tab *t = get_tab_at(p_index);
	if (!t) {
		GUI_ERR_PRINT("INVALID TAB");
		return;
	}
	t->visible = p_visible;
	update();
}

bool TabBar::is_tab_visible(int p_index) const {

	Tab *t = get_tab_at(p_index);
	if (!t) {
		GUI_ERR_PRINT("INVALID TAB");
		return false;
	}
	return t->visible;
}

TabBar::~TabBar() {

	while (tabs) {
		// The link is read before the tab holding it is deleted.
		Tab *next = tabs->next;
		delete tabs;
		tabs = next;
	}
}

// The current index is 0 even while the list is empty, so the first tab added is drawn raised
// without any signal.
TabBar::TabBar() :
		tabs(nullptr),
		current(0) {
	set_focus_mode(2);
}

} // namespace GUI
