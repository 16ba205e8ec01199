/*
 * Draws rectangles, tinted masks and colour bitmaps on an SDL 1.2 surface and handles the video
 * mode, window and key repeat settings. Drawing positions are moved by the local rect's origin,
 * cut in 64-bit boxes to the local rect, the active clip and the screen, and then go to an SDL
 * fill, an SDL blit or the mask blending loops here. Bitmaps are surfaces in a fixed table indexed
 * by BitmapID; 8-bit ones hold coverage and are tinted when drawn, deeper ones carry their own
 * colours. The screen pointer is shared by nearly all of this and may be null, and whenever it is
 * replaced the clip must be applied again to the new surface.
 */
#include "gui/drivers/painter_sdl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GUI {

namespace {

// Rectangles in 64 bits, so that positions moved by the local origin and
// edges (x + w) never overflow before they are cut to the screen.
struct Box {
	int64_t x, y, w, h;
};

Box to_box(const Rect &p_rect) {
	return Box{ p_rect.x, p_rect.y, p_rect.w, p_rect.h };
}

// Cuts r to o. Boxes that only touch meet (the result is then zero wide or
// high); a miss gives (0, 0, 0, 0). True when something is left.
bool cut(Box &r, const Box &o) {

	// The comparisons are strict, so a box that begins exactly where the other ends goes on to the
	// code below and keeps its place with no area.
	if (r.x > o.x + o.w || o.x > r.x + r.w || r.y > o.y + o.h || o.y > r.y + r.h) {
		r = Box{ 0, 0, 0, 0 };
		return false;
	}
	int64_t l = r.x > o.x ? r.x : o.x;
	int64_t t = r.y > o.y ? r.y : o.y;
	int64_t rr = r.x + r.w < o.x + o.w ? r.x + r.w : o.x + o.w;
	int64_t b = r.y + r.h < o.y + o.h ? r.y + r.h : o.y + o.h;
	r = Box{ l, t, rr - l, b - t };
	// For example (10, 0, 5, 5) cut to (0, 0, 10, 10) becomes (10, 0, 0, 5) and returns false, so
	// callers can stop on false without looking at the box.
	return r.w > 0 && r.h > 0;
}

Box surface_box(const SDL_Surface *p_surface) {
	return Box{ 0, 0, p_surface->w, p_surface->h };
}

// only for boxes already cut to a surface, which SDL's 16-bit fields hold
SDL_Rect to_sdl_rect(const Box &p_box) {
	SDL_Rect r;
	r.x = (Sint16)p_box.x;
	r.y = (Sint16)p_box.y;
	r.w = (Uint16)p_box.w;
	r.h = (Uint16)p_box.h;
	return r;
}

// Gives the pixel as the number that SDL's format masks apply to. Three-byte pixels have no
// integer type, so they are put together by byte order: bytes 11 22 33 (hex) read as 0x332211 on a
// little-endian machine. Byte counts other than 1 to 4 give 0.
Uint32 read_pixel_value(const Uint8 *p_at, int p_bytes) {

	switch (p_bytes) {
		case 1:
			return *p_at;
		case 2:
			return *(const Uint16 *)p_at;
		case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
			return (Uint32)p_at[0] | ((Uint32)p_at[1] << 8) | ((Uint32)p_at[2] << 16);
#else
			return (Uint32)p_at[2] | ((Uint32)p_at[1] << 8) | ((Uint32)p_at[0] << 16);
#endif
		case 4:
			return *(const Uint32 *)p_at;
	}
	return 0;
}

// The inverse of read_pixel_value. The three-byte case writes single bytes, because a 32-bit store
// would also overwrite the first byte of the next pixel.
void write_pixel_value(Uint8 *p_at, int p_bytes, Uint32 p_value) {

	switch (p_bytes) {
		case 1:
			*p_at = (Uint8)p_value;
			break;
		case 2:
			*(Uint16 *)p_at = (Uint16)p_value;
			break;
		case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
			p_at[0] = (Uint8)p_value;
			p_at[1] = (Uint8)(p_value >> 8);
			p_at[2] = (Uint8)(p_value >> 16);
#else
			p_at[2] = (Uint8)p_value;
			p_at[1] = (Uint8)(p_value >> 8);
			p_at[0] = (Uint8)(p_value >> 16);
#endif
			break;
		case 4:
			*(Uint32 *)p_at = p_value;
			break;
	}
}

// Surface lock held for one scope, taken only when SDL requires it.
class SurfaceLock {
	SDL_Surface *surface;
	// Tells the destructor whether there is a lock to release; it stays false for surfaces that
	// need none, while ok is then still true.
	bool locked;
	bool ok;

public:
	bool is_ok() const { return ok; }

	explicit SurfaceLock(SDL_Surface *p_surface) :
			surface(p_surface), locked(false), ok(true) {
		if (SDL_MUSTLOCK(surface)) {
			// SDL_LockSurface returns 0 on success. After a failure the pixels must not be
			// touched, so users of this class test is_ok() first.
			ok = SDL_LockSurface(surface) == 0;
			locked = ok;
		}
	}
	~SurfaceLock() {
		if (locked)
			SDL_UnlockSurface(surface);
	}
	// A copy would unlock the same surface a second time when it goes out of scope.
	SurfaceLock(const SurfaceLock &) = delete;
	SurfaceLock &operator=(const SurfaceLock &) = delete;
};

// The channels of a packed pixel format, each blended on its own field
// value, so no product leaves 32 bits.
struct Channels {
	Uint32 mask[4];
	Uint8 shift[4];
	// Only the first count entries of mask and shift are filled in.
	int count;

