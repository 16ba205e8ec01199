/*
 * Keeps a line editor, step arrows and a range in agreement. Typed text goes to the range when it
 * is entered or the editor is left, and a change of value writes the range's own text back, so the
 * editor then shows the clamped and rounded number. The updating flag is set during that rewrite,
 * so editor signals raised by it do not set the range again.
 */
#include "gui/widgets/spin_box.h"

#include "gui/widgets/line_edit.h"
#include "gui/widgets/up_down.h"

namespace GUI {

void SpinBox::text_entered_callback(String p_text) {

	if (updating || !range)
		return;
	range->set_value(p_text.to_double());
}

void SpinBox::editing_left_callback() {

	if (updating || !range)
		return;
	range->set_value(line_edit->get_text().to_double());
}

void SpinBox::range_changed_callback() {

	range_changed();
	update();
}

void SpinBox::value_changed_callback(double p_value) {

	if (updating)
		return;
	updating = true;
	line_edit->set_text(range->get_value_text());
	updating = false;
	// The flag is already down here, so a hook that sets another value gets the text rewritten for
	// that one too.
	value_changed(p_value);
	update();
}

void SpinBox::range_changed() {
}

void SpinBox::value_changed(double) {
}

void SpinBox::range_set() {
}

void SpinBox::set_range(RangeBase *p_range, bool p_owned) {

	if (!p_range)
		return;

	// Kept aside because the members are overwritten before the old range can be deleted.
	RangeBase *old = range;
	bool old_owned = owned;
	if (old) {
		old->range_changed_signal.disconnect(this, &SpinBox::range_changed_callback);
		old->value_changed_signal.disconnect(this, &SpinBox::value_changed_callback);
	}

	range = p_range;
	owned = p_owned;
	// the arrows leave the old range before it may be deleted
	up_down->set_range(range, false);
	// Binding the same range again only changes its ownership, so it must survive.
	if (old && old_owned && old != range)
		delete old;

	range->range_changed_signal.connect(this, &SpinBox::range_changed_callback);
	range->value_changed_signal.connect(this, &SpinBox::value_changed_callback);

	if (get_parent()) {
		update();
		range_set();
	}
}

RangeBase *SpinBox::get_range() const {

	return range;
}

LineEdit *SpinBox::get_line_edit() const {

	return line_edit;
}

UpDown *SpinBox::get_up_down() const {

	return up_down;
}

SpinBox::~SpinBox() {

	// the children outlive this part: nothing they emit may reach the range
	line_edit->text_entered_signal.disconnect(this, &SpinBox::text_entered_callback);
	line_edit->editing_left_signal.disconnect(this, &SpinBox::editing_left_callback);
	if (owned)
		delete range;
	range = nullptr;
}

SpinBox::SpinBox() :
		range(nullptr), owned(false), updating(false) {

	line_edit = new LineEdit(String());
	add_frame(line_edit, 1);
	up_down = new UpDown;
	add_frame(up_down, 0);
	line_edit->text_entered_signal.connect(this, &SpinBox::text_entered_callback);
	line_edit->editing_left_signal.connect(this, &SpinBox::editing_left_callback);
	set_range(new Range, true);
	// Binding a range only connects the signals, so the first text has to be written here.
	line_edit->set_text(range->get_value_text());
	updating = false;
}

} // namespace GUI
