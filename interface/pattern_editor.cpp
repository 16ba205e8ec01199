/*
 * Draws a pattern as a grid of text cells and turns clicks, drags and keys into operations on the
 * EditorCore. Drawing and hit testing both take their measures from a PatternGeometry made when
 * needed, so a cell is found where it was painted. A key clears the core's change flags and runs
 * in the core; the state before and after then decides which signals go out and how much is
 * repainted. The volume and time scale windows exist only after set_in_window(), and their apply
 * methods pass the fields to the core's block operations.
 */
#include "interface/pattern_editor.h"

#include <cmath>
#include <cstdlib>

#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/window_box.h"
#include "interface/pattern_geometry.h"
#include "interface/pattern_transpose.h"
#include "interface/pl_skin.h"
#include "song/pattern.h"
#include "song/song.h"

using GUI::Point;
using GUI::Rect;

namespace {

// character of the cell at which each cursor field sits
const int FIELD_CHAR[EditorCore::FIELD_COUNT] = { 0, 2, 4, 5, 7, 8, 10, 11, 12 };
// cursor field of each character of a cell; a blank belongs to the field on its right
const int CHAR_FIELD[PatternGeometry::CELL_CHARS] = { 0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8 };
// fallback field for the separation strip or a column left of the grid
const int LAST_FIELD = EditorCore::FIELD_PARAMETER_LOW;

// the focus outline's width; cell text and its cursor box start this far
// into the cell, so the outline never covers the first channel's text
const int FOCUS_OUTLINE_WIDTH = 1;

// cursor style box around the cursor character
const int CURSOR_BOX_MARGIN = 2;
// The box starts CURSOR_BOX_MARGIN above the row, so with 3 extra pixels it ends 3 - 2 = 1 pixel
// below the font height.
const int CURSOR_BOX_EXTRA_HEIGHT = 3;
const int CURSOR_RING_INSET = 1; // the ring inside the cursor box in a block

// The wheel arrives as presses of these two buttons, not as motion.
const int WHEEL_UP_BUTTON = 4;
const int WHEEL_DOWN_BUTTON = 5;
const int SELECT_BUTTON = 1;

// actions whose key keeps only Alt, Ctrl and Meta of the modifiers, so that
// Shift with a cursor key still finds the plain cursor action
const int CURSOR_ACTIONS[] = {
	KB_CURSOR_MOVE_UP, KB_CURSOR_MOVE_DOWN, KB_CURSOR_MOVE_LEFT, KB_CURSOR_MOVE_RIGHT,
	KB_CURSOR_PAGE_UP, KB_CURSOR_PAGE_DOWN, KB_CURSOR_HOME, KB_CURSOR_END
};

// Volume Scale: the percentage field
const double AMPLIFY_MAX = 500;
const double AMPLIFY_MIN = 0;
const double AMPLIFY_DEFAULT = 100;
// just enough digits for AMPLIFY_MAX
const int AMPLIFY_MAX_CHARS = 3;
// Time Scale: the three stretch fields and the offset field
const double STRETCH_MIN = 0.01;
const double STRETCH_MAX = 100;
const double STRETCH_DEFAULT = 1.0;
const double STRETCH_STEP = 0.01;
const double OFFSET_MIN = -1000;
const double OFFSET_MAX = 1000;
const double OFFSET_STEP = 1;

// a spin box in a new group of the box
GUI::SpinBox *add_spin_group(GUI::BoxContainer *p_box, const char *p_title, GUI::MarginGroup **r_group = nullptr) {
	// The group goes into the box and the spin box into the group; the caller keeps the returned
	// pointer only to read and set the field.
	GUI::MarginGroup *group = new GUI::MarginGroup(GUI::String(p_title));
	p_box->add_frame(group, 0);
	GUI::SpinBox *spin = new GUI::SpinBox;
	group->add_frame(spin, 0);
	if (r_group)
		*r_group = group;
	return spin;
}

void add_centered_button(GUI::BoxContainer *p_box, GUI::Button *p_button) {
	GUI::CenterContainer *center = new GUI::CenterContainer;
	p_box->add_frame(center, 0);
	center->set_frame(p_button);
}

// a stretch the block time scale can use: a positive finite number
bool usable_stretch(float p_stretch) {
	// Infinity would pass the comparison with 0 alone, so the finite test is needed as well; 0 and
	// negative values fail the second half.
	return std::isfinite(p_stretch) && p_stretch > 0.0f;
}

} // namespace