	explicit Channels(const SDL_PixelFormat *p_format) :
			count(0) {
		add(p_format->Rmask, p_format->Rshift);
		add(p_format->Gmask, p_format->Gshift);
		add(p_format->Bmask, p_format->Bshift);
		add(p_format->Amask, p_format->Ashift);
	}

	void add(Uint32 p_mask, Uint8 p_shift) {
		// A format without some channel, often alpha, has a zero mask for it; leaving it out keeps
		// blend() to the fields that exist.
		if (!p_mask)
			return;
		mask[count] = p_mask;
		shift[count] = p_shift;
		count++;
	}

	// the pixel p moved towards c by m / 256 (m = 1 .. 254)
	Uint32 blend(Uint32 p_pixel, Uint32 p_color, Uint32 p_coverage) const {
		Uint32 out = 0;
		for (int i = 0; i < count; i++) {
			uint64_t pv = (p_pixel & mask[i]) >> shift[i];
			uint64_t cv = (p_color & mask[i]) >> shift[i];
			// The weights add up to 256, so the result never exceeds the larger of the two values
			// and fits its field. With 100 in the pixel, 200 in the colour and coverage 64 it is
			// (100 * 192 + 200 * 64) >> 8 = 125.
			uint64_t nv = (pv * (256 - p_coverage) + cv * p_coverage) >> 8;
			out |= ((Uint32)nv << shift[i]) & mask[i];
		}
		return out;
	}
};

// One pass over the covered screen pixels. The mask pointer advances by
// p_mask_step_x per screen pixel and by p_mask_step_y per screen row.
template <int BYTES>
void blend_mask_packed(Uint8 *p_dst, int p_dst_pitch, const Uint8 *p_mask, ptrdiff_t p_mask_step_x, ptrdiff_t p_mask_step_y,
		int p_w, int p_h, Uint32 p_color, const Channels &p_channels) {

	for (int j = 0; j < p_h; j++) {
		// Each row starts again from the base pointers, since a pitch can be larger than the
		// pixels of the row. The steps are signed: a turned mask is walked with a negative x step.
		Uint8 *d = p_dst + (ptrdiff_t)j * p_dst_pitch;
		const Uint8 *m = p_mask + (ptrdiff_t)j * p_mask_step_y;
		for (int i = 0; i < p_w; i++, d += BYTES, m += p_mask_step_x) {
			Uint32 cov = *m;
			if (cov == 0)
				continue;
			// Full coverage stores the colour directly. Blending would weigh it by only 255 / 256,
			// so that 255 over 0 would come out as 254.
			if (cov == 255) {
				write_pixel_value(d, BYTES, p_color);
				continue;
			}
			write_pixel_value(d, BYTES, p_channels.blend(read_pixel_value(d, BYTES), p_color, cov));
		}
	}
}

// Palette screens: blend in RGB and map back to the nearest entry.
void blend_mask_palette(SDL_PixelFormat *p_format, Uint8 *p_dst, int p_dst_pitch, const Uint8 *p_mask, ptrdiff_t p_mask_step_x,
		ptrdiff_t p_mask_step_y, int p_w, int p_h, Uint32 p_color, const Color &p_tint) {

	for (int j = 0; j < p_h; j++) {
		Uint8 *d = p_dst + (ptrdiff_t)j * p_dst_pitch;
		const Uint8 *m = p_mask + (ptrdiff_t)j * p_mask_step_y;
		for (int i = 0; i < p_w; i++, d++, m += p_mask_step_x) {
			Uint32 cov = *m;
			if (cov == 0)
				continue;
			// p_color is already the palette index of the tint, so it can be stored as it is.
			if (cov == 255) {
				*d = (Uint8)p_color;
				continue;
			}
			Uint8 r, g, b;
			// A palette index cannot be blended as a number, so the entry's colour is looked up,
			// mixed with the tint by the same 256-based weights, and matched to the palette again.
			SDL_GetRGB(*d, p_format, &r, &g, &b);
			r = (Uint8)((r * (256 - cov) + p_tint.r * cov) >> 8);
			g = (Uint8)((g * (256 - cov) + p_tint.g * cov) >> 8);
			b = (Uint8)((b * (256 - cov) + p_tint.b * cov) >> 8);
			*d = (Uint8)SDL_MapRGB(p_format, r, g, b);
		}
	}
}

// Makes entry i the grey of level i, so that a pixel's stored value and its palette colour say the
// same thing.
void set_grey_palette(SDL_Surface *p_surface) {

	SDL_Color grey[256];
	for (int i = 0; i < 256; i++) {
		grey[i].r = grey[i].g = grey[i].b = (Uint8)i;
		grey[i].unused = 0;
	}
	SDL_SetPalette(p_surface, SDL_LOGPAL, grey, 0, 256);
}

// An 8-bit image file holds palette indices; as a mask it must hold
// coverage, so each index becomes the grey level of its palette entry.
bool make_alpha_mask(SDL_Surface *p_surface) {

	const SDL_Palette *pal = p_surface->format->palette;
	Uint8 level[256];
	for (int i = 0; i < 256; i++) {
		// The palette may have fewer than 256 entries. Indices past its end, or all of them
		// without a palette, get coverage 0 and so draw nothing. A white entry gives 255, pure red
		// 255 / 3 = 85.
		if (pal && i < pal->ncolors) {
			const SDL_Color &c = pal->colors[i];
			level[i] = (Uint8)(((int)c.r + c.g + c.b) / 3);
		} else {
			level[i] = 0;
		}
	}
	{
		// The inner block ends the lock before the palette of the surface is changed.
		SurfaceLock lock(p_surface);
		if (!lock.is_ok())
			return false;
		for (int y = 0; y < p_surface->h; y++) {
			Uint8 *row = (Uint8 *)p_surface->pixels + (ptrdiff_t)y * p_surface->pitch;
			for (int x = 0; x < p_surface->w; x++)
				row[x] = level[row[x]];
		}
	}
	// The pixels are levels now, so the palette they came with no longer describes them.
	set_grey_palette(p_surface);
	return true;
}

// The flags that may be handed to SDL_SetVideoMode. A surface's own flags also carry state bits,
// such as the colour key, which are masked off when an old mode is asked for again.
const Uint32 VIDEO_MODE_FLAGS = SDL_SWSURFACE | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_ANYFORMAT | SDL_HWPALETTE | SDL_DOUBLEBUF |
		SDL_FULLSCREEN | SDL_OPENGL | SDL_OPENGLBLIT | SDL_RESIZABLE | SDL_NOFRAME;

} // namespace

