/*
 * Drives the tracker's main window through simulated clicks, keys and timer steps, and checks what
 * the user would see and what the player, editor and song then hold. A test that needs the window
 * builds its own InterfaceBench, so no state passes from one test to another. Input goes in
 * through the harness `h` or a direct call on `ui`. Results are read back from widgets found by
 * `parts` or from the tracker core. Time moves only when a test advances the harness timer, so the
 * status row and memory label keep their old text until then.
 */
#include <gtest/gtest.h>

#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "editing/key_bindings.h"
#include "gui/base/keyboard.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/range.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/text_view.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "interface/interface_help.h"
#include "interface/interface_settings_dialog.h"
#include "interface/new_song_window.h"
#include "interface/quit_window.h"
#include "interface/keyboard_dialog.h"
#include "interface/mixer_dialog.h"
#include "interface/paths_dialog.h"
#include "interface/pattern_editor.h"
#include "interface/pattern_screen.h"
#include "interface/variables_screen.h"
#include "interface/sound_driver_dialog.h"
#include "interface/main_vu.h"
#include "interface/pl_skin.h"
#include "interface/playback_button.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/instrument.h"
#include "song/song.h"
#include "tests/gui/frame_find.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"

using GUI::Point;
using GUI::Rect;

namespace {

// The size handed to the harness window. The layout tests use it as the right-hand limit that
// frames must not cross, so a wider top bar or status row has to fit in 750 pixels.
const Point WINDOW_SIZE(750, 550);
// One step of the harness timer by this amount gives one indicator update at the default interval.
// A test that changes the interval has to advance by the new value instead.
const int TICK = Interface::INDICATOR_INTERVAL_MS;

// Turns a toolkit string into a std::string, so that EXPECT_EQ compares contents and can print
// both sides on failure.
std::string text(const GUI::String &p_text) {
	return utf8_of(p_text);
}

// Adds to the shared bench the lookups these tests repeat. The accessors fetch their object again
// at each call, so a test does not hold on to an old pointer or an old status text.
struct InterfaceBench : MainWindowBench {
	MainWindowParts parts;

	// The base class is constructed before the members, so `h.window` already exists when `parts`
	// receives it. Moving the harness out of the base class would break that order.
	InterfaceBench() :
			MainWindowBench(WidgetHarness::PAINTER_SURFACE, false, WINDOW_SIZE), parts(h.window) {}

	Player *player() { return ui->get_tracker_core()->player; }
	std::string status() { return text(parts.status_label()->get_text()); }
	GUI::Frame *page(int p_tab) { return parts.page(p_tab); }
	QuitWindow *quit_window() { return parts.quit_window(); }

