#include <gtest/gtest.h>

#include "core/audio_lock.h"
#include "drivers/mempool_malloc.h"
#include "editing/sample_edit_ops.h"
#include "editing/sample_selection.h"
#include "interface/pl_skin.h"
#include "interface/sample_viewer/sample_viewer.h"
#include "interface/sample_viewer/sample_viewer_positions.h"
#include "interface/sample_viewer/sample_viewer_zoom.h"
#include "mixer/mixer_soft.h"
#include "gui/widgets/button.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/slider.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/editing/sample_edit_runs.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/lock_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

const Point AT(10, 10);
const int W = 100;
const int H = 64; // one lane: y(0) = 32, y(-32768) = 0, y(32767) = 63

const Color BG(10, 10, 10), BG_SEL(20, 20, 90), FG(0, 200, 0), FG_SEL(200, 200, 0);
const Color LOOP_BG(60, 0, 0), LOOP_BG_SEL(90, 0, 60), LOOP_FG(250, 100, 0), LOOP_FG_SEL(250, 0, 250);
const Color CENTER(255, 255, 255), CENTER_SEL(128, 128, 128), NOSAMPLE(40, 40, 40);

struct ViewerBench {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	WidgetHarness h;
	SampleSelection sel;
	SampleViewer *viewer;
	Sample_ID id;

	ViewerBench(int p_w = W, int p_h = H) :
			h(WidgetHarness::PAINTER_SURFACE, Point(320, 160), new PLSkin) {
		const struct {
			int id;
			Color c;
		} colors[] = { { COLOR_SAMPLE_EDITOR_BG, BG }, { COLOR_SAMPLE_EDITOR_BG_SEL, BG_SEL },
			{ COLOR_SAMPLE_EDITOR_FG, FG }, { COLOR_SAMPLE_EDITOR_FG_SEL, FG_SEL },
			{ COLOR_SAMPLE_EDITOR_LOOP_BG, LOOP_BG }, { COLOR_SAMPLE_EDITOR_LOOP_BG_SEL, LOOP_BG_SEL },
			{ COLOR_SAMPLE_EDITOR_LOOP_FG, LOOP_FG }, { COLOR_SAMPLE_EDITOR_LOOP_FG_SEL, LOOP_FG_SEL },
			{ COLOR_SAMPLE_EDITOR_CENTER, CENTER }, { COLOR_SAMPLE_EDITOR_CENTER_SEL, CENTER_SEL },
			{ COLOR_SAMPLE_EDITOR_NOSAMPLE, NOSAMPLE } };
		for (const auto &c : colors)
			h.skin->set_color(c.id, c.c);
		viewer = new SampleViewer;
		viewer->set_selection(&sel);
		h.place(viewer, Rect(AT, Point(p_w, p_h)));
	}

	// silent sample with a full-scale peak at frame 505 and a trough at 205
	// (mirrored on the right channel)
	void make(int p_len, bool p_16, bool p_stereo) {
		id = store.create(p_16, p_stereo, p_len);
		ASSERT_FALSE(id.is_null());
		poke(505, 32767);
		poke(205, -32768);
		viewer->set_sample(id);
		draw();
	}
	void poke(int p_frame, int p_value) {
		if (p_frame >= store.get_size(id))
			return;
		store.set_data(id, p_frame, (int16_t)p_value, 0);
		if (store.is_stereo(id))
			store.set_data(id, p_frame, (int16_t)(p_value == -32768 ? 32767 : -p_value), 1);
	}
	void draw() {
		h.settle();
		h.redraw_all();
	}
	Color px(int p_x, int p_y) { return h.pixel(AT.x + p_x, AT.y + p_y); }
	Point at(int p_x) { return Point(AT.x + p_x, AT.y + H / 2); }