// With a null editor the song is null too, and the input and drawing entry points then do nothing.
// The window pointers stay null until set_in_window(), which is what the open and apply methods
// test.
PatternEditor::PatternEditor(EditorCore *p_editor) :
		song(p_editor ? p_editor->song : nullptr),
		editor(p_editor),
		press_channel(0),
		press_row(0),
		press_pending(false),
		dragging(false),
		volume_scale_window(nullptr),
		amplify_spin(nullptr),
		amplify_group(nullptr),
		time_scale_window(nullptr),
		stretch_curve_box(nullptr),
		initial_stretch_spin(nullptr),
		final_stretch_spin(nullptr),
		total_stretch_spin(nullptr),
		offset_spin(nullptr),
		time_scale_linear(false),
		transpose_window(nullptr) {
	set_focus_mode(2);
}

// The command windows are not deleted here, since the grid's window owns them.
PatternEditor::~PatternEditor() {
}

// The size given to the last resized() call, not a fresh query of the widget.
Point PatternEditor::get_view_size() const {
	return view_size;
}

// This and the next three getters build the geometry again on each call; no measure is cached in
// the widget.
int PatternEditor::get_char_width() {
	return PatternGeometry::of(this).char_width;
}

int PatternEditor::get_column_width() {
	return PatternGeometry::of(this).column_width;
}

int PatternEditor::get_row_height() {
	return PatternGeometry::of(this).row_height;
}

int PatternEditor::get_font_height() {
	return PatternGeometry::of(this).font_height;
}

// The order of the tests matters: the core is asked for its pattern only once the pointer to it is
// known to be set.
bool PatternEditor::has_pattern() const {
	return editor && song && editor->get_current_pattern_ptr() != nullptr;
}

// Divides the position by the cell size and adds the scroll offset of the view. A position off the
// visible grid sets outside but still gives the nearest cell of the pattern, which a drag relies
// on. Without a pattern the row and channel stay unclamped and the field is 0.
PatternEditor::Cell PatternEditor::get_cell_at(const Point &p_pos) {

	Cell c;
	PatternGeometry g = PatternGeometry::of(this);
	// must come before the divisions by the row height and column width below
	if (!editor || !g.usable()) {
		c.outside = true;
		return c;
	}

	int y = p_pos.y;
	// Division truncates toward zero, so a y of -1 would give row index 0 and look like the first
	// row; the sign has to be tested by itself.
	c.outside = y < 0;
	int row_index = y / g.row_height;
	if (row_index >= editor->get_visible_rows())
		c.outside = true;
	c.row = row_index + editor->first_visible_row;

	int x = p_pos.x;
	if (x < 0) {
		c.outside = true;
		// Moves a negative x one column further left, because the division truncates toward zero.
		// With a column width of 100, x = -1 becomes -101, which gives column -1 instead of 0.
		x -= g.column_width;
	}
	int offset = x % g.column_width;
	int column_index = x / g.column_width;
	if (column_index >= editor->get_visible_channels())
		c.outside = true;
	c.channel = column_index + editor->first_visible_channel;

	int length = editor->get_pattern_length();
	// With no rows there is no valid range to clamp to: length - 1 would be -1.
	if (!has_pattern() || length <= 0)
		return c;

	if (c.row < 0)
		c.row = 0;
	if (c.row > length - 1)
		c.row = length - 1;
	if (c.channel < 0)
		c.channel = 0;
	if (c.channel > Song::MAX_CHANNELS - 1)
		c.channel = Song::MAX_CHANNELS - 1;

	// the characters are drawn from the outline's width into the cell
	int ch = g.char_at(offset - FOCUS_OUTLINE_WIDTH);
	// Character 9 is a blank and gives field 6, the same as character 10 on its right. A place
	// before the first or after the last character gives LAST_FIELD.
	c.field = (ch >= 0 && ch < PatternGeometry::CELL_CHARS) ? CHAR_FIELD[ch] : LAST_FIELD;
	return c;
}

