// The four parameter panels of the Instruments page: building, refresh from
// the instrument, and writing every panel value back into it.
#include "interface/instrument_screen.h"

#include <cstdint>

#include "core/audio_lock.h"
#include "editing/tracker_core.h"
#include "gui/containers/center_container.h"
#include "gui/containers/grid_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/range.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/tab_box.h"
#include "gui/widgets/value_label.h"
#include "interface/envelope_editor.h"
#include "interface/sample_instrument_table.h"
#include "interface/slider_value.h"
#include "song/song.h"

namespace {

// slider limits; each lies within what its Instrument setter accepts
const double GLOBAL_VOLUME_MAX = 128;
const double VOLUME_RANDOM_MAX = 100;
const double FADEOUT_MAX = 256;
// Pan amounts are shown relative to the centre: refresh_panels subtracts PAN_CENTER from the
// stored amount and apply_parameters adds it back.
const double PAN_MIN = -32;
const double PAN_MAX = 32;
const double SEPARATION_MIN = -32;
const double SEPARATION_MAX = 32;
const double PITCH_CENTER_MAX = 119;
const double PAN_RANDOM_MAX = 64;
const double FILTER_MAX = 127;

// The position in each of these lists is the number handed to the Instrument setter, so reordering
// one changes what the buttons mean. The two action lists are numbered differently: "Note Off" is
// 2 here but 1 in DUPLICATE_CHECK_ACTIONS, which has no "Note Continue".
const char *const NEW_NOTE_ACTIONS[] = { "Note Cut", "Note Continue", "Note Off", "Note Fade" };
const char *const DUPLICATE_CHECK_TYPES[] = { "Disabled", "Note", "Sample", "Instrument" };
const char *const DUPLICATE_CHECK_ACTIONS[] = { "Note Cut", "Note Off", "Note Fade" };

// a titled group of radio buttons, centred, each button added to p_group so
// that its index is the stored value
template <int N>
GUI::MarginGroup *make_choice_group(const char *p_title, const char *const (&p_texts)[N], GUI::ButtonGroup *p_group) {

	GUI::MarginGroup *margin = new GUI::MarginGroup(p_title);
	GUI::CenterContainer *center = new GUI::CenterContainer;
	margin->add_frame(center, 0);
	GUI::VBoxContainer *column = new GUI::VBoxContainer;
	center->set_frame(column);
	for (const char *text : p_texts) {
		GUI::Button *b = new GUI::Button(text);
		column->add_frame(b, 0);
		p_group->add_button(b);
	}
	return margin;
}

void add_label(GUI::GridContainer *p_grid, const char *p_text) {
	p_grid->add_frame(new GUI::Label(p_text, GUI::Label::ALIGN_LEFT), false, false);
}

GUI::CheckButton *add_check(GUI::GridContainer *p_grid, const char *p_text) {
	GUI::CheckButton *check = new GUI::CheckButton(p_text);
	p_grid->add_frame(check, false, false);
	return check;
}

// a slider value as the song's integer: truncated toward zero
int slider_int(const GUI::Slider *p_slider) {
	return (int)p_slider->get_range()->get_value();
}

} // namespace

GUI::Slider *InstrumentScreen::add_slider(GUI::GridContainer *p_grid, double p_min, double p_max) {

	// Adds two cells to the grid, the slider and its number. With the label or check button that
	// the caller adds first, one parameter takes three cells.
	GUI::Slider *slider = new GUI::Slider(GUI::Slider::HORIZONTAL);
	GUI::RangeBase *range = slider->get_range();
	range->set_page(0);
	range->setup(p_min, p_max, p_min, 1);
	p_grid->add_frame(slider, true, false);
	// The label works on the slider's own range object, so no code here has to copy the number
	// across when the slider moves.
	GUI::ValueLabel *value = new GUI::ValueLabel;
	value->set_align(GUI::ValueLabel::ALIGN_CENTER);
	value->set_range(range);
	p_grid->add_frame(value, false, false);
	// Connected after setup(), so setting the first value cannot reach apply_parameters, which
	// reads the sliders of three tabs while some of them do not exist yet.
	range->value_changed_signal.connect(this, &InstrumentScreen::value_changed);
	return slider;
}

