/*
 * Declares the tables that give a user interface its look: style boxes, integers, bitmaps, fonts
 * and colours, each kind with a parallel list of names and a count. Ids are plain ints, so a
 * built-in enum value and an application's own id index the same table. The constructor takes the
 * table sizes, the setters store an id's value and name, and the getters read them back. The find
 * functions go the other way, from a name to an id.
 */
#ifndef GUI_SKIN_H
#define GUI_SKIN_H

#include "gui/base/geometry.h"
#include "gui/string/rstring.h"

namespace GUI {

// How a rectangle's background and border look.
struct StyleBox {

	// StyleBox::mode holds these values as a plain int, so the compiler does not check that a
	// stored mode is one of the four.
	enum Mode {
		MODE_NONE = 0,
		MODE_FLAT = 1,
		MODE_FLAT_BITMAP = 2,
		MODE_BITMAP = 3
	};

	// Indexes for margins and bitmap_margins: margins[MARGIN_RIGHT] is margins[2]. Reordering them
	// would swap sides for code that fills the arrays by position.
	enum Side {
		MARGIN_LEFT = 0,
		MARGIN_TOP = 1,
		MARGIN_RIGHT = 2,
		MARGIN_BOTTOM = 3
	};

	int mode;
	Color color_upleft;
	Color color_downright;
	int flat_margin;
	Color color_center;
	bool blend;
	// The sides are independent: {4, -1, 4, -1} fixes left and right at 4 and leaves top and
	// bottom to the mode. Zero is a real margin of no width, not a request for the mode's own.
	int margins[4]; // left, top, right, bottom; -1 takes the margin from the mode
	BitmapID bitmap;
	int bitmap_margins[4]; // left, top, right, bottom
	bool draw_center;

