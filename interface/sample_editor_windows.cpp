// The value window and the reverb window of SampleEditor.

#include "interface/sample_editor.h"

#include "gui/base/window.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spin_box.h"

namespace {

struct ReverbSliderSetup {
	const char *title;
	double min, max, initial, step;
};

// The rows must stay in the order of the REVERB_ indices: build_reverb_window() makes slider i
// from row i, and reverb_apply() reads the sliders back by those indices.
const ReverbSliderSetup reverb_setup[SampleEditor::REVERB_SLIDER_COUNT] = {
	{ "Room Size", 0, 1, 0.7, 0.01 },
	{ "Damping", 0, 1, 0.5, 0.01 },
	{ "Wet", 0, 1, 0.4, 0.01 },
	{ "Dry", 0, 1, 0.8, 0.01 },
	{ "PreDelay", 0, 500, 200, 1 }, // milliseconds
	{ "PreDelay Fbk", 0, 1, 0, 0.01 },
	{ "HPF", 0, 1, 0.2, 0.01 },
};

const char *const VALUE_WINDOW_TITLE = "Param";

// Adds a centred button at the end of the box and hands it back, so that each window connects its
// own handler.
GUI::Button *add_apply_button(GUI::VBoxContainer *p_box) {
	GUI::CenterContainer *center = new GUI::CenterContainer;
	p_box->add_frame(center, 0);
	GUI::Button *apply = new GUI::Button("Apply");
	center->set_frame(apply);
	return apply;
}

} // namespace

// The popups need a parent window, which get_window() may not have yet. value_window doubles as
// the mark that both were built, so a later call does not build them again.
void SampleEditor::set_in_window() {
	GUI::VBoxContainer::set_in_window();
	GUI::Window *w = get_window();
	if (!w || value_window)
		return; // the editor is placed in a window once
	build_value_window(w);
	build_reverb_window(w);
}

void SampleEditor::build_value_window(GUI::Window *p_parent) {
	value_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::VBoxContainer *root = new GUI::VBoxContainer;
	value_window->set_root_frame(root);

	value_title = VALUE_WINDOW_TITLE;
	value_group = new GUI::MarginGroup(value_title);
	root->add_frame(value_group, 0);
	value_spin = new GUI::SpinBox;
	value_group->add_frame(value_spin, 0);

	add_apply_button(root)->pressed_signal.connect(this, &SampleEditor::value_apply);
	// after the spin box's own connection: the typed number is the value by then
	value_spin->get_line_edit()->text_entered_signal.connect(this, &SampleEditor::value_entered);
	// A negative command means nothing is waiting, and value_apply() then runs nothing.
	pending_command = -1;
}

void SampleEditor::build_reverb_window(GUI::Window *p_parent) {
	reverb_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::VBoxContainer *root = new GUI::VBoxContainer;
	reverb_window->set_root_frame(root);

	for (int i = 0; i < REVERB_SLIDER_COUNT; i++) {
		const ReverbSliderSetup &s = reverb_setup[i];
		GUI::MarginGroup *group = new GUI::MarginGroup(s.title);
		root->add_frame(group, 0);
		reverb_sliders[i] = new GUI::HSlider;
		group->add_frame(reverb_sliders[i], 0);
		reverb_sliders[i]->get_range()->setup(s.min, s.max, s.initial, s.step);
	}
	add_apply_button(root)->pressed_signal.connect(this, &SampleEditor::reverb_apply);
}

// An index outside the slider array gives nullptr.
GUI::HSlider *SampleEditor::get_reverb_slider(int p_index) const {
	if (p_index < 0 || p_index >= REVERB_SLIDER_COUNT)
		return nullptr;
	return reverb_sliders[p_index];
}

// One window serves every command that asks for a number. The command is remembered here and read
// back by value_apply() when the user confirms.
void SampleEditor::open_value_window(int p_command, int p_min, int p_max, int p_default, const GUI::String &p_prompt) {
	if (!value_window)
		return;
	pending_command = p_command;
	GUI::RangeBase *r = value_spin->get_range();
	// Limits go in before the value, so the default is set under this command's limits and not
	// those left by the previous one.
	r->set_min(p_min);
	r->set_max(p_max);
	r->set_value(p_default);
	value_title = p_prompt;
	value_group->set_label_text(value_title);
	value_window->show();
	// With the whole text selected, the first typed digit replaces the default.
	GUI::LineEdit *field = value_spin->get_line_edit();
	field->grab_focus();
	field->select_all();
}

// Enter counts only while the window is showing. value_apply() hides it, so text entered after
// that does not run the command a second time.
void SampleEditor::value_entered(GUI::String) {
	if (value_window && value_window->is_visible())
		value_apply();
}

// Reached from the Apply button and, through value_entered(), from Enter in the number field.
void SampleEditor::value_apply() {
	if (!value_window)
		return;
	const int value = (int)value_spin->get_range()->get_value();
	// This command covers the whole song, so it goes round value_refusal(), which would turn it
	// down when no sample is current here.
	if (pending_command == SAMPLE_EDIT_ALIGN_ALL) {
		align_loop_all(value);
		value_window->hide();
		return;
	}
	value_window->hide();
	// The window is already hidden, so a refused value closes it too. The test for a negative
	// command comes first and keeps value_refusal() from being asked about it.
	if (pending_command < 0 || refuse(value_refusal(pending_command, value)))
		return;
	edit_ops.run_command(pending_command, value);
	// Only a command that was run gets here, so the views are redrawn from the edited sample.
	refresh_views();
}