// Tells the core how many channels and rows fit the view. The cursor and view are clamped last,
// because the limits for them depend on the counts just set. Called on a resize and again before
// each paint.
void PatternEditor::update_visible_area() {

	if (!editor)
		return;
	PatternGeometry g = PatternGeometry::of(this);
	int columns = g.columns_in(view_size.x);
	// a wide view may have room for more columns than a song has channels
	editor->set_visible_channels(columns < Song::MAX_CHANNELS ? columns : Song::MAX_CHANNELS);
	editor->set_visible_rows(g.rows_in(view_size.y));
	editor->clamp_cursor_and_view();
}

void PatternEditor::set_in_window() {

	GUI::Window *w = get_window();
	// volume_scale_window also serves as the mark that the windows are built, so a second call
	// does not build them twice.
	if (!w || volume_scale_window)
		return;
	build_volume_scale_window(w);
	build_time_scale_window(w);
	transpose_window = new PatternTranspose(w, editor);
	transpose_window->notes_reassigned.connect(this, &PatternEditor::notes_reassigned);
}

// The Apply button and the Enter key in the text field both end in volume_scale_apply(), so the
// two ways cannot differ.
void PatternEditor::build_volume_scale_window(GUI::Window *p_parent) {

	volume_scale_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::WindowBox *box = new GUI::WindowBox("Volume Scale", true);
	volume_scale_window->set_root_frame(box);

	amplify_spin = add_spin_group(box->get_content(), "Amplify by (%):", &amplify_group);
	GUI::RangeBase *range = amplify_spin->get_range();
	// The limits are set before the value, so that 100 lies within the range when it is set.
	range->set_max(AMPLIFY_MAX);
	range->set_min(AMPLIFY_MIN);
	range->set_value(AMPLIFY_DEFAULT);
	amplify_spin->get_line_edit()->set_max_length(AMPLIFY_MAX_CHARS);

	GUI::Button *apply = new GUI::Button("Apply", -1);
	add_centered_button(box->get_content(), apply);
	apply->pressed_signal.connect(this, &PatternEditor::volume_scale_apply);
	// after the spin box's own connection: the typed text is the value by then
	amplify_spin->get_line_edit()->text_entered_signal.connect(this, &PatternEditor::volume_scale_entered);
}

void PatternEditor::build_time_scale_window(GUI::Window *p_parent) {

	time_scale_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::WindowBox *box = new GUI::WindowBox("Time Scale", true);
	time_scale_window->set_root_frame(box);
	GUI::VBoxContainer *content = box->get_content();

	// The initial and final fields share a box of their own, so that the linear form of the
	// command can hide both at once. Total and offset go straight into the content and stay
	// visible in both forms.
	stretch_curve_box = new GUI::VBoxContainer;
	content->add_frame(stretch_curve_box, 0);
	initial_stretch_spin = add_spin_group(stretch_curve_box, "Initial Stretch");
	final_stretch_spin = add_spin_group(stretch_curve_box, "Final Stretch");
	total_stretch_spin = add_spin_group(content, "Total Stretch");
	offset_spin = add_spin_group(content, "Offset");

	GUI::Button *scale = new GUI::Button("Scale", -1);
	add_centered_button(content, scale);
	scale->pressed_signal.connect(this, &PatternEditor::time_scale_apply);

	// The three stretches share one range, with 1.0 as the start value; the offset starts at 0 and
	// goes as far down as up.
	GUI::SpinBox *stretches[] = { initial_stretch_spin, final_stretch_spin, total_stretch_spin };
	for (GUI::SpinBox *spin : stretches)
		spin->get_range()->setup(STRETCH_MIN, STRETCH_MAX, STRETCH_DEFAULT, STRETCH_STEP);
	offset_spin->get_range()->setup(OFFSET_MIN, OFFSET_MAX, 0, OFFSET_STEP);
}