	// the frames of the top bar, left to right
	std::vector<GUI::Frame *> top_bar_frames() {
		std::vector<GUI::Frame *> out;
		collect(parts.top_bar(), &out);
		return out;
	}
	// Appends the direct children only. A nested box shows up as one entry and its contents are
	// not listed.
	void collect(GUI::Frame *p_box, std::vector<GUI::Frame *> *r_out) {
		for (GUI::Frame *f : children_of(p_box))
			r_out->push_back(f);
	}
	// children of a box in order, found through the harness geometry
	std::vector<GUI::Frame *> children_of(GUI::Frame *p_box);
};

// Walks a container's children by hit-testing along its middle line.
std::vector<GUI::Frame *> InterfaceBench::children_of(GUI::Frame *p_box) {

	// Tests every pixel column at half the height of the box, so the result is ordered left to
	// right. A child that has no width, or does not reach the middle line, is not found. The
	// layout must therefore be settled before this is called.
	std::vector<GUI::Frame *> out;
	Rect r = h.frame_rect(p_box);
	for (int x = r.x; x < r.x + r.w; x++) {
		Point local;
		// The point is relative to the box, hence `x - r.x`, while the loop itself runs in the
		// coordinates of frame_rect.
		GUI::Frame *f = p_box->find_frame_at(Point(x - r.x, r.h / 2), Point(r.w, r.h), &local);
		// The hit may be a frame deep inside a child, so climb until the direct child is reached.
		// A hit on the box itself climbs past it, ends at null and adds nothing.
		while (f && f->get_parent() != p_box)
			f = f->get_parent();
		// A wide child is hit once per column, and comparing with the last entry keeps it to one.
		// Columns A A gap A B B give A, B, since a gap does not clear the last entry.
		if (f && (out.empty() || out.back() != f))
			out.push_back(f);
	}
	return out;
}

// Reduces each top bar frame to a short tag and compares the whole row at once. Menus and labels
// give their text and transport buttons give "T". A frame of no known kind becomes "|", so the
// separators are checked by position and not by type.
TEST(InterfaceTest, TopBarHoldsMenusTransportOctaveAndMeterInOrderAndFitsTheWindow) {

	InterfaceBench b;
	std::vector<GUI::Frame *> frames = b.top_bar_frames();
	std::vector<std::string> kinds;
	// Button types are kept apart from the tags, because "T" alone would not reveal two swapped
	// buttons. The six "T" entries must carry types 0 to 5 from left to right.
	std::vector<int> transport;
	for (GUI::Frame *f : frames) {
		if (PlaybackButton *p = dynamic_cast<PlaybackButton *>(f)) {
			transport.push_back(p->get_button_type());
			kinds.push_back("T");
		} else if (dynamic_cast<GUI::MenuBox *>(f))
			kinds.push_back(text(static_cast<GUI::MenuBox *>(f)->get_text()));
		else if (dynamic_cast<GUI::SpinBox *>(f))
			kinds.push_back("spin");
		else if (dynamic_cast<MainVU *>(f))
			kinds.push_back("vu");
		else if (GUI::Label *l = dynamic_cast<GUI::Label *>(f))
			kinds.push_back(text(l->get_text()));
		else
			kinds.push_back("|");
	}
	std::vector<std::string> expected = { "Song..", "|", "T", "T", "T", "T", "|", "T", "T", "|", "Octave", "spin", "|", "vu", "|", "Settings", "|", "Help" };
	EXPECT_EQ(kinds, expected);
	EXPECT_EQ(transport, (std::vector<int>{ 0, 1, 2, 3, 4, 5 }));

	// everything is inside the window, the meter takes the spare width
	Rect bar = b.h.frame_rect(b.parts.top_bar());
	EXPECT_LE(bar.x + bar.w, WINDOW_SIZE.x);
	Rect help = b.h.frame_rect(b.parts.menu("Help"));
	EXPECT_LE(help.x + help.w, WINDOW_SIZE.x);
	Rect memory = b.h.frame_rect(b.parts.memory_label());
	EXPECT_LE(memory.x + memory.w, WINDOW_SIZE.x);
	// A lower bound, not an exact width: the meter gets what the other frames leave over, so its
	// size depends on their text and the font.
	EXPECT_GT(b.h.frame_rect(find_frame<MainVU>(b.parts.top_bar())).w, 100);

	EXPECT_EQ(b.parts.octave_spin()->get_range()->get_value(), 4);
	EXPECT_EQ(b.parts.octave_spin()->get_range()->get_max(), 8);
}

TEST(InterfaceTest, StatusRowAndTabsStartAsBuilt) {

	InterfaceBench b;
	// The text set at construction has no full stop. The first indicator tick replaces it with
	// "Stopped.", so these two checks hold only while the timer has not been advanced.
	EXPECT_EQ(b.status(), "Stopped");
	EXPECT_EQ(text(b.parts.memory_label()->get_text()), "0kb");
	GUI::TabBar *tabs = b.ui->get_tab_bar();
	ASSERT_EQ(tabs->get_tab_count(), 4);
	EXPECT_TRUE(tabs->is_tab_visible(0));
	EXPECT_TRUE(tabs->is_tab_visible(1));
	EXPECT_FALSE(tabs->is_tab_visible(2)); // sample mode
	EXPECT_TRUE(tabs->is_tab_visible(3));
	EXPECT_EQ(tabs->get_tab(), 0);
	// ASSERT rather than EXPECT, because the lines below dereference the pages.
	for (int i = 0; i < 4; i++)
		ASSERT_NE(b.page(i), nullptr);
	EXPECT_TRUE(b.page(0)->is_visible());
	EXPECT_FALSE(b.page(1)->is_visible());
}

// Each page has to get back the field that was focused when it was left. Two fields are added by
// hand, so that the test does not depend on which widgets the pages hold themselves.
TEST(InterfaceTest, TabsRaiseTheirPageAndRememberTheFocusOfEachPage) {

	InterfaceBench b;
	// a field on the Samples page and one on the Patterns page
	GUI::LineEdit *sample_field = new GUI::LineEdit;
	GUI::LineEdit *pattern_field = new GUI::LineEdit;
	static_cast<GUI::BoxContainer *>(b.page(1))->add_frame(sample_field);
	static_cast<GUI::VBoxContainer *>(b.page(0))->add_frame(pattern_field);
	b.h.settle();
	pattern_field->grab_focus();

	GUI::TabBar *tabs = b.ui->get_tab_bar();
	tabs->set_tab(1); // as a click does: leaving 0, then entering 1
	b.h.settle();
	EXPECT_TRUE(b.page(1)->is_visible());
	EXPECT_FALSE(b.page(0)->is_visible());
	sample_field->grab_focus();

	tabs->set_tab(0);
	// Focus is moved to the other page's field on purpose. Without this, finding `sample_field`
	// focused after the next tab change could simply mean that the focus had never moved.
	pattern_field->grab_focus();
	tabs->set_tab(1);
	EXPECT_EQ(b.h.window->get_focus(), sample_field);

	// the global key takes the same path without the bar's signals
	b.h.key_tap(KEY_F2);
	EXPECT_EQ(tabs->get_tab(), 0);
	EXPECT_TRUE(b.page(0)->is_visible());
	b.h.key_tap(KEY_F12);
	EXPECT_EQ(tabs->get_tab(), 3);
	EXPECT_TRUE(b.page(3)->is_visible());
	// Comes from tab 3, not tab 0, so the remembered focus must also survive a visit to a third
	// page.
	b.h.key_tap(KEY_F3);
	EXPECT_EQ(tabs->get_tab(), 1);
	EXPECT_EQ(b.h.window->get_focus(), sample_field);
}

TEST(InterfaceTest, InstrumentsTabFollowsTheSongModeOnRefreshAndKeyF4OnlyInInstrumentMode) {

	InterfaceBench b;
	// The song starts in sample mode, where tab 2 is hidden, so F4 must leave tab 0 in place.
	b.h.key_tap(KEY_F4);
	EXPECT_EQ(b.ui->get_tab_bar()->get_tab(), 0);

	b.song()->set_use_instruments(true);
	// The tab is checked only after refresh_all, here and below. Code that changes the song mode
	// directly should not count on the tab bar following without it.
	b.ui->refresh_all();
	EXPECT_TRUE(b.ui->get_tab_bar()->is_tab_visible(2));
	b.h.key_tap(KEY_F4);
	EXPECT_EQ(b.ui->get_tab_bar()->get_tab(), 2);
	EXPECT_TRUE(b.page(2)->is_visible());

	b.song()->set_use_instruments(false);
	b.ui->refresh_all();
	EXPECT_FALSE(b.ui->get_tab_bar()->is_tab_visible(2));
}

// No frame of a page asks for another layout from every layout: one pass
// lays each page out to rest, also while the status row changes with the
// player, so the main loop does not lay out and repaint the window forever.
TEST(InterfaceTest, EveryPageComesToRestInOneUpdatePass) {

	InterfaceBench b;
	// Instrument mode makes tab 2 visible, so the loop over TAB_COUNT can raise that page too.
	b.song()->set_use_instruments(true);
	b.ui->refresh_all();
	for (bool playing : { false, true }) {
		if (playing)
			b.player()->play_song();
		for (int tab = 0; tab < Interface::TAB_COUNT; tab++) {
			SCOPED_TRACE(std::string(playing ? "playing, " : "") + "tab " + std::to_string(tab));
			b.ui->get_tab_bar()->set_tab(tab);
			// The tick comes before the layout pass, so the pass has to absorb a status text that
			// has just changed as well as the new page.
			b.h.timer.advance(TICK);
			// Asks for a layout even if nothing changed. If some frame requests another one while
			// it is being laid out, the flag is still set after process_updates and the check
			// fails.
			b.h.window->set_relayout_pending();
			b.h.window->process_updates();
			EXPECT_FALSE(b.h.window->is_relayout_pending());
			EXPECT_TRUE(b.page(tab)->is_visible());
		}
	}
	b.player()->stop();
}

TEST(InterfaceTest, TitleNamesTheSongOrSaysItHasNone) {

	// make_title can be called without a window. A null name and an empty one must both give
	// "untitled song", so null has to be handled before the text is read.
	EXPECT_EQ(text(Interface::make_title("Tune")), "PlumoTracker v1.0 - Tune");
	EXPECT_EQ(text(Interface::make_title("")), "PlumoTracker v1.0 - untitled song");
	EXPECT_EQ(text(Interface::make_title(nullptr)), "PlumoTracker v1.0 - untitled song");
}

TEST(InterfaceTest, TransportButtonsAndBoundKeysStartAndStopThePlayer) {

	InterfaceBench b;
	// Puts pattern 0 in order 0, which gives song play something to play and lets play from cursor
	// find the current pattern in the order list.
	b.song()->set_order(0, 0);
	std::vector<GUI::Frame *> frames = b.top_bar_frames();
	// Indexed by button type, which relies on the types being 0 to 5. A type outside that range
	// would write past the array.
	PlaybackButton *buttons[6] = {};
	for (GUI::Frame *f : frames)
		if (PlaybackButton *p = dynamic_cast<PlaybackButton *>(f))
			buttons[p->get_button_type()] = p;

	b.h.click(b.h.center_of(buttons[PlaybackButton::TYPE_PLAY_SONG]));
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_SONG);
	b.h.click(b.h.center_of(buttons[PlaybackButton::TYPE_STOP]));
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_NOTHING);
	b.h.click(b.h.center_of(buttons[PlaybackButton::TYPE_PLAY_PATTERN]));
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_PATTERN);
	// Stops first, so that the mode seen after the next click comes from that click and not from
	// the pattern play before it.
	b.h.click(b.h.center_of(buttons[PlaybackButton::TYPE_STOP]));
	b.h.click(b.h.center_of(buttons[PlaybackButton::TYPE_PLAY_FROM_CURSOR]));
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_SONG); // pattern 0 stands in order 0

	b.h.key_tap(KEY_F8);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_NOTHING);
	b.h.key_tap(KEY_F5);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_SONG);
	b.h.key_tap(KEY_F8);
	b.h.key_tap(KEY_F6);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_PATTERN);

	// a release alone does nothing
	b.h.key_release(KEY_F8);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_PATTERN);
	// A press without its release is enough to stop the player, which together with the check
	// above shows that the action belongs to the press.
	b.h.key_press(KEY_F8);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_NOTHING);
}

