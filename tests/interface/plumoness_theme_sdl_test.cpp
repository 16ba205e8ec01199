#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "gui/containers/box_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/label.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/text_edit.h"
#include "interface/interface_help.h"
#include "interface/main_vu.h"
#include "interface/playback_button.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/theme_fixture.h"

using GUI::Color;
using GUI::Point;

namespace {

const char *SKINS_DIR = PLUMO_SOURCE_DIR "/skins";

// Prints nothing but its section lines: no bitmap or font went missing.
TEST(PlumonessTheme, LoadsCompletely) {
	ThemeBench bench;
	int base_fonts = bench.fonts_in_use();
	bench.loader.set_base_dir(SKINS_DIR);
	testing::internal::CaptureStdout();
	bench.loader.load_theme("Plumoness");
	std::string out = testing::internal::GetCapturedStdout();
	std::string rest = out;
	for (size_t p; (p = rest.find("reading section: ")) != std::string::npos;)
		rest.erase(p, rest.find('\n', p) + 1 - p);
	EXPECT_EQ(rest, "") << out;
	EXPECT_NE(out.find("reading section: font_list"), std::string::npos);

	EXPECT_EQ(bench.fonts_in_use(), base_fonts + 2); // two faces, each read once
	FontID sans = bench.skin.get_font(GUI::FONT_LABEL);
	FontID mono = bench.skin.get_font(FONT_PATTERN_EDITOR);
	ASSERT_GT(sans, 0);
	ASSERT_GT(mono, 0);
	EXPECT_NE(sans, mono);
	// the grids place their text by blank widths: they need the fixed face
	for (int id : { FONT_PATTERN_EDITOR_ROWS, FONT_ORDERLIST, FONT_SAMPLETABLE })
		EXPECT_EQ(bench.skin.get_font(id), mono) << bench.skin.get_font_name(id);
	for (int id = 0; id < bench.skin.get_font_count(); id++) {
		if (bench.skin.get_font_name(id)) {
			EXPECT_GT(bench.skin.get_font(id), 0) << bench.skin.get_font_name(id);
		}
	}
	// ASCII, Latin-1 and Latin Extended-A: every printable character has a
	// glyph of its own in both faces
	const struct {
		char16_t first, last;
	} ranges[] = { { 32, 126 }, { 0xA0, 0xFF }, { 0x100, 0x17F } };
	for (const auto &r : ranges) {
		for (char16_t c = r.first; c <= r.last; c++) {
			EXPECT_TRUE(bench.painter.has_glyph(sans, c)) << (int)c;
			EXPECT_TRUE(bench.painter.has_glyph(mono, c)) << (int)c;
			EXPECT_GT(bench.painter.get_char_width(sans, c), 0) << (int)c;
			EXPECT_EQ(bench.painter.get_char_width(mono, c), 6) << (int)c;
		}
	}
	EXPECT_FALSE(bench.painter.has_glyph(sans, 0x180));
	EXPECT_EQ(bench.painter.get_font_height(sans), 11);
	EXPECT_TRUE(bench.skin.get_stylebox(GUI::SB_BUTTON_NORMAL).color_center == Color(250, 248, 250));
	EXPECT_TRUE(bench.skin.get_color(COLOR_VU_MAX) == Color(200, 70, 140));
	EXPECT_EQ(bench.skin.get_constant(C_PLAYBACK_BUTTON_ARROW_SIZE), 11);
}

// The command list is laid out in columns of blanks: in the theme it is
// drawn in the fixed-width face, so every key text starts at one x.
TEST(PlumonessTheme, TheHelpCommandListsColumnsLineUp) {
	ThemeBench bench;
	bench.loader.set_base_dir(SKINS_DIR);
	testing::internal::CaptureStdout();
	bench.loader.load_theme("Plumoness");
	testing::internal::GetCapturedStdout();
	InterfaceHelp *help = new InterfaceHelp(&bench.window, InterfaceHelp::KIND_COMMAND_LIST);
	GUI::TextEdit *text = help->get_text_edit();
	FontID face = text->get_font(GUI::FONT_TEXT_EDIT);
	EXPECT_EQ(face, bench.skin.get_font(FONT_PATTERN_EDITOR));
	EXPECT_NE(face, bench.skin.get_font(GUI::FONT_TEXT_EDIT));

	// the key lines: three blanks, the key, blanks up to the text column
	const int text_column = 19;
	std::set<int> starts;
	int key_lines = 0;
	for (int i = 0; i < text->get_line_count(); i++) {
		GUI::String line = text->get_line(i);
		if (line.length() <= text_column || line.substr(0, 3) != "   " || line[text_column - 1] != ' ' || line[text_column] == ' ')
			continue;
		starts.insert(bench.painter.get_text_width(face, line.substr(0, text_column)));
		key_lines++;
	}
	EXPECT_GT(key_lines, 50);
	EXPECT_EQ(starts.size(), 1u);

	// the skin notes keep the theme's text face
	InterfaceHelp *skins = new InterfaceHelp(&bench.window, InterfaceHelp::KIND_SKINS);
	EXPECT_EQ(skins->get_text_edit()->get_font(GUI::FONT_TEXT_EDIT), bench.skin.get_font(GUI::FONT_TEXT_EDIT));
}

// A small screen of widgets in a theme (none: the built-in look).
struct Showcase {
	WidgetHarness h;
	FileAccess file;
	ConfigFile config;
	SkinLoader loader;
	MainVU *vu;
	GUI::Label *title;

