#ifndef GUI_RANGE_OWNER_H
#define GUI_RANGE_OWNER_H

#include "gui/base/frame.h"
#include "gui/widgets/range.h"

namespace GUI {

// A widget bound to one range, its own or one shared with other widgets.
// The range's signals reach the hooks below and redraw the widget.
class RangeOwner : public Widget {

	RangeBase *range;
	bool owned;
	bool auto_hide;

	void range_changed_callback();
	void value_changed_callback(double p_value);
	void check_auto_hide();

protected:
	// the arrow keys along the widget's axis step the range back or
	// forward, Home and End go to its limits; false for any other key
	bool step_by_key(unsigned long p_keycode, bool p_horizontal);

public:
	// the limits, step or page of the bound range were set
	virtual void range_changed();
	// the value changed to p_value
	virtual void value_changed(double p_value);
	// a new range was bound while the owner has a parent
	virtual void range_set();

	// p_owned: the owner deletes the range when it is replaced or destroyed
	void set_range(RangeBase *p_range, bool p_owned = false);
	RangeBase *get_range() const;

	// shown only while the range has something to scroll
	void set_auto_hide(bool p_auto_hide);
	bool get_auto_hide() const;

	~RangeOwner() override;
	RangeOwner();
};

} // namespace GUI

#endif
