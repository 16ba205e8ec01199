/*
 * Checks point arithmetic and the edge rules of rectangles with small hand-worked values.
 */
#include <gtest/gtest.h>

#include "gui/base/geometry.h"

using namespace GUI;

TEST(GeometryTest, PointArithmetic) {

	Point a(3, -4), b(10, 20);
	EXPECT_EQ(a + b, Point(13, 16));
	EXPECT_EQ(b - a, Point(7, 24));
	a += b;
	EXPECT_EQ(a, Point(13, 16));
	a -= Point(13, 16);
	EXPECT_EQ(a, Point());
	EXPECT_EQ(Color(), Color(0, 0, 0));
}

// Intersection counts shared edges, while has_point leaves out the right and bottom edge: x = 10
// touches but is not inside.
TEST(GeometryTest, RectsMeetEdgesIncluded) {

	Rect a(Point(0, 0), Point(10, 10));
	EXPECT_TRUE(a.intersects_with(Rect(10, 0, 5, 5))); // touches on the right edge
	EXPECT_TRUE(a.intersects_with(Rect(-5, 10, 5, 5))); // touches a corner
	EXPECT_FALSE(a.intersects_with(Rect(11, 0, 5, 5)));
	// Clipping at a touching edge keeps the position with width 0; only disjoint rects give the
	// default one.
	EXPECT_EQ(a.clip(Rect(10, 2, 5, 5)), Rect(10, 2, 0, 5));
	EXPECT_EQ(a.clip(Rect(5, -3, 20, 6)), Rect(5, 0, 5, 3));
	EXPECT_EQ(a.clip(Rect(30, 30, 1, 1)), Rect());
	// The union spans x 0 to 25 and y -5 to 10, hence 25 by 15.
	EXPECT_EQ(a.merge(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));

	EXPECT_TRUE(Rect(0, 0, 0, 5).is_empty());
	EXPECT_TRUE(Rect(0, 0, 5, -1).is_empty());
	EXPECT_FALSE(a.is_empty());
	EXPECT_TRUE(a.has_point(Point(0, 9)));
	EXPECT_FALSE(a.has_point(Point(10, 5)));
	EXPECT_TRUE(a.contains(Rect(2, 2, 8, 8)));
	EXPECT_FALSE(a.contains(Rect(2, 2, 9, 8)));
}