	// p_theme null: the built-in look
	explicit Showcase(const char *p_theme, const std::string &p_base = SKINS_DIR, const Point &p_size = Point(420, 150)) :
			h(WidgetHarness::PAINTER_SURFACE, p_size, new PLSkin), config(&file), loader(&config, h.window) {
		if (!FileAccessWrapper::create_func)
			FileAccess::make_default();
		if (p_theme) {
			loader.set_base_dir(text_of(p_base));
			testing::internal::CaptureStdout();
			loader.load_theme(p_theme);
			testing::internal::GetCapturedStdout();
		}
		GUI::VBoxContainer *root = new GUI::VBoxContainer;
		title = new GUI::Label("Plumo tracker: Song \"untitled\" - 125 BPM, speed 6");
		root->add_frame(title);
		GUI::HBoxContainer *transport = new GUI::HBoxContainer;
		for (int t = 0; t < 6; t++)
			transport->add_frame(new PlaybackButton(t, false));
		vu = new MainVU;
		transport->add_frame(vu, 1);
		root->add_frame(transport);
		GUI::HBoxContainer *row = new GUI::HBoxContainer;
		row->add_frame(new GUI::Button("Open..."));
		row->add_frame(new GUI::Button("Save As"));
		row->add_frame(new GUI::CheckButton("Follow song"));
		root->add_frame(row);
		GUI::TabBar *tabs = new GUI::TabBar;
		tabs->add_tab("Patterns");
		tabs->add_tab("Samples");
		tabs->add_tab("Instruments");
		tabs->add_tab("Variables");
		root->add_frame(tabs);
		root->add_frame(new GUI::Label("0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
		root->add_frame(new GUI::Label("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"));
		h.set_root(root);
		vu->set_peaks(700, 420);
		h.settle();
		h.redraw_all();
		root_frame = root;
	}

	GUI::Frame *root_frame = nullptr;

	void save(const std::string &p_name) {
		const char *dir = getenv("PLUMO_SCREENSHOT_DIR");
		if (dir && *dir)
			SDL_SaveBMP(h.get_surface(), (std::string(dir) + "/" + p_name).c_str());
	}
};

TEST(PlumonessTheme, DrawsTheWidgetsInItsColours) {
	Showcase plain(nullptr);
	plain.save("builtin.bmp");
	Showcase themed("Plumoness");
	themed.save("plumoness.bmp");

	// the root background and the title's ink come from the theme
	EXPECT_EQ(themed.h.pixel(themed.h.window->get_size().x - 2, themed.h.window->get_size().y - 2), Color(234, 229, 236));
	GUI::Rect title = themed.h.frame_rect(themed.title);
	EXPECT_GT(themed.h.count_pixels(title, Color(48, 36, 52)), 100);
	// the meter shows both levels in the theme's shades
	GUI::Rect vu = themed.h.frame_rect(themed.vu);
	EXPECT_TRUE(themed.h.pixel(vu.x, vu.y) == Color(120, 200, 150));
	EXPECT_TRUE(themed.h.pixel(vu.x + vu.w - 1, vu.y) == Color(40, 28, 44));
}

// Fonts without size, empty images, missing files, margins far too large:
// the look falls back or is cut, and every widget still lays out and draws.
TEST(PlumonessTheme, BrokenThemeStillDraws) {
	TempDir dir;
	dir.write("broken/empty.bmp", bmp_24bit(0, 0, {}));
	dir.write("broken/flat.fnt", "[info]\nheight=0\nascent=0\n[characters]\n65=0,0,8,13,empty.bmp\n");
	dir.write("broken/short.fnt", "[info]\nheight=11\nascent=0\n[characters]\n65=0,0,8,13,empty.bmp\n");
	dir.write("broken/skin.cfg",
			"[stylebox]\nname=wide\nmode=flat\nflat_margin=2147483647\nmargins=99999999999,99999999999,99999999999,99999999999\n"
			"[stylebox]\nname=pic\nmode=bitmap\nbitmaps=999999,999999,999999,999999,empty.bmp\n"
			"[stylebox_list]\nbutton_normal=wide\nbutton_pressed=pic\nplayback_button_normal=wide\n"
			"tabbar_tab=pic\ncheckbutton_unchecked=wide\n"
			"[font_list]\nlabel=flat.fnt\nbutton=short.fnt\ntabbar=missing.fnt\n"
			"[bitmap_list]\nupdown=empty.bmp\n");
	Showcase broken("broken", dir.get_path(), Point(800, 360));
	EXPECT_EQ(broken.h.skin->get_font(GUI::FONT_LABEL), 0);
	EXPECT_EQ(broken.h.skin->get_font(GUI::FONT_BUTTON), 0);
	EXPECT_EQ(broken.h.skin->get_bitmap(GUI::BITMAP_UPDOWN), 0);
	EXPECT_EQ(broken.h.skin->get_stylebox(GUI::SB_BUTTON_PRESSED).bitmap, -1);
	EXPECT_EQ(broken.h.skin->get_stylebox(GUI::SB_BUTTON_NORMAL).margins[0], (int)SkinLoader::THEME_MARGIN_MAX);
	GUI::Point min = broken.root_frame->get_minimum_size();
	EXPECT_GT(min.x, 0);
	EXPECT_GT(min.y, 0);
	EXPECT_LT(min.x, 100000);
	EXPECT_LT(min.y, 100000);
	broken.save("broken.bmp");
}

} // namespace
