/*
 * Checks the text and the layout of the help window by building real windows in a widget harness
 * and looking into their frame trees. The first two tests share a fixture with a 640x480 screen
 * and read the text without showing the window. The last test needs several screen sizes, so it
 * makes its own harness for each case, then shows the window and lets it settle before measuring.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/base/file_system.h"
#include "gui/base/keyboard.h"
#include "gui/containers/box_container.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/text_edit.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_top.h"
#include "interface/interface_help.h"
#include "tests/gui/frame_find.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/temp_dir.h"

using GUI::Point;

namespace {

struct HelpFixture : public ::testing::Test {
	WidgetHarness h{ WidgetHarness::PAINTER_SURFACE, Point(640, 480) };

	GUI::TextEdit *text_of_window(InterfaceHelp *p_help) {
		return find_frame<GUI::TextEdit>(p_help->get_root_frame());
	}
	GUI::ScrollBar *scroll_of_window(InterfaceHelp *p_help) {
		return find_frame<GUI::ScrollBar>(p_help->get_root_frame());
	}
	// A negative index counts from the end, so -1 is the last line: with 20 lines it becomes 19.
	// The result is UTF-8, to compare with plain literals.
	std::string line(GUI::TextEdit *p_text, int p_index) {
		if (p_index < 0)
			p_index += p_text->get_line_count();
		return utf8_of(p_text->get_line(p_index));
	}
};

} // namespace

TEST_F(HelpFixture, CommandListHoldsTheWholeTextFromTitleToGlobalKeys) {
	InterfaceHelp *help = new InterfaceHelp(h.window, InterfaceHelp::KIND_COMMAND_LIST);
	EXPECT_FALSE(help->is_visible());
	EXPECT_EQ(help->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(help->get_placement(), GUI::Window::PLACEMENT_THREE_QUARTERS);
	GUI::WindowBox *box = dynamic_cast<GUI::WindowBox *>(help->get_root_frame());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->get_window_top()->get_text(), "Help!");

	GUI::TextEdit *text = text_of_window(help);
	ASSERT_NE(text, nullptr);
	// The widget must hold the source text unchanged; the line checks below then pin both ends of
	// it, including the empty first and last lines.
	EXPECT_EQ(text->get_text(), InterfaceHelp::get_help_text(InterfaceHelp::KIND_COMMAND_LIST));
	EXPECT_EQ(line(text, 0), "");
	EXPECT_EQ(line(text, 1), "Pattern Edit:");
	EXPECT_EQ(line(text, 2), "-------------");
	EXPECT_EQ(line(text, 3), "(global keys at the end)");
	EXPECT_EQ(line(text, -2), "   F12             Song Variables & Message");
	EXPECT_EQ(line(text, -1), "");
	EXPECT_EQ(text->get_cursor_row(), 0);

	std::string all = utf8_of(text->get_text());
	EXPECT_GT(all.size(), 6500u);
	EXPECT_LT(all.size(), 7500u);
	// headings in their order, at their indents
	const char *const headings[] = {
		"\n Summary of Effects.\n", "\n  Volume Column effects.\n", "\n   Ax Fine volume slide up by x\n",
		"\n  General effects.\n", "\n   Axx Set song speed (hex)\n",
		"\n   Qxy Retrigger note every y ticks with volume modifier x\n     Values for x:\n       0: No volume change",
		"\n       7: *1/2               F: *2\n",
		"\n   S5x Set panbrello waveform to type x\n     Waveforms for commands S3x, S4x and S5x:\n       0: Sine wave\n",
		"\n   Zxx (0->7Fh) Frequency cutoff, (80h->8Fh) Q (Resonance)\n       (90h->FFh) Reverb send level.\n",
		"\n-=-=-=-=-=-=-=-=-=-=-=-=-=-<\n", "\n Default Pattern Edit Keys.\n",
		"\n   `               Note off (---) / Panning Toggle\n", "\n  Block Functions.\n",
		"\n 2*Alt-X           Wipe all effect data  (*)\n", "\n Playback Functions.\n",
		"\n-=-=-=-=-=-=-=-=-=-=-=-=-=-<\n", "\n Global Keys.\n",
	};
	size_t at = 0;
	// Each search starts one character past the start of the previous match, not past its end, so
	// the newline that closes one heading can also open the next. This also makes the second
	// separator line match a later place than the first. A missing heading leaves the position
	// alone, so the rest are still checked.
	for (const char *heading : headings) {
		size_t found = all.find(heading, at);
		EXPECT_NE(found, std::string::npos) << heading;
		if (found != std::string::npos)
			at = found + 1;
	}
}

// The skin notes name the folders this tracker reads, in their order, and
// no folder of another system; once the tracker knows them they end with
// the folders themselves.
TEST_F(HelpFixture, SkinNotesNameTheFoldersThatAreRead) {
	InterfaceHelp *skins = new InterfaceHelp(h.window, InterfaceHelp::KIND_SKINS);
	GUI::TextEdit *text = text_of_window(skins);
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(line(text, 0), "");
	EXPECT_EQ(line(text, 1), "Installing Skins:");
	std::string all = utf8_of(text->get_text());
	for (const char *gone : { "~/.plumo", "C:\\", "Windows", ".exe" })
		EXPECT_EQ(all.find(gone), std::string::npos) << gone;
	size_t user = all.find("1. \"skins\" in the folder of plumo.cfg");
	size_t local = all.find("2. \"skins\" in the folder the tracker is started from.");
	size_t installed = all.find("share/plumo/skins under the install prefix");
	// All three must be found before their order is compared: npos is the largest size_t, so a
	// missing last entry would otherwise pass as coming after the others.
	ASSERT_NE(user, std::string::npos);
	ASSERT_NE(local, std::string::npos);
	ASSERT_NE(installed, std::string::npos);
	EXPECT_LT(user, local);
	EXPECT_LT(local, installed);
	EXPECT_NE(all.find("$APPDATA/Plumo"), std::string::npos);

	TempDir folder;
	folder.make_dir("skins");
	// The file system factory is a static pointer shared by the whole process. It is swapped for
	// the POSIX one only around set_theme_folders and then put back, so later tests get the one
	// they expect.
	GUI::FileSystem *(*saved_fs)() = GUI::FileSystem::instance_func;
	GUI::FileSystemPosix::make_default();
	skins->set_theme_folders(text_of(folder.file("skins")), text_of(folder.file("skins/../skins")), GUI::String());
	GUI::FileSystem::instance_func = saved_fs;
	all = utf8_of(text->get_text());
	EXPECT_EQ(all.find(utf8_of(GUI::String(InterfaceHelp::get_help_text(InterfaceHelp::KIND_SKINS)))), 0u);
	// The second folder was passed as "skins/../skins" yet is listed in its shortened form, and
	// the empty third one shows as "(none)".
	EXPECT_NE(all.find("\n1. " + folder.file("skins") + "\n2. " + folder.file("skins") + "\n3. (none)\n"), std::string::npos) << all;
	EXPECT_EQ(text->get_cursor_row(), 0);

	// Kinds 2 and -1 have no text, and setting folders must not add a list to such a window.
	InterfaceHelp *other = new InterfaceHelp(h.window, 2);
	EXPECT_EQ(text_of_window(other)->get_text(), "");
	other->set_theme_folders(GUI::String("/a"), GUI::String("/b"), GUI::String("/c"));
	EXPECT_EQ(text_of_window(other)->get_text(), "");
	EXPECT_EQ(text_of_window(new InterfaceHelp(h.window, -1))->get_text(), "");
}

TEST(InterfaceHelp, ScrollBarHidesWhileTheTextFits) {
	// On 800x600 the window is 450 pixels high and the 260 pixels of skin notes fit; on 400x300 it
	// is only 225 high, so the bar has to appear.
	struct Case {
		Point screen;
		int kind;
		bool scroll_shown;
	};
	// the skin notes are 20 lines of 13 pixels
	const Case cases[] = {
		{ Point(800, 600), InterfaceHelp::KIND_SKINS, false },
		{ Point(400, 300), InterfaceHelp::KIND_SKINS, true },
		{ Point(800, 600), InterfaceHelp::KIND_COMMAND_LIST, true },
		{ Point(800, 600), 2, false },
	};
	for (const Case &c : cases) {
		WidgetHarness h(WidgetHarness::PAINTER_SURFACE, c.screen);
		InterfaceHelp *help = new InterfaceHelp(h.window, c.kind);
		help->show();
		h.settle();
		EXPECT_EQ(help->get_size(), Point(c.screen.x * 3 / 4, c.screen.y * 3 / 4));
		// An eighth of the screen on each side centres a three-quarter window. Division drops the
		// remainder: 400x300 gives position 50, 37.
		EXPECT_EQ(help->get_pos(), Point(c.screen.x / 8, c.screen.y / 8));
		GUI::TextEdit *text = find_frame<GUI::TextEdit>(help->get_root_frame());
		GUI::ScrollBar *scroll = find_frame<GUI::ScrollBar>(help->get_root_frame());
		ASSERT_NE(scroll, nullptr);
		// The bar and the text must return the same range, so a scroll position set through one is
		// seen by the other.
		EXPECT_EQ(scroll->get_range(), text->get_range());
		EXPECT_EQ(scroll->get_range()->get_value(), 0);
		EXPECT_EQ(scroll->is_visible(), c.scroll_shown) << c.screen.x << " " << c.kind;
		// Escape closes it; shown again it lays out the same
		h.key_tap(KEY_ESCAPE);
		EXPECT_FALSE(help->is_visible());
		help->show();
		h.settle();
		EXPECT_EQ(help->get_size(), Point(c.screen.x * 3 / 4, c.screen.y * 3 / 4));
		EXPECT_EQ(scroll->is_visible(), c.scroll_shown);
	}
}
