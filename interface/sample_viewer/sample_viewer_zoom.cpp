/*
 * Turns button presses, slider moves and scrolling into a zoom and offset on the viewer, which
 * holds the real state, then copies that state back into the scroll bar and slider through
 * update_controls. The updating flag is shared by the handlers: while it is set, changes that the
 * code itself makes to the controls are not taken for user input. Zoom is thousandths in the
 * viewer, a fraction in the arithmetic here and percent on the slider.
 */
#include "interface/sample_viewer/sample_viewer_zoom.h"

#include "editing/sample_selection.h"
#include "gui/widgets/button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/value_label.h"
#include "interface/sample_viewer/sample_viewer.h"

namespace {

const float THOUSANDTH = 0.001f;
const float PERCENT = 0.01f;
const float THOUSANDTHS_PER_PERCENT = 0.1f;
const float THOUSAND = 1000.0f;
const float HALF = 0.5f;
const int SLIDER_MIN = 1;
const int SLIDER_MAX = 100;

} // namespace

bool SampleViewerZoom::can_act() {
	return viewer && !sample.is_null();
}

float SampleViewerZoom::read_zoom() {
	return (float)(viewer->get_zoom() * THOUSANDTH);
}

// Finds the middle frame of the old view and places the new view half its own length before it.
// With 1000 frames, offset 200 and zoom 0.5 going to 0.25, the centre is 250 + 200 = 450 and the
// new offset 450 - 125 = 325.
void SampleViewerZoom::keep_centre(float p_old, float p_new) {
	const float s = (float)viewer->get_sample_size();
	const float centre = s * p_old * HALF + viewer->get_offset();
	const int offset = (int)(centre - s * p_new * HALF);
	viewer->set_zoom((int)(THOUSAND * p_new));
	viewer->set_offset(offset);
}

void SampleViewerZoom::zoom_in_pressed() {
	if (!can_act() || viewer->get_sample_size() == 0)
		return;
	updating = true;
	float z = read_zoom();
	keep_centre(z, z * HALF);
	update_controls();
	updating = false;
}

void SampleViewerZoom::zoom_out_pressed() {
	if (!can_act() || viewer->get_sample_size() == 0)
		return;
	updating = true;
	float z = read_zoom();
	// A zoom of 0 would stay 0 when doubled, so it is raised to one thousandth first.
	if (z < THOUSANDTH)
		z = THOUSANDTH;
	keep_centre(z, 2 * z);
	update_controls();
	updating = false;
}

void SampleViewerZoom::zoom_all_pressed() {
	if (!can_act() || viewer->get_sample_size() == 0)
		return;
	updating = true;
	viewer->set_zoom((int)THOUSAND);
	viewer->set_offset(0);
	update_controls();
	updating = false;
}

void SampleViewerZoom::zoom_selection_pressed() {
	if (!can_act())
		return;
	const int s = viewer->get_sample_size();
	SampleSelection *sel = viewer->get_selection();
	if (s == 0 || !sel || !sel->is_active())
		return;
	updating = true;
	// The cast avoids integer division, which would give 0 for a partial selection. Frames 250 to
	// 500 of 1000 give 0.25, so zoom 250 at offset 250.
	const float fraction = (float)(sel->get_max() - sel->get_min()) / s;
	viewer->set_zoom((int)(fraction * THOUSAND));
	viewer->set_offset(sel->get_min());
	update_controls();
	updating = false;
}

void SampleViewerZoom::scroll_changed(double p_value) {
	// With updating set, the new value came from the viewer and must not be sent back to it.
	if (updating || !can_act())
		return;
	viewer->set_offset((int)p_value);
}

void SampleViewerZoom::zoom_slider_changed(double p_percent) {
	if (updating || !can_act())
		return;
	updating = true;
	keep_centre(read_zoom(), (float)(p_percent * PERCENT));
	update_controls();
	updating = false;
}

void SampleViewerZoom::set_sample(Sample_ID p_id) {
	sample = p_id;
	if (viewer)
		viewer->set_sample(p_id);
	update_controls();
}

void SampleViewerZoom::update_controls() {
	if (!viewer)
		return;
	const int s = viewer->get_sample_size();
	const int max_offset = viewer->get_max_offset();
	GUI::RangeBase *r = scroll->get_range();
	r->set_max(s);
	// The page is the number of frames in view: 1000 frames with a largest offset of 750 give a
	// page of 250.
	r->set_page(s - max_offset);
	r->set_value(viewer->get_offset());

	// Setting the slider can run zoom_slider_changed, which would write the slider's value over
	// the viewer's zoom. The previous flag is restored, not cleared, because the zoom handlers
	// call this with it already set.
	const bool was_updating = updating;
	updating = true;
	zoom_slider->get_range()->set_value(viewer->get_zoom() * THOUSANDTHS_PER_PERCENT);
	updating = was_updating;
}

SampleViewerZoom::SampleViewerZoom(SampleViewer *p_viewer) :
		viewer(p_viewer),
		updating(false) {

	scroll = new GUI::HScrollBar;
	add_frame(scroll, 0);
	button_row = new GUI::HBoxContainer;
	add_frame(button_row, 0);

	button_row->add_frame(new GUI::Label("Zoom", GUI::Label::ALIGN_LEFT), 0);
	zoom_in = new GUI::Button("+");
	button_row->add_frame(zoom_in, 0);
	zoom_slider = new GUI::HSlider;
	zoom_slider->get_range()->setup(SLIDER_MIN, SLIDER_MAX, SLIDER_MAX, 1);
	button_row->add_frame(zoom_slider, 1);
	GUI::ValueLabel *percent = new GUI::ValueLabel;
	percent->set_range(zoom_slider->get_range());
	percent->set_suffix("%");
	button_row->add_frame(percent, 0);
	zoom_out = new GUI::Button("-");
	button_row->add_frame(zoom_out, 0);
	zoom_all = new GUI::Button("all");
	button_row->add_frame(zoom_all, 0);
	zoom_selection = new GUI::Button("sel");
	button_row->add_frame(zoom_selection, 0);

	// Connected after the slider's range is set up, so the setup cannot reach the handlers.
	zoom_in->pressed_signal.connect(this, &SampleViewerZoom::zoom_in_pressed);
	zoom_out->pressed_signal.connect(this, &SampleViewerZoom::zoom_out_pressed);
	zoom_all->pressed_signal.connect(this, &SampleViewerZoom::zoom_all_pressed);
	zoom_selection->pressed_signal.connect(this, &SampleViewerZoom::zoom_selection_pressed);
	scroll->get_range()->value_changed_signal.connect(this, &SampleViewerZoom::scroll_changed);
	zoom_slider->get_range()->value_changed_signal.connect(this, &SampleViewerZoom::zoom_slider_changed);
}

SampleViewerZoom::~SampleViewerZoom() {
}
