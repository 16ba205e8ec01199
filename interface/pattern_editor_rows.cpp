/*
 * Paints the row numbers next to the pattern grid and picks out the row being played. It takes its
 * row height and first row from the same geometry and EditorCore as the grid, which keeps both in
 * line. update_playing_row() compares the player's position with the last one it saw and asks for
 * a repaint only when the shown pattern is concerned.
 */
#include "interface/pattern_editor_rows.h"

#include "editing/editor_core.h"
#include "gui/base/painter.h"
#include "interface/pattern_geometry.h"
#include "interface/pl_skin.h"
#include "player/player.h"

using GUI::Point;

PatternEditorRows::PatternEditorRows(EditorCore *p_editor) :
		editor(p_editor),
		last_playing_pattern(-1),
		last_playing_row(-1) {
}

PatternEditorRows::~PatternEditorRows() {
}

// only the width has a minimum; the height is left open with 0
Point PatternEditorRows::compute_minimum_size() {
	return Point(MIN_WIDTH_BLANKS * PatternGeometry::of(this).char_width, 0);
}

void PatternEditorRows::get_playing(int &r_pattern, int &r_row) const {

	// set first, so that each early return leaves "not playing" behind
	r_pattern = -1;
	r_row = -1;
	Player *player = editor ? editor->player : nullptr;
	if (!player)
		return;
	const PlaybackSnapshot &playing = player->get_snapshot();
	if (playing.play_mode == Player::PLAY_NOTHING)
		return;
	r_pattern = playing.pattern;
	r_row = playing.row;
}

void PatternEditorRows::draw(const Point &, const Point &p_size, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	PatternGeometry g = PatternGeometry::of(this);
	if (!p || !editor || !g.usable())
		return;

	int playing_pattern, playing_row;
	get_playing(playing_pattern, playing_row);
	// The test for 0 or more keeps the -1 of a stopped player from matching a pattern.
	bool shown_is_playing = playing_pattern >= 0 && playing_pattern == editor->current_pattern;

	GUI::FontID font = get_font(FONT_PATTERN_EDITOR_ROWS);
	int ascent = p->get_font_ascent(font);
	int length = editor->get_pattern_length();
	int n = g.rows_in(p_size.y);
	for (int i = 0; i < n; i++) {
		int row = i + editor->first_visible_row;
		if (row < 0 || row >= length)
			continue;
		// Row 7 becomes 007 and row 123 becomes 123; the last modulo on the hundreds keeps each
		// character a digit.
		char text[4] = { (char)('0' + row / 100 % 10), (char)('0' + row / 10 % 10), (char)('0' + row % 10), 0 };
		int color = (shown_is_playing && row == playing_row) ? COLOR_PATTERN_EDITOR_ROWS_CURRENT : COLOR_PATTERN_EDITOR_ROWS;
		p->draw_text(font, Point(g.char_width, i * g.row_height + ascent), GUI::String(text), get_color(color));
	}
}

void PatternEditorRows::update_playing_row() {

	if (!editor)
		return;
	int p, r;
	get_playing(p, r);
	// also when the player enters or leaves the shown pattern at the same row
	// number, so that a mark never stays behind
	bool moved = r != last_playing_row || p != last_playing_pattern;
	// Leaving the shown pattern needs a repaint as much as entering it. With pattern 2 shown, a
	// step from 2 to 3 clears the mark, while a step from 3 to 4 repaints nothing.
	if ((editor->current_pattern == last_playing_pattern || editor->current_pattern == p) && moved)
		update();
	// stored even without a repaint, or the next comparison would use an old position
	last_playing_row = r;
	last_playing_pattern = p;
}
