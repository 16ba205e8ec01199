/*
 * Builds the tracker's main window in a given theme, drives it with simulated keys and clicks, and
 * prints where its widgets lie so that a test can aim at them from outside. The output is one
 * record per line: "target NAME x y w h", "value NAME n", "color NAME r g b", or "missing NAME"
 * for a widget that was not found. Each scene opens its own Bench, so a dialog or changed song
 * from one cannot affect the next. Within a scene the order matters: a page or popup has to be
 * shown before its frames are searched, since the search skips hidden ones. print_layout picks
 * between the full run and two scenes that list the current folder.
 */
#include "tests/e2e/e2e_layout.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editing/editor_core.h"
#include "gui/base/container.h"
#include "gui/base/painter.h"
#include "gui/base/keyboard.h"
#include "gui/base/window.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/tab_box.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/text_edit.h"
#include "interface/cleanup_window.h"
#include "interface/interface.h"
#include "interface/new_song_window.h"
#include "interface/quit_window.h"
#include "interface/envelope_editor.h"
#include "interface/envelope_point_editor.h"
#include "interface/instrument_screen.h"
#include "interface/interface_settings_dialog.h"
#include "interface/mixer_dialog.h"
#include "interface/order_list_editor.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_editor_rows.h"
#include "interface/pattern_screen.h"
#include "interface/pl_skin.h"
#include "interface/sample_editor.h"
#include "interface/sample_file_dialog.h"
#include "interface/sample_screen.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "interface/sound_driver_dialog.h"
#include "interface/variables_screen.h"
#include "interface/song_wav_export.h"
#include "interface/wav_saver_dialog.h"
#include "tests/e2e/e2e_files.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"

using GUI::Point;
using GUI::Rect;

namespace {

// the tracker's window and where it looks for themes
const Point WINDOW_SIZE(750, 550);
// Relative to the working directory, so the probe has to be started where the skins folder is.
const char *const THEME_DIR = "./skins";
const char *const FIXTURE_PATH = "e2e_probe_fixture.it";
// Equals the number of rows write_fixture fills, so the drag in pattern_windows covers the whole
// fixture.
const int FIXTURE_MARKED_ROWS = 5;

std::string text(const GUI::String &p_text) {
	// Copies the bytes into the result, so nothing points into the UTF-8 conversion after it is
	// gone.
	return std::string(p_text.utf8().get_data());
}

// The main window as the tracker builds it, in the theme.
struct Bench : MainWindowBench {
	MainWindowParts parts;