/* pixel access */

Color sdl_surface_get_pixel(SDL_Surface *p_surface, int p_x, int p_y) {

	// Positions off the surface give a default Color. The surface is not locked here; a caller
	// must hold the lock where SDL requires one, as get_bitmap_pixel does.
	if (!p_surface || p_x < 0 || p_y < 0 || p_x >= p_surface->w || p_y >= p_surface->h)
		return Color();

	int bytes = p_surface->format->BytesPerPixel;
	const Uint8 *at = (const Uint8 *)p_surface->pixels + (ptrdiff_t)p_y * p_surface->pitch + (ptrdiff_t)p_x * bytes;
	switch (bytes) {
		case 1:
			// One-byte surfaces are read as masks: the stored value is returned as a grey, without
			// going through the palette.
			return Color(*at, *at, *at);
		case 2:
		case 3:
		case 4: {
			Uint8 r, g, b;
			SDL_GetRGB(read_pixel_value(at, bytes), p_surface->format, &r, &g, &b);
			return Color(r, g, b);
		}
	}
	return Color();
}

// Locking is left to the caller, as for reading. Positions off the surface are ignored.
void sdl_surface_put_pixel(SDL_Surface *p_surface, int p_x, int p_y, const Color &p_color, int p_alpha) {

	if (!p_surface || p_x < 0 || p_y < 0 || p_x >= p_surface->w || p_y >= p_surface->h)
		return;

	int bytes = p_surface->format->BytesPerPixel;
	Uint8 *at = (Uint8 *)p_surface->pixels + (ptrdiff_t)p_y * p_surface->pitch + (ptrdiff_t)p_x * bytes;
	// Clamped before it is narrowed, or 256 would wrap to 0. Only the two- and four-byte formats
	// use it; on a mask the average of the colour is the coverage, so (30, 60, 90) stores 60
	// whatever the alpha.
	Uint8 alpha = (Uint8)(p_alpha < 0 ? 0 : (p_alpha > 255 ? 255 : p_alpha));
	switch (bytes) {
		case 1:
			*at = (Uint8)(((int)p_color.r + p_color.g + p_color.b) / 3);
			break;
		case 2:
		case 4:
			write_pixel_value(at, bytes, SDL_MapRGBA(p_surface->format, p_color.r, p_color.g, p_color.b, alpha));
			break;
		case 3:
			write_pixel_value(at, bytes, SDL_MapRGB(p_surface->format, p_color.r, p_color.g, p_color.b));
			break;
	}
}

/* local and clip rects */

void PainterSDL::set_local_rect(const Rect &p_rect) {
	// Later draws take this rect both as their origin and as their bounds. SDL's own clip is not
	// changed by it.
	local_rect = p_rect;
}

Rect PainterSDL::get_local_rect() const {
	return local_rect;
}

// SDL's clip follows ours; an active clip that misses the screen (or is
// empty) becomes an empty SDL clip, so nothing draws rather than everything.
void PainterSDL::apply_clip_to_screen() {

	if (!screen)
		return;
	if (!clip_active) {
		// A null rect makes SDL clip to the whole surface.
		SDL_SetClipRect(screen, nullptr);
		return;
	}
	Box r = to_box(clip_rect);
	if (!cut(r, surface_box(screen)))
		r = Box{ 0, 0, 0, 0 };
	SDL_Rect sr = to_sdl_rect(r);
	SDL_SetClipRect(screen, &sr);
}

