#ifndef GUI_PAINTER_H
#define GUI_PAINTER_H

#include "gui/base/geometry.h"
#include "gui/base/skin.h"
#include "gui/string/rstring.h"

namespace GUI {

// The toolkit's drawing interface. A display driver supplies the pixel
// primitives (the pure operations); the base class keeps the clip-rect and
// local-rect stacks, the bitmap fonts, text drawing, clipped fills, bitmap
// tiling and style-box drawing. Positions given to drawing operations are
// local to the current local rect; rects given to the driver's
// set_local_rect and set_clip_rect are screen coordinates.
class Painter {

	struct Glyph;
	struct Font;
	struct PrivateData;

	PrivateData *p;

	Font *get_valid_font(FontID p_font) const;
	static Glyph *find_glyph(const Font *p_font, char16_t p_char);
	// advance of the box drawn for a character the font lacks
	static int get_missing_advance(const Font *p_font);
	// the box in place of a missing character, at its baseline position
	void draw_missing_char(const Font *p_font, const Point &p_pos, Direction p_dir, const Color &p_color);
	static void free_glyphs(Font *p_font);
	Rect get_current_local_rect() const;

	Painter(const Painter &) = delete;
	Painter &operator=(const Painter &) = delete;

public:
	enum {
		MAX_FONTS = 32,
		MAX_STACK_RECTS = 128
	};

	/* local and clip rects (driver) */

	virtual void set_local_rect(const Rect &p_rect) = 0;
	virtual Rect get_local_rect() const = 0;
	virtual void set_clip_rect(bool p_active, const Rect &p_rect) = 0;
	virtual bool has_clip_rect() const = 0;
	virtual Rect get_clip_rect() const = 0;

	/* rectangles */

	virtual void draw_rect(const Point &p_pos, const Point &p_size, const Color &p_color) = 0;
	virtual void draw_fill_rect(const Point &p_pos, const Point &p_size, const Color &p_color) = 0;
	// fills the part of (p_pos, p_size) inside p_clip
	virtual void draw_fill_rect(const Point &p_pos, const Point &p_size, const Color &p_color, const Rect &p_clip);

	/* bitmaps (driver, except the tiled region and the tiled form without origin) */

	virtual BitmapID load_bitmap(const String &p_path) = 0;
	// the same from the bytes of an image file a caller has read
	virtual BitmapID load_bitmap_from_memory(const uint8_t *p_data, int p_size) = 0;
	// mode 0: 8-bit alpha mask; mode 1: colour bitmap (with alpha when p_alpha)
	virtual BitmapID create_bitmap(const Point &p_size, int p_mode, bool p_alpha) = 0;
	virtual Color get_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos) const = 0;
	virtual void set_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos, const Color &p_color, int p_alpha) = 0;
	virtual bool is_bitmap_valid(BitmapID p_bitmap) const = 0;
	virtual void draw_bitmap(BitmapID p_bitmap, const Point &p_pos, const Color &p_tint = Color(255, 255, 255)) = 0;
	virtual void draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, const Color &p_tint = Color(255, 255, 255)) = 0;
	virtual void draw_bitmap(BitmapID p_bitmap, const Point &p_pos, Direction p_dir, const Color &p_tint = Color(255, 255, 255)) = 0;
	// RIGHT as is, DOWN turned a quarter turn clockwise
	virtual void draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, Direction p_dir, const Color &p_tint = Color(255, 255, 255)) = 0;
	// p_source tiled over p_dest, tiles aligned to p_origin
	virtual void draw_tiled_bitmap_region(BitmapID p_bitmap, const Rect &p_source, const Rect &p_dest, const Point &p_origin, const Color &p_tint = Color(255, 255, 255));
	virtual void draw_tiled_bitmap(BitmapID p_bitmap, const Rect &p_dest, const Point &p_origin, const Color &p_tint = Color(255, 255, 255)) = 0;
	// tiles aligned to p_dest's own corner
	virtual void draw_tiled_bitmap(BitmapID p_bitmap, const Rect &p_dest, const Color &p_tint = Color(255, 255, 255));
	virtual Point get_bitmap_size(BitmapID p_bitmap) const = 0;
	virtual void erase_bitmap(BitmapID p_bitmap) = 0;

	/* fonts and text (base) */

	// p_pos is the baseline start; a negative clip width draws the whole text
	virtual void draw_text(FontID p_font, const Point &p_pos, const String &p_text, const Color &p_color, int p_clip_width = -1);
	virtual void draw_char(FontID p_font, const Point &p_pos, const char16_t &p_char, const Color &p_color);
	// RIGHT or DOWN (read downwards, tops of the letters to the right)
	virtual void draw_text(FontID p_font, const Point &p_pos, const String &p_text, Direction p_dir, const Color &p_color, int p_clip_width = -1);
	// the glyph's advance; a character the font lacks is drawn as a box and
	// measures that box's advance
	virtual int get_char_width(FontID p_font, char16_t p_char) const;
	virtual int get_text_width(FontID p_font, const String &p_text) const;
	virtual int get_font_height(FontID p_font) const;
	virtual int get_font_ascent(FontID p_font) const;
	virtual int get_font_descent(FontID p_font) const;
	virtual FontID create_font(int p_height, int p_ascent);
	virtual bool is_font_valid(FontID p_font) const;
	virtual void erase_font(FontID p_font);
	virtual void erase_font_and_bitmaps(FontID p_font);
	virtual void font_add_char(FontID p_font, char16_t p_char, BitmapID p_bitmap, const Rect &p_source, int p_baseline_offset);

	/* screen and window (driver) */

	virtual void update_screen() = 0;
	virtual void update_screen_rect(const Rect &p_rect) = 0;
	virtual Point get_screen_size() const = 0;
	virtual void warp_mouse(const Point &p_pos, bool p_absolute) = 0;
	virtual int get_fullscreen_mode_count() const = 0;
	virtual Point get_fullscreen_mode(int p_index) const = 0;
	virtual void set_fullscreen(bool p_fullscreen, int p_mode_index) = 0;
	virtual bool is_fullscreen() const = 0;
	virtual void set_key_repeat(int p_delay_ms, int p_interval_ms) = 0;
	virtual int get_key_repeat_interval() const = 0;
	virtual int get_key_repeat_delay() const = 0;
	virtual void set_window_icon(BitmapID p_bitmap) = 0;
	virtual void set_window_title(const String &p_title, const String &p_icon_title) = 0;

	virtual ~Painter();

	/* clip and local rect stacks (rects in local coordinates) */

	// whether the font has a glyph of its own for the character (false for
	// an invalid font)
	bool has_glyph(FontID p_font, char16_t p_char) const;

	void push_clip_rect(const Rect &p_rect);
	void pop_clip_rect();
	void reset_clip_rects();
	void push_local_rect(const Rect &p_rect);
	void pop_local_rect();
	void reset_local_rects();

	int get_clip_rect_count() const;
	int get_local_rect_count() const;

	/* style boxes and arrows */

	void draw_stylebox(const StyleBox &p_stylebox, const Point &p_pos, const Point &p_size, const Rect &p_clip);
	void draw_stylebox(const StyleBox &p_stylebox, const Point &p_pos, const Point &p_size);
	// p_side: 0 left, 1 top, 2 right, 3 bottom
	int get_stylebox_margin(const StyleBox &p_stylebox, int p_side) const;
	Point get_stylebox_min_size(const StyleBox &p_stylebox, bool p_with_center) const;
	void draw_arrow(const Point &p_pos, const Point &p_size, Direction p_dir, const Color &p_color, bool p_centered);

	Painter();
};

} // namespace GUI

#endif