	StyleBox();
	// The second argument here is the up-left colour, while in the five-argument form that place
	// holds the centre colour. Both are Color, so mixing up the two orders still compiles and
	// shifts the colours.
	StyleBox(int p_margin, Color p_upleft, Color p_downright);
	StyleBox(int p_margin, Color p_center, Color p_upleft, Color p_downright, bool p_blend);
};

// Ids count up from 0, so SB_TABBOX is 71 and SB_MAX equals the number of built-in ids. A new id
// must go before SB_MAX; putting it in the middle renumbers those after it, which matters wherever
// an id is kept as a number.
enum SkinStyleBoxID {
	SB_ROOT_CONTAINER,
	SB_CONTAINER,
	SB_POPUP_BG,
	SB_SEPARATOR,
	SB_WINDOWTOP,
	SB_BUTTON_NORMAL,
	SB_BUTTON_PRESSED,
	SB_BUTTON_HOVER,
	SB_BUTTON_FOCUS,
	SB_BUTTON_CHECKED,
	SB_BUTTON_UNCHECKED,
	SB_CHECKBUTTON_NORMAL,
	SB_CHECKBUTTON_PRESSED,
	SB_CHECKBUTTON_HOVER,
	SB_CHECKBUTTON_FOCUS,
	SB_CHECKBUTTON_CHECKED,
	SB_CHECKBUTTON_UNCHECKED,
	SB_MENUBUTTON_NORMAL,
	SB_MENUBUTTON_PRESSED,
	SB_MENUBUTTON_HOVER,
	SB_MENUBUTTON_FOCUS,
	SB_MENUBUTTON_CHECKED,
	SB_MENUBUTTON_UNCHECKED,
	SB_OPTIONBUTTON_NORMAL,
	SB_OPTIONBUTTON_PRESSED,
	SB_OPTIONBUTTON_HOVER,
	SB_OPTIONBUTTON_FOCUS,
	SB_MENUBOX_NORMAL,
	SB_MENUBOX_PRESSED,
	SB_MENUBOX_HOVER,
	SB_MENUBOX_FOCUS,
	SB_ARROWBUTTON_NORMAL,
	SB_ARROWBUTTON_PRESSED,
	SB_ARROWBUTTON_HOVER,
	SB_ARROWBUTTON_FOCUS,
	SB_WINDOWBUTTON_NORMAL,
	SB_WINDOWBUTTON_PRESSED,
	SB_WINDOWBUTTON_HOVER,
	SB_WINDOWBUTTON_FOCUS,
	SB_LIST_NORMAL,
	SB_LIST_FOCUS,
	SB_LIST_SELECTED,
	SB_LIST_CURSOR,
	SB_LIST_EDITOR_BG,
	SB_TREE_NORMAL,
	SB_TREE_FOCUS,
	SB_TREE_SELECTED,
	SB_TREE_CURSOR,
	SB_TREE_EDITOR_BG,
	SB_SLIDER_NORMAL_H,
	SB_SLIDER_NORMAL_V,
	SB_SLIDER_FOCUS,
	SB_SLIDER_GRABBER_H,
	SB_SLIDER_GRABBER_V,
	SB_SCROLLBAR_NORMAL_H,
	SB_SCROLLBAR_NORMAL_V,
	SB_SCROLLBAR_FOCUS,
	SB_SCROLLBAR_GRABBER_H,
	SB_SCROLLBAR_GRABBER_V,
	SB_LINE_EDIT_NORMAL,
	SB_LINE_EDIT_FOCUS,
	SB_TEXT_EDIT,
	SB_TEXT_EDIT_FOCUS,
	SB_PROGRESSBAR_FRAME,
	SB_PROGRESSBAR_PROGRESS,
	SB_TABBAR_LEFT,
	SB_TABBAR_RIGHT,
	SB_TABBAR_TAB,
	SB_TABBAR_RAISED,
	SB_TABBAR_FOCUS,
	SB_COMBO_POPUP,
	SB_TABBOX,
	SB_MAX // 72; an application's own ids continue from here
};

// Numbered separately from the other kinds: C_BUTTON_SEPARATION and SB_POPUP_BG are both 2. The
// getters take an int, so an id given to the wrong one still compiles and picks an unrelated
// entry.
enum SkinConstantID {
	C_SEPARATOR_EXTRA_MARGIN,
	C_BOX_CONTAINER_DEFAULT_SEPARATION,
	C_BUTTON_SEPARATION,
	C_BUTTON_EXTRA_MARGIN,
	C_BUTTON_DISPLACEMENT,
	C_BUTTON_HAS_CHECKBOX,
	C_BUTTON_LABEL_ALIGN_CENTER,
	C_BUTTON_CHECKBOX_SIZE,
	C_CHECKBUTTON_SEPARATION,
	C_CHECKBUTTON_EXTRA_MARGIN,
	C_CHECKBUTTON_DISPLACEMENT,
	C_CHECKBUTTON_CHECKBOX_SIZE,
	C_MENUBUTTON_SEPARATION,
	C_MENUBUTTON_EXTRA_MARGIN,
	C_MENUBUTTON_DISPLACEMENT,
	C_MENUBUTTON_CHECKBOX_SIZE,
	C_OPTIONBUTTON_SEPARATION,
	C_OPTIONBUTTON_EXTRA_MARGIN,
	C_OPTIONBUTTON_DISPLACEMENT,
	C_MENUBOX_SEPARATION,
	C_MENUBOX_EXTRA_MARGIN,
	C_MENUBOX_DISPLACEMENT,
	C_ARROWBUTTON_ARROW_SIZE,
	C_ARROWBUTTON_DISPLACEMENT,
	C_LABEL_MARGIN,
	C_LIST_SPACING,
	C_LIST_HMARGIN,
	C_TREE_HSPACING,
	C_TREE_VSPACING,
	C_TREE_GUIDE_WIDTH,
	C_TREE_CHECK_SIZE,
	C_TREE_GUIDE_BOX_SIZE,
	C_LINE_EDIT_MARGIN,
	C_LINE_EDIT_MIN_WIDTH,
	C_TEXT_EDIT_LINE_SPACING,
	C_SLIDER_GRABBER_SIZE,
	C_SCROLLBAR_GRABBER_SIZE,
	C_UPDOWN_ARROW_SIZE,
	C_UPDOWN_MARGIN,
	C_PROGRESSBAR_MARGIN,
	C_COMBOBOX_POPUP_MAX_HEIGHT,
	C_MARGIN_GROUP_SPACER_SIZE,
	C_TABBAR_CENTERED,
	C_TABBAR_TAB_SEPARATOR,
	C_TABBOX_SEPARATION,
	C_WINDOWBUTTON_DISPLACEMENT,
	C_WINDOWBOX_SPACER,
	C_MAX // 47
};

// BITMAP_MAX is also the default table size, so an entry added before it enlarges a default Skin
// without a change to the constructor.
enum SkinBitmapID {
	BITMAP_BUTTON_CHECKED,
	BITMAP_BUTTON_UNCHECKED,
	BITMAP_CHECKBUTTON_CHECKED,
	BITMAP_CHECKBUTTON_UNCHECKED,
	BITMAP_MENUBUTTON_CHECKED,
	BITMAP_MENUBUTTON_UNCHECKED,
	BITMAP_SLIDER_GRABBER_H,
	BITMAP_SLIDER_GRABBER_V,
	BITMAP_UPDOWN,
	BITMAP_WINDOWBUTTON_CLOSE,
	BITMAP_WINDOWBUTTON_MAXIMIZE,
	BITMAP_WINDOWBUTTON_MINIMIZE,
	BITMAP_MAX // 12
};

enum SkinFontID {
	FONT_LABEL,
	FONT_BUTTON,
	FONT_CHECKBUTTON,
	FONT_MENUBUTTON,
	FONT_OPTIONBUTTON,
	FONT_MENUBOX,
	FONT_LIST,
	FONT_TREE,
	FONT_LINE_EDIT,
	FONT_TEXT_EDIT,
	FONT_PROGRESSBAR,
	FONT_TABBAR,
	FONT_WINDOWTOP,
	FONT_WINDOWBUTTON,
	FONT_TEXT_VIEW,
	FONT_MAX // 15
};

enum SkinColorID {
	COLOR_WINDOWTOP_FONT,
	COLOR_WINDOWBUTTON_FONT,
	COLOR_LABEL_FONT,
	COLOR_BUTTON_FONT,
	COLOR_BUTTON_SHORTCUT_FONT,
	COLOR_CHECKBUTTON_FONT,
	COLOR_CHECKBUTTON_SHORTCUT_FONT,
	COLOR_MENUBUTTON_FONT,
	COLOR_MENUBUTTON_SHORTCUT_FONT,
	COLOR_OPTIONBUTTON_FONT,
	COLOR_OPTIONBUTTON_SHORTCUT_FONT,
	COLOR_MENUBOX_FONT,
	COLOR_LINE_EDIT_FONT,
	COLOR_LINE_EDIT_FONT_SELECTED,
	COLOR_TEXT_EDIT_FONT,
	COLOR_TEXT_EDIT_FONT_SELECTED,
	COLOR_LIST_FONT,
	COLOR_LIST_FONT_SELECTED,
	COLOR_TREE_FONT,
	COLOR_TREE_FONT_SELECTED,
	COLOR_TREE_GUIDES,
	COLOR_TREE_GRID,
	COLOR_PROGRESSBAR_FONT,
	COLOR_PROGRESSBAR_FONT_PROGRESS,
	COLOR_TABBAR_FONT,
	COLOR_TABBAR_FONT_RAISED,
	COLOR_ARROWBUTTON_ARROW_COLOR,
	COLOR_LINE_EDIT_SELECTION,
	COLOR_LINE_EDIT_CURSOR,
	COLOR_TEXT_EDIT_SELECTION,
	COLOR_TEXT_EDIT_CURSOR,
	COLOR_UPDOWN,
	COLOR_TEXT_VIEW_FONT,
	COLOR_MAX // 33
};

// The theme: style boxes, constants, bitmaps, fonts and colours by id, each
// entry also found by its name. An application derives from it, asks for
// larger tables and fills its own ids in set_extra_defaults.
class Skin {

