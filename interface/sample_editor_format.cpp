/*
 * Shows one sample's format, length, frequency and loop, and writes edits back through the sample
 * manager. update_format() and update_loop() carry values from the manager to the widgets, and the
 * change handlers carry them the other way; the updating flag keeps the first from setting off the
 * second. tune_resetting and tune_applying do a similar job between the tune slider and the
 * frequency spin box. Writes to the sample happen under AudioLock, and the signals go out after it
 * is released.
 */
#include "interface/sample_editor_format.h"

#include "core/audio_lock.h"
#include "gui/containers/grid_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/value_label.h"

#include <cmath>

namespace {

// Four columns hold two pairs of label and field per row.
const int GRID_COLUMNS = 4;
const double CENTS_PER_OCTAVE = 1200.0;
const double SEMITONES_PER_OCTAVE = 12.0;

GUI::Label *add_label(GUI::GridContainer *p_grid, const char *p_text) {
	GUI::Label *l = new GUI::Label(p_text, GUI::Label::ALIGN_LEFT);
	p_grid->add_frame(l, false, false);
	return l;
}

GUI::LineEdit *add_read_only_edit(GUI::GridContainer *p_grid) {
	GUI::LineEdit *e = new GUI::LineEdit;
	e->set_editable(false);
	p_grid->add_frame(e, true, false);
	return e;
}

GUI::SpinBox *add_spin(GUI::GridContainer *p_grid) {
	GUI::SpinBox *s = new GUI::SpinBox;
	p_grid->add_frame(s, true, false);
	return s;
}

GUI::Button *add_button(GUI::HBoxContainer *p_row, const char *p_text) {
	GUI::Button *b = new GUI::Button(p_text);
	p_row->add_frame(b, 0);
	return b;
}

} // namespace

bool SampleEditorFormat::has_sample() {
	return !sample.is_null();
}

// Both updates emit sample_changed, so one call sends it twice, also for a null id.
void SampleEditorFormat::set_sample(Sample_ID p_id) {
	sample = p_id;
	update_format();
	update_loop();
}

void SampleEditorFormat::set_viewer(GUI::Frame *p_viewer) {
	viewer = p_viewer;
}

void SampleEditorFormat::update_format() {
	// Setting a widget's value can emit its change signal. With the flag up the handlers return at
	// once, so values just read are not written back to the sample.
	updating = true;
	if (!has_sample()) {
		length_edit->set_text("0");
		format_edit->set_text("Unused");
		c5_spin->get_range()->set_value(0);
		loop_combo->select(SampleManager::LOOP_NONE);
	} else {
		reset_tune();
		length_edit->set_text(GUI::String::num(sample_manager->get_size(sample)));
		GUI::String format = sample_manager->is_16bits(sample) ? "16 Bits, " : "8 Bits, ";
		format += sample_manager->is_stereo(sample) ? "Stereo" : "Mono";
		format_edit->set_text(format);
		c5_spin->get_range()->set_value(sample_manager->get_c5_freq(sample));
		// The combo index is the LoopType value itself, so the entries must be added in the order
		// of that enum.
		loop_combo->select(sample_manager->get_loop_type(sample));
	}
	updating = false;
	sample_changed.call();
}

// Sets limits that keep the loop at least one frame long. For a size of 1000 and a loop from 100
// to 400, begin may go from 0 to 399 and end from 101 to 1000. The limits come before the value,
// so each value is set against the range of the current sample.
void SampleEditorFormat::update_loop() {
	updating = true;
	GUI::RangeBase *begin = loop_begin_spin->get_range();
	GUI::RangeBase *end = loop_end_spin->get_range();
	if (!has_sample()) {
		begin->set_max(0);
		begin->set_value(0);
		end->set_max(0);
		end->set_value(0);
	} else {
		const int lb = sample_manager->get_loop_begin(sample);
		const int le = sample_manager->get_loop_end(sample);
		begin->set_min(0);
		begin->set_max(le - 1);
		begin->set_value(lb);
		end->set_min(lb + 1);
		end->set_max(sample_manager->get_size(sample));
		end->set_value(le);
		if (viewer)
			viewer->update();
	}
	updating = false;
	sample_changed.call();
}

