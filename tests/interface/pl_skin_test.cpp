/*
 * Checks the default skin against hand-written tables of ids, names and values. expect_defaults
 * looks each name up first and then reads the value under the expected id, so a shifted id shows
 * before a wrong value does. It runs on a new skin and again after set_defaults(), and both must
 * give the same result. The tests around it cover what the tables leave out: entry counts,
 * spelling in lookups, ids without a name and the toolkit's own entries.
 */
#include <gtest/gtest.h>

#include "interface/pl_skin.h"

using GUI::Color;
using GUI::StyleBox;

namespace {

// The id is a bare number instead of the COLOR_ constant, so an entry inserted or moved in the
// skin makes the lookup fail here.
struct ColorRow {
	int id;
	const char *name;
	int r, g, b;
};

struct ConstantRow {
	int id;
	const char *name;
	int value;
};

// The rows run from 73 to 122 without a gap, 122 - 73 + 1 = 50, which TablesAndDefaults checks. A
// new colour needs a row here and both counts raised there.
const ColorRow colors[] = {
	{ 73, "COLOR_PATTERN_EDITOR_ROW_HL_SELECTED", 0, 0, 0 },
	{ 74, "COLOR_PATTERN_EDITOR_BG_SELECTED", 70, 100, 255 },
	{ 75, "COLOR_PATTERN_EDITOR_FONT_SELECTED", 240, 240, 240 },
	{ 76, "COLOR_PATTERN_EDITOR_ROW_HL_MAJOR", 170, 170, 170 },
	{ 77, "COLOR_PATTERN_EDITOR_ROW_HL_MINOR", 220, 220, 220 },
	{ 78, "COLOR_PATTERN_EDITOR_BG", 255, 255, 255 },
	{ 79, "COLOR_PATTERN_EDITOR_FONT", 90, 90, 90 },
	{ 80, "COLOR_PATTERN_EDITOR_FONT_MUTE", 210, 190, 190 },
	{ 81, "COLOR_PATTERN_EDITOR_FONT_SOLID", 0, 0, 0 },
	{ 82, "COLOR_PATTERN_EDITOR_SEPARATOR", 240, 240, 240 },
	{ 83, "COLOR_PATTERN_EDITOR_ROWS", 0, 0, 0 },
	{ 84, "COLOR_PATTERN_EDITOR_ROWS_CURRENT", 255, 50, 50 },
	{ 85, "COLOR_PATTERN_EDITOR_TOP", 0, 0, 0 },
	{ 86, "COLOR_PATTERN_EDITOR_TOP_MUTE", 100, 100, 100 },
	{ 87, "COLOR_PATTERN_EDITOR_TOP_SELECTED", 255, 50, 50 },
	{ 88, "COLOR_PATTERN_EDITOR_FOCUS", 255, 50, 50 },
	{ 89, "COLOR_ORDERLIST_BG", 255, 255, 255 },
	{ 90, "COLOR_ORDERLIST_PLAYED_ORDER", 255, 60, 60 },
	{ 91, "COLOR_ORDERLIST_ORDER", 0, 0, 0 },
	{ 92, "COLOR_ORDERLIST_FOCUS_FRAME", 255, 50, 50 },
	{ 93, "COLOR_ORDERLIST_PATTERN", 90, 90, 90 },
	{ 94, "COLOR_SAMPLE_EDITOR_BG", 240, 240, 240 },
	{ 95, "COLOR_SAMPLE_EDITOR_BG_SEL", 70, 100, 255 },
	{ 96, "COLOR_SAMPLE_EDITOR_FG", 90, 90, 90 },
	{ 97, "COLOR_SAMPLE_EDITOR_FG_SEL", 255, 255, 255 },
	{ 98, "COLOR_SAMPLE_EDITOR_LOOP_BG", 0, 0, 0 },
	{ 99, "COLOR_SAMPLE_EDITOR_LOOP_BG_SEL", 255, 80, 80 },
	{ 100, "COLOR_SAMPLE_EDITOR_LOOP_FG", 255, 80, 80 },
	{ 101, "COLOR_SAMPLE_EDITOR_LOOP_FG_SEL", 0, 0, 0 },
	{ 102, "COLOR_SAMPLE_EDITOR_CENTER", 255, 80, 80 },
	{ 103, "COLOR_SAMPLE_EDITOR_CENTER_SEL", 255, 80, 80 },
	{ 104, "COLOR_SAMPLE_EDITOR_NOSAMPLE", 240, 240, 240 },
	{ 105, "COLOR_SAMPLE_POS_MINVOL", 150, 150, 150 },
	{ 106, "COLOR_SAMPLE_POS_MAXVOL", 0, 0, 0 },
	{ 107, "COLOR_SAMPLETABLE_BG", 240, 240, 240 },
	{ 108, "COLOR_SAMPLETABLE_SOLID", 0, 0, 0 },
	{ 109, "COLOR_SAMPLETABLE_FG", 90, 90, 90 },
	{ 110, "COLOR_SAMPLETABLE_FOCUS", 255, 80, 80 },
	{ 111, "COLOR_SAMPLETABLE_CURSOR", 255, 80, 80 },
	{ 112, "COLOR_ENVELOPE_LOOP", 255, 80, 80 },
	{ 113, "COLOR_ENVELOPE_SUSTAIN_LOOP", 190, 60, 60 },
	{ 114, "COLOR_ENVELOPE_BG", 240, 240, 240 },
	{ 115, "COLOR_ENVELOPE_POINT", 255, 80, 80 },
	{ 116, "COLOR_ENVELOPE_FONT", 0, 0, 0 },
	{ 117, "COLOR_ENVELOPE_SCALE", 0, 0, 0 },
	{ 118, "COLOR_ENVELOPE_LINE", 90, 90, 90 },
	{ 119, "COLOR_VU_BG", 0, 0, 0 },
	{ 120, "COLOR_VU_MIN", 50, 255, 20 },
	{ 121, "COLOR_VU_MAX", 255, 50, 20 },
	{ 122, "COLOR_PLAYBACK_BUTTON_ARROW_COLOR", 0, 0, 0 },
};

// Each kind of entry has its own numbering: constants start at 48 here, while colours and style
// boxes both start at 73, so an id means nothing without its kind.
const ConstantRow constants[] = {
	{ 48, "C_PATTERN_EDITOR_COLUMN_SEPARATION", 5 },
	{ 49, "C_PATTERN_EDITOR_ROW_SEPARATION", 1 },
	{ 50, "C_ORDERLIST_ROW_SEPARATION", 2 },
	{ 51, "C_SAMPLETABLE_ROW_SEPARATION", 2 },
	{ 52, "C_PLAYBACK_BUTTON_ARROW_SIZE", 12 },
	{ 53, "C_PLAYBACK_BUTTON_DISPLACEMENT", 0 },
	{ 54, "C_SAMPLE_POSITON_ARROW_SIZE", 7 },
	{ 55, "C_PATTERN_EDITOR_OSCS_HEIGHT", 16 },
};

// id | name | mode | flat_margin | margin (all sides) | upleft | downright | centre | blend | draw_center
struct BoxRow {
	int id;
	const char *name;
	int mode, flat_margin, margin;
	Color upleft, downright, center;
	bool blend, draw_center;
};

// Must stand before boxes, whose rows copy these values. BLACK is also what the later tests expect
// of unnamed colours and of the label font after a reset.
const Color RED(255, 50, 50);
const Color BLACK(0, 0, 0);

const BoxRow boxes[] = {
	{ 73, "SB_PATTERN_EDITOR_CURSOR", 1, 1, 1, RED, RED, BLACK, false, false },
	{ 74, "SB_ORDERLIST_CURSOR", 1, 1, 1, RED, RED, BLACK, false, false },
	{ 75, "SB_MAIN_STACK_FRAME", 0, 1, 5, BLACK, BLACK, BLACK, false, true },
	{ 76, "SB_TOP_STACK_FRAME", 0, 1, 5, BLACK, BLACK, BLACK, false, true },
	{ 77, "SB_PLAYBACK_BUTTON_NORMAL", 1, 2, 6, Color(250, 250, 250), Color(50, 50, 50), Color(150, 150, 150), true, true },
	{ 78, "SB_PLAYBACK_BUTTON_PRESSED", 1, 2, 2, Color(50, 50, 50), Color(200, 200, 200), Color(110, 110, 110), true, true },
	{ 79, "SB_PLAYBACK_BUTTON_HOVER", 1, 2, 2, Color(250, 250, 250), Color(50, 50, 50), Color(190, 190, 190), true, true },
	{ 80, "SB_PLAYBACK_BUTTON_FOCUS", 1, 1, 1, RED, RED, BLACK, true, true },
};

// Order matters: the position plus 16 is the expected id, so FONT_ENVELOPE at position 5 must have
// id 21. A name put in the middle shifts those after it.
const char *fonts[] = { "FONT_PATTERN_EDITOR", "FONT_PATTERN_EDITOR_TOP", "FONT_PATTERN_EDITOR_ROWS",
	"FONT_ORDERLIST", "FONT_SAMPLETABLE", "FONT_ENVELOPE" };

// ASSERT_EQ leaves this function at the first name with a wrong id, because the value read next
// would belong to another entry. The remaining rows and tables then go unchecked, but the calling
// test carries on. Wrong values only use EXPECT, so they are collected over the whole run.
void expect_defaults(const PLSkin &skin) {
	for (const BoxRow &b : boxes) {
		SCOPED_TRACE(b.name);
		ASSERT_EQ(skin.find_stylebox(b.name), b.id);
		const StyleBox &sb = skin.get_stylebox(b.id);
		EXPECT_EQ(sb.mode, b.mode);
		EXPECT_EQ(sb.flat_margin, b.flat_margin);
		for (int i = 0; i < 4; i++) {
			EXPECT_EQ(sb.margins[i], b.margin);
			EXPECT_EQ(sb.bitmap_margins[i], 0);
		}
		EXPECT_TRUE(sb.color_upleft == b.upleft);
		EXPECT_TRUE(sb.color_downright == b.downright);
		EXPECT_TRUE(sb.color_center == b.center);
		EXPECT_EQ(sb.blend, b.blend);
		EXPECT_EQ(sb.draw_center, b.draw_center);
		EXPECT_EQ(sb.bitmap, -1);
	}
	for (const ConstantRow &c : constants) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(skin.find_constant(c.name), c.id);
		EXPECT_EQ(skin.get_constant(c.id), c.value);
	}
	for (int i = 0; i < 6; i++) {
		SCOPED_TRACE(fonts[i]);
		ASSERT_EQ(skin.find_font(fonts[i]), 16 + i);
		// The defaults set 0, which differs from the -1 of a font that no default touches, as id
		// 15 shows further down.
		EXPECT_EQ(skin.get_font(16 + i), 0);
	}
	for (const ColorRow &c : colors) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(skin.find_color(c.name), c.id);
		// Comparing inside EXPECT_TRUE reports only false, without the channels; the trace above
		// tells which colour failed.
		EXPECT_TRUE(skin.get_color(c.id) == Color(c.r, c.g, c.b));
	}
}

