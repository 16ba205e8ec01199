#ifndef GUI_GEOMETRY_H
#define GUI_GEOMETRY_H

#include <cstdint>

// Toolkit value types: points, rectangles, directions, colours and the
// integer handles of painter bitmaps and fonts.

namespace GUI {

struct Point {

	int x;
	int y;

	Point operator+(const Point &p_other) const { return Point(x + p_other.x, y + p_other.y); }
	Point operator-(const Point &p_other) const { return Point(x - p_other.x, y - p_other.y); }
	Point &operator+=(const Point &p_other) {
		x += p_other.x;
		y += p_other.y;
		return *this;
	}
	Point &operator-=(const Point &p_other) {
		x -= p_other.x;
		y -= p_other.y;
		return *this;
	}
	bool operator==(const Point &p_other) const { return x == p_other.x && y == p_other.y; }
	bool operator!=(const Point &p_other) const { return !(*this == p_other); }

	Point() :
			x(0), y(0) {}
	Point(int p_x, int p_y) :
			x(p_x), y(p_y) {}
};

struct Rect {

	int x;
	int y;
	int w;
	int h;

	Point get_pos() const { return Point(x, y); }
	Point get_size() const { return Point(w, h); }
	void set_pos(const Point &p_pos) {
		x = p_pos.x;
		y = p_pos.y;
	}
	void set_size(const Point &p_size) {
		w = p_size.x;
		h = p_size.y;
	}

	bool is_empty() const { return w <= 0 || h <= 0; }

	// each starts no later than the other ends on both axes; touching rects meet
	bool intersects_with(const Rect &p_other) const {
		return (int64_t)x <= (int64_t)p_other.x + p_other.w &&
				(int64_t)p_other.x <= (int64_t)x + w &&
				(int64_t)y <= (int64_t)p_other.y + p_other.h &&
				(int64_t)p_other.y <= (int64_t)y + h;
	}

	// the common part when the rects meet (zero wide or high when they only
	// touch), otherwise (0, 0, 0, 0)
	Rect clip(const Rect &p_other) const {
		if (!intersects_with(p_other))
			return Rect();
		int64_t l = x > p_other.x ? x : p_other.x;
		int64_t t = y > p_other.y ? y : p_other.y;
		int64_t r = (int64_t)x + w < (int64_t)p_other.x + p_other.w ? (int64_t)x + w : (int64_t)p_other.x + p_other.w;
		int64_t b = (int64_t)y + h < (int64_t)p_other.y + p_other.h ? (int64_t)y + h : (int64_t)p_other.y + p_other.h;
		return Rect((int)l, (int)t, (int)(r - l), (int)(b - t));
	}

	// bounding box of both
	Rect merge(const Rect &p_other) const {
		int64_t l = x < p_other.x ? x : p_other.x;
		int64_t t = y < p_other.y ? y : p_other.y;
		int64_t r = (int64_t)x + w > (int64_t)p_other.x + p_other.w ? (int64_t)x + w : (int64_t)p_other.x + p_other.w;
		int64_t b = (int64_t)y + h > (int64_t)p_other.y + p_other.h ? (int64_t)y + h : (int64_t)p_other.y + p_other.h;
		return Rect((int)l, (int)t, (int)(r - l), (int)(b - t));
	}

	// the point lies inside (left and top edges in, right and bottom out)
	bool has_point(const Point &p_point) const {
		return p_point.x >= x && p_point.y >= y &&
				(int64_t)p_point.x < (int64_t)x + w && (int64_t)p_point.y < (int64_t)y + h;
	}

	// p_rect lies wholly inside this one
	bool contains(const Rect &p_rect) const {
		return p_rect.x >= x && p_rect.y >= y &&
				(int64_t)p_rect.x + p_rect.w <= (int64_t)x + w &&
				(int64_t)p_rect.y + p_rect.h <= (int64_t)y + h;
	}

	bool operator==(const Rect &p_other) const {
		return x == p_other.x && y == p_other.y && w == p_other.w && h == p_other.h;
	}
	bool operator!=(const Rect &p_other) const { return !(*this == p_other); }

	Rect() :
			x(0), y(0), w(0), h(0) {}
	Rect(int p_x, int p_y, int p_w, int p_h) :
			x(p_x), y(p_y), w(p_w), h(p_h) {}
	Rect(const Point &p_pos, const Point &p_size) :
			x(p_pos.x), y(p_pos.y), w(p_size.x), h(p_size.y) {}
};

enum Direction {
	UP = 0,
	LEFT = 1,
	DOWN = 2,
	RIGHT = 3
};

struct Color {

	uint8_t r;
	uint8_t g;
	uint8_t b;

	bool operator==(const Color &p_other) const { return r == p_other.r && g == p_other.g && b == p_other.b; }
	bool operator!=(const Color &p_other) const { return !(*this == p_other); }

	Color() :
			r(0), g(0), b(0) {}
	Color(uint8_t p_r, uint8_t p_g, uint8_t p_b) :
			r(p_r), g(p_g), b(p_b) {}
};

// handle of a bitmap held by the painter's driver; -1 is none
typedef int BitmapID;
// handle of a painter font, 0-31; -1 is none
typedef int FontID;

} // namespace GUI

typedef GUI::BitmapID BitmapID;
typedef GUI::FontID FontID;

#endif