// The inner block ends the lock before the widgets are refreshed. update_loop() is needed because
// the lower limit of the end depends on the begin: with begin at 200, it becomes 201.
void SampleEditorFormat::loop_begin_changed(double p_value) {
	if (updating || !has_sample())
		return;
	{
		AudioLock lock;
		sample_manager->set_loop_begin(sample, (int)p_value);
	}
	update_loop();
}

// Mirrors loop_begin_changed(): the upper limit of the begin follows the new end.
void SampleEditorFormat::loop_end_changed(double p_value) {
	if (updating || !has_sample())
		return;
	{
		AudioLock lock;
		sample_manager->set_loop_end(sample, (int)p_value);
	}
	update_loop();
}

void SampleEditorFormat::loop_type_selected(int p_index) {
	if (updating || !has_sample())
		return;
	// The index is checked before the cast, so a value outside the enum never reaches the manager.
	if (p_index >= SampleManager::LOOP_NONE && p_index <= SampleManager::LOOP_PING_PONG) {
		AudioLock lock;
		sample_manager->set_loop_type(sample, (SampleManager::LoopType)p_index);
	}
	sample_changed.call();
}

void SampleEditorFormat::c5_freq_changed(double p_value) {
	if (updating || !has_sample())
		return;
	{
		AudioLock lock;
		sample_manager->set_c5_freq(sample, (int)p_value);
	}
	// A frequency typed in becomes the new zero point of the slider. When the change comes from
	// the slider itself, tune_applying makes this call do nothing, so the base stays put during a
	// drag.
	reset_tune();
	sample_changed.call();
}

// Centers the slider and takes the current frequency as the base for later tuning. tune_resetting
// keeps the move to 0 from running tune_changed(), which would compute a rate from the old base.
void SampleEditorFormat::reset_tune() {
	if (tune_applying)
		return;
	tune_resetting = true;
	tune_slider->get_range()->set_value(0);
	base_rate = has_sample() ? sample_manager->get_c5_freq(sample) : 0;
	tune_resetting = false;
}

void SampleEditorFormat::tune_changed(double p_cents) {
	if (updating || tune_resetting)
		return;
	// The rate is computed from base_rate and not from the current frequency, so successive slider
	// moves do not add up. With a base of 44100, a p_cents of 100 gives about 46722, and going
	// back to 0 gives 44100 again.
	float rate = (float)(base_rate * std::pow(2.0, p_cents / CENTS_PER_OCTAVE));
	tune_applying = true;
	// The spin box's change signal leads to c5_freq_changed(), which does the actual write to the
	// sample.
	c5_spin->get_range()->set_value(rate);
	tune_applying = false;
}

// Callers must have checked that there is a sample. The upper limit is tested while the rate is
// still a double, because converting a value too large for int is undefined.
void SampleEditorFormat::apply_step(double p_rate) {
	int rate = p_rate > C5_FREQ_MAX ? C5_FREQ_MAX : (int)p_rate;
	if (rate < C5_STEP_MIN)
		rate = C5_STEP_MIN;
	{
		AudioLock lock;
		sample_manager->set_c5_freq(sample, rate);
	}
	// Brings the new frequency into the spin box with updating set, so it is not written a second
	// time.
	update_format();
	c5_freq_shifted.call();
	reset_tune();
}

void SampleEditorFormat::semitone_down() {
	if (!has_sample())
		return;
	apply_step((float)(sample_manager->get_c5_freq(sample) * std::pow(2.0, -1.0 / SEMITONES_PER_OCTAVE)));
}

void SampleEditorFormat::semitone_up() {
	if (!has_sample())
		return;
	// The factor is the twelfth root of two, and apply_step() cuts the fraction: 44100 becomes
	// 46722.
	apply_step((float)(sample_manager->get_c5_freq(sample) * std::pow(2.0, 1.0 / SEMITONES_PER_OCTAVE)));
}

