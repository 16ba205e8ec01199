/*
 * Ties the views of the sample page to one sample id and one selection, and runs the edit commands
 * on them. run_edit_command() first checks for a refusal, then runs the command, or opens a window
 * if it needs more input. The all-samples commands point edit_ops at one slot after another and
 * finally back at the sample shown. Changes in the format panel are passed on through this class's
 * own signals.
 */
#include "interface/sample_editor.h"

#include "editing/editor_core.h"
#include "gui/base/window.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/separator.h"
#include "interface/sample_editor_format.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "interface/sample_viewer/sample_viewer_positions.h"
#include "interface/sample_viewer/sample_viewer_zoom.h"
#include "song/sample.h"
#include "song/song.h"

#include <cstdio>

// A command without a prompt yields an empty text and not null, so the result can go straight into
// a GUI::String.
const char *SampleEditor::get_value_prompt(int p_command) {
	switch (p_command) {
		case SAMPLE_EDIT_ALIGN_LOOP: return "Sample Alignment:";
		case SAMPLE_EDIT_AMPLIFY: return "Amplify (%):";
		case SAMPLE_EDIT_FIX_LOOPING: return "XFade Size (%):";
		case SAMPLE_EDIT_RESAMPLE_HZ: return "New c5 Freq (hz):";
		case SAMPLE_EDIT_RESAMPLE_FRAMES: return "New Length (frames):";
		case SAMPLE_EDIT_DELAY_LEFT: return "Delay (frames):";
		case SAMPLE_EDIT_INSERT_SILENCE: return "Insert Silence (frames):";
		case SAMPLE_EDIT_ALIGN_ALL: return "All Samples Alignment:";
		default: return "";
	}
}

// The selection is cleared because its frames refer to the former sample. Passing the id to the
// format panel also emits sample_changed, as its two update methods each do so.
void SampleEditor::set_sample(Sample_ID p_id) {
	edit_ops.set_sample(p_id);
	viewer->set_sample(p_id);
	zoom->set_sample(p_id);
	format->set_sample(p_id);
	current_sample = p_id;
	selection.clear();
}

void SampleEditor::update_positions() {
	positions->update();
}

// Null means that the command may run. A true result tells the caller to stop, with the reason
// already sent.
bool SampleEditor::refuse(const char *p_reason) {
	if (!p_reason)
		return false;
	status_message.call(GUI::String(p_reason));
	return true;
}

void SampleEditor::refresh_views() {
	viewer->update();
	zoom->update_controls();
	// Setting the same id again makes the panel reread length, format and loop, and its signal
	// then reaches the listeners of sample_changed.
	format->set_sample(current_sample);
}

void SampleEditor::run_edit_command(int p_command) {
	if (refuse(command_refusal(p_command)))
		return;

	switch (p_command) {
		case SAMPLE_EDIT_REVERB:
			printf("REVERBIE\n");
			fflush(stdout);
			if (reverb_window)
				reverb_window->show();
			return;
		case SAMPLE_EDIT_ALIGN_ALL:
			open_value_window(p_command, ALIGN_ALL_MIN, ALIGN_ALL_MAX, ALIGN_ALL_DEFAULT, get_value_prompt(p_command));
			return;
		// unroll_loop_all() does not emit the signal itself, unlike align_loop_all(), so it is
		// sent here.
		case SAMPLE_EDIT_UNROLL_ALL:
			unroll_loop_all();
			sample_changed.call();
			return;
		default:
			break;
	}

	// Nothing is edited on this path yet; the command waits for the number to be entered.
	if (SampleEditOps::command_needs_value(p_command)) {
		int min, max, def;
		edit_ops.get_command_value_range(p_command, min, max, def);
		open_value_window(p_command, min, max, def, get_value_prompt(p_command));
		return;
	}

	// Only commands without a value get here, so -1 merely fills the parameter.
	edit_ops.run_command(p_command, -1);
	refresh_views();
}

// The all-samples commands walk the song's slots with the selection
// detached: it belongs to the sample shown, not to the others.
void SampleEditor::run_on_all_samples(int p_command, int p_value) {
	Song *song = editor ? editor->song : nullptr;
	if (song) {
		edit_ops.set_selection(nullptr);
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			Sample *s = song->get_sample(i);
			// An unused slot may be a null pointer or a sample with a null id; both end up as a
			// null id and are skipped.
			Sample_ID id = s ? s->get_sample_id() : Sample_ID();
			if (id.is_null())
				continue;
			edit_ops.set_sample(id);
			edit_ops.run_command(p_command, p_value);
		}
		edit_ops.set_selection(&selection);
	}
	// Runs even without a song, so edit_ops always ends on the sample shown.
	edit_ops.set_sample(current_sample);
}

void SampleEditor::align_loop_all(int p_granularity) {
	run_on_all_samples(SAMPLE_EDIT_ALIGN_LOOP, p_granularity);
	// Sent once after the whole walk, not for each sample.
	sample_changed.call();
}

void SampleEditor::unroll_loop_all() {
	run_on_all_samples(SAMPLE_EDIT_UNROLL_LOOP, 0);
}

void SampleEditor::format_sample_changed() {
	sample_changed.call();
}

void SampleEditor::format_c5_freq_shifted() {
	c5_freq_shifted.call();
}

SampleEditor::SampleEditor(EditorCore *p_editor) :
		editor(p_editor),
		sample_manager(nullptr),
		viewer(nullptr),
		zoom(nullptr),
		positions(nullptr),
		format(nullptr),
		value_window(nullptr),
		value_spin(nullptr),
		value_group(nullptr),
		pending_command(-1),
		reverb_window(nullptr) {

	for (GUI::HSlider *&s : reverb_sliders)
		s = nullptr;

	// edit_ops and the viewer receive the address of the same member, so the commands work on the
	// very range the viewer holds.
	edit_ops.set_selection(&selection);

	GUI::VBoxContainer *view_box = new GUI::VBoxContainer;
	view_box->set_separation(0);
	add_frame(view_box, 1);
	// The strip is created first because it is added above the viewer, so it learns of the viewer
	// only afterwards.
	positions = new SampleViewerPositions;
	view_box->add_frame(positions, 0);
	viewer = new SampleViewer;
	view_box->add_frame(viewer, 1);
	viewer->set_minimum_size(GUI::Point(0, VIEWER_MIN_HEIGHT));
	positions->set_sample_viewer(viewer);
	positions->set_player(p_editor ? p_editor->player : nullptr);
	viewer->set_selection(&selection);

	zoom = new SampleViewerZoom(viewer);
	add_frame(zoom, 0);

	add_frame(new GUI::HSeparator, 0);
	GUI::MarginGroup *format_group = new GUI::MarginGroup("Format:");
	add_frame(format_group, 0);
	format = new SampleEditorFormat;
	format_group->add_frame(format, 0);

	format->set_viewer(viewer);
	format->c5_freq_shifted.connect(this, &SampleEditor::format_c5_freq_shifted);
	format->sample_changed.connect(this, &SampleEditor::format_sample_changed);

	sample_manager = SampleManager::get_singleton();
}

// Listeners are dropped before the members and the base class are destroyed, so a late emission
// cannot reach them.
SampleEditor::~SampleEditor() {
	c5_freq_shifted.clear();
	sample_changed.clear();
	status_message.clear();
}