// The percentage is not reset on opening, so the field offers the last one again. It is selected
// as a whole so that typing replaces it.
void PatternEditor::open_volume_scale_window() {

	if (!volume_scale_window)
		return;
	volume_scale_window->show();
	GUI::LineEdit *field = amplify_spin->get_line_edit();
	field->grab_focus();
	field->select_all();
}

// One window serves both time scale commands. Hidden fields keep their values, so the form has to
// be remembered in time_scale_linear for time_scale_apply() to know whether to read them.
void PatternEditor::open_time_scale_window(bool p_show_stretch_fields) {

	if (!time_scale_window)
		return;
	if (p_show_stretch_fields)
		stretch_curve_box->show();
	else
		stretch_curve_box->hide();
	time_scale_window->show();
	time_scale_linear = !p_show_stretch_fields;
}

void PatternEditor::open_reassign_window() {

	if (transpose_window)
		transpose_window->open();
}

// Hides the window and passes the percentage to the core. The repaint and undo_list_changed follow
// even if nothing was scaled.
void PatternEditor::volume_scale_apply() {

	if (!volume_scale_window)
		return;
	volume_scale_window->hide();
	// The value is cut to a whole percentage before it is tested, so 99.9 scales by 99 and 0.5
	// counts as 0. The finite test comes before the casts, since converting NaN or infinity to int
	// is undefined.
	double value = amplify_spin->get_range()->get_value();
	// a percentage of 0 or less scales nothing
	if (editor && std::isfinite(value) && (int)value > 0)
		editor->block_amplify_volumes((int)value);
	update();
	undo_list_changed.call();
}

void PatternEditor::volume_scale_entered(GUI::String) {
	volume_scale_apply();
}

// Passes the stretches and the offset to the core's block time scale. In the linear form the total
// stands for all three, so a total of 2 is passed as 2, 2, 2, whatever the hidden fields hold. The
// offset is cut toward zero: -2.7 becomes -2.
void PatternEditor::time_scale_apply() {

	if (!time_scale_window)
		return;
	time_scale_window->hide();
	double offset = offset_spin->get_range()->get_value();
	float total = (float)total_stretch_spin->get_range()->get_value();
	float initial = total;
	float final = total;
	if (!time_scale_linear) {
		initial = (float)initial_stretch_spin->get_range()->get_value();
		final = (float)final_stretch_spin->get_range()->get_value();
	}
	// stretches of 0 or less, or not finite, would move events out of the pattern
	if (editor && std::isfinite(offset) && usable_stretch(initial) && usable_stretch(final) && usable_stretch(total))
		editor->block_time_scale(initial, final, total, (int)offset);
	update();
	undo_list_changed.call();
}

void PatternEditor::notes_reassigned() {
	update();
	// the reassignment is an undo step: the Operations list shows it now
	undo_list_changed.call();
}

// The size is stored first because update_visible_area() reads it. The signal goes last, so its
// receivers find the new row and channel counts in the core.
void PatternEditor::resized(const Point &p_size) {

	view_size = p_size;
	update_visible_area();
	view_size_changed.call();
}

// An interval of 4 marks rows 0, 4, 8 and so on. An interval of 0 marks none, and testing it first
// avoids a modulo by zero.
bool PatternEditor::row_is_highlight(int p_row, int p_interval) const {
	return p_interval > 0 && p_row % p_interval == 0;
}

