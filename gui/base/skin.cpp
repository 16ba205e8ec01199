/*
 * Keeps the look of the widgets as five sets of numbered slots: style boxes, integer constants,
 * bitmap ids, font ids and colours. Each set has a value array and a parallel array of names, both
 * indexed by the same id, so a caller can use the id directly or look it up from text first. The
 * constructor fixes the set sizes, allocates the arrays and then runs set_defaults, which copies
 * the constant tables below into the slots through the ordinary setters. Reads and writes check
 * the id against the set's size: a bad write is dropped and a bad read returns a fallback. The
 * sizes do not change afterwards, so room for additional ids has to be requested at construction.
 */
#include "gui/base/skin.h"

namespace GUI {

// Starts in MODE_NONE with no bitmap (-1). The margins start at -1, not at a width, and the
// colours are left to Color's own default constructor. Skin relies on this state twice: for style
// box slots nobody has filled, and for the fallback that get_stylebox returns.
StyleBox::StyleBox() :
		mode(MODE_NONE),
		flat_margin(1),
		blend(false),
		bitmap(-1),
		draw_center(true) {
	for (int i = 0; i < 4; i++) {
		margins[i] = -1;
		bitmap_margins[i] = 0;
	}
}

// Builds a flat box that is only a border: draw_center is off and color_center keeps Color's
// default. One p_margin sets both flat_margin and the four margins, so StyleBox(2, a, b) has
// flat_margin 2 and margins 2, 2, 2, 2. A box that needs the two to differ must change the fields
// afterwards.
StyleBox::StyleBox(int p_margin, Color p_upleft, Color p_downright) :
		mode(MODE_FLAT),
		color_upleft(p_upleft),
		color_downright(p_downright),
		flat_margin(p_margin),
		blend(false),
		bitmap(-1),
		draw_center(false) {
	for (int i = 0; i < 4; i++) {
		margins[i] = p_margin;
		bitmap_margins[i] = 0;
	}
}

// Same margin rule as the border-only constructor, but with a centre colour and draw_center on.
// The centre colour comes before the two edge colours here, whereas the rows of stylebox_defaults
// put it after them. All three are Color, so a mixed-up order still compiles.
StyleBox::StyleBox(int p_margin, Color p_center, Color p_upleft, Color p_downright, bool p_blend) :
		mode(MODE_FLAT),
		color_upleft(p_upleft),
		color_downright(p_downright),
		flat_margin(p_margin),
		color_center(p_center),
		blend(p_blend),
		bitmap(-1),
		draw_center(true) {
	for (int i = 0; i < 4; i++) {
		margins[i] = p_margin;
		bitmap_margins[i] = 0;
	}
}

namespace {

// Expands to two initialisers, the id and its spelling, so the name cannot drift from the
// identifier: NAMED(SB_POPUP_BG) gives SB_POPUP_BG, "SB_POPUP_BG". The prefix is therefore part of
// the name that the find methods expect.
#define NAMED(m_id) m_id, #m_id

// One row of stylebox_defaults. Rows are filled by position, so the field order here must match
// the rows. Neighbours of the same type, such as mode and flat_margin or blend and draw_center,
// can be swapped without a compile error.
struct StyleBoxDefault {
	int id;
	const char *name;
	// Raw number that set_defaults copies straight into StyleBox::mode, so the digits in the table
	// depend on the values of the MODE_ constants.
	int mode;
	// Independent of margins, unlike in the flat constructors: SB_POPUP_BG has 2 here but 10 in
	// each of its margins.
	int flat_margin;
	int margins[4];
	Color upleft;
	Color downright;
	Color center;
	bool blend;
	bool draw_center;
};

// Row shared by the constant, bitmap and font tables. For the last two the value is a BitmapID or
// FontID written as a plain int.
struct IntDefault {
	int id;
	const char *name;
	int value;
};

struct ColorDefault {
	int id;
	const char *name;
	Color value;
};

// Shorthand for a grey: G(250) is Color(250, 250, 250). The parameter is 8 bits wide, so levels
// must stay within 0 to 255.
inline Color G(uint8_t p_grey) {
	return Color(p_grey, p_grey, p_grey);
}

inline Color C(uint8_t p_r, uint8_t p_g, uint8_t p_b) {
	return Color(p_r, p_g, p_b);
}

// Rows are stored by their id field and not by position, so their order is free, but each id needs
// exactly one row. With a row too few, the last element would be zero-filled and its id 0 would
// make set_defaults overwrite slot 0; with an id listed twice, the later row wins. Raised and
// pressed looks come from exchanging light and dark edges: SB_BUTTON_NORMAL has 250 up-left and 50
// down-right, SB_BUTTON_PRESSED has 50 and 200. The focus rows switch draw_center off.
const StyleBoxDefault stylebox_defaults[SB_MAX] = {
	{ NAMED(SB_ROOT_CONTAINER), 1, 0, { 0, 0, 0, 0 }, G(250), G(90), G(200), true, true },
	{ NAMED(SB_CONTAINER), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_POPUP_BG), 1, 2, { 10, 10, 10, 10 }, G(250), G(90), G(200), true, true },
	{ NAMED(SB_SEPARATOR), 1, 2, { 2, 2, 2, 2 }, G(130), G(200), G(160), true, true },
	{ NAMED(SB_WINDOWTOP), 1, 0, { 4, 0, 0, 0 }, G(0), G(0), C(20,50,255), true, true },
	{ NAMED(SB_BUTTON_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_BUTTON_PRESSED), 1, 2, { 2, 2, 2, 2 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_BUTTON_HOVER), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_BUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_BUTTON_CHECKED), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_BUTTON_UNCHECKED), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_CHECKBUTTON_NORMAL), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_CHECKBUTTON_PRESSED), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_CHECKBUTTON_HOVER), 1, 0, { 0, 0, 0, 0 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_CHECKBUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_CHECKBUTTON_CHECKED), 1, 2, { 2, 2, 2, 2 }, G(240), G(240), G(0), true, true },
	{ NAMED(SB_CHECKBUTTON_UNCHECKED), 1, 1, { 1, 1, 1, 1 }, G(0), G(0), G(240), true, true },
	{ NAMED(SB_MENUBUTTON_NORMAL), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_MENUBUTTON_PRESSED), 1, 2, { 2, 2, 2, 2 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_MENUBUTTON_HOVER), 1, 0, { 0, 0, 0, 0 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_MENUBUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_MENUBUTTON_CHECKED), 1, 2, { 2, 2, 2, 2 }, G(240), G(240), G(0), true, true },
	{ NAMED(SB_MENUBUTTON_UNCHECKED), 1, 1, { 1, 1, 1, 1 }, G(0), G(0), G(240), true, true },
	{ NAMED(SB_OPTIONBUTTON_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_OPTIONBUTTON_PRESSED), 1, 2, { 2, 2, 2, 2 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_OPTIONBUTTON_HOVER), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_OPTIONBUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_MENUBOX_NORMAL), 1, 1, { 1, 1, 1, 1 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_MENUBOX_PRESSED), 1, 1, { 1, 1, 1, 1 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_MENUBOX_HOVER), 1, 1, { 1, 1, 1, 1 }, G(250), G(50), G(220), true, true },
	{ NAMED(SB_MENUBOX_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_ARROWBUTTON_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_ARROWBUTTON_PRESSED), 1, 2, { 2, 2, 2, 2 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_ARROWBUTTON_HOVER), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_ARROWBUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_WINDOWBUTTON_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_WINDOWBUTTON_PRESSED), 1, 2, { 2, 2, 2, 2 }, G(50), G(200), G(110), true, true },
	{ NAMED(SB_WINDOWBUTTON_HOVER), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_WINDOWBUTTON_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_LIST_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(60), G(150), G(240), true, true },
	{ NAMED(SB_LIST_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), false, false },
	{ NAMED(SB_LIST_SELECTED), 1, 0, { 0, 0, 0, 0 }, C(70,100,255), C(70,100,255), C(70,100,255), true, true },
	{ NAMED(SB_LIST_CURSOR), 1, 1, { 1, 1, 1, 1 }, G(0), G(0), G(0), false, false },
	{ NAMED(SB_LIST_EDITOR_BG), 1, 0, { 0, 0, 0, 0 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_TREE_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(60), G(150), G(240), true, true },
	{ NAMED(SB_TREE_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), true, false },
	{ NAMED(SB_TREE_SELECTED), 1, 0, { 0, 0, 0, 0 }, C(70,100,255), C(70,100,255), C(70,100,255), true, true },
	{ NAMED(SB_TREE_CURSOR), 1, 1, { 1, 1, 1, 1 }, G(0), G(0), G(0), true, true },
	{ NAMED(SB_TREE_EDITOR_BG), 1, 0, { 0, 0, 0, 0 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_SLIDER_NORMAL_H), 1, 2, { 2, 2, 2, 2 }, G(60), G(180), G(120), true, true },
	{ NAMED(SB_SLIDER_NORMAL_V), 1, 2, { 2, 2, 2, 2 }, G(60), G(180), G(120), true, true },
	{ NAMED(SB_SLIDER_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), false, false },
	{ NAMED(SB_SLIDER_GRABBER_H), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_SLIDER_GRABBER_V), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_SCROLLBAR_NORMAL_H), 1, 2, { 2, 2, 2, 2 }, G(60), G(180), G(120), true, true },
	{ NAMED(SB_SCROLLBAR_NORMAL_V), 1, 2, { 2, 2, 2, 2 }, G(60), G(180), G(120), true, true },
	{ NAMED(SB_SCROLLBAR_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), false, false },
	{ NAMED(SB_SCROLLBAR_GRABBER_H), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_SCROLLBAR_GRABBER_V), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_LINE_EDIT_NORMAL), 1, 2, { 2, 2, 2, 2 }, G(60), G(150), G(240), true, true },
	{ NAMED(SB_LINE_EDIT_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), false, false },
	{ NAMED(SB_TEXT_EDIT), 1, 2, { 2, 2, 2, 2 }, G(60), G(150), G(240), true, true },
	{ NAMED(SB_TEXT_EDIT_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,80,80), C(255,80,80), G(0), false, false },
	{ NAMED(SB_PROGRESSBAR_FRAME), 1, 2, { 2, 2, 2, 2 }, G(60), G(150), G(200), true, true },
	{ NAMED(SB_PROGRESSBAR_PROGRESS), 1, 0, { 0, 0, 0, 0 }, C(70,100,255), C(70,100,255), C(70,100,255), true, true },
	{ NAMED(SB_TABBAR_LEFT), 0, 1, { 5, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_TABBAR_RIGHT), 0, 1, { -1, -1, -1, -1 }, G(0), G(0), G(0), false, true },
	{ NAMED(SB_TABBAR_TAB), 1, 1, { 3, 3, 3, 3 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_TABBAR_RAISED), 1, 2, { 4, 4, 4, 4 }, G(250), G(50), G(190), true, true },
	{ NAMED(SB_TABBAR_FOCUS), 1, 1, { 1, 1, 1, 1 }, C(255,50,50), C(255,50,50), G(0), false, false },
	{ NAMED(SB_COMBO_POPUP), 1, 2, { 2, 2, 2, 2 }, G(250), G(50), G(150), true, true },
	{ NAMED(SB_TABBOX), 1, 2, { 4, 4, 4, 4 }, G(250), G(50), G(150), true, true },
};

