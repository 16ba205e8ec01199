/*
 * Connects the pattern grid, its headers, scroll bars, order list, undo list and options window to
 * one shared editing core, which holds the view and the current pattern. Input on the scroll bars,
 * pattern box and options runs handlers that write to the core or the song and then repaint;
 * changes made in the grid come back through its signals and are copied into the controls. Since
 * writing a control can run its handler, the flags scroll_sync, pattern_sync and options_fill mark
 * writes made by the screen itself, and the handlers they cover do nothing meanwhile. Handlers
 * that need the core return early when it is null.
 */
#include "interface/pattern_screen.h"

#include <cmath>

#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "editing/tracker_core.h"
#include "gui/base/window.h"
#include "gui/containers/grid_container.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/window_box.h"
#include "interface/order_list_editor.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_editor_rows.h"
#include "interface/pattern_editor_top.h"
#include "song/pattern.h"
#include "song/song.h"

using GUI::Point;

namespace {

// undo list texts by operation: "None" carries no pattern number
const char *const UNDO_OP_NAMES[EditorCore::UNDO_OP_COUNT] = {
	"None",
	" Pattern",
	" Raise",
	" Lower",
	" Selection Zap",
	" Ramp Params",
	" Ramp Volumes",
	" Paste (Over)",
	" Paste (Mix)",
	" Paste",
	" Volume Scale",
	" Set Mask(Ins)",
	" Set Mask(Vol)",
	" Expand x2",
	" Shrink x2",
	" Wipe Stray Vol",
	" Time Scale",
	" Reassign Notes",
};

const int SPIN_STRETCH = 1;
const int UNDO_LIST_STRETCH = 2;
const int MASK_BUTTON_STRETCH = 1;

// Puts a spin box with steps of 1 into a titled group. It starts at its minimum; show_options()
// writes the current value when the window opens.
GUI::SpinBox *add_spin_group(GUI::BoxContainer *p_box, const char *p_title, double p_min, double p_max) {
	GUI::MarginGroup *group = new GUI::MarginGroup(GUI::String(p_title));
	p_box->add_frame(group, 0);
	GUI::SpinBox *spin = new GUI::SpinBox;
	group->add_frame(spin, 0);
	spin->get_range()->setup(p_min, p_max, p_min, 1);
	return spin;
}

GUI::Button *add_mask_button(GUI::HBoxContainer *p_box, const char *p_text) {
	GUI::Button *b = new GUI::Button(GUI::String(p_text), -1);
	b->set_toggle_mode(true);
	p_box->add_frame(b, MASK_BUTTON_STRETCH);
	return b;
}

} // namespace

PatternScreen::PatternScreen(TrackerCore *p_core) :
		pattern_editor(nullptr),
		pattern_rows(nullptr),
		pattern_top(nullptr),
		order_list(nullptr),
		order_scroll(nullptr),
		row_scroll(nullptr),
		channel_scroll(nullptr),
		order_list_column(nullptr),
		order_list_toggle(nullptr),
		pattern_spin(nullptr),
		editor(p_core ? p_core->editor : nullptr),
		scroll_sync(false),
		pattern_sync(false),
		options_window(nullptr),
		undo_list(nullptr),
		cursor_step_spin(nullptr),
		highlight_major_spin(nullptr),
		highlight_minor_spin(nullptr),
		instrument_mask_button(nullptr),
		volume_mask_button(nullptr),
		command_mask_button(nullptr),
		pattern_length_spin(nullptr),
		apply_next_spin(nullptr),
		options_box(nullptr),
		options_fill(false),
		length_edited(false) {

	// The widgets must exist before sync_pattern() runs, as it writes the scroll ranges and the
	// pattern box without null checks. The options window needs a parent, so its fields stay null
	// until set_in_window().
	build_top_bar();
	build_body();
	sync_pattern();
}

PatternScreen::~PatternScreen() {

	// The options window is never added to this box as a frame, so it is deleted here.
	delete options_window;
	options_window = nullptr;
}