void PainterSDL::set_clip_rect(bool p_active, const Rect &p_rect) {

	if (p_active) {
		clip_rect = p_rect;
		clip_active = true;
	} else {
		// The old rect is dropped, so get_clip_rect returns a default Rect while no clip is
		// active.
		clip_rect = Rect();
		clip_active = false;
	}
	apply_clip_to_screen();
}

bool PainterSDL::has_clip_rect() const {
	return clip_active;
}

Rect PainterSDL::get_clip_rect() const {
	return clip_rect;
}

/* rectangles */

void PainterSDL::draw_rect(const Point &p_pos, const Point &p_size, const Color &p_color) {

	// The outline is four one-pixel fills, which overlap at the corners; that does not show
	// because fills are opaque. With y = 10 and h = 5 the bottom edge is row 14. The far edges are
	// worked out in 64 bits because y + h can overflow an int even when y + h - 1 fits.
	if (p_size.x <= 0 || p_size.y <= 0)
		return;
	int x = p_pos.x, y = p_pos.y, w = p_size.x, h = p_size.y;
	draw_fill_rect(p_pos, Point(w, 1), p_color);
	draw_fill_rect(Point(x, (int)((int64_t)y + h - 1)), Point(w, 1), p_color);
	draw_fill_rect(p_pos, Point(1, h), p_color);
	draw_fill_rect(Point((int)((int64_t)x + w - 1), y), Point(1, h), p_color);
}

void PainterSDL::draw_fill_rect(const Point &p_pos, const Point &p_size, const Color &p_color) {

	if (!screen || p_size.x < 0 || p_size.y < 0)
		return;

	// From local to screen coordinates. With a local rect of (100, 50, 40, 40), a fill at (30, 0)
	// of size (20, 10) becomes (130, 50, 20, 10) and is then cut to a width of 10.
	Box r{ (int64_t)p_pos.x + local_rect.x, (int64_t)p_pos.y + local_rect.y, p_size.x, p_size.y };
	if (!cut(r, to_box(local_rect)) || !cut(r, surface_box(screen)))
		return;
	// The clip rect is in screen coordinates, so it is compared after the shift and is not moved
	// by the local origin.
	if (clip_active && !cut(r, to_box(clip_rect)))
		return;

	SDL_Rect sr = to_sdl_rect(r);
	SDL_FillRect(screen, &sr, SDL_MapRGB(screen->format, p_color.r, p_color.g, p_color.b));
}

/* bitmaps */

BitmapID PainterSDL::add_surface(SDL_Surface *p_surface) {

	// Takes ownership of the surface. The lowest free slot is used, so the ID of an erased bitmap
	// can come back for another one. With a full table the surface is freed and -1 returned, which
	// leaves callers nothing to clean up.
	for (int i = 0; i < MAX_BITMAPS; i++) {
		if (!bitmaps[i]) {
			bitmaps[i] = p_surface;
			return i;
		}
	}
	SDL_FreeSurface(p_surface);
	return -1;
}

BitmapID PainterSDL::load_bitmap(const String &p_path) {

	// The byte string is a named variable so that its data outlives the call that reads it. A file
	// that cannot be opened gives a null stream, which load_bitmap_stream turns into -1.
	ByteString path = p_path.utf8();
	return load_bitmap_stream(SDL_RWFromFile(path.get_data(), "rb"));
}

BitmapID PainterSDL::load_bitmap_from_memory(const uint8_t *p_data, int p_size) {

	if (!p_data || p_size <= 0)
		return -1;
	// SDL copies the pixels into a new surface while loading, so p_data is not needed after this
	// returns.
	return load_bitmap_stream(SDL_RWFromConstMem(p_data, p_size));
}

BitmapID PainterSDL::load_bitmap_stream(SDL_RWops *p_stream) {

	if (!p_stream)
		return -1;
	// The 1 makes SDL close the stream, also when loading fails, so it must not be used or closed
	// again here.
	SDL_Surface *surface = SDL_LoadBMP_RW(p_stream, 1);
	if (!surface)
		return -1;

	int bpp = surface->format->BitsPerPixel;
	// The depth decides how the bitmap will draw: from 24 bits up magenta (255, 0, 255) becomes
	// transparent, one-byte images become coverage masks, and depths in between are stored
	// unchanged.
	if (bpp >= 24) {
		SDL_SetColorKey(surface, SDL_SRCCOLORKEY, SDL_MapRGB(surface->format, 255, 0, 255));
	} else if (surface->format->BytesPerPixel == 1) {
		if (!make_alpha_mask(surface)) {
			SDL_FreeSurface(surface);
			return -1;
		}
	}
	return add_surface(surface);
}

