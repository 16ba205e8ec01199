/*
 * Gives a name and a default value to the application's own style boxes, constants, fonts and
 * colors in a GUI::Skin. Constants, fonts and colors come from the tables, while the style boxes
 * are put together in code by two small helpers. The constructor first hands the PL_* slot counts
 * to the base class and then calls set_extra_defaults(), which does all the registering. Widgets
 * read the values back by the same ids, as PlaybackButton does with its style boxes and its arrow
 * color.
 */
#include "interface/pl_skin.h"

using GUI::Color;
using GUI::StyleBox;

namespace {

// Expands to two initializers, the id and its spelling as text: NAMED(FONT_ENVELOPE) fills id with
// FONT_ENVELOPE and name with "FONT_ENVELOPE". Renaming an enumerator therefore also changes the
// name it is registered under.
#define NAMED(m_id) m_id, #m_id

struct ConstantDefault {
	int id;
	const char *name;
	int value;
};

// The channels are bytes in a braced table, so a constant outside 0 to 255 is a narrowing error at
// compile time and cannot wrap silently.
struct ColorDefault {
	int id;
	const char *name;
	struct {
		uint8_t r, g, b;
	} value;
};

// There is no value field because every font in the table starts as DEFAULT_FONT.
struct FontName {
	int id;
	const char *name;
};

// Each row carries its own id, so the order of rows is free. A new constant needs a row here, or
// set_extra_defaults() gives it neither a name nor a value.
const ConstantDefault application_constants[] = {
	{ NAMED(C_PATTERN_EDITOR_COLUMN_SEPARATION), 5 },
	{ NAMED(C_PATTERN_EDITOR_ROW_SEPARATION), 1 },
	{ NAMED(C_ORDERLIST_ROW_SEPARATION), 2 },
	{ NAMED(C_SAMPLETABLE_ROW_SEPARATION), 2 },
	{ NAMED(C_PLAYBACK_BUTTON_ARROW_SIZE), 12 },
	{ NAMED(C_PLAYBACK_BUTTON_DISPLACEMENT), 0 },
	{ NAMED(C_SAMPLE_POSITON_ARROW_SIZE), 7 },
	{ NAMED(C_PATTERN_EDITOR_OSCS_HEIGHT), 16 },
};

const FontName application_fonts[] = {
	{ NAMED(FONT_PATTERN_EDITOR) },
	{ NAMED(FONT_PATTERN_EDITOR_TOP) },
	{ NAMED(FONT_PATTERN_EDITOR_ROWS) },
	{ NAMED(FONT_ORDERLIST) },
	{ NAMED(FONT_SAMPLETABLE) },
	{ NAMED(FONT_ENVELOPE) },
};

const ColorDefault application_colors[] = {
	{ NAMED(COLOR_PATTERN_EDITOR_ROW_HL_SELECTED), { 0, 0, 0 } },
	{ NAMED(COLOR_PATTERN_EDITOR_BG_SELECTED), { 70, 100, 255 } },
	{ NAMED(COLOR_PATTERN_EDITOR_FONT_SELECTED), { 240, 240, 240 } },
	{ NAMED(COLOR_PATTERN_EDITOR_ROW_HL_MAJOR), { 170, 170, 170 } },
	{ NAMED(COLOR_PATTERN_EDITOR_ROW_HL_MINOR), { 220, 220, 220 } },
	{ NAMED(COLOR_PATTERN_EDITOR_BG), { 255, 255, 255 } },
	{ NAMED(COLOR_PATTERN_EDITOR_FONT), { 90, 90, 90 } },
	{ NAMED(COLOR_PATTERN_EDITOR_FONT_MUTE), { 210, 190, 190 } },
	{ NAMED(COLOR_PATTERN_EDITOR_FONT_SOLID), { 0, 0, 0 } },
	{ NAMED(COLOR_PATTERN_EDITOR_SEPARATOR), { 240, 240, 240 } },
	{ NAMED(COLOR_PATTERN_EDITOR_ROWS), { 0, 0, 0 } },
	{ NAMED(COLOR_PATTERN_EDITOR_ROWS_CURRENT), { 255, 50, 50 } },
	{ NAMED(COLOR_PATTERN_EDITOR_TOP), { 0, 0, 0 } },
	{ NAMED(COLOR_PATTERN_EDITOR_TOP_MUTE), { 100, 100, 100 } },
	{ NAMED(COLOR_PATTERN_EDITOR_TOP_SELECTED), { 255, 50, 50 } },
	{ NAMED(COLOR_PATTERN_EDITOR_FOCUS), { 255, 50, 50 } },
	{ NAMED(COLOR_ORDERLIST_BG), { 255, 255, 255 } },
	{ NAMED(COLOR_ORDERLIST_PLAYED_ORDER), { 255, 60, 60 } },
	{ NAMED(COLOR_ORDERLIST_ORDER), { 0, 0, 0 } },
	{ NAMED(COLOR_ORDERLIST_FOCUS_FRAME), { 255, 50, 50 } },
	{ NAMED(COLOR_ORDERLIST_PATTERN), { 90, 90, 90 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_BG), { 240, 240, 240 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_BG_SEL), { 70, 100, 255 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_FG), { 90, 90, 90 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_FG_SEL), { 255, 255, 255 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_LOOP_BG), { 0, 0, 0 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_LOOP_BG_SEL), { 255, 80, 80 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_LOOP_FG), { 255, 80, 80 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_LOOP_FG_SEL), { 0, 0, 0 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_CENTER), { 255, 80, 80 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_CENTER_SEL), { 255, 80, 80 } },
	{ NAMED(COLOR_SAMPLE_EDITOR_NOSAMPLE), { 240, 240, 240 } },
	{ NAMED(COLOR_SAMPLE_POS_MINVOL), { 150, 150, 150 } },
	{ NAMED(COLOR_SAMPLE_POS_MAXVOL), { 0, 0, 0 } },
	{ NAMED(COLOR_SAMPLETABLE_BG), { 240, 240, 240 } },
	{ NAMED(COLOR_SAMPLETABLE_SOLID), { 0, 0, 0 } },
	{ NAMED(COLOR_SAMPLETABLE_FG), { 90, 90, 90 } },
	{ NAMED(COLOR_SAMPLETABLE_FOCUS), { 255, 80, 80 } },
	{ NAMED(COLOR_SAMPLETABLE_CURSOR), { 255, 80, 80 } },
	{ NAMED(COLOR_ENVELOPE_LOOP), { 255, 80, 80 } },
	{ NAMED(COLOR_ENVELOPE_SUSTAIN_LOOP), { 190, 60, 60 } },
	{ NAMED(COLOR_ENVELOPE_BG), { 240, 240, 240 } },
	{ NAMED(COLOR_ENVELOPE_POINT), { 255, 80, 80 } },
	{ NAMED(COLOR_ENVELOPE_FONT), { 0, 0, 0 } },
	{ NAMED(COLOR_ENVELOPE_SCALE), { 0, 0, 0 } },
	{ NAMED(COLOR_ENVELOPE_LINE), { 90, 90, 90 } },
	{ NAMED(COLOR_VU_BG), { 0, 0, 0 } },
	{ NAMED(COLOR_VU_MIN), { 50, 255, 20 } },
	{ NAMED(COLOR_VU_MAX), { 255, 50, 20 } },
	{ NAMED(COLOR_PLAYBACK_BUTTON_ARROW_COLOR), { 0, 0, 0 } },
};

// the painter's built-in font
const FontID DEFAULT_FONT = 0;

// Fields that are not parameters keep what StyleBox's constructor gave them. The two edge colors
// make the relief: light at the upper left and dark at the lower right looks raised, the reverse
// looks sunken.
StyleBox flat_box(int p_flat_margin, int p_margin, Color p_upleft, Color p_downright, Color p_center, bool p_blend, bool p_draw_center) {

	StyleBox sb;
	sb.mode = StyleBox::MODE_FLAT;
	sb.flat_margin = p_flat_margin;
	for (int i = 0; i < 4; i++)
		sb.margins[i] = p_margin;
	sb.color_upleft = p_upleft;
	sb.color_downright = p_downright;
	sb.color_center = p_center;
	sb.blend = p_blend;
	sb.draw_center = p_draw_center;
	return sb;
}

// Sets margins only; the mode and the colors stay as StyleBox's constructor leaves them.
StyleBox frame_box(int p_margin) {

	StyleBox sb;
	for (int i = 0; i < 4; i++)
		sb.margins[i] = p_margin;
	return sb;
}

} // namespace