TEST(InterfaceTest, PlayFromCursorPlaysAPatternOutsideTheOrdersAlone) {

	InterfaceBench b;
	b.song()->set_order(0, 0);
	// Order 0 holds pattern 0, so pattern 7 stands in no order. Play from cursor then has no song
	// position to start from and plays the pattern on its own.
	b.ui->get_tracker_core()->editor->set_current_pattern(7);
	b.ui->on_play_from_cursor();
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_PATTERN);
	EXPECT_EQ(b.player()->get_current_pattern(), 7);
}

TEST(InterfaceTest, OctaveKeysStopAtTheEndsAndMoveTheSpinBox) {

	InterfaceBench b;
	GUI::RangeBase *range = b.parts.octave_spin()->get_range();
	EditorCore *editor = b.ui->get_tracker_core()->editor;
	// Starts one below the top, so the first key goes from 7 to 8 and the second must stay at 8.
	// The lower end is tested the same way, from 1 to 0 and then 0 again.
	editor->set_editing_octave(7);
	b.h.key_tap(KEY_KEYPAD_MULTIPLY);
	EXPECT_EQ(editor->get_editing_octave(), 8);
	EXPECT_EQ(range->get_value(), 8);
	b.h.key_tap(KEY_KEYPAD_MULTIPLY);
	EXPECT_EQ(editor->get_editing_octave(), 8);

	editor->set_editing_octave(1);
	b.h.key_tap(KEY_KEYPAD_DIVIDE);
	b.h.key_tap(KEY_KEYPAD_DIVIDE);
	EXPECT_EQ(editor->get_editing_octave(), 0);
	EXPECT_EQ(range->get_value(), 0);

	// The other direction: a new value in the spin box's range must reach the editor. Together
	// with the key checks above this keeps the two in step, whichever side changes.
	range->set_value(3);
	EXPECT_EQ(editor->get_editing_octave(), 3);
	b.ui->octave_changed(5.9); // truncated
	EXPECT_EQ(editor->get_editing_octave(), 5);
}

