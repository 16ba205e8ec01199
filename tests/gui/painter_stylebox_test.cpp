/*
 * Draws style boxes and arrows through a painter that records fills and blits instead of putting
 * pixels on a screen, then compares the records with rectangles worked out by hand. The records
 * pile up in call order, so the tests check paint order as well as geometry, and a test that draws
 * several shapes clears them in between unless it expects nothing at all. The flat tests look at
 * fills and the bitmap tests at blits; the margin and minimum size tests check returned numbers
 * and draw nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/recording_painter.h"

using namespace GUI;

namespace {

// Gives all three channels the same value, so a single number identifies a colour in the expected
// lists.
Color grey(uint8_t p_g) {
	return Color(p_g, p_g, p_g);
}

struct ExpectedFill {
	Rect rect;
	Color color;
};

// Compares position by position, so a right set of fills in the wrong order fails. The size
// assertion comes first because the loop indexes the recorded list by the expected count; on a
// mismatch it leaves this helper, but the calling test goes on.
void expect_fills(const RecordingPainter &p_painter, const std::vector<ExpectedFill> &p_expected) {

	ASSERT_EQ(p_painter.fills.size(), p_expected.size());
	for (size_t i = 0; i < p_expected.size(); i++) {
		SCOPED_TRACE(testing::Message() << "fill " << i);
		EXPECT_EQ(Rect(p_painter.fills[i].pos, p_painter.fills[i].size), p_expected[i].rect);
		EXPECT_EQ(p_painter.fills[i].color, p_expected[i].color);
	}
}

// Drops the colours for tests where geometry and order matter.
std::vector<Rect> fill_rects(const RecordingPainter &p_painter) {
	std::vector<Rect> rects;
	for (const RecordingPainter::Fill &f : p_painter.fills)
		rects.push_back(Rect(f.pos, f.size));
	return rects;
}

class StyleBoxTest : public ::testing::Test {
protected:
	RecordingPainter p;
};

// a 30x20 image with corners reaching (5, 6, 7, 8) into it
class BitmapStyleBoxTest : public StyleBoxTest {
protected:
	StyleBox sb;

	// The margins run left, top, right, bottom: 5 and 7 columns, 6 and 8 rows. That leaves a
	// middle of 30 - 5 - 7 = 18 by 20 - 6 - 8 = 6 pixels to tile. All four differ, so a mixed-up
	// side shows in the results.
	void SetUp() override {
		sb.mode = StyleBox::MODE_BITMAP;
		sb.bitmap = p.create_bitmap(Point(30, 20), 1, false);
		int m[4] = { 5, 6, 7, 8 };
		for (int i = 0; i < 4; i++)
			sb.bitmap_margins[i] = m[i];
	}

	std::vector<RecordingPainter::Blit> blits_from(const Rect &p_source) const {
		std::vector<RecordingPainter::Blit> found;
		for (const RecordingPainter::Blit &b : p.blits)
			if (p_source.contains(b.source))
				found.push_back(b);
		return found;
	}
};

} // namespace

TEST_F(StyleBoxTest, Constructors) {

	StyleBox def;
	EXPECT_EQ(def.mode, 0);
	EXPECT_EQ(def.flat_margin, 1);
	EXPECT_FALSE(def.blend);
	EXPECT_TRUE(def.draw_center);
	EXPECT_EQ(def.bitmap, -1);
	// A margin of -1 means unset, which differs from an explicit 0; the Margins test shows what
	// takes its place.
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(def.margins[i], -1);
		EXPECT_EQ(def.bitmap_margins[i], 0);
	}
	EXPECT_EQ(def.color_upleft, Color());
	EXPECT_EQ(def.color_center, Color());

	// With three arguments the colours are up-left and down-right, and the centre stays undrawn.
	// The longer form below puts the centre colour first, so the second argument changes its
	// meaning between the two.
	StyleBox frame(2, grey(10), grey(20));
	EXPECT_EQ(frame.mode, 1);
	EXPECT_EQ(frame.flat_margin, 2);
	EXPECT_EQ(frame.color_upleft, grey(10));
	EXPECT_EQ(frame.color_downright, grey(20));
	EXPECT_EQ(frame.color_center, Color());
	EXPECT_FALSE(frame.draw_center);
	EXPECT_FALSE(frame.blend);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(frame.margins[i], 2);

	StyleBox filled(3, grey(1), grey(2), grey(3), true);
	EXPECT_EQ(filled.mode, 1);
	EXPECT_EQ(filled.flat_margin, 3);
	EXPECT_EQ(filled.color_center, grey(1));
	EXPECT_EQ(filled.color_upleft, grey(2));
	EXPECT_EQ(filled.color_downright, grey(3));
	EXPECT_TRUE(filled.blend);
	EXPECT_TRUE(filled.draw_center);
	EXPECT_EQ(filled.bitmap, -1);
	EXPECT_EQ(filled.margins[3], 3);
}

// Each ring moves in by one pixel on every side, so two rings turn the 10x8 box at (3, 4) into a
// 6x4 centre at (5, 6).
TEST_F(StyleBoxTest, FlatRingsBlendTowardsTheCentre) {

	StyleBox sb(2, grey(150), grey(250), grey(50), true);
	p.draw_stylebox(sb, Point(3, 4), Point(10, 8));
	// In a ring the order is bottom, right, top, left. The last two overwrite the shared pixels at
	// the top right (12, 4) and bottom left (3, 11), so both corners end up in the up-left colour.
	// Ring 1 mixes halves: 250 / 2 + 150 / 2 = 200 and 50 / 2 + 150 / 2 = 100.
	expect_fills(p, {
							// ring 0: pure border colours; top and left last
							{ Rect(3, 11, 10, 1), grey(50) },
							{ Rect(12, 4, 1, 8), grey(50) },
							{ Rect(3, 4, 10, 1), grey(250) },
							{ Rect(3, 4, 1, 8), grey(250) },
							// ring 1: half way to the centre
							{ Rect(4, 10, 8, 1), grey(100) },
							{ Rect(11, 5, 1, 6), grey(100) },
							{ Rect(4, 5, 8, 1), grey(200) },
							{ Rect(4, 5, 1, 6), grey(200) },
							{ Rect(5, 6, 6, 4), grey(150) },
					});
}

// The colours are centre, up-left, down-right. With four lines to a ring and no centre, fills 4 to
// 7 belong to ring 1 and 8 to 11 to ring 2; within a ring the first is the bottom and the third
// the top.
TEST_F(StyleBoxTest, FlatBlendPerChannelTruncates) {

	StyleBox sb(3, Color(0, 100, 255), Color(255, 0, 10), Color(7, 7, 7), true);
	sb.draw_center = false;
	p.draw_stylebox(sb, Point(0, 0), Point(20, 20));
	ASSERT_EQ(p.fills.size(), 12u);
	// ring 1 of 3: (2 * c) / 3 + (1 * centre) / 3
	EXPECT_EQ(p.fills[6].color, Color(170 + 0, 0 + 33, 6 + 85));
	// This green channel shows that the two terms are truncated before they are added: 14 / 3 +
	// 100 / 3 = 4 + 33 = 37, while dividing the sum, 114 / 3, would give 38.
	EXPECT_EQ(p.fills[4].color, Color(4 + 0, 4 + 33, 4 + 85));
	// ring 2: (1 * c) / 3 + (2 * centre) / 3
	EXPECT_EQ(p.fills[10].color, Color(85 + 0, 0 + 66, 3 + 170));
}

TEST_F(StyleBoxTest, FlatWithoutBlendOrRings) {

	// Without blending the border keeps its pure colours, and one ring on a 4x3 box leaves a
	// centre of 2x1.
	StyleBox plain(1, grey(9), grey(1), grey(2), false);
	p.draw_stylebox(plain, Point(0, 0), Point(4, 3));
	expect_fills(p, { { Rect(0, 2, 4, 1), grey(2) }, { Rect(3, 0, 1, 3), grey(2) }, { Rect(0, 0, 4, 1), grey(1) }, { Rect(0, 0, 1, 3), grey(1) }, { Rect(1, 1, 2, 1), grey(9) } });

	p.clear_records();
	// With no rings the centre fill covers the whole box, and the border colours and the blend
	// flag have no effect. Turning the centre off as well leaves nothing to draw.
	StyleBox fill(0, grey(77), grey(1), grey(2), true);
	p.draw_stylebox(fill, Point(2, 3), Point(5, 6));
	expect_fills(p, { { Rect(2, 3, 5, 6), grey(77) } });

	p.clear_records();
	fill.draw_center = false;
	p.draw_stylebox(fill, Point(2, 3), Point(5, 6));
	EXPECT_TRUE(p.fills.empty());
}

TEST_F(StyleBoxTest, FlatLinesAreCutToTheClip) {

	StyleBox sb(1, grey(9), grey(1), grey(2), false);
	// The clip ends at x = 5, so the bottom and top lines shrink from 10 to 5 wide and the 8 wide
	// centre, starting at x = 1, to 4. A line with no common part yields no fill at all, not an
	// empty one.
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10), Rect(0, 0, 5, 100));
	std::vector<Rect> rects = fill_rects(p);
	std::vector<Rect> expected = { Rect(0, 9, 5, 1), Rect(0, 0, 5, 1), Rect(0, 0, 1, 10), Rect(1, 1, 4, 8) };
	EXPECT_EQ(rects, expected); // the right line lies outside
}

// The ring count must be limited by the box and not by the margin, or the loop would run a billion
// times and the rectangles would turn inside out. At four lines a ring, 20 fills leave room for
// five rings at most.
TEST_F(StyleBoxTest, ManyRingsOnASmallBoxStayBounded) {

	StyleBox sb(1000000000, grey(9), grey(1), grey(2), true);
	p.draw_stylebox(sb, Point(0, 0), Point(6, 4));
	EXPECT_LE(p.fills.size(), 20u);
	for (const RecordingPainter::Fill &f : p.fills) {
		EXPECT_GE(f.pos.x, 0);
		EXPECT_LE(f.pos.x + f.size.x, 6);
		EXPECT_LE(f.pos.y + f.size.y, 4);
	}
}

// The records are not cleared between the calls, so the two checks at the end cover every mode
// tried. Modes 2 and 3 need a valid bitmap: -1 is the unset id, and 12 was not created on this
// painter.
TEST_F(StyleBoxTest, NoneAndUnknownModesDrawNothing) {

	StyleBox sb(2, grey(9), grey(1), grey(2), true);
	sb.mode = 0;
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10));
	sb.mode = 4;
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10));
	sb.mode = -1;
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10));
	sb.mode = 3; // no valid bitmap
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10));
	sb.mode = 2;
	sb.bitmap = 12;
	p.draw_stylebox(sb, Point(0, 0), Point(10, 10));
	EXPECT_TRUE(p.fills.empty());
	EXPECT_TRUE(p.blits.empty());
}

TEST_F(BitmapStyleBoxTest, NineParts) {

	for (int mode : { 2, 3 }) {
		SCOPED_TRACE(mode);
		sb.mode = mode;
		sb.draw_center = false; // plays no part in the bitmap modes
		p.clear_records();
		p.draw_stylebox(sb, Point(100, 50), Point(60, 40));

		ASSERT_GE(p.blits.size(), 4u);
		// corners first, in full, in white
		EXPECT_EQ(p.blits[0].pos, Point(100, 50));
		EXPECT_EQ(p.blits[0].source, Rect(0, 0, 5, 6));
		// The far corners are placed back from the box's end by their own size: 100 + 60 - 7 = 153
		// and 50 + 40 - 8 = 82. In the image they start at 30 - 7 = 23 and 20 - 8 = 12.
		EXPECT_EQ(p.blits[1].pos, Point(153, 50));
		EXPECT_EQ(p.blits[1].source, Rect(23, 0, 7, 6));
		EXPECT_EQ(p.blits[2].pos, Point(100, 82));
		EXPECT_EQ(p.blits[2].source, Rect(0, 12, 5, 8));
		EXPECT_EQ(p.blits[3].pos, Point(153, 82));
		EXPECT_EQ(p.blits[3].source, Rect(23, 12, 7, 8));
		for (const RecordingPainter::Blit &b : p.blits)
			EXPECT_EQ(b.tint, Color(255, 255, 255));

		// then the tiled parts, each covering its destination
		struct Part {
			// The source is the area of the image that repeats, the dest the area of the box it
			// must fill. Between the corners lie 60 - 5 - 7 = 48 columns and 40 - 6 - 8 = 26 rows.
			Rect source;
			Rect dest;
		} parts[] = {
			{ Rect(5, 0, 18, 6), Rect(105, 50, 48, 6) }, // top
			{ Rect(5, 12, 18, 8), Rect(105, 82, 48, 8) }, // bottom
			{ Rect(0, 6, 5, 6), Rect(100, 56, 5, 26) }, // left
			{ Rect(23, 6, 7, 6), Rect(153, 56, 7, 26) }, // right
			{ Rect(5, 6, 18, 6), Rect(105, 56, 48, 26) }, // centre
		};
		// This index runs on through all five parts, so the parts must be drawn in the table's
		// order. A part ends at the first blit whose source lies outside its own area.
		size_t next = 4;
		for (const Part &part : parts) {
			long area = 0;
			while (next < p.blits.size() && part.source.contains(p.blits[next].source)) {
				const RecordingPainter::Blit &b = p.blits[next];
				Rect piece(b.pos, b.source.get_size());
				EXPECT_TRUE(part.dest.contains(piece));
				// aligned to the part's own corner
				EXPECT_EQ((b.pos.x - part.dest.x) % part.source.w, b.source.x - part.source.x);
				EXPECT_EQ((b.pos.y - part.dest.y) % part.source.h, b.source.y - part.source.y);
				area += (long)piece.w * piece.h;
				next++;
			}
			// The number of pieces is left open; their areas must add up to the part. A missing
			// tile makes the sum too small, a repeated one too large.
			EXPECT_EQ(area, (long)part.dest.w * part.dest.h);
		}
		// Nothing may follow the centre, nor may a blit with a source outside the five areas stop
		// the walk early.
		EXPECT_EQ(next, p.blits.size());
	}
}

TEST_F(BitmapStyleBoxTest, ClipCutsTheTiledPartsNotTheCorners) {

	p.draw_stylebox(sb, Point(0, 0), Point(60, 40), Rect(0, 0, 20, 10));
	ASSERT_GE(p.blits.size(), 4u);
	EXPECT_EQ(p.blits[1].pos, Point(53, 0)); // corner outside the clip, still drawn
	EXPECT_EQ(p.blits[3].pos, Point(53, 32));
	// The clip leaves 15 * 6 + 5 * 4 + 15 * 4 = 170 pixels of tiles; the right and bottom edges
	// lie wholly outside it.
	long area = 0;
	for (size_t i = 4; i < p.blits.size(); i++) {
		Rect piece(p.blits[i].pos, p.blits[i].source.get_size());
		EXPECT_TRUE(Rect(0, 0, 20, 10).contains(piece));
		area += (long)piece.w * piece.h;
	}
	// top (5..20 x 0..6), left (0..5 x 6..10), centre (5..20 x 6..10)
	EXPECT_EQ(area, 15 * 6 + 5 * 4 + 15 * 4);
	// the tiles keep their alignment to the uncut destination
	for (size_t i = 4; i < p.blits.size(); i++) {
		// Past the corners, source rows above 6 belong to the top edge, so this picks out its
		// pieces and checks their horizontal phase against the 18 wide tile.
		if (p.blits[i].source.y < 6 && p.blits[i].pos.x >= 5) {
			EXPECT_EQ(p.blits[i].source.x, 5 + (p.blits[i].pos.x - 5) % 18);
		}
	}
}

TEST_F(BitmapStyleBoxTest, BoxSmallerThanItsCorners) {

	// Corners are not shrunk to fit. The right ones start at 10 + 4 - 7 = 7 and the bottom ones at
	// 10 + 4 - 8 = 6, so they overlap and stick out of the box. The space between them is
	// negative, hence no tiled parts.
	p.draw_stylebox(sb, Point(10, 10), Point(4, 4));
	ASSERT_EQ(p.blits.size(), 4u);
	EXPECT_EQ(p.blits[0].source, Rect(0, 0, 5, 6));
	EXPECT_EQ(p.blits[1].pos, Point(7, 10));
	EXPECT_EQ(p.blits[1].source, Rect(23, 0, 7, 6));
	EXPECT_EQ(p.blits[3].pos, Point(7, 6));
	EXPECT_EQ(p.blits[3].source, Rect(23, 12, 7, 8));
}

TEST_F(BitmapStyleBoxTest, CornersSpanningTheWholeWidth) {

	// The middle columns are now 0 wide, so the top, bottom and centre have no tile to repeat and
	// must be skipped, while the side edges still have six rows each.
	sb.bitmap_margins[StyleBox::MARGIN_RIGHT] = 25; // 5 + 25 = the image width
	p.draw_stylebox(sb, Point(0, 0), Point(60, 40));
	ASSERT_GT(p.blits.size(), 4u);
	for (size_t i = 4; i < p.blits.size(); i++) {
		const Rect &s = p.blits[i].source;
		// only the left (x 0..5) and right (x 5..30) edges, rows 6..12
		EXPECT_GE(s.y, 6);
		EXPECT_LE(s.y + s.h, 12);
		EXPECT_TRUE(Rect(0, 6, 5, 6).contains(s) || Rect(5, 6, 25, 6).contains(s));
	}
}

TEST_F(BitmapStyleBoxTest, Margins) {

	StyleBox def;
	for (int side = 0; side < 4; side++)
		EXPECT_EQ(p.get_stylebox_margin(def, side), 0);

	StyleBox flat(2, grey(1), grey(2));
	for (int side = 0; side < 4; side++)
		EXPECT_EQ(p.get_stylebox_margin(flat, side), 2);
	// An unset side falls back to the flat margin, here 3, while side 0 keeps the 2 that the
	// constructor stored. A negative fallback counts as 0.
	flat.margins[1] = -1;
	flat.flat_margin = 3;
	EXPECT_EQ(p.get_stylebox_margin(flat, 1), 3);
	EXPECT_EQ(p.get_stylebox_margin(flat, 0), 2);
	flat.flat_margin = -4;
	EXPECT_EQ(p.get_stylebox_margin(flat, 1), 0);

	int expected[4] = { 5, 6, 7, 8 };
	for (int mode : { 2, 3 }) {
		sb.mode = mode;
		for (int side = 0; side < 4; side++)
			EXPECT_EQ(p.get_stylebox_margin(sb, side), expected[side]);
	}
	// An explicit 0 is a set value and wins over the bitmap margin of 7.
	sb.margins[2] = 0;
	EXPECT_EQ(p.get_stylebox_margin(sb, 2), 0);
	sb.bitmap_margins[0] = -3;
	EXPECT_EQ(p.get_stylebox_margin(sb, 0), 0);
}

TEST_F(BitmapStyleBoxTest, MinimumSize) {

	sb.mode = 2;
	// The corners alone need 5 + 7 = 12 by 6 + 8 = 14. Mode 3 with the centre asked for adds the
	// middle, 18 by 6, and so reaches the full image size; mode 2 ignores the request.
	EXPECT_EQ(p.get_stylebox_min_size(sb, false), Point(12, 14));
	EXPECT_EQ(p.get_stylebox_min_size(sb, true), Point(12, 14));
	sb.mode = 3;
	EXPECT_EQ(p.get_stylebox_min_size(sb, false), Point(12, 14));
	EXPECT_EQ(p.get_stylebox_min_size(sb, true), Point(30, 20));

	// without a bitmap the centre part subtracts the bitmap margins
	sb.bitmap = -1;
	// The image size counts as 0 here, so the centre is -12 by -14 and cancels the margins.
	EXPECT_EQ(p.get_stylebox_min_size(sb, true), Point(0, 0));

	StyleBox flat(3, grey(1), grey(2));
	// The sides are added one by one: 1 + 3 = 4 across and 3 + 3 = 6 down. A flat box adds nothing
	// for its centre.
	flat.margins[0] = 1;
	EXPECT_EQ(p.get_stylebox_min_size(flat, true), Point(4, 6));
}

TEST_F(StyleBoxTest, ArrowDownCentred) {

	// The arrow starts one pixel narrower than the box and loses one on each side per row: 7, 5,
	// 3, 1. Those four rows are centred in the height of 8, starting at (8 - 4) / 2 = 2.
	p.draw_arrow(Point(0, 0), Point(8, 8), DOWN, grey(5), true);
	std::vector<Rect> expected = { Rect(0, 2, 7, 1), Rect(1, 3, 5, 1), Rect(2, 4, 3, 1), Rect(3, 5, 1, 1) };
	EXPECT_EQ(fill_rects(p), expected);
	EXPECT_EQ(p.fills[0].color, grey(5));

	// an odd size draws as the even size below it
	p.clear_records();
	p.draw_arrow(Point(0, 0), Point(9, 9), DOWN, grey(5), true);
	EXPECT_EQ(fill_rects(p), expected);
}

TEST_F(StyleBoxTest, ArrowShapes) {

	// Arrows are built from rows one pixel high, listed top to bottom, even when they point
	// sideways.
	struct Case {
		Direction dir;
		bool centered;
		std::vector<Rect> rows;
	} cases[] = {
		{ UP, true, { Rect(3, 2, 1, 1), Rect(2, 3, 3, 1), Rect(1, 4, 5, 1), Rect(0, 5, 7, 1) } },
		{ LEFT, false, { Rect(6, 1, 1, 1), Rect(4, 2, 3, 1), Rect(2, 3, 5, 1), Rect(0, 4, 7, 1), Rect(2, 5, 5, 1), Rect(4, 6, 3, 1), Rect(6, 7, 1, 1) } },
		{ RIGHT, false, { Rect(1, 1, 1, 1), Rect(1, 2, 3, 1), Rect(1, 3, 5, 1), Rect(1, 4, 7, 1), Rect(1, 5, 5, 1), Rect(1, 6, 3, 1), Rect(1, 7, 1, 1) } },
		// centred: 4 wide, moved right by 2
		{ LEFT, true, { Rect(4, 2, 1, 1), Rect(3, 3, 2, 1), Rect(2, 4, 3, 1), Rect(3, 5, 2, 1), Rect(4, 6, 1, 1) } },
	};
	for (const Case &k : cases) {
		SCOPED_TRACE(testing::Message() << "direction " << k.dir << " centred " << k.centered);
		p.clear_records();
		p.draw_arrow(Point(0, 0), Point(8, 8), k.dir, grey(1), k.centered);
		EXPECT_EQ(fill_rects(p), k.rows);
	}
}

TEST_F(StyleBoxTest, ArrowWithoutArea) {

	// A height of 1 rounds down to the even size 0, so it is as empty as the zero width and the
	// negative height below.
	p.draw_arrow(Point(0, 0), Point(8, 1), DOWN, grey(1), false);
	p.draw_arrow(Point(0, 0), Point(0, 8), DOWN, grey(1), false);
	p.draw_arrow(Point(0, 0), Point(8, -2), LEFT, grey(1), true);
	EXPECT_TRUE(p.fills.empty());
}