BitmapID PainterSDL::create_bitmap(const Point &p_size, int p_mode, bool p_alpha) {

	if (p_size.x <= 0 || p_size.y <= 0 || (p_mode != 0 && p_mode != 1))
		return -1;

	SDL_Surface *surface = nullptr;
	// Mode 0 makes a mask, for which p_alpha has no effect and no screen is needed; mode 1 makes a
	// colour bitmap.
	if (p_mode == 0) {
		surface = SDL_CreateRGBSurface(0, p_size.x, p_size.y, 8, 0, 0, 0, 0xff);
		if (!surface)
			return -1;
		set_grey_palette(surface);
	} else {
		Uint32 hw = screen ? (screen->flags & SDL_HWSURFACE) : 0;
		if (p_alpha) {
			surface = SDL_CreateRGBSurface(hw, p_size.x, p_size.y, 32, 0xff, 0xff00, 0xff0000, 0xff000000);
		} else {
			if (!screen)
				return -1;
			// Without alpha the bitmap copies the screen's pixel format and uses magenta as its
			// transparent colour. This is why that case fails when there is no screen.
			const SDL_PixelFormat *f = screen->format;
			if (f->BytesPerPixel == 1) // 8 bits would make it a mask: true colour instead
				surface = SDL_CreateRGBSurface(hw, p_size.x, p_size.y, 32, 0xff0000, 0xff00, 0xff, 0);
			else
				surface = SDL_CreateRGBSurface(hw, p_size.x, p_size.y, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
			if (surface)
				SDL_SetColorKey(surface, SDL_SRCCOLORKEY, SDL_MapRGB(surface->format, 255, 0, 255));
		}
		if (!surface)
			return -1;
	}
	return add_surface(surface);
}

Color PainterSDL::get_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos) const {

	if (!is_bitmap_valid(p_bitmap))
		return Color();
	SurfaceLock lock(bitmaps[p_bitmap]);
	if (!lock.is_ok())
		return Color();
	return sdl_surface_get_pixel(bitmaps[p_bitmap], p_pos.x, p_pos.y);
}

void PainterSDL::set_bitmap_pixel(BitmapID p_bitmap, const Point &p_pos, const Color &p_color, int p_alpha) {

	if (!is_bitmap_valid(p_bitmap))
		return;
	SDL_Surface *s = bitmaps[p_bitmap];
	// Tested before locking, so a position off the bitmap costs no lock.
	if (p_pos.x < 0 || p_pos.y < 0 || p_pos.x >= s->w || p_pos.y >= s->h)
		return;
	SurfaceLock lock(s);
	if (!lock.is_ok())
		return;
	sdl_surface_put_pixel(s, p_pos.x, p_pos.y, p_color, p_alpha);
}

bool PainterSDL::is_bitmap_valid(BitmapID p_bitmap) const {
	// The range is tested before the table is read, so the -1 of a failed load can be passed in. A
	// non-null slot is what makes an ID valid.
	return p_bitmap >= 0 && p_bitmap < MAX_BITMAPS && bitmaps[p_bitmap] != nullptr;
}

void PainterSDL::draw_bitmap(BitmapID p_bitmap, const Point &p_pos, const Color &p_tint) {

	if (!is_bitmap_valid(p_bitmap)) {
		GUI_ERR_PRINT("Invalid BitmapID");
		return;
	}
	// Reads the size from the table, so the ID has to be checked before this line and not just in
	// the method called.
	draw_bitmap_rect(p_bitmap, p_pos, Rect(0, 0, bitmaps[p_bitmap]->w, bitmaps[p_bitmap]->h), p_tint);
}

void PainterSDL::draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, const Color &p_tint) {

	draw_bitmap_rect(p_bitmap, p_pos, p_source, RIGHT, p_tint);
}

void PainterSDL::draw_bitmap(BitmapID p_bitmap, const Point &p_pos, Direction p_dir, const Color &p_tint) {

	if (!is_bitmap_valid(p_bitmap)) {
		GUI_ERR_PRINT("Invalid BitmapID");
		return;
	}
	draw_bitmap_rect(p_bitmap, p_pos, Rect(0, 0, bitmaps[p_bitmap]->w, bitmaps[p_bitmap]->h), p_dir, p_tint);
}

void PainterSDL::draw_bitmap_rect(BitmapID p_bitmap, const Point &p_pos, const Rect &p_source, Direction p_dir, const Color &p_tint) {

	if (!is_bitmap_valid(p_bitmap)) {
		GUI_ERR_PRINT("Invalid BitmapID");
		return;
	}
	SDL_Surface *s = bitmaps[p_bitmap];
	// Masks and anything not drawn to the RIGHT take the blending path. That path accepts only
	// 8-bit bitmaps, so a deeper one with another direction is reported there and not drawn. The
	// plain blit does not use the tint.
	if (s->format->BitsPerPixel == 8 || p_dir != RIGHT)
		draw_alpha_mask(s, p_pos, p_source, p_dir, p_tint);
	else
		blit_color_bitmap(s, p_pos, p_source);
}

void PainterSDL::blit_color_bitmap(SDL_Surface *p_bitmap, const Point &p_pos, const Rect &p_source) {

	if (!screen)
		return;

	int64_t dx = (int64_t)p_pos.x + local_rect.x;
	int64_t dy = (int64_t)p_pos.y + local_rect.y;
	// where the whole bitmap lies when the source corner is at (dx, dy)
	int64_t bx = dx - p_source.x;
	int64_t by = dy - p_source.y;

	Box r{ dx, dy, p_source.w, p_source.h };
	// Cutting to the bitmap's own box first keeps the source rect inside the bitmap when p_source
	// reaches past its edges.
	if (!cut(r, Box{ bx, by, p_bitmap->w, p_bitmap->h }) || !cut(r, to_box(local_rect)) || !cut(r, surface_box(screen)))
		return;
	if (clip_active && !cut(r, to_box(clip_rect)))
		return;

	// Subtracting the bitmap's origin turns the cut screen box back into a source rect. With dx =
	// -5 and p_source.x = 8, bx is -13; once the box is cut at screen column 0, the source starts
	// at 0 + 13 = 13.
	SDL_Rect src = to_sdl_rect(Box{ r.x - bx, r.y - by, r.w, r.h });
	SDL_Rect dst = to_sdl_rect(r);
	SDL_UpperBlit(p_bitmap, &src, screen, &dst);
}