	// colours of one column, row by row over p_top .. p_top + p_h - 1,
	// as a string: b background, f bar, c centre dot (any colour family)
	std::string column(int p_x, int p_top, int p_h, const Color &p_bg, const Color &p_fg, const Color &p_center) {
		std::string s;
		for (int y = p_top; y < p_top + p_h; y++) {
			Color c = px(p_x, y);
			s += c == p_bg ? 'b' : c == p_fg ? 'f' : c == p_center ? 'c' : '?';
		}
		return s;
	}
	void shot(const char *p_name) {
		const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
		if (dir && *dir)
			SDL_SaveBMP(h.get_surface(), (std::string(dir) + "/" + p_name).c_str());
	}
};

// expected lane picture: bar from row p_from to row p_to, centre dot at p_center
std::string lane(int p_h, int p_from, int p_to, int p_center) {
	std::string s;
	for (int y = 0; y < p_h; y++)
		s += y == p_center ? 'c' : (y >= p_from && y <= p_to) ? 'f' : 'b';
	return s;
}

TEST(SampleViewer, NoSampleFillsTheAreaSilently) {
	ViewerBench b;
	b.draw();
	EXPECT_EQ(b.h.count_pixels(Rect(AT, Point(W, H)), NOSAMPLE), W * H);
	Sample_ID stale = b.store.create(false, false, 10);
	b.store.destroy(stale);
	testing::internal::CaptureStdout();
	b.viewer->set_sample(stale);
	b.draw();
	b.h.click(b.at(20));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(b.h.count_pixels(Rect(AT, Point(W, H)), NOSAMPLE), W * H);
	EXPECT_FALSE(b.sel.is_active());
	EXPECT_EQ(b.viewer->get_sample_size(), 0);
}

// 1000 frames in 100 columns: column x holds frames 10x+1 .. 10x+10
// (column 0 also frame 0), joined to the previous column's extremes
TEST(SampleViewer, ColumnsShowMinimumAndMaximumPerLane) {
	const struct {
		bool bits16, stereo;
	} formats[] = { { true, false }, { false, false }, { true, true }, { false, true } };
	for (const auto &fmt : formats) {
		SCOPED_TRACE(std::string(fmt.bits16 ? "16" : "8") + (fmt.stereo ? " stereo" : " mono"));
		ViewerBench b;
		b.make(1000, fmt.bits16, fmt.stereo);
		const int h = fmt.stereo ? H / 2 : H;
		const int top = h - 1; // y(32767), y(32512) for 8 bits
		// left lane: trough in column 20 (and joined in 21), peak in 50 and 51
		EXPECT_EQ(b.column(30, 0, h, BG, FG, CENTER), lane(h, h / 2, h / 2, h / 2));
		EXPECT_EQ(b.column(20, 0, h, BG, FG, CENTER), lane(h, 0, h / 2, h / 2));
		// back to silence: the jump was drawn in the spike's own column
		EXPECT_EQ(b.column(21, 0, h, BG, FG, CENTER), lane(h, h / 2, h / 2, h / 2));
		EXPECT_EQ(b.column(50, 0, h, BG, FG, CENTER), lane(h, h / 2, top, h / 2));
		EXPECT_EQ(b.column(51, 0, h, BG, FG, CENTER), lane(h, h / 2, h / 2, h / 2));
		EXPECT_EQ(b.column(52, 0, h, BG, FG, CENTER), lane(h, h / 2, h / 2, h / 2));
		EXPECT_EQ(b.column(99, 0, h, BG, FG, CENTER), lane(h, h / 2, h / 2, h / 2));
		if (fmt.stereo) {
			// the right lane holds the mirror picture, starting at H / 2
			EXPECT_EQ(b.column(20, h, h, BG, FG, CENTER), lane(h, h / 2, top, h / 2));
			EXPECT_EQ(b.column(50, h, h, BG, FG, CENTER), lane(h, 0, h / 2, h / 2));
		}
		if (fmt.bits16 && fmt.stereo)
			b.shot("sample_viewer_stereo.bmp");
	}
}

