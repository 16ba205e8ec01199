/*
 * Checks a skin's default style boxes, constants, bitmaps, fonts and colours, and how it treats
 * names, table sizes and ids outside its range. The expected values sit in text tables shaped like
 * markdown; parse_rows splits them into cells, and parse_ints and parse_color turn those cells
 * into values to compare with what the getters return. The remaining tests build skins of chosen
 * sizes, or an AppSkin that adds entries of its own, and look at the fallbacks, the setters and
 * set_defaults. Each test makes its own skin, so nothing carries over from one to another.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/base/skin.h"
#include "tests/gui/recording_painter.h"

using namespace GUI;

namespace {

// The default style boxes of the skin, one row each:
// id | name | mode | flat_margin | margins | upleft | downright | centre | blend | draw_center
// (a single number g is the colour (g, g, g); one margin stands for all four).
const char *STYLEBOX_TABLE = R"(
| 0 | `SB_ROOT_CONTAINER` | flat | 0 | 0 | 250 | 90 | 200 | yes | yes |
| 1 | `SB_CONTAINER` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 2 | `SB_POPUP_BG` | flat | 2 | 10 | 250 | 90 | 200 | yes | yes |
| 3 | `SB_SEPARATOR` | flat | 2 | 2 | 130 | 200 | 160 | yes | yes |
| 4 | `SB_WINDOWTOP` | flat | 0 | 4, 0, 0, 0 | 0 | 0 | (20, 50, 255) | yes | yes |
| 5 | `SB_BUTTON_NORMAL` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 6 | `SB_BUTTON_PRESSED` | flat | 2 | 2 | 50 | 200 | 110 | yes | yes |
| 7 | `SB_BUTTON_HOVER` | flat | 2 | 2 | 250 | 50 | 190 | yes | yes |
| 8 | `SB_BUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 9 | `SB_BUTTON_CHECKED` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 10 | `SB_BUTTON_UNCHECKED` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 11 | `SB_CHECKBUTTON_NORMAL` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 12 | `SB_CHECKBUTTON_PRESSED` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 13 | `SB_CHECKBUTTON_HOVER` | flat | 0 | 0 | 250 | 50 | 190 | yes | yes |
| 14 | `SB_CHECKBUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 15 | `SB_CHECKBUTTON_CHECKED` | flat | 2 | 2 | 240 | 240 | 0 | yes | yes |
| 16 | `SB_CHECKBUTTON_UNCHECKED` | flat | 1 | 1 | 0 | 0 | 240 | yes | yes |
| 17 | `SB_MENUBUTTON_NORMAL` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 18 | `SB_MENUBUTTON_PRESSED` | flat | 2 | 2 | 50 | 200 | 110 | yes | yes |
| 19 | `SB_MENUBUTTON_HOVER` | flat | 0 | 0 | 250 | 50 | 190 | yes | yes |
| 20 | `SB_MENUBUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 21 | `SB_MENUBUTTON_CHECKED` | flat | 2 | 2 | 240 | 240 | 0 | yes | yes |
| 22 | `SB_MENUBUTTON_UNCHECKED` | flat | 1 | 1 | 0 | 0 | 240 | yes | yes |
| 23 | `SB_OPTIONBUTTON_NORMAL` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 24 | `SB_OPTIONBUTTON_PRESSED` | flat | 2 | 2 | 50 | 200 | 110 | yes | yes |
| 25 | `SB_OPTIONBUTTON_HOVER` | flat | 2 | 2 | 250 | 50 | 190 | yes | yes |
| 26 | `SB_OPTIONBUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 27 | `SB_MENUBOX_NORMAL` | flat | 1 | 1 | 250 | 50 | 190 | yes | yes |
| 28 | `SB_MENUBOX_PRESSED` | flat | 1 | 1 | 50 | 200 | 110 | yes | yes |
| 29 | `SB_MENUBOX_HOVER` | flat | 1 | 1 | 250 | 50 | 220 | yes | yes |
| 30 | `SB_MENUBOX_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 31 | `SB_ARROWBUTTON_NORMAL` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 32 | `SB_ARROWBUTTON_PRESSED` | flat | 2 | 2 | 50 | 200 | 110 | yes | yes |
| 33 | `SB_ARROWBUTTON_HOVER` | flat | 2 | 2 | 250 | 50 | 190 | yes | yes |
| 34 | `SB_ARROWBUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 35 | `SB_WINDOWBUTTON_NORMAL` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 36 | `SB_WINDOWBUTTON_PRESSED` | flat | 2 | 2 | 50 | 200 | 110 | yes | yes |
| 37 | `SB_WINDOWBUTTON_HOVER` | flat | 2 | 2 | 250 | 50 | 190 | yes | yes |
| 38 | `SB_WINDOWBUTTON_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 39 | `SB_LIST_NORMAL` | flat | 2 | 2 | 60 | 150 | 240 | yes | yes |
| 40 | `SB_LIST_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | no | no |
| 41 | `SB_LIST_SELECTED` | flat | 0 | 0 | (70, 100, 255) | (70, 100, 255) | (70, 100, 255) | yes | yes |
| 42 | `SB_LIST_CURSOR` | flat | 1 | 1 | 0 | 0 | 0 | no | no |
| 43 | `SB_LIST_EDITOR_BG` | flat | 0 | 0 | 250 | 50 | 150 | yes | yes |
| 44 | `SB_TREE_NORMAL` | flat | 2 | 2 | 60 | 150 | 240 | yes | yes |
| 45 | `SB_TREE_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | yes | no |
| 46 | `SB_TREE_SELECTED` | flat | 0 | 0 | (70, 100, 255) | (70, 100, 255) | (70, 100, 255) | yes | yes |
| 47 | `SB_TREE_CURSOR` | flat | 1 | 1 | 0 | 0 | 0 | yes | yes |
| 48 | `SB_TREE_EDITOR_BG` | flat | 0 | 0 | 250 | 50 | 150 | yes | yes |
| 49 | `SB_SLIDER_NORMAL_H` | flat | 2 | 2 | 60 | 180 | 120 | yes | yes |
| 50 | `SB_SLIDER_NORMAL_V` | flat | 2 | 2 | 60 | 180 | 120 | yes | yes |
| 51 | `SB_SLIDER_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | no | no |
| 52 | `SB_SLIDER_GRABBER_H` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 53 | `SB_SLIDER_GRABBER_V` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 54 | `SB_SCROLLBAR_NORMAL_H` | flat | 2 | 2 | 60 | 180 | 120 | yes | yes |
| 55 | `SB_SCROLLBAR_NORMAL_V` | flat | 2 | 2 | 60 | 180 | 120 | yes | yes |
| 56 | `SB_SCROLLBAR_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | no | no |
| 57 | `SB_SCROLLBAR_GRABBER_H` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 58 | `SB_SCROLLBAR_GRABBER_V` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 59 | `SB_LINE_EDIT_NORMAL` | flat | 2 | 2 | 60 | 150 | 240 | yes | yes |
| 60 | `SB_LINE_EDIT_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | no | no |
| 61 | `SB_TEXT_EDIT` | flat | 2 | 2 | 60 | 150 | 240 | yes | yes |
| 62 | `SB_TEXT_EDIT_FOCUS` | flat | 1 | 1 | (255, 80, 80) | (255, 80, 80) | 0 | no | no |
| 63 | `SB_PROGRESSBAR_FRAME` | flat | 2 | 2 | 60 | 150 | 200 | yes | yes |
| 64 | `SB_PROGRESSBAR_PROGRESS` | flat | 0 | 0 | (70, 100, 255) | (70, 100, 255) | (70, 100, 255) | yes | yes |
| 65 | `SB_TABBAR_LEFT` | none | 1 | 5, -1, -1, -1 | 0 | 0 | 0 | no | yes |
| 66 | `SB_TABBAR_RIGHT` | none | 1 | -1 | 0 | 0 | 0 | no | yes |
| 67 | `SB_TABBAR_TAB` | flat | 1 | 3 | 250 | 50 | 150 | yes | yes |
| 68 | `SB_TABBAR_RAISED` | flat | 2 | 4 | 250 | 50 | 190 | yes | yes |
| 69 | `SB_TABBAR_FOCUS` | flat | 1 | 1 | (255, 50, 50) | (255, 50, 50) | 0 | no | no |
| 70 | `SB_COMBO_POPUP` | flat | 2 | 2 | 250 | 50 | 150 | yes | yes |
| 71 | `SB_TABBOX` | flat | 2 | 4 | 250 | 50 | 150 | yes | yes |
)";

// Columns are id, name and default value. The id is written out in each row and used for the
// comparison, so a new constant needs a row here and a higher expected row count in the test that
// reads the table.
const char *CONSTANT_TABLE = R"(
| 0 | `C_SEPARATOR_EXTRA_MARGIN` | 3 |
| 1 | `C_BOX_CONTAINER_DEFAULT_SEPARATION` | 2 |
| 2 | `C_BUTTON_SEPARATION` | 2 |
| 3 | `C_BUTTON_EXTRA_MARGIN` | 2 |
| 4 | `C_BUTTON_DISPLACEMENT` | 1 |
| 5 | `C_BUTTON_HAS_CHECKBOX` | 0 |
| 6 | `C_BUTTON_LABEL_ALIGN_CENTER` | 1 |
| 7 | `C_BUTTON_CHECKBOX_SIZE` | 0 |
| 8 | `C_CHECKBUTTON_SEPARATION` | 8 |
| 9 | `C_CHECKBUTTON_EXTRA_MARGIN` | 4 |
| 10 | `C_CHECKBUTTON_DISPLACEMENT` | 0 |
| 11 | `C_CHECKBUTTON_CHECKBOX_SIZE` | 8 |
| 12 | `C_MENUBUTTON_SEPARATION` | 8 |
| 13 | `C_MENUBUTTON_EXTRA_MARGIN` | 4 |
| 14 | `C_MENUBUTTON_DISPLACEMENT` | 0 |
| 15 | `C_MENUBUTTON_CHECKBOX_SIZE` | 8 |
| 16 | `C_OPTIONBUTTON_SEPARATION` | 2 |
| 17 | `C_OPTIONBUTTON_EXTRA_MARGIN` | 2 |
| 18 | `C_OPTIONBUTTON_DISPLACEMENT` | 1 |
| 19 | `C_MENUBOX_SEPARATION` | 2 |
| 20 | `C_MENUBOX_EXTRA_MARGIN` | 2 |
| 21 | `C_MENUBOX_DISPLACEMENT` | 1 |
| 22 | `C_ARROWBUTTON_ARROW_SIZE` | 12 |
| 23 | `C_ARROWBUTTON_DISPLACEMENT` | 0 |
| 24 | `C_LABEL_MARGIN` | 3 |
| 25 | `C_LIST_SPACING` | 2 |
| 26 | `C_LIST_HMARGIN` | 3 |
| 27 | `C_TREE_HSPACING` | 3 |
| 28 | `C_TREE_VSPACING` | 2 |
| 29 | `C_TREE_GUIDE_WIDTH` | 10 |
| 30 | `C_TREE_CHECK_SIZE` | 9 |
| 31 | `C_TREE_GUIDE_BOX_SIZE` | 8 |
| 32 | `C_LINE_EDIT_MARGIN` | 2 |
| 33 | `C_LINE_EDIT_MIN_WIDTH` | 70 |
| 34 | `C_TEXT_EDIT_LINE_SPACING` | 1 |
| 35 | `C_SLIDER_GRABBER_SIZE` | 14 |
| 36 | `C_SCROLLBAR_GRABBER_SIZE` | 10 |
| 37 | `C_UPDOWN_ARROW_SIZE` | 10 |
| 38 | `C_UPDOWN_MARGIN` | 2 |
| 39 | `C_PROGRESSBAR_MARGIN` | 2 |
| 40 | `C_COMBOBOX_POPUP_MAX_HEIGHT` | 100 |
| 41 | `C_MARGIN_GROUP_SPACER_SIZE` | 10 |
| 42 | `C_TABBAR_CENTERED` | 0 |
| 43 | `C_TABBAR_TAB_SEPARATOR` | 0 |
| 44 | `C_TABBOX_SEPARATION` | 0 |
| 45 | `C_WINDOWBUTTON_DISPLACEMENT` | 1 |
| 46 | `C_WINDOWBOX_SPACER` | 10 |
)";

// Columns are id, name and colour, with the colour written as three channels. The commas inside
// the brackets are harmless because rows are split at bars only.
const char *COLOR_TABLE = R"(
| 0 | `COLOR_WINDOWTOP_FONT` | (255, 255, 255) |
| 1 | `COLOR_WINDOWBUTTON_FONT` | (0, 0, 0) |
| 2 | `COLOR_LABEL_FONT` | (0, 0, 0) |
| 3 | `COLOR_BUTTON_FONT` | (0, 0, 0) |
| 4 | `COLOR_BUTTON_SHORTCUT_FONT` | (110, 110, 110) |
| 5 | `COLOR_CHECKBUTTON_FONT` | (0, 0, 0) |
| 6 | `COLOR_CHECKBUTTON_SHORTCUT_FONT` | (110, 110, 110) |
| 7 | `COLOR_MENUBUTTON_FONT` | (0, 0, 0) |
| 8 | `COLOR_MENUBUTTON_SHORTCUT_FONT` | (110, 110, 110) |
| 9 | `COLOR_OPTIONBUTTON_FONT` | (0, 0, 0) |
| 10 | `COLOR_OPTIONBUTTON_SHORTCUT_FONT` | (110, 110, 110) |
| 11 | `COLOR_MENUBOX_FONT` | (0, 0, 0) |
| 12 | `COLOR_LINE_EDIT_FONT` | (0, 0, 0) |
| 13 | `COLOR_LINE_EDIT_FONT_SELECTED` | (255, 255, 255) |
| 14 | `COLOR_TEXT_EDIT_FONT` | (0, 0, 0) |
| 15 | `COLOR_TEXT_EDIT_FONT_SELECTED` | (255, 255, 255) |
| 16 | `COLOR_LIST_FONT` | (0, 0, 0) |
| 17 | `COLOR_LIST_FONT_SELECTED` | (255, 255, 255) |
| 18 | `COLOR_TREE_FONT` | (0, 0, 0) |
| 19 | `COLOR_TREE_FONT_SELECTED` | (255, 255, 255) |
| 20 | `COLOR_TREE_GUIDES` | (0, 0, 0) |
| 21 | `COLOR_TREE_GRID` | (200, 200, 200) |
| 22 | `COLOR_PROGRESSBAR_FONT` | (0, 0, 0) |
| 23 | `COLOR_PROGRESSBAR_FONT_PROGRESS` | (0, 0, 0) |
| 24 | `COLOR_TABBAR_FONT` | (0, 0, 0) |
| 25 | `COLOR_TABBAR_FONT_RAISED` | (0, 0, 0) |
| 26 | `COLOR_ARROWBUTTON_ARROW_COLOR` | (0, 0, 0) |
| 27 | `COLOR_LINE_EDIT_SELECTION` | (70, 100, 255) |
| 28 | `COLOR_LINE_EDIT_CURSOR` | (0, 0, 0) |
| 29 | `COLOR_TEXT_EDIT_SELECTION` | (70, 100, 255) |
| 30 | `COLOR_TEXT_EDIT_CURSOR` | (0, 0, 0) |
| 31 | `COLOR_UPDOWN` | (0, 0, 0) |
| 32 | `COLOR_TEXT_VIEW_FONT` | (0, 0, 0) |
)";

// Strips spaces and backticks from both ends, so " `SB_TABBOX` " becomes "SB_TABBOX"; characters
// inside the text stay. Tabs are not stripped, so the tables must be padded with spaces.
std::string trim(const std::string &p_text) {
	size_t b = p_text.find_first_not_of(" `");
	size_t e = p_text.find_last_not_of(" `");
	// For a cell holding nothing but spaces and backticks both searches give npos, and b is tested
	// first so that substr is not called with an npos start, which would throw.
	return b == std::string::npos ? std::string() : p_text.substr(b, e - b + 1);
}

// Turns a table into rows of trimmed cells. For "| 24 | `C_LABEL_MARGIN` | 3 |" the result is
// {"24", "C_LABEL_MARGIN", "3"}. The number of cells is not checked here; callers either assert it
// or reach a cell with at() first.
std::vector<std::vector<std::string> > parse_rows(const char *p_table) {
	std::vector<std::vector<std::string> > rows;
	std::istringstream in(p_table);
	std::string line;
	while (std::getline(in, line)) {
		// A raw string that opens with a line break yields an empty first line, which must not
		// count as a row.
		if (line.find('|') == std::string::npos)
			continue;
		std::vector<std::string> cells;
		std::istringstream cells_in(line);
		std::string cell;
		std::getline(cells_in, cell, '|'); // before the first bar
		while (std::getline(cells_in, cell, '|'))
			cells.push_back(trim(cell));
		// A row that ends exactly at its last bar gives no extra cell, since getline then fails at
		// the end of the stream. Trailing spaces after that bar would give one empty cell, and
		// this removes it. The last real column must therefore not be left blank.
		if (!cells.empty() && cells.back().empty())
			cells.pop_back();
		rows.push_back(cells);
	}
	return rows;
}

// Reads a list of integers with or without brackets, so "4, 0, 0, 0" gives four values, "(20, 50,
// 255)" three and "-1" one.
std::vector<int> parse_ints(const std::string &p_text) {
	std::vector<int> values;
	std::string t = p_text;
	// Brackets and commas become spaces because the stream extraction below skips whitespace but
	// stops at other characters.
	for (char &ch : t)
		if (ch == '(' || ch == ')' || ch == ',')
			ch = ' ';
	std::istringstream in(t);
	int v;
	// Ends at the first text that is not an integer, so a mistyped cell yields fewer values and
	// shows up in the size checks of the callers.
	while (in >> v)
		values.push_back(v);
	return values;
}

// Accepts the table's two notations: "150" becomes (150, 150, 150), and "(255, 80, 80)" is taken
// channel by channel.
Color parse_color(const std::string &p_text) {
	std::vector<int> v = parse_ints(p_text);
	if (v.size() == 1)
		return Color(v[0], v[0], v[0]);
	// An ASSERT macro cannot be used in a function that returns a value, so this only records the
	// failure. The at() calls below then throw if there are fewer than three numbers, instead of
	// reading past the end.
	EXPECT_EQ(v.size(), 3u) << p_text;
	return Color(v.at(0), v.at(1), v.at(2));
}

// Colours are compared as text so that a failing check prints readable channels. The int casts
// make a channel print as a number even when it is stored in a character type.
std::string color_text(const Color &p_color) {
	std::ostringstream out;
	out << "(" << int(p_color.r) << ", " << int(p_color.g) << ", " << int(p_color.b) << ")";
	return out.str();
}

// A skin with room beyond the toolkit's own entries, which names and fills a few of them from the
// hook. A virtual call made while the base class is being constructed does not reach this
// override, so the extra entries exist only after set_defaults has been called on the finished
// object.
struct AppSkin : public Skin {
	int hook_calls = 0;
	void set_extra_defaults() override {
		hook_calls++;
		// C_MAX is the first id after the toolkit's constants, 47, and lies within the 56
		// requested by the constructor.
		set_constant_name(C_MAX, "C_APP_EXTRA");
		set_constant(C_MAX, 42);
		// Skips two ids on purpose: 72 and 73 stay unnamed and the name lands on 74.
		set_stylebox_name(SB_MAX + 2, "SB_APP_THIRD");
		// The T also ends the hex escape before it, as it is not a hex digit. The name thus holds
		// the single byte C9 on either side of a T.
		set_color_name(COLOR_MAX, "COLOR_\xC9T\xC9");
	}
	// Sizes in the order style boxes, constants, bitmaps, fonts, colours. All five are above the
	// toolkit's minimum.
	AppSkin() :
			Skin(81, 56, 15, 22, 123) {}
};

} // namespace

// Compares each default style box with its table row, field by field, and checks that name and id
// lead to each other in both directions.
TEST(SkinTest, StyleBoxDefaults) {

	Skin skin;
	std::vector<std::vector<std::string> > rows = parse_rows(STYLEBOX_TABLE);
	// Stops the test if a row was lost or added, since the loop alone would pass with too few
	// rows.
	ASSERT_EQ(rows.size(), 72u);
	for (const std::vector<std::string> &row : rows) {
		ASSERT_EQ(row.size(), 10u);
		int id = std::stoi(row[0]);
		// Puts the style box name into any failure message from this pass, as the checks below
		// would otherwise not say which row they belong to.
		SCOPED_TRACE(row[1]);
		EXPECT_EQ(skin.find_stylebox(String(row[1].c_str())), id);
		// Has to come before the next check, because building a std::string from a null pointer is
		// undefined.
		ASSERT_NE(skin.get_stylebox_name(id), nullptr);
		EXPECT_EQ(std::string(skin.get_stylebox_name(id)), row[1]);

		const StyleBox &sb = skin.get_stylebox(id);
		// The table's word "flat" stands for mode 1; any other word is taken as mode 0.
		EXPECT_EQ(sb.mode, row[2] == "flat" ? 1 : 0);
		EXPECT_EQ(sb.flat_margin, std::stoi(row[3]));
		std::vector<int> m = parse_ints(row[4]);
		// Spreads a single margin over all four sides, so "2" is checked as 2, 2, 2, 2. A cell
		// with four numbers, such as "5, -1, -1, -1", is compared side by side as written.
		if (m.size() == 1)
			m = std::vector<int>(4, m[0]);
		ASSERT_EQ(m.size(), 4u);
		for (int i = 0; i < 4; i++)
			EXPECT_EQ(sb.margins[i], m[i]) << "margin " << i;
		EXPECT_EQ(color_text(sb.color_upleft), color_text(parse_color(row[5])));
		EXPECT_EQ(color_text(sb.color_downright), color_text(parse_color(row[6])));
		EXPECT_EQ(color_text(sb.color_center), color_text(parse_color(row[7])));
		// Blend and centre drawing are separate flags and need not agree: SB_TREE_FOCUS blends
		// without drawing its centre, and SB_CONTAINER is the reverse.
		EXPECT_EQ(sb.blend, row[8] == "yes");
		EXPECT_EQ(sb.draw_center, row[9] == "yes");
		// Bitmap fields have no column in the table because the default is the same for all rows:
		// no bitmap, given as -1, with zero margins.
		EXPECT_EQ(sb.bitmap, -1);
		for (int i = 0; i < 4; i++)
			EXPECT_EQ(sb.bitmap_margins[i], 0);
	}
}

// Covers the other four kinds of entry. Constants and colours come from the tables, while bitmaps
// and fonts use name arrays in which the position is the expected id.
TEST(SkinTest, ConstantBitmapFontAndColorDefaults) {

	Skin skin;
	std::vector<std::vector<std::string> > constants = parse_rows(CONSTANT_TABLE);
	ASSERT_EQ(constants.size(), 47u);
	for (const std::vector<std::string> &row : constants) {
		// at() throws on a row that is too short, before the plain indexing below can read outside
		// it.
		SCOPED_TRACE(row.at(1));
		int id = std::stoi(row[0]);
		EXPECT_EQ(skin.find_constant(String(row[1].c_str())), id);
		EXPECT_EQ(skin.get_constant(id), std::stoi(row[2]));
	}

	std::vector<std::vector<std::string> > colors = parse_rows(COLOR_TABLE);
	ASSERT_EQ(colors.size(), 33u);
	for (const std::vector<std::string> &row : colors) {
		SCOPED_TRACE(row.at(1));
		int id = std::stoi(row[0]);
		EXPECT_EQ(skin.find_color(String(row[1].c_str())), id);
		EXPECT_EQ(color_text(skin.get_color(id)), color_text(parse_color(row[2])));
	}

	// The order matters: the loop expects the name at position i to be found as id i.
	const char *bitmaps[] = { "BITMAP_BUTTON_CHECKED", "BITMAP_BUTTON_UNCHECKED", "BITMAP_CHECKBUTTON_CHECKED",
		"BITMAP_CHECKBUTTON_UNCHECKED", "BITMAP_MENUBUTTON_CHECKED", "BITMAP_MENUBUTTON_UNCHECKED",
		"BITMAP_SLIDER_GRABBER_H", "BITMAP_SLIDER_GRABBER_V", "BITMAP_UPDOWN", "BITMAP_WINDOWBUTTON_CLOSE",
		"BITMAP_WINDOWBUTTON_MAXIMIZE", "BITMAP_WINDOWBUTTON_MINIMIZE" };
	for (int i = 0; i < 12; i++) {
		EXPECT_EQ(skin.find_bitmap(String(bitmaps[i])), i) << bitmaps[i];
		// Only the up-down bitmap has a default of 0; the other eleven are -1.
		EXPECT_EQ(skin.get_bitmap(i), i == BITMAP_UPDOWN ? 0 : -1) << bitmaps[i];
	}
	// Ties the enumerator to the position of its name in the array, so the exception made in the
	// loop really applies to "BITMAP_UPDOWN".
	EXPECT_EQ(BITMAP_UPDOWN, 8);

	const char *fonts[] = { "FONT_LABEL", "FONT_BUTTON", "FONT_CHECKBUTTON", "FONT_MENUBUTTON", "FONT_OPTIONBUTTON",
		"FONT_MENUBOX", "FONT_LIST", "FONT_TREE", "FONT_LINE_EDIT", "FONT_TEXT_EDIT", "FONT_PROGRESSBAR",
		"FONT_TABBAR", "FONT_WINDOWTOP", "FONT_WINDOWBUTTON", "FONT_TEXT_VIEW" };
	// Unlike bitmaps, all toolkit fonts start at 0.
	for (int i = 0; i < 15; i++) {
		EXPECT_EQ(skin.find_font(String(fonts[i])), i) << fonts[i];
		EXPECT_EQ(skin.get_font(i), 0);
	}
}

// A requested count below the toolkit's own is raised to it, and a larger one is kept as it is.
TEST(SkinTest, CountsAreRaisedToTheToolkitMinimum) {

	Skin small(0, 0, 0, 0, 0);
	EXPECT_EQ(small.get_stylebox_count(), 72);
	EXPECT_EQ(small.get_constant_count(), 47);
	EXPECT_EQ(small.get_bitmap_count(), 12);
	EXPECT_EQ(small.get_font_count(), 15);
	EXPECT_EQ(small.get_color_count(), 33);

	// Each count is exactly one below the minimum, for example 71 against 72, which would expose
	// an off-by-one in the comparison.
	Skin one_short(71, 46, 11, 14, 32);
	EXPECT_EQ(one_short.get_stylebox_count(), 72);
	EXPECT_EQ(one_short.get_color_count(), 33);

	// All counts exceed the minimum, leaving application entries such as style boxes 72 to 80.
	Skin large(81, 56, 15, 22, 123);
	EXPECT_EQ(large.get_stylebox_count(), 81);
	EXPECT_EQ(large.get_constant_count(), 56);
	EXPECT_EQ(large.get_bitmap_count(), 15);
	EXPECT_EQ(large.get_font_count(), 22);
	EXPECT_EQ(large.get_color_count(), 123);

	// entries above the toolkit's keep their initial values and no name
	EXPECT_EQ(large.get_stylebox(80).mode, 0);
	EXPECT_EQ(large.get_stylebox(80).margins[0], -1);
	EXPECT_EQ(large.get_constant(55), 0);
	EXPECT_EQ(large.get_bitmap(14), -1);
	// An unset font within range reads -1, whereas an id outside the range reads 0, so the two
	// cases can be told apart.
	EXPECT_EQ(large.get_font(21), -1);
	EXPECT_EQ(large.get_color(122), Color());
	EXPECT_EQ(large.get_stylebox_name(72), nullptr);
	EXPECT_EQ(large.get_color_name(122), nullptr);
}

// Name lookup ignores the case of ASCII letters, keeps the kinds of entry apart and returns -1
// when nothing matches.
TEST(SkinTest, LookupsByName) {

	AppSkin skin;
	// Needed before the lookups of the application's names, because the constructor alone does not
	// register them.
	skin.set_defaults();
	EXPECT_EQ(skin.find_constant(String("c_label_margin")), 24);
	EXPECT_EQ(skin.find_constant(String("C_LABEL_MARGIN")), 24);
	EXPECT_EQ(skin.find_constant(String("C_Label_Margin")), 24);
	EXPECT_EQ(skin.find_stylebox(String("SB_NO_SUCH_BOX")), -1);
	EXPECT_EQ(skin.find_stylebox(String("")), -1);
	EXPECT_EQ(skin.find_constant(String("SB_BUTTON_NORMAL")), -1); // another kind's name

	// entries the application named, and unnamed ones in between
	EXPECT_EQ(skin.find_constant(String("c_app_extra")), 47);
	// The search has to pass the unnamed ids 72 and 73, whose names are null, and go on to 74.
	EXPECT_EQ(skin.find_stylebox(String("sb_app_third")), 74);
	EXPECT_EQ(skin.find_color(String("COLOR_\xC9T\xC9")), 33);
	// a non-ASCII letter is not folded
	EXPECT_EQ(skin.find_color(String("COLOR_\xE9T\xE9")), -1);
	// ASCII letters still match in either case next to the C9 bytes, which have to be equal
	// exactly.
	EXPECT_EQ(skin.find_color(String("color_\xC9t\xC9")), 33);
}

// Getters answer an invalid id with a fixed fallback and setters ignore it. Both ends are tried:
// -1, and the count itself, which is the first id past the end.
TEST(SkinTest, OutOfRangeIdsGiveFallbacksAndAreIgnoredBySetters) {

	// Fifty constants instead of 47 give three application slots, so the last valid id, 49, is not
	// a toolkit constant.
	Skin skin(72, 50, 12, 15, 33);
	RecordingPainter painter;

	// Both references are kept to compare addresses: the two invalid ids must share one fallback
	// object.
	const StyleBox &low = skin.get_stylebox(-1);
	const StyleBox &high = skin.get_stylebox(72);
	EXPECT_EQ(&low, &high);
	EXPECT_EQ(low.mode, 0);
	// The fallback box takes up no space on any side when measured through the painter.
	for (int side = 0; side < 4; side++)
		EXPECT_EQ(painter.get_stylebox_margin(high, side), 0);

	EXPECT_EQ(skin.get_constant(-1), 0);
	EXPECT_EQ(skin.get_constant(50), 0);
	EXPECT_EQ(skin.get_bitmap(12), 0);
	EXPECT_EQ(skin.get_bitmap(-5), 0);
	// Contrasts with the fallback above: a valid bitmap id that has no bitmap gives -1, not 0.
	EXPECT_EQ(skin.get_bitmap(BITMAP_BUTTON_CHECKED), -1);
	EXPECT_EQ(skin.get_font(15), 0);
	EXPECT_EQ(skin.get_color(-1), Color());
	EXPECT_EQ(skin.get_color(33), Color());

	skin.set_constant(50, 5);
	skin.set_constant(-1, 5);
	EXPECT_EQ(skin.get_constant(50), 0);
	// The last valid id must still be writable, which shows that the bounds check does not reject
	// too much.
	skin.set_constant(49, 5);
	EXPECT_EQ(skin.get_constant(49), 5);

	StyleBox custom(4, Color(1, 2, 3), Color(4, 5, 6));
	// Writing to id 72 must not alter the shared fallback, which the read of id 72 further down
	// confirms. The same box stored under a valid id does take effect.
	skin.set_stylebox(72, custom);
	skin.set_stylebox(SB_CONTAINER, custom);
	EXPECT_EQ(skin.get_stylebox(SB_CONTAINER).flat_margin, 4);
	EXPECT_EQ(skin.get_stylebox(72).mode, 0);

	skin.set_bitmap(12, 3);
	skin.set_font(-1, 3);
	skin.set_color(33, Color(9, 9, 9));
	// A name given to an invalid id must not be stored anywhere, so the lookups below have to
	// miss.
	skin.set_stylebox_name(72, "SB_X");
	skin.set_constant_name(-1, "C_X");
	EXPECT_EQ(skin.find_stylebox(String("SB_X")), -1);
	EXPECT_EQ(skin.find_constant(String("C_X")), -1);
	EXPECT_EQ(skin.get_color(33), Color());
}

// Changes one entry of each kind plus an application constant, then expects a single set_defaults
// call to bring all of them back.
TEST(SkinTest, SetDefaultsRestoresTheThemeAndCallsTheHookOnce) {

	AppSkin skin;
	// the base constructor reached only the skin's own empty hook
	EXPECT_EQ(skin.hook_calls, 0);
	EXPECT_EQ(skin.find_constant(String("C_APP_EXTRA")), -1);

	skin.set_constant(C_LABEL_MARGIN, 9);
	skin.set_stylebox(SB_BUTTON_NORMAL, StyleBox());
	skin.set_color(COLOR_WINDOWTOP_FONT, Color(1, 1, 1));
	skin.set_font(FONT_LIST, 4);
	skin.set_bitmap(BITMAP_UPDOWN, 7);
	// Clears the application's entry so that the 42 read at the end can only come from the later
	// hook call.
	skin.set_constant(C_MAX, 0);

	skin.set_defaults();
	EXPECT_EQ(skin.hook_calls, 1);
	EXPECT_EQ(skin.get_constant(C_LABEL_MARGIN), 3);
	EXPECT_EQ(skin.get_stylebox(SB_BUTTON_NORMAL).mode, 1);
	// 150 is the grey in the centre column of the SB_BUTTON_NORMAL row.
	EXPECT_EQ(skin.get_stylebox(SB_BUTTON_NORMAL).color_center, Color(150, 150, 150));
	EXPECT_EQ(skin.get_color(COLOR_WINDOWTOP_FONT), Color(255, 255, 255));
	EXPECT_EQ(skin.get_font(FONT_LIST), 0);
	EXPECT_EQ(skin.get_bitmap(BITMAP_UPDOWN), 0);
	EXPECT_EQ(skin.get_constant(C_MAX), 42);
}