void PainterSDL::draw_alpha_mask(SDL_Surface *p_mask, const Point &p_pos, const Rect &p_source, Direction p_dir, const Color &p_tint) {

	if (p_mask->format->BitsPerPixel != 8) {
		GUI_ERR_PRINT("Only alphamask pixmaps supported as for now");
		return;
	}
	if (p_dir != RIGHT && p_dir != DOWN) {
		GUI_ERR_PRINT("Unsupported Direction in bitmap draw - only RIGHT and DOWN work ATM");
		return;
	}
	if (!screen)
		return;

	// the part of the source that lies on the mask, then where it lands
	Box src = to_box(p_source);
	// Only src is cut. p_source stays whole, because the positions below are measured from its
	// corner.
	if (!cut(src, surface_box(p_mask)))
		return;
	int64_t dx = (int64_t)p_pos.x + local_rect.x;
	int64_t dy = (int64_t)p_pos.y + local_rect.y;
	int64_t ox = src.x - p_source.x; // offset of the cut part in the source
	int64_t oy = src.y - p_source.y;

	Box r;
	// The turned box swaps width and height. With a source 10 high of which rows 2 to 6 remain, oy
	// is 2 and src.h is 5, so the box starts at column 10 - 2 - 5 = 3: row 6 lands in column 3 and
	// row 2 in column 7.
	if (p_dir == RIGHT)
		r = Box{ dx + ox, dy + oy, src.w, src.h };
	else // a quarter turn clockwise: source row j lands in column source.h - 1 - j
		r = Box{ dx + p_source.h - oy - src.h, dy + ox, src.h, src.w };

	if (!cut(r, to_box(local_rect)))
		return;
	if (clip_active && !cut(r, to_box(clip_rect)))
		return;
	// The loops write through raw pointers that SDL's clip does not guard, so this cut is what
	// keeps them inside the screen's memory.
	if (!cut(r, surface_box(screen)))
		return;

	SurfaceLock mask_lock(p_mask);
	if (!mask_lock.is_ok())
		return;
	// If this lock fails, the return still releases the mask's lock through its destructor.
	SurfaceLock screen_lock(screen);
	if (!screen_lock.is_ok())
		return;

	int bytes = screen->format->BytesPerPixel;
	Uint8 *dst = (Uint8 *)screen->pixels + (ptrdiff_t)r.y * screen->pitch + (ptrdiff_t)r.x * bytes;
	const Uint8 *mask = (const Uint8 *)p_mask->pixels;
	ptrdiff_t pitch = p_mask->pitch;

	// the mask pixel under the cut box's top-left corner, and the steps
	const Uint8 *m0;
	ptrdiff_t step_x, step_y;
	if (p_dir == RIGHT) {
		// How far the cuts moved the box's corner from (dx, dy) is how far into the source to
		// start.
		int64_t mx = p_source.x + (r.x - dx);
		int64_t my = p_source.y + (r.y - dy);
		m0 = mask + (ptrdiff_t)my * pitch + (ptrdiff_t)mx;
		step_x = 1;
		step_y = pitch;
	} else {
		// The inverse of the turn: going down the screen moves right in the mask, going right on
		// the screen moves up one mask row. Column dx itself shows the last source row; for a
		// source 10 high at y = 0, column dx + 3 shows row 6.
		int64_t mx = p_source.x + (r.y - dy);
		int64_t my = p_source.y + (dx + p_source.h - 1 - r.x);
		m0 = mask + (ptrdiff_t)my * pitch + (ptrdiff_t)mx;
		step_x = -pitch;
		step_y = 1;
	}

	// Mapped once for the whole draw; on a palette screen this is the index of the nearest entry.
	Uint32 c = SDL_MapRGB(screen->format, p_tint.r, p_tint.g, p_tint.b);
	int w = (int)r.w, h = (int)r.h;
	switch (bytes) {
		case 1:
			blend_mask_palette(screen->format, dst, screen->pitch, m0, step_x, step_y, w, h, c, p_tint);
			break;
		case 2:
			blend_mask_packed<2>(dst, screen->pitch, m0, step_x, step_y, w, h, c, Channels(screen->format));
			break;
		case 3:
			blend_mask_packed<3>(dst, screen->pitch, m0, step_x, step_y, w, h, c, Channels(screen->format));
			break;
		case 4:
			blend_mask_packed<4>(dst, screen->pitch, m0, step_x, step_y, w, h, c, Channels(screen->format));
			break;
	}
}

void PainterSDL::draw_tiled_bitmap(BitmapID p_bitmap, const Rect &p_dest, const Point &p_origin, const Color &p_tint) {

	if (!is_bitmap_valid(p_bitmap) || p_dest.w <= 0 || p_dest.h <= 0)
		return;
	draw_tiled_bitmap_region(p_bitmap, Rect(0, 0, bitmaps[p_bitmap]->w, bitmaps[p_bitmap]->h), p_dest, p_origin, p_tint);
}