TEST(SampleViewer, LoopAndSelectionColours) {
	ViewerBench b;
	b.make(1000, true, false);
	// loop points are marked whatever the loop type
	b.store.set_loop_begin(b.id, 305);
	b.store.set_loop_end(b.id, 705);
	b.store.set_loop_type(b.id, SampleManager::LOOP_NONE);
	b.sel.set_limit(999);
	b.sel.set_begin(600);
	b.sel.set_end(400);
	b.sel.set_active(true);
	b.draw();
	b.shot("sample_viewer_loop_sel.bmp");
	EXPECT_EQ(b.column(30, 0, H, LOOP_BG, LOOP_FG, CENTER), lane(H, 32, 32, 32));
	EXPECT_EQ(b.column(70, 0, H, LOOP_BG, LOOP_FG, CENTER), lane(H, 32, 32, 32));
	EXPECT_EQ(b.column(31, 0, H, BG, FG, CENTER), lane(H, 32, 32, 32));
	// column 40 flushes at frame 410, column 39 at frame 400
	EXPECT_EQ(b.column(39, 0, H, BG_SEL, FG_SEL, CENTER_SEL), lane(H, 32, 32, 32));
	EXPECT_EQ(b.column(50, 0, H, BG_SEL, FG_SEL, CENTER_SEL), lane(H, 32, 63, 32));
	EXPECT_EQ(b.column(59, 0, H, BG_SEL, FG_SEL, CENTER_SEL), lane(H, 32, 32, 32));
	EXPECT_EQ(b.column(60, 0, H, BG, FG, CENTER), lane(H, 32, 32, 32));
	EXPECT_EQ(b.column(38, 0, H, BG, FG, CENTER), lane(H, 32, 32, 32));
	b.store.set_loop_begin(b.id, 550);
	b.store.set_loop_end(b.id, 705);
	b.draw();
	EXPECT_EQ(b.column(54, 0, H, LOOP_BG_SEL, LOOP_FG_SEL, CENTER_SEL), lane(H, 32, 32, 32));
}

TEST(SampleViewer, ZoomedPicturesCoverEveryPixel) {
	ViewerBench b;
	b.make(1000, true, false);
	// 50 frames over 100 columns: the last frame's group reaches column 99
	b.poke(49, 32767);
	b.viewer->set_zoom(50);
	b.draw();
	EXPECT_EQ(b.column(2, 0, H, BG, FG, CENTER), lane(H, 32, 32, 32));
	for (int x = 96; x < W; x++)
		EXPECT_EQ(b.column(x, 0, H, BG, FG, CENTER), lane(H, 32, 63, 32)) << x;
	EXPECT_EQ(b.column(95, 0, H, BG, FG, CENTER), lane(H, 32, 32, 32));

	// less than one frame shown: the background, not the previous picture
	b.viewer->set_zoom(0);
	EXPECT_EQ(b.viewer->get_zoom(), 0);
	b.draw();
	EXPECT_EQ(b.h.count_pixels(Rect(AT, Point(W, H)), BG), W * H);
}

TEST(SampleViewer, ViewNarrowerThanAColumnAndOddLanes) {
	ViewerBench b(1, 31);
	b.make(1000, true, true);
	b.h.clear_surface(Color(1, 2, 3));
	b.draw();
	EXPECT_EQ(b.h.count_pixels(Rect(AT, Point(1, 31)), Color(1, 2, 3)), 0);
}

