#ifndef TESTS_INTERFACE_THEME_FIXTURE_H
#define TESTS_INTERFACE_THEME_FIXTURE_H

#include <SDL/SDL.h>

#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "gui/base/window.h"
#include "gui/drivers/painter_sdl.h"
#include "interface/config_file.h"
#include "interface/pl_skin.h"
#include "interface/skin_loader.h"
#include "tests/gui/window_test_support.h"
#include "tests/temp_dir.h"

// BMP files for theme fixtures. Pixels are row after row from the top.
// 8-bit files use a grey palette (index i is (i, i, i)); a 0 by 0 file
// has a valid header and no pixels.
std::string bmp_8bit(int p_w, int p_h, const std::vector<unsigned char> &p_pixels);
std::string bmp_24bit(int p_w, int p_h, const std::vector<GUI::Color> &p_pixels);

// The tracker's skin on a painter that draws into a software surface,
// a root window on both and a skin loader with its own ConfigFile.
struct ThemeBench {
	struct OwnedSurface {
		SDL_Surface *surface;
		~OwnedSurface() { SDL_FreeSurface(surface); }
	};

	OwnedSurface screen; // freed after the painter
	SDL_Surface *surface;
	GUI::PainterSDL painter;
	NullTimer timer;
	PLSkin skin;
	GUI::Window window;
	FileAccess skin_file;
	ConfigFile skin_config;
	SkinLoader loader;

	// fonts and bitmaps in use in the painter now
	int fonts_in_use() const;
	int bitmaps_in_use() const;
	GUI::Color pixel(int p_x, int p_y) const;
	// writes the surface as BMP (convert it to PNG to look at it)
	bool save_bmp(const std::string &p_path) const;

	explicit ThemeBench(int p_w = 640, int p_h = 480);
	~ThemeBench();
};

#endif
