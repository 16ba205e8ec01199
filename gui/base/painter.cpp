/*
 * Builds nested clipping, tiling, text, style boxes and arrows out of a few primitive calls such
 * as set_clip_rect, set_local_rect, draw_bitmap_rect and the plain rectangle fill. Its state is a
 * table of font slots with glyph lists and two fixed-size stacks of rectangles. A push turns a
 * rectangle relative to the current local rectangle into an absolute one, and every push needs its
 * own pop, even one refused on a full stack. Text calls find the font, then each glyph, and draw a
 * box where the font has none. Glyphs hold bitmap handles only, so a bitmap must stay valid while
 * a font uses it.
 */
#include "gui/base/painter.h"

#include <cstdint>

namespace GUI {

// One node of a bucket list, owned by the font and deleted by free_glyphs; the bitmap it names is
// not deleted with it.
struct Painter::Glyph {
	int baseline_offset;
	BitmapID bitmap;
	int character; // the whole 16-bit unit
	Rect source; // its width is the advance
	Glyph *next;
};

struct Painter::Font {
	// Characters that share a low byte share a list: 0x0041 and 0x0141 both land in bucket 0x41,
	// which is why lookups compare the whole character.
	Glyph *buckets[256]; // by the low 8 bits of the character
	int height;
	int ascent;
	// Marks the slot as taken; the FontID is simply the slot's index, so an erased font's id can
	// be handed out again.
	bool in_use;
};

struct Painter::PrivateData {
	Font fonts[MAX_FONTS];

	// Entries are absolute and already cut to the local rectangle of their push, so a pop can give
	// the one below back to set_clip_rect unchanged.
	Rect clip_stack[MAX_STACK_RECTS];
	int clip_count;
	// Entries are absolute too: each push adds the origin of the entry below it.
	Rect local_stack[MAX_STACK_RECTS];
	int local_count;

