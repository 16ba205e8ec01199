#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "gui/base/frame.h"
#include "gui/base/skin.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/drivers/painter_sdl.h"
#include "gui/drivers/timer_sdl.h"

// Opens a real 750 by 550 window on the X display (Xvfb in CI), draws framed
// boxes and text through the painter, saves the screen as a BMP and checks
// pixels of the saved image. Skips without a display.

using namespace GUI;

namespace {

const Color BACKGROUND(64, 72, 80);
const Color FRAME_LIGHT(200, 208, 216);
const Color FRAME_DARK(24, 28, 32);
const Color FACE(112, 120, 128);
const Color EDIT_FACE(16, 16, 24);
const Color TEXT(240, 240, 240);
const Color EDIT_TEXT(96, 255, 96);
const Color ACCENT(255, 200, 64);

Color pixel(SDL_Surface *p_image, int p_x, int p_y) {

	SDL_LockSurface(p_image);
	const Uint8 *at = (const Uint8 *)p_image->pixels + p_y * p_image->pitch + p_x * p_image->format->BytesPerPixel;
	Uint32 v = 0;
	for (int i = p_image->format->BytesPerPixel - 1; i >= 0; i--)
		v = (v << 8) | at[i];
	SDL_UnlockSurface(p_image);
	Uint8 r, g, b;
	SDL_GetRGB(v, p_image->format, &r, &g, &b);
	return Color(r, g, b);
}

::testing::AssertionResult near(const Color &p_a, const Color &p_b) {
	const int tol = 8; // 16-bit desktops keep 5 or 6 bits a channel
	if (abs(p_a.r - p_b.r) <= tol && abs(p_a.g - p_b.g) <= tol && abs(p_a.b - p_b.b) <= tol)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << (int)p_a.r << "," << (int)p_a.g << "," << (int)p_a.b << ") vs ("
										 << (int)p_b.r << "," << (int)p_b.g << "," << (int)p_b.b << ")";
}

int count_near(SDL_Surface *p_image, const Rect &p_area, const Color &p_color) {
	int n = 0;
	for (int y = p_area.y; y < p_area.y + p_area.h; y++)
		for (int x = p_area.x; x < p_area.x + p_area.w; x++)
			n += (bool)near(pixel(p_image, x, y), p_color);
	return n;
}

// a framed box with a caption, as a button or panel draws itself
void draw_framed(Painter &p, const StyleBox &p_box, const Rect &p_rect, const char *p_caption, const Color &p_text) {

	p.push_local_rect(p_rect);
	p.push_clip_rect(Rect(Point(), p_rect.get_size()));
	p.draw_stylebox(p_box, Point(), p_rect.get_size());
	int left = p.get_stylebox_margin(p_box, StyleBox::MARGIN_LEFT) + 4;
	int top = p.get_stylebox_margin(p_box, StyleBox::MARGIN_TOP);
	int inner_h = p_rect.h - top - p.get_stylebox_margin(p_box, StyleBox::MARGIN_BOTTOM);
	int baseline = top + (inner_h - p.get_font_height(0)) / 2 + p.get_font_ascent(0);
	p.draw_text(0, Point(left, baseline), String(p_caption), p_text);
	p.pop_clip_rect();
	p.pop_local_rect();
}

// SDL video on the X display; a busy X server may refuse a connection for a
// moment while other tests connect, so a few attempts are made
bool open_display() {

	setenv("SDL_VIDEODRIVER", "x11", 1); // the test runner selects the dummy driver
	for (int attempt = 0; attempt < 25; attempt++) {
		if (SDL_Init(SDL_INIT_VIDEO) == 0)
			return true;
		SDL_Delay(200);
	}
	return false;
}

// A widget that draws itself as a framed button face with its caption.
class CaptionWidget : public Widget {
	String caption;

public:
	Point compute_minimum_size() override {
		Painter *p = get_painter();
		const StyleBox &sb = get_stylebox(SB_BUTTON_NORMAL);
		int w = p->get_text_width(get_font(FONT_BUTTON), caption) + p->get_stylebox_min_size(sb, false).x + 8;
		int h = p->get_font_height(get_font(FONT_BUTTON)) + p->get_stylebox_min_size(sb, false).y + 6;
		return Point(w, h);
	}
	void draw(const Point &p_pos, const Point &p_size, const Rect &p_exposed) override {
		(void)p_pos;
		(void)p_exposed;
		Painter *p = get_painter();
		const StyleBox &sb = get_stylebox(SB_BUTTON_NORMAL);
		p->draw_stylebox(sb, Point(), p_size);
		FontID font = get_font(FONT_BUTTON);
		int y = (p_size.y - p->get_font_height(font)) / 2 + p->get_font_ascent(font);
		p->draw_text(font, Point(p->get_stylebox_margin(sb, StyleBox::MARGIN_LEFT) + 4, y), caption, get_color(COLOR_BUTTON_FONT));
	}
	explicit CaptionWidget(const char *p_caption) :
			caption(p_caption) {}
};

} // namespace