TEST(SampleViewer, ZoomAndOffsetBounds) {
	ViewerBench b;
	b.make(10000, true, false);
	const struct {
		int set, get;
	} zooms[] = { { 0, 0 }, { 2000, 1000 }, { 62, 61 }, { 500, 500 }, { -7, 0 } };
	for (const auto &z : zooms) {
		b.viewer->set_zoom(z.set);
		EXPECT_EQ(b.viewer->get_zoom(), z.get) << z.set;
	}
	b.viewer->set_zoom(250);
	EXPECT_EQ(b.viewer->get_max_offset(), 7500);
	b.viewer->set_offset(-5);
	EXPECT_EQ(b.viewer->get_offset(), 0);
	b.viewer->set_offset(9000);
	EXPECT_EQ(b.viewer->get_offset(), 7500);
	EXPECT_EQ(b.viewer->frame_to_pixel(7500 + 250), 10);
	EXPECT_EQ(b.viewer->pixel_to_frame(10), 7750);
	b.viewer->set_sample(b.id);
	EXPECT_EQ(b.viewer->get_zoom(), 1000);
	EXPECT_EQ(b.viewer->get_offset(), 0);
}

TEST(SampleViewer, MouseSelection) {
	ViewerBench b;
	b.make(1000, true, false);
	// a click without movement selects nothing
	b.h.click(b.at(40));
	EXPECT_FALSE(b.sel.is_active());

	b.h.drag(b.at(60), b.at(40), 1, 4);
	EXPECT_TRUE(b.sel.is_active());
	EXPECT_EQ(b.sel.get_begin(), 600);
	EXPECT_EQ(b.sel.get_end(), 400);

	// button 3 moves the larger point, button 2 the smaller one
	b.h.drag(b.at(70), b.at(80), 3, 2);
	EXPECT_EQ(b.sel.get_begin(), 800);
	EXPECT_EQ(b.sel.get_end(), 400);
	b.h.drag(b.at(70), b.at(30), 2, 2);
	EXPECT_EQ(b.sel.get_begin(), 800);
	EXPECT_EQ(b.sel.get_end(), 300);

	// dragging beyond the edges stops at the sample's ends
	b.h.drag(b.at(50), Point(AT.x + W + 40, AT.y + 5), 1, 3);
	EXPECT_EQ(b.sel.get_begin(), 500);
	EXPECT_EQ(b.sel.get_end(), 999);
	b.h.drag(b.at(50), Point(0, AT.y + 5), 1, 3);
	EXPECT_EQ(b.sel.get_end(), 0);

	// button 2 on an inactive selection starts nothing
	b.h.click(b.at(40));
	ASSERT_FALSE(b.sel.is_active());
	b.h.drag(b.at(10), b.at(90), 2, 2);
	EXPECT_FALSE(b.sel.is_active());

	b.h.double_click(b.at(10));
	EXPECT_TRUE(b.sel.is_active());
	EXPECT_EQ(b.sel.get_min(), 0);
	EXPECT_EQ(b.sel.get_max(), 999);
}

// an edit that shortens the sample while zoomed in near its end: the next
// paint reads only frames that exist (the sanitizer build checks it)
TEST(SampleViewer, ShortenedSampleClampsViewAndSelection) {
	ViewerBench b;
	b.make(1000, true, true);
	b.viewer->set_zoom(100);
	b.viewer->set_offset(900);
	b.sel.set_limit(999);
	b.sel.set_begin(950);
	b.sel.set_end(999);
	b.sel.set_active(true);
	b.draw();
	b.store.recreate(b.id, true, true, 500);
	b.draw();
	EXPECT_EQ(b.viewer->get_offset(), 450);
	EXPECT_LE(b.sel.get_max(), 499);
	EXPECT_LE(b.sel.get_min(), 499);
	EXPECT_EQ(b.sel.get_limit(), 499);
}

// A store whose data lock fails.
class LockFailingStore : public SampleManager_MemPool {
public:
	bool lock_data(Sample_ID) override { return true; }
};

TEST(SampleViewer, FailedLockPaintsNothingAndReports) {
	MemPool_Malloc pool;
	LockFailingStore store;
	WidgetHarness h(WidgetHarness::PAINTER_SURFACE, Point(200, 100), new PLSkin);
	SampleViewer *v = new SampleViewer;
	h.place(v, Rect(AT, Point(W, H)));
	Sample_ID id = store.create(true, false, 100);
	h.skin->set_color(COLOR_SAMPLE_EDITOR_BG, BG);
	h.skin->set_color(COLOR_SAMPLE_EDITOR_NOSAMPLE, NOSAMPLE);
	testing::internal::CaptureStdout();
	v->set_sample(id);
	h.settle();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("\"Can't lock sample!\""), std::string::npos) << out;
	EXPECT_EQ(h.count_pixels(Rect(AT, Point(W, H)), BG) + h.count_pixels(Rect(AT, Point(W, H)), NOSAMPLE), 0);
}