// Both ends of the block are inclusive, so a block of one cell has equal begin and end. The editor
// is used without a test; callers must have one.
bool PatternEditor::in_block(int p_channel, int p_row) const {

	return editor->block_active &&
			p_channel >= editor->block_begin_channel && p_channel <= editor->block_end_channel &&
			p_row >= editor->block_begin_row && p_row <= editor->block_end_row;
}

// The visible counts are renewed before anything is measured, since the row loops below depend on
// them. The cursor comes after the rows because its box reaches above its own row and the row
// above would cover part of it. The focus outline goes over both.
void PatternEditor::draw(const Point &, const Point &, const Rect &p_exposed) {

	GUI::Painter *p = get_painter();
	if (!p || !editor || !song)
		return;

	update_visible_area();
	PatternGeometry g = PatternGeometry::of(this);
	if (!g.usable()) {
		p->draw_fill_rect(Point(), view_size, get_color(COLOR_PATTERN_EDITOR_BG), p_exposed);
		return;
	}
	draw_rows(p_exposed);
	if (has_focus()) {
		draw_cursor();
		p->draw_rect(Point(), view_size, get_color(COLOR_PATTERN_EDITOR_FOCUS));
	}
}

void PatternEditor::draw_rows(const Rect &p_exposed) {

	GUI::Painter *p = get_painter();
	PatternGeometry g = PatternGeometry::of(this);
	if (!p || !g.usable())
		return;

	// Rows that do not touch the exposed area are skipped; the others are repainted at full width,
	// not cut to it.
	int rows = editor->get_visible_rows();
	for (int i = 0; i < rows; i++) {
		Rect band(Point(0, i * g.row_height), Point(view_size.x, g.row_height));
		if (band.intersects_with(p_exposed))
			draw_row(i);
	}

	// Whatever is left below the last whole row gets the background, and the separators are
	// carried on into it for one more row height, so the columns do not stop short of a partly
	// visible row.
	int rest_y = rows * g.row_height;
	p->draw_fill_rect(Point(0, rest_y), Point(view_size.x, view_size.y - rest_y), get_color(COLOR_PATTERN_EDITOR_BG), p_exposed);
	int columns = PatternGeometry::shown_channels(editor->first_visible_channel, editor->get_visible_channels());
	for (int j = 0; j < columns; j++) {
		Point strip(j * g.column_width + g.column_width - g.column_separation, rest_y);
		p->draw_fill_rect(strip, Point(g.column_separation, g.row_height), get_color(COLOR_PATTERN_EDITOR_SEPARATOR), p_exposed);
	}
}

