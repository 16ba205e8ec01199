/*
 * Tests the pattern grid, the row numbers beside it and the channel headers above it, all working
 * on one editing core. Input goes through the harness window to a widget, which changes the core's
 * cursor, block or view, or the song; the tests then read those fields, the signals sent, or the
 * recorded fills and glyphs. The three widgets share state through the core and not with each
 * other, so a test can place one alone and set the view fields by hand. Pixel positions are worked
 * out from the harness font, and records must be cleared before the paint that is examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "editing/editor_core.h"
#include "editing/editor_session.h"
#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "gui/base/window.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/range.h"
#include "gui/widgets/slider.h"
#include "interface/default_key_binds.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_editor_rows.h"
#include "interface/pattern_editor_top.h"
#include "interface/pl_skin.h"
#include "song/pattern.h"
#include "song/song.h"
#include "tests/editing/editor_core_fixture.h"
#include "tests/gui/widget_harness.h"

using GUI::Point;
using GUI::Rect;

namespace {

// With the harness font (8 by 13) and the default separations (5 and 1).
const int CHAR_W = 8;
// Thirteen characters of 8 pixels and a strip of 5 make a column of 109 pixels.
const int COLUMN_W = 13 * CHAR_W + 5;
const int ROW_H = 13 + 1;
const Point GRID_AT(10, 30);
// the volume column (characters 6 to 8) is drawn half a blank to the right;
// the blank after it keeps the rest of its place
const int VOLUME_SHIFT = CHAR_W / 2;

// left edge of character k of a cell, from the text start
int char_left(int k) {
	// Characters 6 to 9 are moved by 4 pixels: character 6 starts at 52 instead of 48. Character
	// 10 is back in the regular raster at 80.
	return k * CHAR_W + (k >= 6 && k <= 9 ? VOLUME_SHIFT : 0);
}
// first column after character k
int char_end(int k) {
	// The blank at 9 starts late, at 76, but still ends at 80, so it is half as wide as the
	// others.
	return k == 9 ? 10 * CHAR_W : char_left(k) + CHAR_W;
}

// A song, a player and an editing core under the default key bindings, and a
// harness window with the tracker skin.
struct GridBench {
	MemPool_Malloc pool;
	SampleManager_MemPool samples;
	KeyBindList bindings;
	Song song;
	SilentMixer mixer;
	Player player;
	EditorSession session;
	EditorCore editor;
	WidgetHarness h;

	// The player gets pointers to the mixer and song, the editor to song, player and session.
	// These have to stay declared before their users, since members are built in the order of
	// declaration.
	explicit GridBench(WidgetHarness::PainterKind p_kind = WidgetHarness::PAINTER_RECORDING, Point p_window = Point(640, 480)) :
			player(&mixer, &song),
			editor(&song, &player, &session),
			h(p_kind, p_window, new PLSkin) {
		// The tests look up keys through static functions of KeyBindList, so the default bindings
		// must be in place before the first key.
		set_default_key_binds();
	}

	void set(int p_channel, int p_row, const Note &p_note) {
		song.get_pattern(editor.current_pattern)->set_note((uint8_t)p_channel, (uint16_t)p_row, p_note);
	}
	std::string cell_text(int p_channel, int p_row) {
		// Thirteen characters and the closing zero.
		char out[14];
		editor.get_cell_text(p_channel, p_row, out);
		return out;
	}
	// The cast is not checked: valid for a bench built with the recording painter and no other.
	ScreenRecordingPainter *rec() { return static_cast<ScreenRecordingPainter *>(h.painter); }
};

struct Counter : public GUI::SignalTarget {
	int count = 0;
	void bump() { count++; }
};

} // namespace

class PatternGrid : public ::testing::Test {
protected:
	GridBench b;
	PatternEditor *grid = nullptr;
	Counter view, size, undo, pattern;

	// The signals are connected before the focus and the first settling, so counts may already be
	// above zero when a test starts. Some tests therefore ask for at least a number.
	void place(Point p_size) {
		grid = b.h.place(new PatternEditor(&b.editor), Rect(GRID_AT, p_size));
		grid->view_changed.connect(&view, &Counter::bump);
		grid->view_size_changed.connect(&size, &Counter::bump);
		grid->undo_list_changed.connect(&undo, &Counter::bump);
		grid->pattern_changed.connect(&pattern, &Counter::bump);
		grid->grab_focus();
		b.h.settle();
	}
	// root-window point of character p_char of the cell at visible column and row
	Point cell_point(int p_column, int p_row, int p_char = 0) {
		// A little inside the character, not on its edge. Column 1, row 3, character 6 gives x =
		// 10 + 109 + 52 + 1 = 172 and y = 30 + 42 + 3 = 75.
		return GRID_AT + Point(p_column * COLUMN_W + char_left(p_char) + 1, p_row * ROW_H + 3);
	}
};

TEST_F(PatternGrid, VisibleChannelsAndRowsCountWholeCells) {

	// One pixel short loses a whole cell: 327 pixels hold three columns, 326 hold two. The
	// separation strip counts as part of its column.
	struct Case {
		Point size;
		int channels, rows;
	} cases[] = {
		{ Point(3 * COLUMN_W, 20 * ROW_H), 3, 20 },
		{ Point(3 * COLUMN_W - 1, 20 * ROW_H), 2, 20 },
		{ Point(3 * COLUMN_W, 20 * ROW_H - 1), 3, 19 },
		{ Point(COLUMN_W - 1, ROW_H - 1), 0, 0 },
	};
	place(cases[0].size);
	for (const Case &c : cases) {
		// Called directly with the new size, so the widget's real place in the window stays that
		// of the first case.
		grid->resized(c.size);
		EXPECT_EQ(b.editor.get_visible_channels(), c.channels) << c.size.x;
		EXPECT_EQ(b.editor.get_visible_rows(), c.rows) << c.size.y;
		EXPECT_EQ(grid->get_view_size(), c.size);
	}
	// One signal for each of the four calls at least, including the one that repeats the size
	// already set.
	EXPECT_GE(size.count, 4);
}

TEST_F(PatternGrid, CellTextsAreDrawnInTheirCells) {

	// Note 48 is 4 times 12, hence C-4; the stored instrument 4 is shown as 05 because the display
	// counts from one.
	b.set(1, 2, Note(48, 4, 64, 0, 0x10)); // C-4, instrument 05, volume 64, A10
	b.set(0, 0, Note(60, 255, 255, 255, 0));
	place(Point(3 * COLUMN_W, 10 * ROW_H));
	b.rec()->clear_screen_records();
	b.h.redraw_all();

	// The text part of the cell, without the separation strip.
	Rect cell12(GRID_AT + Point(1 * COLUMN_W, 2 * ROW_H), Point(13 * CHAR_W, ROW_H));
	EXPECT_EQ(b.rec()->glyph_text(cell12), b.cell_text(1, 2));
	Rect cell00(GRID_AT, Point(13 * CHAR_W, ROW_H));
	EXPECT_EQ(b.rec()->glyph_text(cell00), b.cell_text(0, 0));
	EXPECT_EQ(b.cell_text(1, 2).substr(0, 3), "C-4");

	// the separation strip of each column, and rows past the pattern end blank
	GUI::Color c;
	// 109 - 2 = 107 lies in the strip, which covers pixels 104 to 108 of a column.
	ASSERT_TRUE(b.rec()->color_at(GRID_AT + Point(COLUMN_W - 2, 1), &c));
	EXPECT_EQ(c, b.h.skin->get_color(COLOR_PATTERN_EDITOR_SEPARATOR));
}

TEST_F(PatternGrid, HighlightBlockAndMuteColours) {

	b.song.set_row_highlight_minor(4);
	b.song.set_row_highlight_major(16);
	b.song.set_channel_mute(2, true);
	place(Point(3 * COLUMN_W, 20 * ROW_H));
	// Channel 0 alone, rows 15 to 17, so that channel 1 shows the same rows unmarked.
	b.editor.block_begin_channel = 0;
	b.editor.block_end_channel = 0;
	b.editor.block_begin_row = 15;
	b.editor.block_end_row = 17;
	b.editor.block_active = true;
	b.rec()->clear_screen_records();
	b.h.redraw_all();

	// Row 16 is a multiple of both 4 and 16, and the major colour wins. Inside the block a
	// highlighted row has a marked colour of its own, while row 15 has the plain one.
	struct Case {
		int column, row, color;
	} cases[] = {
		{ 1, 0, COLOR_PATTERN_EDITOR_ROW_HL_MAJOR },
		{ 1, 4, COLOR_PATTERN_EDITOR_ROW_HL_MINOR },
		{ 1, 5, COLOR_PATTERN_EDITOR_BG },
		{ 0, 15, COLOR_PATTERN_EDITOR_BG_SELECTED },
		{ 0, 16, COLOR_PATTERN_EDITOR_ROW_HL_SELECTED },
		{ 1, 16, COLOR_PATTERN_EDITOR_ROW_HL_MAJOR },
	};
	for (const Case &c : cases) {
		GUI::Color got;
		// One pixel in from the cell's corner, where the background and not a glyph was filled.
		ASSERT_TRUE(b.rec()->color_at(GRID_AT + Point(c.column * COLUMN_W + 1, c.row * ROW_H + 1), &got));
		EXPECT_EQ(got, b.h.skin->get_color(c.color)) << c.column << "," << c.row;
	}

	// intervals of 0 mark nothing, also inside the block
	b.song.set_row_highlight_minor(0);
	b.song.set_row_highlight_major(0);
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	GUI::Color got;
	// Row 16 was highlighted before; with both intervals 0 it falls back to the plain block
	// colour, and the interval must not be used as a divisor.
	ASSERT_TRUE(b.rec()->color_at(GRID_AT + Point(1, 16 * ROW_H + 1), &got));
	EXPECT_EQ(got, b.h.skin->get_color(COLOR_PATTERN_EDITOR_BG_SELECTED));
	ASSERT_TRUE(b.rec()->color_at(GRID_AT + Point(COLUMN_W + 1, 1), &got));
	EXPECT_EQ(got, b.h.skin->get_color(COLOR_PATTERN_EDITOR_BG));
}

// "C-4 16p00 .00": the panning "p" stands in the blank after the instrument;
// the volume column is drawn half a blank to the right, so the "p" binds
// to its digits and not to the instrument number
TEST_F(PatternGrid, PanningInTheVolumeColumnStandsApartFromTheInstrument) {

	b.set(0, 1, Note(48, 15, VolumeColumn::PAN_FIRST, CMD_NONE, 0));
	ASSERT_EQ(b.cell_text(0, 1), "C-4 16p00 .00");
	place(Point(2 * COLUMN_W, 4 * ROW_H));
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	const Point text = GRID_AT + Point(1, ROW_H); // after the focus outline
	// This area is 6 * 8 + 4 = 52 pixels wide and ends where the "p" begins. Without the shift the
	// "p" would start at 48 and be read as part of the instrument.
	EXPECT_EQ(b.rec()->glyph_text(Rect(text, Point(6 * CHAR_W + VOLUME_SHIFT, ROW_H))), "C-4 16");
	// The shifted characters start at 52, 60 and 68, within the 20 pixels up to 72.
	EXPECT_EQ(b.rec()->glyph_text(Rect(text + Point(6 * CHAR_W + VOLUME_SHIFT, 0), Point(3 * CHAR_W - VOLUME_SHIFT, ROW_H))), "p00");
	// From 72 on there is the shifted blank at 76, then the effect at 80, so the text begins with
	// a blank.
	EXPECT_EQ(b.rec()->glyph_text(Rect(text + Point(9 * CHAR_W, 0), Point(4 * CHAR_W, ROW_H))), " .00");

	// the cursor on the volume digits follows them
	b.editor.cursor_row = 1;
	b.editor.cursor_field = EditorCore::FIELD_VOLUME_UNITS;
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	const GUI::Color cursor = b.h.skin->get_stylebox(SB_PATTERN_EDITOR_CURSOR).color_upleft;
	// Larger than any position on the screen; if no fill matches it stays so and the comparison
	// fails.
	int box_left = 1 << 30;
	// Reaches three pixels above the row, because the cursor box starts above the text.
	const Rect row(text - Point(0, 3), Point(13 * CHAR_W, ROW_H + 3));
	// The height limits leave out one-pixel horizontal lines as well as tall lines that run past
	// the row.
	for (const auto &f : b.rec()->screen_fills)
		if (f.color == cursor && f.size.y > 1 && f.size.y < ROW_H + 4 && row.has_point(f.pos))
			box_left = std::min(box_left, f.pos.x);
	// The units digit is character 8, drawn at 8 * 8 + 4 = 68, and the box starts two pixels
	// before it, at 66.
	EXPECT_EQ(box_left, text.x + char_left(8) - 2);
}

// Inside a marked block the cursor box may have the block's colour (it has
// in the tracker's own theme): a ring in the block's text colour shows it.
TEST_F(PatternGrid, TheCursorInsideAMarkedBlockHasARingInTheBlocksTextColour) {

	place(Point(2 * COLUMN_W, 8 * ROW_H));
	const GUI::Color ring = b.h.skin->get_color(COLOR_PATTERN_EDITOR_FONT_SELECTED);
	b.editor.cursor_row = 2;
	b.editor.cursor_channel = 0;
	b.editor.cursor_field = 0;
	// The text starts one pixel inside the grid and the box reaches two pixels outside the text: x
	// = 10 + 1 - 2 = 9, y = 30 + 28 - 2 = 56.
	const Point box = GRID_AT + Point(1 - 2, 2 * ROW_H - 2); // the cursor box's corner
	// Repaints and looks for the ring's top edge: a fill more than one pixel wide, one pixel
	// inside the box's corner. The block's text colour alone would not be enough to identify it.
	auto ring_drawn = [&]() {
		b.rec()->clear_screen_records();
		b.h.redraw_all();
		for (const auto &f : b.rec()->screen_fills)
			if (f.color == ring && f.pos == box + Point(1, 1) && f.size.x > 1)
				return true;
		return false;
	};
	// No block yet: the cursor by itself has no ring.
	EXPECT_FALSE(ring_drawn());
	b.editor.block_begin_channel = 0;
	b.editor.block_end_channel = 1;
	b.editor.block_begin_row = 1;
	b.editor.block_end_row = 4;
	b.editor.block_active = true;
	EXPECT_TRUE(ring_drawn());
	b.editor.cursor_row = 6; // below the block
	EXPECT_FALSE(ring_drawn());
}

// A view wider than 64 channels (a tiny font, a wide window) shows the 64
// channels and nothing after them: no cell of a channel the song does not
// have is asked for.
TEST_F(PatternGrid, AViewWiderThanTheChannelsDrawsOnlyTheSongsChannels) {

	// Needs a window of its own, since seventy columns take 70 * 109 = 7630 pixels and the
	// fixture's window has 640.
	GridBench wide(WidgetHarness::PAINTER_RECORDING, Point(70 * COLUMN_W + 40, 200));
	PatternEditor *g = wide.h.place(new PatternEditor(&wide.editor), Rect(GRID_AT, Point(70 * COLUMN_W, 4 * ROW_H)));
	PatternEditorTop *top = wide.h.place(new PatternEditorTop(&wide.editor), Rect(Point(GRID_AT.x, 0), Point(70 * COLUMN_W, ROW_H)));
	g->grab_focus();
	// A request for a channel outside the song would be reported on standard output, so the paint
	// has to leave it empty.
	testing::internal::CaptureStdout();
	wide.rec()->clear_screen_records();
	wide.h.redraw_all();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "");
	// Seventy columns fit, but the count is limited to the 64 channels, and both widgets follow
	// it.
	EXPECT_EQ(wide.editor.get_visible_channels(), Song::MAX_CHANNELS);
	EXPECT_EQ(wide.rec()->glyph_text(Rect(GRID_AT + Point(63 * COLUMN_W, 0), Point(COLUMN_W, ROW_H))), wide.cell_text(63, 0));
	EXPECT_EQ(wide.rec()->glyph_text(Rect(GRID_AT + Point(64 * COLUMN_W, 0), Point(6 * COLUMN_W, 4 * ROW_H))), "");
	// Channel 63 is the last one; the headers count from one.
	EXPECT_EQ(wide.rec()->glyph_text(Rect(Point(GRID_AT.x + 63 * COLUMN_W, 0), Point(COLUMN_W, ROW_H))), "Track 64");
	EXPECT_EQ(wide.rec()->glyph_text(Rect(Point(GRID_AT.x + 64 * COLUMN_W, 0), Point(6 * COLUMN_W, ROW_H))), "");
	// nothing but the background past the last channel, not even the
	// separation strips
	GUI::Color c;
	// Where column 64 would have its strip, had it been drawn.
	ASSERT_TRUE(wide.rec()->color_at(GRID_AT + Point(65 * COLUMN_W - 2, 2 * ROW_H + 1), &c));
	EXPECT_EQ(c, wide.h.skin->get_color(COLOR_PATTERN_EDITOR_BG));
	(void)top;
}

TEST_F(PatternGrid, ClickPutsTheCursorOnTheFieldRightOfABlank) {

	place(Point(3 * COLUMN_W, 10 * ROW_H));
	// The blanks at 3, 6 and 9 belong to the field on their right: character 3 gives field 2,
	// whose digit is character 4. The first two characters of the note share field 0.
	struct Case {
		int character, field;
	} cases[] = {
		{ 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 2 }, { 5, 3 }, { 6, 4 }, { 8, 5 }, { 9, 6 }, { 11, 7 }, { 12, 8 },
		{ 13, 8 }, // the separation strip
	};
	for (const Case &c : cases) {
		b.h.click(cell_point(1, 3, c.character));
		EXPECT_EQ(b.editor.cursor_field, c.field) << c.character;
		EXPECT_EQ(b.editor.cursor_channel, 1);
		EXPECT_EQ(b.editor.cursor_row, 3);
	}
}

// Where the characters are drawn decides: a click on the first or the last
// pixel column of a character takes that character's field, and the cursor
// box then stands evenly around the character.
TEST_F(PatternGrid, AClickOnEitherEdgeOfADrawnCharacterTakesItsField) {

	// All fields are filled, so there is a glyph to measure from at the first character.
	b.set(1, 3, Note(48, 4, 64, 0, 0x10)); // "C-4 05 64 A10"
	place(Point(3 * COLUMN_W, 10 * ROW_H));
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	const Rect cell(GRID_AT + Point(COLUMN_W, 3 * ROW_H), Point(COLUMN_W, ROW_H));
	// The text start is measured from the recorded glyphs and not calculated, so the test ties
	// clicks to what was really drawn.
	int text_x = -1; // the first character's left edge on the screen
	for (const auto &blit : b.rec()->screen_blits)
		if (blit.bitmap == b.rec()->font_bitmap && cell.has_point(blit.pos) && (text_x < 0 || blit.pos.x < text_x))
			text_x = blit.pos.x;
	// Fails as well when no glyph was found and the value is still -1.
	ASSERT_GE(text_x, cell.x);

	const GUI::Color cursor_red(255, 50, 50);
	// The field a click on each character must give; compare entries 3, 6 and 9, which are blanks
	// and take the value of the entry after them.
	const int field_of_char[13] = { 0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8 };
	// The other way round: the character the cursor box surrounds for each field.
	const int field_char[9] = { 0, 2, 4, 5, 7, 8, 10, 11, 12 };
	for (int character = 0; character < 13; character++) {
		const int left = text_x + char_left(character);
		// The first and the last pixel column: 68 and 75 for character 8, but 76 and 79 for the
		// narrow blank at 9.
		for (int x : { left, text_x + char_end(character) - 1 }) {
			SCOPED_TRACE("character " + std::to_string(character) + ", x " + std::to_string(x - left));
			b.h.click(Point(x, cell.y + ROW_H / 2));
			EXPECT_EQ(b.editor.cursor_field, field_of_char[character]);
			EXPECT_EQ(b.editor.cursor_channel, 1);
			EXPECT_EQ(b.editor.cursor_row, 3);
		}
		// Characters that share a field with another one, such as 1 with 0, have no box of their
		// own; the box stands around the character listed for the field.
		if (field_char[b.editor.cursor_field] != character)
			continue;
		b.rec()->clear_screen_records();
		b.h.redraw_all();
		int box_left = 1 << 30, box_right = -1;
		// Widened on all sides, because the box sticks out of the cell at its first character.
		const Rect around(cell.x - CHAR_W, cell.y - 2, cell.w + 2 * CHAR_W, cell.h + 4);
		for (const auto &f : b.rec()->screen_fills)
			if (f.color == cursor_red && around.has_point(f.pos)) {
				box_left = std::min(box_left, f.pos.x);
				box_right = std::max(box_right, f.pos.x + f.size.x);
			}
		// Equal margins on both sides first, then their size: two pixels each, so the box is 12
		// pixels wide around a character of 8.
		EXPECT_EQ(left - box_left, box_right - (left + CHAR_W)) << "character " << character;
		EXPECT_EQ(left - box_left, 2) << "character " << character;
	}
}

TEST_F(PatternGrid, ClicksOutsideTheWholeCellsDoNothing) {

	// The extra 40 and 6 pixels are less than a cell, so they add strips but no column or row.
	place(Point(3 * COLUMN_W + 40, 10 * ROW_H + 6));
	// A valid click first: it takes the cursor away from the origin, so any change by the next two
	// is seen.
	b.h.click(cell_point(1, 1));
	b.h.click(GRID_AT + Point(3 * COLUMN_W + 10, 2 * ROW_H)); // strip right of the last column
	b.h.click(GRID_AT + Point(20, 10 * ROW_H + 2)); // below the last row
	EXPECT_EQ(b.editor.cursor_channel, 1);
	EXPECT_EQ(b.editor.cursor_row, 1);
}

TEST_F(PatternGrid, PlainClickRemovesTheBlockAndDragMarksOne) {

	place(Point(3 * COLUMN_W, 10 * ROW_H));
	b.h.drag(cell_point(0, 1), cell_point(2, 4), 1, 3);
	EXPECT_TRUE(b.editor.block_active);
	// Both ends belong to the block: channels 0 to 2 and rows 1 to 4.
	EXPECT_EQ(b.editor.block_begin_channel, 0);
	EXPECT_EQ(b.editor.block_begin_row, 1);
	EXPECT_EQ(b.editor.block_end_channel, 2);
	EXPECT_EQ(b.editor.block_end_row, 4);
	EXPECT_GE(view.count, 1);

	// Character 9 is a blank, so the cursor goes to field 6 on its right.
	b.h.click(cell_point(1, 6, 9));
	EXPECT_FALSE(b.editor.block_active);
	EXPECT_EQ(b.editor.cursor_row, 6);
	EXPECT_EQ(b.editor.cursor_field, 6);
}

TEST_F(PatternGrid, DragBeyondTheViewExtendsTheBlockAndScrolls) {

	Pattern *p = b.song.get_pattern(0);
	// Twelve rows in a view of eight, so there is something to scroll to and an end to stop at.
	p->set_length(12);
	place(Point(2 * COLUMN_W, 8 * ROW_H));
	b.h.mouse_press(cell_point(0, 2));
	// A short move to the next row starts the block inside the view, before the pointer leaves it.
	b.h.mouse_move(cell_point(0, 3));
	// The pointer is 248 pixels right and 312 down from the grid's corner: 248 / 109 gives channel
	// 2, and 312 / 14 gives row 22, which the pattern does not have.
	b.h.mouse_move(GRID_AT + Point(2 * COLUMN_W + 30, 8 * ROW_H + 200));
	b.h.mouse_release(b.h.get_mouse_pos());
	EXPECT_TRUE(b.editor.block_active);
	EXPECT_EQ(b.editor.block_end_row, 11); // clamped to the pattern
	EXPECT_EQ(b.editor.cursor_row, 11);
	EXPECT_EQ(b.editor.block_end_channel, 2); // the channel that would lie under the pointer
	// Row 11 fits into eight visible rows when the first one is 4 or later.
	EXPECT_GT(b.editor.first_visible_row, 0);
}

TEST_F(PatternGrid, MouseOnAShortPatternStaysInsideIt) {

	b.song.get_pattern(0)->set_length(4);
	place(Point(2 * COLUMN_W, 10 * ROW_H));
	// The view has a row 7, but the pattern ends at row 3.
	b.h.click(cell_point(0, 7)); // below the pattern, inside the view
	EXPECT_LT(b.editor.cursor_row, 4);
	b.h.wheel(cell_point(0, 1), false);
	EXPECT_LT(b.editor.cursor_row, 4);
}

TEST_F(PatternGrid, ShiftWithCursorKeysFindsThePlainActionTabDoesNotSelect) {

	place(Point(3 * COLUMN_W, 10 * ROW_H));
	int down = KeyBindList::get_bind_code(KB_CURSOR_MOVE_DOWN);
	// An action without a key would make the key presses below meaningless.
	ASSERT_GT(down, 0);
	b.editor.cursor_row = 2;
	// A bind code holds the key and its modifiers together; the mask takes the key, and Shift is
	// added separately.
	b.h.key_press(down & KEY_CODE_MASK, KEY_MASK_SHIFT);
	EXPECT_EQ(b.editor.cursor_row, 3);
	EXPECT_TRUE(b.editor.block_active); // the shift flag started a selection

	// The block from the first half has to go, or it would look like one started by Tab.
	b.editor.unmark_block();
	int tab = KeyBindList::get_bind_code(KB_CURSOR_TAB);
	int channel = b.editor.cursor_channel = 1;
	b.h.key_press(tab & KEY_CODE_MASK, KEY_MASK_SHIFT);
	// Shift+Tab runs the action bound to that full code, and starts no selection
	EXPECT_FALSE(b.editor.block_active);
	// Asked of the bindings and not assumed: if Shift+Tab has another action, the channel is not
	// checked.
	if (KeyBindList::find_action((tab & KEY_CODE_MASK) | KEY_MASK_SHIFT) == KB_CURSOR_BACKTAB) {
		EXPECT_EQ(b.editor.cursor_channel, channel - 1);
	}
}

TEST_F(PatternGrid, NoteEntryReachesTheEditingCoreAndReportsUndoAndInstrument) {

	place(Point(3 * COLUMN_W, 10 * ROW_H));
	int instrument = -1;
	// Keeps the number the signal carries, which a plain counter would lose.
	struct Sink : public GUI::SignalTarget {
		int *out;
		explicit Sink(int *p_out) : out(p_out) {}
		void got(int p_i) { *out = p_i; }
	} sink(&instrument);
	grid->instrument_changed.connect(&sink, &Sink::got);

	int c0 = KeyBindList::get_bind_code(KB_VIRTUAL_PIANO_C0);
	b.h.key_press(c0, 0, 'z');
	EXPECT_EQ(b.cell_text(0, 0).substr(0, 3), "C-4");
	// Typing a note sends no undo signal, unlike the block command below.
	EXPECT_EQ(undo.count, 0);

	// a block command leaves an undo step
	b.editor.block_begin_channel = b.editor.block_end_channel = 0;
	b.editor.block_begin_row = 0;
	b.editor.block_end_row = 3;
	b.editor.block_active = true;
	int cut = KeyBindList::get_bind_code(KB_PATTERN_BLOCK_CUT);
	// Split into key and modifiers, as the harness takes them separately.
	b.h.key_press(cut & KEY_CODE_MASK, cut & ~KEY_CODE_MASK);
	EXPECT_EQ(undo.count, 1);
	EXPECT_EQ(b.cell_text(0, 0).substr(0, 3), "...");

	// instrument digits through the fields
	b.editor.cursor_row = 0;
	b.editor.cursor_field = EditorCore::FIELD_INSTRUMENT_UNITS;
	b.h.key_press(KEY_7, 0, '7');
	// The signal carries the index counted from zero, so the typed 07 is reported as 6.
	EXPECT_EQ(instrument, 6);
}

TEST_F(PatternGrid, KeysThatOpenWindowsAreNotConsumed) {

	place(Point(3 * COLUMN_W, 10 * ROW_H));
	for (int action : { KB_PATTERN_BLOCK_AMPLIFY_VOLUMES, KB_PATTERN_BLOCK_TIME_SCALE, KB_PATTERN_BLOCK_TIME_SCALE_LINEAR,
				 KB_PATTERN_REASSIGN_NOTES_MENU }) {
		int code = KeyBindList::get_bind_code(action);
		ASSERT_GT(code, 0) << action;
		// key() is called directly because its result is what matters: false leaves the key to
		// others, who can then open the window.
		EXPECT_FALSE(grid->key(0, code & KEY_CODE_MASK, true, false, code & ~KEY_CODE_MASK)) << action;
	}
	EXPECT_FALSE(grid->key('a', KEY_A, false, false, 0)); // releases never
}

TEST_F(PatternGrid, ACursorMoveRepaintsOnlyTheRowsItCrossed) {

	place(Point(2 * COLUMN_W, 20 * ROW_H));
	// Set and painted before the records are cleared, so that what is recorded afterwards comes
	// from the key alone.
	b.editor.cursor_row = 5;
	b.h.redraw_all();
	b.rec()->clear_screen_records();
	b.h.key_press(KeyBindList::get_bind_code(KB_CURSOR_MOVE_DOWN) & KEY_CODE_MASK);

	// cell bodies of column 0 that were repainted, by visible row
	std::set<int> rows;
	// A cell body is a fill of 104 by 14 pixels at the grid's left edge; dividing its distance
	// from the top by 14 gives the visible row.
	for (const auto &f : b.rec()->screen_fills)
		if (f.pos.x == GRID_AT.x && f.size.x == COLUMN_W - 5 && f.size.y == ROW_H)
			rows.insert((f.pos.y - GRID_AT.y) / ROW_H);
	// The cursor went from row 5 to row 6. Row 4 is painted too, since the box on row 5 reaches
	// two pixels up into it.
	EXPECT_EQ(rows, (std::set<int>{ 4, 5, 6 }));

	// a key that scrolls repaints everything
	b.rec()->clear_screen_records();
	// Shifting the view changes the content of all 20 rows, so repainting a few of them would
	// leave old text.
	b.h.key_press(KeyBindList::get_bind_code(KB_CURSOR_PAGE_DOWN) & KEY_CODE_MASK);
	rows.clear();
	for (const auto &f : b.rec()->screen_fills)
		if (f.pos.x == GRID_AT.x && f.size.x == COLUMN_W - 5 && f.size.y == ROW_H)
			rows.insert((f.pos.y - GRID_AT.y) / ROW_H);
	EXPECT_EQ((int)rows.size(), 20);
	EXPECT_GE(view.count, 1);
}

TEST_F(PatternGrid, WheelReportsItsDirection) {

	place(Point(2 * COLUMN_W, 10 * ROW_H));
	std::string dirs;
	struct Sink : public GUI::SignalTarget {
		std::string *out;
		explicit Sink(std::string *p_out) : out(p_out) {}
		// One letter per signal, so the string shows both the number and the order of the reports.
		void got(GUI::Direction p_d) { *out += p_d == GUI::UP ? "u" : "d"; }
	} sink(&dirs);
	grid->wheel_scrolled.connect(&sink, &Sink::got);
	b.h.wheel(cell_point(0, 1), true);
	b.h.wheel(cell_point(0, 1), false);
	EXPECT_EQ(dirs, "ud");
}

TEST_F(PatternGrid, AFontWithoutSizeNeitherDividesNorMovesTheCursor) {

	// The skin is changed before the widgets are placed, so their first layout already meets the
	// bad values.
	b.h.skin->set_font(FONT_PATTERN_EDITOR, 12345); // no such font: no height, no width
	// With no character width the column would be 13 * 0 - 3 = -3 pixels wide, a negative divisor,
	// and the row height is 0.
	b.h.skin->set_constant(C_PATTERN_EDITOR_COLUMN_SEPARATION, -3);
	b.h.skin->set_constant(C_PATTERN_EDITOR_ROW_SEPARATION, 0);
	place(Point(3 * COLUMN_W, 10 * ROW_H));
	PatternEditorRows *rows = b.h.place(new PatternEditorRows(&b.editor), Rect(Point(0, 30), Point(10, 100)));
	PatternEditorTop *top = b.h.place(new PatternEditorTop(&b.editor), Rect(Point(10, 0), Point(200, 20)));
	b.h.redraw_all();
	// Nothing has a usable size, so nothing is visible, and the clicks below find no cell to go
	// to.
	EXPECT_EQ(b.editor.get_visible_rows(), 0);
	EXPECT_EQ(b.editor.get_visible_channels(), 0);
	b.h.click(cell_point(1, 1));
	b.h.mouse_move(Point(50, 5));
	b.h.click(Point(50, 5));
	EXPECT_EQ(b.editor.cursor_row, 0);
	EXPECT_EQ(b.editor.cursor_channel, 0);
	// -1 means that the pointer is over no header.
	EXPECT_EQ(top->get_hovered_column(), -1);
	EXPECT_FALSE(top->get_popup() && top->get_popup()->is_visible());
	rows->update_playing_row();
}

namespace {

// tint of the first glyph drawn inside the area; black when none was
GUI::Color glyph_tint(ScreenRecordingPainter *p_rec, const Rect &p_area) {
	// Blits stand in the order they were drawn, so the first match wins. The right and bottom
	// edges are outside the area, which keeps neighbouring rows apart.
	for (const auto &b : p_rec->screen_blits)
		if (b.bitmap == p_rec->font_bitmap && b.pos.x >= p_area.x && b.pos.y >= p_area.y &&
				b.pos.x < p_area.x + p_area.w && b.pos.y < p_area.y + p_area.h)
			return b.tint;
	return GUI::Color(0, 0, 0);
}

bool glyphs_in(ScreenRecordingPainter *p_rec, const Rect &p_area) {
	return !p_rec->glyph_text(p_area).empty();
}

} // namespace

class RowNumbers : public ::testing::Test {
protected:
	GridBench b;
	PatternEditorRows *rows = nullptr;
	const Rect at = Rect(Point(0, 30), Point(5 * CHAR_W, 40 * ROW_H));

	// Called by the tests and not by SetUp(), so that they can first set the pattern length and
	// the first visible row.
	void place() {
		rows = b.h.place(new PatternEditorRows(&b.editor), at);
		b.rec()->clear_screen_records();
		b.h.redraw_all();
	}
	// Counts visible rows, not pattern rows: with the view at 121, area 7 holds row 128.
	Rect row_area(int p_i) { return Rect(at.get_pos() + Point(0, p_i * ROW_H), Point(at.w, ROW_H)); }
};

TEST_F(RowNumbers, ThreeDigitNumbersOfTheRowsThePatternHas) {

	b.song.get_pattern(0)->set_length(200);
	b.editor.first_visible_row = 121;
	place();
	EXPECT_EQ(b.rec()->glyph_text(row_area(0)), "121");
	EXPECT_EQ(b.rec()->glyph_text(row_area(7)), "128");
	EXPECT_EQ(rows->get_minimum_size().x, 5 * CHAR_W);

	// The shorter pattern is painted into the same widget, so numbers beyond row 31 must be gone
	// and not merely left undrawn the first time.
	b.song.get_pattern(0)->set_length(32);
	b.editor.first_visible_row = 0;
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	EXPECT_EQ(b.rec()->glyph_text(row_area(7)), "007");
	EXPECT_EQ(b.rec()->glyph_text(row_area(31)), "031");
	EXPECT_FALSE(glyphs_in(b.rec(), row_area(32)));
	EXPECT_FALSE(glyphs_in(b.rec(), row_area(39)));
}

TEST_F(RowNumbers, ThePlayingRowIsMarkedOnlyInThePlayingPattern) {

	place();
	// Twenty ticks carry the player past the start of the pattern; the row is then read from the
	// player and not calculated.
	b.player.play_pattern(0);
	for (int i = 0; i < 20; i++)
		b.player.tick();
	int playing = b.player.get_current_row();
	ASSERT_EQ(b.player.get_current_pattern(), 0);
	ASSERT_GE(playing, 0);

	// Tells the widget where the player is now, before the paint that is examined.
	rows->update_playing_row();
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	const GUI::Color mark = b.h.skin->get_color(COLOR_PATTERN_EDITOR_ROWS_CURRENT);
	const GUI::Color plain = b.h.skin->get_color(COLOR_PATTERN_EDITOR_ROWS);
	int marked = 0;
	// Counted over all visible rows, so a mark left behind on an earlier row is found too.
	for (int i = 0; i < 40; i++)
		if (glyph_tint(b.rec(), row_area(i)) == mark)
			marked++;
	EXPECT_EQ(marked, 1);
	EXPECT_EQ(glyph_tint(b.rec(), row_area(playing)), mark);

	// another pattern shown: no mark
	b.editor.current_pattern = 4;
	// update_playing_row() is not called here: painting itself must compare the shown pattern with
	// the one being played.
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	EXPECT_EQ(glyph_tint(b.rec(), row_area(playing)), plain);
}

TEST_F(RowNumbers, RepaintsOnlyWhenTheMarkMustMove) {

	place();
	// Settling paints just what was asked to be repainted. redraw_all() would draw the numbers in
	// any case and prove nothing.
	auto repainted = [&]() {
		b.rec()->clear_screen_records();
		rows->update_playing_row();
		b.h.settle();
		return glyphs_in(b.rec(), at);
	};
	EXPECT_FALSE(repainted()); // stopped and stays stopped

	b.player.play_pattern(0);
	// A tick is needed for the player to take up its first row.
	b.player.tick();
	EXPECT_TRUE(repainted()); // starts in the shown pattern
	EXPECT_FALSE(repainted()); // same row

	b.player.play_pattern(3); // leaves the shown pattern, at the same row number
	b.player.tick();
	// The mark has to be removed from the shown pattern although the row number is unchanged, so
	// comparing rows alone is not enough.
	EXPECT_TRUE(repainted());
	for (int i = 0; i < 12; i++)
		b.player.tick();
	EXPECT_FALSE(repainted()); // rows of another pattern

	b.player.play_pattern(0);
	b.player.tick();
	// Coming back to the shown pattern brings the mark back.
	EXPECT_TRUE(repainted());
	b.player.stop();
	EXPECT_TRUE(repainted()); // the mark goes once
	EXPECT_FALSE(repainted());
}

class ChannelHeaders : public ::testing::Test {
protected:
	// Narrow enough that a popup under the third header would run over the right edge; three
	// columns from x = 10 end at 337.
	GridBench b{ WidgetHarness::PAINTER_RECORDING, Point(360, 300) };
	PatternEditorTop *top = nullptr;
	Counter mutes;
	const Point top_at = Point(10, 0);

	void place(int p_columns) {
		// Set by hand, because no grid is placed here that would work it out.
		b.editor.set_visible_channels(p_columns);
		top = b.h.place(new PatternEditorTop(&b.editor), Rect(top_at, Point(p_columns * COLUMN_W, ROW_H)));
		top->mute_changed.connect(&mutes, &Counter::bump);
		b.rec()->clear_screen_records();
		b.h.redraw_all();
	}
	// a point inside a control of the popup, in root-window coordinates
	Point popup_point(GUI::Frame *p_frame) { return top->get_popup()->get_pos() + p_frame->get_global_pos() + Point(4, 4); }
	// Thirty pixels into the column, well inside its text.
	Point header(int p_column) { return top_at + Point(p_column * COLUMN_W + 30, 5); }
	Rect header_area(int p_column) { return Rect(top_at + Point(p_column * COLUMN_W, 0), Point(COLUMN_W, ROW_H)); }
};

TEST_F(ChannelHeaders, HeadersNameTheirChannelsAndAPressEditsIt) {

	// Column 0 now stands for channel 8, which the header calls "Track 09".
	b.editor.first_visible_channel = 8;
	place(2);
	EXPECT_EQ(b.rec()->glyph_text(header_area(0)), "Track 09");
	EXPECT_EQ(b.rec()->glyph_text(header_area(1)), "Track 10");
	b.h.click(header(0));
	ASSERT_TRUE(top->get_popup());
	EXPECT_TRUE(top->get_popup()->is_visible());
	// The channel and not the column: 0 + 8.
	EXPECT_EQ(top->get_selected_channel(), 8);
}

TEST_F(ChannelHeaders, HoverWinsOverMuteAndRepaintsOnlyOnACrossing) {

	b.song.set_channel_mute(1, true);
	place(3);
	const GUI::Color hover = b.h.skin->get_color(COLOR_PATTERN_EDITOR_TOP_SELECTED);
	const GUI::Color muted = b.h.skin->get_color(COLOR_PATTERN_EDITOR_TOP_MUTE);
	// The same header is checked before the pointer arrives, to show that the mute colour was
	// really there to be covered.
	EXPECT_EQ(glyph_tint(b.rec(), header_area(1)), muted);

	b.h.mouse_move(header(1));
	EXPECT_EQ(top->get_hovered_column(), 1);
	b.rec()->clear_screen_records();
	b.h.redraw_all();
	EXPECT_EQ(glyph_tint(b.rec(), header_area(1)), hover);

	b.rec()->clear_screen_records();
	// From 30 to 50 pixels into a column of 109, so no border is crossed.
	b.h.mouse_move(header(1) + Point(20, 0)); // within the header
	EXPECT_TRUE(b.rec()->screen_blits.empty());
	b.h.mouse_move(header(2)); // the next one
	// Any repaint will do here; the new column is checked on the next line.
	EXPECT_FALSE(b.rec()->screen_blits.empty());
	EXPECT_EQ(top->get_hovered_column(), 2);
}

// Muting in the popup colours the header at once, wherever the pointer goes.
TEST_F(ChannelHeaders, MutingInThePopupRecoloursTheHeaderAtOnce) {

	place(3);
	b.h.click(header(1));
	ASSERT_TRUE(top->get_popup()->is_visible());
	// No full redraw follows, so the new colour has to come from a repaint that the click itself
	// causes.
	b.rec()->clear_screen_records();
	b.h.click(popup_point(top->get_mute_check()));
	ASSERT_TRUE(b.song.get_channel_mute(1));
	EXPECT_EQ(glyph_tint(b.rec(), header_area(1)), b.h.skin->get_color(COLOR_PATTERN_EDITOR_TOP_MUTE));
}

TEST_F(ChannelHeaders, ThePopupStaysInsideTheWindow) {

	place(3);
	b.h.click(header(0));
	EXPECT_EQ(top->get_popup()->get_pos().x, 0);
	// Closes the popup, so that the next click reaches the header.
	b.h.key_tap(KEY_ESCAPE);
	b.h.click(header(2));
	ASSERT_TRUE(top->get_popup()->is_visible());
	// The popup is two columns wide, so 360 - 218 = 142 puts its right side on the window's edge.
	EXPECT_EQ(top->get_popup()->get_pos().x, 360 - 2 * COLUMN_W);
	EXPECT_EQ(top->get_popup()->get_pos().y, 13);
}

TEST_F(ChannelHeaders, PopupShowsAndWritesTheChannelSettings) {

	place(3);
	// Values other than the defaults, so that a control that overwrites its channel while it is
	// being filled is caught.
	b.song.set_channel_pan(1, 32);
	b.song.set_channel_volume(1, 40);
	b.song.set_channel_chorus(1, 7);
	b.song.set_channel_reverb(1, 9);
	b.h.click(header(1));
	// opening writes nothing back
	EXPECT_EQ(b.song.get_channel_pan(1), 32);
	EXPECT_EQ(b.song.get_channel_volume(1), 40);
	EXPECT_EQ(b.song.get_channel_chorus(1), 7);
	EXPECT_EQ(b.song.get_channel_reverb(1), 9);
	EXPECT_EQ(mutes.count, 0);

	// In the order volume, pan, chorus, reverb; the indexes below depend on it.
	GUI::RangeBase *ranges[] = { top->get_volume_slider()->get_range(), top->get_pan_slider()->get_range(),
		top->get_chorus_slider()->get_range(), top->get_reverb_slider()->get_range() };
	GUI::CheckButton *checks[] = { top->get_mute_check(), top->get_surround_check() };
	EXPECT_EQ(ranges[0]->get_value(), 40);
	// The pan slider is centred on 0 while the song counts from 0 to 64, so the stored 32 shows as
	// 0.
	EXPECT_EQ(ranges[1]->get_value(), 0);

	// The stored pan is the slider's value plus 32: -32 gives 0 and 32 gives 64.
	ranges[1]->set_value(-32);
	EXPECT_EQ(b.song.get_channel_pan(1), 0);
	ranges[1]->set_value(32);
	EXPECT_EQ(b.song.get_channel_pan(1), 64);
	ranges[0]->set_value(12);
	EXPECT_EQ(b.song.get_channel_volume(1), 12);
	ranges[2]->set_value(64);
	EXPECT_EQ(b.song.get_channel_chorus(1), 64);
	ranges[3]->set_value(3);
	EXPECT_EQ(b.song.get_channel_reverb(1), 3);

	b.h.click(popup_point(checks[0]));
	EXPECT_TRUE(b.song.get_channel_mute(1));
	// The sliders moved before sent no mute signal; this one click sent exactly one.
	EXPECT_EQ(mutes.count, 1);
	b.h.click(popup_point(checks[1]));
	EXPECT_TRUE(b.song.get_channel_surround(1));
}