	// The same index in styleboxes and stylebox_names means the same id, and stylebox_count bounds
	// both, so the three have to change together. The four groups below follow the same pattern.
	StyleBox *styleboxes;
	const char **stylebox_names;
	int stylebox_count;

	int *constants;
	const char **constant_names;
	int constant_count;

	BitmapID *bitmaps;
	const char **bitmap_names;
	int bitmap_count;

	FontID *fonts;
	const char **font_names;
	int font_count;

	Color *colors;
	const char **color_names;
	int color_count;

	// Needs no object: the caller passes a name table and its length, so one search can serve all
	// five kinds. Entries of p_names can be null, for ids without a name.
	static int find_name(const char *const *p_names, int p_count, const String &p_name);

	// Copying is deleted because the object holds raw table pointers. A member-by-member copy
	// would share its tables with the original, and a change made through one would show in the
	// other.
	Skin(const Skin &) = delete;
	Skin &operator=(const Skin &) = delete;

public:
	// A call made while the Skin constructor is running would pick this base version, by the rules
	// of C++. An override is reached only after that constructor has finished.
	virtual void set_extra_defaults();

	// Not virtual, unlike set_extra_defaults: a derived class adds its entries there and does not
	// override this step.
	void set_defaults();

	// A count is one past the last valid id and includes the application's own ids, which SB_MAX
	// does not. Loop to the count to reach the whole table.
	int get_stylebox_count() const { return stylebox_count; }
	int get_constant_count() const { return constant_count; }
	int get_bitmap_count() const { return bitmap_count; }
	int get_font_count() const { return font_count; }
	int get_color_count() const { return color_count; }