void SampleEditorFormat::octave_down() {
	if (!has_sample())
		return;
	// Halving an odd rate loses the half: 44101 becomes 22050.
	apply_step(sample_manager->get_c5_freq(sample) * 0.5);
}

void SampleEditorFormat::octave_up() {
	if (!has_sample())
		return;
	apply_step(sample_manager->get_c5_freq(sample) * 2.0);
}

SampleEditorFormat::SampleEditorFormat() :
		base_rate(0),
		sample_manager(SampleManager::get_singleton()),
		updating(false),
		tune_resetting(false),
		tune_applying(false),
		viewer(nullptr) {

	// The order of the add calls sets the layout: format and loop type, then length and loop
	// begin, then frequency and loop end.
	GUI::GridContainer *grid = new GUI::GridContainer(GRID_COLUMNS);
	add_frame(grid, 1);

	format_label = add_label(grid, "Format:");
	format_edit = add_read_only_edit(grid);
	loop_label = add_label(grid, "Loop:");
	loop_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	loop_combo->add_string("Disabled");
	loop_combo->add_string("Forward ->");
	loop_combo->add_string("BiDi   <->");
	grid->add_frame(loop_combo, true, false);

	length_label = add_label(grid, "Length:");
	length_edit = add_read_only_edit(grid);
	begin_label = add_label(grid, " Begin:");
	loop_begin_spin = add_spin(grid);

	c5_label = add_label(grid, "C5 Frq:");
	c5_spin = add_spin(grid);
	c5_spin->get_range()->setup(0, C5_FREQ_MAX, 0, 1);
	end_label = add_label(grid, " End:");
	loop_end_spin = add_spin(grid);

	GUI::HBoxContainer *tune_row = new GUI::HBoxContainer;
	add_frame(tune_row, 0);
	tune_row->add_frame(new GUI::Label("Tune:", GUI::Label::ALIGN_LEFT), 0);
	tune_slider = new GUI::HSlider;
	tune_slider->get_range()->setup(-TUNE_CENTS, TUNE_CENTS, 0, 1);
	tune_row->add_frame(tune_slider, 1);
	GUI::ValueLabel *cents = new GUI::ValueLabel;
	// The label shares the slider's range object, so it needs no handler here to follow the cents.
	cents->set_range(tune_slider->get_range());
	tune_row->add_frame(cents, 0);
	set_button = add_button(tune_row, "Set");
	tune_row->add_frame(new GUI::HSeparator, 0);
	semitone_down_button = add_button(tune_row, "-1");
	semitone_up_button = add_button(tune_row, "+1");
	tune_row->add_frame(new GUI::HSeparator, 0);
	octave_down_button = add_button(tune_row, "-12");
	octave_up_button = add_button(tune_row, "+12");

	// Connected last, so the setup() calls above cannot reach a handler while some widgets do not
	// exist yet.
	loop_combo->item_selected_signal.connect(this, &SampleEditorFormat::loop_type_selected);
	loop_begin_spin->get_range()->value_changed_signal.connect(this, &SampleEditorFormat::loop_begin_changed);
	loop_end_spin->get_range()->value_changed_signal.connect(this, &SampleEditorFormat::loop_end_changed);
	c5_spin->get_range()->value_changed_signal.connect(this, &SampleEditorFormat::c5_freq_changed);
	tune_slider->get_range()->value_changed_signal.connect(this, &SampleEditorFormat::tune_changed);
	// The button has nothing to write, since the slider has already changed the sample; it only
	// makes the present frequency the new base.
	set_button->pressed_signal.connect(this, &SampleEditorFormat::reset_tune);
	semitone_down_button->pressed_signal.connect(this, &SampleEditorFormat::semitone_down);
	semitone_up_button->pressed_signal.connect(this, &SampleEditorFormat::semitone_up);
	octave_down_button->pressed_signal.connect(this, &SampleEditorFormat::octave_down);
	octave_up_button->pressed_signal.connect(this, &SampleEditorFormat::octave_up);
}

// the signals go before the children (members in reverse order)
SampleEditorFormat::~SampleEditorFormat() {
}