// Needs one row per id below C_MAX, for the same zero-fill reason as the style boxes. Some entries
// are meant to be 0, so a 0 read back from get_constant does not show that the id was unknown.
const IntDefault constant_defaults[C_MAX] = {
	{ NAMED(C_SEPARATOR_EXTRA_MARGIN), 3 },
	{ NAMED(C_BOX_CONTAINER_DEFAULT_SEPARATION), 2 },
	{ NAMED(C_BUTTON_SEPARATION), 2 },
	{ NAMED(C_BUTTON_EXTRA_MARGIN), 2 },
	{ NAMED(C_BUTTON_DISPLACEMENT), 1 },
	{ NAMED(C_BUTTON_HAS_CHECKBOX), 0 },
	{ NAMED(C_BUTTON_LABEL_ALIGN_CENTER), 1 },
	{ NAMED(C_BUTTON_CHECKBOX_SIZE), 0 },
	{ NAMED(C_CHECKBUTTON_SEPARATION), 8 },
	{ NAMED(C_CHECKBUTTON_EXTRA_MARGIN), 4 },
	{ NAMED(C_CHECKBUTTON_DISPLACEMENT), 0 },
	{ NAMED(C_CHECKBUTTON_CHECKBOX_SIZE), 8 },
	{ NAMED(C_MENUBUTTON_SEPARATION), 8 },
	{ NAMED(C_MENUBUTTON_EXTRA_MARGIN), 4 },
	{ NAMED(C_MENUBUTTON_DISPLACEMENT), 0 },
	{ NAMED(C_MENUBUTTON_CHECKBOX_SIZE), 8 },
	{ NAMED(C_OPTIONBUTTON_SEPARATION), 2 },
	{ NAMED(C_OPTIONBUTTON_EXTRA_MARGIN), 2 },
	{ NAMED(C_OPTIONBUTTON_DISPLACEMENT), 1 },
	{ NAMED(C_MENUBOX_SEPARATION), 2 },
	{ NAMED(C_MENUBOX_EXTRA_MARGIN), 2 },
	{ NAMED(C_MENUBOX_DISPLACEMENT), 1 },
	{ NAMED(C_ARROWBUTTON_ARROW_SIZE), 12 },
	{ NAMED(C_ARROWBUTTON_DISPLACEMENT), 0 },
	{ NAMED(C_LABEL_MARGIN), 3 },
	{ NAMED(C_LIST_SPACING), 2 },
	{ NAMED(C_LIST_HMARGIN), 3 },
	{ NAMED(C_TREE_HSPACING), 3 },
	{ NAMED(C_TREE_VSPACING), 2 },
	{ NAMED(C_TREE_GUIDE_WIDTH), 10 },
	{ NAMED(C_TREE_CHECK_SIZE), 9 },
	{ NAMED(C_TREE_GUIDE_BOX_SIZE), 8 },
	{ NAMED(C_LINE_EDIT_MARGIN), 2 },
	{ NAMED(C_LINE_EDIT_MIN_WIDTH), 70 },
	{ NAMED(C_TEXT_EDIT_LINE_SPACING), 1 },
	{ NAMED(C_SLIDER_GRABBER_SIZE), 14 },
	{ NAMED(C_SCROLLBAR_GRABBER_SIZE), 10 },
	{ NAMED(C_UPDOWN_ARROW_SIZE), 10 },
	{ NAMED(C_UPDOWN_MARGIN), 2 },
	{ NAMED(C_PROGRESSBAR_MARGIN), 2 },
	{ NAMED(C_COMBOBOX_POPUP_MAX_HEIGHT), 100 },
	{ NAMED(C_MARGIN_GROUP_SPACER_SIZE), 10 },
	{ NAMED(C_TABBAR_CENTERED), 0 },
	{ NAMED(C_TABBAR_TAB_SEPARATOR), 0 },
	{ NAMED(C_TABBOX_SEPARATION), 0 },
	{ NAMED(C_WINDOWBUTTON_DISPLACEMENT), 1 },
	{ NAMED(C_WINDOWBOX_SPACER), 10 },
};