TEST(InterfaceTest, IndicatorTickWritesTheStatusOfThePlayer) {

	InterfaceBench b;
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Stopped.");

	b.song()->set_order(0, 0);
	b.song()->set_order(1, 1);
	// Orders 0 and 1 are filled, so the last order is 1 and the text reads "1/1". The first number
	// is the order being played, the second the index of the last one, both counted from 0.
	b.player()->play_song_from_order(1);
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Playing order 1/1, pattern 1, row 0, 0 Voices.");

	b.player()->stop();
	b.player()->play_pattern(5);
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Playing pattern 5, row 0, 0 Voices.");
}

TEST(InterfaceTest, LastOrderSkipsBreaksAndIsZeroWhenEveryEntryIsAPattern) {

	// With a pattern in every one of the MAX_ORDERS entries no end marker is found, and the last
	// order is then reported as 0, not as the highest index.
	InterfaceBench b;
	for (int i = 0; i < Song::MAX_ORDERS; i++)
		b.song()->set_order(i, 0);
	b.player()->play_song();
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Playing order 0/0, pattern 0, row 0, 0 Voices.");

	// The list is now pattern, break, pattern, end marker. The break at 1 does not end the search
	// and the marker at 3 does, which gives 2. The patterns left behind the marker do not count.
	b.song()->set_order(1, Song::ORDER_BREAK);
	b.song()->set_order(3, Song::ORDER_NONE);
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Playing order 0/2, pattern 0, row 0, 0 Voices.");
}

TEST(InterfaceTest, StatusMessageStaysFortyTwoTicksThenTheStatusReturns) {

	InterfaceBench b;
	b.ui->show_status_message("Hello");
	EXPECT_EQ(b.status(), "Hello");
	// The message must outlast 42 ticks and go at the 43rd. At the default 60 ms that is 42 * 60 =
	// 2520 ms, close to the 13 * 200 = 2600 ms expected when the interval is 200 ms.
	for (int i = 0; i < 42; i++)
		b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Hello");
	b.h.timer.advance(TICK);
	EXPECT_EQ(b.status(), "Stopped.");
}