void InstrumentScreen::build_panels() {

	// The tabs come first because they create the check buttons and fill the button groups that
	// are connected below. The order of the calls is also the order in which the tabs are added.
	build_general_tab();
	build_volume_tab();
	build_pan_tab();
	build_pitch_tab();

	new_note_action_group.current_changed_signal.connect(this, &InstrumentScreen::choice_changed);
	duplicate_check_type_group.current_changed_signal.connect(this, &InstrumentScreen::choice_changed);
	duplicate_check_action_group.current_changed_signal.connect(this, &InstrumentScreen::choice_changed);
	// A new check button that stores a parameter has to join this list, since add_check connects
	// nothing. Sliders need no entry, as add_slider connects them itself.
	GUI::CheckButton *checks[] = { default_pan_check, use_as_filter_check, default_cutoff_check, default_resonance_check };
	for (GUI::CheckButton *c : checks)
		c->pressed_signal.connect(this, &InstrumentScreen::apply_parameters);
}

void InstrumentScreen::build_general_tab() {

	GUI::HBoxContainer *page = new GUI::HBoxContainer;
	parameter_tabs->add_tab("General", page);

	GUI::MarginGroup *table_group = new GUI::MarginGroup("Sample Table");
	page->add_frame(table_group, 0);
	GUI::HBoxContainer *table_row = new GUI::HBoxContainer;
	table_group->add_frame(table_row, 1);
	sample_table = new SampleInstrumentTable(core->editor);
	table_row->add_frame(sample_table, 1);
	GUI::VScrollBar *table_bar = new GUI::VScrollBar;
	table_row->add_frame(table_bar, 0);
	// Table and scroll bar share one range, which is how scrolling the bar reaches the table.
	sample_table->set_range(table_bar->get_range());

	GUI::VBoxContainer *choices = new GUI::VBoxContainer;
	page->add_frame(choices, 1);
	choices->add_frame(make_choice_group("New Note Action", NEW_NOTE_ACTIONS, &new_note_action_group), 1);
	GUI::HBoxContainer *duplicate_row = new GUI::HBoxContainer;
	choices->add_frame(duplicate_row, 1);
	duplicate_row->add_frame(make_choice_group("Dup. Check", DUPLICATE_CHECK_TYPES, &duplicate_check_type_group), 1);
	duplicate_row->add_frame(make_choice_group("Dup. Action", DUPLICATE_CHECK_ACTIONS, &duplicate_check_action_group), 1);
}

namespace {

// an envelope editor above a titled group holding a grid of parameters
GUI::GridContainer *make_envelope_page(GUI::TabBox *p_tabs, const char *p_tab, EnvelopeEditor *p_editor, const char *p_group) {

	GUI::VBoxContainer *page = new GUI::VBoxContainer;
	p_tabs->add_tab(p_tab, page);
	page->add_frame(p_editor, 1);
	GUI::MarginGroup *group = new GUI::MarginGroup(p_group);
	page->add_frame(group, 0);
	// The grid is returned empty. Cells are filled in the order of the caller's add calls, so a
	// parameter's label or check must be added just before its slider.
	GUI::GridContainer *grid = new GUI::GridContainer(InstrumentScreen::PANEL_GRID_COLUMNS);
	group->add_frame(grid, 1);
	return grid;
}

} // namespace