	int find_stylebox(const String &p_name) const;
	int find_constant(const String &p_name) const;
	int find_bitmap(const String &p_name) const;
	int find_font(const String &p_name) const;
	int find_color(const String &p_name) const;

	// names are kept by pointer (static text), upper case
	void set_stylebox_name(int p_id, const char *p_name);
	// A string literal lasts for the whole run; the buffer of a temporary String would leave the
	// table pointing at freed memory.
	void set_constant_name(int p_id, const char *p_name);
	void set_bitmap_name(int p_id, const char *p_name);
	void set_font_name(int p_id, const char *p_name);
	void set_color_name(int p_id, const char *p_name);

	// null for an id without a name or out of range
	const char *get_stylebox_name(int p_id) const;
	const char *get_constant_name(int p_id) const;
	const char *get_bitmap_name(int p_id) const;
	const char *get_font_name(int p_id) const;
	const char *get_color_name(int p_id) const;

	// The result is const, so to change one property copy the style box, edit the copy and hand it
	// to set_stylebox.
	const StyleBox &get_stylebox(int p_id) const;
	int get_constant(int p_id) const;
	BitmapID get_bitmap(int p_id) const;
	FontID get_font(int p_id) const;
	const Color &get_color(int p_id) const;

	void set_stylebox(int p_id, const StyleBox &p_stylebox);
	void set_constant(int p_id, int p_value);
	void set_bitmap(int p_id, BitmapID p_bitmap);
	void set_font(int p_id, FontID p_font);
	void set_color(int p_id, const Color &p_color);

	// Two extra style boxes need SB_MAX + 2, which is 74, and get ids 72 and 73. Arguments are
	// positional, so enlarging the colours alone means passing the four counts before it as well.
	Skin(int p_stylebox_count = SB_MAX, int p_constant_count = C_MAX, int p_bitmap_count = BITMAP_MAX, int p_font_count = FONT_MAX, int p_color_count = COLOR_MAX);
	// Virtual, so that deleting a derived skin through a Skin pointer also runs the derived
	// destructor.
	virtual ~Skin();
};

} // namespace GUI

#endif