// Paints one row of the view, counted from the top of the view and not from the start of the
// pattern. Cell, separator and the rest at the right are filled side by side, so no earlier
// contents remain.
void PatternEditor::draw_row(int p_visible_row) {

	GUI::Painter *p = get_painter();
	PatternGeometry g = PatternGeometry::of(this);
	if (!p || !g.usable() || p_visible_row < 0 || p_visible_row >= editor->get_visible_rows())
		return;

	int row = p_visible_row + editor->first_visible_row;
	int y = p_visible_row * g.row_height;
	// a view taller than the pattern has rows past its end; they are plain background
	if (row < 0 || row >= editor->get_pattern_length()) {
		p->draw_fill_rect(Point(0, y), Point(view_size.x, g.row_height), get_color(COLOR_PATTERN_EDITOR_BG));
		return;
	}

	bool major = row_is_highlight(row, song->get_row_highlight_major());
	bool minor = row_is_highlight(row, song->get_row_highlight_minor());
	GUI::FontID font = get_font(FONT_PATTERN_EDITOR);
	int columns = PatternGeometry::shown_channels(editor->first_visible_channel, editor->get_visible_channels());
	int x = 0;
	for (int j = 0; j < columns; j++) {
		int channel = j + editor->first_visible_channel;
		x = j * g.column_width;
		// one more than the cell text for the terminating zero
		char text[EditorCore::CELL_TEXT_LEN + 1];
		editor->get_cell_text(channel, row, text);

		// The block wins over the highlights, and the major over the minor. Inside a block only
		// major rows still stand out. With intervals 16 and 4, row 16 meets both and is drawn as
		// major.
		bool selected = in_block(channel, row);
		int bg;
		if (selected)
			bg = major ? COLOR_PATTERN_EDITOR_ROW_HL_SELECTED : COLOR_PATTERN_EDITOR_BG_SELECTED;
		else if (major)
			bg = COLOR_PATTERN_EDITOR_ROW_HL_MAJOR;
		else if (minor)
			bg = COLOR_PATTERN_EDITOR_ROW_HL_MINOR;
		else
			bg = COLOR_PATTERN_EDITOR_BG;
		p->draw_fill_rect(Point(x, y), Point(g.column_width - g.column_separation, g.row_height), get_color(bg));

		// the block's text colour hides the muted colour, so muted cells stay readable on the
		// block's background
		int fg = selected ? COLOR_PATTERN_EDITOR_FONT_SELECTED :
				(song->get_channel_mute(channel) ? COLOR_PATTERN_EDITOR_FONT_MUTE : COLOR_PATTERN_EDITOR_FONT);
		draw_cell_text(g, text, Point(x + FOCUS_OUTLINE_WIDTH, y + g.font_ascent), font, get_color(fg));

		p->draw_fill_rect(Point(x + g.column_width - g.column_separation, y), Point(g.column_separation, g.row_height),
				get_color(COLOR_PATTERN_EDITOR_SEPARATOR));
	}
	// x is the left edge of the last column drawn; with no column at all the background starts at
	// 0
	int rest_x = columns > 0 ? x + g.column_width : 0;
	p->draw_fill_rect(Point(rest_x, y), Point(view_size.x - rest_x, g.row_height), get_color(COLOR_PATTERN_EDITOR_BG));
}

void PatternEditor::draw_cursor() {

	GUI::Painter *p = get_painter();
	PatternGeometry g = PatternGeometry::of(this);
	if (!p || !editor || !g.usable() || !has_focus())
		return;

	// a field out of range has no entry in FIELD_CHAR
	int field = editor->cursor_field;
	if (field < 0 || field >= EditorCore::FIELD_COUNT)
		return;
	// Field 3 sits at character 5, so its box starts at that character's place, 1 pixel right for
	// the outline and 2 left for the margin. The row and channel are taken relative to the view's
	// first ones.
	Point pos((editor->cursor_channel - editor->first_visible_channel) * g.column_width + g.char_x(FIELD_CHAR[field]) + FOCUS_OUTLINE_WIDTH - CURSOR_BOX_MARGIN,
			(editor->cursor_row - editor->first_visible_row) * g.row_height - CURSOR_BOX_MARGIN);
	Point size(g.char_width + 2 * CURSOR_BOX_MARGIN, g.font_height + CURSOR_BOX_EXTRA_HEIGHT);
	p->draw_stylebox(get_stylebox(SB_PATTERN_EDITOR_CURSOR), pos, size);
	// in a marked block the cursor's box may have the block's own colour: a
	// ring in the block's text colour inside it keeps the cursor in sight
	if (in_block(editor->cursor_channel, editor->cursor_row))
		p->draw_rect(pos + Point(CURSOR_RING_INSET, CURSOR_RING_INSET), size - Point(2 * CURSOR_RING_INSET, 2 * CURSOR_RING_INSET),
				get_color(COLOR_PATTERN_EDITOR_FONT_SELECTED));
}