	explicit Bench(const char *p_theme) :
			MainWindowBench(WidgetHarness::PAINTER_SURFACE, true, WINDOW_SIZE), parts(h.window) {
		InterfaceSettingsDialog *settings = ui->get_interface_settings_dialog();
		// The theme folder is registered before load_theme, which is given a theme name and not a
		// path.
		settings->add_user_theme_dir(THEME_DIR);
		settings->add_local_theme_dir(THEME_DIR);
		settings->load_theme(p_theme);
		// The size is set again after the theme is loaded, then everything is redrawn and settled,
		// so that positions read later come from a finished layout in that theme.
		h.window->set_size(WINDOW_SIZE);
		h.redraw_all();
		h.settle();
	}
	// The page getters cast the tab's frame, so they give null when the page is absent or of
	// another type.
	PatternScreen *patterns() { return dynamic_cast<PatternScreen *>(parts.page(Interface::TAB_PATTERNS)); }
	VariablesScreen *variables() { return dynamic_cast<VariablesScreen *>(parts.page(Interface::TAB_VARIABLES)); }
	SampleScreen *samples() { return dynamic_cast<SampleScreen *>(parts.page(Interface::TAB_SAMPLES)); }
	GUI::MenuBox *song_menu() { return parts.menu("Song.."); }
	GUI::MenuBox *settings_menu() { return parts.menu("Settings"); }
	InstrumentScreen *instruments() { return dynamic_cast<InstrumentScreen *>(parts.page(Interface::TAB_INSTRUMENTS)); }
};

Rect screen_rect(GUI::Frame *p_frame) {
	// A frame's global position is relative to its window, so the window's own position is added.
	// A frame at 10,20 in a popup at 100,50 is reported at 110,70.
	return Rect(p_frame->get_window()->get_global_pos() + p_frame->get_global_pos(), p_frame->get_size());
}

Point center(GUI::Frame *p_frame) {
	Rect r = screen_rect(p_frame);
	return Point(r.x + r.w / 2, r.y + r.h / 2);
}

void target(const std::string &p_name, const Rect &p_rect) {
	printf("target %s %d %d %d %d\n", p_name.c_str(), p_rect.x, p_rect.y, p_rect.w, p_rect.h);
}

void target(const std::string &p_name, GUI::Frame *p_frame) {
	// A null frame becomes a "missing" record instead of a crash, so callers can hand over search
	// results unchecked.
	if (!p_frame) {
		printf("missing %s\n", p_name.c_str());
		return;
	}
	target(p_name, screen_rect(p_frame));
}

void value(const std::string &p_name, int p_value) {
	printf("value %s %d\n", p_name.c_str(), p_value);
}

void color(const std::string &p_name, const GUI::Color &p_color) {
	printf("color %s %d %d %d\n", p_name.c_str(), p_color.r, p_color.g, p_color.b);
}

// the first visible frame below p_frame (itself included) that is a T and
// passes the test, children in order of adding
template <class T>
T *find_visible(GUI::Frame *p_frame, const std::function<bool(T *)> &p_test = nullptr) {
	// A hidden frame ends the search of its whole subtree, which keeps widgets on other tabs or in
	// closed groups from being found.
	if (!p_frame || !p_frame->is_visible())
		return nullptr;
	T *t = dynamic_cast<T *>(p_frame);
	// The frame itself is tried before its children, and a match is returned without looking
	// deeper. An empty test accepts any T.
	if (t && (!p_test || p_test(t)))
		return t;
	GUI::Container *c = dynamic_cast<GUI::Container *>(p_frame);
	// For a frame that is not a container, c is null and the loop does not run.
	for (GUI::Container::Element *e = c ? c->get_first_element() : nullptr; e; e = e->next) {
		if (T *found = find_visible<T>(e->frame, p_test))
			return found;
	}
	return nullptr;
}

GUI::Button *find_button(GUI::Frame *p_root, const std::string &p_text) {
	// The text has to match exactly, including case and spaces.
	return find_visible<GUI::Button>(p_root, [&](GUI::Button *b) { return text(b->get_text()) == p_text; });
}

// the content of the titled group
GUI::MarginGroup *find_group(GUI::Frame *p_root, const std::string &p_title) {
	// The title is a label in the group's own label box, not in its content, so each candidate
	// group needs a second search inside that box.
	return find_visible<GUI::MarginGroup>(p_root, [&](GUI::MarginGroup *g) {
		return find_visible<GUI::Label>(g->get_label_hbox(), [&](GUI::Label *l) { return text(l->get_text()) == p_title; }) != nullptr;
	});
}

template <class T>
T *find_in_group(GUI::Frame *p_root, const std::string &p_title) {
	GUI::MarginGroup *g = find_group(p_root, p_title);
	// Null for a missing group as well as for a group without a visible T.
	return g ? find_visible<T>(g->get_content()) : nullptr;
}

// the visible child window shown last
GUI::Window *top_popup(Bench &b) {
	GUI::Window *found = nullptr;
	// Does not stop at the first match: later siblings overwrite earlier ones, so the last visible
	// child in sibling order wins.
	for (GUI::Window *w = b.h.window->get_first_child(); w; w = w->get_next_sibling())
		if (w->is_visible())
			found = w;
	return found;
}

// the root frame of the modal window on top, null without one
GUI::Frame *top_modal_root(Bench &b) {
	GUI::Window *w = b.h.window->get_modal_window(0);
	return w ? w->get_root_frame() : nullptr;
}

// the band of each visible row of a list, as "PREFIX.NAME": by the row's
// text with '_' for spaces, or with p_numbered by its number from 1
void list_rows(const std::string &p_prefix, GUI::List *p_list, bool p_numbered = false) {
	Rect r = screen_rect(p_list);
	GUI::Painter *p = p_list->get_painter();
	// Rows start below the top margin of the list's normal style, not at the edge of its frame.
	int top = p->get_stylebox_margin(p_list->get_stylebox(GUI::SB_LIST_NORMAL), GUI::StyleBox::MARGIN_TOP);
	int rh = p_list->get_row_height();
	// Starts at the first row scrolled into view, so i is the index in the whole list and the
	// position is worked out from the scroll row.
	for (int i = p_list->get_scroll_row(); i < p_list->get_string_count(); i++) {
		int y = top + (i - p_list->get_scroll_row()) * rh;
		// Stops at the first row that does not fit completely. With a height of 50, a margin of 3
		// and rows of 14, rows start at 3, 17 and 31; the next would end at 59 and is left out.
		if (y + rh > r.h)
			break;
		// The number comes from the index in the list, so a row keeps its name when the list is
		// scrolled.
		std::string name = p_numbered ? std::to_string(i + 1) : text(p_list->get_string(i));
		for (char &c : name)
			if (c == ' ')
				c = '_';
		target(p_prefix + "." + name, Rect(r.x, r.y + y, r.w, rh));
	}
}

// opens the menu and names its items "PREFIX.Item"; the menu closes again
void menu_items(Bench &b, const std::string &p_prefix, GUI::MenuBox *p_menu) {
	// The items can be measured only while the popup is shown, so the menu is really opened by a
	// click.
	b.h.click(center(p_menu));
	GUI::Window *popup = top_popup(b);
	if (!popup) {
		printf("missing %s popup\n", p_prefix.c_str());
		return;
	}
	// A std::function because the lambda has to call itself; it captures its own variable by
	// reference.
	std::function<void(GUI::Frame *)> walk = [&](GUI::Frame *f) {
		if (!f || !f->is_visible())
			return;
		if (GUI::Button *button = dynamic_cast<GUI::Button *>(f)) {
			std::string t = text(button->get_text());
			for (char &c : t)
				if (c == ' ')
					c = '_';
			// An item "Clean Up" of song_menu is printed as "song_menu.Clean_Up", because a space
			// would split the name into two fields.
			target(p_prefix + "." + t, button);
		}
		if (GUI::Container *c = dynamic_cast<GUI::Container *>(f))
			for (GUI::Container::Element *e = c->get_first_element(); e; e = e->next)
				walk(e->frame);
	};
	walk(popup->get_root_frame());
	// Closes the popup, so that a following click or top_popup call starts from a window without
	// this menu open.
	b.h.key_tap(KEY_ESCAPE);
}

// clicks a menu item of the main window by its text
void choose(Bench &b, GUI::MenuBox *p_menu, const std::string &p_item) {
	b.h.click(center(p_menu));
	GUI::Window *popup = top_popup(b);
	// p_item is the text on screen, with spaces, not the underscored name that menu_items prints.
	// If the popup or the item is not found, nothing is clicked and nothing is printed.
	GUI::Button *item = popup ? find_button(popup->get_root_frame(), p_item) : nullptr;
	if (item)
		b.h.click(center(item));
}

void main_window(const char *p_theme) {
	Bench b(p_theme);
	Interface *ui = b.ui;
	PatternScreen *ps = b.patterns();
	target("song_menu", b.song_menu());
	target("settings_menu", b.settings_menu());
	target("help_menu", b.parts.menu("Help"));
	target("tab_bar", ui->get_tab_bar());
	target("status", b.parts.status_label());
	target("pattern_editor", ps->get_pattern_editor());
	target("pattern_rows", ps->get_pattern_rows());
	target("order_list", ps->get_order_list());
	target("undo_list", ps->get_undo_list());
	target("undo_list.arrow", ps->get_undo_list()->get_arrow());
	target("undo_button", find_button(ps, "Undo"));
	target("options_button", find_button(ps, "Options"));
	target("pattern_spin", ps->get_pattern_spin());
	value("row_height", ps->get_pattern_editor()->get_row_height());
	value("column_width", ps->get_pattern_editor()->get_column_width());
	value("char_width", ps->get_pattern_editor()->get_char_width());
	OrderListEditor *orders = ps->get_order_list();
	GUI::Painter *painter = orders->get_painter();
	GUI::FontID order_font = orders->get_font(FONT_ORDERLIST);
	int separation = orders->get_constant(C_ORDERLIST_ROW_SEPARATION);
	// A negative separation counts as 0: a font height of 12 gives 14 with a separation of 2, and
	// 12 with a separation of -1.
	value("order_row_height", painter->get_font_height(order_font) + (separation > 0 ? separation : 0));
	value("order_blank_width", painter->get_char_width(order_font, ' '));

	// One frame serves for all the colour lookups, the order list's included, since they are asked
	// for by constant and not by widget.
	GUI::Frame *f = ps->get_pattern_editor();
	color("rows_current", f->get_color(COLOR_PATTERN_EDITOR_ROWS_CURRENT));
	color("rows", f->get_color(COLOR_PATTERN_EDITOR_ROWS));
	color("pattern_bg", f->get_color(COLOR_PATTERN_EDITOR_BG));
	color("pattern_bg_selected", f->get_color(COLOR_PATTERN_EDITOR_BG_SELECTED));
	color("pattern_hl_selected", f->get_color(COLOR_PATTERN_EDITOR_ROW_HL_SELECTED));
	color("pattern_font", f->get_color(COLOR_PATTERN_EDITOR_FONT));
	color("played_order", f->get_color(COLOR_ORDERLIST_PLAYED_ORDER));
	color("order", f->get_color(COLOR_ORDERLIST_ORDER));
	color("root", f->get_stylebox(GUI::SB_ROOT_CONTAINER).color_center);

	// The menus come last because they open popups over the window, while everything above is read
	// from the untouched main window.
	menu_items(b, "song_menu", b.song_menu());
	menu_items(b, "settings_menu", b.settings_menu());
}

void song_windows(const char *p_theme) {
	{
		// The blocks in this function scope their benches, so each window is opened from a fresh
		// main window and the previous one is gone by then.
		Bench b(p_theme);
		choose(b, b.song_menu(), "New");
		target("new_song.Proceed", find_button(b.parts.new_song_window()->get_root_frame(), "Proceed"));
	}
	{
		Bench b(p_theme);
		choose(b, b.song_menu(), "Clean Up");
		GUI::Frame *root = b.parts.cleanup_window()->get_root_frame();
		// The loop takes each name by value because it is rewritten below.
		for (std::string name : { "Unused Patterns", "Unused Instruments", "Unused Samples", "Unused Orders",
					 "Reset Default Volumes", "Reset Default Pannings", "Remove" }) {
			// Looked up before the spaces are replaced, as the search compares with the text on
			// the button.
			GUI::Button *button = find_button(root, name);
			for (char &c : name)
				if (c == ' ')
					c = '_';
			target("cleanup." + name, button);
		}
	}
	{
		Bench b(p_theme);
		b.h.key_tap(KEY_MASK_CTRL | KEY_X);
		target("quit.Exit", find_button(b.parts.quit_window()->get_root_frame(), "Exit"));
	}
	{
		// a changed song asks before it goes
		Bench b(p_theme);
		b.song()->set_name("changed");
		b.h.key_tap(KEY_MASK_CTRL | KEY_X);
		GUI::Frame *root = b.parts.save_changes_question()->get_root_frame();
		for (const char *answer : { "Save", "Discard", "Cancel" })
			target(std::string("save_changes.") + answer, find_button(root, answer));
	}
	{
		Bench b(p_theme);
		b.h.key_tap(KEY_S, KEY_MASK_CTRL | KEY_MASK_SHIFT);
		GUI::Frame *root = top_modal_root(b); // the song's file dialog
		// The dialog's fields have no getters here, so they are found by the title of the group
		// around them.
		target("save_dialog.name", find_in_group<GUI::LineEdit>(root, "Selected file"));
		target("save_dialog.Save", find_button(root, "Save"));
	}
	{
		Bench b(p_theme);
		choose(b, b.song_menu(), "Export WAV");
		GUI::Frame *root = top_modal_root(b);
		GUI::ComboBox *rate = find_in_group<GUI::ComboBox>(root, "Sampling Rate");
		// The edit field inside the combo box is the target, where a value can be typed, rather
		// than the whole box with its arrow.
		target("wav_dialog.rate", rate ? rate->get_line_edit() : nullptr);
		target("wav_dialog.name", find_in_group<GUI::LineEdit>(root, "Selected file"));
		target("wav_dialog.Save", find_button(root, "Save"));
	}
}

void pattern_windows(const char *p_theme) {
	{
		Bench b(p_theme);
		// F2 and then Shift+F2 bring up the options before the cursor step field is measured.
		b.h.key_tap(KEY_F2);
		b.h.key_tap(KEY_F2, KEY_MASK_SHIFT);
		GUI::SpinBox *step = b.patterns()->get_cursor_step_spin();
		target("options.cursor_step", step ? step->get_line_edit() : nullptr);
	}
	{
		// a scaled block leaves entries in the undo list (the fixture is
		// written first: its engine goes before the bench's)
		if (write_fixture(FIXTURE_PATH) != 0)
			return;
		Bench b(p_theme);
		b.ui->open_song(FIXTURE_PATH);
		// Deleted as soon as the song is loaded, so the file does not linger in the folder that
		// file dialogs list.
		remove(FIXTURE_PATH);
		b.h.settle();
		PatternEditor *editor = b.patterns()->get_pattern_editor();
		int rh = editor->get_row_height();
		Rect grid = screen_rect(editor);
		// Runs from the middle of row 0 to the middle of the last fixture row, 4 pixels inside the
		// left edge. With a row height of 12, that is from y 6 to y 54, four rows further down.
		// Aiming at row middles keeps rounding from picking a neighbouring row.
		b.h.drag(Point(grid.x + 4, grid.y + rh / 2), Point(grid.x + 4, grid.y + rh * (FIXTURE_MARKED_ROWS - 1) + rh / 2), 1, 4);
		// Alt+J opens the scaling prompt for the marked block; 50 is typed and confirmed, which
		// gives the undo list something to show.
		b.h.key_tap(KEY_J, KEY_MASK_ALT);
		b.h.type_text("50");
		b.h.key_tap(KEY_RETURN);
		GUI::ComboBox *undo = b.patterns()->get_undo_list();
		// The popup's rows have a position only while it is dropped down, so the arrow is clicked
		// before the list is read.
		b.h.click(center(undo->get_arrow()));
		list_rows("undo_popup", undo->get_list());
	}
}

void variables_page(const char *p_theme) {
	Bench b(p_theme);
	// The Variables page has to be on display before its widgets are measured.
	b.h.key_tap(KEY_F12);
	VariablesScreen *v = b.variables();
	target("variables.name", v->get_name_edit());
	// For tempo and speed the edit field inside the spin box is reported, leaving out its arrows.
	target("variables.tempo", v->get_tempo_spin()->get_line_edit());
	target("variables.speed", v->get_speed_spin()->get_line_edit());
	target("variables.message", v->get_message_edit());
}

void settings_dialogs(const char *p_theme) {
	{
		Bench b(p_theme);
		choose(b, b.settings_menu(), "Interface");
		InterfaceSettingsDialog *d = b.ui->get_interface_settings_dialog();
		// The dialog's own widgets are printed before the combo box is opened, so the dropped list
		// plays no role in them.
		target("interface_dialog.theme", d->get_theme_combo());
		target("interface_dialog.theme.arrow", d->get_theme_combo()->get_arrow());
		target("interface_dialog.Load", d->get_load_button());
		b.h.click(center(d->get_theme_combo()->get_arrow()));
		// The rows share the combo box's prefix: a theme called "My Theme" appears as
		// "interface_dialog.theme.My_Theme".
		list_rows("interface_dialog.theme", d->get_theme_combo()->get_list());
	}
	{
		Bench b(p_theme);
		choose(b, b.settings_menu(), "Software Mixer");
		MixerDialog *d = b.ui->get_mixer_dialog();
		target("mixer_dialog.interpolation", d->get_interpolation_combo());
		target("mixer_dialog.interpolation.arrow", d->get_interpolation_combo()->get_arrow());
		b.h.click(center(d->get_interpolation_combo()->get_arrow()));
		list_rows("mixer_dialog.interpolation", d->get_interpolation_combo()->get_list());
	}
	{
		Bench b(p_theme);
		choose(b, b.settings_menu(), "Audio Driver");
		SoundDriverDialog *d = b.ui->get_sound_driver_dialog();
		target("sound_driver.Disable", d->get_disable_button());
		target("sound_driver.Reset", d->get_reset_button());
		target("sound_driver.status", d->get_status_edit());
	}
}

// the span of each tab of a bar, found by pressing along its middle line;
// the first tab is current again afterwards
void tab_targets(const std::string &p_prefix, GUI::TabBar *p_bar, const std::vector<std::string> &p_names) {
	Rect r = screen_rect(p_bar);
	// -1 means that no press has selected the tab yet.
	std::vector<int> first(p_names.size(), -1), last(p_names.size(), -1);
	for (int x = 0; x < r.w; x++) {
		// The bar's handler is called directly with positions local to the bar, so x runs from 0
		// and r.x is added only when the span is printed. Press and release are both sent, so no
		// button stays held for the next column.
		p_bar->mouse_button(Point(x, r.h / 2), 1, true, 0);
		p_bar->mouse_button(Point(x, r.h / 2), 1, false, 0);
		int t = p_bar->get_tab();
		// Tabs beyond the given names are ignored, so p_names has to follow the order of the tabs.
		if (t >= 0 && t < (int)p_names.size()) {
			if (first[t] < 0)
				first[t] = x;
			last[t] = x;
		}
	}
	// The scan leaves the bar on whichever tab was hit last, so the first one is selected again.
	p_bar->set_tab(0);
	// A tab that was never selected prints nothing, not even "missing". One first hit at x 40 and
	// last at x 89 is 89 - 40 + 1 = 50 wide.
	for (size_t i = 0; i < p_names.size(); i++)
		if (first[i] >= 0)
			target(p_prefix + "." + p_names[i], Rect(r.x + first[i], r.y, last[i] - first[i] + 1, r.h));
}

// instrument mode switched on through the Variables page, the Instruments
// page shown (F4) with its Volume tab
void enter_instruments(Bench &b, bool p_print) {
	// The steps depend on each other: the check box can be clicked only on the Variables page, the
	// click raises a question that has to be answered, and then F4 goes to the Instruments page.
	// With p_print false the same steps run silently, so a scene prints just its own targets.
	b.h.key_tap(KEY_F12);
	VariablesScreen *v = b.variables();
	if (p_print)
		target("variables.instrument_mode", v->get_instrument_mode_check());
	b.h.click(center(v->get_instrument_mode_check()));
	GUI::Button *ok = find_button(v->get_question_window()->get_root_frame(), "Ok");
	if (p_print)
		target("variables_question.Ok", ok);
	if (ok)
		b.h.click(center(ok));
	b.h.key_tap(KEY_F4);
	InstrumentScreen *ins = b.instruments();
	GUI::TabBar *tabs = ins->get_parameter_tabs()->get_tab_bar();
	if (p_print)
		tab_targets("instruments.tab", tabs, { "General", "Volume", "Pan", "Pitch_Filter" });
	// Tab 1 is Volume in the order given above. It has to be selected after tab_targets, which
	// ends on tab 0.
	tabs->set_tab(1);
	b.h.settle();
}

void instrument_page(const char *p_theme) {
	Bench b(p_theme);
	// Without an Instruments page the scene prints nothing at all.
	if (!b.instruments())
		return;
	enter_instruments(b, true);
	InstrumentScreen *ins = b.instruments();
	// The point editor sits inside the envelope editor and is found because enter_instruments
	// leaves the Volume tab showing.
	target("instruments.volume_envelope", find_visible<EnvelopePointEditor>(ins->get_volume_envelope_editor()));
	target("instruments.volume_envelope.enable", ins->get_volume_envelope_editor()->get_enable_check());
	target("instrument_file", ins->get_file_menu());
	menu_items(b, "instrument_file", ins->get_file_menu());
	// menu_items has closed the menu again, so it is opened a second time to click Save.
	b.h.click(center(ins->get_file_menu()));
	GUI::Window *popup = top_popup(b);
	GUI::Button *save = popup ? find_button(popup->get_root_frame(), "Save") : nullptr;
	if (save)
		b.h.click(center(save));
	GUI::Frame *root = ins->get_file_dialog()->get_root_frame();
	target("instrument_dialog.name", find_in_group<GUI::LineEdit>(root, "Selected file"));
	target("instrument_dialog.Save", find_button(root, "Save"));
}

// the instrument load dialog as it lists the folder now: its rows and button
void instrument_load_dialog(const char *p_theme) {
	Bench b(p_theme);
	if (!b.instruments())
		return;
	// Silent, so that the output holds the dialog's rows and its button and nothing of the way
	// there.
	enter_instruments(b, false);
	InstrumentScreen *ins = b.instruments();
	choose(b, ins->get_file_menu(), "Load");
	GUI::Frame *root = ins->get_file_dialog()->get_root_frame();
	// Takes the first visible list in the dialog. The rows carry the file names, and just those
	// that fit without scrolling are printed.
	list_rows("instrument_load", find_visible<GUI::List>(root));
	target("instrument_load.Load", find_button(root, "Load"));
}

void sample_page(const char *p_theme) {
	Bench b(p_theme);
	SampleScreen *s = b.samples();
	if (!s)
		return;
	b.h.key_tap(KEY_F3);
	target("samples.list", s->get_sample_list());
	// Rows are numbered from 1 instead of named, so that samples with empty or equal names still
	// get distinct targets.
	list_rows("samples.row", s->get_sample_list(), true);
	target("samples.viewer", s->get_sample_editor()->get_viewer());
	target("sample_file", s->get_file_menu());
	// The menus are opened one after the other, which works because menu_items closes each before
	// it returns.
	menu_items(b, "sample_file", s->get_file_menu());
	target("sample_edit", s->get_edit_menu());
	menu_items(b, "sample_edit", s->get_edit_menu());
	target("sample_fx", s->get_fx_menu());
	menu_items(b, "sample_fx", s->get_fx_menu());
}

// the import dialog as it lists the folder now
void sample_import_dialog(const char *p_theme) {
	Bench b(p_theme);
	SampleScreen *s = b.samples();
	if (!s)
		return;
	b.h.key_tap(KEY_F3);
	// The dialog is opened through the menu, as a user would, so its list shows the folder at this
	// moment.
	choose(b, s->get_file_menu(), "Load");
	GUI::Frame *root = s->get_sample_file_dialog()->get_root_frame();
	list_rows("sample_import", find_visible<GUI::List>(root));
	target("sample_import.Load", find_button(root, "Load"));
}

// the value window of the FX menu's "Resample (hz)" over a sample in slot 1
void sample_value_window(const char *p_theme) {
	const char *const WAV_PATH = "e2e_probe_fixture.wav";
	const int FRAMES = 1000, RATE = 8000;
	// Written before the bench is built: the function's own Engine lives just for the call, so it
	// and the bench's engine never exist together.
	if (write_wav_fixture(WAV_PATH, FRAMES, RATE) != 0)
		return;
	Bench b(p_theme);
	SampleScreen *s = b.samples();
	if (!s)
		return;
	// Loads straight into the first slot through the core, bypassing the import dialog. The
	// interface is not told of this, which is why refresh_all follows once the file has been
	// deleted.
	b.ui->get_tracker_core()->formats.load_sample(WAV_PATH, b.ui->get_tracker_core()->song->get_sample(0));
	remove(WAV_PATH);
	b.ui->refresh_all();
	b.h.key_tap(KEY_F3);
	// The effect works on the selected sample, so slot 0 is selected before the menu item is
	// chosen.
	s->select_sample(0);
	b.h.settle();
	choose(b, s->get_fx_menu(), "Resample (hz)");
	// The spin box and the window may be null, in which case both targets are reported as missing.
	GUI::SpinBox *spin = s->get_sample_editor()->get_value_spin();
	target("sample_value.field", spin ? spin->get_line_edit() : nullptr);
	GUI::Window *w = s->get_sample_editor()->get_value_window();
	target("sample_value.Apply", w ? find_button(w->get_root_frame(), "Apply") : nullptr);
}

} // namespace

