#ifndef GUI_PAINTER_SDL_H
#define GUI_PAINTER_SDL_H

#include <SDL/SDL.h>

#include "gui/base/painter.h"

namespace GUI {

// Pixel access on any SDL surface. Outside the surface the reader gives black
// and the writer does nothing. 8-bit surfaces hold the raw byte: it is read
// as grey (v, v, v) and written as (r + g + b) / 3.
Color sdl_surface_get_pixel(SDL_Surface *p_surface, int p_x, int p_y);
void sdl_surface_put_pixel(SDL_Surface *p_surface, int p_x, int p_y, const Color &p_color, int p_alpha);

// The display driver on an SDL 1.2 surface (normally the video surface; any
// software surface works for drawing). Bitmaps are SDL surfaces kept in a
// table of 4096 slots; 8-bit bitmaps are alpha masks (one coverage byte per
// pixel) drawn in the caller's colour, colour bitmaps are blitted with their
// colour key or alpha. Font 0 is the built-in 8 by 13 font.
class PainterSDL : public Painter {

public:
	enum {
		MAX_BITMAPS = 4096,
		FONT_CELL_WIDTH = 8,
		FONT_CELL_HEIGHT = 13,
		FONT_ASCENT = 11,
		FONT_FIRST_CHAR = 32,
		FONT_CHAR_COUNT = 96,
		KEY_REPEAT_DELAY = 500,
		KEY_REPEAT_INTERVAL = 30
	};

	// 768 by 13 bytes, row after row, 0 (empty) or 255 (ink): 96 cells of
	// 8 by 13 for the characters 32 to 127, baseline below row 10
	static void get_builtin_font_image(unsigned char *r_image);

private:
	SDL_Surface *screen;
	Rect local_rect;
	SDL_Surface *bitmaps[MAX_BITMAPS];
	Rect clip_rect;
	bool clip_active;
	int windowed_width;
	int windowed_height;
	int key_repeat_interval;
	int key_repeat_delay;
	unsigned int mode_changes;

	BitmapID add_surface(SDL_Surface *p_surface);
	// a BMP read from the stream, which it closes; -1 when none loads
	BitmapID load_bitmap_stream(SDL_RWops *p_stream);
	void apply_clip_to_screen();
	void blit_color_bitmap(SDL_Surface *p_bitmap, const Point &p_pos, const Rect &p_source);
	void draw_alpha_mask(SDL_Surface *p_mask, const Point &p_pos, const Rect &p_source, Direction p_dir, const Color &p_tint);
	bool set_video_mode(int p_width, int p_height, int p_bpp, Uint32 p_flags);
	void create_builtin_font();

	PainterSDL(const PainterSDL &) = delete;
	PainterSDL &operator=(const PainterSDL &) = delete;

public:
	using Painter::draw_fill_rect;
	using Painter::draw_tiled_bitmap;

	void set_local_rect(const Rect &p_rect) override;
	Rect get_local_rect() const override;
	void set_clip_rect(bool p_active, const Rect &p_rect) override;
	bool has_clip_rect() const override;
	Rect get_clip_rect() const override;

	void draw_rect(const Point &p_pos, const Point &p_size, const Color &p_color) override;
	void draw_fill_rect(const Point &p_pos, const Point &p_size, const Color &p_color) override;

	BitmapID load_bitmap(const String &p_path) override;
	BitmapID load_bitmap_from_memory(const uint8_t *p_data, int p_size) override;
	BitmapID create_bitmap(const Point &p_size, int p_mode, bool p_alpha) override;
	Color get_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos) const override;
	void set_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos, const Color &p_color, int p_alpha) override;
	bool is_bitmap_valid(BitmapID p_bitmap) const override;
	void draw_bitmap(BitmapID p_bitmap, const Point &p_pos, const Color &p_tint = Color(255, 255, 255)) override;
	void draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, const Color &p_tint = Color(255, 255, 255)) override;
	void draw_bitmap(BitmapID p_bitmap, const Point &p_pos, Direction p_dir, const Color &p_tint = Color(255, 255, 255)) override;
	void draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, Direction p_dir, const Color &p_tint = Color(255, 255, 255)) override;
	void draw_tiled_bitmap(BitmapID p_bitmap, const Rect &p_dest, const Point &p_origin, const Color &p_tint = Color(255, 255, 255)) override;
	Point get_bitmap_size(BitmapID p_bitmap) const override;
	void erase_bitmap(BitmapID p_bitmap) override;

	void update_screen() override;
	void update_screen_rect(const Rect &p_rect) override;
	Point get_screen_size() const override;
	void warp_mouse(const Point &p_pos, bool p_absolute) override;
	int get_fullscreen_mode_count() const override;
	Point get_fullscreen_mode(int p_index) const override;
	void set_fullscreen(bool p_fullscreen, int p_mode_index) override;
	bool is_fullscreen() const override;
	void set_key_repeat(int p_delay_ms, int p_interval_ms) override;
	int get_key_repeat_interval() const override;
	int get_key_repeat_delay() const override;
	void set_window_icon(BitmapID p_bitmap) override;
	void set_window_title(const String &p_title, const String &p_icon_title) override;

	// draws into another surface from now on (the new video surface after
	// a mode change); bitmaps and fonts stay
	void set_screen(SDL_Surface *p_screen);
	// how many times the video mode was set or the screen replaced; the
	// main loop takes the keyboard state again when it changed
	unsigned int get_mode_change_count() const { return mode_changes; }

	explicit PainterSDL(SDL_Surface *p_screen);
	~PainterSDL() override; // frees every bitmap surface (never the screen)
};

} // namespace GUI

#endif