struct ZoomBench : ViewerBench {
	SampleViewerZoom *zoom;

	ZoomBench() {
		zoom = h.place(new SampleViewerZoom(viewer), Rect(Point(0, 90), Point(320, 60)));
		id = store.create(true, false, 10000);
		zoom->set_sample(id);
		draw();
	}
	void press(GUI::Button *p_button) { h.click(h.center_of(p_button)); }
	double scroll_value() { return zoom->get_scroll_bar()->get_range()->get_value(); }
};

TEST(SampleViewerZoom, ButtonsKeepTheCentre) {
	ZoomBench b;
	const struct {
		int zoom, offset;
	} steps[] = { { 500, 2500 }, { 250, 3750 }, { 125, 4375 } };
	for (const auto &st : steps) {
		b.press(b.zoom->get_zoom_in_button());
		EXPECT_EQ(b.viewer->get_zoom(), st.zoom);
		EXPECT_EQ(b.viewer->get_offset(), st.offset);
		EXPECT_EQ(b.scroll_value(), st.offset);
	}
	for (int i = 3; i < 10; i++)
		b.press(b.zoom->get_zoom_in_button());
	EXPECT_EQ(b.viewer->get_zoom(), 0);
	EXPECT_EQ(b.zoom->get_zoom_slider()->get_range()->get_value(), 1);

	b.press(b.zoom->get_zoom_out_button());
	EXPECT_EQ(b.viewer->get_zoom(), 2);

	b.viewer->set_zoom(600);
	b.viewer->set_offset(1000);
	b.press(b.zoom->get_zoom_out_button());
	EXPECT_EQ(b.viewer->get_zoom(), 1000);
	EXPECT_EQ(b.viewer->get_offset(), 0);

	b.viewer->set_zoom(100);
	b.viewer->set_offset(3000);
	b.press(b.zoom->get_zoom_all_button());
	EXPECT_EQ(b.viewer->get_zoom(), 1000);
	EXPECT_EQ(b.viewer->get_offset(), 0);
	EXPECT_EQ(b.zoom->get_zoom_slider()->get_range()->get_value(), 100);
}

TEST(SampleViewerZoom, SelectionZoom) {
	ZoomBench b;
	// without an active selection nothing changes
	b.viewer->set_zoom(500);
	b.press(b.zoom->get_zoom_selection_button());
	EXPECT_EQ(b.viewer->get_zoom(), 500);

	b.sel.set_limit(9999);
	b.sel.set_begin(3000);
	b.sel.set_end(1000);
	b.sel.set_active(true);
	b.press(b.zoom->get_zoom_selection_button());
	EXPECT_EQ(b.viewer->get_zoom(), 200);
	EXPECT_EQ(b.viewer->get_offset(), 1000);
	EXPECT_EQ(b.scroll_value(), 1000);
	EXPECT_EQ(b.zoom->get_zoom_slider()->get_range()->get_value(), 20);
}

