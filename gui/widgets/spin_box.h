#ifndef GUI_SPIN_BOX_H
#define GUI_SPIN_BOX_H

#include "gui/containers/box_container.h"
#include "gui/widgets/range.h"

namespace GUI {

class LineEdit;
class UpDown;

// A numeric entry field: a line editor and step arrows sharing one range.
// Return or leaving the field sets the typed number; every value change
// rewrites the text.
class SpinBox : public HBoxContainer {

	RangeBase *range;
	bool owned;
	bool updating;
	LineEdit *line_edit;
	UpDown *up_down;

	void text_entered_callback(String p_text);
	void editing_left_callback();
	void range_changed_callback();
	void value_changed_callback(double p_value);

public:
	// the limits, step or page of the bound range were set
	virtual void range_changed();
	// the value changed to p_value (the text already shows it)
	virtual void value_changed(double p_value);
	// a new range was bound while the spin box has a parent
	virtual void range_set();

	// p_owned: the spin box deletes the range when it is replaced or destroyed
	void set_range(RangeBase *p_range, bool p_owned = false);
	RangeBase *get_range() const;

	LineEdit *get_line_edit() const;
	UpDown *get_up_down() const;

	~SpinBox() override;
	SpinBox();
};

} // namespace GUI

#endif
