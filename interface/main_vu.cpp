/*
 * Keeps two peak levels that rise at once and fall with time, and paints them as columns in two
 * halves. set_peaks asks for a redraw while decay does not, so a fall shows at the next paint.
 */
#include "interface/main_vu.h"

#include "gui/base/painter.h"
#include "interface/pl_skin.h"

using GUI::Color;
using GUI::Point;

namespace {

const int MS_PER_SECOND = 1000;

uint8_t shade(uint8_t p_from, uint8_t p_to, int p_threshold) {
	return (uint8_t)(p_from + ((int)p_to - (int)p_from) * p_threshold / MainVU::FULL_SCALE);
}

} // namespace

void MainVU::set_peaks(int p_left, int p_right) {

	if (p_left > peak_left)
		peak_left = p_left;
	if (p_right > peak_right)
		peak_right = p_right;
	update();
}

void MainVU::decay(int p_ms) {

	// Widened to 64 bits before the product; the division drops the fraction, so 20 ms takes off
	// 20 (20480 / 1000).
	int64_t d = (int64_t)p_ms * DECAY_PER_SECOND / MS_PER_SECOND;
	peak_left = peak_left - d < 0 ? 0 : (int)(peak_left - d);
	peak_right = peak_right - d < 0 ? 0 : (int)(peak_right - d);
}

void MainVU::draw(const Point &, const Point &p_size, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	if (!p)
		return;

	const int w = p_size.x, h = p_size.y;
	const int half = h / 2;
	const Color bg = get_color(COLOR_VU_BG);

	int next = 0; // first column not drawn yet
	for (int i = 0; i < w / 2; i++) {
		int x = 2 * i;
		// At w = 200, i = 50 gives 50 * 2 * 1024 / 200 = 512, half of full scale.
		int threshold = (int)((int64_t)i * 2 * FULL_SCALE / w);
		const Color &from = get_color(COLOR_VU_MIN);
		const Color &to = get_color(COLOR_VU_MAX);
		Color column(shade(from.r, to.r, threshold), shade(from.g, to.g, threshold), shade(from.b, to.b, threshold));

		p->draw_fill_rect(Point(x, 0), Point(1, half), peak_left >= threshold ? column : bg);
		p->draw_fill_rect(Point(x, half), Point(1, half), peak_right >= threshold ? column : bg);
		next = x + 1;
		// Thresholds grow to the right, so the first column dark in both halves ends the bars and
		// the rest is cleared in one fill.
		if (peak_left < threshold && peak_right < threshold)
			break;
		p->draw_fill_rect(Point(x + 1, 0), Point(1, h), bg);
		next = x + 2;
	}
	if (next < w)
		p->draw_fill_rect(Point(next, 0), Point(w - next, h), bg);

	// a background line between the halves
	p->draw_fill_rect(Point(0, half), Point(w, 1), bg);
}

MainVU::MainVU() :
		peak_left(0), peak_right(0) {
}

MainVU::~MainVU() {
}