TEST(InterfaceTest, MemoryFigureInBytesKilobytesAndMegabytes) {

	// The values sit on both sides of each change of unit. 524800 is 512 * 1024 + 512, yet shows
	// as 512.00 kb, and 1048575 stays at 1023.00 kb instead of rounding up to a megabyte.
	// Megabytes do keep a fraction: 1572864 is 1536 kb, and 1536 / 1024 is 1.50.
	const struct {
		int bytes;
		const char *text;
	} CASES[] = {
		{ 0, "0 bytes" },
		{ 1000, "1000 bytes" },
		{ 1023, "1023 bytes" },
		{ 1024, "1.00 kb" },
		{ 524800, "512.00 kb" }, // the remainder is dropped
		{ 1048575, "1023.00 kb" },
		{ 1048576, "1.00 mb" },
		{ 1572864, "1.50 mb" },
	};
	for (const auto &c : CASES)
		EXPECT_EQ(text(Interface::make_memory_text(c.bytes)), c.text) << c.bytes;
}

TEST(InterfaceTest, EditMaskMessageNamesTheInstrumentOrSample) {

	InterfaceBench b;
	b.song()->set_use_instruments(true);
	b.song()->get_instrument(2)->set_name("Piano");
	// The argument counts from 0 and the message from 1, so 2 is shown as 3. An index with no
	// instrument, such as 500, must give the name "Invalid" rather than be looked up.
	b.ui->edit_mask_changed(2);
	EXPECT_EQ(b.status(), "Instrument mask changed to: 3 - \"Piano\"");
	b.ui->edit_mask_changed(500);
	EXPECT_EQ(b.status(), "Instrument mask changed to: 501 - \"Invalid\"");
	b.song()->set_use_instruments(false);
	// An unnamed sample still gets its pair of quotes, with nothing between them.
	b.ui->edit_mask_changed(0);
	EXPECT_EQ(b.status(), "Sample mask changed to: 1 - \"\"");
}

TEST(InterfaceTest, QuitKeyShowsTheQuitWindowAndExitEndsTheProgram) {

	InterfaceBench b;
	EXPECT_FALSE(b.quit_window()->is_visible());
	b.h.key_tap(KEY_X, KEY_MASK_CTRL);
	ASSERT_TRUE(b.quit_window()->is_visible());
	EXPECT_FALSE(b.ui->is_exit_requested());

	// Escape only hides it
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(b.quit_window()->is_visible());
	EXPECT_FALSE(b.ui->is_exit_requested());

	// The menu entry must open the same window as the key, which also shows that the window can be
	// opened again after Escape.
	b.ui->song_menu_selected(Interface::SONG_QUIT);
	ASSERT_TRUE(b.quit_window()->is_visible());
	GUI::Window *quit = b.quit_window();
	// Clicks up the middle of the window in steps of 2 pixels, from just above the bottom edge,
	// until the exit is requested. This needs no pointer to the button, but another button placed
	// below Exit on that line would be clicked first.
	Point at = quit->get_global_pos();
	Point size = quit->get_size();
	// the Exit button sits in the lower middle of the window
	for (int y = at.y + size.y - 2; y > at.y && !b.ui->is_exit_requested(); y -= 2)
		b.h.click(Point(at.x + size.x / 2, y));
	EXPECT_TRUE(b.ui->is_exit_requested());
}

TEST(InterfaceTest, AboutBoxShowsTheVersion) {

	InterfaceBench b;
	b.ui->help_menu_selected(Interface::HELP_ABOUT);
	GUI::MessageBox *about = b.parts.top_message();
	ASSERT_NE(about, nullptr);
	ASSERT_TRUE(about->is_visible());
	b.h.settle();
	// "PlumoTracker v1.0" above "A music tracker for ...", both centred
	GUI::Label *version = find_frame<GUI::Label>(about->get_root_frame(),
			[](GUI::Label *l) { return text(l->get_text()) == "PlumoTracker v1.0"; });
	ASSERT_NE(version, nullptr);
	EXPECT_EQ(text(about->label->get_text()), "A music tracker for IT, XM, S3M and MOD modules.");
	// The added 1 turns the strict comparison into "not below": the bottom of the version label
	// may touch the top of the text but must not overlap it.
	EXPECT_LT(version->get_global_pos().y + version->get_size().y, about->label->get_global_pos().y + 1);
	EXPECT_EQ(version->get_align(), (int)GUI::Label::ALIGN_CENTER);
	EXPECT_EQ(about->label->get_align(), (int)GUI::Label::ALIGN_CENTER);

	// Ids that no menu entry has. Nothing is expected of them except that both handlers return
	// normally.
	b.ui->help_menu_selected(99);
	b.ui->settings_menu_selected(99);
}

