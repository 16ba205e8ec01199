/*
 * Measures and places children in a grid whose cells follow the order of the child list. Both the
 * minimum size and the layout start by rebuilding the row and column tables from the current
 * children. The layout then turns the minimums into line sizes and walks the children, giving each
 * its cell. Line sizes include the gap to the next line, which is taken off again when a child is
 * sized.
 */
#include "gui/containers/grid_container.h"

#include <cstdint>

namespace GUI {

static GridContainer::GridElement *grid_element(Container::Element *p_element) {

	return dynamic_cast<GridContainer::GridElement *>(p_element);
}

// Sums are kept in 64 bits and saturate here, so huge minimums cannot wrap to negative sizes.
static int clamp_int(int64_t p_value) {

	if (p_value > INT32_MAX)
		return INT32_MAX;
	if (p_value < INT32_MIN)
		return INT32_MIN;
	return (int)p_value;
}

GridContainer::GridElement::GridElement() :
		expand_h(false), expand_v(false) {
}

Container::Element *GridContainer::create_element() {

	return new GridElement;
}

// Capacity grows in steps of four and never shrinks: 5 rows need 8 entries. Code that loops over
// rows must therefore stop at row_count, not at the table's size.
void GridContainer::ensure_rows(int p_rows) {

	if (p_rows <= row_capacity)
		return;
	while (p_rows > row_capacity)
		row_capacity += 4;
	// the old lines are dropped; the layout recomputes them
	row_table.assign(row_capacity, GridLine());
}

void GridContainer::add_frame(Frame *p_frame, bool p_expand_h, bool p_expand_v) {

	Element *e = Container::add_frame(p_frame, false);
	if (!e)
		return;
	GridElement *ge = grid_element(e);
	if (ge) {
		ge->expand_h = p_expand_h;
		ge->expand_v = p_expand_v;
	}
	// Uses the count before the new child: with 3 columns, the fourth child gives 3 / 3 + 1 = 2
	// rows.
	row_count = child_count / columns + 1;
	child_count++;
	ensure_rows(row_count);
}

void GridContainer::compute_cell_sizes() {

	// cells follow the children that are listed now, so a deleted child
	// gives up its cell and the count never outgrows the row table
	int count = 0;
	for (Element *e = get_first_element(); e; e = e->next)
		count++;
	child_count = count;
	// Rounds up, so 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give none.
	row_count = (count + columns - 1) / columns;
	ensure_rows(row_count);

	GridLine reset;
	reset.minimum = 0;
	for (int i = 0; i < row_capacity; i++)
		row_table[i] = reset;
	for (int i = 0; i < columns; i++)
		column_table[i] = reset;

	int k = 0;
	for (Element *e = get_last_element(); e; e = e->prev, k++) {

		int row = k / columns;
		int column = k % columns;
		Frame *child = e->frame;

		// A hidden child keeps its cell but asks for no space; only the separation may remain in
		// its line.
		Point m = child->is_visible() ? child->get_minimum_size() : Point();
		int64_t mx = m.x;
		int64_t my = m.y;
		if (row != row_count - 1)
			my += separation;
		if (column != columns - 1)
			mx += separation;

		GridLine &c = column_table[column];
		GridLine &r = row_table[row];
		if (mx > c.minimum)
			c.minimum = clamp_int(mx);
		if (my > r.minimum)
			r.minimum = clamp_int(my);

		GridElement *ge = grid_element(e);
		// One expanding child is enough to make the whole line expand.
		if (ge && ge->expand_h)
			c.expand = true;
		if (ge && ge->expand_v)
			r.expand = true;
	}
}

// Lines with no minimum get size 0, even if marked as expanding. Expanding lines may end up below
// their minimum when space is short.
void GridContainer::distribute(GridLine *p_lines, int p_count, int p_total) {

	int64_t fixed = 0;
	int64_t expanding = 0;
	bool any = false;
	for (int i = 0; i < p_count; i++) {
		if (p_lines[i].minimum <= 0)
			continue;
		any = true;
		if (p_lines[i].expand)
			expanding += p_lines[i].minimum;
		else
			fixed += p_lines[i].minimum;
	}
	if (!any)
		return;

	// expanding lines share what the fixed ones leave, in proportion to
	// their minimums; below the fixed minimums there is nothing to share.
	// Running sums give every pixel of the spare length to some line.
	int64_t spare = (int64_t)p_total - fixed;
	if (spare < 0)
		spare = 0;

	int64_t running = 0;
	int64_t given = 0;
	for (int i = 0; i < p_count; i++) {
		GridLine &l = p_lines[i];
		if (l.minimum <= 0) {
			l.size = 0;
		} else if (!l.expand) {
			l.size = l.minimum;
		} else {
			running += l.minimum;
			// Two expanding lines with minimums 10 and 20 and a spare length of 100 end at 10 *
			// 100 / 30 = 33 and 30 * 100 / 30 = 100, so their sizes are 33 and 67. The divisor is
			// positive here, because this line's own minimum was counted in it.
			int64_t upto = running * spare / expanding;
			l.size = clamp_int(upto - given);
			given = upto;
		}
	}
}

Point GridContainer::compute_minimum_size() {

	if (!get_first_element())
		return Point();

	compute_cell_sizes();
	int64_t w = 0;
	int64_t h = 0;
	for (int i = 0; i < columns; i++)
		w += column_table[i].minimum;
	for (int i = 0; i < row_count; i++)
		h += row_table[i].minimum;
	return Point(clamp_int(w), clamp_int(h));
}

void GridContainer::layout(const Point &p_inner_size) {

	compute_cell_sizes();
	distribute(row_table.data(), row_count, p_inner_size.y);
	distribute(column_table.data(), columns, p_inner_size.x);

	// snapshot: the children's resize may run code that changes the grid
	const std::vector<GridLine> rows(row_table.begin(), row_table.begin() + row_count);
	const std::vector<GridLine> cols(column_table);
	const int sep = separation;

	int64_t x = 0;
	int64_t y = 0;
	int k = 0;
	Walk walk(this, false);
	// Visibility is not checked, so hidden children are placed and resized too, which keeps k in
	// step with the cells measured above.
	while (Element *e = walk.next()) {

		int row = k / columns;
		int column = k % columns;
		k++;
		if (row >= (int)rows.size())
			break; // a child added while laying out waits for the next pass

		int w = cols[column].size;
		// A column of size 30 with separation 2 leaves the child 28; the last column has no gap to
		// remove.
		if (column != columns - 1)
			w -= sep;
		int h = rows[row].size;
		if (row != (int)rows.size() - 1)
			h -= sep;
		if (w < 0)
			w = 0;
		if (h < 0)
			h = 0;

		e->x = clamp_int(x);
		e->y = clamp_int(y);
		e->w = w;
		e->h = h;

		x += cols[column].size;
		if (column == columns - 1) {
			x = 0;
			y += rows[row].size;
		}

		// The cell is stored before the call, and the walk is tested after it, because resize()
		// may destroy the container.
		e->frame->resize(Point(w, h));
		if (walk.is_dead())
			return;
	}
}

GridContainer::GridLine GridContainer::get_row(int p_index) const {

	// An index out of range yields a default line, recognizable by its minimum of -1.
	if (p_index < 0 || p_index >= row_count)
		return GridLine();
	return row_table[p_index];
}

GridContainer::GridLine GridContainer::get_column(int p_index) const {

	if (p_index < 0 || p_index >= columns)
		return GridLine();
	return column_table[p_index];
}

GridContainer::~GridContainer() {
}

// At least one column is kept, since the column count is used as a divisor.
GridContainer::GridContainer(int p_columns) :
		columns(p_columns < 1 ? 1 : p_columns),
		child_count(0),
		row_count(0),
		row_capacity(0),
		column_table(p_columns < 1 ? 1 : p_columns),
		separation(2) {
}

} // namespace GUI
