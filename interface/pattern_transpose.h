#ifndef INTERFACE_PATTERN_TRANSPOSE_H
#define INTERFACE_PATTERN_TRANSPOSE_H

#include "gui/base/window.h"

class EditorCore;

namespace GUI {
class Button;
class ComboBox;
} // namespace GUI

// The note reassign window: for each semitone of the octave the semitone
// it becomes; Apply rewrites the notes of the marked block with that map
// (each note keeps its octave). The choices stay from one opening to the next.
class PatternTranspose : public GUI::Window {
public:
	enum {
		SEMITONES = 12,
	};

private:
	GUI::ComboBox *note_selectors[SEMITONES];
	EditorCore *editor;
	GUI::Button *apply_button;

	void clear_pressed();
	void lower_pressed();
	void raise_pressed();
	void apply_pressed();

public:
	GUI::Signal<GUI::Method> notes_reassigned;

	static const char *get_note_name(int p_semitone);

	void open();
	GUI::ComboBox *get_note_selector(int p_semitone) const;
	GUI::Button *get_apply_button() const { return apply_button; }

	PatternTranspose(GUI::Window *p_parent, EditorCore *p_editor);
	~PatternTranspose() override;
};

#endif