// The same, through the toolkit: a root window with a box of widgets, laid
// out and drawn by the window's update pass.
TEST(WindowSmoke, ToolkitTreeDrawsInARealWindow) {

	const char *display = getenv("DISPLAY");
	if (!display || !*display)
		GTEST_SKIP() << "no X display";
	if (!open_display())
		GTEST_SKIP() << "SDL cannot open the display: " << SDL_GetError();

	const SDL_VideoInfo *info = SDL_GetVideoInfo();
	ASSERT_NE(info, nullptr);
	SDL_Surface *screen = SDL_SetVideoMode(750, 550, info->vfmt->BitsPerPixel, SDL_RESIZABLE);
	ASSERT_NE(screen, nullptr) << SDL_GetError();

	PainterSDL *painter = new PainterSDL(screen);
	TimerSDL *timer = new TimerSDL;
	Skin *skin = new Skin;
	Window *root = new Window(painter, timer, skin);
	VBoxContainer *box = new VBoxContainer;
	root->set_root_frame(box);
	CaptionWidget *play = new CaptionWidget("Play song");
	CaptionWidget *stop = new CaptionWidget("Stop");
	box->add_frame(play);
	box->add_frame(stop);
	root->set_size(Point(750, 550));
	root->show();
	root->process_updates();

	// both widgets got a place, one below the other, as wide as the box
	Point play_pos = play->get_global_pos(), stop_pos = stop->get_global_pos();
	EXPECT_GT(play->get_size().y, 0);
	EXPECT_GT(stop_pos.y, play_pos.y);
	EXPECT_EQ(play->get_size().x, stop->get_size().x);

	SDL_Surface *shot = SDL_CreateRGBSurface(SDL_SWSURFACE, 750, 550, 24, 0xFF, 0xFF00, 0xFF0000, 0);
	ASSERT_NE(shot, nullptr);
	SDL_BlitSurface(screen, nullptr, shot, nullptr);
	const char *keep = getenv("PLUMO_SMOKE_TREE_BMP");
	const std::string path = keep ? std::string(keep) : std::string("/tmp/plumo_smoke_tree_") + std::to_string(getpid()) + ".bmp";
	ASSERT_EQ(SDL_SaveBMP(shot, path.c_str()), 0);
	SDL_FreeSurface(shot);
	SDL_Surface *image = SDL_LoadBMP(path.c_str());
	if (!keep)
		unlink(path.c_str());
	ASSERT_NE(image, nullptr);

	// the button face colour fills each widget, and its caption is drawn in the button font colour
	const StyleBox &face = skin->get_stylebox(SB_BUTTON_NORMAL);
	Rect play_area(play_pos, play->get_size());
	Color inside = pixel(image, play_area.x + play_area.w - 6, play_area.y + play_area.h / 2);
	EXPECT_TRUE(near(inside, face.color_center)) << "button face";
	EXPECT_GT(count_near(image, play_area, skin->get_color(COLOR_BUTTON_FONT)), 20) << "caption pixels";
	SDL_FreeSurface(image);

	delete root;
	delete skin;
	delete timer;
	delete painter;
	SDL_Quit();
}