// -1 is the same "no bitmap" value that StyleBox and the constructor use for unset slots. A row of
// -1 is still needed, because it also supplies the name that find_bitmap searches for.
const IntDefault bitmap_defaults[BITMAP_MAX] = {
	{ NAMED(BITMAP_BUTTON_CHECKED), -1 },
	{ NAMED(BITMAP_BUTTON_UNCHECKED), -1 },
	{ NAMED(BITMAP_CHECKBUTTON_CHECKED), -1 },
	{ NAMED(BITMAP_CHECKBUTTON_UNCHECKED), -1 },
	{ NAMED(BITMAP_MENUBUTTON_CHECKED), -1 },
	{ NAMED(BITMAP_MENUBUTTON_UNCHECKED), -1 },
	{ NAMED(BITMAP_SLIDER_GRABBER_H), -1 },
	{ NAMED(BITMAP_SLIDER_GRABBER_V), -1 },
	{ NAMED(BITMAP_UPDOWN), 0 },
	{ NAMED(BITMAP_WINDOWBUTTON_CLOSE), -1 },
	{ NAMED(BITMAP_WINDOWBUTTON_MAXIMIZE), -1 },
	{ NAMED(BITMAP_WINDOWBUTTON_MINIMIZE), -1 },
};

// Every built-in font slot starts at font id 0, so these entries all share one font until set_font
// gives them different ones.
const IntDefault font_defaults[FONT_MAX] = {
	{ NAMED(FONT_LABEL), 0 },
	{ NAMED(FONT_BUTTON), 0 },
	{ NAMED(FONT_CHECKBUTTON), 0 },
	{ NAMED(FONT_MENUBUTTON), 0 },
	{ NAMED(FONT_OPTIONBUTTON), 0 },
	{ NAMED(FONT_MENUBOX), 0 },
	{ NAMED(FONT_LIST), 0 },
	{ NAMED(FONT_TREE), 0 },
	{ NAMED(FONT_LINE_EDIT), 0 },
	{ NAMED(FONT_TEXT_EDIT), 0 },
	{ NAMED(FONT_PROGRESSBAR), 0 },
	{ NAMED(FONT_TABBAR), 0 },
	{ NAMED(FONT_WINDOWTOP), 0 },
	{ NAMED(FONT_WINDOWBUTTON), 0 },
	{ NAMED(FONT_TEXT_VIEW), 0 },
};