int print_layout(const char *p_theme, const char *p_scene) {
	// A null scene counts as an empty one. Anything other than the two names below, an unknown
	// name included, gives the full layout.
	std::string scene = p_scene ? p_scene : "";
	// The two folder scenes run alone because their rows depend on the files present at that
	// moment, so a test can ask for them again after saving something. They print no window sizes
	// or other values.
	if (scene == "instrument-load") {
		instrument_load_dialog(p_theme);
		fflush(stdout);
		return 0;
	}
	if (scene == "sample-import") {
		sample_import_dialog(p_theme);
		fflush(stdout);
		return 0;
	}
	value("window_width", WINDOW_SIZE.x);
	value("window_height", WINDOW_SIZE.y);
	value("wav_chunk_frames", SongWavExport::CHUNK_FRAMES);
	// Each call builds and destroys its own benches, so they do not rely on one another; their
	// order just sets the order of the records.
	main_window(p_theme);
	song_windows(p_theme);
	pattern_windows(p_theme);
	variables_page(p_theme);
	settings_dialogs(p_theme);
	instrument_page(p_theme);
	sample_page(p_theme);
	sample_value_window(p_theme);
	// Pushes out the buffered records before returning. The status is 0 even when some targets
	// were missing, so a reader has to look for the "missing" lines.
	fflush(stdout);
	return 0;
}
