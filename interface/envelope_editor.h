#ifndef ENVELOPE_EDITOR_H
#define ENVELOPE_EDITOR_H

#include "gui/containers/box_container.h"

class EditorCore;
class Envelope;
class EnvelopePointEditor;

namespace GUI {
class CheckButton;
class SpinBox;
} // namespace GUI

// One instrument envelope: its graph above the on and carry switches and
// the loop and sustain loop with their begin and end nodes. Every change
// goes through the envelope; the controls are refreshed from it after each.
class EnvelopeEditor : public GUI::VBoxContainer {

	EditorCore *editor;

public:
	EnvelopePointEditor *point_editor;

private:
	GUI::HBoxContainer *control_hbox;
	GUI::CheckButton *enable_check;
	GUI::CheckButton *carry_check;
	GUI::CheckButton *loop_check;
	GUI::SpinBox *loop_begin_spin;
	GUI::SpinBox *loop_end_spin;
	GUI::CheckButton *sustain_loop_check;
	GUI::SpinBox *sustain_begin_spin;
	GUI::SpinBox *sustain_end_spin;
	bool updating;
	Envelope *envelope;

	void envelope_edited();
	void loop_begin_changed(double p_value);
	void loop_end_changed(double p_value);
	void sustain_begin_changed(double p_value);
	void sustain_end_changed(double p_value);
	void enable_toggled(bool p_checked);
	void carry_toggled(bool p_checked);
	void loop_toggled(bool p_checked);
	void sustain_loop_toggled(bool p_checked);

public:
	void set_envelope(Envelope *p_envelope);
	Envelope *get_envelope() const { return envelope; }
	// the row of "Enable Envelope" and "Carry", for controls of the caller
	GUI::HBoxContainer *get_control_hbox() const { return control_hbox; }
	void update_controls();

	GUI::CheckButton *get_enable_check() const { return enable_check; }
	GUI::CheckButton *get_carry_check() const { return carry_check; }
	GUI::CheckButton *get_loop_check() const { return loop_check; }
	GUI::CheckButton *get_sustain_loop_check() const { return sustain_loop_check; }
	GUI::SpinBox *get_loop_begin_spin() const { return loop_begin_spin; }
	GUI::SpinBox *get_loop_end_spin() const { return loop_end_spin; }
	GUI::SpinBox *get_sustain_begin_spin() const { return sustain_begin_spin; }
	GUI::SpinBox *get_sustain_end_spin() const { return sustain_end_spin; }

	explicit EnvelopeEditor(EditorCore *p_editor);
	~EnvelopeEditor() override;
};

#endif