// Colours used on their own, outside style boxes. Normal and selected text are separate ids, for
// example black for COLOR_LIST_FONT and white for COLOR_LIST_FONT_SELECTED, so changing a
// selection colour may call for changing the matching text colour too.
const ColorDefault color_defaults[COLOR_MAX] = {
	{ NAMED(COLOR_WINDOWTOP_FONT), C(255, 255, 255) },
	{ NAMED(COLOR_WINDOWBUTTON_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_LABEL_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_BUTTON_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_BUTTON_SHORTCUT_FONT), C(110, 110, 110) },
	{ NAMED(COLOR_CHECKBUTTON_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_CHECKBUTTON_SHORTCUT_FONT), C(110, 110, 110) },
	{ NAMED(COLOR_MENUBUTTON_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_MENUBUTTON_SHORTCUT_FONT), C(110, 110, 110) },
	{ NAMED(COLOR_OPTIONBUTTON_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_OPTIONBUTTON_SHORTCUT_FONT), C(110, 110, 110) },
	{ NAMED(COLOR_MENUBOX_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_LINE_EDIT_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_LINE_EDIT_FONT_SELECTED), C(255, 255, 255) },
	{ NAMED(COLOR_TEXT_EDIT_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_TEXT_EDIT_FONT_SELECTED), C(255, 255, 255) },
	{ NAMED(COLOR_LIST_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_LIST_FONT_SELECTED), C(255, 255, 255) },
	{ NAMED(COLOR_TREE_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_TREE_FONT_SELECTED), C(255, 255, 255) },
	{ NAMED(COLOR_TREE_GUIDES), C(0, 0, 0) },
	{ NAMED(COLOR_TREE_GRID), C(200, 200, 200) },
	{ NAMED(COLOR_PROGRESSBAR_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_PROGRESSBAR_FONT_PROGRESS), C(0, 0, 0) },
	{ NAMED(COLOR_TABBAR_FONT), C(0, 0, 0) },
	{ NAMED(COLOR_TABBAR_FONT_RAISED), C(0, 0, 0) },
	{ NAMED(COLOR_ARROWBUTTON_ARROW_COLOR), C(0, 0, 0) },
	{ NAMED(COLOR_LINE_EDIT_SELECTION), C(70, 100, 255) },
	{ NAMED(COLOR_LINE_EDIT_CURSOR), C(0, 0, 0) },
	{ NAMED(COLOR_TEXT_EDIT_SELECTION), C(70, 100, 255) },
	{ NAMED(COLOR_TEXT_EDIT_CURSOR), C(0, 0, 0) },
	{ NAMED(COLOR_UPDOWN), C(0, 0, 0) },
	{ NAMED(COLOR_TEXT_VIEW_FONT), C(0, 0, 0) },
};