TEST(WindowSmoke, RealWindowDrawsFramesAndText) {

	const char *display = getenv("DISPLAY");
	if (!display || !*display)
		GTEST_SKIP() << "no X display";

	if (!open_display())
		GTEST_SKIP() << "SDL cannot open the display: " << SDL_GetError();

	const SDL_VideoInfo *info = SDL_GetVideoInfo();
	ASSERT_NE(info, nullptr);
	SDL_Surface *screen = SDL_SetVideoMode(750, 550, info->vfmt->BitsPerPixel, SDL_RESIZABLE);
	ASSERT_NE(screen, nullptr) << SDL_GetError();
	char driver[32] = "";
	SDL_VideoDriverName(driver, sizeof(driver));
	EXPECT_STREQ(driver, "x11");

	PainterSDL *p = new PainterSDL(screen);
	p->set_window_title(String("Window smoke test"), String("smoke"));
	EXPECT_EQ(p->get_screen_size(), Point(750, 550));

	const StyleBox panel(2, BACKGROUND, FRAME_LIGHT, FRAME_DARK, true);
	const StyleBox button(1, FACE, FRAME_LIGHT, FRAME_DARK, false);
	const StyleBox pressed(1, FACE, FRAME_DARK, FRAME_LIGHT, false);
	const StyleBox edit(1, EDIT_FACE, FRAME_DARK, FRAME_LIGHT, false);

	p->reset_local_rects();
	p->reset_clip_rects();
	p->draw_fill_rect(Point(), Point(750, 550), BACKGROUND);

	draw_framed(*p, panel, Rect(10, 10, 730, 40), "Window smoke test: framed boxes and text", TEXT);
	draw_framed(*p, button, Rect(20, 70, 120, 24), "Play", TEXT);
	draw_framed(*p, pressed, Rect(150, 70, 120, 24), "Stop", TEXT);
	draw_framed(*p, edit, Rect(280, 70, 300, 24), "Song name: untitled.it", EDIT_TEXT);
	draw_framed(*p, panel, Rect(20, 110, 710, 150), "", TEXT);

	// every character of the built-in font
	p->push_local_rect(Rect(30, 120, 690, 130));
	for (int line = 0; line < 3; line++) {
		String chars;
		for (int c = 32 + line * 32; c < 64 + line * 32 && c < 127; c++)
			chars += (char16_t)c;
		p->draw_text(0, Point(0, 11 + line * 16), chars, TEXT);
	}
	p->draw_text(0, Point(0, 70), String("The quick brown fox jumps over the lazy dog. 0123456789"), ACCENT);
	p->draw_text(0, Point(0, 86), String("C-5 01 v64 A06 | D#4 .. ... ... | === ^^^ G08 Z7F"), EDIT_TEXT);
	p->draw_arrow(Point(600, 60), Point(12, 12), DOWN, ACCENT, true);
	p->draw_arrow(Point(620, 60), Point(12, 12), UP, ACCENT, true);
	p->pop_local_rect();

	// text that reads downwards, as side tabs draw it
	draw_framed(*p, button, Rect(20, 280, 24, 160), "", TEXT);
	p->draw_text(0, Point(28, 288), String("Instruments"), DOWN, TEXT);

	p->update_screen();
	SDL_PumpEvents();

	const char *keep = getenv("PLUMO_SMOKE_BMP");
	std::string path = keep && *keep ? std::string(keep) : ::testing::TempDir() + "window_smoke_" + std::to_string((long)getpid()) + ".bmp";
	ASSERT_EQ(SDL_SaveBMP(screen, path.c_str()), 0) << SDL_GetError();

	// the expected colours as this display holds them (8-bit desktops have a palette)
	auto held = [&](const Color &c) {
		Uint8 r, g, b;
		SDL_GetRGB(SDL_MapRGB(screen->format, c.r, c.g, c.b), screen->format, &r, &g, &b);
		return Color(r, g, b);
	};
	const Color frame_light = held(FRAME_LIGHT), frame_dark = held(FRAME_DARK), face = held(FACE);
	const Color edit_face = held(EDIT_FACE), background = held(BACKGROUND), text = held(TEXT);
	const Color edit_text = held(EDIT_TEXT), accent = held(ACCENT), inner_ring = held(Color(132, 140, 148));

	delete p;
	SDL_Quit();

	SDL_Surface *image = SDL_LoadBMP(path.c_str());
	ASSERT_NE(image, nullptr);
	if (!keep || !*keep)
		std::remove(path.c_str());
	EXPECT_EQ(image->w, 750);
	EXPECT_EQ(image->h, 550);

	// the blended panel frame: outer ring light, inner ring halfway to the face
	EXPECT_TRUE(near(pixel(image, 10, 10), frame_light));
	EXPECT_TRUE(near(pixel(image, 11, 11), inner_ring));
	EXPECT_TRUE(near(pixel(image, 739, 49), frame_dark));
	// the buttons: raised and sunk
	EXPECT_TRUE(near(pixel(image, 20, 70), frame_light));
	EXPECT_TRUE(near(pixel(image, 139, 93), frame_dark));
	EXPECT_TRUE(near(pixel(image, 150, 70), frame_dark));
	EXPECT_TRUE(near(pixel(image, 269, 93), frame_light));
	EXPECT_TRUE(near(pixel(image, 130, 75), face));
	EXPECT_TRUE(near(pixel(image, 570, 90), edit_face));
	EXPECT_TRUE(near(pixel(image, 5, 545), background));

	// captions drawn in their colours, inside their boxes only
	EXPECT_GT(count_near(image, Rect(21, 71, 118, 22), text), 20);
	EXPECT_GT(count_near(image, Rect(281, 71, 298, 22), edit_text), 100);
	EXPECT_EQ(count_near(image, Rect(0, 95, 750, 14), text), 0);
	EXPECT_GT(count_near(image, Rect(30, 120, 690, 130), accent), 200);
	// the downward text stays within its tab
	EXPECT_GT(count_near(image, Rect(21, 281, 22, 158), text), 100);
	EXPECT_EQ(count_near(image, Rect(45, 280, 20, 160), text), 0);

	SDL_FreeSurface(image);
}