	// pushes refused on a full stack; their pops are refused too, so a
	// refused push never costs the parent its entry
	int clip_overflow;
	int local_overflow;
};

/* helpers */

Painter::Font *Painter::get_valid_font(FontID p_font) const {

	// The range test must come first, as it guards the table access. Callers treat null as an
	// invalid font.
	if (p_font < 0 || p_font >= MAX_FONTS || !p->fonts[p_font].in_use)
		return nullptr;
	return &p->fonts[p_font];
}

Painter::Glyph *Painter::find_glyph(const Font *p_font, char16_t p_char) {

	for (Glyph *g = p_font->buckets[p_char & 0xFF]; g; g = g->next) {
		if (g->character == (int)p_char)
			return g;
	}
	// a raw byte of a name that is not UTF-8 shows as that byte's character
	if (p_char >= String::RAW_BYTE_FIRST && p_char <= String::RAW_BYTE_LAST)
		return find_glyph(p_font, (char16_t)(p_char - String::RAW_BYTE_BASE));
	return nullptr;
}

// A character the font lacks is drawn as the outline of a box from the row
// under the line's top to the row above the baseline, about five sevenths
// as wide as it is high, with one column of paper after it.
namespace {
const int MISSING_BOX_TOP = 1; // rows of paper above the box
const int MISSING_BOX_WIDTH_NUM = 5;
const int MISSING_BOX_WIDTH_DEN = 7;
const int MISSING_BOX_MIN_WIDTH = 2;
const int MISSING_BOX_GAP = 1;

// At least 1, so that a font with a tiny ascent still gets a box.
int missing_box_height(int p_ascent) {
	return p_ascent - MISSING_BOX_TOP > 1 ? p_ascent - MISSING_BOX_TOP : 1;
}

int missing_box_width(int p_ascent) {
	// The product is formed before the division to keep precision: an ascent of 15 gives a height
	// of 14 and a width of 14 * 5 / 7 = 10. An ascent of 2 gives height 1 and a quotient of 0,
	// which is raised to 2.
	int w = missing_box_height(p_ascent) * MISSING_BOX_WIDTH_NUM / MISSING_BOX_WIDTH_DEN;
	return w > MISSING_BOX_MIN_WIDTH ? w : MISSING_BOX_MIN_WIDTH;
}
} // namespace

// Drawing and measuring both use this advance for a missing character, so get_text_width agrees
// with what draw_text lays out. For an ascent of 15 it is 10 + 1 = 11.
int Painter::get_missing_advance(const Font *p_font) {

	return missing_box_width(p_font->ascent) + MISSING_BOX_GAP;
}

void Painter::draw_missing_char(const Font *p_font, const Point &p_pos, Direction p_dir, const Color &p_color) {

	int w = missing_box_width(p_font->ascent);
	int h = missing_box_height(p_font->ascent);
	int top = p_font->ascent - h; // rows between the line's top and the box
	switch (p_dir) {
		case RIGHT:
			draw_rect(Point(p_pos.x, p_pos.y - h), Point(w, h), p_color);
			break;
		case DOWN: {
			// turned a quarter turn clockwise like a glyph: the line's top
			// lies to the right
			int right = p_pos.x - (p_font->height - p_font->ascent) + p_font->height - top;
			// With x 50, height 13 and ascent 10, the box is 9 high and top is 1, so right is 50 -
			// 3 + 13 - 1 = 59 and the box starts at 50, on the baseline. Width and height swap
			// because of the turn.
			draw_rect(Point(right - h, p_pos.y), Point(h, w), p_color);
		} break;
		default:
			break;
	}
}

void Painter::free_glyphs(Font *p_font) {

	for (int i = 0; i < 256; i++) {
		Glyph *g = p_font->buckets[i];
		while (g) {
			// Read before the delete, since the node's link is gone afterwards.
			Glyph *next = g->next;
			delete g;
			g = next;
		}
		// Clearing the head keeps the slot usable and makes a second call harmless.
		p_font->buckets[i] = nullptr;
	}
}

// With an empty stack the whole screen, from (0, 0), acts as the local rectangle, so pushes need
// no special case for the first level.
Rect Painter::get_current_local_rect() const {

	if (p->local_count > 0)
		return p->local_stack[p->local_count - 1];
	return Rect(Point(), get_screen_size());
}

/* clip and local rect stacks */

void Painter::push_clip_rect(const Rect &p_rect) {

	if (p->clip_count >= MAX_STACK_RECTS) {
		GUI_ERR_PRINT("Clip Rect stack is Full!");
		p->clip_overflow++;
		return;
	}

	Rect local = get_current_local_rect();
	Rect r = p_rect;
	r.x += local.x;
	r.y += local.y;
	// Cut to the local rectangle, not to the clip entry below. When the two do not meet, the
	// result is (0, 0, 0, 0), and it is still pushed so that its pop has an entry to remove.
	r = local.clip(r);

	set_clip_rect(true, r);
	p->clip_stack[p->clip_count++] = r;
}

void Painter::pop_clip_rect() {

	// Refused pushes are the innermost ones, so their pops arrive first and must use up the
	// counter before a real entry is removed.
	if (p->clip_overflow > 0) {
		p->clip_overflow--;
		return;
	}
	if (p->clip_count == 0) {
		GUI_ERR_PRINT("Clip Rect stack is Empty!");
		return;
	}

	// The entry below becomes active again; when none is left, clipping is switched off
	// altogether.
	p->clip_count--;
	if (p->clip_count == 0)
		set_clip_rect(false, Rect());
	else
		set_clip_rect(true, p->clip_stack[p->clip_count - 1]);
}

void Painter::reset_clip_rects() {

	p->clip_count = 0;
	// The overflow count goes as well, or later pops would be swallowed for pushes that no longer
	// matter.
	p->clip_overflow = 0;
	set_clip_rect(false, Rect());
}

void Painter::push_local_rect(const Rect &p_rect) {

	if (p->local_count >= MAX_STACK_RECTS) {
		GUI_ERR_PRINT("Local Rect stack is Full!");
		p->local_overflow++;
		return;
	}

	// Only moved, not cut to the enclosing rectangle: with a local rectangle at (10, 20), pushing
	// (5, 5, 30, 30) stores (15, 25, 30, 30).
	Rect local = get_current_local_rect();
	Rect r = p_rect;
	r.x += local.x;
	r.y += local.y;

	set_local_rect(r);
	p->local_stack[p->local_count++] = r;
}

void Painter::pop_local_rect() {

	if (p->local_overflow > 0) {
		p->local_overflow--;
		return;
	}
	if (p->local_count == 0) {
		GUI_ERR_PRINT("Local Rect stack is Empty!");
		return;
	}

	p->local_count--;
	// Once the last entry is gone this restores the full screen rectangle.
	set_local_rect(get_current_local_rect());
}

void Painter::reset_local_rects() {

	p->local_count = 0;
	p->local_overflow = 0;
	set_local_rect(get_current_local_rect());
}

int Painter::get_clip_rect_count() const {
	return p->clip_count;
}

int Painter::get_local_rect_count() const {
	return p->local_count;
}

/* fills and tiling */

void Painter::draw_fill_rect(const Point &p_pos, const Point &p_size, const Color &p_color, const Rect &p_clip) {

	Rect r(p_pos, p_size);
	if (!r.intersects_with(p_clip))
		return;
	r = r.clip(p_clip);
	// Rectangles that merely touch count as meeting and clip to zero width or height, so the size
	// still has to be checked.
	if (r.w >= 1 && r.h >= 1)
		draw_fill_rect(r.get_pos(), r.get_size(), p_color);
}

// first tile edge at or before p_dest that is aligned to p_origin
static int64_t first_tile_edge(int64_t p_dest, int64_t p_origin, int64_t p_tile) {

	// With tile 8, origin 10 and dest 25, 15 % 8 is 7 and the edge is 18, one tile after the
	// origin.
	if (p_origin < p_dest)
		return p_dest - ((p_dest - p_origin) % p_tile);
	// With tile 8, origin 25 and dest 10, the edge is 10 + 7 - 8 = 9, two tiles before the origin.
	// If the distance is an exact multiple, the edge lies a whole tile before dest, and the caller
	// skips that empty tile.
	if (p_origin > p_dest)
		return p_dest + ((p_origin - p_dest) % p_tile) - p_tile;
	return p_dest;
}

void Painter::draw_tiled_bitmap_region(BitmapID p_bitmap, const Rect &p_source, const Rect &p_dest, const Point &p_origin, const Color &p_tint) {

	if (!is_bitmap_valid(p_bitmap) || p_dest.w <= 0 || p_dest.h <= 0)
		return;

	// The 64-bit sums keep edges near the int limit from overflowing. A zero tile size must be
	// refused before it serves as a divisor and as a loop step.
	int64_t tw = p_source.w;
	int64_t th = p_source.h;
	if (tw <= 0 || th <= 0)
		return; // nothing to tile with

	int64_t x0 = first_tile_edge(p_dest.x, p_origin.x, tw);
	int64_t y0 = first_tile_edge(p_dest.y, p_origin.y, th);
	int64_t dest_r = (int64_t)p_dest.x + p_dest.w;
	int64_t dest_b = (int64_t)p_dest.y + p_dest.h;

	for (int64_t y = y0; y < dest_b; y += th) {
		for (int64_t x = x0; x < dest_r; x += tw) {
			// the tile cut to dest
			int64_t l = x > p_dest.x ? x : p_dest.x;
			int64_t t = y > p_dest.y ? y : p_dest.y;
			int64_t r = x + tw < dest_r ? x + tw : dest_r;
			int64_t b = y + th < dest_b ? y + th : dest_b;
			if (r <= l || b <= t)
				continue;
			// The source moves in by as much as was cut off the tile's left and top, so a partly
			// covered tile shows the right part of the pattern.
			Rect src((int)(p_source.x + l - x), (int)(p_source.y + t - y), (int)(r - l), (int)(b - t));
			draw_bitmap_rect(p_bitmap, Point((int)l, (int)t), src, p_tint);
		}
	}
}

void Painter::draw_tiled_bitmap(BitmapID p_bitmap, const Rect &p_dest, const Color &p_tint) {

	// Anchoring the pattern at the destination's own corner makes the first tile start whole
	// there.
	draw_tiled_bitmap(p_bitmap, p_dest, p_dest.get_pos(), p_tint);
}

/* fonts and text */

void Painter::draw_text(FontID p_font, const Point &p_pos, const String &p_text, const Color &p_color, int p_clip_width) {

	draw_text(p_font, p_pos, p_text, RIGHT, p_color, p_clip_width);
}

void Painter::draw_char(FontID p_font, const Point &p_pos, const char16_t &p_char, const Color &p_color) {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return;
	}
	Glyph *g = find_glyph(font, p_char);
	if (!g) {
		draw_missing_char(font, p_pos, RIGHT, p_color);
		return;
	}
	// p_pos.y is the baseline: going up by the ascent reaches the top of the line, and the glyph's
	// offset counts down from there.
	draw_bitmap_rect(g->bitmap, Point(p_pos.x, p_pos.y - font->ascent + g->baseline_offset), g->source, p_color);
}