#undef NAMED

// Returns the larger of the two. With a minimum of 12, a request of 0 or -5 gives 12 and a request
// of 20 stays 20.
inline int raise_to(int p_count, int p_min) {
	return p_count < p_min ? p_min : p_count;
}

} // namespace

// Empty hook that set_defaults calls last, so values set here replace those from the tables. When
// the Skin constructor runs set_defaults, this body is the one executed even if a derived class
// overrides it, because the derived part does not exist yet.
void Skin::set_extra_defaults() {
}

// Restores names and values for the built-in ids only. Slots above the built-in maximums are not
// touched by the loops, so calling this again on a skin in use leaves additional entries as they
// were but discards changes to the built-in ones.
void Skin::set_defaults() {

	for (int i = 0; i < SB_MAX; i++) {
		const StyleBoxDefault &d = stylebox_defaults[i];
		// A fresh box for each row matters: the table has no bitmap columns, so bitmap stays at -1
		// and bitmap_margins at 0 from the default constructor instead of carrying over from
		// another row.
		StyleBox sb;
		sb.mode = d.mode;
		sb.flat_margin = d.flat_margin;
		for (int j = 0; j < 4; j++)
			sb.margins[j] = d.margins[j];
		sb.color_upleft = d.upleft;
		sb.color_downright = d.downright;
		sb.color_center = d.center;
		sb.blend = d.blend;
		sb.draw_center = d.draw_center;
		set_stylebox_name(d.id, d.name);
		// Indexed by the row's own id and not by i, which is what makes the row order irrelevant.
		set_stylebox(d.id, sb);
	}
	for (int i = 0; i < C_MAX; i++) {
		set_constant_name(constant_defaults[i].id, constant_defaults[i].name);
		set_constant(constant_defaults[i].id, constant_defaults[i].value);
	}
	for (int i = 0; i < BITMAP_MAX; i++) {
		set_bitmap_name(bitmap_defaults[i].id, bitmap_defaults[i].name);
		set_bitmap(bitmap_defaults[i].id, bitmap_defaults[i].value);
	}
	for (int i = 0; i < FONT_MAX; i++) {
		set_font_name(font_defaults[i].id, font_defaults[i].name);
		set_font(font_defaults[i].id, font_defaults[i].value);
	}
	for (int i = 0; i < COLOR_MAX; i++) {
		set_color_name(color_defaults[i].id, color_defaults[i].name);
		set_color(color_defaults[i].id, color_defaults[i].value);
	}

	// Must stay after the loops, or the table values would overwrite what the hook sets.
	set_extra_defaults();
}

