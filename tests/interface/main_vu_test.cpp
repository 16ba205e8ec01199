#include <gtest/gtest.h>

#include "interface/main_vu.h"
#include "interface/pl_skin.h"
#include "tests/gui/widget_harness.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

const Point AT(10, 10);

struct VUBench {
	WidgetHarness h;
	MainVU *vu;
	Color bg, lo, hi;

	// the meter at AT with the given size and levels, drawn
	VUBench(int p_w, int p_hgt, int p_left, int p_right) :
			h(WidgetHarness::PAINTER_SURFACE, Point(320, 60), new PLSkin) {
		h.skin->set_color(COLOR_VU_MIN, Color(0, 200, 0));
		h.skin->set_color(COLOR_VU_MAX, Color(250, 0, 100));
		h.skin->set_color(COLOR_VU_BG, Color(5, 5, 5));
		bg = h.skin->get_color(COLOR_VU_BG);
		lo = h.skin->get_color(COLOR_VU_MIN);
		hi = h.skin->get_color(COLOR_VU_MAX);
		vu = h.place(new MainVU, Rect(AT, Point(p_w, p_hgt)));
		vu->set_peaks(p_left, p_right);
		h.settle();
		h.redraw_all();
	}

	Color px(int p_x, int p_y) { return h.pixel(AT.x + p_x, AT.y + p_y); }

	// last lit column of a half (by its first row), -1 when none
	int bar_end(int p_row, int p_w) {
		int last = -1;
		for (int x = 0; x < p_w; x++)
			if (px(x, p_row) != bg)
				last = x;
		return last;
	}

	Color column_color(int p_i, int p_w) {
		int c = p_i * 2048 / p_w;
		return Color((uint8_t)(lo.r + (hi.r - lo.r) * c / 1024), (uint8_t)(lo.g + (hi.g - lo.g) * c / 1024),
				(uint8_t)(lo.b + (hi.b - lo.b) * c / 1024));
	}
};

TEST(MainVU, PeaksRiseAndDecay) {
	MainVU vu;
	vu.set_peaks(600, 50);
	vu.set_peaks(500, 100);
	EXPECT_EQ(vu.get_peak_left(), 600);
	EXPECT_EQ(vu.get_peak_right(), 100);

	MainVU falling;
	falling.set_peaks(1000, 40);
	falling.decay(60); // 61 per 60 ms
	EXPECT_EQ(falling.get_peak_left(), 939);
	EXPECT_EQ(falling.get_peak_right(), 0);
	falling.decay(1000000000); // no overflow, no negative level
	EXPECT_EQ(falling.get_peak_left(), 0);
}

TEST(MainVU, SilenceLightsOnlyTheFirstColumn) {
	VUBench b(200, 10, 0, 0);
	for (int y = 0; y < 10; y++) {
		for (int x = 0; x < 200; x++) {
			bool lit = x == 0 && y != 5;
			EXPECT_EQ(b.px(x, y), lit ? b.lo : b.bg) << x << "," << y;
		}
	}
}

TEST(MainVU, BarLengthsFromPeaks) {
	struct Case {
		int w, left, right;
		int left_end, right_end; // last lit column of each half
	} cases[] = {
		{ 200, 1023, 0, 198, 0 },
		{ 200, 512, 256, 100, 50 }, // threshold i * 2048 / 200 reaches 512 at i = 50
		{ 200, 5000, 1023, 198, 198 },
		{ 101, 300, 600, 28, 58 }, // thresholds i * 2048 / 101: 283 at i = 14, 588 at i = 29
		{ 1, 1023, 1023, -1, -1 }, // no column at all
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << " " << c.left << " " << c.right);
		VUBench b(c.w, 10, c.left, c.right);
		EXPECT_EQ(b.bar_end(0, c.w), c.left_end);
		EXPECT_EQ(b.bar_end(9, c.w), c.right_end);
		// lit columns are the even ones, each in its shade; the gaps are background
		for (int x = 0; x <= c.left_end; x++) {
			EXPECT_EQ(b.px(x, 0), x % 2 ? b.bg : b.column_color(x / 2, c.w)) << x;
			EXPECT_EQ(b.px(x, 4), b.px(x, 0)) << x;
		}
		// the middle row is background all along
		for (int x = 0; x < c.w; x++)
			EXPECT_EQ(b.px(x, 5), b.bg) << x;
	}
}

TEST(MainVU, OddHeightLeavesTheLastRow) {
	VUBench b(40, 9, 1023, 1023);
	// halves of 4 rows, the line at row 4; row 8 is not the meter's
	EXPECT_EQ(b.px(0, 7), b.lo);
	EXPECT_EQ(b.px(0, 4), b.bg);
	EXPECT_NE(b.px(0, 8), b.lo);
	EXPECT_NE(b.px(0, 8), b.bg);
}

} // namespace
