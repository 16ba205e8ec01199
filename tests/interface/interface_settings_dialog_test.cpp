#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "editing/key_bindings.h"
#include "gui/base/file_system.h"
#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/message_box.h"
#include "interface/interface_settings_dialog.h"
#include "interface/pl_skin.h"
#include "interface/skin_loader.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/dialog_bench.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/theme_fixture.h"

namespace {

const GUI::Point WINDOWED(640, 480);

std::string text(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

std::vector<std::string> items(GUI::ComboBox *p_combo) {
	std::vector<std::string> out;
	for (int i = 0; i < p_combo->get_string_count(); i++)
		out.push_back(text(p_combo->get_string(i)));
	return out;
}

std::string theme_cfg(const std::string &p_vu_bg) {
	return "[color_list]\nvu_bg=" + p_vu_bg + "\n";
}

struct IntervalLog : public GUI::SignalTarget {
	std::vector<int> values;
	void changed(int p_ms) { values.push_back(p_ms); }
};

// The dialog on a painter with three fullscreen modes, with the file and
// folder services installed as main installs them.
struct InterfaceSettingsTest : public ::testing::Test {
	FileAccessWrapper *(*saved_file_func)() = nullptr;
	GUI::FileSystem *(*saved_fs_func)() = nullptr;
	DialogBench bench;
	ConfigBench cfg;
	TempDir user;
	TempDir local;
	InterfaceSettingsDialog *dialog = nullptr;

	void SetUp() override {
		saved_file_func = FileAccessWrapper::create_func;
		saved_fs_func = GUI::FileSystem::instance_func;
		FileAccess::make_default();
		GUI::FileSystemPosix::make_default();
		bench.painter.modes = { GUI::Point(1280, 1024), GUI::Point(1024, 768), GUI::Point(800, 600) };
		dialog = new InterfaceSettingsDialog(&bench.window, &cfg.config);
	}
	void TearDown() override {
		FileAccessWrapper::create_func = saved_file_func;
		GUI::FileSystem::instance_func = saved_fs_func;
	}

	bool load(const std::string &p_text) {
		testing::internal::CaptureStdout();
		bool ok = cfg.load(p_text);
		testing::internal::GetCapturedStdout();
		return ok;
	}
	void add_dirs() {
		dialog->add_user_theme_dir(text_of(user.get_path()));
		dialog->add_local_theme_dir(text_of(local.get_path()));
	}
	GUI::Color vu_bg() const { return bench.skin.get_color(COLOR_VU_BG); }
};

TEST_F(InterfaceSettingsTest, BuiltWithTheModesOfThePainter) {
	EXPECT_EQ(dialog->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(items(dialog->get_mode_combo()), (std::vector<std::string>{ "1280x1024", "1024x768", "800x600" }));
	EXPECT_FALSE(dialog->get_enabled_check()->is_checked());
	GUI::RangeBase *interval = dialog->get_interval_spin()->get_range();
	EXPECT_EQ(interval->get_min(), 20);
	EXPECT_EQ(interval->get_max(), 500);
	EXPECT_EQ(interval->get_value(), 60);
	EXPECT_EQ(dialog->get_theme_combo()->get_string_count(), 0);

	// "Enabled" starts as the display is
	bench.painter.fullscreen = true;
	InterfaceSettingsDialog *second = new InterfaceSettingsDialog(&bench.window, &cfg.config);
	EXPECT_TRUE(second->get_enabled_check()->is_checked());
	delete second;
}

TEST_F(InterfaceSettingsTest, NearestModeKeepsTheFirstOfEqualDistances) {
	struct Case {
		GUI::Point size;
		std::vector<GUI::Point> modes;
		int index;
	};
	const std::vector<Case> cases = {
		{ { 1000, 700 }, { { 1280, 1024 }, { 1024, 768 }, { 800, 600 } }, 1 },
		{ { 0, 0 }, { { 1280, 1024 }, { 1024, 768 }, { 800, 600 } }, 2 },
		{ { 900, 600 }, { { 1000, 600 }, { 800, 600 } }, 0 },
		{ { 900, 600 }, { { 800, 600 }, { 1000, 600 } }, 0 },
		{ { 640, 480 }, {}, -1 },
		// sizes far beyond any screen still find the nearest mode
		{ { 2147483647, 2147483647 }, { { 800, 600 }, { 1280, 1024 } }, 1 },
		{ { -2147483647 - 1, -2147483647 - 1 }, { { 1280, 1024 }, { 800, 600 } }, 1 },
	};
	for (const Case &c : cases) {
		bench.painter.modes = c.modes;
		EXPECT_EQ(dialog->find_nearest_mode(c.size), c.index) << c.size.x << "x" << c.size.y;
	}
}

TEST_F(InterfaceSettingsTest, SectionReadAndWrittenBack) {
	ASSERT_TRUE(load("; settings\n[Interface]\nfullscreen_width=1000.9 \nfullscreen_height=700 ; rows\nfullscreen=TRUE\nother=1\n"));
	EXPECT_EQ(dialog->get_mode_combo()->get_selected(), 1);
	EXPECT_FALSE(dialog->get_enabled_check()->is_checked());
	EXPECT_TRUE(bench.painter.switches.empty());
	EXPECT_EQ(cfg.save(),
			"\n[Interface]\n\n"
			"fullscreen_width=1024 \n"
			"fullscreen_height=768 \n"
			"fullscreen=false \n");
}

// A side that no display mode can have reads as no size (0), as when the
// file has none, and is reported; the largest side a mode may have is kept.
TEST_F(InterfaceSettingsTest, SizesNoModeCanHaveCountAsNoSize) {
	const struct {
		const char *width, *height;
		int selected;
		int reports;
	} cases[] = {
		{ "99999999999999", "99999999999999", 2, 2 },
		{ "-1024", "768", 2, 1 },
		{ "1280", "-1", 2, 1 }, // 1280 x 0 lies nearest to 800 x 600
		{ "wide", "768", 2, 1 },
		{ "65535", "65535", 0, 0 },
	};
	for (const auto &c : cases) {
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(std::string("[Interface]\nfullscreen_width=") + c.width + "\nfullscreen_height=" + c.height + "\n"));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(dialog->get_mode_combo()->get_selected(), c.selected) << c.width << "x" << c.height;
		size_t reports = 0;
		for (size_t at = out.find("is out of range"); at != std::string::npos; at = out.find("is out of range", at + 1))
			reports++;
		EXPECT_EQ(reports, (size_t)c.reports) << out;
	}
}

TEST_F(InterfaceSettingsTest, MissingSizeSelectsTheSmallestMode) {
	ASSERT_TRUE(load("[Interface]\nfullscreen=false\n"));
	EXPECT_EQ(dialog->get_mode_combo()->get_selected(), 2);
	std::string saved = cfg.save();
	EXPECT_NE(saved.find("fullscreen_width=800 \nfullscreen_height=600 \n"), std::string::npos);
}

TEST_F(InterfaceSettingsTest, WithoutModesNothingSwitchesAndZeroIsSaved) {
	bench.painter.modes.clear();
	InterfaceSettingsDialog *bare = new InterfaceSettingsDialog(&bench.window, &cfg.config);
	delete dialog;
	dialog = bare;
	ASSERT_TRUE(load("[Interface]\nfullscreen_width=800\nfullscreen_height=600\nfullscreen=true\n"));
	EXPECT_FALSE(bench.painter.fullscreen);
	EXPECT_EQ(dialog->get_mode_combo()->get_selected(), -1);
	EXPECT_EQ(cfg.save(), "\n[Interface]\n\nfullscreen_width=0 \nfullscreen_height=0 \nfullscreen=true \n");
}

TEST_F(InterfaceSettingsTest, StoredFullscreenStartsInTheNearestModeAndEnabledGoesBack) {
	ASSERT_TRUE(load("[Interface]\nfullscreen_width=1000\nfullscreen_height=700\nfullscreen=true\n"));
	EXPECT_TRUE(bench.painter.fullscreen);
	EXPECT_EQ(bench.painter.switches.back(), 1);
	EXPECT_TRUE(bench.window.get_size() == GUI::Point(1024, 768));
	EXPECT_GT(bench.painter.flushes, 0);
	EXPECT_NE(cfg.save().find("fullscreen=true \n"), std::string::npos);

	// another mode takes effect at once while enabled
	dialog->show();
	bench.settle();
	bench.choose(dialog->get_mode_combo(), 0);
	EXPECT_EQ(bench.painter.switches.back(), 0);
	EXPECT_TRUE(bench.window.get_size() == GUI::Point(1280, 1024));

	// unchecking returns to the size from before fullscreen
	bench.click(dialog->get_enabled_check());
	EXPECT_FALSE(bench.painter.fullscreen);
	EXPECT_EQ(bench.painter.switches.back(), -1);
	EXPECT_TRUE(bench.window.get_size() == WINDOWED);

	// a mode chosen while disabled waits
	size_t switches = bench.painter.switches.size();
	bench.choose(dialog->get_mode_combo(), 2);
	EXPECT_EQ(bench.painter.switches.size(), switches);
	bench.click(dialog->get_enabled_check());
	EXPECT_EQ(bench.painter.switches.back(), 2);
}

TEST_F(InterfaceSettingsTest, TheToggleKeyWorksWhereverTheFocusIs) {
	KeyBindList binds;
	const int toggle = KEY_F11 | KEY_MASK_ALT;
	KeyBindList::set_bind_code(KB_DISPLAY_TOGGLE_FULLSCREEN, toggle);
	KeyBindList::set_bind_code(KB_PLUMOTRACKER_QUIT, KEY_F10);
	dialog->get_mode_combo()->select(1);

	bench.window.key(0, KEY_F11, true, false, KEY_MASK_ALT);
	EXPECT_TRUE(bench.painter.fullscreen);
	EXPECT_TRUE(dialog->get_enabled_check()->is_checked());
	bench.window.key(0, KEY_F11, false, false, KEY_MASK_ALT); // releases do nothing
	EXPECT_TRUE(bench.painter.fullscreen);
	bench.window.key(0, KEY_F11, true, true, KEY_MASK_ALT); // repeats count
	EXPECT_FALSE(bench.painter.fullscreen);
	EXPECT_FALSE(dialog->get_enabled_check()->is_checked());

	bench.window.key(0, KEY_F11, true, false, 0); // without the modifier: no action
	bench.window.key(0, KEY_F10, true, false, 0); // another action
	EXPECT_FALSE(bench.painter.fullscreen);
	EXPECT_EQ(bench.painter.switches.size(), 2u);
}

TEST_F(InterfaceSettingsTest, IntervalChangesAreSentAndNotSaved) {
	IntervalLog log;
	dialog->indicator_interval_changed.connect(&log, &IntervalLog::changed);
	dialog->get_interval_spin()->get_range()->set_value(250);
	dialog->get_interval_spin()->get_range()->set_value(9);
	EXPECT_EQ(log.values, (std::vector<int>{ 250, 20 }));
	EXPECT_EQ(cfg.save().find("interval"), std::string::npos);
}

TEST_F(InterfaceSettingsTest, ThemeListIsTheSortedUnionOfBothFolders) {
	user.write("Plumoness/skin.cfg", theme_cfg("10,20,30"));
	user.write("beta/skin.cfg", theme_cfg("1"));
	user.write("notes.txt", "not a theme");
	local.write("Plumoness/skin.cfg", theme_cfg("200"));
	local.write("alpha/skin.cfg", theme_cfg("2"));
	local.write("Alpha/skin.cfg", theme_cfg("3"));
	local.make_dir("empty");
	add_dirs();

	std::vector<std::string> list = items(dialog->get_theme_combo());
	ASSERT_EQ(list.size(), 5u);
	// names differing in case only are two items, next to each other
	EXPECT_TRUE((list[0] == "Alpha" && list[1] == "alpha") || (list[0] == "alpha" && list[1] == "Alpha"));
	EXPECT_EQ(list[2], "beta");
	EXPECT_EQ(list[3], "empty");
	EXPECT_EQ(list[4], "Plumoness");
	EXPECT_EQ(text(dialog->get_user_theme_dir()), user.get_path());
	EXPECT_EQ(text(dialog->get_local_theme_dir()), local.get_path());

	// a theme in both folders comes from the user's, and its key counts in
	// any section
	int flushes = bench.painter.flushes;
	ASSERT_TRUE(load("[SoftwareMixer]\ntheme=Plumoness\n"));
	EXPECT_TRUE(vu_bg() == GUI::Color(10, 20, 30));
	EXPECT_EQ(text(dialog->get_theme_name()), "Plumoness");
	EXPECT_EQ(dialog->get_theme_combo()->get_selected(), 4);
	EXPECT_GT(bench.painter.flushes, flushes);
	EXPECT_NE(cfg.save().find("fullscreen=false \ntheme=Plumoness \n"), std::string::npos);

	// a theme only in the local folder comes from there
	dialog->show();
	bench.settle();
	bench.choose(dialog->get_theme_combo(), 0);
	bench.click(dialog->get_load_button());
	GUI::Color expected = list[0] == "alpha" ? GUI::Color(2, 2, 2) : GUI::Color(3, 3, 3);
	EXPECT_TRUE(vu_bg() == expected);
	EXPECT_EQ(text(dialog->get_theme_name()), list[0]);

	// no theme of that name, or a folder without "skin.cfg": nothing changes
	dialog->load_theme("missing");
	dialog->load_theme("empty");
	EXPECT_TRUE(vu_bg() == expected);
	EXPECT_EQ(text(dialog->get_theme_name()), list[0]);
}

// The themes installed with the tracker are listed with the others and
// looked in last: the same name in the user's or the local folder wins.
TEST_F(InterfaceSettingsTest, InstalledThemesAreListedAndLookedInLast) {
	TempDir installed;
	installed.write("Plumoness/skin.cfg", theme_cfg("7"));
	installed.write("extra/skin.cfg", theme_cfg("8"));
	local.write("Plumoness/skin.cfg", theme_cfg("200"));
	add_dirs();
	dialog->add_installed_theme_dir(text_of(installed.get_path()));
	dialog->add_installed_theme_dir(GUI::String()); // none found: nothing changes
	EXPECT_EQ(text(dialog->get_installed_theme_dir()), installed.get_path());
	EXPECT_EQ(items(dialog->get_theme_combo()), (std::vector<std::string>{ "extra", "Plumoness" }));

	dialog->load_theme("extra");
	EXPECT_TRUE(vu_bg() == GUI::Color(8, 8, 8));
	dialog->load_theme("Plumoness");
	EXPECT_TRUE(vu_bg() == GUI::Color(200, 200, 200));
}

TEST_F(InterfaceSettingsTest, AFolderThatCannotBeEnteredAddsNothing) {
	local.write("Plumoness/skin.cfg", theme_cfg("200"));
	dialog->add_user_theme_dir(text_of(user.file("missing")));
	dialog->add_local_theme_dir(text_of(local.get_path()));
	EXPECT_TRUE(dialog->get_user_theme_dir().empty());
	EXPECT_EQ(items(dialog->get_theme_combo()), (std::vector<std::string>{ "Plumoness" }));
	dialog->load_theme("Plumoness");
	EXPECT_TRUE(vu_bg() == GUI::Color(200, 200, 200));
}

TEST_F(InterfaceSettingsTest, WithoutAThemeKeyNoThemeLoadsOrIsSaved) {
	user.write("Plumoness/skin.cfg", theme_cfg("10,20,30"));
	add_dirs();
	GUI::Color before = vu_bg();
	ASSERT_TRUE(load("[Interface]\nfullscreen=false\n"));
	EXPECT_TRUE(vu_bg() == before);
	EXPECT_TRUE(dialog->get_theme_name().empty());
	EXPECT_EQ(cfg.save().find("theme"), std::string::npos);
}

} // namespace

namespace {

// The whole main window, for what a theme does to its size.
struct ThemeRefusalTest : public ::testing::Test {
	GUI::FileSystem *(*saved_fs_func)() = nullptr;
	FileAccessWrapper *(*saved_file_func)() = nullptr;
	MainWindowBench bench;
	TempDir themes;
	InterfaceSettingsDialog *settings = nullptr;