// Linear search shared by the five find methods. Only the query is upper-cased, so "sb_popup_bg"
// matches the stored "SB_POPUP_BG", while a slot registered under a name with lower-case letters
// can never be found. If two slots have the same name, the lower id is returned.
int Skin::find_name(const char *const *p_names, int p_count, const String &p_name) {

	String upper = p_name.to_upper();
	for (int i = 0; i < p_count; i++) {
		// Slots beyond the built-in ids have a null name until one is set, so the pointer is
		// tested before it is compared.
		if (p_names[i] && upper == p_names[i])
			return i;
	}
	// -1 fails the range check in the getters and setters, so an unknown name passed straight on
	// reads a fallback or writes nothing.
	return -1;
}

int Skin::find_stylebox(const String &p_name) const {
	return find_name(stylebox_names, stylebox_count, p_name);
}

int Skin::find_constant(const String &p_name) const {
	return find_name(constant_names, constant_count, p_name);
}

int Skin::find_bitmap(const String &p_name) const {
	return find_name(bitmap_names, bitmap_count, p_name);
}

int Skin::find_font(const String &p_name) const {
	return find_name(font_names, font_count, p_name);
}

int Skin::find_color(const String &p_name) const {
	return find_name(color_names, color_count, p_name);
}

// Covers both bounds with one comparison: cast to unsigned, an id of -1 becomes the largest
// unsigned int and fails. This relies on the count not being negative, which raise_to ensures. The
// macro is removed again after the last setter.
#define SKIN_IN_RANGE(m_id, m_count) ((unsigned int)(m_id) < (unsigned int)(m_count))

