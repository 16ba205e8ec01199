#ifndef SAMPLE_EDITOR_FORMAT_H
#define SAMPLE_EDITOR_FORMAT_H

#include "core/sample_manager.h"
#include "gui/containers/box_container.h"
#include "gui/signals/signals.h"

namespace GUI {
class Button;
class ComboBox;
class HSlider;
class Label;
class LineEdit;
class SpinBox;
} // namespace GUI

// The format side of the shown sample's data: bits and channels, length,
// loop type with begin and end, and the C-5 rate with a tuning slider and
// octave and semitone steps. Everything goes through the sample store.
class SampleEditorFormat : public GUI::VBoxContainer {

	int base_rate; // C-5 rate the tune slider is relative to
	SampleManager *sample_manager;
	bool updating;
	bool tune_resetting;
	bool tune_applying;

	GUI::Label *length_label;
	GUI::Label *format_label;
	GUI::Label *c5_label;
	GUI::Label *loop_label;
	GUI::Label *begin_label;
	GUI::Label *end_label;
	GUI::LineEdit *length_edit;
	GUI::LineEdit *format_edit;
	GUI::ComboBox *loop_combo;
	GUI::SpinBox *loop_begin_spin;
	GUI::SpinBox *loop_end_spin;
	GUI::SpinBox *c5_spin;

	Sample_ID sample;
	GUI::Frame *viewer;
	GUI::HSlider *tune_slider;

	GUI::Button *set_button;
	GUI::Button *semitone_down_button;
	GUI::Button *semitone_up_button;
	GUI::Button *octave_down_button;
	GUI::Button *octave_up_button;

	bool has_sample();
	// stores a stepped rate (kept to what the rate box shows) and refreshes
	void apply_step(double p_rate);

	void loop_begin_changed(double p_value);
	void loop_end_changed(double p_value);
	void loop_type_selected(int p_index);
	void c5_freq_changed(double p_value);
	void reset_tune();
	void tune_changed(double p_cents);
	void semitone_down();
	void semitone_up();
	void octave_down();
	void octave_up();

public:
	enum {
		C5_FREQ_MAX = 999999,
		C5_STEP_MIN = 1, // a step never tunes a sample to silence
		TUNE_CENTS = 100
	};

	GUI::Signal<GUI::Method> c5_freq_shifted;
	GUI::Signal<GUI::Method> sample_changed;

	void set_sample(Sample_ID p_id);
	void set_viewer(GUI::Frame *p_viewer);
	void update_format();
	void update_loop();

	GUI::LineEdit *get_length_edit() const { return length_edit; }
	GUI::LineEdit *get_format_edit() const { return format_edit; }
	GUI::ComboBox *get_loop_combo() const { return loop_combo; }
	GUI::SpinBox *get_loop_begin_spin() const { return loop_begin_spin; }
	GUI::SpinBox *get_loop_end_spin() const { return loop_end_spin; }
	GUI::SpinBox *get_c5_spin() const { return c5_spin; }
	GUI::HSlider *get_tune_slider() const { return tune_slider; }
	GUI::Button *get_set_button() const { return set_button; }
	GUI::Button *get_semitone_down_button() const { return semitone_down_button; }
	GUI::Button *get_semitone_up_button() const { return semitone_up_button; }
	GUI::Button *get_octave_down_button() const { return octave_down_button; }
	GUI::Button *get_octave_up_button() const { return octave_up_button; }
	int get_base_rate() const { return base_rate; }

	SampleEditorFormat();
	~SampleEditorFormat() override;
};

#endif