	void SetUp() override {
		saved_file_func = FileAccessWrapper::create_func;
		saved_fs_func = GUI::FileSystem::instance_func;
		FileAccess::make_default();
		GUI::FileSystemPosix::make_default();
		settings = bench.ui->get_interface_settings_dialog();
		// the margins of the grey window of old are bounded now: it fits
		themes.write("wide/skin.cfg", "[constant_list]\nlabel_margin=-100000\nbutton_extra_margin=99999\n");
		// letters 120 pixels high leave no room
		themes.write("tall/glyph.bmp", bmp_8bit(8, 120, std::vector<unsigned char>(8 * 120, 255)));
		themes.write("tall/tall.fnt", "[info]\nheight=120\nascent=100\n[characters]\n65=0,0,8,120,glyph.bmp\n");
		themes.write("tall/skin.cfg", "[font_list]\nlabel=tall.fnt\nbutton=tall.fnt\nmenubox=tall.fnt\ntabbar=tall.fnt\n");
		themes.write("plum/skin.cfg", "[color_list]\nvu_bg=1,2,3\n[constant_list]\nlabel_margin=4\n");
		settings->add_local_theme_dir(text_of(PLUMO_SOURCE_DIR "/skins"));
		settings->add_user_theme_dir(text_of(themes.get_path()));
	}
	void TearDown() override {
		FileAccessWrapper::create_func = saved_file_func;
		GUI::FileSystem::instance_func = saved_fs_func;
	}
	void load(const char *p_name) {
		testing::internal::CaptureStdout();
		settings->load_theme(p_name);
		testing::internal::GetCapturedStdout();
		bench.h.settle();
	}
	GUI::Point needed() { return bench.h.window->get_root_frame()->get_minimum_size(); }
};

} // namespace

// The tracker's own theme and the built-in look leave the window usable.
TEST_F(ThemeRefusalTest, TheTrackersThemesFitTheWindow) {
	EXPECT_LE(needed().x, (int)InterfaceSettingsDialog::USABLE_WIDTH);
	EXPECT_LE(needed().y, (int)InterfaceSettingsDialog::USABLE_HEIGHT);
	load("Plumoness");
	EXPECT_EQ(text(settings->get_theme_name()), "Plumoness");
	EXPECT_FALSE(settings->get_refusal_box()->is_visible());
	EXPECT_LE(needed().x, (int)InterfaceSettingsDialog::USABLE_WIDTH);
	EXPECT_LE(needed().y, (int)InterfaceSettingsDialog::USABLE_HEIGHT);
}

// label_margin=-100000 used to give a grey window that was saved as the
// theme and came back at every start: constants are bounded, and a theme
// whose window still does not fit is refused with a message; the theme
// before stays, and it is the one that is saved.
TEST_F(ThemeRefusalTest, AThemeThatLeavesNoUsableWindowIsRefused) {
	load("plum");
	ASSERT_EQ(text(settings->get_theme_name()), "plum");

	load("wide");
	EXPECT_EQ(text(settings->get_theme_name()), "wide");
	EXPECT_EQ(bench.h.skin->get_constant(GUI::C_LABEL_MARGIN), (int)SkinLoader::get_constant_limit(GUI::C_LABEL_MARGIN));
	EXPECT_LE(needed().x, (int)InterfaceSettingsDialog::USABLE_WIDTH);
	EXPECT_LE(needed().y, (int)InterfaceSettingsDialog::USABLE_HEIGHT);
	EXPECT_FALSE(settings->get_refusal_box()->is_visible());

	load("plum");
	load("tall");
	EXPECT_EQ(text(settings->get_theme_name()), "plum");
	GUI::ComboBox *list = settings->get_theme_combo();
	EXPECT_EQ(text(list->get_string(list->get_selected())), "plum");
	EXPECT_EQ(bench.h.skin->get_constant(GUI::C_LABEL_MARGIN), 4);
	EXPECT_TRUE(bench.h.skin->get_color(COLOR_VU_BG) == GUI::Color(1, 2, 3));
	ASSERT_TRUE(settings->get_refusal_box()->is_visible());
	std::string message = text(settings->get_refusal_box()->label->get_text());
	EXPECT_NE(message.find("\"tall\""), std::string::npos) << message;
	EXPECT_NE(message.find("750x550"), std::string::npos) << message;
	EXPECT_LE(needed().y, (int)InterfaceSettingsDialog::USABLE_HEIGHT);

	// with no theme before, the built-in look stays
	MainWindowBench fresh;
	InterfaceSettingsDialog *first = fresh.ui->get_interface_settings_dialog();
	first->add_user_theme_dir(text_of(themes.get_path()));
	PLSkin defaults;
	testing::internal::CaptureStdout();
	first->load_theme("tall");
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(first->get_theme_name().empty());
	EXPECT_EQ(fresh.h.skin->get_constant(GUI::C_LABEL_MARGIN), defaults.get_constant(GUI::C_LABEL_MARGIN));
	EXPECT_TRUE(first->get_refusal_box()->is_visible());
}

// A refused theme named in the configuration at start-up, with no theme in
// use yet: the tracker's own theme takes its place (not the grey look, which
// would stay at every later start), the message says why.
TEST_F(ThemeRefusalTest, ARefusedThemeFromTheConfigurationLeavesTheTrackersOwn) {
	MainWindowBench fresh;
	InterfaceSettingsDialog *first = fresh.ui->get_interface_settings_dialog();
	first->add_user_theme_dir(text_of(themes.get_path()));
	first->add_local_theme_dir(text_of(PLUMO_SOURCE_DIR "/skins"));
	testing::internal::CaptureStdout();
	fresh.tracker.get_config()->entry_signal.call("Interface", "theme", "tall");
	testing::internal::GetCapturedStdout();
	fresh.h.settle();
	EXPECT_EQ(text(first->get_theme_name()), "Plumoness");
	GUI::ComboBox *list = first->get_theme_combo();
	EXPECT_EQ(text(list->get_string(list->get_selected())), "Plumoness");
	ASSERT_TRUE(first->get_refusal_box()->is_visible());
	EXPECT_NE(text(first->get_refusal_box()->label->get_text()).find("\"tall\""), std::string::npos);
	GUI::Point size = fresh.h.window->get_root_frame()->get_minimum_size();
	EXPECT_LE(size.y, (int)InterfaceSettingsDialog::USABLE_HEIGHT);
}