// Stores the pointer and not a copy of the text, as do the other four name setters. The string
// must outlive the skin; the defaults pass string literals, which last for the whole program.
void Skin::set_stylebox_name(int p_id, const char *p_name) {
	if (SKIN_IN_RANGE(p_id, stylebox_count))
		stylebox_names[p_id] = p_name;
}

void Skin::set_constant_name(int p_id, const char *p_name) {
	if (SKIN_IN_RANGE(p_id, constant_count))
		constant_names[p_id] = p_name;
}

void Skin::set_bitmap_name(int p_id, const char *p_name) {
	if (SKIN_IN_RANGE(p_id, bitmap_count))
		bitmap_names[p_id] = p_name;
}

void Skin::set_font_name(int p_id, const char *p_name) {
	if (SKIN_IN_RANGE(p_id, font_count))
		font_names[p_id] = p_name;
}

void Skin::set_color_name(int p_id, const char *p_name) {
	if (SKIN_IN_RANGE(p_id, color_count))
		color_names[p_id] = p_name;
}

// Null has two meanings here and in the other name getters: the id is out of range, or the slot
// exists but has no name yet. Callers must test the result before using it as text.
const char *Skin::get_stylebox_name(int p_id) const {
	return SKIN_IN_RANGE(p_id, stylebox_count) ? stylebox_names[p_id] : nullptr;
}

const char *Skin::get_constant_name(int p_id) const {
	return SKIN_IN_RANGE(p_id, constant_count) ? constant_names[p_id] : nullptr;
}

const char *Skin::get_bitmap_name(int p_id) const {
	return SKIN_IN_RANGE(p_id, bitmap_count) ? bitmap_names[p_id] : nullptr;
}

const char *Skin::get_font_name(int p_id) const {
	return SKIN_IN_RANGE(p_id, font_count) ? font_names[p_id] : nullptr;
}

const char *Skin::get_color_name(int p_id) const {
	return SKIN_IN_RANGE(p_id, color_count) ? color_names[p_id] : nullptr;
}

// Returns a reference into the array, not a copy. A later set_stylebox on the same id changes what
// the caller sees, and the reference must not be used after the skin is destroyed.
const StyleBox &Skin::get_stylebox(int p_id) const {
	if (SKIN_IN_RANGE(p_id, stylebox_count))
		return styleboxes[p_id];
	// A local static, so the returned reference stays valid after the call. It is built on first
	// use, shared by all skins, and const so that no caller can alter it for the others.
	static const StyleBox fallback;
	return fallback;
}

int Skin::get_constant(int p_id) const {
	return SKIN_IN_RANGE(p_id, constant_count) ? constants[p_id] : 0;
}

// The fallback for a bad id is 0, which is not the -1 held by slots that were never set. get_font
// behaves the same way, so comparing with -1 detects an unset slot but not an id out of range.
BitmapID Skin::get_bitmap(int p_id) const {
	return SKIN_IN_RANGE(p_id, bitmap_count) ? bitmaps[p_id] : 0;
}

