/*
 * Draws onto SDL surfaces and reads the pixels back, checking clipping, blending, bitmaps, text
 * and style boxes by position and by count. The parameterized fixture builds a surface of the
 * requested depth and a painter on it for each test. A typical check calls clear(), which also
 * drops leftover clip and local rects, then draws, then compares px() or count() with q(), the
 * colour as that depth stores it. Error messages are caught on standard output between capture()
 * and reported(). The final fixture uses a real SDL video surface, since captions and key repeat
 * belong to SDL's video state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/drivers/painter_sdl.h"

using namespace GUI;

namespace {

const Color BLACK(0, 0, 0);
const Color WHITE(255, 255, 255);
const Color RED(255, 0, 0);
const Color GREEN(0, 255, 0);
const Color BLUE(0, 0, 255);
const Color MAGENTA(255, 0, 255);

// An offscreen "screen" of the given depth; 8-bit ones get a 3-3-2 palette,
// which holds black, white and the pure primaries exactly.
SDL_Surface *make_surface(int p_bpp, int p_w, int p_h, Uint32 p_amask = 0) {

	Uint32 r = 0, g = 0, b = 0;
	// An 8-bit surface matches no case and keeps zero masks, because its colours come from the
	// palette set below.
	switch (p_bpp) {
		case 32:
		case 24:
			r = 0xff0000, g = 0xff00, b = 0xff;
			break;
		case 16:
			r = 0xf800, g = 0x07e0, b = 0x1f;
			break;
	}
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, p_w, p_h, p_bpp, r, g, b, p_amask);
	if (s && p_bpp == 8) {
		SDL_Color pal[256];
		for (int i = 0; i < 256; i++) {
			// The index is read as three red bits, three green and two blue, each scaled so that
			// its maximum gives 255. Index 224 has red 7, green 0 and blue 0, which is exactly
			// RED.
			pal[i].r = (Uint8)(((i >> 5) & 7) * 255 / 7);
			pal[i].g = (Uint8)(((i >> 2) & 7) * 255 / 7);
			pal[i].b = (Uint8)((i & 3) * 255 / 3);
			pal[i].unused = 0;
		}
		SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, pal, 0, 256);
	}
	return s;
}

// the colour a screen pixel shows (palette screens looked up)
Color shown(SDL_Surface *p_surface, int p_x, int p_y) {

	// At one byte per pixel sdl_surface_get_pixel returns the raw index as a grey, so the palette
	// lookup has to be done here.
	if (p_surface->format->BytesPerPixel != 1)
		return sdl_surface_get_pixel(p_surface, p_x, p_y);
	Uint8 v = ((Uint8 *)p_surface->pixels)[p_y * p_surface->pitch + p_x];
	Uint8 r, g, b;
	SDL_GetRGB(v, p_surface->format, &r, &g, &b);
	return Color(r, g, b);
}

::testing::AssertionResult near(const Color &p_a, const Color &p_b, int p_tol) {
	// The tolerance applies to each channel by itself; one channel too far off fails the
	// comparison even if the others match.
	if (abs(p_a.r - p_b.r) <= p_tol && abs(p_a.g - p_b.g) <= p_tol && abs(p_a.b - p_b.b) <= p_tol)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << (int)p_a.r << "," << (int)p_a.g << "," << (int)p_a.b << ") vs ("
										 << (int)p_b.r << "," << (int)p_b.g << "," << (int)p_b.b << ")";
}

std::string temp_path(const char *p_name) {
	// The process id keeps test processes that run at the same time from overwriting each other's
	// files.
	return ::testing::TempDir() + "painter_sdl_" + std::to_string((long)getpid()) + "_" + p_name;
}

class PainterSDLTest : public ::testing::TestWithParam<int> {
protected:
	SDL_Surface *screen = nullptr;
	PainterSDL *p = nullptr;
	std::string out;

	int W = 64, H = 48;

	void SetUp() override {
		screen = make_surface(GetParam(), W, H);
		// A fatal failure here keeps the test body from running, but TearDown() still runs, which
		// is why both pointers start as null.
		ASSERT_NE(screen, nullptr);
		p = new PainterSDL(screen);
		// A new painter has an empty local rect, and drawing is cut to that rect, so without this
		// reset nothing would appear.
		p->reset_local_rects();
		p->reset_clip_rects();
	}
	void TearDown() override {
		// The painter was built on the surface, so it goes before the surface does.
		delete p;
		SDL_FreeSurface(screen);
	}

	Color px(int x, int y) { return shown(screen, x, y); }
	// a colour as the screen holds it
	Color q(const Color &c) {
		// Mapping to a pixel value and back applies the loss of the format. At 16 bits a grey such
		// as 200 cannot be compared unrounded, and on a palette screen SDL picks the closest
		// entry.
		Uint8 r, g, b;
		SDL_GetRGB(SDL_MapRGB(screen->format, c.r, c.g, c.b), screen->format, &r, &g, &b);
		return Color(r, g, b);
	}
	void clear(const Color &c) {
		// Both resets must come before the fill, or a rect left pushed by an earlier step would
		// leave part of the old picture standing. Tests rely on this and often skip their own
		// pops.
		p->reset_clip_rects();
		p->reset_local_rects();
		p->draw_fill_rect(Point(0, 0), Point(W, H), c);
	}
	int count(const Color &c) {
		int n = 0;
		for (int y = 0; y < H; y++)
			for (int x = 0; x < W; x++)
				n += px(x, y) == q(c);
		// Colours that round to the same screen value are counted as one, so tests at low depth
		// need colours that stay apart.
		return n;
	}
	// a mask bitmap with the given rows of coverage
	BitmapID make_mask(int w, int h, const int *values) {
		// Type 0 makes a mask with one coverage value per pixel; type 1 makes a colour bitmap.
		BitmapID id = p->create_bitmap(Point(w, h), 0, false);
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++) {
				int v = values[y * w + x];
				// Equal channels make the stored coverage v itself.
				p->set_bitmap_pixel(id, Point(x, y), Color(v, v, v), 255);
			}
		return id;
	}
	void capture() { testing::internal::CaptureStdout(); }
	bool reported(const char *p_text) {
		// Fetching the text also ends the capture, so this works once per capture(). The text
		// stays in out, where a test can search it again or print it on failure.
		out = testing::internal::GetCapturedStdout();
		return out.find(p_text) != std::string::npos;
	}
};

class PainterSDLColorTest : public PainterSDLTest {}; // 32 and 16 bits
class PainterSDLDepthTest : public PainterSDLTest {}; // every depth

} // namespace

// Each TEST_P body runs once per listed depth, with its own screen and painter.
INSTANTIATE_TEST_SUITE_P(Depths, PainterSDLColorTest, ::testing::Values(32, 16));
INSTANTIATE_TEST_SUITE_P(Depths, PainterSDLDepthTest, ::testing::Values(32, 24, 16, 8));

TEST_P(PainterSDLColorTest, BuiltInFontAndStartState) {

	EXPECT_EQ(p->get_key_repeat_delay(), 500);
	EXPECT_EQ(p->get_key_repeat_interval(), 30);
	ASSERT_TRUE(p->is_font_valid(0));
	EXPECT_EQ(p->get_font_height(0), 13);
	EXPECT_EQ(p->get_font_ascent(0), 11);
	EXPECT_EQ(p->get_font_descent(0), 2);
	for (char16_t c = 32; c < 128; c++)
		EXPECT_EQ(p->get_char_width(0, c), 8) << (int)c;
	EXPECT_FALSE(p->has_glyph(0, 31));
	EXPECT_FALSE(p->has_glyph(0, 128));
	EXPECT_TRUE(p->has_glyph(0, 127));
	// Five characters of 8 pixels each.
	EXPECT_EQ(p->get_text_width(0, String("Hello")), 40);

	// bitmap 0 is the glyph image: a mask, blank for the space, inked for the rest
	ASSERT_TRUE(p->is_bitmap_valid(0));
	// The 96 characters from 32 to 127 stand side by side, 8 pixels each: 96 * 8 = 768. 'H' is
	// code 72, so its cell starts at (72 - 32) * 8 = 320.
	EXPECT_EQ(p->get_bitmap_size(0), Point(768, 13));
	for (int k = 0; k < 96; k++) {
		int ink = 0;
		for (int y = 0; y < 13; y++)
			for (int x = 0; x < 8; x++) {
				Color c = p->get_bitmap_pixel(0, Point(k * 8 + x, y));
				EXPECT_TRUE(c == BLACK || c == WHITE);
				ink += c == WHITE;
			}
		if (k == 0)
			EXPECT_EQ(ink, 0);
		else
			EXPECT_GT(ink, 0) << "character " << 32 + k;
	}
	// capitals stand on the baseline, descenders go below it
	auto ink_rows = [&](char c, int &top, int &bottom) {
		// Both start outside the cell, so the first inked row replaces them, and a blank glyph
		// would leave top greater than bottom.
		top = 13, bottom = -1;
		for (int y = 0; y < 13; y++)
			for (int x = 0; x < 8; x++)
				if (p->get_bitmap_pixel(0, Point((c - 32) * 8 + x, y)) == WHITE) {
					top = std::min(top, y);
					bottom = std::max(bottom, y);
				}
	};
	int top, bottom;
	ink_rows('H', top, bottom);
	// With an ascent of 11, rows 0 to 10 lie above the baseline and the two descent rows are 11
	// and 12.
	EXPECT_EQ(bottom, 10);
	ink_rows('g', top, bottom);
	EXPECT_GT(bottom, 10);
	EXPECT_LE(bottom, 12);

	// no clip, local rect empty until the window sets one
	PainterSDL fresh(screen);
	// The fixture has already reset its own painter, so the initial state can be seen only on a
	// second one, here sharing the same surface.
	EXPECT_FALSE(fresh.has_clip_rect());
	EXPECT_EQ(fresh.get_local_rect(), Rect());
	EXPECT_EQ(fresh.get_screen_size(), Point(W, H));
	EXPECT_FALSE(fresh.is_fullscreen());
}

TEST_P(PainterSDLColorTest, FillsCutToLocalRectClipAndScreen) {

	clear(BLACK);
	p->draw_fill_rect(Point(10, 10), Point(5, 4), RED);
	EXPECT_EQ(px(10, 10), q(RED));
	EXPECT_EQ(px(14, 13), q(RED));
	EXPECT_EQ(px(15, 13), q(BLACK));
	EXPECT_EQ(px(14, 14), q(BLACK));
	EXPECT_EQ(count(RED), 20);

	// positions are local; what is drawn stays inside the local rect
	clear(BLACK);
	p->push_local_rect(Rect(20, 20, 10, 8));
	// Local (-5, -5) is screen (15, 15), and the fill would reach far past the local rect; only
	// its 10 * 8 = 80 pixels may change.
	p->draw_fill_rect(Point(-5, -5), Point(100, 100), GREEN);
	EXPECT_EQ(count(GREEN), 80);
	EXPECT_EQ(px(20, 20), q(GREEN));
	EXPECT_EQ(px(29, 27), q(GREEN));
	EXPECT_EQ(px(30, 27), q(BLACK));

	// clip pushed in local coordinates
	p->push_clip_rect(Rect(2, 3, 4, 2));
	// The pushed clip is stored in screen coordinates: (20 + 2, 20 + 3) = (22, 23).
	EXPECT_EQ(p->get_clip_rect(), Rect(22, 23, 4, 2));
	p->draw_fill_rect(Point(0, 0), Point(10, 8), BLUE);
	EXPECT_EQ(count(BLUE), 8);
	EXPECT_EQ(px(22, 23), q(BLUE));
	EXPECT_EQ(px(25, 24), q(BLUE));
	p->pop_clip_rect();
	EXPECT_FALSE(p->has_clip_rect());
	p->pop_local_rect();

	// negative sizes draw nothing, and so does a zero size
	clear(BLACK);
	p->draw_fill_rect(Point(5, 5), Point(-3, 4), RED);
	p->draw_fill_rect(Point(5, 5), Point(0, 4), RED);
	EXPECT_EQ(count(BLACK), W * H);

	// the base form with a clip
	p->draw_fill_rect(Point(0, 0), Point(10, 10), RED, Rect(8, 8, 10, 10));
	// The fill covers 0 to 9 on both axes and the clip starts at 8, which leaves a 2 by 2 overlap.
	EXPECT_EQ(count(RED), 4);
}

TEST_P(PainterSDLColorTest, EmptyClipDrawsNothing) {

	clear(BLACK);
	// A clip of zero size is still a clip. If it were taken for "no clip", each of the draws below
	// would reach the screen.
	p->set_clip_rect(true, Rect(10, 10, 0, 0));
	EXPECT_TRUE(p->has_clip_rect());
	p->draw_fill_rect(Point(0, 0), Point(W, H), RED);
	p->draw_rect(Point(0, 0), Point(W, H), RED);
	const int mask_values[] = { 255, 255, 255, 255 };
	BitmapID mask = make_mask(2, 2, mask_values);
	p->draw_bitmap(mask, Point(10, 10), RED);
	p->draw_bitmap(mask, Point(10, 10), DOWN, RED);
	BitmapID color = p->create_bitmap(Point(4, 4), 1, false);
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 4; x++)
			p->set_bitmap_pixel(color, Point(x, y), RED, 255);
	p->draw_bitmap(color, Point(10, 10));
	p->draw_text(0, Point(10, 20), String("Hello"), RED);
	EXPECT_EQ(count(BLACK), W * H);

	// a clip pushed wholly outside the local rect is empty too
	p->reset_clip_rects();
	p->push_local_rect(Rect(0, 0, 20, 20));
	// The local rect ends at 20 and this clip starts at 30, so their intersection is empty and
	// must block the fill rather than be dropped.
	p->push_clip_rect(Rect(30, 30, 5, 5));
	p->draw_fill_rect(Point(0, 0), Point(20, 20), RED);
	EXPECT_EQ(count(BLACK), W * H);
	p->pop_clip_rect();
	p->draw_fill_rect(Point(0, 0), Point(20, 20), RED);
	// With the clip popped, the same fill covers the whole local rect: 20 * 20 = 400.
	EXPECT_EQ(count(RED), 400);

	// a clip off the screen
	clear(BLACK);
	p->set_clip_rect(true, Rect(1000, 1000, 50, 50));
	p->draw_fill_rect(Point(0, 0), Point(W, H), RED);
	EXPECT_EQ(count(BLACK), W * H);
}

TEST_P(PainterSDLColorTest, FarAwayFillsDoNotWrapOntoTheScreen) {

	clear(BLACK);
	// beyond SDL's 16-bit rectangle fields
	p->draw_fill_rect(Point(65536 + 5, 5), Point(10, 10), RED);
	// SDL_Rect holds positions in 16 bits, where 65536 + 5 becomes 5. A fill that was not cut
	// beforehand would appear at row 5.
	p->draw_fill_rect(Point(5, 65536 + 5), Point(10, 10), RED);
	p->draw_fill_rect(Point(-65536 + 5, 5), Point(10, 10), RED);
	p->draw_fill_rect(Point(5, 5), Point(65536 + 2, 0), RED);
	// The right edge, 2147483000 + 2000000, is larger than an int can hold, so the cut cannot rely
	// on a plain int sum.
	p->draw_fill_rect(Point(2147483000, 5), Point(2000000, 10), RED);
	EXPECT_EQ(count(BLACK), W * H);

	// a huge fill covers exactly the screen
	p->draw_fill_rect(Point(-100000, -100000), Point(200000, 200000), GREEN);
	EXPECT_EQ(count(GREEN), W * H);

	// the same for a huge local rect origin
	clear(BLACK);
	// Here it is the move from local to screen coordinates that passes the int limit: 2147483000 +
	// 1000 is more than 2147483647.
	p->set_local_rect(Rect(2147483000, 0, 100, 100));
	p->draw_fill_rect(Point(1000, 0), Point(10, 10), RED);
	EXPECT_EQ(count(BLACK), W * H);
}

TEST_P(PainterSDLColorTest, DrawRectOutline) {

	clear(BLACK);
	p->draw_rect(Point(2, 3), Point(6, 4), RED);
	// The top and bottom rows have 6 pixels each and the sides add the 2 rows between them, so
	// corners count once: 12 + 4 = 16.
	EXPECT_EQ(count(RED), 2 * 6 + 2 * 2);
	for (int x = 2; x < 8; x++) {
		EXPECT_EQ(px(x, 3), q(RED));
		EXPECT_EQ(px(x, 6), q(RED));
	}
	for (int y = 3; y < 7; y++) {
		EXPECT_EQ(px(2, y), q(RED));
		EXPECT_EQ(px(7, y), q(RED));
	}
	EXPECT_EQ(px(4, 4), q(BLACK));
	// A zero width must not leave a stray vertical line.
	p->draw_rect(Point(20, 20), Point(0, 5), GREEN);
	EXPECT_EQ(count(GREEN), 0);
}

TEST_P(PainterSDLColorTest, CreateBitmapLimitsAndReuse) {

	// Sizes below 1 and types other than 0 and 1 are refused with -1, and no slot is used up, as
	// the numbering from 1 below shows.
	EXPECT_EQ(p->create_bitmap(Point(0, 10), 0, false), -1);
	EXPECT_EQ(p->create_bitmap(Point(10, -1), 1, false), -1);
	EXPECT_EQ(p->create_bitmap(Point(10, 10), 2, false), -1);
	EXPECT_EQ(p->create_bitmap(Point(10, 10), -1, false), -1);

	// slot 0 holds the font image; the rest can be filled
	for (int i = 1; i < PainterSDL::MAX_BITMAPS; i++)
		ASSERT_EQ(p->create_bitmap(Point(1, 1), i & 1, false), i);
	EXPECT_EQ(p->create_bitmap(Point(1, 1), 0, false), -1);
	// With the table full, erasing 77 makes it the only free slot, so the next creation has to
	// return that id, with the new size in place of 1 by 1.
	p->erase_bitmap(77);
	EXPECT_FALSE(p->is_bitmap_valid(77));
	p->erase_bitmap(77); // ignored
	p->erase_bitmap(-1);
	p->erase_bitmap(4096);
	EXPECT_EQ(p->create_bitmap(Point(3, 2), 1, true), 77);
	EXPECT_EQ(p->get_bitmap_size(77), Point(3, 2));

	capture();
	EXPECT_EQ(p->get_bitmap_size(4096), Point(0, 0));
	EXPECT_TRUE(reported("ERROR: at gui/drivers/painter_sdl.cpp:")) << out;
	EXPECT_NE(out.find("Invalid BitmapID"), std::string::npos) << out;
	EXPECT_FALSE(p->is_bitmap_valid(-1));
	EXPECT_FALSE(p->is_bitmap_valid(4096));
}

TEST_P(PainterSDLColorTest, BitmapPixels) {

	BitmapID mask = p->create_bitmap(Point(4, 3), 0, false);
	ASSERT_GE(mask, 0);
	EXPECT_EQ(p->get_bitmap_pixel(mask, Point(1, 1)), BLACK); // created blank
	// A mask keeps one value per pixel and reads it back as a grey; here (30 + 60 + 90) / 3 = 60.
	p->set_bitmap_pixel(mask, Point(1, 1), Color(30, 60, 90), 255);
	EXPECT_EQ(p->get_bitmap_pixel(mask, Point(1, 1)), Color(60, 60, 60));
	p->set_bitmap_pixel(mask, Point(4, 1), WHITE, 255); // outside: nothing
	p->set_bitmap_pixel(mask, Point(-1, 0), WHITE, 255);
	EXPECT_EQ(p->get_bitmap_pixel(mask, Point(4, 1)), BLACK);
	EXPECT_EQ(p->get_bitmap_pixel(mask, Point(0, -1)), BLACK);
	EXPECT_EQ(p->get_bitmap_pixel(999, Point(0, 0)), BLACK);
	p->set_bitmap_pixel(999, Point(0, 0), WHITE, 255);

	BitmapID alpha = p->create_bitmap(Point(2, 2), 1, true);
	p->set_bitmap_pixel(alpha, Point(0, 1), Color(10, 200, 30), 128);
	// The colour comes back unscaled although its alpha is 128, so alpha is kept beside the colour
	// and not multiplied into it.
	EXPECT_EQ(p->get_bitmap_pixel(alpha, Point(0, 1)), Color(10, 200, 30));

	// the screen's own format: exact for colours it can hold
	BitmapID color = p->create_bitmap(Point(2, 2), 1, false);
	p->set_bitmap_pixel(color, Point(1, 0), BLUE, 255);
	EXPECT_EQ(p->get_bitmap_pixel(color, Point(1, 0)), q(BLUE));
}

TEST_P(PainterSDLColorTest, ColorBitmapBlitsCutAndKeyed) {

	// 4x3 colour bitmap: red, with a magenta (keyed) pixel at (1, 1)
	BitmapID bmp = p->create_bitmap(Point(4, 3), 1, false);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 4; x++)
			p->set_bitmap_pixel(bmp, Point(x, y), (x == 1 && y == 1) ? MAGENTA : RED, 255);

	clear(GREEN);
	p->draw_bitmap(bmp, Point(5, 6));
	// Of the 4 * 3 = 12 pixels, the keyed one is left out.
	EXPECT_EQ(count(RED), 11);
	EXPECT_EQ(px(5, 6), q(RED));
	EXPECT_EQ(px(8, 8), q(RED));
	EXPECT_EQ(px(6, 7), q(GREEN)); // the colour key shows through

	// a source reaching past the right edge is drawn up to that edge only
	clear(GREEN);
	// Source columns 2 to 11 meet the bitmap only in columns 2 and 3, which land at x = 10 and 11:
	// 2 * 3 = 6 pixels.
	p->draw_bitmap_rect(bmp, Point(10, 10), Rect(2, 0, 10, 3));
	EXPECT_EQ(count(RED), 6);
	EXPECT_EQ(px(11, 12), q(RED));
	EXPECT_EQ(px(12, 10), q(GREEN));
	// and one that starts left of the bitmap lands where its pixels are
	clear(GREEN);
	// Bitmap pixel (0, 0) is source pixel (2, 1), so it lands at (12, 11). Columns 0 and 1 over
	// three rows give 6 pixels, less the keyed one at (13, 12).
	p->draw_bitmap_rect(bmp, Point(10, 10), Rect(-2, -1, 4, 4));
	EXPECT_EQ(count(RED), 2 * 3 - 1);
	EXPECT_EQ(px(12, 11), q(RED));
	EXPECT_EQ(px(13, 12), q(GREEN)); // (1, 1) is keyed
	EXPECT_EQ(px(11, 11), q(GREEN));

	// local rect and clip cut the blit
	clear(GREEN);
	p->push_local_rect(Rect(20, 20, 2, 10));
	p->draw_bitmap(bmp, Point(0, 0));
	// The local rect lets through columns 0 and 1 of three rows, and one of those 6 pixels is
	// keyed.
	EXPECT_EQ(count(RED), 5);
	clear(GREEN);
	// clear() has dropped the local rect, so it is pushed again before the clip, whose position is
	// relative to it.
	p->push_local_rect(Rect(20, 20, 2, 10));
	p->push_clip_rect(Rect(0, 0, 10, 1));
	p->draw_bitmap(bmp, Point(0, 0));
	EXPECT_EQ(count(RED), 2);
	EXPECT_EQ(px(20, 20), q(RED));
	EXPECT_EQ(px(21, 20), q(RED));

	// off the screen
	clear(GREEN);
	p->draw_bitmap(bmp, Point(W - 2, H - 1));
	// Two columns and one row are left on the screen.
	EXPECT_EQ(count(RED), 2);
	p->draw_bitmap(bmp, Point(-100000, 5));
	// Kept in 16 bits, this x would wrap to 5 and put the bitmap on the screen.
	p->draw_bitmap(bmp, Point(65536 + 5, 5));
	EXPECT_EQ(count(RED), 2);

	// tiled over a rect, aligned to the origin
	clear(GREEN);
	BitmapID tile = p->create_bitmap(Point(2, 1), 1, false);
	p->set_bitmap_pixel(tile, Point(0, 0), RED, 255);
	p->set_bitmap_pixel(tile, Point(1, 0), BLUE, 255);
	// The tile column is (x - 11) modulo 2. At x = 10 that is -1, which has to wrap to column 1,
	// the blue one, rather than stay negative.
	p->draw_tiled_bitmap(tile, Rect(10, 10, 5, 2), Point(11, 0));
	EXPECT_EQ(px(10, 10), q(BLUE));
	EXPECT_EQ(px(11, 10), q(RED));
	EXPECT_EQ(px(12, 10), q(BLUE));
	EXPECT_EQ(px(14, 11), q(BLUE));
	EXPECT_EQ(px(15, 11), q(GREEN));
	EXPECT_EQ(count(RED) + count(BLUE), 10);
	p->draw_tiled_bitmap(tile, Rect(30, 30, 4, 1));
	EXPECT_EQ(px(30, 30), q(RED));
	EXPECT_EQ(px(33, 30), q(BLUE));
}

TEST_P(PainterSDLColorTest, LoadedBitmaps) {

	// a 24-bit BMP with a magenta pixel
	SDL_Surface *img = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 24, 0xff0000, 0xff00, 0xff, 0);
	ASSERT_NE(img, nullptr);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 3; x++)
			sdl_surface_put_pixel(img, x, y, (x == 1 && y == 0) ? MAGENTA : BLUE, 255);
	std::string path24 = temp_path("24.bmp");
	ASSERT_EQ(SDL_SaveBMP(img, path24.c_str()), 0);
	SDL_FreeSurface(img);

	BitmapID b24 = p->load_bitmap(String(path24.c_str()));
	ASSERT_GE(b24, 0);
	EXPECT_EQ(p->get_bitmap_size(b24), Point(3, 2));
	clear(GREEN);
	p->draw_bitmap(b24, Point(1, 1));
	// Five of the six pixels show; the magenta one at (1, 0) is keyed after loading too, and (2,
	// 1) keeps the background.
	EXPECT_EQ(count(BLUE), 5);
	EXPECT_EQ(px(2, 1), q(GREEN));
	std::remove(path24.c_str());

	// an 8-bit BMP is an alpha mask: its palette grey is the coverage,
	// drawn in the caller's colour
	SDL_Surface *grey = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 1, 8, 0, 0, 0, 0);
	ASSERT_NE(grey, nullptr);
	// The palette is deliberately out of brightness order: index 0 is white and index 1 black.
	// Taking the index itself for the coverage would fail the checks below.
	SDL_Color pal[3] = { { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, { 128, 128, 128, 0 } };
	SDL_SetPalette(grey, SDL_LOGPAL, pal, 0, 3);
	Uint8 *pix = (Uint8 *)grey->pixels;
	pix[0] = 1, pix[1] = 2, pix[2] = 0; // black, grey, white
	std::string path8 = temp_path("8.bmp");
	ASSERT_EQ(SDL_SaveBMP(grey, path8.c_str()), 0);
	SDL_FreeSurface(grey);

	BitmapID b8 = p->load_bitmap(String(path8.c_str()));
	ASSERT_GE(b8, 0);
	EXPECT_EQ(p->get_bitmap_pixel(b8, Point(0, 0)), Color(0, 0, 0));
	EXPECT_EQ(p->get_bitmap_pixel(b8, Point(1, 0)), Color(128, 128, 128));
	EXPECT_EQ(p->get_bitmap_pixel(b8, Point(2, 0)), Color(255, 255, 255));
	clear(WHITE);
	p->draw_bitmap(b8, Point(4, 4), RED);
	EXPECT_EQ(px(4, 4), q(WHITE));
	// Coverage 128 of red over white leaves green and blue at about 255 - 128 = 127; the margin of
	// 8 allows for the 16-bit screen.
	EXPECT_TRUE(near(px(5, 4), Color(255, 127, 127), 8));
	EXPECT_EQ(px(6, 4), q(RED));
	std::remove(path8.c_str());

	EXPECT_EQ(p->load_bitmap(String(temp_path("missing.bmp").c_str())), -1);
	std::string junk = temp_path("junk.bmp");
	FILE *f = fopen(junk.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	// The text starts with the two letters that mark a BMP file, so refusing it takes more than a
	// look at the signature.
	fputs("BM this is not an image", f);
	fclose(f);
	EXPECT_EQ(p->load_bitmap(String(junk.c_str())), -1);
	std::remove(junk.c_str());

	// the same from the bytes of the file, read by the caller
	std::string bytes_path = temp_path("from_bytes.bmp");
	SDL_Surface *small = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 24, 0xff0000, 0xff00, 0xff, 0);
	ASSERT_NE(small, nullptr);
	ASSERT_EQ(SDL_SaveBMP(small, bytes_path.c_str()), 0);
	SDL_FreeSurface(small);
	std::vector<uint8_t> bytes;
	f = fopen(bytes_path.c_str(), "rb");
	ASSERT_NE(f, nullptr);
	// The result of fgetc is held in an int so that a byte of 255 is not mistaken for EOF.
	for (int c; (c = fgetc(f)) != EOF;)
		bytes.push_back((uint8_t)c);
	fclose(f);
	std::remove(bytes_path.c_str());
	BitmapID from_bytes = p->load_bitmap_from_memory(bytes.data(), (int)bytes.size());
	ASSERT_GE(from_bytes, 0);
	EXPECT_EQ(p->get_bitmap_size(from_bytes), Point(2, 2));
	const uint8_t junk_bytes[] = "BM this is not an image";
	EXPECT_EQ(p->load_bitmap_from_memory(junk_bytes, sizeof(junk_bytes)), -1);
	// Ten bytes do not even hold the 14-byte BMP file header.
	EXPECT_EQ(p->load_bitmap_from_memory(bytes.data(), 10), -1); // cut short
	EXPECT_EQ(p->load_bitmap_from_memory(nullptr, 0), -1);
}

TEST_P(PainterSDLDepthTest, GlyphMasksBlendTheTint) {

	// Red over white changes only green and blue, which should come out near 255 minus the
	// coverage: 64 gives 191, 128 gives 127 and 192 gives 63.
	const int values[] = { 0, 64, 128, 192, 255 };
	BitmapID mask = make_mask(5, 1, values);
	clear(WHITE);
	p->draw_bitmap(mask, Point(3, 3), RED);
	// The margins follow the colour steps of each depth. The 3-3-2 palette has blue steps of 85,
	// so rounding can be off by about 43; five-bit channels have steps of about 8; full depth
	// needs room only for blend rounding.
	int tol = GetParam() == 8 ? 45 : (GetParam() == 16 ? 9 : 2);
	EXPECT_EQ(px(3, 3), q(WHITE));
	EXPECT_TRUE(near(px(4, 3), Color(255, 191, 191), tol));
	EXPECT_TRUE(near(px(5, 3), Color(255, 127, 127), tol));
	EXPECT_TRUE(near(px(6, 3), Color(255, 63, 63), tol));
	EXPECT_EQ(px(7, 3), q(RED));
	EXPECT_EQ(px(8, 3), q(WHITE));
	EXPECT_EQ(px(2, 3), q(WHITE));
	// intermediate values go one way only: from white to red
	EXPECT_GT(px(4, 3).g, px(5, 3).g);
	// The margins at 8 bits are wide enough to hide two coverages swapped, which this strict order
	// rules out.
	EXPECT_GT(px(5, 3).g, px(6, 3).g);

	// text over white: pure colour on ink, the background elsewhere
	clear(WHITE);
	p->draw_text(0, Point(10, 20), String("Hi|"), BLUE);
	// The exact count depends on the glyph shapes, so only a lower bound is set; the next check
	// ensures that each remaining pixel is untouched background.
	EXPECT_GT(count(BLUE), 20);
	EXPECT_EQ(count(BLUE) + count(WHITE), W * H); // the built-in font is pure ink
	// Ink has to stay within three 8-pixel cells, x from 10 to 33, and within 11 rows above and 2
	// below the baseline at 20.
	for (int y = 0; y < H; y++)
		for (int x = 0; x < W; x++)
			if (px(x, y) == BLUE) {
				EXPECT_GE(x, 10);
				EXPECT_LT(x, 34);
				EXPECT_GE(y, 20 - 11);
				EXPECT_LT(y, 20 + 2);
			}
	// an 'H' has its two stems on rows 2-10 of the cell
	EXPECT_EQ(px(11, 20 - 11 + 2), q(BLUE));
	EXPECT_EQ(px(11, 20 - 11 + 10), q(BLUE));
	EXPECT_EQ(px(11, 20 - 11 + 11), q(WHITE));
}

TEST_P(PainterSDLDepthTest, ColorBitmapsStayColorBitmaps) {

	// whatever the screen depth, a colour bitmap is blitted with its key
	BitmapID bmp = p->create_bitmap(Point(3, 1), 1, false);
	ASSERT_GE(bmp, 0);
	p->set_bitmap_pixel(bmp, Point(0, 0), RED, 255);
	p->set_bitmap_pixel(bmp, Point(1, 0), MAGENTA, 255);
	p->set_bitmap_pixel(bmp, Point(2, 0), BLUE, 255);
	clear(GREEN);
	// The WHITE tint has no effect on a colour bitmap; red and blue come out as stored.
	p->draw_bitmap(bmp, Point(4, 4), WHITE);
	EXPECT_EQ(px(4, 4), q(RED));
	EXPECT_EQ(px(5, 4), q(GREEN));
	EXPECT_EQ(px(6, 4), q(BLUE));

	// and one with an alpha channel is blended by it
	BitmapID alpha = p->create_bitmap(Point(2, 1), 1, true);
	p->set_bitmap_pixel(alpha, Point(0, 0), RED, 255);
	p->set_bitmap_pixel(alpha, Point(1, 0), RED, 0);
	clear(GREEN);
	p->draw_bitmap(alpha, Point(4, 4));
	EXPECT_TRUE(near(px(4, 4), q(RED), 2)); // SDL's blend is off by one at full alpha
	// Alpha 0 leaves the background as it was.
	EXPECT_EQ(px(5, 4), q(GREEN));
}

TEST(PainterSDLBlend, AlphaChannelWithoutOverflow) {

	// a screen with an alpha channel in the top byte
	SDL_Surface *s = make_surface(32, 8, 2, 0xff000000);
	ASSERT_NE(s, nullptr);
	ASSERT_EQ(s->format->Amask, 0xff000000u);
	{
		// The inner block destroys the painter before the surface is freed.
		PainterSDL p(s);
		p.reset_local_rects();
		// Starting at alpha 0 while black paint is opaque makes alpha rise as the colours fall, so
		// a blend that skipped the top byte or let it overflow would be noticed.
		SDL_FillRect(s, nullptr, 0x00ffffff); // white, alpha 0
		const int values[] = { 128, 255, 1 };
		BitmapID mask = p.create_bitmap(Point(3, 1), 0, false);
		for (int i = 0; i < 3; i++)
			p.set_bitmap_pixel(mask, Point(i, 0), Color(values[i], values[i], values[i]), 255);
		p.draw_bitmap(mask, Point(0, 0), Color(0, 0, 0));
		Uint32 *row = (Uint32 *)s->pixels;
		EXPECT_EQ(row[0], 0x7f7f7f7fu) << std::hex << row[0]; // halfway on every channel
		// Full coverage gives exactly the opaque tint, with no rounding left over.
		EXPECT_EQ(row[1], 0xff000000u) << std::hex << row[1];
		// Coverage 1 lowers each white channel by one step to 0xfe, while the alpha gained is too
		// small to show.
		EXPECT_EQ(row[2] >> 24, 0u) << std::hex << row[2];
		EXPECT_EQ(row[2] & 0xffffff, 0xfefefeu) << std::hex << row[2];
		// This pixel lies just past the three-pixel mask and must stay unchanged.
		EXPECT_EQ(row[3], 0x00ffffffu);
	}
	SDL_FreeSurface(s);
}

TEST_P(PainterSDLColorTest, MaskCutToLocalRectClipAndSource) {

	const int values[] = { 255, 255, 255, 255, 255, 255, 255, 255, 255 };
	BitmapID mask = make_mask(3, 3, values);

	clear(BLACK);
	p->push_local_rect(Rect(10, 10, 2, 2));
	// The mask's first column falls left of the local rect; columns 1 and 2 of rows 0 and 1
	// remain.
	p->draw_bitmap(mask, Point(-1, 0), RED);
	EXPECT_EQ(count(RED), 4);
	EXPECT_EQ(px(10, 10), q(RED));
	EXPECT_EQ(px(11, 11), q(RED));
	p->pop_local_rect();

	clear(BLACK);
	// The mask covers 4 to 6 on both axes, and the clip keeps column 5 from row 5 on, which leaves
	// two pixels.
	p->set_clip_rect(true, Rect(5, 5, 1, 10));
	p->draw_bitmap(mask, Point(4, 4), RED);
	EXPECT_EQ(count(RED), 2);
	EXPECT_EQ(px(5, 5), q(RED));
	EXPECT_EQ(px(5, 6), q(RED));
	p->set_clip_rect(false, Rect());

	// a source larger than the mask reads only the mask
	clear(BLACK);
	// Mask pixel (0, 0) is source pixel (2, 3) and lands at (22, 23); the last one, (2, 2), lands
	// at (24, 25).
	p->draw_bitmap_rect(mask, Point(20, 20), Rect(-2, -3, 10, 10), RED);
	EXPECT_EQ(count(RED), 9);
	EXPECT_EQ(px(22, 23), q(RED));
	EXPECT_EQ(px(24, 25), q(RED));
	EXPECT_EQ(px(21, 23), q(BLACK));

	// partly off every screen edge
	clear(BLACK);
	p->draw_bitmap(mask, Point(-1, -2), RED);
	p->draw_bitmap(mask, Point(W - 1, H - 2), RED);
	// The first draw leaves two columns of its last row, the second one column of its first two
	// rows.
	EXPECT_EQ(count(RED), 2 * 1 + 1 * 2);
}

TEST_P(PainterSDLDepthTest, DownTurnsMasksClockwise) {

	// 3 wide, 2 high; every pixel a different coverage
	const int values[] = { 255, 0, 0,
		0, 255, 255 };
	// Turned, the 3 by 2 mask takes up 2 columns and 3 rows, so its height decides where x starts.
	BitmapID mask = make_mask(3, 2, values);
	clear(BLACK);
	p->draw_bitmap(mask, Point(10, 10), DOWN, WHITE);
	// mask (i, j) goes to (10 + 2 - 1 - j, 10 + i): the top row is the right column
	EXPECT_EQ(px(11, 10), q(WHITE)); // (0, 0)
	EXPECT_EQ(px(10, 10), q(BLACK)); // (0, 1)
	EXPECT_EQ(px(11, 11), q(BLACK)); // (1, 0)
	EXPECT_EQ(px(10, 11), q(WHITE)); // (1, 1)
	EXPECT_EQ(px(10, 12), q(WHITE)); // (2, 1)
	EXPECT_EQ(count(WHITE), 3);

	// a source that reaches outside the mask: only the mask's pixels land,
	// where the full source's turn puts them
	clear(BLACK);
	p->draw_bitmap_rect(mask, Point(20, 20), Rect(-1, -2, 5, 6), DOWN, WHITE);
	// mask (x, y) is source (x + 1, y + 2), landing at (20 + 6 - 1 - (y + 2), 20 + x + 1)
	EXPECT_EQ(px(23, 21), q(WHITE)); // (0, 0)
	// Worked through: x = 20 + 6 - 1 - 3 = 22 and y = 20 + 1 + 1 = 22. The 6 is the height of the
	// full source; using the mask's own height would shift the result.
	EXPECT_EQ(px(22, 22), q(WHITE)); // (1, 1)
	EXPECT_EQ(px(22, 23), q(WHITE)); // (2, 1)
	EXPECT_EQ(count(WHITE), 3);

	// cut by a clip on the turned extent
	clear(BLACK);
	// The clip keeps column 10 from row 11 on, so the white pixel at (11, 10) is cut and the two
	// in the left column remain.
	p->set_clip_rect(true, Rect(10, 11, 1, 5));
	p->draw_bitmap(mask, Point(10, 10), DOWN, WHITE);
	EXPECT_EQ(count(WHITE), 2);
	EXPECT_EQ(px(10, 11), q(WHITE));
	EXPECT_EQ(px(10, 12), q(WHITE));
	p->set_clip_rect(false, Rect());
}

TEST_P(PainterSDLDepthTest, DownTextIsTheTurnedRightText) {

	String text("Ag7");
	clear(BLACK);
	p->draw_text(0, Point(0, 11), text, WHITE); // cells at (8k, 0)
	// Three cells of 8 pixels make 24 columns; the first rendering is remembered here because the
	// screen is cleared for the second.
	bool right[13][24];
	for (int y = 0; y < 13; y++)
		for (int x = 0; x < 24; x++)
			right[y][x] = px(x, y) == WHITE;

	clear(BLACK);
	// baseline position (30, 5): cells start at (30 - 2, 5 + 8k), turned
	p->draw_text(0, Point(30, 5), text, DOWN, WHITE);
	int mismatches = 0, ink = 0;
	for (int y = 0; y < 13; y++)
		for (int x = 0; x < 24; x++) {
			// glyph pixel (x, y) of the line lands at (28 + 13 - 1 - y, 5 + x)
			bool down = px(28 + 12 - y, 5 + x) == WHITE;
			mismatches += down != right[y][x];
			ink += right[y][x];
		}
	EXPECT_EQ(mismatches, 0);
	EXPECT_GT(ink, 30);
	// The comparison looks only inside the turned cells; equal totals show that no ink landed
	// elsewhere.
	EXPECT_EQ(count(WHITE), ink);
}

TEST_P(PainterSDLColorTest, UnsupportedDrawsReport) {

	BitmapID color = p->create_bitmap(Point(2, 2), 1, false);
	BitmapID mask = p->create_bitmap(Point(2, 2), 0, false);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 2; x++) {
			p->set_bitmap_pixel(color, Point(x, y), RED, 255);
			p->set_bitmap_pixel(mask, Point(x, y), WHITE, 255);
		}
	clear(BLACK);

	// Capturing has to start before the draw, since the message is written during the call.
	capture();
	p->draw_bitmap(color, Point(0, 0), DOWN, WHITE);
	EXPECT_TRUE(reported("Only alphamask pixmaps supported as for now")) << out;
	capture();
	p->draw_bitmap(mask, Point(0, 0), LEFT, WHITE);
	EXPECT_TRUE(reported("Unsupported Direction in bitmap draw - only RIGHT and DOWN work ATM")) << out;
	capture();
	p->draw_bitmap_rect(mask, Point(0, 0), Rect(0, 0, 2, 2), UP, WHITE);
	EXPECT_TRUE(reported("Unsupported Direction in bitmap draw - only RIGHT and DOWN work ATM")) << out;
	capture();
	p->draw_bitmap(3000, Point(0, 0));
	EXPECT_TRUE(reported("ERROR: at gui/drivers/painter_sdl.cpp:")) << out;
	// This searches the text saved by the reported() call just above; a second call would have no
	// capture to read.
	EXPECT_NE(out.find("Invalid BitmapID"), std::string::npos);
	capture();
	p->draw_bitmap_rect(-1, Point(0, 0), Rect(0, 0, 1, 1), DOWN, WHITE);
	EXPECT_TRUE(reported("Invalid BitmapID")) << out;
	// A refused draw must leave the screen untouched as well as report.
	EXPECT_EQ(count(BLACK), W * H);
}

TEST_P(PainterSDLColorTest, StyleBoxes) {

	// flat, blended rings and a centre
	StyleBox flat(2, Color(152, 152, 152), Color(248, 248, 248), Color(0, 0, 0), true);
	clear(RED);
	p->draw_stylebox(flat, Point(4, 4), Point(10, 8));
	EXPECT_EQ(px(4, 4), q(Color(248, 248, 248))); // outer top-left
	EXPECT_EQ(px(13, 4), q(Color(248, 248, 248))); // top-right corner takes the up colour
	EXPECT_EQ(px(13, 11), q(BLACK)); // outer bottom-right
	EXPECT_EQ(px(5, 5), q(Color(200, 200, 200))); // inner ring halfway to the centre
	// The lower and right sides blend from the down colour: halfway from 0 to 152 is 76, as
	// halfway from 248 to 152 is 200.
	EXPECT_EQ(px(12, 10), q(Color(76, 76, 76)));
	EXPECT_EQ(px(8, 8), q(Color(152, 152, 152)));
	EXPECT_EQ(px(3, 4), q(RED));
	EXPECT_EQ(px(14, 4), q(RED));

	// clipped to a rect
	clear(RED);
	// The clip ends before 6, so only the first two columns and rows of the box are drawn, with
	// the same colours as in the full box.
	p->draw_stylebox(flat, Point(4, 4), Point(10, 8), Rect(0, 0, 6, 6));
	EXPECT_EQ(px(5, 5), q(Color(200, 200, 200)));
	EXPECT_EQ(px(6, 5), q(RED));

	// a bitmap box: 3x3 image, corners blue, edges green, centre white
	BitmapID img = p->create_bitmap(Point(3, 3), 1, false);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 3; x++) {
			// True marks an outer column or row: both true is a corner, one true an edge, neither
			// the centre.
			bool cx = x != 1, cy = y != 1;
			p->set_bitmap_pixel(img, Point(x, y), (cx && cy) ? BLUE : ((cx || cy) ? GREEN : WHITE), 255);
		}
	StyleBox sb;
	sb.mode = StyleBox::MODE_BITMAP;
	sb.bitmap = img;
	for (int i = 0; i < 4; i++)
		sb.bitmap_margins[i] = 1;
	clear(RED);
	p->draw_stylebox(sb, Point(20, 20), Point(6, 5));
	EXPECT_EQ(px(20, 20), q(BLUE));
	EXPECT_EQ(px(25, 20), q(BLUE));
	EXPECT_EQ(px(20, 24), q(BLUE));
	EXPECT_EQ(px(25, 24), q(BLUE));
	EXPECT_EQ(px(22, 20), q(GREEN));
	EXPECT_EQ(px(20, 22), q(GREEN));
	EXPECT_EQ(px(25, 23), q(GREEN));
	EXPECT_EQ(px(23, 22), q(WHITE));
	// Margins of 1 leave a 4 by 3 interior in the 6 by 5 box. The edges add two rows of 4 and two
	// columns of 3, and the corners keep their single pixel.
	EXPECT_EQ(count(WHITE), 4 * 3);
	EXPECT_EQ(count(GREEN), 2 * 4 + 2 * 3);
	EXPECT_EQ(p->get_stylebox_min_size(sb, true), Point(3, 3));

	// an arrow through the driver's fills
	clear(BLACK);
	p->draw_arrow(Point(0, 0), Point(8, 8), DOWN, WHITE, true);
	// The arrow narrows by one pixel on each side per row, from x = 0 to 6 at y = 2 down to the
	// single tip at (3, 5).
	EXPECT_EQ(count(WHITE), 7 + 5 + 3 + 1);
	EXPECT_EQ(px(0, 2), q(WHITE));
	EXPECT_EQ(px(6, 2), q(WHITE));
	EXPECT_EQ(px(7, 2), q(BLACK));
	EXPECT_EQ(px(3, 5), q(WHITE));
	EXPECT_EQ(px(3, 6), q(BLACK));
}

TEST(PainterSDLPixels, SurfaceAccessByDepth) {

	struct Case {
		int bpp;
	} cases[] = { { 8 }, { 16 }, { 24 }, { 32 } };
	for (const Case &c : cases) {
		SDL_Surface *s = make_surface(c.bpp, 4, 4);
		ASSERT_NE(s, nullptr);
		sdl_surface_put_pixel(s, 1, 2, Color(30, 60, 90), 255);
		sdl_surface_put_pixel(s, 2, 1, WHITE, 255);
		sdl_surface_put_pixel(s, 4, 0, WHITE, 255); // outside: ignored
		sdl_surface_put_pixel(s, 0, -1, WHITE, 255);
		// Direct access ignores the palette: on one byte per pixel the colour is reduced to a grey
		// value and read back as that value.
		if (c.bpp == 8) {
			EXPECT_EQ(sdl_surface_get_pixel(s, 1, 2), Color(60, 60, 60)); // raw byte
		} else {
			// A 16-bit pixel drops up to three low bits per channel, an error of at most 7; the
			// 24-bit and 32-bit formats are exact.
			EXPECT_TRUE(near(sdl_surface_get_pixel(s, 1, 2), Color(30, 60, 90), c.bpp == 16 ? 7 : 0)) << c.bpp;
		}
		EXPECT_EQ(sdl_surface_get_pixel(s, 2, 1), WHITE) << c.bpp;
		// A new SDL surface is zero-filled, so an unwritten pixel reads as black, the same answer
		// as for coordinates outside.
		EXPECT_EQ(sdl_surface_get_pixel(s, 0, 0), BLACK) << c.bpp;
		EXPECT_EQ(sdl_surface_get_pixel(s, 4, 0), BLACK) << c.bpp;
		EXPECT_EQ(sdl_surface_get_pixel(s, -1, 3), BLACK) << c.bpp;
		SDL_FreeSurface(s);
	}
}

TEST(PainterSDLOffscreen, WindowServicesWithoutVideo) {

	SDL_Surface *s = make_surface(32, 16, 16);
	{
		PainterSDL p(s);
		p.update_screen();
		// One rect misses the surface entirely and the next overlaps its corner; both calls have
		// to return normally.
		p.update_screen_rect(Rect(-50, -50, 10, 10));
		p.update_screen_rect(Rect(-5, -5, 20, 20));
		p.warp_mouse(Point(3, 3), true);
		EXPECT_EQ(p.get_fullscreen_mode_count(), 0);
		EXPECT_EQ(p.get_fullscreen_mode(0), Point());
		// With no modes listed, index 0 is already out of range and the request is ignored.
		p.set_fullscreen(true, 0);
		EXPECT_FALSE(p.is_fullscreen());
		p.set_window_title(String("title"), String("icon"));
		p.set_window_icon(0);
		// The painter remembers both values itself, so they can be read back without a video
		// surface.
		p.set_key_repeat(250, 40);
		EXPECT_EQ(p.get_key_repeat_delay(), 250);
		EXPECT_EQ(p.get_key_repeat_interval(), 40);
	}
	SDL_FreeSurface(s);
}

// Under SDL's dummy video driver: the real video surface.
class PainterSDLVideoTest : public ::testing::Test {
protected:
	SDL_Surface *screen = nullptr;

	void SetUp() override {
		// A driver chosen in the environment is respected. The variable has to be set before
		// SDL_Init(), which reads it to pick the driver.
		if (!getenv("SDL_VIDEODRIVER"))
			setenv("SDL_VIDEODRIVER", "dummy", 1);
		if (SDL_Init(SDL_INIT_VIDEO) != 0)
			GTEST_SKIP() << "no SDL video: " << SDL_GetError();
		// Depth 0 asks SDL for the current display depth, so the tests here must not assume a
		// particular pixel format.
		screen = SDL_SetVideoMode(320, 200, 0, SDL_SWSURFACE | SDL_RESIZABLE);
		if (!screen) {
			SDL_Quit();
			GTEST_SKIP() << "no video mode: " << SDL_GetError();
		}
	}
	void TearDown() override {
		// SDL owns the video surface and releases it in SDL_Quit(), so it is not freed separately.
		// A skipped setup leaves screen null and has nothing to shut down.
		if (screen)
			SDL_Quit();
	}
};

TEST_F(PainterSDLVideoTest, DrawsAndFlushesTheVideoSurface) {

	PainterSDL *p = new PainterSDL(screen);
	EXPECT_EQ(p->get_screen_size(), Point(320, 200));
	EXPECT_EQ(p->get_bitmap_size(0), Point(768, 13));
	int sdl_delay = 0, sdl_interval = 0;
	// The values are read from SDL itself, which shows that the constructor passed them on and did
	// not just store them.
	SDL_GetKeyRepeat(&sdl_delay, &sdl_interval);
	EXPECT_EQ(sdl_delay, 500);
	EXPECT_EQ(sdl_interval, 30);

	p->reset_local_rects();
	p->reset_clip_rects();
	p->draw_fill_rect(Point(0, 0), Point(320, 200), WHITE);
	p->draw_text(0, Point(10, 20), String("Video"), RED);
	// Downward text starting at (300, 10) uses columns 298 to 310 and four 8-pixel cells below row
	// 10, so it fits the 320 by 200 screen.
	p->draw_text(0, Point(300, 10), String("Down"), DOWN, BLUE);
	int red = 0, blue = 0;
	for (int y = 0; y < 200; y++)
		for (int x = 0; x < 320; x++) {
			Color c = shown(screen, x, y);
			red += c == RED;
			blue += c == BLUE;
		}
	EXPECT_GT(red, 40);
	EXPECT_GT(blue, 30);

	p->update_screen();
	p->update_screen_rect(Rect(-50, -50, 10, 10));
	p->update_screen_rect(Rect(-5, -5, 20, 20));
	// Only the 20 by 10 corner of this rect lies on the screen; SDL expects update rects within
	// the surface, so the painter has to cut it.
	p->update_screen_rect(Rect(300, 190, 100, 100));
	p->warp_mouse(Point(5, 5), false);
	p->warp_mouse(Point(-5, 100000), true);
	String title_text;
	// parse_utf8 returns true on failure, so false means the title was read.
	ASSERT_FALSE(title_text.parse_utf8("Pl\xc3\xbcmo \xe2\x99\xaa"));
	p->set_window_title(title_text, String("plumo"));
	char *title = nullptr, *icon = nullptr;
	SDL_WM_GetCaption(&title, &icon);
	EXPECT_STREQ(title, "Pl\xc3\xbcmo \xe2\x99\xaa"); // passed on as UTF-8
	EXPECT_STREQ(icon, "plumo");
	p->set_window_icon(0);
	p->set_window_icon(-1);

	// no listed mode: fullscreen changes nothing
	int modes = p->get_fullscreen_mode_count();
	p->set_fullscreen(true, modes + 99);
	EXPECT_FALSE(p->is_fullscreen());
	EXPECT_EQ(p->get_screen_size(), Point(320, 200));
	// Valid indexes end at modes - 1, so the count itself yields an empty Point.
	EXPECT_EQ(p->get_fullscreen_mode(modes), Point());
	for (int i = 0; i < modes; i++) {
		Point m = p->get_fullscreen_mode(i);
		EXPECT_GT(m.x, 0);
		EXPECT_GT(m.y, 0);
	}

	// leaving fullscreen keeps the window size and stays usable
	p->set_fullscreen(false, 0);
	EXPECT_FALSE(p->is_fullscreen());
	EXPECT_EQ(p->get_screen_size(), Point(320, 200));
	p->reset_local_rects();
	p->set_clip_rect(true, Rect(0, 0, 10, 10));
	p->draw_fill_rect(Point(0, 0), Point(320, 200), GREEN);
	// The surface is fetched from SDL again because setting a video mode can replace the one held
	// in screen.
	SDL_Surface *now = SDL_GetVideoSurface();
	ASSERT_NE(now, nullptr);
	EXPECT_EQ(shown(now, 5, 5), GREEN);
	// This point lies outside the 10 by 10 clip, so the clip still holds after the mode change.
	EXPECT_NE(shown(now, 15, 15), GREEN);

	delete p; // frees its bitmaps while SDL is still up
}