TEST(SampleViewerZoom, SliderAndScrollBar) {
	ZoomBench b;
	b.zoom->get_zoom_slider()->get_range()->set_value(50);
	EXPECT_EQ(b.viewer->get_zoom(), 500);
	EXPECT_EQ(b.viewer->get_offset(), 2500); // frames 2500 .. 7499
	EXPECT_EQ(b.viewer->get_max_offset(), 5000);
	EXPECT_EQ(b.scroll_value(), 2500);

	GUI::RangeBase *r = b.zoom->get_scroll_bar()->get_range();
	EXPECT_EQ(r->get_max(), 10000);
	EXPECT_EQ(r->get_page(), 5000);
	r->set_value(4000);
	EXPECT_EQ(b.viewer->get_offset(), 4000);
	r->set_value(9000);
	EXPECT_EQ(b.viewer->get_offset(), 5000);

	// an edit that shortened the sample: the clamped scroll value moves the view
	b.store.recreate(b.id, true, false, 6000);
	b.zoom->update_controls();
	EXPECT_LE(b.viewer->get_offset(), b.viewer->get_max_offset());
	EXPECT_EQ(b.viewer->get_offset(), (int)b.scroll_value());

	// no sample: the buttons do nothing
	b.zoom->set_sample(Sample_ID());
	b.press(b.zoom->get_zoom_in_button());
	EXPECT_EQ(b.viewer->get_zoom(), 1000);
	b.shot("sample_viewer_zoom.bmp");
}

// The arrows show the voices as the player's last snapshot has them: the
// mixer's voices change under them only once a snapshot is published.
TEST(SampleViewerPositions, ArrowsOverPlayingVoices) {
	ViewerBench b;
	b.make(1000, true, false);
	Mixer_Soft mixer;
	Song song;
	Player player(&mixer, &song);
	SampleViewerPositions *strip = new SampleViewerPositions;
	strip->set_player(&player);
	strip->set_sample_viewer(b.viewer);
	b.h.place(strip, Rect(Point(AT.x, 0), Point(W, 10)));
	Sample_ID other = b.store.create(true, false, 1000);
	auto arrow_pixels = [&](int p_from, int p_to) {
		b.draw();
		return b.h.count_pixels(Rect(Point(AT.x + p_from, 0), Point(p_to - p_from, 10)), CENTER);
	};
	EXPECT_EQ(arrow_pixels(0, W), 0);

	mixer.setup_voice(3, b.id, 500);
	mixer.setup_voice(4, other, 200);
	ASSERT_EQ(mixer.get_voice_sample_pos(3), 500);
	EXPECT_EQ(arrow_pixels(0, W), 0); // nothing published yet
	player.publish_snapshot();
	EXPECT_GT(arrow_pixels(45, 56), 0);
	EXPECT_EQ(arrow_pixels(0, 45) + arrow_pixels(56, W), 0);
	b.shot("sample_viewer_positions.bmp");

	// at the first column the arrow is centred on x = 0, half outside
	mixer.stop_voice(3);
	mixer.setup_voice(3, b.id, 0);
	player.publish_snapshot();
	EXPECT_GT(arrow_pixels(0, 5), 0);
	EXPECT_EQ(arrow_pixels(5, W), 0);

	// a position past the shown part gets no arrow
	b.viewer->set_zoom(100);
	mixer.stop_voice(3);
	mixer.setup_voice(3, b.id, 500);
	player.publish_snapshot();
	EXPECT_EQ(arrow_pixels(0, W), 0);
}

// The picture the frames give, found frame by frame as the view defines it:
// a group runs from the frame after the last one drawn to the first frame
// whose column differs (or the last visible frame, drawn to the right
// edge), and its bar joins the previous group's extremes.
struct ColumnLook {
	int top = -1, bottom = -1;
	bool loop = false, selected = false;
};