void PatternScreen::build_top_bar() {

	GUI::HBoxContainer *bar = new GUI::HBoxContainer;
	add_frame(bar, 0);
	bar->add_frame(new GUI::Label("Pattern:", GUI::Label::ALIGN_LEFT), 0);
	pattern_spin = new GUI::SpinBox;
	bar->add_frame(pattern_spin, SPIN_STRETCH);
	pattern_spin->get_range()->setup(0, Song::MAX_PATTERNS - 1, 0, 1);

	bar->add_frame(new GUI::VSeparator, 0);
	bar->add_frame(new GUI::Label("Operations:", GUI::Label::ALIGN_LEFT), 0);
	undo_list = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	bar->add_frame(undo_list, UNDO_LIST_STRETCH);
	GUI::Button *undo = new GUI::Button("Undo", -1);
	bar->add_frame(undo, 0);

	bar->add_frame(new GUI::VSeparator, 0);
	GUI::Button *options = new GUI::Button("Options", -1);
	bar->add_frame(options, 0);

	// Connected after setup(), so setting the initial range cannot run pattern_number_changed()
	// while the grid widgets it repaints are still null.
	pattern_spin->get_range()->value_changed_signal.connect(this, &PatternScreen::pattern_number_changed);
	undo->pressed_signal.connect(this, &PatternScreen::undo_selected);
	options->pressed_signal.connect(this, &PatternScreen::show_options);
}

void PatternScreen::build_body() {

	GUI::HBoxContainer *body = new GUI::HBoxContainer;
	add_frame(body, 1);

	// The three columns are filled row by row, so the order of the add_frame() calls is the
	// layout: blank, headers, toggle; then row numbers, grid, row scroll bar; then blank, channel
	// scroll bar. The blanks keep the headers and the channel scroll bar in the grid's own column.
	GUI::GridContainer *grid = new GUI::GridContainer(3);
	body->add_frame(grid, 1);
	grid->add_frame(new GUI::Widget, false, false);
	pattern_top = new PatternEditorTop(editor);
	grid->add_frame(pattern_top, true, false);
	order_list_toggle = new GUI::ArrowButton(GUI::RIGHT, true);
	grid->add_frame(order_list_toggle, false, false);

	pattern_rows = new PatternEditorRows(editor);
	grid->add_frame(pattern_rows, false, true);
	pattern_editor = new PatternEditor(editor);
	grid->add_frame(pattern_editor, true, true);
	row_scroll = new GUI::VScrollBar;
	grid->add_frame(row_scroll, false, true);

	grid->add_frame(new GUI::Widget, false, false);
	channel_scroll = new GUI::HScrollBar;
	grid->add_frame(channel_scroll, false, false);

	order_list_column = new GUI::VBoxContainer;
	body->add_frame(order_list_column, 0);
	order_list_column->add_frame(new GUI::Label("Orders:", GUI::Label::ALIGN_LEFT), 0);
	GUI::HBoxContainer *orders = new GUI::HBoxContainer;
	order_list_column->add_frame(orders, 1);
	order_list = new OrderListEditor(editor);
	orders->add_frame(order_list, 1);
	order_scroll = new GUI::VScrollBar;
	orders->add_frame(order_scroll, 0);
	// The list and its scroll bar share one range, so this pair needs no handler or guard flag
	// here, unlike the row and channel scroll bars.
	order_list->set_range(order_scroll->get_range());
	order_list_column->add_frame(new GUI::Label("", GUI::Label::ALIGN_LEFT), 0);

	order_list_toggle->pressed_signal.connect(this, &PatternScreen::toggle_order_list);
	pattern_top->mute_changed.connect(this, &PatternScreen::channel_mute_changed);
	pattern_editor->view_changed.connect(this, &PatternScreen::sync_scroll_bars);
	pattern_editor->undo_list_changed.connect(this, &PatternScreen::update_undo_list);
	pattern_editor->view_size_changed.connect(this, &PatternScreen::update_scroll_pages);
	pattern_editor->pattern_changed.connect(this, &PatternScreen::sync_pattern);
	pattern_editor->wheel_scrolled.connect(this, &PatternScreen::editor_wheel_scrolled);
	row_scroll->get_range()->value_changed_signal.connect(this, &PatternScreen::row_scroll_changed);
	channel_scroll->get_range()->value_changed_signal.connect(this, &PatternScreen::channel_scroll_changed);
	order_list->order_selected.connect(this, &PatternScreen::update_from_song);
}

void PatternScreen::set_in_window() {

	GUI::Window *w = get_window();
	// The check on options_window keeps a repeated call from building a second window and losing
	// the pointer to the first.
	if (!w || options_window)
		return;
	build_options_window(w);
}