TEST(PLSkin, TablesAndDefaults) {
	PLSkin skin;
	// The counts are the highest id plus one, not the number of named entries: the last style box
	// is 80, giving 81, and the last colour is 122, giving 123.
	EXPECT_EQ(skin.get_stylebox_count(), 81);
	EXPECT_EQ(skin.get_constant_count(), 56);
	EXPECT_EQ(skin.get_bitmap_count(), 15);
	EXPECT_EQ(skin.get_font_count(), 22);
	EXPECT_EQ(skin.get_color_count(), 123);
	EXPECT_EQ(sizeof(colors) / sizeof(colors[0]), 50u);
	expect_defaults(skin);
	// the toolkit's own entries keep theirs
	EXPECT_EQ(skin.find_stylebox("SB_BUTTON_NORMAL"), (int)GUI::SB_BUTTON_NORMAL);
	// Toolkit and application entries share the same tables, so these checks catch an application
	// default written over a toolkit one.
	EXPECT_EQ(skin.get_constant(GUI::C_WINDOWBOX_SPACER), 10);
	EXPECT_EQ(skin.get_bitmap(GUI::BITMAP_UPDOWN), 0);
}

TEST(PLSkin, LookupsByNameWithPrefix) {
	PLSkin skin;
	EXPECT_EQ(skin.find_constant(GUI::String("C_") + "SAMPLE_POSITON_ARROW_SIZE"), 54);
	EXPECT_EQ(skin.find_constant(GUI::String("C_") + "SAMPLE_POSITION_ARROW_SIZE"), -1);
	EXPECT_EQ(skin.find_constant("c_pattern_editor_oscs_height"), 55); // names fold to upper case
	EXPECT_EQ(skin.get_constant(55), 16);
	EXPECT_EQ(skin.find_color(GUI::String("COLOR_") + "vu_min"), 120);
	EXPECT_TRUE(skin.get_color(COLOR_VU_MIN) == Color(50, 255, 20));
	EXPECT_EQ(skin.get_stylebox(SB_PLAYBACK_BUTTON_NORMAL).margins[GUI::StyleBox::MARGIN_TOP], 6);
	EXPECT_EQ(skin.find_font("FONT_ENVELOPE"), 21);
	EXPECT_EQ(skin.find_stylebox("PATTERN_EDITOR_CURSOR"), -1); // the prefix belongs to the name
}

