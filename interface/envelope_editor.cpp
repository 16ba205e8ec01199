/*
 * Keeps a panel of checks, spin boxes and a graph in step with one Envelope. A handler writes the
 * user's change into the envelope; those of the loop nodes then call update_controls, which reads
 * the controls back from it and so also moves the spin box limits. Setting a control can emit the
 * same signal as the user's change, so the updating flag makes these handlers return while a
 * refresh runs.
 */
#include "interface/envelope_editor.h"

#include "gui/containers/grid_container.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/range.h"
#include "gui/widgets/spin_box.h"
#include "interface/envelope_point_editor.h"
#include "song/envelope.h"

namespace {

const int LOOP_GRID_COLUMNS = 4;

GUI::CheckButton *add_check(GUI::GridContainer *p_grid, const char *p_text) {
	GUI::CheckButton *c = new GUI::CheckButton(p_text, -1);
	p_grid->add_frame(c, false, false);
	return c;
}

GUI::SpinBox *add_spin(GUI::GridContainer *p_grid) {
	GUI::SpinBox *s = new GUI::SpinBox;
	p_grid->add_frame(s, true, false);
	return s;
}

void add_label(GUI::GridContainer *p_grid, const char *p_text) {
	p_grid->add_frame(new GUI::Label(p_text, GUI::Label::ALIGN_LEFT), false, false);
}

// minimum, maximum, then the value (which may emit value_changed)
void set_spin(GUI::SpinBox *p_spin, int p_min, int p_max, int p_value) {
	GUI::RangeBase *r = p_spin->get_range();
	// Limits first, so that the value is set against them and not against those of the envelope
	// shown before.
	r->set_min(p_min);
	r->set_max(p_max);
	r->set_value(p_value);
}

} // namespace

// A null envelope reaches the graph too, but the controls then keep their last state and their
// handlers do nothing.
void EnvelopeEditor::set_envelope(Envelope *p_envelope) {
	envelope = p_envelope;
	point_editor->set_envelope(p_envelope);
	update_controls();
}

void EnvelopeEditor::update_controls() {
	if (!envelope)
		return;
	// Held until the last control is set: otherwise a set_value below could write a half-refreshed
	// number into the envelope and start another refresh.
	updating = true;
	enable_check->set_checked(envelope->is_enabled());
	carry_check->set_checked(envelope->is_carry_enabled());
	const int last = envelope->get_node_count() - 1;
	// Each end of a loop limits the other. With 6 nodes (last is 5) and a loop from 1 to 3, begin
	// may go from 0 to 3 and end from 1 to 5.
	set_spin(loop_begin_spin, 0, envelope->get_loop_end(), envelope->get_loop_begin());
	set_spin(loop_end_spin, envelope->get_loop_begin(), last, envelope->get_loop_end());
	loop_check->set_checked(envelope->is_loop_enabled());
	set_spin(sustain_begin_spin, 0, envelope->get_sustain_loop_end(), envelope->get_sustain_loop_begin());
	set_spin(sustain_end_spin, envelope->get_sustain_loop_begin(), last, envelope->get_sustain_loop_end());
	sustain_loop_check->set_checked(envelope->is_sustain_loop_enabled());
	point_editor->update();
	updating = false;
}

// The graph reports, among others, added and deleted nodes. These change the highest node index,
// so the spin limits have to be read again.
void EnvelopeEditor::envelope_edited() {
	update_controls();
}

void EnvelopeEditor::loop_begin_changed(double p_value) {
	if (updating || !envelope)
		return;
	envelope->set_loop_begin((int)p_value);
	// Shows what the envelope now holds and gives the end spin box its new minimum: after begin 2,
	// the lowest end is 2.
	update_controls();
}

void EnvelopeEditor::loop_end_changed(double p_value) {
	if (updating || !envelope)
		return;
	envelope->set_loop_end((int)p_value);
	update_controls();
}

void EnvelopeEditor::sustain_begin_changed(double p_value) {
	if (updating || !envelope)
		return;
	envelope->set_sustain_loop_begin((int)p_value);
	update_controls();
}