void PatternScreen::build_options_window(GUI::Window *p_parent) {

	options_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	options_box = new GUI::WindowBox("Editing Options", true);
	options_window->set_root_frame(options_box);
	GUI::VBoxContainer *content = options_box->get_content();

	cursor_step_spin = add_spin_group(content, "Cursor Step", 0, EditorCore::MAX_CURSOR_STEP);
	highlight_minor_spin = add_spin_group(content, "Row Hilight Minor", 0, MAX_HIGHLIGHT_MINOR);
	highlight_major_spin = add_spin_group(content, "Row Hilight Major", 0, MAX_HIGHLIGHT_MAJOR);

	GUI::MarginGroup *masks = new GUI::MarginGroup("Field Masks");
	content->add_frame(masks, 0);
	GUI::HBoxContainer *mask_row = new GUI::HBoxContainer;
	masks->add_frame(mask_row, 0);
	instrument_mask_button = add_mask_button(mask_row, "Ins");
	volume_mask_button = add_mask_button(mask_row, "Vol");
	command_mask_button = add_mask_button(mask_row, "Cmd");

	content->add_frame(new GUI::HSeparator, 0);
	pattern_length_spin = add_spin_group(content, "Pattern Length", MIN_PATTERN_LENGTH, MAX_PATTERN_LENGTH);
	apply_next_spin = add_spin_group(content, "Apply Next (Patterns)", 0, Song::MAX_PATTERNS);

	GUI::HBoxContainer *apply_row = new GUI::HBoxContainer;
	content->add_frame(apply_row, 0);
	apply_row->add_frame(new GUI::Widget, 1);
	GUI::Button *apply = new GUI::Button("Apply", -1);
	apply_row->add_frame(apply, 0);
	apply_row->add_frame(new GUI::Widget, 1);

	// These three boxes and the mask buttons take effect at once. The pattern length is different:
	// editing it only sets a flag, and nothing reaches the patterns before Apply.
	GUI::SpinBox *changing[] = { cursor_step_spin, highlight_minor_spin, highlight_major_spin };
	for (GUI::SpinBox *spin : changing)
		spin->get_range()->value_changed_signal.connect(this, &PatternScreen::options_value_changed);
	GUI::Button *mask_buttons[] = { instrument_mask_button, volume_mask_button, command_mask_button };
	for (GUI::Button *b : mask_buttons)
		b->pressed_signal.connect(this, &PatternScreen::options_changed);
	pattern_length_spin->get_range()->value_changed_signal.connect(this, &PatternScreen::pattern_length_edited);
	apply->pressed_signal.connect(this, &PatternScreen::apply_pattern_length);
}

void PatternScreen::repaint_grid_parts() {

	pattern_editor->update();
	pattern_rows->update();
	pattern_top->update();
}

void PatternScreen::update_from_song() {

	repaint_grid_parts();
	order_list->update();
	sync_pattern();
}

void PatternScreen::update_playback_position() {

	// The play marks are refreshed on each call, even without a core; the rest runs only when
	// update_song_follow() reports that the view has to follow.
	pattern_rows->update_playing_row();
	order_list->update_played_order();
	if (!editor || !editor->update_song_follow())
		return;
	pattern_editor->update();
	// the view moves to the followed row now, so the scroll bars show it
	pattern_editor->update_visible_area();
	// The row range takes the length of the pattern now shown before the new row position is
	// written into it.
	sync_pattern();
	sync_scroll_bars();
}

void PatternScreen::handle_key(unsigned long, unsigned long p_keycode, bool p_pressed, bool, int p_modifiers) {

	if (!p_pressed || !editor)
		return;
	// Key code and modifiers are combined into one number, the form in which the bindings are
	// looked up, so a binding with a modifier does not match the bare key.
	int action = KeyBindList::find_action((int)p_keycode | p_modifiers);
	switch (action) {
		case KB_PATTERN_OPTIONS_DIALOG:
			show_options();
			break;
		case KB_PATTERN_HIDE_ORDERLIST:
			// toggle_order_list() would show a hidden list, so it is called only for a visible
			// one. The grid takes the focus in both cases.
			if (order_list_column->is_visible())
				toggle_order_list();
			focus_pattern_editor();
			break;
		case KB_PATTERN_TOGGLE_SONG_FOLLOW:
			editor->song_follow = !editor->song_follow;
			break;
		default:
			break;
	}
}

void PatternScreen::focus_pattern_editor() {
	pattern_editor->grab_focus();
}

void PatternScreen::focus_order_list() {

	// A hidden list is shown first, so the focus does not go to a widget the user cannot see.
	if (!order_list_column->is_visible())
		toggle_order_list();
	order_list->grab_focus();
}

void PatternScreen::toggle_order_list() {

	if (order_list_column->is_visible()) {
		order_list_column->hide();
		// The arrow tells the state: left while the list is hidden, right while it is shown, which
		// matches the direction given in build_body().
		order_list_toggle->set_direction(GUI::LEFT);
	} else {
		order_list_column->show();
		order_list_toggle->set_direction(GUI::RIGHT);
	}
}

