#ifndef SAMPLE_VIEWER_ZOOM_H
#define SAMPLE_VIEWER_ZOOM_H

#include "core/sample_manager.h"
#include "gui/containers/box_container.h"

namespace GUI {
class Button;
class HScrollBar;
class HSlider;
} // namespace GUI

class SampleViewer;

// The box under the waveform: a scroll bar over the shown part and a row
// with the zoom slider (percent) and the "+", "-", "all" and "sel" buttons.
// It drives the viewer's zoom and offset and follows them back.
class SampleViewerZoom : public GUI::VBoxContainer {

	SampleViewer *viewer;
	bool updating;
	GUI::HBoxContainer *button_row;
	GUI::Button *zoom_in;
	GUI::Button *zoom_out;
	GUI::Button *zoom_all;
	GUI::Button *zoom_selection;
	GUI::HScrollBar *scroll;
	Sample_ID sample;
	GUI::HSlider *zoom_slider;

	bool can_act();
	float read_zoom();
	// shows the zoom p_new, keeping the centre computed with p_old
	void keep_centre(float p_old, float p_new);

	void zoom_in_pressed();
	void zoom_out_pressed();
	void zoom_all_pressed();
	void zoom_selection_pressed();
	void scroll_changed(double p_value);
	void zoom_slider_changed(double p_percent);

public:
	void set_sample(Sample_ID p_id);
	void update_controls();

	GUI::HScrollBar *get_scroll_bar() const { return scroll; }
	GUI::HSlider *get_zoom_slider() const { return zoom_slider; }
	GUI::Button *get_zoom_in_button() const { return zoom_in; }
	GUI::Button *get_zoom_out_button() const { return zoom_out; }
	GUI::Button *get_zoom_all_button() const { return zoom_all; }
	GUI::Button *get_zoom_selection_button() const { return zoom_selection; }

	explicit SampleViewerZoom(SampleViewer *p_viewer);
	~SampleViewerZoom() override;
};

#endif