std::vector<ColumnLook> look_from_frames(const std::vector<int16_t> &p_values, int p_channels, int p_channel, int p_offset,
		int p_visible, int p_w, int p_lane_h, int p_lb, int p_le, const SampleSelection &p_sel) {
	std::vector<ColumnLook> cols(p_w);
	auto y = [&](int p_v) { return (int)(((int64_t)(p_v + 32768) * p_lane_h) / 65536); };
	int prev_min = 0, prev_max = 0, cur_min = 32767, cur_max = -32768, c0 = 0;
	bool loop = false;
	for (int i = 0; i < p_visible; i++) {
		const int f = p_offset + i;
		const int v = p_values[(size_t)f * p_channels + p_channel];
		cur_min = std::min(cur_min, v);
		cur_max = std::max(cur_max, v);
		loop = loop || f == p_lb || f == p_le;
		const bool last = i == p_visible - 1;
		const int c = last ? p_w : (int)((int64_t)i * p_w / p_visible);
		if (c == c0 && !last)
			continue;
		for (int x = c0; x < c; x++) {
			cols[x].top = std::min(y(cur_min), y(prev_max));
			cols[x].bottom = std::max(y(cur_max), y(prev_min));
			cols[x].loop = loop;
			cols[x].selected = p_sel.is_active() && p_sel.get_min() <= f && f <= p_sel.get_max();
		}
		prev_min = cur_min;
		prev_max = cur_max;
		cur_min = 32767;
		cur_max = -32768;
		loop = false;
		c0 = c;
	}
	return cols;
}

// Every column of every lane as the frames give it; the first difference.
// (p_zoom: the thousandths given to the view)
::testing::AssertionResult drawn_as_the_frames_give(ViewerBench &b, int p_zoom = 1000) {
	b.draw();
	SampleManager &st = b.store;
	const int size = st.get_size(b.id);
	const int ch = st.is_stereo(b.id) ? 2 : 1;
	std::vector<int16_t> values((size_t)size * ch);
	if (st.read_frames(b.id, 0, size, values.data()))
		return ::testing::AssertionFailure() << "frames cannot be read";
	const int lane_h = H / ch;
	const int visible = (int)(size * (float)(p_zoom * 0.001));
	for (int l = 0; l < ch; l++) {
		std::vector<ColumnLook> cols = look_from_frames(values, ch, l, b.viewer->get_offset(), visible, W, lane_h,
				st.get_loop_begin(b.id), st.get_loop_end(b.id), b.sel);
		for (int x = 0; x < W; x++) {
			const ColumnLook &c = cols[x];
			const Color &bg = c.loop ? (c.selected ? LOOP_BG_SEL : LOOP_BG) : (c.selected ? BG_SEL : BG);
			const Color &fg = c.loop ? (c.selected ? LOOP_FG_SEL : LOOP_FG) : (c.selected ? FG_SEL : FG);
			const Color &center = c.selected ? CENTER_SEL : CENTER;
			std::string expect = c.top < 0 ? std::string(lane_h, 'b') : lane(lane_h, c.top, c.bottom, lane_h / 2);
			std::string got = b.column(x, l * lane_h, lane_h, bg, fg, center);
			if (got != expect)
				return ::testing::AssertionFailure() << "lane " << l << " column " << x << ": drawn " << got << ", frames give " << expect;
		}
	}
	return ::testing::AssertionSuccess();
}

// a wave that changes from block to block of the overview, with a few spikes
void fill_wave(SampleManager &p_store, Sample_ID p_id) {
	const int size = p_store.get_size(p_id);
	const int ch = p_store.is_stereo(p_id) ? 2 : 1;
	std::vector<int16_t> values((size_t)size * ch);
	for (int f = 0; f < size; f++) {
		for (int c = 0; c < ch; c++) {
			int v = (int)(20000 * std::sin(f * (0.0021 + 0.0007 * c)) * std::sin(f * 0.00013)) + (int)((int64_t)f * 7919 % 2001) - 1000;
			if (f % 4999 == 17)
				v = c ? -32768 : 32767;
			values[(size_t)f * ch + c] = (int16_t)v;
		}
	}
	p_store.write_frames(p_id, 0, size, values.data());
}

