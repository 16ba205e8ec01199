/*
 * Binds a widget to a range and turns the range's signals into hook calls and redraws. set_range
 * connects both callbacks to the new range, and each callback runs its hook before asking for the
 * redraw. Key steps write only to the range, so the widget learns of its own changes by the same
 * signals as changes made by others sharing that range.
 */
#include "gui/widgets/range_owner.h"

#include "gui/base/keyboard.h"

namespace GUI {

bool RangeOwner::step_by_key(unsigned long p_keycode, bool p_horizontal) {

	RangeBase *r = get_range();
	unsigned long back = p_horizontal ? KEY_LEFT : KEY_UP;
	unsigned long forward = p_horizontal ? KEY_RIGHT : KEY_DOWN;

	// set_value limits the request: on a Range from 0 to 100 with page 20, End asks for 100 and
	// gets 80.
	if (p_keycode == back)
		r->set_value(r->get_value() - r->get_step());
	else if (p_keycode == forward)
		r->set_value(r->get_value() + r->get_step());
	else if (p_keycode == KEY_HOME)
		r->set_value(r->get_min());
	else if (p_keycode == KEY_END)
		r->set_value(r->get_max());
	else
		return false;
	return true;
}

void RangeOwner::range_changed_callback() {

	check_auto_hide();
	range_changed();
	update();
}

void RangeOwner::value_changed_callback(double p_value) {

	value_changed(p_value);
	update();
}

void RangeOwner::check_auto_hide() {

	if (!auto_hide || !range)
		return;
	// A page that covers the whole span leaves nothing to scroll: 0 to 50 with page 50 gives 0 and
	// hides, page 40 gives 10 and shows.
	if ((range->get_max() - range->get_min()) - range->get_page() > 0)
		show();
	else
		hide();
}

void RangeOwner::range_changed() {
}

void RangeOwner::value_changed(double) {
}

void RangeOwner::range_set() {
}

void RangeOwner::set_range(RangeBase *p_range, bool p_owned) {

	if (!p_range)
		return; // the owner is never without a range

	// Both connections go first, as a shared range lives on and would keep calling this owner.
	if (range) {
		range->range_changed_signal.disconnect(this, &RangeOwner::range_changed_callback);
		range->value_changed_signal.disconnect(this, &RangeOwner::value_changed_callback);
		if (owned && range != p_range)
			delete range; // binding the owned range again keeps it alive
	}

	range = p_range;
	owned = p_owned;
	check_auto_hide();

	range->range_changed_signal.connect(this, &RangeOwner::range_changed_callback);
	range->value_changed_signal.connect(this, &RangeOwner::value_changed_callback);

	if (get_parent()) {
		update();
		range_set();
	}
}

RangeBase *RangeOwner::get_range() const {

	return range;
}

void RangeOwner::set_auto_hide(bool p_auto_hide) {

	auto_hide = p_auto_hide;
	check_auto_hide();
}

bool RangeOwner::get_auto_hide() const {

	return auto_hide;
}

RangeOwner::~RangeOwner() {

	if (owned)
		delete range;
}

RangeOwner::RangeOwner() :
		range(nullptr), owned(false), auto_hide(false) {

	set_range(new Range, true);
}

} // namespace GUI