FontID Skin::get_font(int p_id) const {
	return SKIN_IN_RANGE(p_id, font_count) ? fonts[p_id] : 0;
}

// Same reference rules as get_stylebox; a bad id gives a default-constructed Color.
const Color &Skin::get_color(int p_id) const {
	if (SKIN_IN_RANGE(p_id, color_count))
		return colors[p_id];
	static const Color fallback;
	return fallback;
}

// An id out of range is ignored without any report, here and in the other setters. Slots are not
// created on demand, so an id past the built-in ones works only if the constructor was given a
// count greater than that id.
void Skin::set_stylebox(int p_id, const StyleBox &p_stylebox) {
	if (SKIN_IN_RANGE(p_id, stylebox_count))
		styleboxes[p_id] = p_stylebox;
}

void Skin::set_constant(int p_id, int p_value) {
	if (SKIN_IN_RANGE(p_id, constant_count))
		constants[p_id] = p_value;
}

// Replaces only the stored id. The bitmap that was there before is not erased, so whoever loaded
// it remains responsible for it; set_font treats fonts the same way.
void Skin::set_bitmap(int p_id, BitmapID p_bitmap) {
	if (SKIN_IN_RANGE(p_id, bitmap_count))
		bitmaps[p_id] = p_bitmap;
}

void Skin::set_font(int p_id, FontID p_font) {
	if (SKIN_IN_RANGE(p_id, font_count))
		fonts[p_id] = p_font;
}

void Skin::set_color(int p_id, const Color &p_color) {
	if (SKIN_IN_RANGE(p_id, color_count))
		colors[p_id] = p_color;
}

#undef SKIN_IN_RANGE

// The counts are totals, not additions to the built-in ids: to have two style boxes of its own, a
// caller passes SB_MAX + 2 and uses the ids SB_MAX and SB_MAX + 1. Passing 0 gives just the
// built-in set.
Skin::Skin(int p_stylebox_count, int p_constant_count, int p_bitmap_count, int p_font_count, int p_color_count) {

	// Raising each count to the built-in maximum keeps all table ids in range; otherwise the
	// setters would silently drop some of the defaults.
	stylebox_count = raise_to(p_stylebox_count, SB_MAX);
	constant_count = raise_to(p_constant_count, C_MAX);
	bitmap_count = raise_to(p_bitmap_count, BITMAP_MAX);
	font_count = raise_to(p_font_count, FONT_MAX);
	color_count = raise_to(p_color_count, COLOR_MAX);

	styleboxes = new StyleBox[stylebox_count];
	// The trailing parentheses zero the array. Names have to start as null because find_name and
	// the name getters read slots that may never be given one.
	stylebox_names = new const char *[stylebox_count]();
	constants = new int[constant_count]();
	constant_names = new const char *[constant_count]();
	bitmaps = new BitmapID[bitmap_count];
	bitmap_names = new const char *[bitmap_count]();
	fonts = new FontID[font_count];
	font_names = new const char *[font_count]();
	colors = new Color[color_count];
	color_names = new const char *[color_count]();

	// Marks all slots as unset. set_defaults then overwrites the built-in ones, so -1 remains only
	// where the tables say so and in the additional slots.
	for (int i = 0; i < bitmap_count; i++)
		bitmaps[i] = -1;
	for (int i = 0; i < font_count; i++)
		fonts[i] = -1;

	// Has to come last, since the setters it uses check the counts and write into the arrays
	// prepared above.
	set_defaults();
}

// Frees the arrays only. The name strings belong to whoever supplied them, and the bitmaps and
// fonts behind the stored ids are not erased here.
Skin::~Skin() {

	delete[] styleboxes;
	delete[] stylebox_names;
	delete[] constants;
	delete[] constant_names;
	delete[] bitmaps;
	delete[] bitmap_names;
	delete[] fonts;
	delete[] font_names;
	delete[] colors;
	delete[] color_names;
}

} // namespace GUI
