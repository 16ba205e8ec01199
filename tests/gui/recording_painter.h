/*
 * Declares a GUI::Painter whose output is a set of public vectors that tests inspect directly.
 * Positions are stored as the caller gave them: neither local_rect nor clip_rect is applied to a
 * fill or blit, so the two rectangles are only remembered and logged. Screen, key repeat and
 * window calls do nothing or give fixed answers.
 */
#ifndef TESTS_GUI_RECORDING_PAINTER_H
#define TESTS_GUI_RECORDING_PAINTER_H

#include <vector>

#include "gui/base/painter.h"

// A painter driver without a display: it keeps bitmap sizes and records
// every primitive it is asked to draw, in local coordinates.
class RecordingPainter : public GUI::Painter {

public:
	// One per draw_fill_rect() call; a single draw_rect() therefore leaves four.
	struct Fill {
		GUI::Point pos;
		GUI::Point size;
		GUI::Color color;
	};

	// dir is GUI::RIGHT when the caller used an overload without a direction.
	struct Blit {
		GUI::BitmapID bitmap;
		GUI::Point pos;
		GUI::Rect source;
		GUI::Direction dir;
		GUI::Color tint;
	};

	// The rectangle is kept even when active is false.
	struct ClipCall {
		bool active;
		GUI::Rect rect;
	};

	// Each vector has its own order and there is no common sequence, so the records cannot tell
	// whether a fill came before a blit.
	std::vector<Fill> fills;
	std::vector<Blit> blits;
	std::vector<ClipCall> clip_calls;
	std::vector<GUI::Rect> local_calls;
	// Holds only ids that were valid when erased. An id appears again if its slot was reused and
	// erased once more.
	std::vector<GUI::BitmapID> erased;
	std::vector<GUI::Point> warps; // where the pointer was sent, in screen coordinates

	GUI::Point screen_size;
	// Indexed by bitmap id. It grows only when no slot is free.
	std::vector<GUI::Point> bitmap_sizes; // size.x < 0: free slot

	GUI::Rect local_rect;
	// Means something only while clip_active is true; set_clip_rect() overwrites both together.
	GUI::Rect clip_rect;
	bool clip_active;

	void clear_records();

	using GUI::Painter::draw_fill_rect;
	using GUI::Painter::draw_tiled_bitmap;

	void set_local_rect(const GUI::Rect &p_rect) override;
	GUI::Rect get_local_rect() const override;
	void set_clip_rect(bool p_active, const GUI::Rect &p_rect) override;
	bool has_clip_rect() const override;
	GUI::Rect get_clip_rect() const override;

	void draw_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) override;
	void draw_fill_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) override;

	GUI::BitmapID load_bitmap(const GUI::String &p_path) override;
	GUI::BitmapID load_bitmap_from_memory(const uint8_t *p_data, int p_size) override;
	// The size must be positive in both directions and the mode 0 or 1, otherwise -1 comes back.
	// p_alpha has no effect.
	GUI::BitmapID create_bitmap(const GUI::Point &p_size, int p_mode, bool p_alpha) override;
	GUI::Color get_bitmap_pixel(GUI::BitmapID p_bitmap, const GUI::Point &p_pos) const override;
	void set_bitmap_pixel(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Color &p_color, int p_alpha) override;
	bool is_bitmap_valid(GUI::BitmapID p_bitmap) const override;
	void draw_bitmap(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Color &p_tint) override;
	void draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, const GUI::Color &p_tint) override;
	void draw_bitmap(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, GUI::Direction p_dir, const GUI::Color &p_tint) override;
	void draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, GUI::Direction p_dir, const GUI::Color &p_tint) override;
	void draw_tiled_bitmap(GUI::BitmapID p_bitmap, const GUI::Rect &p_dest, const GUI::Point &p_origin, const GUI::Color &p_tint) override;
	GUI::Point get_bitmap_size(GUI::BitmapID p_bitmap) const override;
	void erase_bitmap(GUI::BitmapID p_bitmap) override;

	void update_screen() override {}
	void update_screen_rect(const GUI::Rect &) override {}
	GUI::Point get_screen_size() const override { return screen_size; }
	// A relative position is moved by the origin of the current local rectangle: with the origin
	// at (10, 20), (3, 4) is stored as (13, 24). Set the local rectangle before a relative warp.
	void warp_mouse(const GUI::Point &p_pos, bool p_absolute) override {
		warps.push_back(p_absolute ? p_pos : p_pos + local_rect.get_pos());
	}
	int get_fullscreen_mode_count() const override { return 0; }
	GUI::Point get_fullscreen_mode(int) const override { return GUI::Point(); }
	void set_fullscreen(bool, int) override {}
	bool is_fullscreen() const override { return false; }
	void set_key_repeat(int, int) override {}
	int get_key_repeat_interval() const override { return 0; }
	int get_key_repeat_delay() const override { return 0; }
	void set_window_icon(GUI::BitmapID) override {}
	void set_window_title(const GUI::String &, const GUI::String &) override {}

	RecordingPainter();
};

#endif