void PatternScreen::sync_scroll_bars() {

	if (!editor)
		return;
	// Without the flag, set_value() could run the scroll handlers, and the first write would send
	// a view position back to the core while the other bar is still old. The handlers' repaints
	// are skipped too, so the row numbers and headers are updated below; the grid is left to the
	// caller.
	scroll_sync = true;
	channel_scroll->get_range()->set_value(editor->first_visible_channel);
	row_scroll->get_range()->set_value(editor->first_visible_row);
	scroll_sync = false;
	pattern_rows->update();
	pattern_top->update();
}

void PatternScreen::update_scroll_pages() {

	if (!editor)
		return;
	// The page is the number of channels or rows in view, so it has to be set again when the grid
	// changes size.
	channel_scroll->get_range()->set_page(editor->get_visible_channels());
	row_scroll->get_range()->set_page(editor->get_visible_rows());
}

// Copies the current pattern's number and length into the controls. If the song has no such
// pattern, the ranges keep their earlier values.
void PatternScreen::sync_pattern() {

	if (pattern_sync || !editor || !editor->song)
		return;
	Pattern *pattern = editor->song->get_pattern(editor->current_pattern);
	if (!pattern)
		return;
	// Writing the pattern box can run pattern_number_changed(), which would flag everything as
	// changed and repaint though the number came from the core. The flag stops that, and also
	// stops this method from entering itself.
	pattern_sync = true;
	channel_scroll->get_range()->set_max(Song::MAX_CHANNELS);
	row_scroll->get_range()->set_max(pattern->get_length());
	pattern_spin->get_range()->set_value(editor->current_pattern);
	pattern_rows->update();
	order_list->update();
	pattern_sync = false;
}

void PatternScreen::channel_scroll_changed(double p_value) {

	// While sync_scroll_bars() writes the bar, the value already came from the core and must not
	// be sent back.
	if (scroll_sync || !editor)
		return;
	editor->set_first_visible_channel((int)p_value);
	pattern_editor->update();
	pattern_top->update();
}

void PatternScreen::row_scroll_changed(double p_value) {

	if (scroll_sync || !editor)
		return;
	editor->set_first_visible_row((int)p_value);
	pattern_editor->update();
	pattern_rows->update();
}

void PatternScreen::pattern_number_changed(double p_value) {

	if (pattern_sync || !editor || !editor->song)
		return;
	// a typed number only shows that pattern: no undo step, the block stays
	editor->change_flags |= EditorCore::CHANGED_ALL;
	editor->current_pattern = (int)p_value;
	repaint_grid_parts();
	// sync_pattern() does not run here, so the row range is fitted to the new pattern directly.
	// The channel range is the same for every pattern and stays.
	if (editor->current_pattern >= 0 && editor->current_pattern < Song::MAX_PATTERNS) {
		Pattern *pattern = editor->song->get_pattern(editor->current_pattern);
		if (pattern)
			row_scroll->get_range()->set_max(pattern->get_length());
	}
}

void PatternScreen::editor_wheel_scrolled(GUI::Direction p_direction) {

	if (!editor || !editor->song)
		return;
	// The wheel moves the scroll bar's range, not the core, so row_scroll_changed() does the
	// actual scrolling and the bar stays in step. With a minor highlight of 4 and row 16 at the
	// top, wheel up asks for row 12; a step of 0 leaves the row as it is.
	GUI::RangeBase *range = row_scroll->get_range();
	int step = editor->song->get_row_highlight_minor();
	range->set_value(range->get_value() + (p_direction == GUI::UP ? -step : step));
}

void PatternScreen::channel_mute_changed() {
	pattern_editor->update();
	pattern_top->update();
}

// Rebuilds the list in the core's order, so that position i in the box is undo entry i;
// undo_selected() relies on this. Entry 0, a plain pattern edit in pattern 5 that itself came from
// an undo, reads "1- UNDO: 5 Pattern".
void PatternScreen::update_undo_list() {

	if (!editor)
		return;
	undo_list->clear();
	int count = editor->get_undo_count();
	for (int i = 0; i < count; i++) {
		int op = editor->get_undo_op(i);
		// The operation indexes the name table, so an unknown value is shown as "None" instead of
		// reading past the table.
		if (op < 0 || op >= EditorCore::UNDO_OP_COUNT)
			op = EditorCore::UNDO_NONE;
		GUI::String text;
		if (op == EditorCore::UNDO_NONE)
			text = GUI::String(UNDO_OP_NAMES[op]);
		else
			text = GUI::String::num(editor->get_undo_pattern(i), -1) + GUI::String(UNDO_OP_NAMES[op]);
		if (editor->is_undo_from_undo(i))
			text = GUI::String("UNDO: ") + text;
		text = GUI::String::num(i + 1, -1) + GUI::String("- ") + text;
		undo_list->add_string(text);
	}
}

