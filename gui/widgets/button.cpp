/*
 * Lays out and paints a button from left to right: check box, icon, then text, with the shortcut
 * name at the right edge. Each part takes its width from one shrinking content rectangle, and
 * compute_minimum_size adds up the same parts, so a spacing change in one needs the same change in
 * the other. Text is parsed once when set, leaving the shown string and the accelerator index for
 * drawing. The redirect helpers translate the button's skin ids into another set of ids.
 */
#include "gui/widgets/button.h"

#include "gui/base/keyboard.h"
#include "gui/base/painter.h"

namespace GUI {

namespace {

const char16_t ESCAPED_AMPERSAND = 1; // stands for "&&" while parsing

int max_of(int p_a, int p_b) {
	return p_a > p_b ? p_a : p_b;
}

enum {
	// what a restyled button answers for ids it does not redirect
	OTHER_STYLEBOX = SB_ROOT_CONTAINER,
	OTHER_BITMAP = 0,
	OTHER_CONSTANT = 0,
	OTHER_COLOR = COLOR_WINDOWTOP_FONT
};

} // namespace

const StyleBox &Button::redirect_stylebox(const SkinRedirect &p_redirect, int p_id) {

	// The offset within the button's run is kept, so the id two after SB_BUTTON_NORMAL maps to
	// stylebox_normal + 2. The Button:: qualifier suppresses virtual dispatch, so an override that
	// calls this helper does not re-enter itself.
	if (p_id >= SB_BUTTON_NORMAL && p_id <= SB_BUTTON_UNCHECKED)
		return Button::get_stylebox(p_redirect.stylebox_normal + (p_id - SB_BUTTON_NORMAL));
	return Button::get_stylebox(OTHER_STYLEBOX);
}

FontID Button::redirect_font(const SkinRedirect &p_redirect) {

	return Button::get_font(p_redirect.font);
}

BitmapID Button::redirect_bitmap(const SkinRedirect &p_redirect, int p_id) {

	switch (p_id) {
		case BITMAP_BUTTON_CHECKED:
			return Button::get_bitmap(p_redirect.bitmap_checked);
		case BITMAP_BUTTON_UNCHECKED:
			return Button::get_bitmap(p_redirect.bitmap_unchecked);
		default:
			return OTHER_BITMAP;
	}
}

int Button::redirect_constant(const SkinRedirect &p_redirect, int p_id, bool p_has_checkbox) {

	switch (p_id) {
		case C_BUTTON_SEPARATION:
			return Button::get_constant(p_redirect.separation);
		case C_BUTTON_EXTRA_MARGIN:
			return Button::get_constant(p_redirect.extra_margin);
		case C_BUTTON_DISPLACEMENT:
			return Button::get_constant(p_redirect.displacement);
		case C_BUTTON_CHECKBOX_SIZE:
			return Button::get_constant(p_redirect.checkbox_size);
		// The caller decides this one, not the skin.
		case C_BUTTON_HAS_CHECKBOX:
			return p_has_checkbox ? 1 : 0;
		// C_BUTTON_LABEL_ALIGN_CENTER also ends here and reads 0, so draw leaves a redirected
		// label at the left.
		default:
			return OTHER_CONSTANT;
	}
}

const Color &Button::redirect_color(const SkinRedirect &p_redirect, int p_id) {

	switch (p_id) {
		case COLOR_BUTTON_FONT:
			return Button::get_color(p_redirect.font_color);
		case COLOR_BUTTON_SHORTCUT_FONT:
			return Button::get_color(p_redirect.shortcut_font_color);
		default:
			return Button::get_color(OTHER_COLOR);
	}
}

void Button::parse_text(const String &p_text) {

	String t = p_text;
	// Pairs are hidden first so that the search finds a single marker. The placeholder is one
	// unit, like the "&" it becomes, so the index stays right: "A&&B &C" has its marker at 4, and
	// the shown "A&B C" has C at 4. Further single markers are removed without effect.
	t.replace("&&", String(ESCAPED_AMPERSAND));
	accelerator_index = t.find("&", 0);
	t.replace("&", "");
	t.replace(String(ESCAPED_AMPERSAND), "&");
	// A marker at the very end has no character to mark: "Save&" gives index 4 with length 4, so
	// none is set.
	if (accelerator_index >= t.length())
		accelerator_index = -1;
	text = t;
}

void Button::draw(const Point &, const Point &p_size, const Rect &p_exposed) {

	Painter *p = get_painter();
	if (!p)
		return;

	/* background */

	int mode = get_draw_mode();
	// get_draw_mode reports hover even for a checked button, so a checked toggle is turned back to
	// pressed here and its state stays visible under the pointer.
	if (mode == DRAW_HOVER && (get_stylebox(SB_BUTTON_HOVER).mode == StyleBox::MODE_NONE || (is_toggle_mode() && is_checked())))
		mode = is_checked() ? DRAW_PRESSED : DRAW_NORMAL;

	bool pressed_look = false;
	switch (mode) {
		case DRAW_PRESSED:
			p->draw_stylebox(get_stylebox(SB_BUTTON_PRESSED), Point(), p_size, p_exposed);
			pressed_look = true;
			break;
		case DRAW_HOVER:
			p->draw_stylebox(get_stylebox(SB_BUTTON_HOVER), Point(), p_size, p_exposed);
			break;
		default:
			p->draw_stylebox(get_stylebox(SB_BUTTON_NORMAL), Point(), p_size, p_exposed);
			break;
	}

	/* content rect */

	const StyleBox &normal = get_stylebox(SB_BUTTON_NORMAL);
	int extra = get_constant(C_BUTTON_EXTRA_MARGIN);
	int displacement = get_constant(C_BUTTON_DISPLACEMENT);
	int separation = get_constant(C_BUTTON_SEPARATION);

	int left = p->get_stylebox_margin(normal, StyleBox::MARGIN_LEFT) + extra;
	int top = p->get_stylebox_margin(normal, StyleBox::MARGIN_TOP) + extra;
	int right = p->get_stylebox_margin(normal, StyleBox::MARGIN_RIGHT) + extra;
	int bottom = p->get_stylebox_margin(normal, StyleBox::MARGIN_BOTTOM) + extra;
	// The displacement is taken off the size in every look, so a pressed button can shift its
	// content without running into the right and bottom margins.
	Rect content(left, top, p_size.x - left - right - displacement, p_size.y - top - bottom - displacement);
	if (pressed_look) {
		content.x += displacement;
		content.y += displacement;
	}

	/* check box */

	if (get_constant(C_BUTTON_HAS_CHECKBOX) != 0) {
		int box = get_constant(C_BUTTON_CHECKBOX_SIZE);
		int box_w;
		if (box < 1) {
			BitmapID bitmap = get_bitmap(is_checked() ? BITMAP_BUTTON_CHECKED : BITMAP_BUTTON_UNCHECKED);
			// The unchecked bitmap sets the size for both states, so toggling does not move the
			// text. The space is reserved even when the bitmap is not valid and nothing is drawn.
			Point size = p->get_bitmap_size(get_bitmap(BITMAP_BUTTON_UNCHECKED));
			if (p->is_bitmap_valid(bitmap))
				p->draw_bitmap(bitmap, Point(content.x, content.y + (content.h - size.y) / 2), Color(255, 255, 255));
			box_w = size.x;
		} else {
			const StyleBox &sb = get_stylebox(is_checked() ? SB_BUTTON_CHECKED : SB_BUTTON_UNCHECKED);
			p->draw_stylebox(sb, Point(content.x, content.y + (content.h - box) / 2), Point(box, box), p_exposed);
			box_w = box;
		}
		content.x += box_w + separation;
		content.w -= box_w + separation;
	}

	/* icon */

	if (has_icon() && p->is_bitmap_valid(icon)) {
		Point size = p->get_bitmap_size(icon);
		p->draw_bitmap(icon, Point(content.x, content.y + (content.h - size.y) / 2), Color(255, 255, 255));
		// An icon without text needs no gap after it; the minimum size follows the same rule.
		int used = size.x + (text.empty() ? 0 : separation);
		content.x += used;
		content.w -= used;
	}

	FontID font = get_font(FONT_BUTTON);
	// Centres the line box, then goes down to the baseline: y 5, height 20, font height 14 and
	// ascent 11 give 5 + 3 + 11 = 19.
	int baseline = content.y + (content.h - p->get_font_height(font)) / 2 + p->get_font_ascent(font);

	/* shortcut */

	if (shortcut != 0) {
		String name = get_key_name(shortcut);
		int w = p->get_text_width(font, name);
		p->draw_text(font, Point(content.x + content.w - w, baseline), name, get_color(COLOR_BUTTON_SHORTCUT_FONT));
		// Text is then centred in what is left beside the shortcut, not in the whole button.
		content.w -= w;
	}

	/* text and accelerator */

	int text_x = content.x;
	// Text wider than the space gives a negative offset and overhangs on both sides: space 40 and
	// text 50 start 5 to the left.
	if (get_constant(C_BUTTON_LABEL_ALIGN_CENTER) != 0)
		text_x += (content.w - p->get_text_width(font, text)) / 2;
	const Color &color = get_color(COLOR_BUTTON_FONT);
	p->draw_text(font, Point(text_x, baseline), text, color);

	if (accelerator_index >= 0) {
		int x = text_x;
		// The widths of the characters before the marked one give the x of the underscore drawn on
		// the same baseline.
		for (int i = 0; i < accelerator_index; i++)
			x += p->get_char_width(font, text[i]);
		p->draw_text(font, Point(x, baseline), "_", color);
	}

	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_BUTTON_FOCUS), Point(), p_size, p_exposed);
}