TEST(InterfaceTest, SettingsAndHelpMenusShowTheirWindows) {

	InterfaceBench b;
	// Pairs a menu id with the window it has to open. The command list and the skins help are both
	// InterfaceHelp windows, so the search for the first one excludes the second. Without that,
	// one window could pass for both entries.
	struct Entry {
		bool settings;
		int id;
		GUI::Window *shown;
	} entries[] = {
		{ true, Interface::SETTINGS_AUDIO_DRIVER, (GUI::Window *)b.ui->get_sound_driver_dialog() },
		{ true, Interface::SETTINGS_SOFTWARE_MIXER, (GUI::Window *)b.ui->get_mixer_dialog() },
		{ true, Interface::SETTINGS_KEYBOARD, find_window<KeyboardDialog>(b.h.window) },
		{ true, Interface::SETTINGS_INTERFACE, (GUI::Window *)b.ui->get_interface_settings_dialog() },
		{ true, Interface::SETTINGS_DEFAULT_PATHS, find_window<PathsDialog>(b.h.window) },
		{ false, Interface::HELP_COMMAND_LIST, find_window<InterfaceHelp>(b.h.window, [&](InterfaceHelp *p_help) { return p_help != b.ui->get_skins_help(); }) },
		{ false, Interface::HELP_SKINS, (GUI::Window *)b.ui->get_skins_help() },
	};
	for (const Entry &e : entries) {
		ASSERT_NE(e.shown, nullptr) << e.id;
		EXPECT_FALSE(e.shown->is_visible()) << e.id;
		if (e.settings)
			b.ui->settings_menu_selected(e.id);
		else
			b.ui->help_menu_selected(e.id);
		EXPECT_TRUE(e.shown->is_visible()) << e.id;
		// Hides the window again, so that it is not left in front when the next entry is tried.
		e.shown->hide();
	}
}

TEST(InterfaceTest, FirstReleaseNoticeIsAWindowWithText) {

	InterfaceBench b;
	b.ui->show_first_release_notice();
	GUI::MessageBox *notice = b.parts.top_message();
	ASSERT_NE(notice, nullptr);
	EXPECT_TRUE(notice->is_visible());
	GUI::TextView *view = find_frame<GUI::TextView>(notice->get_root_frame());
	ASSERT_NE(view, nullptr);
	// "Welcome to PlumoTracker!" is 24 characters long, so only the opening is compared and the
	// rest of the notice can be reworded freely.
	EXPECT_EQ(text(view->get_text()).substr(0, 24), "Welcome to PlumoTracker!");
	EXPECT_GT(notice->get_size().x, WINDOW_SIZE.x / 2);
}

TEST(InterfaceTest, SkinChangeGivesTheFramesTheirStyleBoxesAgain) {

	InterfaceBench b;
	// All three colours are the same, so the pixel read below does not depend on which part of the
	// box is drawn there.
	GUI::StyleBox box(0, GUI::Color(1, 2, 3), GUI::Color(1, 2, 3), GUI::Color(1, 2, 3), false);
	b.h.skin->set_stylebox(SB_MAIN_STACK_FRAME, box);
	b.ui->get_tab_bar()->set_tab(1); // an empty page shows the stack's own frame
	// The order matters: the frames take the new style box on skin_changed, then the layout
	// settles, then everything is painted. Reading the pixel before redraw_all could return the
	// old picture.
	b.h.window->skin_changed();
	b.h.settle();
	b.h.redraw_all();
	Rect stack = b.h.frame_rect(b.parts.screen_stack());
	EXPECT_EQ(b.h.pixel(stack.x + stack.w / 2, stack.y + stack.h / 2), GUI::Color(1, 2, 3));
}

TEST(InterfaceTest, MemoryLabelGrowsToItsTextAndStaysInTheWindow) {

	InterfaceBench b;
	b.h.timer.advance(TICK);
	b.h.settle();
	EXPECT_NE(text(b.parts.memory_label()->get_text()), "0kb");
	Rect m = b.h.frame_rect(b.parts.memory_label());
	// The label starts with the short text "0kb", so it has to be laid out again once the tick
	// writes a longer figure. If it were not, its width would stay below the minimum size of the
	// new text.
	EXPECT_GE(m.w, b.parts.memory_label()->get_minimum_size().x);
	EXPECT_LE(m.x + m.w, WINDOW_SIZE.x);
}

} // namespace

namespace {

TEST(InterfaceTest, IndicatorIntervalFollowsTheInterfaceSettings) {

	InterfaceBench b;
	int id = b.ui->get_indicator_timer_id();
	EXPECT_EQ(b.h.timer.get_interval(id), 60);
	// Calls the dialog's signal directly, as if the user had changed the value. The id read
	// earlier must still name the timer afterwards, so the interval is changed in place.
	b.ui->get_interface_settings_dialog()->indicator_interval_changed.call(200);
	EXPECT_EQ(b.h.timer.get_interval(id), 200);
	// a status message now lasts 13 ticks of 200 ms
	b.ui->show_status_message("x");
	for (int i = 0; i < 13; i++)
		b.h.timer.advance(200);
	EXPECT_EQ(b.status(), "x");
	b.h.timer.advance(200);
	EXPECT_EQ(b.status(), "Stopped.");
}

} // namespace

