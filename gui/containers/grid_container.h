#ifndef GUI_GRID_CONTAINER_H
#define GUI_GRID_CONTAINER_H

#include <vector>

#include "gui/base/container.h"

namespace GUI {

// Lays its children out row by row in a fixed number of columns, in the
// order they were added. Rows and columns that a child marks as expanding
// share the space the fixed ones leave, in proportion to their minimums.
class GridContainer : public Container {

public:
	struct GridElement : public Container::Element {

		bool expand_h; // the child's column may take spare width
		bool expand_v; // the child's row may take spare height

		GridElement();
	};

	struct GridLine {

		int minimum; // largest child minimum plus the separation
		bool expand;
		int size; // assigned by the layout

		GridLine() :
				minimum(-1), expand(false), size(0) {}
	};

private:
	int columns;
	int child_count;
	int row_count;
	int row_capacity;
	std::vector<GridLine> row_table;
	std::vector<GridLine> column_table;
	int separation;

	void ensure_rows(int p_rows);
	void compute_cell_sizes();
	// shares p_total among the lines
	static void distribute(GridLine *p_lines, int p_count, int p_total);

public:
	Point compute_minimum_size() override;
	void layout(const Point &p_inner_size) override;
	Element *create_element() override;

	void add_frame(Frame *p_frame, bool p_expand_h = false, bool p_expand_v = false);

	int get_columns() const { return columns; }
	int get_row_count() const { return row_count; }
	// the lines of the last layout or minimum-size computation
	GridLine get_row(int p_index) const;
	GridLine get_column(int p_index) const;

	~GridContainer() override;
	GridContainer(int p_columns);
};

} // namespace GUI

#endif
