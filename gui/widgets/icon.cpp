/*
 * Draws one bitmap at its own size and asks for that size as its minimum. Without a painter, or
 * with a negative id, it draws nothing and asks for no room.
 */
#include "gui/widgets/icon.h"

#include "gui/base/painter.h"

namespace GUI {

void Icon::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p || bitmap < 0)
		return;
	Point b = p->get_bitmap_size(bitmap);
	// A bitmap 16 wide in an area of 40 starts at 12.
	p->draw_bitmap(bitmap, Point((p_size.x - b.x) / 2, (p_size.y - b.y) / 2), Color(255, 255, 255));
}

String Icon::get_type() {

	return "Icon";
}

Point Icon::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p || bitmap < 0)
		return Point();
	return p->get_bitmap_size(bitmap);
}

void Icon::set_bitmap(BitmapID p_bitmap) {

	bitmap = p_bitmap;
	minimum_size_changed();
	update();
}

BitmapID Icon::get_bitmap_id() const {

	return bitmap;
}

Icon::~Icon() {
}

Icon::Icon(BitmapID p_bitmap) :
		bitmap(p_bitmap) {
}

} // namespace GUI