namespace {

TEST(InterfaceTest, VariablesTabFocusesTheSongNameAndANameChangeRetitles) {

	InterfaceBench b;
	VariablesScreen *variables = dynamic_cast<VariablesScreen *>(b.page(Interface::TAB_VARIABLES));
	ASSERT_NE(variables, nullptr);
	b.h.key_tap(KEY_F12);
	EXPECT_EQ(b.h.window->get_focus(), variables->get_name_edit());
	// Needs no click, because F12 has already focused the name field. The song is read straight
	// after typing, so the name is stored as it is typed, without RETURN or leaving the field.
	b.h.type_text("Tune");
	EXPECT_EQ(std::string(b.song()->get_name()), "Tune");
	EXPECT_EQ(text(Interface::make_title(b.song()->get_name())), "PlumoTracker v1.0 - Tune");
	EXPECT_NE(dynamic_cast<PatternScreen *>(b.page(Interface::TAB_PATTERNS)), nullptr);
}

TEST(InterfaceTest, TextCopiedInOneFieldPastesIntoAFieldOfADialog) {

	InterfaceBench b;
	VariablesScreen *variables = dynamic_cast<VariablesScreen *>(b.page(Interface::TAB_VARIABLES));
	ASSERT_NE(variables, nullptr);
	b.h.key_tap(KEY_F12);
	ASSERT_EQ(b.h.window->get_focus(), variables->get_name_edit());
	b.h.type_text("Tune");
	// Typing leaves the caret at the end, so shift+Home selects the whole name for the copy.
	b.h.key_tap(KEY_HOME, KEY_MASK_SHIFT);
	b.h.key_tap(KEY_C, KEY_MASK_CTRL);

	b.ui->settings_menu_selected(Interface::SETTINGS_DEFAULT_PATHS);
	PathsDialog *paths = find_window<PathsDialog>(b.h.window);
	ASSERT_NE(paths, nullptr);
	ASSERT_TRUE(paths->is_visible());
	GUI::LineEdit *song_path = paths->get_song_edit();
	song_path->set_text("/x/");
	song_path->grab_focus();
	// Moves the caret behind "/x/", so that the paste appends to the text instead of landing in
	// front of it.
	b.h.key_tap(KEY_END);
	b.h.key_tap(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(text(song_path->get_text()), "/x/Tune");

	// and back: cut in the dialog, paste over the song name
	b.h.key_tap(KEY_HOME, KEY_MASK_SHIFT);
	b.h.key_tap(KEY_X, KEY_MASK_CTRL);
	EXPECT_EQ(text(song_path->get_text()), "");
	// The dialog is hidden before the focus returns to the main window, so the keys that follow go
	// to the name field.
	paths->hide();
	variables->get_name_edit()->grab_focus();
	// End and then shift+Home select the old name wherever the caret was, so the paste replaces
	// "Tune" rather than adding to it.
	b.h.key_tap(KEY_END);
	b.h.key_tap(KEY_HOME, KEY_MASK_SHIFT);
	b.h.key_tap(KEY_V, KEY_MASK_CTRL);
	EXPECT_EQ(std::string(b.song()->get_name()), "/x/Tune");
}

} // namespace

namespace {

TEST(InterfaceTest, ANewSongHoldsPatternZeroInOrderZeroAndTheGridTakesTheFirstNotes) {

	InterfaceBench b;
	EditorCore *editor = b.ui->get_tracker_core()->editor;
	PatternScreen *patterns = dynamic_cast<PatternScreen *>(b.page(Interface::TAB_PATTERNS));
	ASSERT_NE(patterns, nullptr);
	// The second round repeats the same checks after Song > New, so anything that command fails to
	// reset shows up as a difference from the fresh start.
	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round == 0 ? "at start" : "after Song > New");
		EXPECT_EQ(b.song()->get_order(0), 0);
		EXPECT_EQ(b.song()->get_order(1), Song::ORDER_NONE);
		EXPECT_FALSE(b.ui->is_song_changed());
		// the first notice goes with RETURN and leaves the keys to the grid
		b.ui->show_first_release_notice();
		b.h.settle();
		b.h.key_tap(KEY_RETURN);
		EXPECT_EQ(b.h.window->get_focus(), patterns->get_pattern_editor());
		EXPECT_EQ(b.h.window->get_modal_window(0), nullptr);
		// Read before the key is sent, because entering a note may move the cursor and the note
		// has to be looked up in the row where it was typed.
		int row = editor->cursor_row;
		b.h.key_tap(KEY_Q, 0, 'q');
		Note n = b.song()->get_pattern(0)->get_note(0, (uint16_t)row);
		// The editing octave starts at 4 and this key lies one octave higher: (4 + 1) * 12 = 60.
		EXPECT_EQ(n.note, 5 * 12); // C of the octave above the editing octave
		EXPECT_EQ(n.instrument, 0); // shown as 01

