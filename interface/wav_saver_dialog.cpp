/*
 * Lets the user pick a file and a sampling rate, then renders the song to that file within the
 * same call. The constructor adds the rate box to the dialog and connects file_chosen_signal to
 * export_wav, which opens the output, shows the wait window, renders and reports a failure. The
 * wait window and the error box belong to the dialog's parent, so the destructor must first find
 * out whether they still exist.
 */
#include "interface/wav_saver_dialog.h"

#include "gui/containers/box_container.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_box.h"
#include "interface/mix_rates.h"
#include "interface/save_messages.h"
#include "interface/song_wav_export.h"

#include <cerrno>

static const char *const DEFAULT_RATE = "44100";
static const char *const SAVE_ERROR_TEXT = "Error Saving";

int WavSaverDialog::rate_from_text(const GUI::String &p_text) {
	return SongWavExport::clamp_rate(p_text.to_int());
}

WavSaverDialog::WavSaverDialog(GUI::Window *p_parent, TrackerCore *p_core) :
		GUI::FileDialog(p_parent),
		core(p_core) {

	GUI::MarginGroup *rate_group = new GUI::MarginGroup("Sampling Rate");
	get_extra_vbox()->add_frame(rate_group, 0);
	rate_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	rate_group->add_frame(rate_combo, 0);
	for (int rate : MIX_RATE_CHOICES) {
		if (rate >= SongWavExport::MIN_RATE && rate <= SongWavExport::MAX_RATE)
			rate_combo->add_string(GUI::String::num(rate));
	}
	// The list is read-only, but its text field takes typed rates too; rate_from_text clamps those
	// when the export starts.
	rate_combo->get_line_edit()->set_editable(true);
	rate_combo->get_line_edit()->set_text(DEFAULT_RATE);

	add_filter("RIFF WaveForm File", "*.wav");

	wait_window = new GUI::Window(p_parent, MODE_POPUP, PLACEMENT_CENTER);
	GUI::VBoxContainer *wait_box = new GUI::VBoxContainer;
	wait_window->set_root_frame(wait_box);
	wait_box->add_frame(new GUI::Label("Saving, Please Wait...", GUI::Label::ALIGN_LEFT), 0);
	wait_window->hide();

	error_box = new GUI::MessageBox(p_parent, PLACEMENT_CENTER);

	file_chosen_signal.connect(this, &WavSaverDialog::export_wav);
}

// The parent deletes its child windows newest first, so when it goes the
// wait window and the error box have gone before the dialog.
static bool is_child_of(GUI::Window *p_parent, GUI::Window *p_window) {
	for (GUI::Window *w = p_parent ? p_parent->get_first_child() : nullptr; w; w = w->get_next_sibling()) {
		if (w == p_window)
			return true;
	}
	return false;
}

WavSaverDialog::~WavSaverDialog() {
	// The pointer is compared, not followed, because it dangles when the parent has already
	// deleted its children.
	if (is_child_of(get_parent(), error_box))
		delete error_box;
	if (is_child_of(get_parent(), wait_window))
		delete wait_window;
}

void WavSaverDialog::show() {
	GUI::FileDialog::show(MODE_SAVE);
}

void WavSaverDialog::export_wav(GUI::String p_path) {
	hide();
	SongWavExport render(core);
	// Cleared first, so a failure doesn't report an error left by some earlier call.
	errno = 0;
	if (!render.open(p_path.utf8().get_data(), rate_from_text(rate_combo->get_line_edit()->get_text()))) {
		error_box->show(save_failure_text(SAVE_ERROR_TEXT, errno));
		return;
	}
	wait_window->show();
	get_root()->process_updates(); // the message stands on screen during the render
	errno = 0;
	bool saved = render.render();
	// Copied before hide(), whose window calls may change errno.
	int error = errno;
	wait_window->hide();
	if (!saved)
		error_box->show(save_failure_text(SAVE_ERROR_TEXT, error));
}
