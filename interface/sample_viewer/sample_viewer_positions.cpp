/*
 * Paints the background, then an arrow for each mixing voice of the shown sample, placed with the
 * viewer's own frame-to-pixel mapping so that it follows zoom and scrolling. Until both the player
 * and the viewer are set, draw stops after the background.
 */
#include "interface/sample_viewer/sample_viewer_positions.h"

#include "gui/base/painter.h"
#include "interface/pl_skin.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "player/player.h"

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
	if (!player || !viewer || viewer->get_sample().is_null())
		return;

	const Sample_ID shown = viewer->get_sample();
	const PlaybackSnapshot &playing = player->get_snapshot();
	for (const PlaybackSnapshot::Voice &voice : playing.voices) {
		if (!voice.mixing || voice.mixed_sample != shown)
			continue;
		int x = viewer->frame_to_pixel(voice.mixed_position);
		if (x < 0 || x > width)
			continue;
		// Half the height comes off x to centre the arrow on its column: height 8 at x 100 covers
		// 96 to 104.
		p->draw_arrow(Point(x - height / 2, 0), Point(height, height), GUI::DOWN, get_color(COLOR_SAMPLE_EDITOR_CENTER), true);
	}
}

Point SampleViewerPositions::compute_minimum_size() {
	return Point(0, get_constant(C_SAMPLE_POSITON_ARROW_SIZE));
}

SampleViewerPositions::SampleViewerPositions() :
		width(0),
		height(0),
		player(nullptr),
		viewer(nullptr) {
}

SampleViewerPositions::~SampleViewerPositions() {
}