void PatternEditor::draw_cell_text(const PatternGeometry &p_geometry, const char *p_text, const Point &p_pos, GUI::FontID p_font, const GUI::Color &p_color) {

	GUI::Painter *p = get_painter();
	// in pieces at their character places: the volume column stands apart
	const int pieces[][2] = {
		{ 0, PatternGeometry::VOLUME_FIRST_CHAR },
		{ PatternGeometry::VOLUME_FIRST_CHAR, PatternGeometry::VOLUME_END_CHAR },
		{ PatternGeometry::VOLUME_END_CHAR, PatternGeometry::CELL_CHARS },
	};
	// The test for the terminating zero ends a piece early when the text is shorter than a full
	// cell.
	for (const auto &piece : pieces) {
		GUI::String text;
		for (int i = piece[0]; i < piece[1] && p_text[i]; i++)
			text += GUI::String(p_text[i]);
		p->draw_text(p_font, p_pos + Point(p_geometry.char_x(piece[0]), 0), text, p_color);
	}
}

// A press moves the cursor but leaves the block as it is until it is clear what follows. Motion
// before the release starts a new block; a release without motion is a plain click and removes the
// block.
void PatternEditor::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	// handled before the pattern test, so the wheel still reports when there is no pattern to show
	if (p_pressed && (p_button == WHEEL_UP_BUTTON || p_button == WHEEL_DOWN_BUTTON)) {
		wheel_scrolled.call(p_button == WHEEL_UP_BUTTON ? GUI::UP : GUI::DOWN);
		return;
	}
	if (!PatternGeometry::of(this).usable() || !has_pattern() || p_button != SELECT_BUTTON)
		return;

	if (p_pressed) {
		Cell c = get_cell_at(p_pos);
		if (c.outside)
			return;
		editor->cursor_field = c.field;
		editor->cursor_row = c.row;
		editor->cursor_channel = c.channel;
		editor->change_flags |= EditorCore::CHANGED_CURSOR;
		editor->clamp_cursor_and_view();
		// The pressed cell is remembered apart from the cursor, because a block started later must
		// begin here even if the cursor has moved in the meantime.
		press_channel = c.channel;
		press_row = c.row;
		press_pending = true;
		update();
		return;
	}

	// still pending means no motion came in between; after a drag this is false and the new block
	// stays
	if (press_pending) {
		editor->unmark_block();
		update();
	}
	press_pending = false;
	dragging = false;
}

// The first motion after a press turns it into a drag; later ones stretch the block to the cell
// under the mouse. Motion without a press changes nothing.
void PatternEditor::mouse_motion(const Point &p_pos, const Point &, int) {

	if (!PatternGeometry::of(this).usable() || !has_pattern())
		return;

	if (press_pending) {
		press_pending = false;
		dragging = true;
		// mouse_select_begin() takes no position, so the cursor is put back on the pressed cell
		// before the call.
		editor->cursor_channel = press_channel;
		editor->cursor_row = press_row;
		editor->change_flags |= EditorCore::CHANGED_CURSOR;
		editor->mouse_select_begin();
	}
	if (!dragging)
		return;

	// Unlike a press, a drag does not test outside: beyond the edge it goes on with the clamped
	// cell, which may lie past the visible rows but not past the pattern.
	Cell c = get_cell_at(p_pos);
	editor->cursor_field = c.field;
	editor->cursor_row = c.row;
	editor->cursor_channel = c.channel;
	editor->change_flags |= EditorCore::CHANGED_CURSOR;
	editor->mouse_select_update();
	editor->clamp_cursor_and_view();
	update();
	view_changed.call();
}

// Compares the key without modifiers, and looks up the bound codes at each call, so changed
// bindings take effect at once.
bool PatternEditor::cursor_action_code(int p_raw_code) const {

	for (int action : CURSOR_ACTIONS)
		if (p_raw_code == KeyBindList::get_bind_code_unchecked(action))
			return true;
	return false;
}

