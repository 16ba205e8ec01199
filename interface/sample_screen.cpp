/*
 * Builds the sample page's widget tree, connects its controls to the slots of the class, and makes
 * the dialogs once a window exists. The constructor runs the two group builders first, because
 * filling the menus and connecting the signals use the widget pointers that the builders store.
 * Menu choices then arrive in the slots as ids, list choices as row numbers, and a moved slider as
 * a request to write the sample's parameters. The dialog pointers stay null until set_in_window,
 * so code that uses them has to allow for null.
 */
#include "interface/sample_screen.h"

#include "editing/sample_edit_ops.h"
#include "editing/tracker_core.h"
#include "gui/base/window.h"
#include "gui/containers/grid_container.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/range.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/value_label.h"
#include "interface/sample_editor.h"
#include "interface/sample_file_dialog.h"
#include "interface/sample_status_list.h"
#include "song/song.h"

namespace {

// The two stretch values divide the page's width between the list and the parameters in the ratio
// 3 to 5.
const int LIST_GROUP_STRETCH = 3;
const int PARAMETERS_GROUP_STRETCH = 5;
const int GRID_COLUMNS = 3;
const int SAMPLE_NUMBER_BASE = 1; // rows show "01" to "99"
const int SAMPLE_NUMBER_DIGITS = 2;

// The position in this table is the vibrato type itself: select_sample passes the sample's type to
// the combo box as an index and apply_parameters stores the selected index back. Type 2 shows
// "Square", so reordering the names would change what existing samples display.
const char *const VIBRATO_WAVES[] = { "Sine", "Saw", "Square", "Random" };

// One menu line. For a separator only the null text counts; fill_menu never reads its id.
struct MenuEntry {
	const char *text; // null: a separator
	int id;
};

// The ids are the cases of the switch in file_menu_item, so a new entry needs a case there too; an
// unknown id does nothing.
const MenuEntry FILE_ENTRIES[] = {
	{ "Clear", SampleScreen::FILE_CLEAR },
	{ nullptr, 0 },
	{ "Load", SampleScreen::FILE_LOAD },
	{ "Save", SampleScreen::FILE_SAVE },
	{ nullptr, 0 },
	{ "Copy", SampleScreen::FILE_COPY },
	{ "Cut", SampleScreen::FILE_CUT },
	{ "Paste", SampleScreen::FILE_PASTE },
	{ nullptr, 0 },
	{ "Make Instrument", SampleScreen::FILE_MAKE_INSTRUMENT },
};

// These ids and those of the FX menu go through the same slot, edit_menu_item, which passes them
// on without saying which menu they came from. An id must therefore mean one command across both
// tables.
const MenuEntry EDIT_ENTRIES[] = {
	{ "Copy", SAMPLE_EDIT_COPY },
	{ "Cut", SAMPLE_EDIT_CUT },
	{ "Paste", SAMPLE_EDIT_PASTE },
	{ "Trim", SAMPLE_EDIT_TRIM },
	{ nullptr, 0 },
	{ "PreLoop Cut", SAMPLE_EDIT_PRELOOP_CUT },
	{ "PostLoop Cut", SAMPLE_EDIT_POSTLOOP_CUT },
	{ nullptr, 0 },
	{ "Selection->Loop", SAMPLE_EDIT_SELECTION_TO_LOOP },
	{ "Align Loop by Resizing", SAMPLE_EDIT_ALIGN_LOOP },
	{ nullptr, 0 },
	{ "Unroll Loop", SAMPLE_EDIT_UNROLL_LOOP },
	{ nullptr, 0 },
	{ "Insert Silence at End", SAMPLE_EDIT_INSERT_SILENCE },
	{ nullptr, 0 },
	{ "Align Loop (ALL SAMPLES)", SAMPLE_EDIT_ALIGN_ALL },
	{ "Unroll Loop (ALL SAMPLES)", SAMPLE_EDIT_UNROLL_ALL },
};

const MenuEntry FX_ENTRIES[] = {
	{ "Toggle Sign", SAMPLE_EDIT_TOGGLE_SIGN },
	{ "Toggle Depth", SAMPLE_EDIT_TOGGLE_DEPTH },
	{ "Toggle Stereo", SAMPLE_EDIT_TOGGLE_STEREO },
	{ "Swap Stereo Chans", SAMPLE_EDIT_SWAP_STEREO },
	{ nullptr, 0 },
	{ "Amplify", SAMPLE_EDIT_AMPLIFY },
	{ "Fade In", SAMPLE_EDIT_FADE_IN },
	{ "Fade Out", SAMPLE_EDIT_FADE_OUT },
	{ nullptr, 0 },
	{ "Center", SAMPLE_EDIT_CENTER },
	{ "Reverse", SAMPLE_EDIT_REVERSE },
	{ nullptr, 0 },
	{ "Fix Looping", SAMPLE_EDIT_FIX_LOOPING },
	{ "Resample (Frames)", SAMPLE_EDIT_RESAMPLE_FRAMES },
	{ "Resample (hz)", SAMPLE_EDIT_RESAMPLE_HZ },
	{ "Delay Left Channel", SAMPLE_EDIT_DELAY_LEFT },
	{ nullptr, 0 },
	{ "Reverb", SAMPLE_EDIT_REVERB },
};

// The array is taken by reference so that its length N is deduced; the tables need no end marker,
// and a null text is free to mean a separator.
template <int N>
void fill_menu(GUI::MenuBox *p_menu, const MenuEntry (&p_entries)[N]) {
	for (const MenuEntry &e : p_entries) {
		if (e.text)
			p_menu->add_item(e.text, e.id);
		else
			p_menu->add_separator();
	}
}

// The caller must put the returned slider into a container; until then nothing else holds it.
GUI::HSlider *make_slider(double p_min, double p_max) {
	GUI::HSlider *slider = new GUI::HSlider;
	slider->get_range()->set_min(p_min);
	slider->get_range()->set_max(p_max);
	return slider;
}

// a row of a 3-column grid: the leading frame, the slider, its value
void add_slider_row(GUI::GridContainer *p_grid, GUI::Frame *p_lead, GUI::HSlider *p_slider) {
	p_grid->add_frame(p_lead);
	p_grid->add_frame(p_slider, true);
	// The label is given the slider's own range, so both work on one value and no slot here has to
	// copy the number across.
	GUI::ValueLabel *value = new GUI::ValueLabel;
	value->set_range(p_slider->get_range());
	p_grid->add_frame(value);
}

GUI::Label *left_label(const char *p_text) {
	return new GUI::Label(p_text, GUI::Label::ALIGN_LEFT);
}

} // namespace

