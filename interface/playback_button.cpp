/*
 * Sizes and paints a button whose icon is made of arrows or a filled rectangle. Both
 * compute_minimum_size() and draw() measure from the SB_PLAYBACK_BUTTON_NORMAL box and read the
 * same two skin constants. draw() chooses the background by draw mode, then the icon by
 * button_type, and puts the focus box on top.
 */
#include "interface/playback_button.h"

#include "gui/base/painter.h"
#include "interface/pl_skin.h"

using GUI::Point;
using GUI::StyleBox;

namespace {

const int STOP_INSET_DIVISOR = 8; // the stop square keeps w / 8 free around it

} // namespace

GUI::Point PlaybackButton::compute_minimum_size() {

	GUI::Painter *p = get_painter();
	if (!p)
		return Point();
	// With an arrow size of 12 and a displacement of 0, the box minimum grows by 12 in both
	// directions, or by nothing for a plain button.
	Point min = p->get_stylebox_min_size(get_stylebox(SB_PLAYBACK_BUTTON_NORMAL), false);
	int arrow = get_constant(C_PLAYBACK_BUTTON_ARROW_SIZE);
	if (arrow > 0 && !plain)
		min += Point(arrow, arrow);
	int displacement = get_constant(C_PLAYBACK_BUTTON_DISPLACEMENT);
	min += Point(displacement, displacement);
	return min;
}

void PlaybackButton::draw(const Point &, const Point &p_size, const GUI::Rect &p_exposed) {

	GUI::Painter *p = get_painter();
	if (!p)
		return;

	int mode = get_draw_mode();
	switch (mode) {
		case DRAW_PRESSED:
			p->draw_stylebox(get_stylebox(SB_PLAYBACK_BUTTON_PRESSED), Point(), p_size, p_exposed);
			break;
		case DRAW_HOVER:
			// A skin may leave the hover box at MODE_NONE; the normal box is then drawn, so the
			// button keeps its background.
			if (get_stylebox(SB_PLAYBACK_BUTTON_HOVER).mode != StyleBox::MODE_NONE) {
				p->draw_stylebox(get_stylebox(SB_PLAYBACK_BUTTON_HOVER), Point(), p_size, p_exposed);
				break;
			}
			p->draw_stylebox(get_stylebox(SB_PLAYBACK_BUTTON_NORMAL), Point(), p_size, p_exposed);
			break;
		default:
			p->draw_stylebox(get_stylebox(SB_PLAYBACK_BUTTON_NORMAL), Point(), p_size, p_exposed);
			break;
	}

	const StyleBox &normal = get_stylebox(SB_PLAYBACK_BUTTON_NORMAL);
	int displacement = get_constant(C_PLAYBACK_BUTTON_DISPLACEMENT);
	int x = p->get_stylebox_margin(normal, StyleBox::MARGIN_LEFT);
	int y = p->get_stylebox_margin(normal, StyleBox::MARGIN_TOP);
	// The displacement is taken off in every mode, so the icon keeps its size when pressed and
	// still ends at the margin. With a width of 24, side margins of 6 and a displacement of 2, w
	// is 10: the icon spans 6 to 16, or 8 to 18 when pressed.
	int w = p_size.x - x - p->get_stylebox_margin(normal, StyleBox::MARGIN_RIGHT) - displacement;
	int h = p_size.y - y - p->get_stylebox_margin(normal, StyleBox::MARGIN_BOTTOM) - displacement;
	if (mode == DRAW_PRESSED) {
		x += displacement;
		y += displacement;
	}

	// An arrow size below 1 turns the icon off, for plain buttons too.
	if (get_constant(C_PLAYBACK_BUTTON_ARROW_SIZE) >= 1 && w > 0 && h > 0) {
		const GUI::Color &color = get_color(COLOR_PLAYBACK_BUTTON_ARROW_COLOR);
		switch (button_type) {
			case TYPE_PREVIOUS_ORDER:
				// Integer halves: with w = 13 both arrows are 6 wide and the last column stays
				// empty.
				p->draw_arrow(Point(x, y), Point(w / 2, h), GUI::LEFT, color, true);
				p->draw_arrow(Point(x + w / 2, y), Point(w / 2, h), GUI::LEFT, color, true);
				break;
			case TYPE_PLAY_SONG:
				p->draw_arrow(Point(x, y), Point(w, h), GUI::RIGHT, color, false);
				break;
			case TYPE_STOP: {
				// The inset comes from the width but applies to both directions: w = 16 gives d =
				// 2 and a rectangle 12 wide.
				int d = w / STOP_INSET_DIVISOR;
				p->draw_fill_rect(Point(x + d, y + d), Point(w - 2 * d, h - 2 * d), color);
			} break;
			case TYPE_NEXT_ORDER:
				p->draw_arrow(Point(x, y), Point(w / 2, h), GUI::RIGHT, color, true);
				p->draw_arrow(Point(x + w / 2, y), Point(w / 2, h), GUI::RIGHT, color, true);
				break;
			case TYPE_PLAY_PATTERN:
				p->draw_arrow(Point(x, y), Point(w, h), GUI::DOWN, color, false);
				break;
			case TYPE_PLAY_FROM_CURSOR:
				p->draw_arrow(Point(x, y), Point(w, h / 2), GUI::DOWN, color, false);
				p->draw_arrow(Point(x, y + h / 2), Point(w, h / 2), GUI::DOWN, color, false);
				break;
			// An unknown type shows the background without an icon.
			default:
				break;
		}
	}

	if (has_focus())
		p->draw_stylebox(get_stylebox(SB_PLAYBACK_BUTTON_FOCUS), Point(), p_size, p_exposed);
}

GUI::String PlaybackButton::get_type() {

	return "PlaybackButton";
}

PlaybackButton::PlaybackButton(int p_type, bool p_plain) :
		button_type(p_type), plain(p_plain) {

	set_focus_mode(0);
	set_fill_y(false);
}

PlaybackButton::~PlaybackButton() {
}