String Button::get_type() {

	return "Button";
}

Point Button::compute_minimum_size() {

	Painter *p = get_painter();
	if (!p)
		return Point();

	int separation = get_constant(C_BUTTON_SEPARATION);
	FontID font = get_font(FONT_BUTTON);
	int w = 0, h = 0;

	if (has_icon() && p->is_bitmap_valid(icon)) {
		Point size = p->get_bitmap_size(icon);
		w += size.x;
		h = max_of(h, size.y);
		if (!text.empty())
			w += separation;
	}

	// Widths add up along the row while the height is that of the tallest part. The font height
	// counts even for an empty text.
	w += p->get_text_width(font, text);
	h = max_of(h, p->get_font_height(font));

	if (get_constant(C_BUTTON_HAS_CHECKBOX) != 0) {
		int box = get_constant(C_BUTTON_CHECKBOX_SIZE);
		if (box < 1) {
			Point size = p->get_bitmap_size(get_bitmap(BITMAP_BUTTON_UNCHECKED));
			w += size.x;
			h = max_of(h, size.y);
		} else {
			w += box;
			h = max_of(h, box);
		}
		w += separation;
	}

	if (shortcut != 0)
		w += separation + p->get_text_width(font, get_key_name(shortcut));

	Point margins = p->get_stylebox_min_size(get_stylebox(SB_BUTTON_NORMAL), false);
	// The extra margin applies on both sides but the shift only once: margin 2 and displacement 1
	// add 5 to each dimension.
	int around = 2 * get_constant(C_BUTTON_EXTRA_MARGIN) + get_constant(C_BUTTON_DISPLACEMENT);
	return Point(w + margins.x + around, h + margins.y + around);
}

String Button::get_text() const {

	// This is the parsed text, without its marker. Passing it back to set_text loses the
	// accelerator, and a shown "A&B" would turn B into one.
	return text;
}

void Button::set_text(const String &p_text) {

	parse_text(p_text);
	minimum_size_changed();
	update();
}

int Button::get_accelerator_index() const {

	return accelerator_index;
}

bool Button::has_icon() const {

	// A non-negative id counts as an icon here; drawing and measuring also require the bitmap to
	// be valid.
	return icon >= 0;
}

BitmapID Button::get_icon() const {

	return icon;
}

void Button::set_icon(BitmapID p_icon) {

	icon = p_icon;
	minimum_size_changed();
	update();
}

void Button::set_shortcut(int p_keycode) {

	shortcut = p_keycode;
	minimum_size_changed();
	update();
}

int Button::get_shortcut() const {

	return shortcut;
}

Button::Button(BitmapID p_icon) :
		icon(p_icon), accelerator_index(-1), shortcut(0) {
}

Button::Button(const String &p_text, BitmapID p_icon) :
		icon(p_icon), accelerator_index(-1), shortcut(0) {

	// Parses directly instead of through set_text, so construction requests no layout or redraw.
	parse_text(p_text);
}

} // namespace GUI