// Fills the left part of the page. The rows made here stay for the life of the list; later updates
// only replace their text.
void SampleScreen::build_list_group() {

	GUI::MarginGroup *group = new GUI::MarginGroup("Sample List");
	add_frame(group, LIST_GROUP_STRETCH);
	// The empty widget takes the spare width of the title line and so pushes the menu to its right
	// end.
	group->get_label_hbox()->add_frame(new GUI::Widget, 1);
	file_menu = new GUI::MenuBox("File..");
	group->get_label_hbox()->add_frame(file_menu, 0);

	GUI::HBoxContainer *row = new GUI::HBoxContainer;
	group->add_frame(row, 1);
	status_list = new SampleStatusList(tracker);
	row->add_frame(status_list, 0);
	sample_list = new GUI::List;
	row->add_frame(sample_list, 1);
	list_scroll = new GUI::VScrollBar;
	row->add_frame(list_scroll, 0);
	// the three scroll together
	list_scroll->set_range(sample_list->get_range());
	status_list->set_range(sample_list->get_range());

	// One blank row for each slot, so that a row number is also a sample index. update_sample_list
	// relies on this when it sets the text of row i from sample i.
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		sample_list->insert_string("");
	// Only the shown number is shifted: row 0 reads "01" and row 98 reads "99", while the signals
	// still carry the row counted from 0.
	sample_list->set_number_base(SAMPLE_NUMBER_BASE);
	sample_list->set_number_digits(SAMPLE_NUMBER_DIGITS);
	sample_list->set_editable(true);
	// The same limit is applied again in sample_renamed, which cuts the text before storing it.
	sample_list->set_editor_max_length(NAME_MAX_LENGTH);
	sample_list->set_incremental_search(false);
}