void InstrumentScreen::build_volume_tab() {

	// The editor must exist before make_envelope_page places it on the page. It has no envelope to
	// show until refresh_panels passes one in.
	volume_envelope_editor = new EnvelopeEditor(core->editor);
	GUI::GridContainer *grid = make_envelope_page(parameter_tabs, "Volume", volume_envelope_editor, "Volume Parameters");
	add_label(grid, "Global");
	global_volume_slider = add_slider(grid, 0, GLOBAL_VOLUME_MAX);
	add_label(grid, "Fade");
	fadeout_slider = add_slider(grid, 0, FADEOUT_MAX);
	add_label(grid, "Random");
	volume_random_slider = add_slider(grid, 0, VOLUME_RANDOM_MAX);
}

void InstrumentScreen::build_pan_tab() {

	pan_envelope_editor = new EnvelopeEditor(core->editor);
	GUI::GridContainer *grid = make_envelope_page(parameter_tabs, "Pan", pan_envelope_editor, "Panning Parameters");
	// The check button takes the cell where other rows have a label. It only switches the default
	// pan on or off: the slider's amount is stored in either state.
	default_pan_check = add_check(grid, "Default");
	default_pan_slider = add_slider(grid, PAN_MIN, PAN_MAX);
	add_label(grid, "PPan Sep");
	pitch_pan_separation_slider = add_slider(grid, SEPARATION_MIN, SEPARATION_MAX);
	add_label(grid, "Random");
	pan_random_slider = add_slider(grid, 0, PAN_RANDOM_MAX);
	// This is the pitch centre that belongs to "PPan Sep", read with get_pan_pitch_center. It has
	// nothing to do with PAN_CENTER, the offset of the default pan slider.
	add_label(grid, "  Center");
	pitch_pan_center_slider = add_slider(grid, 0, PITCH_CENTER_MAX);
}

void InstrumentScreen::build_pitch_tab() {

	pitch_envelope_editor = new EnvelopeEditor(core->editor);
	GUI::GridContainer *grid = make_envelope_page(parameter_tabs, "Pitch/Filter", pitch_envelope_editor, "Filter");
	default_cutoff_check = add_check(grid, "Cutoff");
	cutoff_slider = add_slider(grid, 0, FILTER_MAX);
	default_resonance_check = add_check(grid, "Resonance");
	resonance_slider = add_slider(grid, 0, FILTER_MAX);

	// This check sits in the envelope editor's control row instead of the grid, so it takes no
	// cell and leaves the rows of three intact.
	use_as_filter_check = new GUI::CheckButton("Use as Filter");
	pitch_envelope_editor->get_control_hbox()->add_frame(use_as_filter_check, 1);
}

/* instrument to panels */

void InstrumentScreen::refresh_panels(Instrument *p_instrument) {

	// p_instrument must not be null. The updating flag is not set here, so the caller has to hold
	// it: otherwise a slider that signals its new value would run apply_parameters, which would
	// write the controls not yet refreshed, still showing the previous instrument, into the
	// current one.
	sample_table->set_instrument(p_instrument);

	new_note_action_group.set_current(p_instrument->get_new_note_action());
	duplicate_check_type_group.set_current(p_instrument->get_duplicate_check_type());
	duplicate_check_action_group.set_current(p_instrument->get_duplicate_check_action());

	volume_envelope_editor->set_envelope(p_instrument->get_volume_envelope());
	global_volume_slider->get_range()->set_value(p_instrument->get_volume_global_amount());
	volume_random_slider->get_range()->set_value(p_instrument->get_volume_random_variation());
	fadeout_slider->get_range()->set_value(p_instrument->get_volume_fadeout());

	pan_envelope_editor->set_envelope(p_instrument->get_pan_envelope());
	default_pan_check->set_checked(p_instrument->get_pan_default_enabled());
	// A stored amount 10 below PAN_CENTER shows as -10, and PAN_CENTER itself shows as 0.
	default_pan_slider->get_range()->set_value((int)p_instrument->get_pan_default_amount() - PAN_CENTER);
	pitch_pan_separation_slider->get_range()->set_value(p_instrument->get_pan_pitch_separation());
	pitch_pan_center_slider->get_range()->set_value(p_instrument->get_pan_pitch_center());
	pan_random_slider->get_range()->set_value(p_instrument->get_pan_random_variation());

	pitch_envelope_editor->set_envelope(p_instrument->get_pitch_filter_envelope());
	use_as_filter_check->set_checked(p_instrument->get_pitch_use_as_filter());
	default_cutoff_check->set_checked(p_instrument->get_filter_use_default_cutoff());
	default_resonance_check->set_checked(p_instrument->get_filter_use_default_resonance());
	cutoff_slider->get_range()->set_value(p_instrument->get_filter_default_cutoff());
	resonance_slider->get_range()->set_value(p_instrument->get_filter_default_resonance());
}

