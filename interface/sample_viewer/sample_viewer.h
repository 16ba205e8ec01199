#ifndef SAMPLE_VIEWER_H
#define SAMPLE_VIEWER_H

#include "core/sample_manager.h"
#include "gui/base/frame.h"

class SampleSelection;

// Waveform view of one sample: per column the minimum and maximum of the
// frames that fall on it, one lane per channel, with loop points and the
// selection marked. The mouse edits the selection the owner hands in; the
// zoom (fraction of the sample shown) and offset (first frame shown) are
// driven from outside.
class SampleViewer : public GUI::Widget {

	SampleManager *sample_manager;
	Sample_ID sample;
	int width;
	int height;
	float zoom;
	int offset;
	bool dragging;
	int drag_edge; // 1 = begin, 2 = end
	int drag_mode; // 0 = new selection, 1 = left edge, 2 = right edge
	SampleSelection *selection;

	bool has_frames();
	// keeps the offset and the selection inside the sample after an edit
	// made it shorter
	void clamp_to_sample();
	void draw_column(int p_x, int p_prev_min, int p_prev_max, int p_min, int p_max, bool p_loop, bool p_selected, int p_lane_top, int p_lane_h);

public:
	enum {
		DRAG_EDGE_BEGIN = 1,
		DRAG_EDGE_END = 2
	};
	enum DragMode {
		DRAG_NEW = 0,
		DRAG_LEFT_EDGE = 1,
		DRAG_RIGHT_EDGE = 2
	};

	void set_selection(SampleSelection *p_selection) { selection = p_selection; }
	SampleSelection *get_selection() const { return selection; }

	void set_sample(Sample_ID p_id);
	Sample_ID get_sample() const { return sample; }
	int get_sample_size();
	void set_zoom(int p_thousandths);
	int get_zoom() const;
	int get_offset() const { return offset; }
	int get_max_offset();
	void set_offset(int p_frame);
	int frame_to_pixel(int p_frame);
	int pixel_to_frame(int p_x);

	void resized(const GUI::Point &p_new_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_doubleclick(const GUI::Point &p_pos, int p_modifiers) override;
	void mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) override;

	SampleViewer();
	~SampleViewer() override;
};

#endif
