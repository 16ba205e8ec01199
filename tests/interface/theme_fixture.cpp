/*
 * Builds uncompressed BMP files as byte strings, and sets up a skin, painter, window and loader on
 * an in-memory surface. Both BMP functions write a shared header and then the rows from the bottom
 * up, each padded to a multiple of four bytes.
 */
#include "tests/interface/theme_fixture.h"

namespace {

void put16(std::string &s, unsigned v) {
	s += (char)(v & 0xFF);
	s += (char)((v >> 8) & 0xFF);
}

void put32(std::string &s, unsigned v) {
	put16(s, v & 0xFFFF);
	put16(s, v >> 16);
}

// p_row_bytes includes the padding. With 256 palette entries the pixels begin at 14 + 40 + 256 * 4
// = 1078.
std::string bmp_header(int p_w, int p_h, int p_bpp, int p_palette, int p_row_bytes) {
	const int file_header = 14, info_header = 40;
	int offset = file_header + info_header + p_palette * 4;
	int image = p_row_bytes * p_h;
	std::string s = "BM";
	put32(s, offset + image);
	put32(s, 0);
	put32(s, offset);
	put32(s, info_header);
	put32(s, (unsigned)p_w);
	put32(s, (unsigned)p_h);
	put16(s, 1);
	put16(s, p_bpp);
	put32(s, 0); // no compression
	put32(s, image);
	put32(s, 2835);
	put32(s, 2835);
	put32(s, p_palette);
	put32(s, 0);
	return s;
}

} // namespace

std::string bmp_8bit(int p_w, int p_h, const std::vector<unsigned char> &p_pixels) {
	// A width of 5 gives (5 + 3) & ~3 = 8, so three zero bytes follow the pixels of each row.
	int row = (p_w + 3) & ~3;
	std::string s = bmp_header(p_w, p_h, 8, 256, row);
	for (int i = 0; i < 256; i++) {
		s += (char)i;
		s += (char)i;
		s += (char)i;
		s += (char)0;
	}
	for (int y = p_h - 1; y >= 0; y--) {
		for (int x = 0; x < row; x++)
			s += x < p_w ? (char)p_pixels[(size_t)y * p_w + x] : (char)0;
	}
	return s;
}

std::string bmp_24bit(int p_w, int p_h, const std::vector<GUI::Color> &p_pixels) {
	// Three bytes a pixel: a width of 5 gives (15 + 3) & ~3 = 16, one byte of padding.
	int row = (p_w * 3 + 3) & ~3;
	std::string s = bmp_header(p_w, p_h, 24, 0, row);
	for (int y = p_h - 1; y >= 0; y--) {
		int n = 0;
		for (int x = 0; x < p_w; x++, n += 3) {
			const GUI::Color &c = p_pixels[(size_t)y * p_w + x];
			s += (char)c.b;
			s += (char)c.g;
			s += (char)c.r;
		}
		for (; n < row; n++)
			s += (char)0;
	}
	return s;
}

int ThemeBench::fonts_in_use() const {
	int n = 0;
	for (int i = 0; i < GUI::Painter::MAX_FONTS; i++)
		n += painter.is_font_valid(i) ? 1 : 0;
	return n;
}

int ThemeBench::bitmaps_in_use() const {
	int n = 0;
	for (int i = 0; i < GUI::PainterSDL::MAX_BITMAPS; i++)
		n += painter.is_bitmap_valid(i) ? 1 : 0;
	return n;
}

GUI::Color ThemeBench::pixel(int p_x, int p_y) const {
	return GUI::sdl_surface_get_pixel(surface, p_x, p_y);
}

bool ThemeBench::save_bmp(const std::string &p_path) const {
	return SDL_SaveBMP(surface, p_path.c_str()) == 0;
}

ThemeBench::ThemeBench(int p_w, int p_h) :
		screen{ SDL_CreateRGBSurface(SDL_SWSURFACE, p_w, p_h, 32, 0xFF0000, 0xFF00, 0xFF, 0) },
		surface(screen.surface),
		painter(surface),
		window(&painter, &timer, &skin),
		skin_config(&skin_file),
		loader(&skin_config, &window) {
	// A file access factory that is already installed is kept.
	if (!FileAccessWrapper::create_func)
		FileAccess::make_default();
}

ThemeBench::~ThemeBench() {
}
