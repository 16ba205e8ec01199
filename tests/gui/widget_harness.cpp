/*
 * Runs GUI windows without a display and lets tests read back what they draw. One painter logs
 * fills and blits in screen coordinates; the harness builds a window over that painter or over an
 * SDL surface, together with a timer that tests advance. Input methods track the pointer and held
 * buttons, pass the event to the window and, while auto_settle is on, run its update pass, so
 * layout and drawing are current when they return. Clicks, wheel turns and drags are composed from
 * the same press, move and release steps.
 */
#include "tests/gui/widget_harness.h"

#include "gui/base/keyboard.h"
#include "gui/drivers/painter_sdl.h"

/* ScreenRecordingPainter */

void ScreenRecordingPainter::draw_fill_rect(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Color &p_color) {
	RecordingPainter::draw_fill_rect(p_pos, p_size, p_color);
	// Positions arrive relative to local_rect: a 7 by 8 fill at (0, 0) with local_rect at (5, 6)
	// is kept as (5, 6, 7, 8), before any clipping.
	GUI::Rect r(p_pos + local_rect.get_pos(), p_size);
	if (clip_active)
		r = r.clip(clip_rect);
	// A fill clipped away entirely leaves no screen record, though the base class has already been
	// given it.
	if (!r.is_empty())
		screen_fills.push_back({ r.get_pos(), r.get_size(), p_color });
}

void ScreenRecordingPainter::draw_bitmap_rect(GUI::BitmapID p_bitmap, const GUI::Point &p_pos, const GUI::Rect &p_source, GUI::Direction p_dir, const GUI::Color &p_tint) {
	RecordingPainter::draw_bitmap_rect(p_bitmap, p_pos, p_source, p_dir, p_tint);
	GUI::Point at = p_pos + local_rect.get_pos();
	// Unlike fills, a blit is not cut: its top-left corner decides whether it is kept whole or
	// dropped, so a glyph starting just left of the clip is missing even if part of it would show.
	if (clip_active && !clip_rect.has_point(at))
		return;
	screen_blits.push_back({ p_bitmap, at, p_source, p_dir, p_tint });
}

void ScreenRecordingPainter::clear_screen_records() {
	screen_fills.clear();
	screen_blits.clear();
	clear_records();
}

std::vector<RecordingPainter::Fill> ScreenRecordingPainter::fills_at(const GUI::Rect &p_rect) const {
	std::vector<Fill> out;
	for (const Fill &f : screen_fills) {
		// Compares with the clipped rectangle, so a partly hidden fill is found only by its
		// visible part.
		if (GUI::Rect(f.pos, f.size) == p_rect)
			out.push_back(f);
	}
	return out;
}

bool ScreenRecordingPainter::color_at(const GUI::Point &p_point, GUI::Color *r_color) const {
	// Goes from newest to oldest because later fills cover earlier ones; blits are not considered.
	// The signed index lets an empty list end the loop at once.
	for (int i = (int)screen_fills.size() - 1; i >= 0; i--) {
		const Fill &f = screen_fills[i];
		if (GUI::Rect(f.pos, f.size).has_point(p_point)) {
			if (r_color)
				*r_color = f.color;
			return true;
		}
	}
	return false;
}

std::string ScreenRecordingPainter::glyph_text(const GUI::Rect &p_area) const {
	std::string out;
	for (const Blit &b : screen_blits) {
		if (b.bitmap != font_bitmap || font_bitmap < 0 || !p_area.has_point(b.pos))
			continue;
		// The glyphs lie in one row of equal cells, so the source x gives the character: x = 320
		// with cells 8 wide is cell 40, and 32 + 40 = 72 is 'H'.
		out += (char)(font_first_char + b.source.x / font_cell_width);
	}
	return out;
}

/* WidgetHarness */

namespace {

// the glyph sheet of a font with fixed cells; the recorder only keeps sizes
GUI::FontID make_recorded_font(ScreenRecordingPainter *p_painter) {
	// Covers character codes 32 to 127, one cell each, on a sheet 96 * 8 = 768 pixels wide.
	const int first = 32, count = 96;
	const int w = WidgetHarness::RECORDED_FONT_WIDTH;
	GUI::BitmapID sheet = p_painter->create_bitmap(GUI::Point(w * count, WidgetHarness::RECORDED_FONT_HEIGHT), 0, false);
	GUI::FontID font = p_painter->create_font(WidgetHarness::RECORDED_FONT_HEIGHT, WidgetHarness::RECORDED_FONT_ASCENT);
	for (int k = 0; k < count; k++)
		p_painter->font_add_char(font, (char16_t)(first + k), sheet, GUI::Rect(w * k, 0, w, WidgetHarness::RECORDED_FONT_HEIGHT), 0);
	// glyph_text() needs these three values to turn a blit back into its character, so they must
	// match the sheet laid out above.
	p_painter->font_bitmap = sheet;
	p_painter->font_first_char = first;
	p_painter->font_cell_width = w;
	return font;
}

} // namespace

