/*
 * Implements a painter by bookkeeping: draw calls append records to public vectors, and a bitmap
 * exists only as a size stored under its id. The bitmap draw overloads funnel into the
 * draw_bitmap_rect that takes a direction, which pushes the blit, and outlines are broken into
 * fills. A test draws, reads the vectors and may empty them with clear_records() before the next
 * phase.
 */
#include "tests/gui/recording_painter.h"

#include <cstddef>

// Empties the logs only. The local rectangle, clip state and bitmap sizes stay, so bitmap ids made
// earlier remain valid.
void RecordingPainter::clear_records() {
	fills.clear();
	blits.clear();
	clip_calls.clear();
	local_calls.clear();
	erased.clear();
	warps.clear();
}

void RecordingPainter::set_local_rect(const GUI::Rect &p_rect) {
	local_rect = p_rect;
	local_calls.push_back(p_rect);
}

GUI::Rect RecordingPainter::get_local_rect() const {
	return local_rect;
}

void RecordingPainter::set_clip_rect(bool p_active, const GUI::Rect &p_rect) {
	clip_active = p_active;
	clip_rect = p_rect;
	clip_calls.push_back({ p_active, p_rect });
}

bool RecordingPainter::has_clip_rect() const {
	return clip_active;
}

GUI::Rect RecordingPainter::get_clip_rect() const {
	return clip_rect;
}

// An outline becomes four fills one unit thick: top, bottom, left, right. For position (2, 3) and
// size (10, 5) the bottom edge is at y = 3 + 5 - 1 = 7 and the right edge at x = 2 + 10 - 1 = 11.
// Corners are covered twice.
void RecordingPainter::draw_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) {
	draw_fill_rect(p_pos, GUI::Point(p_size.x, 1), p_color);
	draw_fill_rect(GUI::Point(p_pos.x, p_pos.y + p_size.y - 1), GUI::Point(p_size.x, 1), p_color);
	draw_fill_rect(p_pos, GUI::Point(1, p_size.y), p_color);
	draw_fill_rect(GUI::Point(p_pos.x + p_size.x - 1, p_pos.y), GUI::Point(1, p_size.y), p_color);
}

void RecordingPainter::draw_fill_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) {
	fills.push_back({ p_pos, p_size, p_color });
}

// Loading always fails with -1, an id that is_bitmap_valid() rejects; tests get bitmaps from
// create_bitmap().
GUI::BitmapID RecordingPainter::load_bitmap(const GUI::String &) {
	return -1;
}

GUI::BitmapID RecordingPainter::load_bitmap_from_memory(const uint8_t *, int) {
	return -1;
}

GUI::BitmapID RecordingPainter::create_bitmap(const GUI::Point &p_size, int p_mode, bool) {
	if (p_size.x <= 0 || p_size.y <= 0 || p_mode < 0 || p_mode > 1)
		return -1;
	// The lowest free slot is reused first, so an old id can come back for a new bitmap: with 0, 1
	// and 2 live, erasing 1 makes the next call return 1.
	for (std::size_t i = 0; i < bitmap_sizes.size(); i++) {
		if (bitmap_sizes[i].x < 0) {
			bitmap_sizes[i] = p_size;
			return (GUI::BitmapID)i;
		}
	}
	bitmap_sizes.push_back(p_size);
	return (GUI::BitmapID)bitmap_sizes.size() - 1;
}

GUI::Color RecordingPainter::get_bitmap_pixel(GUI::BitmapID, const GUI::Point &) const {
	return GUI::Color();
}

void RecordingPainter::set_bitmap_pixel(GUI::BitmapID, const GUI::Point &, const GUI::Color &, int) {
}

// The sign test comes before the cast: -1 as std::size_t would be a huge index.
bool RecordingPainter::is_bitmap_valid(GUI::BitmapID p_bitmap) const {
	return p_bitmap >= 0 && (std::size_t)p_bitmap < bitmap_sizes.size() && bitmap_sizes[p_bitmap].x >= 0;
}

// An id that is not valid is still recorded, with a default Point as its source size.
void RecordingPainter::draw_bitmap(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Color &p_tint) {
	draw_bitmap_rect(p_bitmap, p_pos, GUI::Rect(GUI::Point(), get_bitmap_size(p_bitmap)), GUI::RIGHT, p_tint);
}

void RecordingPainter::draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, const GUI::Color &p_tint) {
	draw_bitmap_rect(p_bitmap, p_pos, p_source, GUI::RIGHT, p_tint);
}

void RecordingPainter::draw_bitmap(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, GUI::Direction p_dir, const GUI::Color &p_tint) {
	draw_bitmap_rect(p_bitmap, p_pos, GUI::Rect(GUI::Point(), get_bitmap_size(p_bitmap)), p_dir, p_tint);
}

void RecordingPainter::draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, GUI::Direction p_dir, const GUI::Color &p_tint) {
	blits.push_back({ p_bitmap, p_pos, p_source, p_dir, p_tint });
}

void RecordingPainter::draw_tiled_bitmap(GUI::BitmapID p_bitmap, const GUI::Rect &p_dest, const GUI::Point &p_origin, const GUI::Color &p_tint) {
	draw_tiled_bitmap_region(p_bitmap, GUI::Rect(GUI::Point(), get_bitmap_size(p_bitmap)), p_dest, p_origin, p_tint);
}

GUI::Point RecordingPainter::get_bitmap_size(GUI::BitmapID p_bitmap) const {
	return is_bitmap_valid(p_bitmap) ? bitmap_sizes[p_bitmap] : GUI::Point();
}

void RecordingPainter::erase_bitmap(GUI::BitmapID p_bitmap) {
	if (!is_bitmap_valid(p_bitmap))
		return;
	// The slot is marked free instead of removed, since removal would shift the ids after it. A
	// second erase of the same id stops at the check above and is not logged.
	bitmap_sizes[p_bitmap] = GUI::Point(-1, -1);
	erased.push_back(p_bitmap);
}

RecordingPainter::RecordingPainter() :
		screen_size(640, 480), clip_active(false) {
}