TEST(SampleViewer, OverviewDrawsWhatTheFramesGive) {
	const struct {
		const char *what;
		bool bits16, stereo;
		int len, zoom, offset;
	} views[] = {
		{ "whole 16-bit mono sample", true, false, 20000, 1000, 0 },
		{ "part of it from an offset inside a block", true, false, 20000, 377, 1234 },
		{ "8-bit stereo, whole", false, true, 15007, 1000, 0 },
		{ "8-bit stereo, columns just over a block", false, true, 15007, 450, 4003 },
		{ "zoomed in: a frame over several columns", true, true, 20000, 3, 10001 },
	};
	for (const auto &v : views) {
		SCOPED_TRACE(v.what);
		ViewerBench b;
		b.id = b.store.create(v.bits16, v.stereo, v.len);
		fill_wave(b.store, b.id);
		b.store.set_loop_begin(b.id, 4321);
		b.store.set_loop_end(b.id, 12345);
		b.sel.set_limit(v.len - 1);
		b.sel.set_begin(9000);
		b.sel.set_end(3000);
		b.sel.set_active(true);
		b.viewer->set_sample(b.id);
		b.viewer->set_zoom(v.zoom);
		b.viewer->set_offset(v.offset);
		EXPECT_TRUE(drawn_as_the_frames_give(b, v.zoom));
	}
}

// Every zoom the view takes, from an offset inside a block of the overview
// (as far as the zoom lets the view start there), on a sample whose length
// is no whole number of blocks.
TEST(SampleViewer, OverviewDrawsWhatTheFramesGiveAtEveryZoom) {
	const int FRAMES = 15007;
	ViewerBench b;
	b.id = b.store.create(false, true, FRAMES);
	fill_wave(b.store, b.id);
	b.store.set_loop_begin(b.id, 4321);
	b.store.set_loop_end(b.id, 12345);
	b.viewer->set_sample(b.id);
	for (int zoom = 1; zoom <= 1000; zoom++) {
		b.viewer->set_zoom(zoom);
		b.viewer->set_offset(64 * 37 + 5);
		ASSERT_TRUE(drawn_as_the_frames_give(b, zoom)) << "zoom " << zoom << ", offset " << b.viewer->get_offset();
	}
}

TEST(SampleViewer, OverviewDrawsWhatTheFramesGiveAfterEveryEdit) {
	const int FRAMES = 20000;
	for (const SampleEditRun &e : every_sample_edit(FRAMES)) {
		SCOPED_TRACE(SampleEditOps::get_command_name(e.command));
		ViewerBench b;
		b.id = b.store.create(true, true, FRAMES);
		fill_wave(b.store, b.id);
		b.store.set_loop_begin(b.id, 4321);
		b.store.set_loop_end(b.id, 12345);
		b.store.set_loop_type(b.id, SampleManager::LOOP_PING_PONG);
		SampleEditOps ops;
		ops.set_sample(b.id);
		ops.set_selection(&b.sel);
		b.sel.set_limit(FRAMES - 1);
		b.sel.set_begin(9000);
		b.sel.set_end(3000);
		b.sel.set_active(true);
		b.viewer->set_sample(b.id);
		if (e.command == SAMPLE_EDIT_PASTE)
			ops.run_command(SAMPLE_EDIT_COPY);
		ops.run_command(e.command, e.value);
		b.viewer->update();
		EXPECT_TRUE(drawn_as_the_frames_give(b));
	}
}

TEST(SampleViewer, DrawingAndDraggingHoldNoLongAudioLock) {
	const int FRAMES = 1 << 22;
	ViewerBench b;
	b.id = b.store.create(true, true, FRAMES);
	fill_wave(b.store, b.id);
	b.viewer->set_sample(b.id);
	FakeSoundDriver driver;
	SoundDriverManager::register_driver(&driver);
	AudioLockProbe::set_enabled(true);
	b.draw();
	b.h.drag(b.at(10), b.at(90), 1, 6);
	b.draw();
	int most_frames = AudioLockProbe::get_most_frames_in_a_hold();
	AudioLockProbe::set_enabled(false);
	EXPECT_TRUE(b.sel.is_active());
	EXPECT_EQ(most_frames, 0); // the picture comes from the overview, outside any hold
	EXPECT_EQ(driver.level, 0);
}

} // namespace
