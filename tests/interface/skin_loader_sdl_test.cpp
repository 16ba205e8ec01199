/*
 * Writes small themes into a temporary directory, has the skin loader read them, and compares the
 * resulting skin, fonts, bitmaps and printed messages with what the theme text asked for. The
 * files must be in place before load() runs, because that call does the reading and returns the
 * captured output. Loader, skin and painter sit in one bench, so a second load in the same test
 * meets the state left by the first, which the theme switching tests rely on. Resource counts are
 * compared with baselines taken before the first load, so a font or bitmap that was not released
 * shows up as a surplus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hostile_files.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/theme_fixture.h"

using GUI::Color;
using GUI::StyleBox;

namespace {

// An 8 by 13 glyph image: a filled block.
std::string glyph_bmp() {
	// The 16 pixels of width hold two cells of 8 side by side, which font_file() cuts out at x 0
	// and x 8.
	return bmp_8bit(16, 13, std::vector<unsigned char>(16 * 13, 255));
}

// Builds a font description with glyphs for codes 65 ('A') and 66 ('B'). The second record carries
// one more number before the image name, so both record lengths get parsed. The glyph cells stay 8
// by 13 whatever height and ascent are passed, which lets tests give sizes that disagree with the
// image.
std::string font_file(const std::string &p_image, int p_height = 13, int p_ascent = 11) {
	return "[info]\nheight=" + std::to_string(p_height) + "\nascent=" + std::to_string(p_ascent) +
			"\n[characters]\n65=0,0,8,13," + p_image + "\n66=8,0,8,13,1," + p_image + "\n";
}

// GoogleTest builds a new fixture for each test, so themes and loaded resources do not carry over
// between tests, only between loads inside one test.
struct LoaderTest : public ::testing::Test {
	TempDir dir;
	ThemeBench bench;
	int base_fonts = 0;
	int base_bitmaps = 0;

	// The baselines have to be read before any theme is loaded; tests then check base plus the
	// number of resources their theme should hold. The base directory is set here because load()
	// passes only the theme's name, which is also the name of its subdirectory.
	void SetUp() override {
		base_fonts = bench.fonts_in_use();
		base_bitmaps = bench.bitmaps_in_use();
		bench.loader.set_base_dir(GUI::String(dir.get_path().c_str()));
	}

	void theme(const std::string &p_name, const std::string &p_cfg) {
		dir.write(p_name + "/skin.cfg", p_cfg);
	}

	// loads a theme and gives what it printed
	std::string load(const std::string &p_name) {
		// GoogleTest allows one stdout capture at a time, so load() must not be called while a
		// test has its own capture open.
		testing::internal::CaptureStdout();
		bench.loader.load_theme(text_of(p_name));
		return testing::internal::GetCapturedStdout();
	}
};

TEST_F(LoaderTest, StyleBoxRecordsGoToTheListedEntries) {
	// The record x is defined twice with different margins, and the list names its entries once in
	// upper and once in lower case; both spellings must reach their entry. No record is called
	// nobody.
	theme("t", "[stylebox]\nname=button\nmode=flat\ncolor_center=200\n"
			   "[stylebox]\nname=x\nmargins=1,2,3,4\n"
			   "[stylebox]\nname=x\nmargins=5,6,7,8\nflat_margin=3\ndraw_center=false\n"
			   "[stylebox_list]\nBUTTON_NORMAL=button\nbutton_pressed=x\nLIST_NORMAL=nobody\n");
	std::string out = load("t");
	EXPECT_NE(out.find("reading section: stylebox\n"), std::string::npos);
	EXPECT_NE(out.find("reading section: stylebox_list\n"), std::string::npos);

	const StyleBox &sb = bench.skin.get_stylebox(GUI::SB_BUTTON_NORMAL);
	EXPECT_EQ(sb.mode, StyleBox::MODE_FLAT);
	// A single number is used for all three channels: 200 becomes 200, 200, 200.
	EXPECT_TRUE(sb.color_center == Color(200, 200, 200));
	// The record sets only mode and color_center. The keys it leaves out read as black, no
	// blending and a margin of -1.
	EXPECT_TRUE(sb.color_upleft == Color(0, 0, 0));
	EXPECT_TRUE(sb.color_downright == Color(0, 0, 0));
	EXPECT_FALSE(sb.blend);
	EXPECT_EQ(sb.margins[0], -1);

	// the record defined last wins; keys are matched without case folding
	const StyleBox &x = bench.skin.get_stylebox(GUI::SB_BUTTON_PRESSED);
	// Neither record x has a mode key, so the box has no mode although its margins were set.
	EXPECT_EQ(x.mode, StyleBox::MODE_NONE);
	EXPECT_EQ(x.margins[0], 5);
	EXPECT_EQ(x.margins[3], 8);
	EXPECT_EQ(x.flat_margin, 3);
	EXPECT_FALSE(x.draw_center);

	// an unknown record leaves the default
	PLSkin fresh;
	EXPECT_EQ(bench.skin.get_stylebox(GUI::SB_LIST_NORMAL).margins[0], fresh.get_stylebox(GUI::SB_LIST_NORMAL).margins[0]);
}

TEST_F(LoaderTest, ColoursConstantsAndStrayEntries) {
	// The vu_bg line above the first section and vu_min=1 under the unknown section must both be
	// ignored, so vu_min stays at 7. The pair 10,20 is neither a single grey nor a full triple,
	// and that entry is expected to be black.
	theme("t", "vu_bg=1\n[color_list]\nvu_bg=10,20\nvu_min=7\nvu_max=1, 2, 3\npattern_editor_bg=300,-5,256\n"
			   "[constant_list]\npattern_editor_oscs_height=20.9\nplayback_button_arrow_size=-3\n"
			   "PLAYBACK_BUTTON_DISPLACEMENT=99999999999\nno_such_constant=4\n"
			   "[unknown]\nvu_min=1\n");
	load("t");
	EXPECT_TRUE(bench.skin.get_color(COLOR_VU_BG) == Color(0, 0, 0));
	EXPECT_TRUE(bench.skin.get_color(COLOR_VU_MIN) == Color(7, 7, 7));
	EXPECT_TRUE(bench.skin.get_color(COLOR_VU_MAX) == Color(1, 2, 3));
	// 300 - 256 gives 44, -5 loses its sign and gives 5, and 256 - 256 gives 0.
	EXPECT_TRUE(bench.skin.get_color(COLOR_PATTERN_EDITOR_BG) == Color(44, 5, 0)); // low 8 bits, no sign
	// Constants are whole and not negative: 20.9 loses its fraction, -3 becomes 3, and a number
	// too large for a 32-bit int ends at the maximum instead of wrapping.
	EXPECT_EQ(bench.skin.get_constant(C_PATTERN_EDITOR_OSCS_HEIGHT), 20);
	EXPECT_EQ(bench.skin.get_constant(C_PLAYBACK_BUTTON_ARROW_SIZE), 3);
	EXPECT_EQ(bench.skin.get_constant(C_PLAYBACK_BUTTON_DISPLACEMENT), (int)SkinLoader::THEME_CONSTANT_MAX);

	// entries before the first section line mean nothing, also after a
	// theme whose last section was a colour list
	theme("u", "[color_list]\nvu_min=1\n");
	theme("v", "vu_min=9\npattern_editor_focus=9\n[constant_list]\n");
	load("u");
	load("v");
	// The expected colour is the default. 9, 9, 9 would mean that the loader still believed itself
	// in the colour list of theme u, and 1, 1, 1 that the colours of u were not reset.
	EXPECT_TRUE(bench.skin.get_color(COLOR_VU_MIN) == Color(50, 255, 20));
	EXPECT_TRUE(bench.skin.get_color(COLOR_PATTERN_EDITOR_FOCUS) == Color(255, 50, 50));
}

TEST_F(LoaderTest, FontFileReadOnceForTwoEntries) {
	dir.write("t/glyphs.bmp", glyph_bmp());
	dir.write("t/f.fnt", font_file("glyphs.bmp"));
	theme("t", "[font_list]\nlabel=f.fnt\nbutton=f.fnt\npattern_editor=f.fnt\n");
	load("t");
	FontID font = bench.skin.get_font(GUI::FONT_LABEL);
	ASSERT_GT(font, 0);
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_BUTTON), font);
	EXPECT_EQ(bench.skin.get_font(FONT_PATTERN_EDITOR), font);
	// Three entries name the same file, yet only one font may be added, and they all share its ID.
	EXPECT_EQ(bench.fonts_in_use(), base_fonts + 1);
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps + 1); // one image for both glyphs
	EXPECT_EQ(bench.painter.get_font_height(font), 13);
	EXPECT_EQ(bench.painter.get_font_ascent(font), 11);
	EXPECT_EQ(bench.painter.get_char_width(font, 'A'), 8);
	EXPECT_EQ(bench.painter.get_char_width(font, 'B'), 8);
	// 8 + 8: the advance of a text is the sum of its glyph widths, with nothing added between
	// them.
	EXPECT_EQ(bench.painter.get_text_width(font, "AB"), 16);
}

TEST_F(LoaderTest, FontWithoutFollowingSectionOrSizeMakesNoFont) {
	dir.write("t/glyphs.bmp", glyph_bmp());
	// The description ends inside the info section, with no further section after it; height and
	// ascent alone do not produce a font.
	dir.write("t/only_info.fnt", "[info]\nheight=13\nascent=11\n");
	dir.write("t/zero.fnt", font_file("glyphs.bmp", 0, 11));
	dir.write("t/zero_ascent.fnt", font_file("glyphs.bmp", 13, 0));
	// Height 10 with ascent 40 still makes a font, unlike a zero in either value. The ascent is
	// lowered to 10, since height minus ascent would otherwise be -30.
	dir.write("t/tall_ascent.fnt", font_file("glyphs.bmp", 10, 40));
	theme("t", "[font_list]\nlabel=only_info.fnt\nbutton=zero.fnt\nlist=zero_ascent.fnt\nmissing=x.fnt\n"
			   "tree=absent.fnt\ntabbar=tall_ascent.fnt\n");
	load("t");
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_LABEL), 0);
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_BUTTON), 0);
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_LIST), 0);
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_TREE), 0);
	// an ascent above the height is cut to it: no negative descent
	FontID tall = bench.skin.get_font(GUI::FONT_TABBAR);
	ASSERT_GT(tall, 0);
	EXPECT_EQ(bench.painter.get_font_ascent(tall), 10);
	EXPECT_GE(bench.painter.get_font_descent(tall), 0);
}

TEST_F(LoaderTest, BitmapsThroughCacheAndStyleBoxBitmaps) {
	std::vector<Color> px(8 * 6, Color(10, 20, 30));
	dir.write("t/box.bmp", bmp_24bit(8, 6, px));
	dir.write("t/empty.bmp", bmp_24bit(0, 0, {}));
	// The image is 8 by 6. Two list entries share it, and two style boxes load it again, one with
	// margins that fit and one with margins larger than the image.
	theme("t", "[bitmap_list]\nupdown=box.bmp\nwindowbutton_close=box.bmp\nwindowbutton_maximize=empty.bmp\n"
			   "slider_grabber_h=absent.bmp\n"
			   "[stylebox]\nname=pic\nmode=bitmap\nbitmaps=2, 2, 2, 2, box.bmp\n"
			   "[stylebox]\nname=huge\nmode=bitmap\nbitmaps=50,3,50,9,box.bmp\nmargins=99999999,7,1000,3\n"
			   "[stylebox]\nname=bad\nmode=bitmap\nbitmaps=1,1,1,1,empty.bmp\n"
			   "[stylebox_list]\nbutton_normal=pic\nbutton_hover=huge\nbutton_focus=bad\n");
	load("t");
	BitmapID b = bench.skin.get_bitmap(GUI::BITMAP_UPDOWN);
	ASSERT_GT(b, 0);
	EXPECT_EQ(bench.skin.get_bitmap(GUI::BITMAP_WINDOWBUTTON_CLOSE), b); // cached
	EXPECT_EQ(bench.skin.get_bitmap(GUI::BITMAP_WINDOWBUTTON_MAXIMIZE), -1); // 0 by 0
	EXPECT_EQ(bench.skin.get_bitmap(GUI::BITMAP_SLIDER_GRABBER_H), -1);

	const StyleBox &pic = bench.skin.get_stylebox(GUI::SB_BUTTON_NORMAL);
	EXPECT_EQ(pic.mode, StyleBox::MODE_BITMAP);
	ASSERT_TRUE(bench.painter.is_bitmap_valid(pic.bitmap));
	EXPECT_NE(pic.bitmap, b); // not through the cache
	EXPECT_EQ(pic.bitmap_margins[0], 2);

	// margins that do not fit are cut: corners inside the image, sizes sane
	const StyleBox &huge = bench.skin.get_stylebox(GUI::SB_BUTTON_HOVER);
	// Left and top are served first and the opposite side gets what remains. Across the width of
	// 8, left 50 is cut to 8 and right 50 to 0; down the height of 6, top 3 fits and bottom 9 is
	// cut to 6 - 3 = 3.
	EXPECT_EQ(huge.bitmap_margins[StyleBox::MARGIN_LEFT], 8);
	EXPECT_EQ(huge.bitmap_margins[StyleBox::MARGIN_RIGHT], 0);
	EXPECT_EQ(huge.bitmap_margins[StyleBox::MARGIN_TOP], 3);
	EXPECT_EQ(huge.bitmap_margins[StyleBox::MARGIN_BOTTOM], 3);
	EXPECT_EQ(huge.margins[0], (int)SkinLoader::THEME_MARGIN_MAX);
	EXPECT_EQ(huge.margins[2], (int)SkinLoader::THEME_MARGIN_MAX);

	const StyleBox &bad = bench.skin.get_stylebox(GUI::SB_BUTTON_FOCUS);
	// An image of 0 by 0 counts as a failed load, so the box holds -1 and adds nothing to the
	// bitmap count.
	EXPECT_EQ(bad.bitmap, -1);
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps + 3); // box via cache, pic, huge

	// everything draws, nothing is negative
	for (int id = 0; id < bench.skin.get_stylebox_count(); id++) {
		const StyleBox &sb = bench.skin.get_stylebox(id);
		GUI::Point min = bench.painter.get_stylebox_min_size(sb, true);
		EXPECT_GE(min.x, 0) << id;
		EXPECT_GE(min.y, 0) << id;
		bench.painter.draw_stylebox(sb, GUI::Point(0, 0), GUI::Point(40, 20));
		// 3 by 3 is smaller than the borders of the bitmap boxes, 2 + 2 for pic and 8 for huge, so
		// the middle part has no room left. The drawing has no expectation of its own; it only has
		// to come through.
		bench.painter.draw_stylebox(sb, GUI::Point(0, 0), GUI::Point(3, 3));
	}
}

// A theme whose skin.cfg, font descriptions or bitmaps are a FIFO nobody
// writes, a link to /dev/zero or a bitmap file too long once hung the
// start: each is reported and left out, the rest of the theme loads.
TEST_F(LoaderTest, AFifoOrDeviceInAThemeIsReportedAndLeftOut) {
	std::vector<Color> px(8 * 6, Color(10, 20, 30));
	dir.write("t/box.bmp", bmp_24bit(8, 6, px));
	dir.write("t/huge.bmp", "");
	// truncate() extends the empty file to one byte over the limit without the test writing that
	// much data.
	ASSERT_EQ(truncate(dir.file("t/huge.bmp").c_str(), (off_t)SkinLoader::BITMAP_FILE_MAX + 1), 0);
	// Opening a FIFO for plain reading waits until a writer appears, and /dev/zero never reaches
	// an end, so a loader that just opened and read them would not return.
	ASSERT_EQ(mkfifo(dir.file("t/fifo.bmp").c_str(), 0600), 0);
	ASSERT_EQ(mkfifo(dir.file("t/fifo.fnt").c_str(), 0600), 0);
	ASSERT_EQ(symlink("/dev/zero", dir.file("t/zero.bmp").c_str()), 0);
	ASSERT_EQ(symlink("/dev/zero", dir.file("t/zero.fnt").c_str()), 0);
	theme("t", "[bitmap_list]\nupdown=fifo.bmp\nwindowbutton_close=zero.bmp\nwindowbutton_maximize=huge.bmp\n"
			   "slider_grabber_h=box.bmp\n[font_list]\nlabel=fifo.fnt\nbutton=zero.fnt\n");
	dir.make_dir("u");
	ASSERT_EQ(mkfifo(dir.file("u/skin.cfg").c_str(), 0600), 0);
	dir.make_dir("v");
	ASSERT_EQ(symlink("/dev/zero", dir.file("v/skin.cfg").c_str()), 0);

	// The callback returns a different number for each failed check and 0 for success, so the
	// status compared at the end tells which step went wrong.
	int status = run_within(20, [&]() {
		std::string out = load("t");
		PLSkin fresh;
		// the entries keep their defaults
		for (int id : { GUI::BITMAP_UPDOWN, GUI::BITMAP_WINDOWBUTTON_CLOSE, GUI::BITMAP_WINDOWBUTTON_MAXIMIZE }) {
			if (bench.skin.get_bitmap(id) != fresh.get_bitmap(id))
				return 1;
		}
		// box.bmp stands after the three refused bitmaps in the same section, so a real ID here
		// shows that the loader went on reading.
		if (bench.skin.get_bitmap(GUI::BITMAP_SLIDER_GRABBER_H) <= 0)
			return 2;
		if (bench.skin.get_font(GUI::FONT_LABEL) != fresh.get_font(GUI::FONT_LABEL) ||
				bench.skin.get_font(GUI::FONT_BUTTON) != fresh.get_font(GUI::FONT_BUTTON))
			return 3;
		for (const char *name : { "fifo.bmp is no regular", "zero.bmp is no regular", "huge.bmp is larger than",
					 "fifo.fnt is no regular", "zero.fnt is no regular" }) {
			if (out.find(name) == std::string::npos)
				return 4;
		}
		for (const char *theme_name : { "u", "v" }) {
			out = load(theme_name);
			if (out.find("skin.cfg is no regular file") == std::string::npos)
				return 5;
			// Theme t had put a real bitmap in this entry, so after u the default can only come
			// from a reset.
			if (bench.skin.get_bitmap(GUI::BITMAP_SLIDER_GRABBER_H) != fresh.get_bitmap(GUI::BITMAP_SLIDER_GRABBER_H))
				return 6; // reset to the defaults, as for a missing skin.cfg
		}
		return 0;
	});
	EXPECT_EQ(status, 0);
}

// Every glyph names its bitmap and every widget its font: a refused file
// is opened and reported once per theme, not once per mention.
TEST_F(LoaderTest, ARefusedThemeFileIsReportedOnceHoweverOftenNamed) {
	// Both glyphs name the FIFO and two widgets name this font, while zero.fnt is named by three
	// widgets.
	dir.write("t/f.fnt", font_file("fifo.bmp"));
	ASSERT_EQ(mkfifo(dir.file("t/fifo.bmp").c_str(), 0600), 0);
	ASSERT_EQ(symlink("/dev/zero", dir.file("t/zero.fnt").c_str()), 0);
	theme("t", "[font_list]\nlabel=f.fnt\nbutton=f.fnt\nlist=zero.fnt\ntree=zero.fnt\ntabbar=zero.fnt\n");
	std::string out;
	int status = run_within(20, [&]() {
		out = load("t");
		auto count = [&](const std::string &p_text) {
			int n = 0;
			for (size_t at = out.find(p_text); at != std::string::npos; at = out.find(p_text, at + 1))
				n++;
			return n;
		};
		// Packs both counts into one number, tens for the FIFO and ones for zero.fnt. One report
		// of each gives 1 * 10 + 1 = 11; a report per mention of zero.fnt would end in 3.
		return count("fifo.bmp is no regular file") * 10 + count("zero.fnt is no regular file");
	});
	EXPECT_EQ(status, 11);
}

TEST_F(LoaderTest, NextThemeErasesThePreviousOne) {
	dir.write("a/glyphs.bmp", glyph_bmp());
	dir.write("a/f.fnt", font_file("glyphs.bmp"));
	dir.write("a/pic.bmp", bmp_24bit(4, 4, std::vector<Color>(16, Color(1, 1, 1))));
	theme("a", "[font_list]\nlabel=f.fnt\n[bitmap_list]\nupdown=pic.bmp\n"
			   "[stylebox]\nname=p\nmode=bitmap\nbitmaps=1,1,1,1,pic.bmp\n[stylebox_list]\nlist_normal=p\n"
			   "[color_list]\npattern_editor_bg=1,2,3\n");
	dir.write("b/glyphs.bmp", glyph_bmp());
	dir.write("b/g.fnt", font_file("glyphs.bmp", 9, 7));
	theme("b", "[font_list]\nbutton=g.fnt\n");

	load("a");
	FontID font_a = bench.skin.get_font(GUI::FONT_LABEL);
	BitmapID pic_a = bench.skin.get_bitmap(GUI::BITMAP_UPDOWN);
	ASSERT_GT(font_a, 0);
	ASSERT_GT(pic_a, 0);
	// The glyph image, the picture in the bitmap list, and a second copy of that picture loaded
	// for the style box.
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps + 3);

	load("b");
	EXPECT_EQ(bench.skin.get_font(GUI::FONT_LABEL), 0);
	// An entry the theme does not mention goes back to 0, which differs from the -1 of a bitmap
	// that could not be loaded.
	EXPECT_EQ(bench.skin.get_bitmap(GUI::BITMAP_UPDOWN), 0);
	EXPECT_TRUE(bench.skin.get_color(COLOR_PATTERN_EDITOR_BG) == Color(255, 255, 255));
	FontID font_b = bench.skin.get_font(GUI::FONT_BUTTON);
	ASSERT_GT(font_b, 0);
	// The height comes from the info section, not from the glyph cells, which are 13 high here as
	// well.
	EXPECT_EQ(bench.painter.get_font_height(font_b), 9);
	EXPECT_EQ(bench.fonts_in_use(), base_fonts + 1);
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps + 1);
}

TEST_F(LoaderTest, MissingSkinCfgLeavesEveryDefault) {
	dir.write("a/glyphs.bmp", glyph_bmp());
	dir.write("a/f.fnt", font_file("glyphs.bmp"));
	theme("a", "[font_list]\nlabel=f.fnt\n[color_list]\nvu_bg=9\n[constant_list]\nlist_spacing=40\n");
	load("a");
	dir.make_dir("empty");
	// A directory without skin.cfg is not reported at all, unlike one whose skin.cfg is no regular
	// file.
	EXPECT_EQ(load("empty"), "");

	PLSkin fresh;
	for (int i = 0; i < fresh.get_color_count(); i++)
		EXPECT_TRUE(bench.skin.get_color(i) == fresh.get_color(i)) << i;
	for (int i = 0; i < fresh.get_constant_count(); i++)
		EXPECT_EQ(bench.skin.get_constant(i), fresh.get_constant(i)) << i;
	for (int i = 0; i < fresh.get_font_count(); i++)
		EXPECT_EQ(bench.skin.get_font(i), fresh.get_font(i)) << i;
	for (int i = 0; i < fresh.get_bitmap_count(); i++)
		EXPECT_EQ(bench.skin.get_bitmap(i), fresh.get_bitmap(i)) << i;
	// Nothing in the empty theme replaces the font and image of theme a, so they must be released
	// by the load itself.
	EXPECT_EQ(bench.fonts_in_use(), base_fonts);
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps);
}

TEST_F(LoaderTest, TwentyThemeSwitchesLeakNothing) {
	// entries named twice leave their first font and image without a name
	for (const char *t : { "a", "b" }) {
		std::string d = t;
		dir.write(d + "/g1.bmp", glyph_bmp());
		dir.write(d + "/g2.bmp", glyph_bmp());
		dir.write(d + "/one.fnt", font_file("g1.bmp"));
		dir.write(d + "/two.fnt", font_file("g2.bmp"));
		dir.write(d + "/three.fnt", font_file("g1.bmp", 10, 8));
		dir.write(d + "/four.fnt", font_file("g2.bmp", 12, 9));
		dir.write(d + "/pic.bmp", bmp_24bit(4, 4, std::vector<Color>(16, Color(1, 1, 1))));
		dir.write(d + "/pic2.bmp", bmp_24bit(4, 4, std::vector<Color>(16, Color(2, 2, 2))));
		// Doubled keys make the loader open two resources for one entry, and the later line wins.
		// The record called unused loads a bitmap that no list entry refers to. All of these still
		// have to be released at the next load.
		theme(d, "[font_list]\nlabel=one.fnt\nlabel=two.fnt\nbutton=three.fnt\nbutton=four.fnt\n"
				 "[bitmap_list]\nupdown=pic.bmp\nupdown=pic2.bmp\n"
				 "[stylebox]\nname=p\nmode=bitmap\nbitmaps=1,1,1,1,pic.bmp\nbitmaps=1,1,1,1,pic2.bmp\n"
				 "[stylebox]\nname=unused\nbitmaps=1,1,1,1,pic.bmp\n"
				 "[stylebox_list]\nlist_normal=p\n");
	}
	for (int i = 0; i < 20; i++) {
		SCOPED_TRACE(i);
		load(i % 2 ? "b" : "a");
		ASSERT_GT(bench.skin.get_font(GUI::FONT_LABEL), 0);
		ASSERT_GT(bench.skin.get_font(GUI::FONT_BUTTON), 0);
		EXPECT_EQ(bench.painter.get_font_height(bench.skin.get_font(GUI::FONT_BUTTON)), 12);
		// All four fonts stay loaded, also one.fnt and three.fnt, which lost their entries to the
		// later lines.
		EXPECT_EQ(bench.fonts_in_use(), base_fonts + 4);
		// Two glyph images, each shared by two fonts, plus five pictures: pic and pic2 from the
		// bitmap list, both again for record p, and pic once more for the unused record.
		EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps + 2 + 5);
	}
	dir.make_dir("none");
	// A theme without skin.cfg loads nothing new, so the counts must fall back exactly to the
	// baselines.
	load("none");
	EXPECT_EQ(bench.fonts_in_use(), base_fonts);
	EXPECT_EQ(bench.bitmaps_in_use(), base_bitmaps);
}

TEST_F(LoaderTest, GlyphsOffTheImageAreCutOrSkipped) {
	dir.write("t/glyphs.bmp", glyph_bmp()); // 16 by 13
	// Code 65 starts at x 12 of 16, so 4 of its 8 columns remain. 66 lies wholly to the right of
	// the image, 67 has no width, 68 names an absent image, 69 is one number short, and 99999 does
	// not fit in 16 bits.
	dir.write("t/f.fnt", "[info]\nheight=13\nascent=11\n[characters]\n"
						 "65=12,0,8,13,glyphs.bmp\n66=40,0,8,13,glyphs.bmp\n67=0,0,0,13,glyphs.bmp\n"
						 "68=0,0,8,13,absent.bmp\n69=1,2,3,glyphs.bmp\n99999=0,0,8,13,glyphs.bmp\n");
	theme("t", "[font_list]\nlabel=f.fnt\n");
	load("t");
	FontID font = bench.skin.get_font(GUI::FONT_LABEL);
	ASSERT_GT(font, 0);
	EXPECT_EQ(bench.painter.get_char_width(font, 'A'), 4);
	// A skipped record must leave no glyph behind, and it must not keep the valid part of the font
	// from loading.
	for (char16_t c : { u'B', u'C', u'D', u'E' })
		EXPECT_FALSE(bench.painter.has_glyph(font, c)) << (int)c;
}

} // namespace
