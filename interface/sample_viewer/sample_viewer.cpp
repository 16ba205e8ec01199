#include "interface/sample_viewer/sample_viewer.h"

#include "core/error_macros.h"
#include "editing/sample_selection.h"
#include "gui/base/painter.h"
#include "interface/pl_skin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using GUI::Color;
using GUI::Point;

namespace {

const float MIN_ZOOM = 0.0001f;
const float MAX_ZOOM = 1.0f;
const double THOUSANDTH = 0.001;
const int THOUSAND = 1000;
const int VALUE_MIN = -32768;
const int VALUE_SPAN = 65536;

} // namespace

bool SampleViewer::has_frames() {
	return sample_manager->check(sample) && sample_manager->get_size(sample) > 0;
}

void SampleViewer::set_sample(Sample_ID p_id) {
	sample = p_id;
	zoom = MAX_ZOOM;
	offset = 0;
	update();
}

int SampleViewer::get_sample_size() {
	return sample_manager->check(sample) ? sample_manager->get_size(sample) : 0;
}

void SampleViewer::set_zoom(int p_thousandths) {
	float z = (float)(p_thousandths * THOUSANDTH);
	if (z < MIN_ZOOM)
		z = MIN_ZOOM;
	if (z > MAX_ZOOM)
		z = MAX_ZOOM;
	zoom = z;
	update();
}

int SampleViewer::get_zoom() const {
	return (int)((double)zoom * THOUSAND);
}

int SampleViewer::get_max_offset() {
	int s = get_sample_size();
	return s - (int)(s * zoom);
}

void SampleViewer::set_offset(int p_frame) {
	offset = p_frame < 0 ? 0 : p_frame;
	int max = get_max_offset();
	if (offset > max)
		offset = max;
	update();
}

int SampleViewer::frame_to_pixel(int p_frame) {
	double visible = (double)get_sample_size() * zoom;
	if (visible <= 0)
		return 0;
	return (int)((double)(p_frame - offset) * width / visible);
}

int SampleViewer::pixel_to_frame(int p_x) {
	if (width <= 0)
		return offset;
	float q = (float)((double)p_x * get_sample_size() * zoom / width);
	return (int)(offset + q);
}

void SampleViewer::resized(const Point &p_new_size) {
	width = p_new_size.x;
	height = p_new_size.y;
}

void SampleViewer::clamp_to_sample() {
	int max = get_max_offset();
	if (offset > max)
		offset = max;
	if (offset < 0)
		offset = 0;
	if (selection && selection->is_active()) {
		int s = get_sample_size();
		if (selection->get_limit() > s - 1 || selection->get_max() > s - 1) {
			selection->set_limit(s - 1);
			selection->set_begin(selection->get_begin());
			selection->set_end(selection->get_end());
		}
	}
}

void SampleViewer::draw_column(int p_x, int p_prev_min, int p_prev_max, int p_min, int p_max, bool p_loop, bool p_selected, int p_lane_top, int p_lane_h) {

	GUI::Painter *p = get_painter();
	auto y = [&](int v) { return p_lane_top + (int)(((int64_t)(v - VALUE_MIN) * p_lane_h) / VALUE_SPAN); };

	int bg = p_loop ? (p_selected ? COLOR_SAMPLE_EDITOR_LOOP_BG_SEL : COLOR_SAMPLE_EDITOR_LOOP_BG) : (p_selected ? COLOR_SAMPLE_EDITOR_BG_SEL : COLOR_SAMPLE_EDITOR_BG);
	int fg = p_loop ? (p_selected ? COLOR_SAMPLE_EDITOR_LOOP_FG_SEL : COLOR_SAMPLE_EDITOR_LOOP_FG) : (p_selected ? COLOR_SAMPLE_EDITOR_FG_SEL : COLOR_SAMPLE_EDITOR_FG);

	p->draw_fill_rect(Point(p_x, p_lane_top), Point(1, p_lane_h + 1), get_color(bg));
	int top = std::min(y(p_min), y(p_prev_max));
	int bottom = std::max(y(p_max), y(p_prev_min));
	p->draw_fill_rect(Point(p_x, top), Point(1, bottom - top + 1), get_color(fg));
	p->draw_fill_rect(Point(p_x, p_lane_top + p_lane_h / 2), Point(1, 1), get_color(p_selected ? COLOR_SAMPLE_EDITOR_CENTER_SEL : COLOR_SAMPLE_EDITOR_CENTER));
}