void PatternScreen::undo_selected() {

	if (!editor)
		return;
	// The box position is passed on as the undo index, so the list must be rebuilt after the undo,
	// which update_undo_list() does at the end.
	editor->undo(undo_list->get_selected());
	// The window's fields were filled before the undo and may no longer match; show_options()
	// fills them again on opening.
	if (options_window)
		options_window->hide();
	pattern_editor->update();
	sync_pattern();
	update_undo_list();
}

void PatternScreen::show_options() {

	if (!options_window || !editor || !editor->song)
		return;
	Point view = pattern_editor->get_view_size();
	Point minimum = options_box->get_minimum_size();
	// Half the difference in size centres the window over the grid: a view 600 wide and a window
	// 200 wide give an offset of 200 from the grid's left edge.
	Point pos = pattern_editor->get_global_pos() + Point((view.x - minimum.x) / 2, (view.y - minimum.y) / 2);
	options_window->set_pos(pos);
	options_window->set_size(minimum);
	options_window->show();

	// options_changed() stores all the fields at once. If it ran after the first set_value()
	// below, it would write the old highlight and mask fields over the song's and core's current
	// values before they are read here.
	options_fill = true;
	Song *song = editor->song;
	cursor_step_spin->get_range()->set_value(editor->cursor_step);
	highlight_major_spin->get_range()->set_value(song->get_row_highlight_major());
	highlight_minor_spin->get_range()->set_value(song->get_row_highlight_minor());
	instrument_mask_button->set_checked(editor->instrument_mask);
	volume_mask_button->set_checked(editor->volume_mask);
	command_mask_button->set_checked(editor->command_mask);
	Pattern *pattern = editor->get_current_pattern_ptr();
	if (pattern)
		pattern_length_spin->get_range()->set_value(pattern->get_length());
	apply_next_spin->get_range()->set_value(0);
	options_fill = false;
	// Filling the length field is not an edit. Clearing the flag also drops an unapplied length
	// edit from an earlier opening.
	length_edited = false;
}

void PatternScreen::options_value_changed(double) {
	options_changed();
}

void PatternScreen::options_changed() {

	if (options_fill || !editor || !editor->song)
		return;
	// All six settings are written whichever one changed, so the fields must have been filled by
	// show_options() beforehand.
	editor->cursor_step = (int)cursor_step_spin->get_range()->get_value();
	editor->song->set_row_highlight_major((int)highlight_major_spin->get_range()->get_value());
	editor->song->set_row_highlight_minor((int)highlight_minor_spin->get_range()->get_value());
	editor->instrument_mask = instrument_mask_button->is_checked();
	editor->volume_mask = volume_mask_button->is_checked();
	editor->command_mask = command_mask_button->is_checked();
	pattern_editor->update();
	// Also repaints the row numbers and the order list.
	sync_pattern();
}

void PatternScreen::pattern_length_edited(double) {

	if (!options_fill)
		length_edited = true;
}

void PatternScreen::apply_pattern_length() {

	if (!editor || !editor->song)
		return;
	int next = (int)apply_next_spin->get_range()->get_value();
	int length = (int)pattern_length_spin->get_range()->get_value();
	// only a length the user set, only real patterns, and only lengths the
	// pattern can hold: Apply after another option keeps every length
	if (length_edited && length >= 1 && length <= Pattern::MAX_LENGTH && editor->current_pattern >= 0) {
		// The count is of patterns after the current one, so 0 changes just the current pattern,
		// and 2 from pattern 10 changes 10, 11 and 12. The loop ends early at the song's last
		// pattern.
		for (int i = 0; i <= next; i++) {
			int p = editor->current_pattern + i;
			if (p > Song::MAX_PATTERNS - 1)
				break;
			Pattern *pattern = editor->song->get_pattern(p);
			if (pattern)
				pattern->set_length((uint16_t)length);
		}
	}
	// A shortened pattern can leave the cursor or the first visible row past its end, so both are
	// brought back before the scroll bars copy the view.
	editor->clamp_cursor_and_view();
	options_window->hide();
	pattern_editor->update();
	sync_scroll_bars();
	sync_pattern();
}