/* panels to instrument */

void InstrumentScreen::choice_changed(int p_index) {
	(void)p_index;
	// All three groups share this handler, and the index does not tell which of them changed.
	// apply_parameters reads every group again, so the index is not needed.
	apply_parameters();
}

void InstrumentScreen::value_changed(double p_value) {
	(void)p_value;
	// Every slider made by add_slider ends up here, so moving one of them rewrites all the panel
	// values of the instrument.
	apply_parameters();
}

void InstrumentScreen::apply_parameters() {

	// Changes made by code while the flag is set, not by the user, must not be written back.
	if (updating)
		return;
	Instrument *ins = core->song->get_instrument(current_instrument);
	if (!ins)
		return;

	updating = true;
	// the player reads these fields: write all of them at once
	AudioLock lock;
	int new_note_action = new_note_action_group.get_current();
	// A negative index stands for no chosen button. The instrument then keeps its stored value, as
	// it does for the two groups below.
	if (new_note_action >= 0)
		ins->set_new_note_action(new_note_action);
	int check_action = duplicate_check_action_group.get_current();
	if (check_action >= 0)
		ins->set_duplicate_check_action(check_action);
	int check_type = duplicate_check_type_group.get_current();
	if (check_type >= 0)
		ins->set_duplicate_check_type(check_type);

	// The slider limits make the narrowing harmless: 128 and 100 both fit in uint8_t. Raising a
	// limit above 255 would need a wider type.
	ins->set_volume_global_amount((uint8_t)slider_int(global_volume_slider));
	ins->set_volume_random_variation((uint8_t)slider_int(volume_random_slider));
	// the slider shows the fade in whole steps: a finer one stays while it shows that step
	int fadeout = kept_or_slider_value(ins->get_volume_fadeout(), fadeout_slider);
	// FADEOUT_MAX is 256, one more than uint8_t can hold, hence the uint16_t here.
	if (fadeout != ins->get_volume_fadeout())
		ins->set_volume_fadeout((uint16_t)fadeout);

	ins->set_pan_default_enabled(default_pan_check->is_checked());
	// The centre is added while the value is still an int, so only the finished sum is narrowed to
	// uint8_t.
	ins->set_pan_default_amount((uint8_t)(slider_int(default_pan_slider) + PAN_CENTER));
	// Separation is stored signed and without an offset: -32 on the slider is -32 in the
	// instrument, unlike the default pan above.
	ins->set_pan_pitch_separation((int8_t)slider_int(pitch_pan_separation_slider));
	ins->set_pan_pitch_center((uint8_t)slider_int(pitch_pan_center_slider));
	ins->set_pan_random_variation((uint8_t)slider_int(pan_random_slider));

	ins->set_pitch_use_as_filter(use_as_filter_check->is_checked());
	// Switch and amount are stored separately, so unchecking "Cutoff" or "Resonance" keeps the
	// number for when it is checked again.
	ins->set_filter_use_default_cutoff(default_cutoff_check->is_checked());
	ins->set_filter_default_cutoff((uint8_t)slider_int(cutoff_slider));
	ins->set_filter_use_default_resonance(default_resonance_check->is_checked());
	ins->set_filter_default_resonance((uint8_t)slider_int(resonance_slider));
	// A return added between setting the flag and this line would leave it set, and every later
	// edit in the panels would be ignored.
	updating = false;
}
