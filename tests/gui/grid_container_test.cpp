/*
 * Checks how a grid sizes its columns and rows and places its children in them. Children fill the
 * cells row by row in the order of adding; each test adds cells of known minimum size, resizes the
 * grid and compares the resulting rects. A line's size includes the 2 pixel separation after it,
 * except for the last line, so line sizes add up to the grid's length while the cells come out
 * smaller. Other tests cover hidden and deleted children, hit testing and tab order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/containers/grid_container.h"

using GUI::Point;
using GUI::Rect;

namespace {

// A leaf whose minimum is set by the test and which counts its resizes, so a test can tell that a
// child was resized even when its size is empty.
class Cell : public GUI::Widget {
public:
	Point minimum;
	int resizes = 0;
	Point compute_minimum_size() override { return minimum; }
	void resized(const Point &) override { resizes++; }
	Cell(int p_w, int p_h) :
			minimum(p_w, p_h) {}
};

struct CellDesc {
	int w;
	int h;
	bool expand_h;
	bool expand_v;
};

struct GridCase {
	const char *what;
	int columns;
	std::vector<CellDesc> cells;
	Point size;
	Point expect_minimum;
	std::vector<Rect> expect; // per child in the order of adding
};

// Matches by pointer, so the order of the element list does not matter. A child that is not in the
// grid gives a rect of -1 values, which equals no expected layout.
Rect cell_rect(GUI::Container *p_grid, GUI::Frame *p_child) {
	for (GUI::Container::Element *e = p_grid->get_first_element(); e; e = e->next) {
		if (e->frame == p_child)
			return Rect(e->x, e->y, e->w, e->h);
	}
	return Rect(-1, -1, -1, -1);
}

} // namespace

TEST(GridContainer, LayoutTable) {
	// Lines that do not expand keep their minimum; the rest is shared among the expanding ones in
	// proportion to their minimums. For the rows of 10 and 28 the minimums are 12 and 28 with
	// separation, so 80 pixels split into 24 and 56, and the first cell is 24 - 2 = 22 high. With
	// 70 pixels and a fixed column of 50, the expanding column gets 20 and its cell 18.
	const GridCase cases[] = {
		{ "three cells in two columns", 2, { { 10, 10, false, false }, { 10, 10, false, false }, { 10, 10, false, false } }, Point(22, 22), Point(22, 22),
				{ Rect(0, 0, 10, 10), Rect(12, 0, 10, 10), Rect(0, 12, 10, 10) } },
		{ "first column expands", 2, { { 14, 5, true, false }, { 10, 5, false, false } }, Point(100, 5), Point(26, 5),
				{ Rect(0, 0, 88, 5), Rect(90, 0, 10, 5) } },
		{ "largest minimum per line", 2, { { 5, 8, false, false }, { 20, 3, false, false }, { 9, 4, false, false }, { 1, 1, false, false } }, Point(40, 40), Point(31, 14),
				{ Rect(0, 0, 9, 8), Rect(11, 0, 20, 8), Rect(0, 10, 9, 4), Rect(11, 10, 20, 4) } },
		// no expanding line: every line keeps its minimum, the rest stays empty
		{ "nothing expands", 1, { { 10, 10, false, false }, { 10, 10, false, false } }, Point(50, 100), Point(10, 22),
				{ Rect(0, 0, 10, 10), Rect(0, 12, 10, 10) } },
		{ "rows expand in proportion", 1, { { 4, 10, false, true }, { 4, 28, false, true } }, Point(4, 80), Point(4, 40),
				{ Rect(0, 0, 4, 22), Rect(0, 24, 4, 56) } },
		// expanding lines share the spare with integer sums: 100 over three equal lines
		{ "no pixel lost", 3, { { 8, 1, true, false }, { 8, 1, true, false }, { 10, 1, true, false } }, Point(100, 1), Point(30, 1),
				{ Rect(0, 0, 31, 1), Rect(33, 0, 31, 1), Rect(66, 0, 34, 1) } },
		// below the fixed minimums the expanding column gets 0, never less
		{ "below the fixed minimums", 2, { { 40, 5, true, false }, { 50, 5, false, false } }, Point(30, 5), Point(92, 5),
				{ Rect(0, 0, 0, 5), Rect(0, 0, 50, 5) } },
		// between F and F + E the expanding line gets less than its minimum
		{ "between fixed and full minimum", 2, { { 38, 5, true, false }, { 50, 5, false, false } }, Point(70, 5), Point(90, 5),
				{ Rect(0, 0, 18, 5), Rect(20, 0, 50, 5) } },
	};

	for (const GridCase &c : cases) {
		GUI::GridContainer grid(c.columns);
		std::vector<Cell *> cells;
		for (const CellDesc &s : c.cells) {
			Cell *cell = new Cell(s.w, s.h);
			cells.push_back(cell);
			grid.add_frame(cell, s.expand_h, s.expand_v);
		}
		EXPECT_EQ(grid.get_minimum_size(), c.expect_minimum) << c.what;
		grid.resize(c.size);
		for (size_t i = 0; i < cells.size(); i++) {
			// The place stored in the container and the size the child itself reports are checked
			// separately, since both must follow the layout.
			EXPECT_EQ(cell_rect(&grid, cells[i]), c.expect[i]) << c.what << " child " << i;
			EXPECT_EQ(cells[i]->get_size(), c.expect[i].get_size()) << c.what << " child " << i;
		}
	}
}

// With separation the minimums are 5, 9, 13, 15 and 1, together 43, so every total from 50 on
// leaves something to share. Rounding each share on its own could miss the total by some pixels.
TEST(GridContainer, ExpandingSharesAddUpToTheSpareLength) {
	// many expanding columns of awkward minimums: the shares always add up
	for (int total = 50; total < 400; total += 7) {
		GUI::GridContainer grid(5);
		const int widths[] = { 3, 7, 11, 13, 1 };
		for (int w : widths)
			grid.add_frame(new Cell(w, 1), true, false);
		grid.resize(Point(total, 1));
		int64_t sum = 0;
		for (int i = 0; i < 5; i++) {
			GUI::GridContainer::GridLine l = grid.get_column(i);
			EXPECT_GE(l.size, 0);
			sum += l.size;
		}
		EXPECT_EQ(sum, total);
	}
}

TEST(GridContainer, LineMinimums) {
	GUI::GridContainer grid(2);
	for (int i = 0; i < 3; i++)
		grid.add_frame(new Cell(10, 10), false, false);
	EXPECT_EQ(grid.get_minimum_size(), Point(22, 22));
	// All lines but the last carry the separation: 10 + 2 = 12, then 10. Three cells in two
	// columns make two rows, so the rows follow the same pattern.
	EXPECT_EQ(grid.get_column(0).minimum, 12);
	EXPECT_EQ(grid.get_column(1).minimum, 10);
	EXPECT_EQ(grid.get_row(0).minimum, 12);
	EXPECT_EQ(grid.get_row(1).minimum, 10);
	EXPECT_EQ(grid.get_row_count(), 2);

	GUI::GridContainer empty(3);
	EXPECT_EQ(empty.get_minimum_size(), Point());
	GUI::GridContainer one(0); // columns below 1 become 1
	EXPECT_EQ(one.get_columns(), 1);
	one.add_frame(new Cell(5, 5), false, false);
	one.add_frame(new Cell(5, 5), false, false);
	// Two cells below each other: 5 + 2 + 5 = 12.
	EXPECT_EQ(one.get_minimum_size(), Point(5, 12));
}

TEST(GridContainer, HiddenChildrenKeepTheirCells) {
	GUI::GridContainer grid(2);
	Cell *a = new Cell(10, 10);
	Cell *hidden = new Cell(30, 30);
	Cell *c = new Cell(10, 10);
	grid.add_frame(a, false, false);
	grid.add_frame(hidden, false, false);
	grid.add_frame(c, false, false);
	// Hiding does not move later children up: c stays in the second row, so the grid still needs
	// 10 + 2 + 10 = 22 in height.
	hidden->hide();
	// the hidden cell counts as (0, 0) plus nothing (last column)
	EXPECT_EQ(grid.get_minimum_size(), Point(12, 22));
	grid.resize(Point(12, 22));
	// The hidden child's element still spans its row height of 10 with width 0, yet get_child_size
	// answers an empty size for it.
	EXPECT_EQ(cell_rect(&grid, hidden), Rect(12, 0, 0, 10));
	EXPECT_EQ(hidden->resizes, 1);
	EXPECT_EQ(cell_rect(&grid, c), Rect(0, 12, 10, 10));
	EXPECT_EQ(grid.get_child_size(hidden), Point());
}

TEST(GridContainer, ManyChildrenGrowTheRowTable) {
	GUI::GridContainer grid(1);
	std::vector<Cell *> cells;
	for (int i = 0; i < 37; i++) {
		cells.push_back(new Cell(3, 2));
		grid.add_frame(cells.back(), false, i % 5 == 0);
	}
	EXPECT_EQ(grid.get_row_count(), 37);
	// 37 rows of height 2 and 36 separations of 2 make 146.
	EXPECT_EQ(grid.get_minimum_size(), Point(3, 37 * 2 + 36 * 2));
	grid.resize(Point(3, 500));
	// Every fifth row expands, up to row 35. Row 36 does not, so it keeps height 2 and, having no
	// separation below, must end exactly at 500.
	EXPECT_EQ(cell_rect(&grid, cells[36]).h, 2);
	int64_t bottom = 0;
	for (Cell *c : cells) {
		Rect r = cell_rect(&grid, c);
		bottom = std::max<int64_t>(bottom, r.y + r.h);
	}
	EXPECT_EQ(bottom, 500);
}

TEST(GridContainer, DeletedChildGivesUpItsCell) {
	GUI::GridContainer grid(2);
	Cell *a = new Cell(10, 10);
	Cell *b = new Cell(10, 10);
	Cell *c = new Cell(10, 10);
	grid.add_frame(a, false, false);
	grid.add_frame(b, false, false);
	grid.add_frame(c, false, false);
	delete a;
	// b and c now fill the first row; no separation below the only row
	EXPECT_EQ(grid.get_minimum_size(), Point(22, 10));
	grid.resize(Point(22, 10));
	EXPECT_EQ(cell_rect(&grid, b), Rect(0, 0, 10, 10));
	EXPECT_EQ(cell_rect(&grid, c), Rect(12, 0, 10, 10));
	EXPECT_EQ(grid.get_row_count(), 1);

	// children added past the grid's own count still get a row
	for (int i = 0; i < 9; i++)
		grid.Container::add_frame(new Cell(1, 1), false);
	// These went in through the base class, so the row count has to come from the children
	// present: 2 + 9 = 11 in two columns need 6 rows.
	grid.resize(Point(50, 50));
	EXPECT_EQ(grid.get_row_count(), 6);
}

TEST(GridContainer, HitTestAndTabOrderFollowTheCells) {
	GUI::GridContainer grid(2);
	std::vector<Cell *> cells;
	for (int i = 0; i < 4; i++) {
		cells.push_back(new Cell(10, 10));
		// Mode 2 is what makes the cells answer the tab search below.
		cells.back()->set_focus_mode(2);
		grid.add_frame(cells.back(), false, false);
	}
	grid.resize(Point(22, 22));
	EXPECT_EQ(grid.find_frame_at(Point(15, 5), Point(22, 22), nullptr), cells[1]);
	EXPECT_EQ(grid.find_frame_at(Point(11, 5), Point(22, 22), nullptr), nullptr); // separation
	EXPECT_EQ(grid.find_frame_at(Point(5, 15), Point(22, 22), nullptr), cells[2]);
	GUI::Frame *f = grid.find_next_focus(nullptr);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(f, cells[i]);
		f = grid.find_next_focus(f);
	}
	// After the last cell the search wraps around to the first.
	EXPECT_EQ(f, cells[0]);
}