void Painter::draw_text(FontID p_font, const Point &p_pos, const String &p_text, Direction p_dir, const Color &p_color, int p_clip_width) {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return;
	}

	// Distance from p_pos along the text direction, whichever that is; 64 bits wide so that long
	// text does not overflow the sum.
	int64_t advance = 0;
	int len = p_text.length();
	for (int i = 0; i < len; i++) {

		Glyph *g = find_glyph(font, p_text[i]);
		if (!g) {
			int w = get_missing_advance(font);
			// A negative clip width means no limit. Text stops at the first character that does
			// not fit whole, even if a later, narrower one would.
			if (p_clip_width >= 0 && advance + w > p_clip_width)
				break;
			if (p_dir == RIGHT)
				draw_missing_char(font, Point((int)(p_pos.x + advance), p_pos.y), RIGHT, p_color);
			else if (p_dir == DOWN)
				draw_missing_char(font, Point(p_pos.x, (int)(p_pos.y + advance)), DOWN, p_color);
			else
				GUI_ERR_PRINT("Only drawing text right and down is supported as for now");
			advance += w;
			continue;
		}
		if (p_clip_width >= 0 && advance + g->source.w > p_clip_width)
			break;

		switch (p_dir) {
			case RIGHT:
				draw_bitmap_rect(g->bitmap, Point((int)(p_pos.x + advance), p_pos.y - font->ascent + g->baseline_offset), g->source, p_color);
				break;
			case DOWN:
				draw_bitmap_rect(g->bitmap, Point(p_pos.x - (font->height - font->ascent) - g->baseline_offset, (int)(p_pos.y + advance)), g->source, DOWN, p_color);
				break;
			default:
				GUI_ERR_PRINT("Only drawing text right and down is supported as for now");
				break;
		}
		advance += g->source.w;
	}
}

