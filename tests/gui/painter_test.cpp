/*
 * Exercises the painter's shared drawing logic: the stacks of local and clip rectangles, clipped
 * fills, fonts and text, and tiled bitmaps. A recording painter stands at the end of each path, so
 * the tests read the current rectangles and the lists of fills, blits and erased bitmaps instead
 * of pixels. Errors go to standard output; a test captures that around the failing call and
 * searches the text afterwards. Records add up until they are cleared, which is why many tests
 * clear them between steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/recording_painter.h"

using namespace GUI;

namespace {

class PainterTest : public ::testing::Test {
protected:
	RecordingPainter p;

	// Holds the text of the last finished capture. Searching it makes sense after captured() has
	// run, since until then it still has the earlier text.
	std::string out;
	// Must be paired with captured(): the test library allows one capture of standard output at a
	// time.
	void capture() { testing::internal::CaptureStdout(); }
	std::string captured() { return out = testing::internal::GetCapturedStdout(); }
	bool reported(const char *p_text) const { return out.find(p_text) != std::string::npos; }
};

// a font with glyphs of different widths cut from one 64x13 mask
class PainterFontTest : public PainterTest {
protected:
	// a character the font lacks: the outline of a box 7 wide and 10 high
	// (the line's top row and the baseline stay paper) and one column gap
	static constexpr int BOX_WIDTH = 7;
	static constexpr int BOX_HEIGHT = 10;
	static constexpr int BOX_ADVANCE = BOX_WIDTH + 1;

	BitmapID mask = -1;
	FontID font = -1;

	// Height 13 and ascent 11 leave a descent of 2. The last argument of each glyph moves it down
	// from the line's top, so 'B' sits one pixel lower than the others. The widths 6, 7 and 9 all
	// differ, so a sum of advances shows which glyphs went into it.
	void SetUp() override {
		mask = p.create_bitmap(Point(64, 13), 0, false);
		font = p.create_font(13, 11);
		ASSERT_EQ(font, 0);
		p.font_add_char(font, 'A', mask, Rect(0, 0, 6, 13), 0);
		p.font_add_char(font, 'B', mask, Rect(6, 0, 7, 13), 1);
		p.font_add_char(font, 0x0141, mask, Rect(13, 0, 9, 13), 0); // same bucket as 'A'
	}
};

} // namespace

TEST_F(PainterTest, LocalRectsStackWithoutCutting) {

	p.reset_local_rects();
	EXPECT_EQ(p.local_rect, Rect(0, 0, 640, 480));

	p.push_local_rect(Rect(10, 20, 100, 50));
	EXPECT_EQ(p.local_rect, Rect(10, 20, 100, 50));
	// sticks out of the outer one and keeps its size
	p.push_local_rect(Rect(95, 5, 200, 200));
	// Positions add up, 10 + 95 and 20 + 5, and the size is taken as given, even though it reaches
	// far beyond the outer rectangle.
	EXPECT_EQ(p.local_rect, Rect(105, 25, 200, 200));
	EXPECT_EQ(p.get_local_rect_count(), 2);

	p.pop_local_rect();
	EXPECT_EQ(p.local_rect, Rect(10, 20, 100, 50));
	p.pop_local_rect();
	EXPECT_EQ(p.local_rect, Rect(0, 0, 640, 480));

	// The pushes and pops above left records; without clearing them the last check could not show
	// that the failing pop passed nothing on.
	p.clear_records();
	capture();
	p.pop_local_rect();
	captured();
	EXPECT_TRUE(reported("ERROR: at gui/base/painter.cpp:")) << out;
	EXPECT_TRUE(reported("Local Rect stack is Empty!")) << out;
	EXPECT_TRUE(p.local_calls.empty());
}

TEST_F(PainterTest, ClipRectsAreLocalAndCutToTheLocalRectOnly) {

	p.reset_local_rects();
	p.reset_clip_rects();
	EXPECT_FALSE(p.clip_active);
	p.push_local_rect(Rect(10, 20, 100, 50));

	p.push_clip_rect(Rect(5, 5, 20, 20));
	EXPECT_TRUE(p.clip_active);
	EXPECT_EQ(p.clip_rect, Rect(15, 25, 20, 20));

	// a nested clip may reach outside the outer clip, not outside the local rect
	p.push_clip_rect(Rect(-5, -5, 200, 10));
	// In absolute terms the request spans x 5 to 205 and y 15 to 25. Cut to the local rectangle, x
	// 10 to 110 and y 20 to 70, it leaves 100 by 5.
	EXPECT_EQ(p.clip_rect, Rect(10, 20, 100, 5));

	p.pop_clip_rect();
	EXPECT_TRUE(p.clip_active);
	EXPECT_EQ(p.clip_rect, Rect(15, 25, 20, 20));
	// Taking away the last entry switches clipping off and resets the rectangle, so an empty stack
	// means no clipping and not an empty clip.
	p.pop_clip_rect();
	EXPECT_FALSE(p.clip_active);
	EXPECT_EQ(p.clip_rect, Rect());

	capture();
	p.pop_clip_rect();
	captured();
	EXPECT_TRUE(reported("Clip Rect stack is Empty!")) << out;
}

TEST_F(PainterTest, ClipOutsideTheLocalRectIsEmptyButStillPushed) {

	p.reset_local_rects();
	p.push_local_rect(Rect(10, 20, 100, 50));
	p.push_clip_rect(Rect(0, 0, 30, 30));
	p.push_clip_rect(Rect(500, 0, 10, 10));
	// Clipping must stay on with an empty rectangle. Were the push dropped, drawing would go on
	// under the outer clip, and the matching pop would remove that outer clip instead.
	EXPECT_TRUE(p.clip_active);
	EXPECT_EQ(p.clip_rect, Rect(0, 0, 0, 0));
	EXPECT_EQ(p.get_clip_rect_count(), 2);
	p.pop_clip_rect();
	EXPECT_EQ(p.clip_rect, Rect(10, 20, 30, 30));
}

// Both stacks follow the same rules, so one body runs for each, with lambdas choosing the stack.
// Every round gets a new painter, because a full stack would carry over into the next.
TEST_F(PainterTest, FullStacksRefuseThePushAndItsPop) {

	for (int stack = 0; stack < 2; stack++) {
		SCOPED_TRACE(stack == 0 ? "local" : "clip");
		RecordingPainter q;
		q.reset_local_rects();
		q.reset_clip_rects();
		// The size shrinks with every push, so each entry is distinct and a wrong one on top is
		// noticed. The clip sizes stay within the 640x480 local rectangle and are not cut.
		auto push = [&](int i) {
			if (stack == 0)
				q.push_local_rect(Rect(1, 1, 500 - i, 400 - i));
			else
				q.push_clip_rect(Rect(0, 0, 500 - i, 400 - i));
		};
		auto pop = [&]() {
			if (stack == 0)
				q.pop_local_rect();
			else
				q.pop_clip_rect();
		};
		auto count = [&]() { return stack == 0 ? q.get_local_rect_count() : q.get_clip_rect_count(); };
		auto current = [&]() { return stack == 0 ? q.local_rect : q.clip_rect; };

		// Fills the stack to its limit of 128; the last entry is 500 - 127 = 373 by 400 - 127 =
		// 273.
		for (int i = 0; i < 128; i++)
			push(i);
		ASSERT_EQ(count(), 128);
		Rect top = current();
		q.clear_records();

		testing::internal::CaptureStdout();
		// Two pushes are refused, to show that they are counted and not just flagged.
		push(128);
		push(129);
		std::string text = testing::internal::GetCapturedStdout();
		EXPECT_NE(text.find(stack == 0 ? "Local Rect stack is Full!" : "Clip Rect stack is Full!"), std::string::npos) << text;
		EXPECT_EQ(count(), 128);
		EXPECT_TRUE(q.local_calls.empty());
		EXPECT_TRUE(q.clip_calls.empty());
		EXPECT_EQ(current(), top);

		// the pops matching the refused pushes leave the parent's entries
		pop();
		pop();
		EXPECT_EQ(count(), 128);
		EXPECT_EQ(current(), top);
		EXPECT_TRUE(q.local_calls.empty());
		EXPECT_TRUE(q.clip_calls.empty());

		// The refused pushes are now paid off, so this third pop is the first to remove a real
		// entry.
		pop();
		EXPECT_EQ(count(), 127);
		EXPECT_NE(current(), top);
	}
}

TEST_F(PainterTest, ResetForgetsRefusedPushes) {

	p.reset_clip_rects();
	testing::internal::CaptureStdout();
	// 130 pushes leave two refused beyond the limit of 128. If the reset kept that count, the next
	// pop would be taken as the partner of a refused push and would report nothing.
	for (int i = 0; i < 130; i++)
		p.push_clip_rect(Rect(0, 0, 10, 10));
	p.reset_clip_rects();
	p.pop_clip_rect();
	std::string text = testing::internal::GetCapturedStdout();
	EXPECT_NE(text.find("Clip Rect stack is Empty!"), std::string::npos);
	EXPECT_EQ(p.get_clip_rect_count(), 0);
}

TEST_F(PainterTest, ClippedFillDrawsOnlyTheCommonPart) {

	const Color c(1, 2, 3);
	// The common part runs from x 5 to 10 and from y 0 to 3, hence a 5x3 fill at (5, 0).
	p.draw_fill_rect(Point(0, 0), Point(10, 10), c, Rect(5, -5, 20, 8));
	ASSERT_EQ(p.fills.size(), 1u);
	EXPECT_EQ(p.fills[0].pos, Point(5, 0));
	EXPECT_EQ(p.fills[0].size, Point(5, 3));
	EXPECT_EQ(p.fills[0].color, c);

	p.clear_records();
	// Rectangles exclude their far edge, so one that begins at x = 10 shares no pixel with one
	// that ends there. A negative size counts as empty even inside a large clip.
	p.draw_fill_rect(Point(0, 0), Point(10, 10), c, Rect(10, 0, 5, 5)); // only touches
	p.draw_fill_rect(Point(0, 0), Point(10, 10), c, Rect(50, 50, 5, 5)); // apart
	p.draw_fill_rect(Point(0, 0), Point(-3, 10), c, Rect(-10, -10, 50, 50)); // negative size
	EXPECT_TRUE(p.fills.empty());
}

TEST_F(PainterFontTest, Metrics) {

	EXPECT_EQ(p.get_char_width(font, 'A'), 6);
	EXPECT_EQ(p.get_char_width(font, 0x0141), 9); // told apart from 'A' in its bucket
	EXPECT_EQ(p.get_char_width(font, 'C'), BOX_ADVANCE);
	EXPECT_EQ(p.get_char_width(font, 0x0241), BOX_ADVANCE);
	// A missing character takes part with the advance of its box: 6 + 8 + 7 = 21.
	EXPECT_EQ(p.get_text_width(font, String("ACB")), 6 + BOX_ADVANCE + 7);
	EXPECT_EQ(p.get_font_height(font), 13);
	EXPECT_EQ(p.get_font_ascent(font), 11);
	EXPECT_EQ(p.get_font_descent(font), 2);

	capture();
	// The single character query signals a bad font by -1 alone, while the text query below
	// returns 0 and reports the error.
	EXPECT_EQ(p.get_char_width(5, 'A'), -1);
	EXPECT_EQ(captured(), ""); // no report for the width of one character

	capture();
	EXPECT_EQ(p.get_text_width(5, String("A")), 0);
	// The ids cover the three ways to be invalid: below the range, just past the last of the 32
	// slots, and a slot in range that holds no font.
	EXPECT_EQ(p.get_font_height(-1), -1);
	EXPECT_EQ(p.get_font_ascent(32), -1);
	EXPECT_EQ(p.get_font_descent(1), -1);
	captured();
	size_t reports = 0;
	// Each search starts one character after the last hit, so this counts every message. Four
	// calls must give four reports.
	for (size_t at = out.find("Invalid Font"); at != std::string::npos; at = out.find("Invalid Font", at + 1))
		reports++;
	EXPECT_EQ(reports, 4u) << out;
}

TEST_F(PainterFontTest, TextIsPlacedOnTheBaselineWithABoxForAMissingCharacter) {

	const Color c(200, 0, 0);
	// The given point lies on the baseline, so a glyph's top is the baseline minus the ascent plus
	// its own offset: 50 - 11 + 0 = 39 for 'A' and 50 - 11 + 1 = 40 for 'B'.
	p.draw_text(font, Point(10, 50), String("ACB"), c);
	ASSERT_EQ(p.blits.size(), 2u);
	EXPECT_EQ(p.blits[0].bitmap, mask);
	EXPECT_EQ(p.blits[0].pos, Point(10, 39));
	EXPECT_EQ(p.blits[0].source, Rect(0, 0, 6, 13));
	EXPECT_EQ(p.blits[0].dir, RIGHT);
	EXPECT_EQ(p.blits[0].tint, c);
	// 'C' is a box outline in the text's colour from row 40 to the row above
	// the baseline, and 'B' comes after its advance (baseline offset 1)
	ASSERT_EQ(p.fills.size(), 4u);
	// The outline is four fills in the order top, bottom, left, right. It starts at x = 10 + 6 =
	// 16, right after 'A'.
	EXPECT_EQ(p.fills[0].pos, Point(16, 50 - BOX_HEIGHT));
	EXPECT_EQ(p.fills[0].size, Point(BOX_WIDTH, 1));
	EXPECT_EQ(p.fills[1].pos, Point(16, 49));
	EXPECT_EQ(p.fills[2].size, Point(1, BOX_HEIGHT));
	EXPECT_EQ(p.fills[3].pos, Point(16 + BOX_WIDTH - 1, 50 - BOX_HEIGHT));
	EXPECT_EQ(p.fills[3].color, c);
	EXPECT_EQ(p.blits[1].pos, Point(16 + BOX_ADVANCE, 40));
	EXPECT_EQ(p.blits[1].source, Rect(6, 0, 7, 13));

	p.clear_records();
	p.draw_char(font, Point(3, 20), u'B', c);
	ASSERT_EQ(p.blits.size(), 1u);
	EXPECT_EQ(p.blits[0].pos, Point(3, 10));
	// The records are kept here on purpose: the blit count must stay at 1 while four fills appear,
	// so a missing glyph adds no blit.
	p.draw_char(font, Point(3, 20), u'Z', c);
	EXPECT_EQ(p.blits.size(), 1u);
	ASSERT_EQ(p.fills.size(), 4u);
	EXPECT_EQ(p.fills[0].pos, Point(3, 20 - BOX_HEIGHT));

	// downwards the box is turned like a glyph: the line's top to the right
	p.clear_records();
	p.draw_text(font, Point(100, 10), String("C"), DOWN, c, -1);
	ASSERT_EQ(p.fills.size(), 4u);
	// The turned line starts at x = 100 - 2 = 98 and is 13 wide, so its top is column 110. Leaving
	// that column empty, the box covers 100 to 109, with the baseline on its left.
	EXPECT_EQ(p.fills[0].pos, Point(98 + 13 - 1 - BOX_HEIGHT, 10));
	EXPECT_EQ(p.fills[0].size, Point(BOX_HEIGHT, 1));
	EXPECT_EQ(p.fills[2].size, Point(1, BOX_WIDTH));
}

TEST_F(PainterFontTest, ClipWidthStopsTheText) {

	// The advances add up to 6, 13 and 22. A glyph is drawn if its whole advance fits, so 13 takes
	// two and 12 takes one; -1 means no limit.
	struct Case {
		int clip;
		size_t drawn;
	} cases[] = { { -1, 3 }, { 22, 3 }, { 21, 2 }, { 13, 2 }, { 12, 1 }, { 6, 1 }, { 5, 0 }, { 0, 0 } };
	for (const Case &k : cases) {
		p.clear_records();
		p.draw_text(font, Point(0, 20), String("AB") + String(char16_t(0x0141)), Color(), k.clip);
		EXPECT_EQ(p.blits.size(), k.drawn) << "clip " << k.clip;
	}

	// a missing character's box counts like a glyph of its advance
	p.clear_records();
	// The limit of 20 holds 'A' and the box, 14 together, but not the 7 of 'B'. One pixel below
	// 14, the box is left out as a whole and not cut.
	p.draw_text(font, Point(0, 20), String("ACB"), Color(), 6 + BOX_ADVANCE + 6);
	EXPECT_EQ(p.blits.size(), 1u);
	EXPECT_EQ(p.fills.size(), 4u);
	p.clear_records();
	p.draw_text(font, Point(0, 20), String("AC"), Color(), 6 + BOX_ADVANCE - 1);
	EXPECT_TRUE(p.fills.empty());

	// a glyph 0 wide is still drawn at clip width 0
	p.font_add_char(font, ' ', mask, Rect(30, 0, 0, 13), 0);
	p.clear_records();
	p.draw_text(font, Point(0, 20), String(" A"), Color(), 0);
	EXPECT_EQ(p.blits.size(), 1u);
}

TEST_F(PainterFontTest, TextDownwardsAndOtherDirections) {

	// Downwards the descent lies to the left of the baseline, so 'A' starts at x = 100 - 2 = 98.
	// The offset of 'B' moves it further left to 97, and the advance goes into y: 10 + 6 = 16.
	p.draw_text(font, Point(100, 10), String("AB"), DOWN, Color(), -1);
	ASSERT_EQ(p.blits.size(), 2u);
	EXPECT_EQ(p.blits[0].pos, Point(98, 10));
	EXPECT_EQ(p.blits[0].dir, DOWN);
	EXPECT_EQ(p.blits[1].pos, Point(97, 16));
	EXPECT_EQ(p.blits[1].dir, DOWN);

	p.clear_records();
	capture();
	p.draw_text(font, Point(0, 0), String("AB"), UP, Color(), -1);
	captured();
	EXPECT_TRUE(p.blits.empty());
	// The report comes once per glyph, so two characters must leave at least two messages.
	size_t first = out.find("Only drawing text right and down is supported as for now");
	ASSERT_NE(first, std::string::npos);
	EXPECT_NE(out.find("Only drawing text right and down is supported as for now", first + 1), std::string::npos);

	// the advance still moves past a glyph that could not be drawn: a clip
	// width that only fits 'A' stops before 'B' in any direction
	capture();
	p.draw_text(font, Point(0, 0), String("AB"), LEFT, Color(), 6);
	captured();
	// Searching from just inside the first message finds a second one if there is any. None means
	// that 'B' was not tried.
	EXPECT_EQ(out.find("Only drawing text right and down is supported as for now", out.find("supported") + 1), std::string::npos);

	capture();
	p.draw_text(7, Point(0, 0), String("AB"), Color(), -1);
	p.draw_char(7, Point(0, 0), u'A', Color());
	captured();
	EXPECT_TRUE(reported("Invalid Font"));
	EXPECT_TRUE(p.blits.empty());
}

TEST_F(PainterFontTest, AddingAGlyphAgainReplacesIt) {

	BitmapID other = p.create_bitmap(Point(8, 8), 0, false);
	// Both the lookup and the drawing must use the new entry: width 4, the other bitmap, and top
	// 20 - 11 + 3 = 12. The character sharing the bucket keeps its width of 9.
	p.font_add_char(font, 'A', other, Rect(1, 2, 4, 5), 3);
	EXPECT_EQ(p.get_char_width(font, 'A'), 4);
	EXPECT_EQ(p.get_char_width(font, 0x0141), 9);
	p.draw_text(font, Point(0, 20), String("A"), Color(), -1);
	ASSERT_EQ(p.blits.size(), 1u);
	EXPECT_EQ(p.blits[0].bitmap, other);
	EXPECT_EQ(p.blits[0].source, Rect(1, 2, 4, 5));
	EXPECT_EQ(p.blits[0].pos, Point(0, 12));

	capture();
	p.font_add_char(9, 'A', other, Rect(0, 0, 1, 1), 0);
	// A refused glyph must not leave a half-filled entry behind, so 'Q' still measures as a
	// missing character.
	p.font_add_char(font, 'Q', 77, Rect(0, 0, 1, 1), 0);
	captured();
	EXPECT_TRUE(reported("Invalid font"));
	EXPECT_TRUE(reported("Invalid bitmap"));
	EXPECT_EQ(p.get_char_width(font, 'Q'), BOX_ADVANCE);
}

TEST_F(PainterFontTest, FontIdsAreReused) {

	// The fixture's font holds slot 0, so these 31 fill the table of 32 and the next request gets
	// -1.
	for (int i = 1; i < 32; i++)
		EXPECT_EQ(p.create_font(10, 8), i);
	EXPECT_EQ(p.create_font(10, 8), -1);

	p.erase_font(7);
	EXPECT_FALSE(p.is_font_valid(7));
	EXPECT_EQ(p.create_font(12, 9), 7);
	EXPECT_EQ(p.get_font_height(7), 12);

	// a font made again in a used slot starts without glyphs
	p.erase_font(font);
	p.erase_font(font); // ignored
	EXPECT_FALSE(p.is_font_valid(font));
	EXPECT_FALSE(p.is_font_valid(-1));
	EXPECT_FALSE(p.is_font_valid(32));
	// All other slots are in use, so the freed one is the one slot that can come back. The width
	// of the box shows that the old 'A' is gone.
	EXPECT_EQ(p.create_font(13, 11), font);
	EXPECT_EQ(p.get_char_width(font, 'A'), BOX_ADVANCE);
}

TEST_F(PainterFontTest, EraseFontAndBitmapsFreesEachBitmapOnce) {

	BitmapID second = p.create_bitmap(Point(8, 8), 0, false);
	BitmapID unrelated = p.create_bitmap(Point(8, 8), 0, false);
	p.font_add_char(font, 'C', second, Rect(0, 0, 8, 8), 0);

	// Three glyphs share the mask and one uses the second bitmap, so four glyphs must lead to two
	// erasures. Their order is left open.
	p.erase_font_and_bitmaps(font);
	EXPECT_FALSE(p.is_font_valid(font));
	ASSERT_EQ(p.erased.size(), 2u);
	EXPECT_TRUE((p.erased[0] == mask && p.erased[1] == second) || (p.erased[0] == second && p.erased[1] == mask));
	EXPECT_TRUE(p.is_bitmap_valid(unrelated));

	p.erase_font_and_bitmaps(font); // not in use: nothing
	EXPECT_EQ(p.erased.size(), 2u);
}

namespace {

// every piece lies in dest, the pieces cover dest exactly once, and each
// piece shows the source at its place in the origin-aligned tiling
void check_tiling(const RecordingPainter &p_painter, BitmapID p_bitmap, const Rect &p_source, const Rect &p_dest, const Point &p_origin) {

	// The area sum catches gaps and overlaps, since pieces inside dest that cover it once add up
	// to exactly its size.
	long area = 0;
	for (const RecordingPainter::Blit &b : p_painter.blits) {
		EXPECT_EQ(b.bitmap, p_bitmap);
		Rect piece(b.pos, b.source.get_size());
		EXPECT_TRUE(p_dest.contains(piece)) << piece.x << "," << piece.y << " " << piece.w << "x" << piece.h;
		EXPECT_TRUE(p_source.contains(b.source));
		// The remainder takes the sign of the dividend, so a piece left of the origin would give a
		// negative phase; adding the width and reducing again brings it into range. For x = 5,
		// origin 12 and width 10: -7 becomes 3.
		int mx = ((b.pos.x - p_origin.x) % p_source.w + p_source.w) % p_source.w;
		int my = ((b.pos.y - p_origin.y) % p_source.h + p_source.h) % p_source.h;
		EXPECT_EQ(b.source.x, p_source.x + mx);
		EXPECT_EQ(b.source.y, p_source.y + my);
		// An empty piece would leave the area sum unchanged, so it needs its own check.
		EXPECT_GT(piece.w, 0);
		EXPECT_GT(piece.h, 0);
		area += (long)piece.w * piece.h;
	}
	EXPECT_EQ(area, (long)p_dest.w * p_dest.h);
}

} // namespace

TEST_F(PainterTest, TiledRegionStaysAlignedToTheOrigin) {

	BitmapID b = p.create_bitmap(Point(40, 40), 1, false);
	// The tile lies away from the bitmap's corner and is not square, so a lost source offset or
	// swapped axes would show.
	const Rect source(8, 4, 10, 6);

	// The origin fixes the phase of the tiling and need not lie inside dest; the cases put it on
	// each side, also far away and with negative coordinates.
	struct Case {
		Rect dest;
		Point origin;
	} cases[] = {
		{ Rect(5, 3, 25, 10), Point(0, 0) }, // origin left of and above dest
		{ Rect(5, 3, 25, 10), Point(5, 3) }, // equal
		{ Rect(5, 3, 25, 10), Point(12, 7) }, // origin right of and below dest
		{ Rect(5, 3, 25, 10), Point(25, 15) }, // a multiple away to the right
		{ Rect(-17, -9, 33, 14), Point(-100, 50) },
		{ Rect(0, 0, 3, 2), Point(1, 1) }, // dest smaller than a tile
	};
	for (const Case &k : cases) {
		SCOPED_TRACE(testing::Message() << k.dest.x << "," << k.dest.y << " origin " << k.origin.x << "," << k.origin.y);
		p.clear_records();
		p.draw_tiled_bitmap_region(b, source, k.dest, k.origin, Color(9, 9, 9));
		check_tiling(p, b, source, k.dest, k.origin);
	}

	// the first piece of an exactly aligned dest is a whole tile
	p.clear_records();
	p.draw_tiled_bitmap_region(b, source, Rect(5, 3, 25, 10), Point(5, 3), Color());
	ASSERT_FALSE(p.blits.empty());
	EXPECT_EQ(p.blits[0].pos, Point(5, 3));
	EXPECT_EQ(p.blits[0].source, source);

	// a partial redraw shows the same pixels as the full one
	p.clear_records();
	// This dest starts 6 pixels right of the origin, so its first column shows source column 8 + 6
	// = 14, as the full drawing does at x = 11.
	p.draw_tiled_bitmap_region(b, source, Rect(11, 3, 19, 10), Point(5, 3), Color());
	check_tiling(p, b, source, Rect(11, 3, 19, 10), Point(5, 3));
}

TEST_F(PainterTest, TiledRegionDrawsNothingWithoutBitmapAreaOrTile) {

	BitmapID b = p.create_bitmap(Point(40, 40), 1, false);
	// One call for each reason to draw nothing: an id that was not created, a dest without width,
	// a dest with negative height, and a tile 0 wide, which could not be stepped or used as a
	// divisor.
	p.draw_tiled_bitmap_region(b + 1, Rect(0, 0, 10, 10), Rect(0, 0, 50, 50), Point(), Color());
	p.draw_tiled_bitmap_region(b, Rect(0, 0, 10, 10), Rect(0, 0, 0, 50), Point(), Color());
	p.draw_tiled_bitmap_region(b, Rect(0, 0, 10, 10), Rect(0, 0, 50, -1), Point(), Color());
	p.draw_tiled_bitmap_region(b, Rect(0, 0, 0, 10), Rect(0, 0, 50, 50), Point(), Color());
	EXPECT_TRUE(p.blits.empty());
}

TEST_F(PainterTest, TiledBitmapWithoutOriginUsesTheDestCorner) {

	BitmapID b = p.create_bitmap(Point(7, 5), 1, false);
	// Without a source area the whole 7x5 bitmap is the tile, and with the origin at (3, 4) the
	// first piece is a full one.
	p.draw_tiled_bitmap(b, Rect(3, 4, 20, 12), Color());
	ASSERT_FALSE(p.blits.empty());
	EXPECT_EQ(p.blits[0].pos, Point(3, 4));
	EXPECT_EQ(p.blits[0].source, Rect(0, 0, 7, 5));
	check_tiling(p, b, Rect(0, 0, 7, 5), Rect(3, 4, 20, 12), Point(3, 4));
}