WidgetHarness::WidgetHarness(PainterKind p_kind, const GUI::Point &p_size, GUI::Skin *p_skin) :
		surface(nullptr),
		recorder(nullptr),
		held_buttons(0),
		owns_window(true),
		painter(nullptr),
		skin(p_skin ? p_skin : new FlatSkin),
		window(nullptr),
		root(nullptr) {

	if (p_kind == PAINTER_SURFACE) {
		surface = SDL_CreateRGBSurface(SDL_SWSURFACE, p_size.x, p_size.y, 32, 0xFF0000, 0xFF00, 0xFF, 0);
		painter = new GUI::PainterSDL(surface);
	} else {
		recorder = new ScreenRecordingPainter;
		recorder->screen_size = p_size;
		make_recorded_font(recorder);
		painter = recorder;
	}
	// The window gets the address of the timer member, so an owned window is deleted in the
	// destructor body, before the members go.
	window = new GUI::Window(painter, &timer, skin);
	window->set_size(p_size);
}

WidgetHarness::~WidgetHarness() {
	// The window goes before the skin and painter it was built with, and the painter before the
	// surface it draws on. The recorder is the same object as the painter and needs no delete of
	// its own.
	if (owns_window) {
		delete window;
		delete skin;
	}
	delete painter;
	if (surface)
		SDL_FreeSurface(surface);
}

void WidgetHarness::attach_window(GUI::Window *p_window) {
	if (owns_window) {
		delete window;
		delete skin;
	}
	// From here on neither the destructor nor another attach deletes the window or its skin.
	owns_window = false;
	window = p_window;
	skin = p_window->get_skin();
	// The old container belonged to the window just replaced; clearing the pointer lets
	// place_frame() make a new one if the attached window has no root frame.
	root = nullptr;
}

void WidgetHarness::place_frame(GUI::Frame *p_frame, const GUI::Rect &p_rect) {
	if (!root && !window->get_root_frame()) {
		root = new PlaceContainer;
		set_root(root);
	}
	// The window already has a root frame that is not a container made here, so the frame is not
	// placed and nothing is updated.
	if (!root)
		return;
	root->place(p_frame, p_rect);
	settle();
}

void WidgetHarness::set_root(GUI::Frame *p_frame) {
	// Read before the root frame changes and set again afterwards, so the window ends up at the
	// size it had.
	GUI::Point size = window->get_size();
	window->set_root_frame(p_frame);
	window->set_size(size);
	settle();
}

void WidgetHarness::settle() {
	window->process_updates();
}

void WidgetHarness::redraw_all() {
	// Pending layout comes first so that the frames are drawn at their final places.
	window->process_relayouts();
	window->redraw(GUI::Rect());
}

/* input */

void WidgetHarness::key_press(unsigned long p_keycode, int p_modifiers, unsigned long p_unicode, bool p_repeat) {
	// The window takes the unicode value before the key code, the reverse of the order used by
	// these methods.
	window->key(p_unicode, p_keycode, true, p_repeat, p_modifiers);
	if (auto_settle)
		settle();
}

void WidgetHarness::key_release(unsigned long p_keycode, int p_modifiers, unsigned long p_unicode) {
	window->key(p_unicode, p_keycode, false, false, p_modifiers);
	if (auto_settle)
		settle();
}

void WidgetHarness::key_tap(unsigned long p_keycode, int p_modifiers, unsigned long p_unicode) {
	key_press(p_keycode, p_modifiers, p_unicode);
	key_release(p_keycode, p_modifiers, p_unicode);
}

void WidgetHarness::type_text(const std::string &p_text) {
	for (char c : p_text) {
		// Only capitals get shift; '+', '&' and '_' have key codes of their own and go without it.
		int mods = (c >= 'A' && c <= 'Z') ? KEY_MASK_SHIFT : 0;
		key_tap(harness_keycode_for(c), mods, (unsigned char)c);
	}
}

void WidgetHarness::mouse_move(const GUI::Point &p_pos) {
	// Must be taken before mouse_pos is overwritten, or the relative motion would be zero.
	GUI::Point relative = p_pos - mouse_pos;
	mouse_pos = p_pos;
	window->mouse_motion(p_pos, relative, held_buttons);
	if (auto_settle)
		settle();
}