// Style box 72, constant 47, font 15 and colours 33 to 72 lie right below the application's first
// entries. What an untouched id holds depends on its kind: -1 for bitmaps, fonts and margins, 0
// for constants and the box mode, black for colours.
TEST(PLSkin, UnnamedIdsKeepTheirInitialValues) {
	PLSkin skin;
	for (int id = 12; id <= 14; id++) {
		EXPECT_EQ(skin.get_bitmap_name(id), nullptr) << id;
		EXPECT_EQ(skin.get_bitmap(id), -1) << id;
	}
	EXPECT_EQ(skin.get_stylebox_name(72), nullptr);
	EXPECT_EQ(skin.get_stylebox(72).mode, 0);
	EXPECT_EQ(skin.get_stylebox(72).margins[0], -1);
	EXPECT_EQ(skin.get_constant_name(47), nullptr);
	EXPECT_EQ(skin.get_constant(47), 0);
	EXPECT_EQ(skin.get_font_name(15), nullptr);
	EXPECT_EQ(skin.get_font(15), -1);
	for (int id = 33; id <= 72; id++) {
		EXPECT_EQ(skin.get_color_name(id), nullptr) << id;
		EXPECT_TRUE(skin.get_color(id) == BLACK) << id;
	}
}

TEST(PLSkin, ResetRestoresToolkitAndApplicationDefaults) {
	PLSkin skin;
	// The new values must differ from the defaults, or a reset that did nothing would pass: the
	// constant goes from 12 to 40 and the font from 0 to 7.
	skin.set_color(COLOR_PATTERN_EDITOR_BG, Color(1, 2, 3));
	skin.set_constant(C_PLAYBACK_BUTTON_ARROW_SIZE, 40);
	skin.set_font(FONT_ORDERLIST, 7);
	skin.set_stylebox(SB_PLAYBACK_BUTTON_HOVER, StyleBox());
	skin.set_color(GUI::COLOR_LABEL_FONT, Color(9, 9, 9));
	skin.set_defaults();
	expect_defaults(skin);
	EXPECT_TRUE(skin.get_color(COLOR_PATTERN_EDITOR_BG) == Color(255, 255, 255));
	// expect_defaults reads only the application's entries, so the toolkit colour changed above
	// needs its own check.
	EXPECT_TRUE(skin.get_color(GUI::COLOR_LABEL_FONT) == BLACK);
}

} // namespace
