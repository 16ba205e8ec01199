#ifndef TESTS_GUI_WIDGET_HARNESS_H
#define TESTS_GUI_WIDGET_HARNESS_H

#include <string>
#include <vector>

#include <SDL/SDL.h>

#include "gui/base/frame.h"
#include "gui/base/painter.h"
#include "gui/base/skin.h"
#include "gui/base/window.h"
#include "tests/gui/manual_timer.h"
#include "tests/gui/recording_painter.h"
#include "tests/gui/window_test_support.h"

// Recording painter that also keeps what it draws in screen coordinates,
// cut to the active clip rect: fills (style boxes, arrows, rectangles) and
// blits (bitmaps and text glyphs).
class ScreenRecordingPainter : public RecordingPainter {
public:
	std::vector<Fill> screen_fills;
	std::vector<Blit> screen_blits;

	using RecordingPainter::draw_fill_rect;

	void draw_fill_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) override;
	void draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, GUI::Direction p_dir, const GUI::Color &p_tint) override;
	void clear_screen_records();

	// fills of exactly this rectangle (screen coordinates), oldest first
	std::vector<Fill> fills_at(const GUI::Rect &p_rect) const;
	// the colour the last fill covering the point left there; false when
	// nothing covered it
	bool color_at(const GUI::Point &p_point, GUI::Color *r_color) const;
	// characters of the glyphs of font_bitmap drawn with their top-left
	// corner inside the area, in drawing order
	std::string glyph_text(const GUI::Rect &p_area) const;

	GUI::BitmapID font_bitmap = -1; // glyph sheet of font 0 (set by the harness)
	int font_first_char = 32;
	int font_cell_width = 8;
};

// A root window for widget tests, without a display: the painter is a
// PainterSDL over an offscreen 32-bit surface (pixels can be read back) or a
// ScreenRecordingPainter (drawn rectangles can be read back); both have the
// 8 by 13 font 0. The timer is a ManualTimer that the test advances. Input
// goes through GUI::Window's entries as the main loop sends it, and every
// input call ends with the window's update pass, as the main loop does after
// each batch of events.
class WidgetHarness {

	SDL_Surface *surface;
	ScreenRecordingPainter *recorder;
	GUI::Point mouse_pos;
	int held_buttons; // bit (button - 1) for buttons 1-3
	bool owns_window; // the window and the skin

	WidgetHarness(const WidgetHarness &) = delete;
	WidgetHarness &operator=(const WidgetHarness &) = delete;

public:
	enum PainterKind {
		PAINTER_SURFACE,
		PAINTER_RECORDING
	};

	enum {
		DEFAULT_WIDTH = 320,
		DEFAULT_HEIGHT = 240,
		RECORDED_FONT_HEIGHT = 13,
		RECORDED_FONT_ASCENT = 11,
		RECORDED_FONT_WIDTH = 8
	};

	GUI::Painter *painter;
	ManualTimer timer;
	GUI::Skin *skin; // owned unless attached
	GUI::Window *window; // the root window
	PlaceContainer *root; // root frame made by place(); null with set_root()
	bool auto_settle = true; // run the update pass after each input call

	/* tree */

	// drives and reads p_window in place of the harness's own root window,
	// which goes: a root window over this harness's painter and timer that
	// its maker owns, with its skin, and deletes before the harness
	void attach_window(GUI::Window *p_window);

	// puts the frame at a fixed rectangle of a PlaceContainer root frame
	// (made on first use), then lays out and draws; returns the frame
	template <class T>
	T *place(T *p_frame, const GUI::Rect &p_rect) {
		place_frame(p_frame, p_rect);
		return p_frame;
	}
	void place_frame(GUI::Frame *p_frame, const GUI::Rect &p_rect);
	// makes the frame the window's root frame (window sized to the harness)
	void set_root(GUI::Frame *p_frame);
	// layout and drawing of what is pending (GUI::Window::process_updates)
	void settle();
	// draws the whole window now
	void redraw_all();

	/* input, in root-window coordinates */

	void key_press(unsigned long p_keycode, int p_modifiers = 0, unsigned long p_unicode = 0, bool p_repeat = false);
	void key_release(unsigned long p_keycode, int p_modifiers = 0, unsigned long p_unicode = 0);
	// press and release
	void key_tap(unsigned long p_keycode, int p_modifiers = 0, unsigned long p_unicode = 0);
	// one tap per character, with its unicode and key number (ASCII)
	void type_text(const std::string &p_text);
	// motion to the point, with the relative motion and the held buttons
	void mouse_move(const GUI::Point &p_pos);
	// the pointer moves to the point first when it is elsewhere
	void mouse_press(const GUI::Point &p_pos, int p_button = 1, int p_modifiers = 0);
	void mouse_release(const GUI::Point &p_pos, int p_button = 1, int p_modifiers = 0);
	void click(const GUI::Point &p_pos, int p_button = 1, int p_modifiers = 0);
	// a click, then a second press that also sends the double click (as the
	// main loop does for a quick second left press without motion), release
	void double_click(const GUI::Point &p_pos, int p_modifiers = 0);
	// wheel: a press and a release of button 4 (up) or 5 (down)
	void wheel(const GUI::Point &p_pos, bool p_up, int p_modifiers = 0);
	// press, motion in p_steps equal steps, release at the end
	void drag(const GUI::Point &p_from, const GUI::Point &p_to, int p_button = 1, int p_steps = 1);
	GUI::Point get_mouse_pos() const { return mouse_pos; }

	/* geometry */

	// the frame's rectangle in root-window coordinates
	GUI::Rect frame_rect(GUI::Frame *p_frame);
	// a point of the frame, in root-window coordinates
	GUI::Point at(GUI::Frame *p_frame, const GUI::Point &p_local);
	GUI::Point center_of(GUI::Frame *p_frame);

	/* reading what was drawn */

	bool has_surface() const { return surface != nullptr; }
	SDL_Surface *get_surface() const { return surface; }
	// surface painter only
	GUI::Color pixel(int p_x, int p_y) const;
	GUI::Color pixel(const GUI::Point &p_pos) const { return pixel(p_pos.x, p_pos.y); }
	int count_pixels(const GUI::Rect &p_area, const GUI::Color &p_color) const;
	// fills the surface with one colour (to see what a redraw changes)
	void clear_surface(const GUI::Color &p_color);
	// recording painter only (null otherwise)
	ScreenRecordingPainter *get_recorder() const { return recorder; }

	// p_skin: owned by the harness; null gives a FlatSkin (toolkit defaults,
	// container style boxes without margins)
	explicit WidgetHarness(PainterKind p_kind = PAINTER_SURFACE, const GUI::Point &p_size = GUI::Point(DEFAULT_WIDTH, DEFAULT_HEIGHT), GUI::Skin *p_skin = nullptr);
	~WidgetHarness();
};

// key number of an ASCII character (letters either case, digits, space and
// the punctuation keys); KEY_UNKNOWN when there is none
unsigned long harness_keycode_for(char p_char);

#endif
