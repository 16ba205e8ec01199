#ifndef SAMPLE_FILE_DIALOG_H
#define SAMPLE_FILE_DIALOG_H

#include "gui/widgets/file_dialog.h"
#include "interface/file_system_sample.h"

namespace GUI {
class CheckButton;
class MessageBox;
} // namespace GUI

class TrackerCore;

// Loads sample files, or samples picked from inside song files, into
// consecutive slots of the edited song from the target slot on. The file or
// song sample under the list cursor is what the piano keys preview.
class SampleFileDialog : public GUI::FileDialog {
	TrackerCore *core;
	FileSystemSample file_system; // used as the dialog's file system, not owned by it
	int target_sample;
	GUI::MarginGroup *options;
	GUI::CheckButton *make_instruments;
	GUI::MessageBox *error_box;

public:
	GUI::Signal<GUI::Method> samples_loaded; // after a load, once the dialog hid

	// the first slot (0..98) the next load fills
	void set_target_sample(int p_slot);
	int get_target_sample() const { return target_sample; }
	void open();

	bool bypass_filters() override;
	void file_selected(const GUI::String &p_entry) override;

	void window_key(unsigned long p_unicode, unsigned long p_keycode, bool p_pressed, bool p_repeat, int p_modifiers);
	void load_chosen_files();
	void dialog_hidden();

	FileSystemSample *get_sample_file_system() { return &file_system; }
	GUI::CheckButton *get_make_instruments_check() { return make_instruments; }
	GUI::MessageBox *get_error_box() { return error_box; }

	SampleFileDialog(GUI::Window *p_parent, TrackerCore *p_core);
	~SampleFileDialog() override;
};

#endif
