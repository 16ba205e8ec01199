#ifndef GUI_ICON_H
#define GUI_ICON_H

#include "gui/base/frame.h"

namespace GUI {

// One painter bitmap, centred in the widget's area.
class Icon : public Widget {

	BitmapID bitmap; // negative: none

public:
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override;
	String get_type() override;
	~Icon() override;
	Point compute_minimum_size() override;

	void set_bitmap(BitmapID p_bitmap);
	BitmapID get_bitmap_id() const;

	Icon(BitmapID p_bitmap = -1);
};

} // namespace GUI

#endif
