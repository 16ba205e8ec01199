#ifndef WAV_SAVER_DIALOG_H
#define WAV_SAVER_DIALOG_H

#include "gui/widgets/file_dialog.h"

class TrackerCore;

namespace GUI {
class ComboBox;
class MessageBox;
} // namespace GUI

// "Export WAV": a save dialog with a sampling-rate box; the chosen file gets
// the whole song rendered into it at once, while a wait window stands on
// screen.
class WavSaverDialog : public GUI::FileDialog {
	TrackerCore *core;
	GUI::ComboBox *rate_combo;
	GUI::Window *wait_window;
	GUI::MessageBox *error_box; // "Error Saving" when the file could not be written

public:
	// the rate combo's text as the sampling rate, clamped into the range
	// the export renders at
	static int rate_from_text(const GUI::String &p_text);

	using GUI::FileDialog::show;
	void show();
	// renders the song into p_path (as the dialog emits it, no extension added)
	void export_wav(GUI::String p_path);

	GUI::ComboBox *get_rate_combo() const { return rate_combo; }
	GUI::Window *get_wait_window() const { return wait_window; }
	GUI::MessageBox *get_error_box() const { return error_box; }

	WavSaverDialog(GUI::Window *p_parent, TrackerCore *p_core);
	~WavSaverDialog() override;
};

#endif
