#ifndef INTERFACE_PATTERN_EDITOR_ROWS_H
#define INTERFACE_PATTERN_EDITOR_ROWS_H

#include "gui/base/frame.h"

class EditorCore;

// The row-number column beside the pattern grid: three-digit numbers of the
// visible rows, lined up with the grid, and the playing row marked.
class PatternEditorRows : public GUI::Widget {

	EditorCore *editor;
	int last_playing_pattern;
	int last_playing_row;

	// the player's pattern and row, -1 and -1 while it is not playing
	void get_playing(int &r_pattern, int &r_row) const;

public:
	enum {
		MIN_WIDTH_BLANKS = 5, // minimum width in blanks of the grid font
	};

	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	GUI::Point compute_minimum_size() override;
	void update_playing_row();

	explicit PatternEditorRows(EditorCore *p_editor);
	~PatternEditorRows() override;
};

#endif
