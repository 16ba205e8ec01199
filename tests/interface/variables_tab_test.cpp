/*
 * Drives the variables page inside a whole main window and checks it against the song in both
 * directions. Each test builds its own bench, finds the page through the tab bar's index, raises
 * the tab and lets the window settle before it reads positions, focus or visibility. Changes made
 * directly to the song reach the widgets through refresh_all(), while typed keys and clicks travel
 * through the window as a user's would and are then checked in the song or in the tabs.
 */
#include <gtest/gtest.h>

#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/range.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/text_edit.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "interface/pl_skin.h"
#include "interface/variables_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"

using GUI::Point;

namespace {

struct VariablesTabBench : MainWindowBench {
	// The cast gives null when the page at that index is some other type, so each test asserts the
	// result before using it.
	VariablesScreen *screen() { return dynamic_cast<VariablesScreen *>(MainWindowParts(h.window).page(Interface::TAB_VARIABLES)); }
	// Aims at the middle of the frame, adding the window's position to the frame's own. The frame
	// must be laid out already, because the point comes from its current size.
	void click(GUI::Frame *p_frame) {
		Point s = p_frame->get_size();
		h.click(p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(s.x / 2, s.y / 2));
	}
};

TEST(VariablesTab, ThePageIsTheVariablesScreenOfTheSong) {
	VariablesTabBench b;
	VariablesScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	b.ui->get_tab_bar()->set_tab(Interface::TAB_VARIABLES);
	b.h.settle();
	EXPECT_TRUE(screen->is_visible());
	EXPECT_EQ(b.h.window->get_focus(), screen->get_name_edit()); // the first field

	// a song replaced as a whole shows on the page
	b.song()->set_name("Loaded");
	b.song()->set_tempo(99);
	b.ui->refresh_all();
	EXPECT_EQ(utf8_of(screen->get_name_edit()->get_text()), "Loaded");
	EXPECT_EQ(screen->get_tempo_spin()->get_range()->get_value(), 99);

	// The keys go to the name field, which still has the focus after the refresh. The mark lands
	// before the text because the caret is at the start.
	b.h.type_text("!");
	EXPECT_STREQ(b.song()->get_name(), "!Loaded");
}

// The message's scroll bar shows or hides while the page takes its size on
// being raised; the editor and the bar share the row as they are then.
TEST(VariablesTab, TheMessageRowFollowsItsScrollBarWhenThePageIsRaised) {
	VariablesTabBench b;
	VariablesScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	GUI::Frame *edit = screen->get_message_edit();
	// The bar is the row's first element although it is placed at the right edge, as the checks
	// below show.
	GUI::Frame *bar = dynamic_cast<GUI::Container *>(edit->get_parent())->get_first_element()->frame;
	std::string lines;
	for (int i = 0; i < 200; i++)
		lines += "line " + std::to_string(i) + "\n";
	const struct {
		const char *message;
		bool bar_shown;
	} cases[] = {
		{ "one\ntwo\n", false }, // set while the page was never laid out: shown, then hidden by the layout
		{ lines.c_str(), true },
		{ "one\ntwo\n", false },
	};
	// The order matters: the last case repeats the short text after the long one, so a bar that
	// has been shown must hide again.
	for (const auto &c : cases) {
		SCOPED_TRACE(c.bar_shown ? "long" : "short");
		// Another tab is raised first so that the message changes while this page is hidden, and
		// the layout happens on the way back.
		b.ui->get_tab_bar()->set_tab(Interface::TAB_PATTERNS);
		b.h.settle();
		b.song()->set_message(c.message);
		b.ui->refresh_all();
		b.ui->get_tab_bar()->set_tab(Interface::TAB_VARIABLES);
		b.h.settle();
		ASSERT_EQ(bar->is_visible(), c.bar_shown);
		GUI::Rect row = b.h.frame_rect(edit->get_parent());
		GUI::Rect e = b.h.frame_rect(edit);
		if (c.bar_shown) {
			GUI::Rect r = b.h.frame_rect(bar);
			EXPECT_GT(r.w, 0);
			EXPECT_LE(e.x + e.w, r.x); // side by side
			EXPECT_EQ(r.x + r.w, row.x + row.w);
		} else {
			EXPECT_EQ(e.w, row.w); // the bar's room is the editor's
		}
	}
}

TEST(VariablesTab, InstrumentModeOkShowsTheInstrumentsTab) {
	VariablesTabBench b;
	VariablesScreen *screen = b.screen();
	ASSERT_NE(screen, nullptr);
	b.ui->get_tab_bar()->set_tab(Interface::TAB_VARIABLES);
	b.h.settle();
	EXPECT_FALSE(b.ui->get_tab_bar()->is_tab_visible(Interface::TAB_INSTRUMENTS));

	b.click(screen->get_instrument_mode_check());
	// The click only raises the question; the tab stays hidden until it is answered.
	ASSERT_TRUE(screen->get_question_window()->is_visible());
	EXPECT_FALSE(b.ui->get_tab_bar()->is_tab_visible(Interface::TAB_INSTRUMENTS));
	// The OK button has no getter here, so it is reached by position: the first element of the
	// root's first element.
	GUI::Container *vb = dynamic_cast<GUI::Container *>(screen->get_question_window()->get_root_frame());
	GUI::Container *center = dynamic_cast<GUI::Container *>(vb->get_first_element()->frame);
	b.click(center->get_first_element()->frame);
	EXPECT_TRUE(b.song()->get_use_instruments());
	EXPECT_TRUE(b.ui->get_tab_bar()->is_tab_visible(Interface::TAB_INSTRUMENTS));
}

} // namespace
