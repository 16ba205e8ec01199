#include "interface/sample_viewer/sample_viewer_positions.h"

#include "gui/base/painter.h"
#include "interface/pl_skin.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "mixer/mixer.h"

using GUI::Point;

void SampleViewerPositions::resized(const Point &p_new_size) {
	width = p_new_size.x;
	height = p_new_size.y;
}

void SampleViewerPositions::draw(const Point &, const Point &, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	if (!p)
		return;
	p->draw_fill_rect(Point(0, 0), Point(width, height), get_color(COLOR_SAMPLE_EDITOR_BG));
	if (!mixer || !viewer || viewer->get_sample().is_null())
		return;

	const Sample_ID shown = viewer->get_sample();
	const int voices = mixer->get_max_voices();
	for (int v = 0; v < voices; v++) {
		if (!mixer->is_voice_active(v) || mixer->get_voice_sample_id(v) != shown)
			continue;
		int x = viewer->frame_to_pixel(mixer->get_voice_sample_pos(v));
		if (x < 0 || x > width)
			continue;
		p->draw_arrow(Point(x - height / 2, 0), Point(height, height), GUI::DOWN, get_color(COLOR_SAMPLE_EDITOR_CENTER), true);
	}
}

Point SampleViewerPositions::compute_minimum_size() {
	return Point(0, get_constant(C_SAMPLE_POSITON_ARROW_SIZE));
}

SampleViewerPositions::SampleViewerPositions() :
		width(0),
		height(0),
		mixer(nullptr),
		viewer(nullptr) {
}

SampleViewerPositions::~SampleViewerPositions() {
}