// An invalid font gives -1 without a message, unlike get_text_width, which reports it and returns
// 0.
int Painter::get_char_width(FontID p_font, char16_t p_char) const {

	Font *font = get_valid_font(p_font);
	if (!font)
		return -1;
	Glyph *g = find_glyph(font, p_char);
	return g ? g->source.w : get_missing_advance(font);
}

bool Painter::has_glyph(FontID p_font, char16_t p_char) const {

	Font *font = get_valid_font(p_font);
	return font && find_glyph(font, p_char) != nullptr;
}

int Painter::get_text_width(FontID p_font, const String &p_text) const {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return 0;
	}
	int width = 0;
	int len = p_text.length();
	for (int i = 0; i < len; i++) {
		Glyph *g = find_glyph(font, p_text[i]);
		width += g ? g->source.w : get_missing_advance(font);
	}
	return width;
}

int Painter::get_font_height(FontID p_font) const {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return -1;
	}
	return font->height;
}

int Painter::get_font_ascent(FontID p_font) const {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return -1;
	}
	return font->ascent;
}

int Painter::get_font_descent(FontID p_font) const {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid Font");
		return -1;
	}
	return font->height - font->ascent;
}

// Takes the lowest free slot and returns its index, or -1 when all are in use. The new font has no
// glyphs until font_add_char supplies them.
FontID Painter::create_font(int p_height, int p_ascent) {

	for (int i = 0; i < MAX_FONTS; i++) {
		Font &font = p->fonts[i];
		if (font.in_use)
			continue;
		free_glyphs(&font);
		font.height = p_height;
		font.ascent = p_ascent;
		font.in_use = true;
		return i;
	}
	return -1;
}

bool Painter::is_font_valid(FontID p_font) const {

	return get_valid_font(p_font) != nullptr;
}

