#ifndef GRAY_IMAGES_H
#define GRAY_IMAGES_H

#include "gui/base/skin.h"

namespace GUI {
class Painter;
}

// Greyscale images kept in the program: byte 0 is the width, byte 1 the
// height, then one grey value per pixel, row by row from the top; 255 is
// transparent.
enum {
	GRAY_TRANSPARENT = 255,
	WINDOW_ICON_SIZE = 32,
	ABOUT_LOGO_WIDTH = 66,
	ABOUT_LOGO_HEIGHT = 36
};

extern const unsigned char window_icon_image[2 + WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];
extern const unsigned char about_logo_image[2 + ABOUT_LOGO_WIDTH * ABOUT_LOGO_HEIGHT];

// A colour bitmap of the image: transparent pixels get the colour key
// (255, 0, 255), the others (v, v, v). -1 when the painter cannot make it.
BitmapID create_gray_bitmap(GUI::Painter *p_painter, const unsigned char *p_image);

#endif