void SampleViewer::draw(const Point &, const Point &p_size, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	if (!p)
		return;

	if (!has_frames()) {
		p->draw_fill_rect(Point(0, 0), p_size, get_color(COLOR_SAMPLE_EDITOR_NOSAMPLE));
		return;
	}

	// the audio thread only reads sample data and the main thread is the
	// one that writes it: reading here needs the data lock, not the audio lock
	{
		SampleDataLock block(sample_manager, sample);
		if (!block.is_locked()) {
			ERR_PRINT("Can't lock sample!");
			return;
		}
		if (!block.get()) {
			block.unlock();
			ERR_PRINT("data_ptr==NULL , serious bug!");
			return;
		}
	}

	const int s = sample_manager->get_size(sample);
	const bool stereo = sample_manager->is_stereo(sample);
	const int lb = sample_manager->get_loop_begin(sample);
	const int le = sample_manager->get_loop_end(sample);

	// an edit may have shortened the sample since the view was set
	clamp_to_sample();

	// where no frame group falls (less than a frame shown, odd lane
	// heights) the background shows instead of the previous picture
	p->draw_fill_rect(Point(0, 0), p_size, get_color(COLOR_SAMPLE_EDITOR_BG));

	const int w = p_size.x;
	const int lanes = stereo ? 2 : 1;
	const int lane_h = height / lanes;
	const int visible = (int)(s * zoom);
	const bool sel_active = selection && selection->is_active();
	const int sel_min = selection ? selection->get_min() : 0;
	const int sel_max = selection ? selection->get_max() : 0;

	// Frames fall into groups: a group runs from the frame after the last
	// one drawn to the first whose column, i * w / visible, differs from the
	// column drawn last (or to the last visible frame, whose group reaches
	// the right edge). Each group is drawn over the columns it spans with
	// its smallest and largest value, which the store gives from its peak
	// overview wherever a group holds whole blocks of frames.
	for (int l = 0; l < lanes && w > 0; l++) {
		const int lane_top = l * lane_h;
		int prev_min = 0, prev_max = 0;
		int c0 = 0;
		for (int i = 0; i < visible;) {
			// the first frame whose column is past c0
			const int64_t next = ((int64_t)(c0 + 1) * visible + w - 1) / w;
			const int e = next >= visible - 1 ? visible - 1 : (int)next;
			const bool last = e == visible - 1;
			const int c = last ? w : (int)((int64_t)e * w / visible);
			const int from = offset + i, to = offset + e;
			if (to >= s)
				break; // a group the sample does not fill is not drawn

			int16_t cur_min, cur_max;
			if (sample_manager->get_peaks(sample, l, from, to + 1, cur_min, cur_max))
				return;
			const bool loop = (lb >= from && lb <= to) || (le >= from && le <= to);
			const bool selected = sel_active && sel_min <= to && to <= sel_max;
			for (int x = c0; x < c; x++)
				draw_column(x, prev_min, prev_max, cur_min, cur_max, loop, selected, lane_top, lane_h);
			prev_min = cur_min;
			prev_max = cur_max;
			c0 = c;
			i = e + 1;
		}
	}
}

void SampleViewer::mouse_button(const Point &p_pos, int p_button, bool p_pressed, int) {

	if (!has_frames() || !selection)
		return;
	const int s = sample_manager->get_size(sample);

	if (p_pressed) {
		if (dragging)
			return;
		update();
		switch (p_button) {
			case 1: {
				drag_mode = DRAG_NEW;
				selection->clear();
				selection->set_active(true);
				selection->set_limit(s - 1);
				int f = pixel_to_frame(p_pos.x);
				selection->set_begin(f);
				selection->set_end(f);
				dragging = true;
			} break;
			case 2:
				drag_mode = DRAG_LEFT_EDGE;
				if (selection->is_active()) {
					dragging = true;
					drag_edge = selection->get_begin() < selection->get_end() ? DRAG_EDGE_BEGIN : DRAG_EDGE_END;
				}
				break;
			case 3:
				drag_mode = DRAG_RIGHT_EDGE;
				if (selection->is_active()) {
					dragging = true;
					drag_edge = selection->get_begin() <= selection->get_end() ? DRAG_EDGE_END : DRAG_EDGE_BEGIN;
				}
				break;
			default:
				break;
		}
		return;
	}

	if (!dragging)
		return;
	const int starter = drag_mode == DRAG_NEW ? 1 : (drag_mode == DRAG_LEFT_EDGE ? 2 : 3);
	dragging = false;
	if (p_button == starter) {
		if (selection->get_min() == selection->get_max())
			selection->set_active(false);
		update();
	}
}

void SampleViewer::mouse_motion(const Point &p_pos, const Point &, int) {

	if (!has_frames() || !selection || !dragging)
		return;
	int f = pixel_to_frame(p_pos.x);
	if (drag_mode == DRAG_NEW || drag_edge == DRAG_EDGE_END)
		selection->set_end(f);
	else
		selection->set_begin(f);
	update();
}

void SampleViewer::mouse_doubleclick(const Point &, int) {

	if (sample.is_null() || !selection)
		return;
	int s = get_sample_size();
	selection->set_limit(s > 0 ? s - 1 : 0);
	selection->set_begin(0);
	selection->set_end(s > 0 ? s - 1 : 0);
	selection->set_active(true);
	update();
}

SampleViewer::SampleViewer() :
		sample_manager(SampleManager::get_singleton()),
		width(0),
		height(0),
		zoom(MAX_ZOOM),
		offset(0),
		dragging(false),
		drag_edge(DRAG_EDGE_BEGIN),
		drag_mode(DRAG_NEW),
		selection(nullptr) {
}

SampleViewer::~SampleViewer() {
}
