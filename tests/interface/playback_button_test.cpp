/*
 * Checks the playback button by the pixels it leaves on a real surface. ButtonBench sets the skin
 * constants, places a button and draws it, and ink() collects the arrow-coloured pixels relative
 * to the button. The expected set comes from reference_ink(), which draws the arrows listed by
 * arrows_of() on a blank surface, or from rect_pixels() for the square. Since the surface is what
 * gets read, a change of skin or mouse state must be followed by redraw_all().
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "gui/drivers/painter_sdl.h"
#include "interface/pl_skin.h"
#include "interface/playback_button.h"
#include "tests/gui/widget_harness.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

const Point AT(20, 20);
const Color INK(0, 0, 0); // the default arrow colour; no style box uses black

typedef std::set<std::pair<int, int> > Pixels;

struct ButtonBench {
	WidgetHarness h;
	PlaybackButton *button;

	// The constants are set before the first drawing, so the picture already uses them. ink() has
	// to be given the same p_size, or it misses part of the button or reads past it.
	ButtonBench(int p_type, int p_size, int p_displacement = 0, int p_arrow = 12) :
			h(WidgetHarness::PAINTER_SURFACE, Point(200, 120), new PLSkin) {
		h.skin->set_constant(C_PLAYBACK_BUTTON_DISPLACEMENT, p_displacement);
		h.skin->set_constant(C_PLAYBACK_BUTTON_ARROW_SIZE, p_arrow);
		button = h.place(new PlaybackButton(p_type, false), Rect(AT, Point(p_size, p_size)));
		h.redraw_all();
	}

	// ink pixels, relative to the button
	Pixels ink(int p_size) {
		Pixels out;
		for (int y = 0; y < p_size; y++)
			for (int x = 0; x < p_size; x++)
				if (h.pixel(AT.x + x, AT.y + y) == INK)
					out.insert({ x, y });
		return out;
	}
};

struct Arrow {
	Rect rect;
	GUI::Direction dir;
	bool centered;
};

// what the icon of each type is made of, for the icon rectangle r
std::vector<Arrow> arrows_of(int p_type, const Rect &r) {
	// For the icon rectangle (6, 6, 18, 18), type 0 gives (6, 6, 9, 18) and (15, 6, 9, 18), and
	// type 5 gives (6, 6, 18, 9) and (6, 15, 18, 9). Types 2 and 6 get no arrows: one is a square
	// with its own check, the other draws no icon.
	switch (p_type) {
		case 0:
			return { { Rect(r.x, r.y, r.w / 2, r.h), GUI::LEFT, true }, { Rect(r.x + r.w / 2, r.y, r.w / 2, r.h), GUI::LEFT, true } };
		case 1:
			return { { r, GUI::RIGHT, false } };
		case 3:
			return { { Rect(r.x, r.y, r.w / 2, r.h), GUI::RIGHT, true }, { Rect(r.x + r.w / 2, r.y, r.w / 2, r.h), GUI::RIGHT, true } };
		case 4:
			return { { r, GUI::DOWN, false } };
		case 5:
			return { { Rect(r.x, r.y, r.w, r.h / 2), GUI::DOWN, false }, { Rect(r.x, r.y + r.h / 2, r.w, r.h / 2), GUI::DOWN, false } };
		default:
			return {};
	}
}

// the same primitives drawn on a blank surface
Pixels reference_ink(const std::vector<Arrow> &p_arrows, int p_size) {
	SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, p_size, p_size, 32, 0xFF0000, 0xFF00, 0xFF, 0);
	Pixels out;
	{
		// A new surface is all zeros, which is black and would count as ink.
		SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
		// The inner block ends the painter's life before the surface it draws on is freed.
		GUI::PainterSDL p(s);
		p.set_local_rect(Rect(0, 0, p_size, p_size));
		for (const Arrow &a : p_arrows)
			p.draw_arrow(a.rect.get_pos(), a.rect.get_size(), a.dir, INK, a.centered);
		for (int y = 0; y < p_size; y++)
			for (int x = 0; x < p_size; x++)
				if (GUI::sdl_surface_get_pixel(s, x, y) == INK)
					out.insert({ x, y });
	}
	SDL_FreeSurface(s);
	return out;
}

Pixels rect_pixels(const Rect &r) {
	Pixels out;
	for (int y = r.y; y < r.y + r.h; y++)
		for (int x = r.x; x < r.x + r.w; x++)
			out.insert({ x, y });
	return out;
}

TEST(PlaybackButton, MinimumSizeAndType) {
	ButtonBench b(1, 30);
	// style box margins 6 on each side, plus the arrow size
	EXPECT_EQ(b.button->compute_minimum_size(), Point(24, 24));
	EXPECT_TRUE(b.button->get_type() == "PlaybackButton");
	EXPECT_EQ(b.button->get_focus_mode(), 0);
	EXPECT_FALSE(b.button->get_fill_y());

	b.h.skin->set_constant(C_PLAYBACK_BUTTON_DISPLACEMENT, 2);
	EXPECT_EQ(b.button->compute_minimum_size(), Point(26, 26));
	b.h.skin->set_constant(C_PLAYBACK_BUTTON_ARROW_SIZE, 0);
	EXPECT_EQ(b.button->compute_minimum_size(), Point(14, 14));

	PlaybackButton *plain = b.h.place(new PlaybackButton(1, true), Rect(100, 20, 30, 30));
	// Back to 12 on purpose: with the arrow size still 0, a result of 14 would not show that this
	// button leaves the arrow out.
	b.h.skin->set_constant(C_PLAYBACK_BUTTON_ARROW_SIZE, 12);
	EXPECT_EQ(plain->compute_minimum_size(), Point(14, 14)); // margins and the displacement 2
}

TEST(PlaybackButton, EachIconInPixels) {
	const int size = 30; // icon rectangle (6, 6, 18, 18)
	const Rect icon(6, 6, 18, 18);
	for (int type = 0; type <= 6; type++) {
		SCOPED_TRACE(type);
		ButtonBench b(type, size);
		Pixels got = b.ink(size);
		if (type == 2) {
			EXPECT_EQ(got, rect_pixels(Rect(8, 8, 14, 14))); // inset by 18 / 8 = 2
		} else {
			Pixels want = reference_ink(arrows_of(type, icon), size);
			EXPECT_EQ(got, want);
			// Two empty sets compare equal, so a type that should draw something is also checked
			// for having drawn.
			if (type != 6)
				EXPECT_FALSE(got.empty());
			else
				EXPECT_TRUE(got.empty());
		}
	}
}

TEST(PlaybackButton, StopSquareInset) {
	// The icon side is the size less 12 of margins, and the inset is an eighth of it, rounded
	// down: 19 gives 7 and inset 0, 28 gives 16 and inset 2, 20 gives 8 and inset 1.
	struct Case {
		int size, inset;
	} cases[] = { { 19, 0 }, { 28, 2 }, { 12 + 8, 1 } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.size);
		ButtonBench b(2, c.size);
		int w = c.size - 12;
		EXPECT_EQ(b.ink(c.size), rect_pixels(Rect(6 + c.inset, 6 + c.inset, w - 2 * c.inset, w - 2 * c.inset)));
	}
}

TEST(PlaybackButton, PressMovesTheIconByTheDisplacement) {
	const int size = 33;
	ButtonBench b(1, size, 3);
	Pixels normal = b.ink(size);
	ASSERT_FALSE(normal.empty());

	b.h.mouse_press(b.h.center_of(b.button));
	ASSERT_EQ(b.button->get_draw_mode(), 1);
	b.h.redraw_all();
	Pixels pressed = b.ink(size);
	Pixels shifted;
	for (auto p : normal)
		shifted.insert({ p.first + 3, p.second + 3 });
	// The pressed box has margins of 2 against 6 for the normal one, yet the icon may move by the
	// displacement alone.
	EXPECT_EQ(pressed, shifted);

	b.h.mouse_release(b.h.center_of(b.button));
	b.h.mouse_move(Point(5, 110)); // away, so it draws normal again
	b.h.redraw_all();
	EXPECT_EQ(b.ink(size), normal);
}

TEST(PlaybackButton, HoverWithoutStyleBoxLooksNormal) {
	const int size = 30;
	ButtonBench b(4, size);
	// Takes every pixel, not just the ink, because normal and hover differ in the colours of the
	// box.
	auto snapshot = [&]() {
		std::vector<Color> out;
		for (int y = 0; y < size; y++)
			for (int x = 0; x < size; x++)
				out.push_back(b.h.pixel(AT.x + x, AT.y + y));
		return out;
	};
	std::vector<Color> normal = snapshot();

	b.h.mouse_move(b.h.center_of(b.button));
	ASSERT_EQ(b.button->get_draw_mode(), 2);
	b.h.redraw_all();
	std::vector<Color> hover = snapshot();
	EXPECT_NE(hover, normal); // the default hover box is lighter

	// Works on a copy in which only the mode changes. The mouse stays over the button, so the last
	// snapshot is still of the hover state, now drawn with the normal box.
	GUI::StyleBox none = b.h.skin->get_stylebox(SB_PLAYBACK_BUTTON_HOVER);
	none.mode = GUI::StyleBox::MODE_NONE;
	b.h.skin->set_stylebox(SB_PLAYBACK_BUTTON_HOVER, none);
	b.h.redraw_all();
	EXPECT_EQ(snapshot(), normal);
}

TEST(PlaybackButton, NoArrowSizeDrawsOnlyTheBox) {
	ButtonBench b(1, 30, 0, 0);
	EXPECT_TRUE(b.ink(30).empty());
	// the box itself is there: its centre colour fills the middle
	EXPECT_EQ(b.h.pixel(AT.x + 15, AT.y + 15), Color(150, 150, 150));
}

} // namespace
