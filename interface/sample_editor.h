#ifndef SAMPLE_EDITOR_H
#define SAMPLE_EDITOR_H

#include "core/sample_manager.h"
#include "editing/sample_edit_ops.h"
#include "editing/sample_selection.h"
#include "gui/containers/box_container.h"
#include "gui/signals/signals.h"

namespace GUI {
class HSlider;
class MarginGroup;
class SpinBox;
class Window;
} // namespace GUI

class EditorCore;
class Mixer;
class SampleEditorFormat;
class SampleViewer;
class SampleViewerPositions;
class SampleViewerZoom;

// The lower part of the sample page: the voice-position strip over the
// waveform, the zoom box and the format panel of one sample, the frame
// selection they share, and the sample edit commands run on that selection.
// Commands that take a number ask it in a small value window; "Reverb" has a
// window of its own. Commands that cannot run say why through
// status_message instead of doing nothing silently.
class SampleEditor : public GUI::VBoxContainer {

public:
	enum ReverbSlider {
		REVERB_ROOM_SIZE = 0,
		REVERB_DAMPING,
		REVERB_WET,
		REVERB_DRY,
		REVERB_PREDELAY,
		REVERB_PREDELAY_FEEDBACK,
		REVERB_HPF,
		REVERB_SLIDER_COUNT
	};

	enum {
		ALIGN_ALL_MIN = 2,
		ALIGN_ALL_MAX = 64,
		ALIGN_ALL_DEFAULT = 8,
		VIEWER_MIN_HEIGHT = 30
	};

private:
	EditorCore *editor; // not owned; its song is what the all-samples commands walk
	SampleManager *sample_manager;
	Sample_ID current_sample;

	SampleViewer *viewer;
	SampleViewerZoom *zoom;
	SampleViewerPositions *positions;
	SampleEditorFormat *format;

	SampleSelection selection;
	SampleEditOps edit_ops;

	GUI::Window *value_window;
	GUI::SpinBox *value_spin;
	GUI::MarginGroup *value_group;
	GUI::String value_title; // what the group's title shows
	int pending_command;

	GUI::Window *reverb_window;
	GUI::HSlider *reverb_sliders[REVERB_SLIDER_COUNT];

	void format_sample_changed();
	void format_c5_freq_shifted();
	void value_entered(GUI::String p_text);

	void build_value_window(GUI::Window *p_parent);
	void build_reverb_window(GUI::Window *p_parent);
	void open_value_window(int p_command, int p_min, int p_max, int p_default, const GUI::String &p_prompt);
	void refresh_views();
	bool refuse(const char *p_reason);
	// why p_command cannot run on the current sample now, or null
	const char *command_refusal(int p_command);
	// the same for a command with its value, checked on "Apply"
	const char *value_refusal(int p_command, int p_value);
	// runs p_command on every slot of the song that holds data, then
	// returns to the sample shown
	void run_on_all_samples(int p_command, int p_value);

public:
	// the text the value window shows over the spin box for p_command
	static const char *get_value_prompt(int p_command);

	GUI::Signal<GUI::Method> c5_freq_shifted;
	GUI::Signal<GUI::Method> sample_changed;
	// the reason a command did not run, for the status line
	GUI::Signal<GUI::Method1<GUI::String> > status_message;

	void set_sample(Sample_ID p_id);
	Sample_ID get_sample() const { return current_sample; }

	// one entry of the Edit or FX menu, by its SampleEditCommand id
	void run_edit_command(int p_command);
	void update_positions();

	// the buttons of the two windows
	void value_apply();
	void reverb_apply();

	void align_loop_all(int p_granularity);
	void unroll_loop_all();

	void set_in_window() override;

	SampleViewer *get_viewer() const { return viewer; }
	SampleViewerZoom *get_zoom() const { return zoom; }
	SampleViewerPositions *get_positions() const { return positions; }
	SampleEditorFormat *get_format() const { return format; }
	SampleSelection *get_selection() { return &selection; }
	SampleEditOps *get_edit_ops() { return &edit_ops; }
	GUI::Window *get_value_window() const { return value_window; }
	GUI::SpinBox *get_value_spin() const { return value_spin; }
	GUI::MarginGroup *get_value_group() const { return value_group; }
	const GUI::String &get_value_title() const { return value_title; }
	int get_pending_command() const { return pending_command; }
	GUI::Window *get_reverb_window() const { return reverb_window; }
	GUI::HSlider *get_reverb_slider(int p_index) const;

	explicit SampleEditor(EditorCore *p_editor);
	~SampleEditor() override;
};

#endif