		// another instrument and a marked block, then a new song
		editor->instrument_memory = 4;
		b.ui->song_menu_selected(Interface::SONG_NEW);
		// The question appears because the note typed above changed the song. Without that note
		// the menu entry would have nothing to ask about.
		ASSERT_TRUE(b.parts.save_changes_question()->is_visible());
		b.h.key_tap(KEY_TAB); // to Discard
		b.h.key_tap(KEY_RETURN);
		NewSongWindow *new_song = b.parts.new_song_window();
		ASSERT_TRUE(new_song->is_visible());
		GUI::Button *proceed = find_text<GUI::Button>(new_song->get_root_frame(), "Proceed");
		ASSERT_NE(proceed, nullptr);
		// Calls the button's signal instead of clicking, so the test does not depend on where the
		// window places it.
		proceed->pressed_signal.call();
		EXPECT_FALSE(new_song->is_visible());
		EXPECT_EQ(b.song()->get_pattern(0)->get_note(0, (uint16_t)row).note, Note::EMPTY);
		EXPECT_EQ(editor->instrument_memory, 0);
		// Hands the keys back to the grid, ready for the next round.
		patterns->focus_pattern_editor();
	}
}

TEST(InterfaceTest, PlayingAnEmptyOrderListSaysWhyNothingPlays) {

	InterfaceBench b;
	b.song()->set_order(0, Song::ORDER_NONE);
	// an empty list, then one whose only pattern stands behind the end
	// marker, where song play stops
	for (int behind_marker : { 0, 1 }) {
		b.song()->set_order(1, behind_marker ? 0 : Song::ORDER_NONE);
		// A key and its modifiers share one int, which the two masks below split again. Plain F5
		// keeps modifier 0, while shift+F6 yields the code F6 and the shift mask.
		for (int key : { (int)KEY_F5, KEY_MASK_SHIFT | KEY_F6 }) {
			SCOPED_TRACE(testing::Message() << behind_marker << " " << key);
			// Clears the message of the previous pass. Otherwise the old text would still be
			// there, and a key that wrote nothing would pass.
			b.ui->show_status_message("");
			b.h.key_tap(key & KEY_CODE_MASK, key & ~KEY_CODE_MASK);
			EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_NOTHING);
			EXPECT_EQ(b.status(), "Nothing to play: the order list is empty");
		}
	}
	// a pattern alone still plays
	b.h.key_tap(KEY_F6);
	EXPECT_EQ(b.player()->get_play_mode(), Player::PLAY_PATTERN);
}

TEST(InterfaceTest, RETURNPressesTheButtonOfTheQuitAndInstrumentModeQuestions) {

	InterfaceBench b;
	// ctrl+x reaches the quit key also from the song name on the Variables page
	b.h.key_tap(KEY_F12);
	VariablesScreen *variables = dynamic_cast<VariablesScreen *>(b.page(Interface::TAB_VARIABLES));
	ASSERT_EQ(b.h.window->get_focus(), variables->get_name_edit());
	b.h.key_tap(KEY_X, KEY_MASK_CTRL);
	ASSERT_TRUE(b.quit_window()->is_visible());
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(b.quit_window()->is_visible());
	EXPECT_FALSE(b.ui->is_exit_requested());

	// the instrument mode question: Escape cancels, RETURN answers Ok
	GUI::CheckButton *mode = variables->get_instrument_mode_check();
	b.h.click(b.h.center_of(mode));
	ASSERT_TRUE(variables->get_question_window()->is_visible());
	// Escape must undo the click as well as close the question: neither the check button nor the
	// song may end up in instrument mode.
	b.h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(mode->is_checked());
	EXPECT_FALSE(b.song()->get_use_instruments());
	b.h.click(b.h.center_of(mode));
	ASSERT_TRUE(variables->get_question_window()->is_visible());
	b.h.key_tap(KEY_RETURN, 0, '\r');
	EXPECT_FALSE(variables->get_question_window()->is_visible());
	EXPECT_TRUE(b.song()->get_use_instruments());

	// the changed song asks first; Discard (tabbed to) quits
	b.h.key_tap(KEY_X, KEY_MASK_CTRL);
	ASSERT_TRUE(b.parts.save_changes_question()->is_visible());
	EXPECT_FALSE(b.quit_window()->is_visible());
	b.h.key_tap(KEY_TAB);
	b.h.key_tap(KEY_RETURN, 0, '\r');
	EXPECT_TRUE(b.ui->is_exit_requested());
}

TEST(InterfaceTest, RETURNInTheQuitWindowExits) {

	InterfaceBench b;
	// The song is unchanged here, so ctrl+x goes straight to the quit window. RETURN works without
	// a Tab first, which means that Exit already takes the key when the window opens.
	b.h.key_tap(KEY_X, KEY_MASK_CTRL);
	ASSERT_TRUE(b.quit_window()->is_visible());
	b.h.key_tap(KEY_RETURN, 0, '\r');
	EXPECT_TRUE(b.ui->is_exit_requested());
}

} // namespace