// Repaints the whole grid if the core set no flag or one of CHANGED_ALL, only the rows around the
// cursor if just the cursor changed, and nothing for other flags. It must run before key() clears
// the flags.
void PatternEditor::repaint_after_key(int p_old_cursor_row) {

	int flags = editor->change_flags;
	if (flags == 0 || (flags & EditorCore::CHANGED_ALL)) {
		update();
		return;
	}
	if (!(flags & EditorCore::CHANGED_CURSOR))
		return;

	PatternGeometry g = PatternGeometry::of(this);
	// Both rows are counted from the top of the view. Moving from row 5 to 6 gives a band from row
	// 4, three rows high; the row above is included because the cursor box reaches into it.
	int old_row = p_old_cursor_row - editor->first_visible_row;
	int new_row = editor->cursor_row - editor->first_visible_row;
	int upper = old_row < new_row ? old_row : new_row;
	Rect band(Point(0, (upper - 1) * g.row_height), Point(view_size.x, (std::abs(new_row - old_row) + 2) * g.row_height));
	Rect cut = band.clip(Rect(Point(), view_size));
	if (!cut.is_empty())
		update(true, cut);
}

// Commands that open a window are dealt with here, other keys go to the core. The state that the
// signals report on is saved before the core runs and compared afterwards.
bool PatternEditor::key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed || !editor || !song)
		return false;

	int raw = (int)p_keycode;
	const int kept_with_cursor_keys = KEY_MASK_ALT | KEY_MASK_CTRL | KEY_MASK_META;
	// Shift with a cursor key is left out of the code and reaches the core through the separate
	// shift argument. For the key of KB_CURSOR_TAB it is the other way round: Shift stays in the
	// code and the argument is false.
	int code = raw | (cursor_action_code(raw) ? (p_modifiers & kept_with_cursor_keys) : p_modifiers);
	bool shift = (p_modifiers & KEY_MASK_SHIFT) && raw != KeyBindList::get_bind_code_unchecked(KB_CURSOR_TAB);

	int action = KeyBindList::find_action(code);
	switch (action) {
		case KB_PATTERN_BLOCK_AMPLIFY_VOLUMES:
			open_volume_scale_window();
			return false;
		case KB_PATTERN_BLOCK_TIME_SCALE:
			open_time_scale_window(true);
			return false;
		case KB_PATTERN_BLOCK_TIME_SCALE_LINEAR:
			open_time_scale_window(false);
			return false;
		case KB_PATTERN_REASSIGN_NOTES_MENU:
			open_reassign_window();
			return false;
		default:
			break;
	}

	// cleared first, so that the flags tell of this key alone
	editor->change_flags = 0;
	int old_channel = editor->first_visible_channel;
	int old_row = editor->first_visible_row;
	int old_pattern = editor->current_pattern;
	int old_cursor_row = editor->cursor_row;
	int old_undo = editor->get_undo_push_count();
	int old_instrument = editor->instrument_memory;

	bool result = editor->press_key(code, (int)p_unicode, shift);
	// Clamping can scroll the view, so it has to come before the comparison with the old first row
	// and channel.
	editor->clamp_cursor_and_view();

	if (editor->first_visible_row != old_row || editor->first_visible_channel != old_channel ||
			action == KB_PATTERN_TOGGLE_MUTE_CHANNEL || action == KB_PATTERN_TOGGLE_SOLO_CHANNEL)
		view_changed.call();
	// Muting and soloing raise view_changed above even when nothing has scrolled.
	if (editor->current_pattern != old_pattern)
		pattern_changed.call();
	if (editor->get_undo_push_count() != old_undo)
		undo_list_changed.call();
	// The flags are cleared again only after the repaint has read them.
	repaint_after_key(old_cursor_row);
	editor->change_flags = 0;
	// receivers only get an instrument number that is valid as an index
	if (editor->instrument_memory != old_instrument && editor->instrument_memory >= 0 &&
			editor->instrument_memory < Song::MAX_INSTRUMENTS)
		instrument_changed.call(editor->instrument_memory);
	return result;
}
