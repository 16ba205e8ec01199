/*
 * Draws a separator line from a skin style, centred across the widget at the style's minimum
 * thickness, and derives the widget's minimum size from the same style.
 */
#include "gui/widgets/separator.h"

#include "gui/base/painter.h"

namespace GUI {

void Separator::draw(const Point &, const Point &p_size, const Rect &) {

	Painter *p = get_painter();
	if (!p)
		return;
	const StyleBox &sb = get_stylebox(SB_SEPARATOR);
	int m = get_constant(C_SEPARATOR_EXTRA_MARGIN);
	Point min = p->get_stylebox_min_size(sb, false);

	// The margin shortens the line at both ends: a width of 100 and a margin of 4 give a line of
	// 92 starting at 4.
	if (orientation == HORIZONTAL)
		p->draw_stylebox(sb, Point(m, (p_size.y - min.y) / 2), Point(p_size.x - 2 * m, min.y));
	else
		p->draw_stylebox(sb, Point((p_size.x - min.x) / 2, m), Point(min.x, p_size.y - 2 * m));
}

Point Separator::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();
	int m = get_constant(C_SEPARATOR_EXTRA_MARGIN);
	Point min = p->get_stylebox_min_size(get_stylebox(SB_SEPARATOR), false);
	// Here the margin is added across the line: a thickness of 2 and a margin of 4 ask for 10, and
	// centring then leaves 4 on each side.
	if (orientation == HORIZONTAL)
		min.y += 2 * m;
	else
		min.x += 2 * m;
	return min;
}

Separator::~Separator() {
}

Separator::Separator(int p_orientation) :
		orientation(p_orientation) {
}

HSeparator::~HSeparator() {
}

HSeparator::HSeparator() :
		Separator(HORIZONTAL) {
}

VSeparator::~VSeparator() {
}

VSeparator::VSeparator() :
		Separator(VERTICAL) {
}

} // namespace GUI