void PLSkin::set_extra_defaults() {

	const Color cursor_red(255, 50, 50);
	const Color black(0, 0, 0);

	// One box serves both cursors. draw_center is false, so the black is there just to fill the
	// parameter.
	const StyleBox cursor = flat_box(1, 1, cursor_red, cursor_red, black, false, false);
	set_stylebox_name(SB_PATTERN_EDITOR_CURSOR, "SB_PATTERN_EDITOR_CURSOR");
	set_stylebox(SB_PATTERN_EDITOR_CURSOR, cursor);
	set_stylebox_name(SB_ORDERLIST_CURSOR, "SB_ORDERLIST_CURSOR");
	set_stylebox(SB_ORDERLIST_CURSOR, cursor);

	const int stack_frame_margin = 5;
	set_stylebox_name(SB_MAIN_STACK_FRAME, "SB_MAIN_STACK_FRAME");
	set_stylebox(SB_MAIN_STACK_FRAME, frame_box(stack_frame_margin));
	set_stylebox_name(SB_TOP_STACK_FRAME, "SB_TOP_STACK_FRAME");
	set_stylebox(SB_TOP_STACK_FRAME, frame_box(stack_frame_margin));

	set_stylebox_name(SB_PLAYBACK_BUTTON_NORMAL, "SB_PLAYBACK_BUTTON_NORMAL");
	// The margin of 6 here is the one that places the icon: PlaybackButton takes its minimum size
	// and icon rectangle from the normal box in every state. The margins of 2 in the pressed and
	// hover boxes therefore do not shift the icon.
	set_stylebox(SB_PLAYBACK_BUTTON_NORMAL, flat_box(2, 6, Color(250, 250, 250), Color(50, 50, 50), Color(150, 150, 150), true, true));
	set_stylebox_name(SB_PLAYBACK_BUTTON_PRESSED, "SB_PLAYBACK_BUTTON_PRESSED");
	// The dark edge is now at the upper left and the light one at the lower right, so the button
	// looks pushed in.
	set_stylebox(SB_PLAYBACK_BUTTON_PRESSED, flat_box(2, 2, Color(50, 50, 50), Color(200, 200, 200), Color(110, 110, 110), true, true));
	set_stylebox_name(SB_PLAYBACK_BUTTON_HOVER, "SB_PLAYBACK_BUTTON_HOVER");
	set_stylebox(SB_PLAYBACK_BUTTON_HOVER, flat_box(2, 2, Color(250, 250, 250), Color(50, 50, 50), Color(190, 190, 190), true, true));
	set_stylebox_name(SB_PLAYBACK_BUTTON_FOCUS, "SB_PLAYBACK_BUTTON_FOCUS");
	set_stylebox(SB_PLAYBACK_BUTTON_FOCUS, flat_box(1, 1, cursor_red, cursor_red, black, true, true));

	for (const ConstantDefault &c : application_constants) {
		set_constant_name(c.id, c.name);
		set_constant(c.id, c.value);
	}

	// These ids get a value but no name. PL_BITMAP_MAX is a count, so the loop stops one before
	// it.
	for (int id = PL_BITMAP_FIRST_UNNAMED; id < PL_BITMAP_MAX; id++)
		set_bitmap(id, -1);

	for (const FontName &f : application_fonts) {
		set_font_name(f.id, f.name);
		set_font(f.id, DEFAULT_FONT);
	}

	// The bytes of the table become a Color only at this point.
	for (const ColorDefault &c : application_colors) {
		set_color_name(c.id, c.name);
		set_color(c.id, Color(c.value.r, c.value.g, c.value.b));
	}
}

// While a base constructor runs, C++ does not dispatch virtual calls to the derived class, so
// these defaults have to be set from this body. By then the base has received the slot counts that
// the ids must stay below.
PLSkin::PLSkin() :
		GUI::Skin(PL_SB_MAX, PL_C_MAX, PL_BITMAP_MAX, PL_FONT_MAX, PL_COLOR_MAX) {

	// the base constructor ran its own empty hook
	set_extra_defaults();
}

PLSkin::~PLSkin() {
}