// Frees the slot and its glyph records but leaves the bitmaps alone, as they may be used
// elsewhere; an invalid id is ignored.
void Painter::erase_font(FontID p_font) {

	Font *font = get_valid_font(p_font);
	if (!font)
		return;
	free_glyphs(font);
	font->height = 0;
	font->ascent = 0;
	font->in_use = false;
}

void Painter::erase_font_and_bitmaps(FontID p_font) {

	Font *font = get_valid_font(p_font);
	if (!font)
		return;
	// The bitmaps go first because the glyph lists, the only record of their handles, are deleted
	// by erase_font.
	for (int i = 0; i < 256; i++) {
		for (Glyph *g = font->buckets[i]; g; g = g->next) {
			if (is_bitmap_valid(g->bitmap))
				erase_bitmap(g->bitmap); // glyphs sharing a bitmap free it once
		}
	}
	erase_font(p_font);
}

void Painter::font_add_char(FontID p_font, char16_t p_char, BitmapID p_bitmap, const Rect &p_source, int p_baseline_offset) {

	Font *font = get_valid_font(p_font);
	if (!font) {
		GUI_ERR_PRINT("Invalid font");
		return;
	}
	if (!is_bitmap_valid(p_bitmap)) {
		GUI_ERR_PRINT("Invalid bitmap");
		return;
	}

	Glyph *g = find_glyph(font, p_char);
	if (!g) {
		g = new Glyph();
		g->next = font->buckets[p_char & 0xFF];
		font->buckets[p_char & 0xFF] = g;
	}
	g->bitmap = p_bitmap;
	g->character = p_char;
	g->source = p_source;
	g->baseline_offset = p_baseline_offset;
}

/* style boxes and arrows */

static uint8_t blend_channel(int64_t p_border, int64_t p_center, int64_t p_ring, int64_t p_rings) {

	// A weighted mean that starts at the pure border colour and never quite reaches the centre:
	// with 4 rings, border 200 and centre 100, ring 0 gives 200, ring 1 gives 150 + 25 = 175 and
	// ring 3 gives 50 + 75 = 125. The ring count must not be zero.
	return (uint8_t)(((p_rings - p_ring) * p_border) / p_rings + (p_ring * p_center) / p_rings);
}