Point PainterSDL::get_bitmap_size(BitmapID p_bitmap) const {

	if (!is_bitmap_valid(p_bitmap)) {
		GUI_ERR_PRINT("Invalid BitmapID");
		return Point();
	}
	return Point(bitmaps[p_bitmap]->w, bitmaps[p_bitmap]->h);
}

void PainterSDL::erase_bitmap(BitmapID p_bitmap) {

	if (!is_bitmap_valid(p_bitmap))
		return;
	// Clearing the slot after freeing makes the ID invalid and the slot free for add_surface, and
	// makes a second erase do nothing.
	SDL_FreeSurface(bitmaps[p_bitmap]);
	bitmaps[p_bitmap] = nullptr;
}

/* screen and window */

void PainterSDL::set_screen(SDL_Surface *p_screen) {

	// The painter does not own the screen: the previous surface is not freed here, nor is the
	// current one in the destructor.
	screen = p_screen;
	mode_changes++;
	apply_clip_to_screen();
}

void PainterSDL::update_screen() {

	// only the display surface has anything to flush
	if (!screen || screen != SDL_GetVideoSurface())
		return;
	// SDL takes four zeros as the whole screen.
	SDL_UpdateRect(screen, 0, 0, 0, 0);
}

void PainterSDL::update_screen_rect(const Rect &p_rect) {

	if (!screen || screen != SDL_GetVideoSurface())
		return;

	// SDL_UpdateRect does no clipping of its own, so the edges are trimmed to the screen first. A
	// rect with x = -10 and w = 30 gives l = 0 and r = 20.
	int64_t l = p_rect.x, t = p_rect.y;
	int64_t r = l + p_rect.w, b = t + p_rect.h;
	if (r < 0 || l > screen->w || b < 0 || t > screen->h) {
		SDL_UpdateRect(screen, 0, 0, 0, 0);
		return;
	}
	if (l < 0)
		l = 0;
	if (t < 0)
		t = 0;
	if (r > screen->w)
		r = screen->w;
	if (b > screen->h)
		b = screen->h;
	if (r <= l || b <= t)
		return; // nothing of it shows (SDL would take 0 by 0 as the whole screen)
	SDL_UpdateRect(screen, (Sint32)l, (Sint32)t, (Uint32)(r - l), (Uint32)(b - t));
}

Point PainterSDL::get_screen_size() const {

	if (!screen)
		return Point();
	return Point(screen->w, screen->h);
}

void PainterSDL::warp_mouse(const Point &p_pos, bool p_absolute) {

	if (!screen || screen != SDL_GetVideoSurface())
		return;
	int64_t x = p_pos.x, y = p_pos.y;
	if (!p_absolute) {
		x += local_rect.x;
		y += local_rect.y;
	}
	// Clamped to the last pixel before the cast to 16 bits, where a negative value would wrap
	// round. On a screen 640 wide, 700 becomes 639.
	x = x < 0 ? 0 : (x >= screen->w ? screen->w - 1 : x);
	y = y < 0 ? 0 : (y >= screen->h ? screen->h - 1 : y);
	SDL_WarpMouse((Uint16)x, (Uint16)y);
}

int PainterSDL::get_fullscreen_mode_count() const {

	if (!SDL_GetVideoSurface())
		return 0; // SDL lists modes only with a video mode set
	SDL_Rect **modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
	// Null means that no mode fits, and -1 that any size will do; neither is a list that can be
	// counted, so both give 0. A real list ends with a null pointer.
	if (!modes || modes == (SDL_Rect **)-1)
		return 0;
	int count = 0;
	while (modes[count])
		count++;
	return count;
}

Point PainterSDL::get_fullscreen_mode(int p_index) const {

	// The count also shows that SDL returned a real list, so the one fetched below can be indexed.
	// The list belongs to SDL and is not freed.
	if (p_index < 0 || p_index >= get_fullscreen_mode_count())
		return Point();
	SDL_Rect **modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
	return Point(modes[p_index]->w, modes[p_index]->h);
}

// Sets a video mode; when SDL cannot, the previous mode is set again so the
// painter keeps a usable screen. False (with a report) on failure.
bool PainterSDL::set_video_mode(int p_width, int p_height, int p_bpp, Uint32 p_flags) {

	// Copied before SDL_SetVideoMode is called, because that call can release the old display
	// surface and leave screen pointing at nothing usable.
	int old_w = screen ? screen->w : 0;
	int old_h = screen ? screen->h : 0;
	int old_bpp = screen ? screen->format->BitsPerPixel : 0;
	Uint32 old_flags = screen ? (screen->flags & VIDEO_MODE_FLAGS) : 0;

	mode_changes++; // also when it fails: SDL has reset its keyboard state
	SDL_Surface *s = SDL_SetVideoMode(p_width, p_height, p_bpp, p_flags & VIDEO_MODE_FLAGS);
	if (s) {
		screen = s;
		// The new surface does not carry the painter's clip, so it has to be set again.
		apply_clip_to_screen();
		return true;
	}

	GUI_ERR_PRINT("Unable to set the video mode");
	s = nullptr;
	if (old_w > 0 && old_h > 0)
		s = SDL_SetVideoMode(old_w, old_h, old_bpp, old_flags);
	if (!s)
		GUI_ERR_PRINT("Unable to restore the video mode");
	// This is null when the old mode could not be restored either, or when there was none; the
	// drawing methods test for that.
	screen = s;
	apply_clip_to_screen();
	return false;
}

