/*
 * Joins a text field and an arrow button in a row with a list that lives in a separate popup
 * window. The list exists from construction on, so choices can be added and selected before there
 * is a window; the popup is built around it once the combo is in one. The arrow shows the popup,
 * and in the rename and append modes text entered in the field edits the list.
 */
#include "gui/widgets/combo_box.h"

#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/scroll_bar.h"

namespace GUI {

/* popup box */

const StyleBox &ComboBox::HBCCombo::get_stylebox(int p_id) {

	return HBoxContainer::get_stylebox(p_id == SB_POPUP_BG ? SB_COMBO_POPUP : p_id);
}

/* popup */

void ComboBox::set_in_window() {

	Window *w = get_window();
	// The first call that finds a window builds the popup; later calls keep it.
	if (!w || popup)
		return;

	popup = new Window(w, Window::MODE_POPUP, Window::PLACEMENT_KEEP_ON_SCREEN);
	popup_box = new HBCCombo;
	popup->set_root_frame(popup_box);
	// From here on the popup's frames hold the list, which is why the destructor deletes the list
	// itself only when no popup was built.
	popup_box->add_frame(list, 1);
	list->set_hover_tracking(true);
	ScrollBar *bar = new ScrollBar(ScrollBar::VERTICAL);
	popup_box->add_frame(bar, 0);
	bar->set_range(list->get_range(), false);
	bar->set_auto_hide(true);
	list->item_selected_signal.connect(this, &ComboBox::list_item_selected);
}

void ComboBox::show_popup() {

	if (!popup || list->get_string_count() == 0)
		return;

	// view_size is the size last given to resized, so the popup opens at the combo's lower edge
	// and as wide as the combo.
	popup->set_pos(get_global_pos() + Point(0, view_size.y));

	int h = list->get_full_height();
	Painter *p = get_painter();
	if (p)
		h += p->get_stylebox_min_size(get_stylebox(SB_COMBO_POPUP), false).y;
	// A list height of 90 and a style minimum of 6 ask for 96; with a limit of 80 the popup is cut
	// to 80 and the scroll bar, which shares the list's range, reaches the rest.
	int limit = get_constant(C_COMBOBOX_POPUP_MAX_HEIGHT);
	if (h > limit)
		h = limit;

	popup->set_size(Point(view_size.x, h));
	popup->show();
	list->grab_focus();
}

void ComboBox::close_popup_when_empty() {

	if (popup && popup->is_visible() && list->get_string_count() == 0)
		popup->hide();
}

void ComboBox::list_item_selected(int p_index) {

	// The popup needs no null test: this handler is connected only after it is built. Hiding and
	// the field's text come before the signal, so a receiver sees the finished state.
	popup->hide();
	line_edit->set_text(list->get_selected_string(0));
	item_selected_signal.call(p_index);
}

void ComboBox::text_entered(String p_text) {

	if (mode == MODE_RENAME) {
		list->set_string(p_text, list->get_selected(0));
	} else if (mode == MODE_APPEND) {
		list->insert_string(p_text, -1);
		line_edit->clear();
	}
}

/* frame */

void ComboBox::resized(const Point &p_new_size) {

	HBoxContainer::resized(p_new_size);
	view_size = p_new_size;
}

void ComboBox::skin_changed() {

	HBoxContainer::skin_changed();
}

/* choices */

void ComboBox::add_string(const String &p_text, int p_position) {

	// A count of 0 before the insert and 1 after it marks the first choice, which becomes the
	// selected one with its text in the field. Later additions leave the field alone.
	if (list->get_string_count() == 0)
		line_edit->set_text(p_text);
	list->insert_string(p_text, p_position);
	if (list->get_string_count() == 1)
		list->select(0, false);
}

void ComboBox::add_string_sorted(const String &p_text) {

	if (list->get_string_count() == 0)
		line_edit->set_text(p_text);
	list->add_string_sorted(p_text);
	if (list->get_string_count() == 1)
		list->select(0, false);
}

void ComboBox::select(int p_index) {

	list->select(p_index, false);
	// Read back from the list, so the field shows what is selected after the call.
	line_edit->set_text(list->get_selected_string(0));
}

int ComboBox::get_selected() const {

	return list->get_selected(0);
}

int ComboBox::get_string_count() const {

	return list->get_string_count();
}

String ComboBox::get_string(int p_index) const {

	return list->get_string(p_index);
}

int ComboBox::find_string(const String &p_text) const {

	return list->find_string(p_text);
}

void ComboBox::set_string(const String &p_text, int p_index) {

	list->set_string(p_text, p_index);
	if (p_index >= 0 && p_index == list->get_selected(0))
		line_edit->set_text(p_text);
}

void ComboBox::remove_string(int p_index) {

	list->remove_string(p_index);
	close_popup_when_empty();
}

void ComboBox::clear() {

	list->clear();
	line_edit->clear();
	close_popup_when_empty();
}

LineEdit *ComboBox::get_line_edit() const {

	return line_edit;
}

String ComboBox::get_text() const {

	return line_edit->get_text();
}

Window *ComboBox::get_popup() const {

	return popup;
}

List *ComboBox::get_list() const {

	return list;
}

ArrowButton *ComboBox::get_arrow() const {

	return arrow;
}

ComboBox::~ComboBox() {

	if (popup)
		delete popup; // with its box, the list and the scroll bar
	else
		delete list;
}

ComboBox::ComboBox(int p_mode) :
		popup_box(nullptr),
		mode(p_mode),
		popup(nullptr) {

	list = new List;

	line_edit = new LineEdit(String());
	add_frame(line_edit, 1);
	if (mode == MODE_RENAME || mode == MODE_APPEND)
		line_edit->text_entered_signal.connect(this, &ComboBox::text_entered);
	else if (mode == MODE_READ_ONLY)
		line_edit->set_editable(false);

	arrow = new ArrowButton(DOWN);
	add_frame(arrow, 0);
	arrow->set_focus_mode(0);
	arrow->pressed_signal.connect(this, &ComboBox::show_popup);
}

} // namespace GUI