void Painter::draw_stylebox(const StyleBox &p_stylebox, const Point &p_pos, const Point &p_size, const Rect &p_clip) {

	const StyleBox &sb = p_stylebox;

	switch (sb.mode) {

		case StyleBox::MODE_FLAT: {

			Rect r(p_pos, p_size);
			int n = sb.flat_margin;
			for (int i = 0; i < n; i++) {

				if (r.w <= 0 && r.h <= 0)
					break; // every further ring is empty as well

				Color up = sb.color_upleft;
				Color down = sb.color_downright;
				if (sb.blend) {
					up.r = blend_channel(up.r, sb.color_center.r, i, n);
					up.g = blend_channel(up.g, sb.color_center.g, i, n);
					up.b = blend_channel(up.b, sb.color_center.b, i, n);
					down.r = blend_channel(down.r, sb.color_center.r, i, n);
					down.g = blend_channel(down.g, sb.color_center.g, i, n);
					down.b = blend_channel(down.b, sb.color_center.b, i, n);
				}

				// The up-left colour is drawn last, so it wins the top-right and bottom-left
				// pixels that both colours cover.
				draw_fill_rect(Point(r.x, r.y + r.h - 1), Point(r.w, 1), down, p_clip);
				draw_fill_rect(Point(r.x + r.w - 1, r.y), Point(1, r.h), down, p_clip);
				draw_fill_rect(Point(r.x, r.y), Point(r.w, 1), up, p_clip);
				draw_fill_rect(Point(r.x, r.y), Point(1, r.h), up, p_clip);

				// One pixel comes off each side per ring, and what remains after the loop is the
				// centre: a 20 by 10 box with margin 2 leaves 16 by 6.
				r = Rect(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
			}
			if (sb.draw_center)
				draw_fill_rect(r.get_pos(), r.get_size(), sb.color_center, p_clip);
		} break;

		case StyleBox::MODE_FLAT_BITMAP:
		case StyleBox::MODE_BITMAP: {

			if (!is_bitmap_valid(sb.bitmap))
				return;

			Point bsize = get_bitmap_size(sb.bitmap);
			int sw = bsize.x, sh = bsize.y;
			int l = sb.bitmap_margins[StyleBox::MARGIN_LEFT];
			int t = sb.bitmap_margins[StyleBox::MARGIN_TOP];
			int rt = sb.bitmap_margins[StyleBox::MARGIN_RIGHT];
			int b = sb.bitmap_margins[StyleBox::MARGIN_BOTTOM];
			// The bitmap is divided into nine parts: corners drawn once, edges and centre
			// repeated. With a width of 16 and side margins of 3, the middle column is 10 wide.
			int cw = sw - l - rt;
			int ch = sh - t - b;
			const Point &P = p_pos;
			const Point &S = p_size;
			const Color white(255, 255, 255);

			struct Part {
				Rect source;
				Rect dest;
			};

			// For corners only the position of dest matters; the size drawn is that of the source,
			// hence the zeros.
			const Part corners[4] = {
				{ Rect(0, 0, l, t), Rect(P.x, P.y, 0, 0) },
				{ Rect(sw - rt, 0, rt, t), Rect(P.x + S.x - rt, P.y, 0, 0) },
				{ Rect(0, sh - b, l, b), Rect(P.x, P.y + S.y - b, 0, 0) },
				{ Rect(sw - rt, sh - b, rt, b), Rect(P.x + S.x - rt, P.y + S.y - b, 0, 0) },
			};
			for (int i = 0; i < 4; i++) {
				if (corners[i].source.w >= 1 && corners[i].source.h >= 1)
					draw_bitmap_rect(sb.bitmap, corners[i].dest.get_pos(), corners[i].source, white);
			}

			const Part tiled[5] = {
				{ Rect(l, 0, cw, t), Rect(P.x + l, P.y, S.x - l - rt, t) }, // top
				{ Rect(l, t + ch, cw, b), Rect(P.x + l, P.y + S.y - b, S.x - l - rt, b) }, // bottom
				{ Rect(0, t, l, ch), Rect(P.x, P.y + t, l, S.y - t - b) }, // left
				{ Rect(l + cw, t, rt, ch), Rect(P.x + S.x - rt, P.y + t, rt, S.y - t - b) }, // right
				{ Rect(l, t, cw, ch), Rect(P.x + l, P.y + t, S.x - l - rt, S.y - t - b) }, // centre
			};
			for (int i = 0; i < 5; i++) {
				const Part &part = tiled[i];
				if (part.source.w < 1 || part.source.h < 1)
					continue;
				Rect dest = part.dest.intersects_with(p_clip) ? part.dest.clip(p_clip) : Rect();
				// The origin is the uncut part's corner, so the pattern stays in place whatever
				// region p_clip exposes. An empty dest draws nothing.
				draw_tiled_bitmap_region(sb.bitmap, part.source, dest, part.dest.get_pos(), white);
			}
		} break;

		default: {
		}
	}
}

void Painter::draw_stylebox(const StyleBox &p_stylebox, const Point &p_pos, const Point &p_size) {

	draw_stylebox(p_stylebox, p_pos, p_size, Rect(p_pos, p_size));
}

int Painter::get_stylebox_margin(const StyleBox &p_stylebox, int p_side) const {

	GUI_ERR_FAIL_INDEX_V(p_side, 4, 0);

	// A margin of zero or more set on the box itself takes precedence; a negative one means that
	// the mode's drawing margin is used instead.
	if (p_stylebox.margins[p_side] >= 0)
		return p_stylebox.margins[p_side];

	int margin = 0;
	switch (p_stylebox.mode) {
		case StyleBox::MODE_FLAT:
			margin = p_stylebox.flat_margin;
			break;
		case StyleBox::MODE_FLAT_BITMAP:
		case StyleBox::MODE_BITMAP:
			margin = p_stylebox.bitmap_margins[p_side];
			break;
		default:
			margin = 0;
	}
	return margin < 0 ? 0 : margin;
}

Point Painter::get_stylebox_min_size(const StyleBox &p_stylebox, bool p_with_center) const {

	Point size(get_stylebox_margin(p_stylebox, StyleBox::MARGIN_LEFT) + get_stylebox_margin(p_stylebox, StyleBox::MARGIN_RIGHT),
			get_stylebox_margin(p_stylebox, StyleBox::MARGIN_TOP) + get_stylebox_margin(p_stylebox, StyleBox::MARGIN_BOTTOM));

	// Only this mode counts the bitmap's middle part: a bitmap 16 wide with side margins of 3 adds
	// 10 to the width.
	if (p_stylebox.mode == StyleBox::MODE_BITMAP && p_with_center) {
		Point bsize = is_bitmap_valid(p_stylebox.bitmap) ? get_bitmap_size(p_stylebox.bitmap) : Point();
		const int *bm = p_stylebox.bitmap_margins;
		size.x += bsize.x - bm[StyleBox::MARGIN_LEFT] - bm[StyleBox::MARGIN_RIGHT];
		size.y += bsize.y - bm[StyleBox::MARGIN_TOP] - bm[StyleBox::MARGIN_BOTTOM];
	}
	return size;
}

void Painter::draw_arrow(const Point &p_pos, const Point &p_size, Direction p_dir, const Color &p_color, bool p_centered) {

	int w = p_size.x;
	int h = p_size.y;
	if (w <= 0 || h <= 0)
		return;
	int x = p_pos.x;
	int y = p_pos.y;

	if (p_centered) {
		if (p_dir == UP || p_dir == DOWN) {
			// An up or down arrow is kept about half as high as it is wide and centred in the
			// spare room: for 8 by 10 the height becomes 4 and y moves down by 3.
			int ah = (w + 1) / 2;
			if (h > ah) {
				y += (h - ah) / 2;
				h = ah;
			}
		} else {
			int aw = (h + 1) / 2;
			if (w > aw) {
				x += (w - aw) / 2;
				w = aw;
			}
		}
	}

	// Rounded down to even numbers so that both halves of the arrow match; a height of 1 leaves
	// nothing to draw.
	int hh = h & ~1;
	int ww = w & ~1;
	if (hh == 0)
		return;

	for (int i = 0; i < hh; i++) {

		int s = 0, e = 0;
		switch (p_dir) {
			case DOWN:
				// The row shrinks from both ends as i grows: for 8 by 4 the widths are 7, 5, 3 and
				// 1. UP counts the same rows in reverse.
				s = (int)(((int64_t)(ww / 2) * i) / hh);
				e = ww - s - 1;
				break;
			case UP:
				s = (int)(((int64_t)(ww / 2) * (hh - 1 - i)) / hh);
				e = ww - s - 1;
				break;
			case LEFT:
			case RIGHT: {
				int half = hh / 2;
				int q = (int)(((int64_t)(i % half) * ww) / half);
				// The upper half widens towards the middle and the lower half narrows again: for 6
				// by 6, LEFT gives widths of 0, 1, 3, 5, 3 and 1, all ending at the same right
				// edge.
				s = i < half ? ww - q : q;
				e = ww - 1;
				if (p_dir == RIGHT) {
					// Mirrors the row so that the flat side is on the left and the tip on the
					// right, with the same widths.
					e = ww - s;
					s = 1;
				}
			} break;
		}
		if (e - s > 0)
			draw_fill_rect(Point(x + s, y + i), Point(e - s, 1), p_color);
	}
}

Painter::Painter() {

	// Buckets and flags are set by hand before any use, since free_glyphs and create_font rely on
	// null lists and cleared flags.
	p = new PrivateData();
	for (int i = 0; i < MAX_FONTS; i++) {
		Font &font = p->fonts[i];
		for (int j = 0; j < 256; j++)
			font.buckets[j] = nullptr;
		font.height = 0;
		font.ascent = 0;
		font.in_use = false;
	}
	p->clip_count = 0;
	p->local_count = 0;
	p->clip_overflow = 0;
	p->local_overflow = 0;
}

Painter::~Painter() {

	// Walks all slots, used or not, as unused ones have empty lists; the glyph nodes must go
	// before the table that points to them.
	for (int i = 0; i < MAX_FONTS; i++)
		free_glyphs(&p->fonts[i]);
	delete p;
}

} // namespace GUI