void PainterSDL::set_fullscreen(bool p_fullscreen, int p_mode_index) {

	Uint32 flags = screen ? screen->flags : SDL_SWSURFACE;
	// A depth of 0 lets SDL use the current depth of the display.
	int bpp = screen ? screen->format->BitsPerPixel : 0;

	if (p_fullscreen) {
		Point mode = get_fullscreen_mode(p_mode_index);
		if (mode.x == 0 || mode.y == 0)
			return;
		// The size is remembered only when leaving a window, so going from one fullscreen mode to
		// another keeps the size to return to.
		if (screen && !(screen->flags & SDL_FULLSCREEN)) {
			windowed_width = screen->w;
			windowed_height = screen->h;
		}
		set_video_mode(mode.x, mode.y, bpp, flags | SDL_FULLSCREEN);
	} else {
		// No window size has been saved if the program began in fullscreen; the current screen
		// size is taken then.
		if (windowed_width == 0 || windowed_height == 0) {
			Point size = get_screen_size();
			windowed_width = size.x;
			windowed_height = size.y;
		}
		if (windowed_width == 0 || windowed_height == 0)
			return; // no screen and no size to return to
		set_video_mode(windowed_width, windowed_height, bpp, (flags & ~SDL_FULLSCREEN) | SDL_RESIZABLE);
	}
}

bool PainterSDL::is_fullscreen() const {
	return screen && (screen->flags & SDL_FULLSCREEN);
}

void PainterSDL::set_key_repeat(int p_delay_ms, int p_interval_ms) {

	// The getters answer from these copies. SDL's setting itself applies to the whole program, and
	// a delay of 0 turns repeating off.
	key_repeat_delay = p_delay_ms;
	key_repeat_interval = p_interval_ms;
	SDL_EnableKeyRepeat(p_delay_ms, p_interval_ms);
}

int PainterSDL::get_key_repeat_interval() const {
	return key_repeat_interval;
}

int PainterSDL::get_key_repeat_delay() const {
	return key_repeat_delay;
}

void PainterSDL::set_window_icon(BitmapID p_bitmap) {

	// SDL's window calls need its video subsystem running, so without it the request is dropped
	// and not kept for later.
	if (!is_bitmap_valid(p_bitmap) || !SDL_WasInit(SDL_INIT_VIDEO))
		return;
	SDL_WM_SetIcon(bitmaps[p_bitmap], nullptr);
}

void PainterSDL::set_window_title(const String &p_title, const String &p_icon_title) {

	if (!SDL_WasInit(SDL_INIT_VIDEO))
		return;
	ByteString title = p_title.utf8();
	ByteString icon_title = p_icon_title.utf8();
	SDL_WM_SetCaption(title.get_data(), icon_title.get_data());
}

/* construction */

void PainterSDL::create_builtin_font() {

	// The glyphs lie side by side in a single row, so character k starts at x = FONT_CELL_WIDTH *
	// k.
	const int w = FONT_CELL_WIDTH * FONT_CHAR_COUNT;
	const int h = FONT_CELL_HEIGHT;
	// Mode 0 makes the font a mask, so text can take a tint, and lets it be built while there is
	// no screen.
	BitmapID bitmap = create_bitmap(Point(w, h), 0, false);
	if (bitmap < 0)
		return;

	std::vector<unsigned char> image((size_t)w * h);
	get_builtin_font_image(image.data());
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			unsigned char v = image[y * w + x];
			// The average of three equal channels is v again, so the image's bytes arrive
			// unchanged as coverage.
			set_bitmap_pixel(bitmap, Point(x, y), Color(v, v, v), 255);
		}
	}

	FontID font = create_font(FONT_CELL_HEIGHT, FONT_ASCENT);
	if (font < 0)
		return;
	for (int k = 0; k < FONT_CHAR_COUNT; k++)
		font_add_char(font, (char16_t)(FONT_FIRST_CHAR + k), bitmap, Rect(FONT_CELL_WIDTH * k, 0, FONT_CELL_WIDTH, FONT_CELL_HEIGHT), 0);
}

PainterSDL::PainterSDL(SDL_Surface *p_screen) :
		screen(p_screen),
		clip_active(false),
		windowed_width(0),
		windowed_height(0),
		key_repeat_interval(0),
		key_repeat_delay(0),
		mode_changes(0) {

	// The table must be cleared before the font is created, since add_surface finds a free slot by
	// its null pointer.
	for (int i = 0; i < MAX_BITMAPS; i++)
		bitmaps[i] = nullptr;
	if (screen)
		SDL_SetClipRect(screen, nullptr);
	create_builtin_font();
	set_key_repeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
}

PainterSDL::~PainterSDL() {

	// Frees the bitmaps still in the table, including the built-in font's strip.
	for (int i = 0; i < MAX_BITMAPS; i++) {
		if (bitmaps[i])
			SDL_FreeSurface(bitmaps[i]);
		bitmaps[i] = nullptr;
	}
}

} // namespace GUI