// Fills the right part: the sample editor takes the spare height, with the volume and vibrato
// groups side by side under it.
void SampleScreen::build_parameters_group() {

	GUI::MarginGroup *group = new GUI::MarginGroup("Parameters:");
	add_frame(group, PARAMETERS_GROUP_STRETCH);
	GUI::HBoxContainer *title = group->get_label_hbox();
	title->add_frame(new GUI::Widget, 1);
	edit_menu = new GUI::MenuBox("Edit");
	title->add_frame(edit_menu, 0);
	fx_menu = new GUI::MenuBox("FX");
	title->add_frame(fx_menu, 0);

	GUI::VBoxContainer *column = new GUI::VBoxContainer;
	group->add_frame(column, 1);
	// The tracker's editor is read here, during construction, so it has to be in place before the
	// screen is created.
	sample_editor = new SampleEditor(tracker->editor);
	column->add_frame(sample_editor, 1);
	column->add_frame(new GUI::HSeparator, 0);
	GUI::HBoxContainer *groups = new GUI::HBoxContainer;
	column->add_frame(groups, 0);

	GUI::MarginGroup *volume = new GUI::MarginGroup("Volume");
	groups->add_frame(volume, 1);
	GUI::GridContainer *volume_grid = new GUI::GridContainer(GRID_COLUMNS);
	volume->add_frame(volume_grid, 1);
	global_volume_slider = make_slider(0, VOLUME_MAX);
	add_slider_row(volume_grid, left_label("Global"), global_volume_slider);
	default_volume_slider = make_slider(0, VOLUME_MAX);
	add_slider_row(volume_grid, left_label("Default"), default_volume_slider);
	pan_check = new GUI::CheckButton("Pan");
	// The slider runs from -32 to 32 while the sample stores 0 to 64. select_sample subtracts
	// PAN_CENTER and apply_parameters adds it again, so a stored 32 appears as 0.
	pan_slider = make_slider(-PAN_CENTER, PAN_CENTER);
	// The check box takes the place of the text label, so the pan row keeps the same three cells
	// as the others.
	add_slider_row(volume_grid, pan_check, pan_slider);

	GUI::MarginGroup *vibrato = new GUI::MarginGroup("Vibrato");
	groups->add_frame(vibrato, 1);
	GUI::GridContainer *vibrato_grid = new GUI::GridContainer(GRID_COLUMNS);
	vibrato->add_frame(vibrato_grid, 1);
	vibrato_grid->add_frame(left_label("Wave"));
	vibrato_wave_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	for (const char *wave : VIBRATO_WAVES)
		vibrato_wave_combo->add_string(wave);
	vibrato_grid->add_frame(vibrato_wave_combo, true);
	// An empty third cell: the combo box has no value label, and without a filler the "Speed"
	// label would land in this row and shift all the cells after it.
	vibrato_grid->add_frame(new GUI::Widget);
	vibrato_speed_slider = make_slider(0, VIBRATO_SPEED_MAX);
	add_slider_row(vibrato_grid, left_label("Speed"), vibrato_speed_slider);
	vibrato_depth_slider = make_slider(0, VIBRATO_DEPTH_MAX);
	add_slider_row(vibrato_grid, left_label("Depth"), vibrato_depth_slider);
	vibrato_rate_slider = make_slider(0, VIBRATO_RATE_MAX);
	add_slider_row(vibrato_grid, left_label("Rate"), vibrato_rate_slider);
}

void SampleScreen::build_menus() {

	fill_menu(file_menu, FILE_ENTRIES);
	fill_menu(edit_menu, EDIT_ENTRIES);
	fill_menu(fx_menu, FX_ENTRIES);
}

// The dialogs need a window as parent, which the constructor does not have yet. A set file_dialog
// marks the work as done, so a repeated call creates no second set and connects nothing twice.
void SampleScreen::set_in_window() {

	GUI::HBoxContainer::set_in_window();
	GUI::Window *w = get_window();
	if (!w || file_dialog)
		return;
	sample_file_dialog = new SampleFileDialog(w, tracker);
	sample_file_dialog->samples_loaded.connect(this, &SampleScreen::samples_loaded);
	file_dialog = new GUI::FileDialog(w);
	file_dialog->file_chosen_signal.connect(this, &SampleScreen::file_chosen);
	message_box = new GUI::MessageBox(w);
}

// The listeners are dropped in the body, before the members and the base class with its child
// widgets are destroyed.
SampleScreen::~SampleScreen() {

	instrument_changed.clear();
	samples_changed.clear();
}

SampleScreen::SampleScreen(TrackerCore *p_tracker) :
		tracker(p_tracker),
		current_sample(0),
		selecting(false),
		updating(false),
		sample_editor(nullptr),
		sample_list(nullptr),
		status_list(nullptr),
		list_scroll(nullptr),
		global_volume_slider(nullptr),
		default_volume_slider(nullptr),
		pan_check(nullptr),
		pan_slider(nullptr),
		vibrato_wave_combo(nullptr),
		vibrato_speed_slider(nullptr),
		vibrato_depth_slider(nullptr),
		vibrato_rate_slider(nullptr),
		file_menu(nullptr),
		edit_menu(nullptr),
		fx_menu(nullptr),
		file_dialog(nullptr),
		sample_file_dialog(nullptr),
		message_box(nullptr),
		clipboard_filled(false) {

	// This order matters: build_menus and the connections below dereference pointers that the
	// first two calls set.
	build_list_group();
	build_parameters_group();
	build_menus();

	file_menu->item_selected_signal.connect(this, &SampleScreen::file_menu_item);
	edit_menu->item_selected_signal.connect(this, &SampleScreen::edit_menu_item);
	// FX shares the Edit slot because both menus carry sample editor commands.
	fx_menu->item_selected_signal.connect(this, &SampleScreen::edit_menu_item);
	sample_list->item_selected_signal.connect(this, &SampleScreen::select_sample);
	sample_list->item_edited_signal.connect(this, &SampleScreen::sample_renamed);
	// All six sliders lead to one slot that ignores the value it receives and writes the whole set
	// of parameters, so it need not know which slider moved.
	GUI::HSlider *sliders[] = { global_volume_slider, default_volume_slider, pan_slider, vibrato_speed_slider, vibrato_depth_slider, vibrato_rate_slider };
	for (GUI::HSlider *s : sliders)
		s->get_range()->value_changed_signal.connect(this, &SampleScreen::value_changed);
	pan_check->pressed_signal.connect(this, &SampleScreen::apply_parameters);
	vibrato_wave_combo->item_selected_signal.connect(this, &SampleScreen::choice_changed);
}