TEST(WindowSmoke, FullscreenAndBack) {

	const char *display = getenv("DISPLAY");
	if (!display || !*display)
		GTEST_SKIP() << "no X display";
	if (!open_display())
		GTEST_SKIP() << "SDL cannot open the display: " << SDL_GetError();

	SDL_Surface *screen = SDL_SetVideoMode(750, 550, SDL_GetVideoInfo()->vfmt->BitsPerPixel, SDL_RESIZABLE);
	ASSERT_NE(screen, nullptr) << SDL_GetError();
	PainterSDL *p = new PainterSDL(screen);

	int modes = p->get_fullscreen_mode_count();
	if (modes == 0) {
		delete p;
		SDL_Quit();
		GTEST_SKIP() << "the display lists no fullscreen modes";
	}

	p->set_fullscreen(true, modes); // no such mode: nothing changes
	EXPECT_FALSE(p->is_fullscreen());
	EXPECT_EQ(p->get_screen_size(), Point(750, 550));

	Point mode = p->get_fullscreen_mode(0);
	p->set_fullscreen(true, 0);
	EXPECT_TRUE(p->is_fullscreen());
	EXPECT_EQ(p->get_screen_size(), mode);
	// drawing goes to the new screen, clip included
	p->reset_local_rects();
	p->set_clip_rect(true, Rect(0, 0, 4, 4));
	p->draw_fill_rect(Point(), p->get_screen_size(), Color(255, 255, 255));
	SDL_Surface *now = SDL_GetVideoSurface();
	ASSERT_NE(now, nullptr);
	auto raw = [&](int x, int y) {
		SDL_LockSurface(now);
		Uint32 v = 0;
		const Uint8 *at = (const Uint8 *)now->pixels + y * now->pitch + x * now->format->BytesPerPixel;
		for (int i = now->format->BytesPerPixel - 1; i >= 0; i--)
			v = (v << 8) | at[i];
		SDL_UnlockSurface(now);
		return v;
	};
	EXPECT_EQ(raw(3, 3), SDL_MapRGB(now->format, 255, 255, 255));
	EXPECT_NE(raw(5, 5), SDL_MapRGB(now->format, 255, 255, 255));
	p->draw_text(0, Point(10, 20), String("fullscreen"), Color(255, 255, 255));
	p->update_screen();

	// back to the window size from before, resizable
	p->set_fullscreen(false, 0);
	EXPECT_FALSE(p->is_fullscreen());
	EXPECT_EQ(p->get_screen_size(), Point(750, 550));
	now = SDL_GetVideoSurface();
	ASSERT_NE(now, nullptr);
	EXPECT_TRUE(now->flags & SDL_RESIZABLE);
	EXPECT_EQ(p->get_bitmap_size(0), Point(768, 13)); // bitmaps survive mode changes

	delete p;
	SDL_Quit();
}