void EnvelopeEditor::sustain_end_changed(double p_value) {
	if (updating || !envelope)
		return;
	envelope->set_sustain_loop_end((int)p_value);
	update_controls();
}

void EnvelopeEditor::enable_toggled(bool p_checked) {
	if (updating || !envelope)
		return;
	envelope->set_enabled(p_checked);
	// No spin limit depends on a switch, so the toggle handlers need no full refresh.
	point_editor->update();
}

void EnvelopeEditor::carry_toggled(bool p_checked) {
	if (updating || !envelope)
		return;
	// The graph draws nothing that depends on carry, so it is not redrawn.
	envelope->set_carry_enabled(p_checked);
}

void EnvelopeEditor::loop_toggled(bool p_checked) {
	if (updating || !envelope)
		return;
	envelope->set_loop_enabled(p_checked);
	// The lines at the loop's begin and end nodes are drawn only while the loop is on.
	point_editor->update();
}

void EnvelopeEditor::sustain_loop_toggled(bool p_checked) {
	if (updating || !envelope)
		return;
	envelope->set_sustain_loop_enabled(p_checked);
	point_editor->update();
}

EnvelopeEditor::EnvelopeEditor(EditorCore *p_editor) :
		editor(p_editor),
		point_editor(nullptr),
		control_hbox(nullptr),
		updating(false),
		envelope(nullptr) {

	GUI::MarginGroup *graph_group = new GUI::MarginGroup("Envelope");
	add_frame(graph_group, 1);
	point_editor = new EnvelopePointEditor(editor);
	graph_group->add_frame(point_editor, 1);

	GUI::MarginGroup *control_group = new GUI::MarginGroup("Control");
	add_frame(control_group, 0);
	control_hbox = new GUI::HBoxContainer;
	control_group->add_frame(control_hbox, 1);
	enable_check = new GUI::CheckButton("Enable Envelope", -1);
	control_hbox->add_frame(enable_check, 1);
	carry_check = new GUI::CheckButton("Carry", -1);
	control_hbox->add_frame(carry_check, 1);

	GUI::MarginGroup *loop_group = new GUI::MarginGroup("Loop");
	add_frame(loop_group, 0);
	GUI::GridContainer *grid = new GUI::GridContainer(LOOP_GRID_COLUMNS);
	loop_group->add_frame(grid, 0);

	loop_check = add_check(grid, "Enable Loop");
	// Cells fill in call order, four to a row: the loop takes the first two columns, the sustain
	// loop the others. This empty widget holds the cell above the spin boxes; without it "Sustain
	// Loop" would slip into the second column.
	grid->add_frame(new GUI::Widget, true, false);
	sustain_loop_check = add_check(grid, "Sustain Loop");
	grid->add_frame(new GUI::Widget, true, false);

	add_label(grid, "  Begin");
	loop_begin_spin = add_spin(grid);
	add_label(grid, "  Begin");
	sustain_begin_spin = add_spin(grid);

	add_label(grid, "  End");
	loop_end_spin = add_spin(grid);
	add_label(grid, "  End");
	sustain_end_spin = add_spin(grid);

	// Connected last, when the controls that the handlers and update_controls use all exist.
	point_editor->envelope_changed.connect(this, &EnvelopeEditor::envelope_edited);
	loop_begin_spin->get_range()->value_changed_signal.connect(this, &EnvelopeEditor::loop_begin_changed);
	loop_end_spin->get_range()->value_changed_signal.connect(this, &EnvelopeEditor::loop_end_changed);
	sustain_begin_spin->get_range()->value_changed_signal.connect(this, &EnvelopeEditor::sustain_begin_changed);
	sustain_end_spin->get_range()->value_changed_signal.connect(this, &EnvelopeEditor::sustain_end_changed);
	enable_check->toggled_signal.connect(this, &EnvelopeEditor::enable_toggled);
	carry_check->toggled_signal.connect(this, &EnvelopeEditor::carry_toggled);
	loop_check->toggled_signal.connect(this, &EnvelopeEditor::loop_toggled);
	sustain_loop_check->toggled_signal.connect(this, &EnvelopeEditor::sustain_loop_toggled);
}

EnvelopeEditor::~EnvelopeEditor() {
}
