/*
 * Lets the user choose a replacement for each of the twelve note names and hands the result to the
 * editing core as a table. The selectors are the only store of the mapping: row i holds the note
 * that replaces semitone i. Clear, Lower and Raise just rearrange the selectors, and Apply reads
 * them, changes the notes, hides the window and then calls notes_reassigned.
 */
#include "interface/pattern_transpose.h"

#include "editing/editor_core.h"
#include "gui/containers/box_container.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/separator.h"

namespace {

const char *const NOTE_NAMES[PatternTranspose::SEMITONES] = {
	"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

const int NAME_STRETCH = 1;
const int SELECTOR_STRETCH = 2;

GUI::Button *add_button(GUI::HBoxContainer *p_box, const char *p_text) {
	GUI::Button *b = new GUI::Button(GUI::String(p_text), -1);
	p_box->add_frame(b, 0);
	return b;
}

} // namespace

const char *PatternTranspose::get_note_name(int p_semitone) {
	// Anything outside 0 to 11 gives an empty text, never null.
	return p_semitone >= 0 && p_semitone < SEMITONES ? NOTE_NAMES[p_semitone] : "";
}

PatternTranspose::PatternTranspose(GUI::Window *p_parent, EditorCore *p_editor) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER),
		editor(p_editor),
		apply_button(nullptr) {

	GUI::VBoxContainer *root = new GUI::VBoxContainer;
	set_root_frame(root);

	GUI::MarginGroup *relations = new GUI::MarginGroup("Note Relationship");
	root->add_frame(relations, 0);
	for (int i = 0; i < SEMITONES; i++) {
		GUI::HBoxContainer *row = new GUI::HBoxContainer;
		relations->add_frame(row, 0);
		GUI::LineEdit *name = new GUI::LineEdit("");
		row->add_frame(name, NAME_STRETCH);
		name->set_text(NOTE_NAMES[i]);
		name->set_editable(false);
		row->add_frame(new GUI::HSeparator, SELECTOR_STRETCH);
		GUI::ComboBox *selector = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
		row->add_frame(selector, SELECTOR_STRETCH);
		// Every entry is filled here, so the button handlers use the selectors without null
		// checks.
		note_selectors[i] = selector;
		for (int n = 0; n < SEMITONES; n++)
			selector->add_string(NOTE_NAMES[n]);
		// Each row starts on its own note, a mapping that changes nothing.
		selector->select(i);
	}

	GUI::MarginGroup *actions = new GUI::MarginGroup("Actions");
	root->add_frame(actions, 0);
	GUI::CenterContainer *center = new GUI::CenterContainer;
	actions->add_frame(center, 0);
	GUI::HBoxContainer *buttons = new GUI::HBoxContainer;
	center->set_frame(buttons);
	GUI::Button *clear = add_button(buttons, "Clear");
	buttons->add_frame(new GUI::VSeparator, 0);
	GUI::Button *lower = add_button(buttons, "Lower");
	GUI::Button *raise = add_button(buttons, "Raise");
	buttons->add_frame(new GUI::VSeparator, 0);
	apply_button = add_button(buttons, "Apply");

	clear->pressed_signal.connect(this, &PatternTranspose::clear_pressed);
	lower->pressed_signal.connect(this, &PatternTranspose::lower_pressed);
	raise->pressed_signal.connect(this, &PatternTranspose::raise_pressed);
	apply_button->pressed_signal.connect(this, &PatternTranspose::apply_pressed);
}

PatternTranspose::~PatternTranspose() {
}

GUI::ComboBox *PatternTranspose::get_note_selector(int p_semitone) const {
	return p_semitone >= 0 && p_semitone < SEMITONES ? note_selectors[p_semitone] : nullptr;
}

void PatternTranspose::open() {

	// The selectors are not reset, so the choices from the last use are still there; Clear brings
	// back the unchanged mapping.
	apply_button->grab_focus();
	show();
}

void PatternTranspose::clear_pressed() {

	for (int i = 0; i < SEMITONES; i++)
		note_selectors[i]->select(i);
}

void PatternTranspose::raise_pressed() {

	// Each row takes the choice of the row below it and the last takes the saved first one. From
	// the cleared state C becomes C#, and B wraps round to C.
	int first = note_selectors[0]->get_selected();
	for (int i = 0; i < SEMITONES - 1; i++)
		note_selectors[i]->select(note_selectors[i + 1]->get_selected());
	note_selectors[SEMITONES - 1]->select(first);
}

void PatternTranspose::lower_pressed() {

	// The reverse of raise_pressed(). It runs from the end so that each choice is read before it
	// is overwritten; from the cleared state C becomes B and C# becomes C.
	int last = note_selectors[SEMITONES - 1]->get_selected();
	for (int i = SEMITONES - 1; i > 0; i--)
		note_selectors[i]->select(note_selectors[i - 1]->get_selected());
	note_selectors[0]->select(last);
}

void PatternTranspose::apply_pressed() {

	unsigned char map[SEMITONES];
	for (int i = 0; i < SEMITONES; i++) {
		int selected = note_selectors[i]->get_selected();
		// A selector with no valid choice maps its note to itself, so the table holds only values
		// from 0 to 11.
		map[i] = (unsigned char)(selected >= 0 && selected < SEMITONES ? selected : i);
	}
	if (editor)
		editor->block_reassign_notes(map);
	// The notes are already changed and the window hidden when the signal runs, so a listener can
	// repaint at once. It is called without a core as well.
	hide();
	notes_reassigned.call();
}