void WidgetHarness::mouse_press(const GUI::Point &p_pos, int p_button, int p_modifiers) {
	// The move is sent before the button is marked as held, so the window doesn't see it as a drag
	// with this button.
	if (p_pos != mouse_pos)
		mouse_move(p_pos);
	// Button 3 sets bit 2, value 4. The wheel buttons 4 and 5 leave the mask alone.
	if (p_button >= 1 && p_button <= 3)
		held_buttons |= 1 << (p_button - 1);
	window->mouse_button(p_pos, p_button, true, p_modifiers);
	if (auto_settle)
		settle();
}

void WidgetHarness::mouse_release(const GUI::Point &p_pos, int p_button, int p_modifiers) {
	// Here the button still counts as held during the move, so a release elsewhere ends a drag
	// that reached that point.
	if (p_pos != mouse_pos)
		mouse_move(p_pos);
	if (p_button >= 1 && p_button <= 3)
		held_buttons &= ~(1 << (p_button - 1));
	window->mouse_button(p_pos, p_button, false, p_modifiers);
	if (auto_settle)
		settle();
}

void WidgetHarness::click(const GUI::Point &p_pos, int p_button, int p_modifiers) {
	mouse_press(p_pos, p_button, p_modifiers);
	mouse_release(p_pos, p_button, p_modifiers);
}

void WidgetHarness::double_click(const GUI::Point &p_pos, int p_modifiers) {
	click(p_pos, 1, p_modifiers);
	// The second press is sent by hand so that the double click follows it directly, with no
	// update pass between them.
	held_buttons |= 1;
	window->mouse_button(p_pos, 1, true, p_modifiers);
	window->mouse_doubleclick(p_pos, p_modifiers);
	if (auto_settle)
		settle();
	mouse_release(p_pos, 1, p_modifiers);
}

void WidgetHarness::wheel(const GUI::Point &p_pos, bool p_up, int p_modifiers) {
	click(p_pos, p_up ? 4 : 5, p_modifiers);
}

void WidgetHarness::drag(const GUI::Point &p_from, const GUI::Point &p_to, int p_button, int p_steps) {
	mouse_press(p_from, p_button);
	if (p_steps < 1)
		p_steps = 1;
	for (int i = 1; i <= p_steps; i++) {
		GUI::Point d = p_to - p_from;
		// Each point is worked out from the start, so rounding does not add up: 10 pixels in 3
		// steps give 3, 6 and 10. The last step lands exactly on p_to, and the release needs no
		// further motion.
		mouse_move(GUI::Point(p_from.x + d.x * i / p_steps, p_from.y + d.y * i / p_steps));
	}
	mouse_release(p_to, p_button);
}

/* geometry */

GUI::Rect WidgetHarness::frame_rect(GUI::Frame *p_frame) {
	return GUI::Rect(p_frame->get_global_pos(), p_frame->get_size());
}

GUI::Point WidgetHarness::at(GUI::Frame *p_frame, const GUI::Point &p_local) {
	return p_frame->get_global_pos() + p_local;
}

GUI::Point WidgetHarness::center_of(GUI::Frame *p_frame) {
	GUI::Point s = p_frame->get_size();
	return at(p_frame, GUI::Point(s.x / 2, s.y / 2));
}

/* reading */

GUI::Color WidgetHarness::pixel(int p_x, int p_y) const {
	// With the recording painter every pixel reads as the default colour, and count_pixels()
	// compares against that.
	if (!surface)
		return GUI::Color();
	return GUI::sdl_surface_get_pixel(surface, p_x, p_y);
}

int WidgetHarness::count_pixels(const GUI::Rect &p_area, const GUI::Color &p_color) const {
	int n = 0;
	for (int y = p_area.y; y < p_area.y + p_area.h; y++)
		for (int x = p_area.x; x < p_area.x + p_area.w; x++)
			n += pixel(x, y) == p_color ? 1 : 0;
	return n;
}

void WidgetHarness::clear_surface(const GUI::Color &p_color) {
	if (!surface)
		return;
	SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, p_color.r, p_color.g, p_color.b));
}

// Counts on the letter and digit key codes being consecutive: 'c' and 'C' both give KEY_A + 2.
unsigned long harness_keycode_for(char p_char) {
	if (p_char >= 'a' && p_char <= 'z')
		return KEY_A + (p_char - 'a');
	if (p_char >= 'A' && p_char <= 'Z')
		return KEY_A + (p_char - 'A');
	if (p_char >= '0' && p_char <= '9')
		return KEY_0 + (p_char - '0');
	switch (p_char) {
		case ' ':
			return KEY_SPACE;
		case '.':
			return KEY_PERIOD;
		case ',':
			return KEY_COMMA;
		case '-':
			return KEY_MINUS;
		case '+':
			return KEY_PLUS;
		case '/':
			return KEY_SLASH;
		case '&':
			return KEY_AMPERSAND;
		case '_':
			return KEY_UNDERSCORE;
		default:
			return KEY_UNKNOWN;
	}
}
