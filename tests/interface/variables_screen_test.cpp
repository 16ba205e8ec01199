/*
 * Checks the song variables page by simulated typing and clicking as well as by direct calls, then
 * compares the song, the widgets and the signals. The fixture makes a TrackerCore and a harness
 * window; a test may first fill the song, then calls make_screen() and acts on the page. Signals
 * counts the announcements of a new name or mode, which shows whether a mere refresh was taken for
 * an edit. The page works on the core's song, so the window is destroyed before the core.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/tracker_core.h"
#include "gui/base/keyboard.h"
#include "gui/widgets/arrow_button.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/range.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/text_edit.h"
#include "interface/pl_skin.h"
#include "interface/variables_screen.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/temp_dir.h"

using GUI::Point;

namespace {

std::string text_of(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// The song pointer must be set before the first name announcement, since name_changed() reads
// through it; SetUp() does that.
struct Signals : public GUI::SignalTarget {
	int name_changes = 0;
	int mode_changes = 0;
	std::string name_seen; // the song's name at the last announcement
	Song *song = nullptr;
	void name_changed() {
		name_changes++;
		// Copied while the signal runs, so a page that announced the name before storing it would
		// leave the old name here.
		name_seen = song->get_name();
	}
	void mode_changed() { mode_changes++; }
};

// IT header fields of the message
const int IT_MESSAGE_LENGTH_AT = 0x36;
// The length takes two bytes and the offset four, both with the low byte first.
const int IT_MESSAGE_OFFSET_AT = 0x38;

// Returns the message bytes as they lie in the file, a closing zero included. If the header or the
// message does not fit in the file, the result is a text in angle brackets, which makes the
// comparison fail with a readable reason.
std::string it_message_bytes(const std::string &p_file) {
	if (p_file.size() < (size_t)IT_MESSAGE_OFFSET_AT + 4)
		return "<short file>";
	const unsigned char *b = (const unsigned char *)p_file.data();
	uint32_t len = b[IT_MESSAGE_LENGTH_AT] | (b[IT_MESSAGE_LENGTH_AT + 1] << 8);
	// The highest byte is made unsigned before the shift, because 128 or more shifted by 24 does
	// not fit a signed int.
	uint32_t at = b[IT_MESSAGE_OFFSET_AT] | (b[IT_MESSAGE_OFFSET_AT + 1] << 8) | (b[IT_MESSAGE_OFFSET_AT + 2] << 16) | ((uint32_t)b[IT_MESSAGE_OFFSET_AT + 3] << 24);
	if (at + len > p_file.size())
		return "<message outside the file>";
	return p_file.substr(at, len);
}

// The pool, sample store and mixer are plain members, so they exist before SetUp() creates the
// core and are destroyed only after TearDown() has deleted it.
struct VariablesScreenTest : public ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	Mixer_Soft mixer;
	TrackerCore *core = nullptr;
	Song *song = nullptr;
	WidgetHarness h{ WidgetHarness::PAINTER_SURFACE, Point(800, 600), new PLSkin };
	VariablesScreen *screen = nullptr;
	Signals seen;

	void SetUp() override {
		FileAccess::make_default();
		core = new TrackerCore(&mixer);
		song = core->song;
		seen.song = song;
	}
	void TearDown() override {
		delete h.window; // the screen and its windows go with the root window
		// The harness itself is destroyed later than this, so it must not keep a pointer to the
		// deleted window.
		h.window = nullptr;
		delete core;
	}
	// Call this after the song is prepared, as the constructor already reads it. The signals are
	// connected after construction, so the counters start with what happens from then on.
	void make_screen() {
		screen = new VariablesScreen(core);
		screen->song_name_changed.connect(&seen, &Signals::name_changed);
		screen->instrument_mode_changed.connect(&seen, &Signals::mode_changed);
		h.set_root(screen);
	}

	// Adds the window's place on the screen, the frame's place in its window and the point inside
	// the frame.
	static Point screen_pos(GUI::Frame *p_frame, const Point &p_local) {
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + p_local;
	}
	static Point screen_center(GUI::Frame *p_frame) {
		Point s = p_frame->get_size();
		return screen_pos(p_frame, Point(s.x / 2, s.y / 2));
	}
	void click(GUI::Frame *p_frame) { h.click(screen_center(p_frame)); }
	// replaces a spin box's text as a user types it, then Return
	void type_into(GUI::SpinBox *p_spin, const std::string &p_text) {
		p_spin->get_line_edit()->grab_focus();
		// With the old text selected, the first typed character replaces it; without this the
		// digits would be added to the old number.
		p_spin->get_line_edit()->select_all();
		h.type_text(p_text);
		h.key_tap(KEY_RETURN);
	}
	// opens the combo's popup and clicks the item's row
	void choose(GUI::ComboBox *p_combo, int p_index) {
		// The assertions in this helper leave only the helper when they fail; the calling test
		// goes on.
		click(p_combo->get_arrow());
		ASSERT_TRUE(p_combo->get_popup() && p_combo->get_popup()->is_visible());
		GUI::List *list = p_combo->get_list();
		// Moves the list to the wanted item first, since a row that is scrolled out of sight
		// cannot be clicked. The scroll row read afterwards tells how far down the item now is.
		list->get_range()->set_value(p_index);
		h.settle();
		int row = p_index - list->get_scroll_row();
		int rh = list->get_row_height();
		// Half of the height not used by rows lies above the first one. With a full height of 100
		// and six rows of 16, 4 are spare and top is 2; visible row 2 is then clicked at 2 + 32 +
		// 8 = 42.
		int top = (list->get_full_height() - list->get_string_count() * rh) / 2;
		h.click(screen_pos(list, Point(list->get_size().x / 2, top + row * rh + rh / 2)));
		ASSERT_FALSE(p_combo->get_popup()->is_visible());
	}
	// "set" beside the chorus preset selector
	GUI::Button *set_button() {
		// Finds the button by its place: the first element of the container that holds the
		// selector. Putting another widget first in that row breaks this helper.
		GUI::Container *row = dynamic_cast<GUI::Container *>(screen->get_chorus_combo()->get_parent());
		return dynamic_cast<GUI::Button *>(row->get_first_element()->frame);
	}
	// Sends a character without a known key code, for letters outside ASCII.
	void type_unicode(char16_t p_char) { h.key_tap(KEY_UNKNOWN, 0, p_char); }
	GUI::Button *question_ok() {
		// Goes from the window's root container to its first element and from there to that one's
		// first element. The casts are not checked, so a new layout of the question window needs a
		// change here.
		GUI::Container *vb = dynamic_cast<GUI::Container *>(screen->get_question_window()->get_root_frame());
		GUI::Container *center = dynamic_cast<GUI::Container *>(vb->get_first_element()->frame);
		return dynamic_cast<GUI::Button *>(center->get_first_element()->frame);
	}
	// everything the page writes, as text, to see that nothing changed
	std::string song_variables() {
		// The five switches stand side by side without a separator, in the order old effects,
		// compatible Gxx, stereo, linear slides, instruments.
		return std::string(song->get_name()) + "|" + song->get_message() + "|" + std::to_string(song->get_tempo()) + " " + std::to_string(song->get_speed()) + " " + std::to_string(song->get_global_volume()) + " " + std::to_string(song->get_mixing_volume()) + " " + std::to_string(song->get_stereo_separation()) + " " + std::to_string(song->get_old_effects()) + std::to_string(song->get_compatible_gxx()) + std::to_string(song->get_stereo()) + std::to_string(song->get_linear_slides()) + std::to_string(song->get_use_instruments()) + " reverb " + std::to_string(song->get_reverb_mode()) + " chorus " + std::to_string(song->get_chorus_speed_hz10()) + " " + std::to_string(song->get_chorus_delay_ms()) + " " + std::to_string(song->get_chorus_depth_ms10()) + " " + std::to_string(song->get_chorus_separation_ms());
	}
};

// Each case acts on a control and reads the result back, in the order of the table. The cases
// share one page, and the order matters: the chorus spin boxes are in the window that the "set"
// case opens.
TEST_F(VariablesScreenTest, EachControlWritesItsSongVariable) {
	make_screen();
	struct Case {
		const char *control;
		std::function<void()> act;
		std::function<int()> read;
		int expected;
	};
	VariablesScreen *s = screen;
	// A number beyond the range ends at its limit, so 900 is stored as a tempo of 255. Rate and
	// depth are stored in tenths: 4.3 Hz becomes 43 and 1.7 ms becomes 17. Stereo and linear
	// slides are on in a new song, so one click gives 0.
	const Case cases[] = {
		{ "tempo", [&] { type_into(s->get_tempo_spin(), "150"); }, [&] { return song->get_tempo(); }, 150 },
		{ "speed", [&] { type_into(s->get_speed_spin(), "3"); }, [&] { return song->get_speed(); }, 3 },
		{ "global volume", [&] { type_into(s->get_global_volume_spin(), "100"); }, [&] { return song->get_global_volume(); }, 100 },
		{ "mixing volume", [&] { type_into(s->get_mixing_volume_spin(), "77"); }, [&] { return song->get_mixing_volume(); }, 77 },
		{ "separation", [&] { type_into(s->get_separation_spin(), "64"); }, [&] { return song->get_stereo_separation(); }, 64 },
		{ "tempo beyond its range", [&] { type_into(s->get_tempo_spin(), "900"); }, [&] { return song->get_tempo(); }, 255 },
		{ "old effects", [&] { click(s->get_old_effects_check()); }, [&] { return (int)song->get_old_effects(); }, 1 },
		{ "compatible gxx", [&] { click(s->get_compatible_gxx_check()); }, [&] { return (int)song->get_compatible_gxx(); }, 1 },
		{ "stereo", [&] { click(s->get_stereo_check()); }, [&] { return (int)song->get_stereo(); }, 0 },
		{ "linear slides", [&] { click(s->get_linear_slides_check()); }, [&] { return (int)song->get_linear_slides(); }, 0 },
		{ "reverb", [&] { choose(s->get_reverb_combo(), 4); }, [&] { return song->get_reverb_mode(); }, 4 },
		{ "set opens the chorus window", [&] { click(set_button()); }, [&] { return (int)s->get_chorus_window()->is_visible(); }, 1 },
		{ "chorus rate 4.3 Hz", [&] { type_into(s->get_chorus_rate_spin(), "4.3"); }, [&] { return song->get_chorus_speed_hz10(); }, 43 },
		{ "chorus delay", [&] { type_into(s->get_chorus_delay_spin(), "15"); }, [&] { return song->get_chorus_delay_ms(); }, 15 },
		{ "chorus depth 1.7 ms", [&] { type_into(s->get_chorus_depth_spin(), "1.7"); }, [&] { return song->get_chorus_depth_ms10(); }, 17 },
		{ "chorus stereo", [&] { type_into(s->get_chorus_stereo_spin(), "7"); }, [&] { return song->get_chorus_separation_ms(); }, 7 },
	};
	for (const Case &c : cases) {
		c.act();
		EXPECT_EQ(c.read(), c.expected) << c.control;
	}
	// None of the cases edits the name or answers the mode question, so neither signal may have
	// come.
	EXPECT_EQ(seen.mode_changes, 0);
	EXPECT_EQ(seen.name_changes, 0);
}

// Choosing a preset must fill all four chorus values at once. Rate and depth are in tenths, so
// "Rotary" stands for 11.8 Hz and 1.0 ms.
TEST_F(VariablesScreenTest, ChorusPresetWritesAllFourValues) {
	make_screen();
	choose(screen->get_chorus_combo(), 6); // "Rotary"
	EXPECT_EQ(song->get_chorus_speed_hz10(), 118);
	EXPECT_EQ(song->get_chorus_delay_ms(), 12);
	EXPECT_EQ(song->get_chorus_depth_ms10(), 10);
	EXPECT_EQ(song->get_chorus_separation_ms(), 4);
	EXPECT_EQ(text_of(screen->get_chorus_combo()->get_text()), "Rotary");
}

// The song is filled before the page exists, and its values are kept as one string. Any value that
// a refresh rounds, limits or writes back differently shows up as a difference in that string.
TEST_F(VariablesScreenTest, RefreshShowsTheSongAndWritesNothingBack) {
	song->set_name("Night Drive");
	song->set_message("first line\nsecond line\n");
	song->set_tempo(140);
	song->set_speed(4);
	song->set_global_volume(90);
	song->set_mixing_volume(120); // the mixing volume keeps what the file holds
	song->set_stereo_separation(20);
	song->set_old_effects(true);
	song->set_compatible_gxx(true);
	song->set_stereo(false);
	song->set_linear_slides(false);
	song->set_use_instruments(true);
	song->set_reverb_mode(12); // no such preset: the selector shows none
	song->set_chorus_speed_hz10(32); // "Ballad"
	song->set_chorus_delay_ms(20);
	song->set_chorus_depth_ms10(20);
	song->set_chorus_separation_ms(7);
	std::string before = song_variables();

	make_screen(); // the constructor refreshes
	// The constructor's refresh ran before the signals were connected; this second one would be
	// counted if it announced anything.
	screen->update_from_song();
	EXPECT_EQ(song_variables(), before);
	EXPECT_EQ(seen.name_changes, 0);
	EXPECT_EQ(seen.mode_changes, 0);

	EXPECT_EQ(text_of(screen->get_name_edit()->get_text()), "Night Drive");
	EXPECT_EQ(text_of(screen->get_message_edit()->get_text()), "first line\nsecond line\n");
	EXPECT_EQ(screen->get_tempo_spin()->get_range()->get_value(), 140);
	EXPECT_EQ(screen->get_speed_spin()->get_range()->get_value(), 4);
	EXPECT_EQ(screen->get_global_volume_spin()->get_range()->get_value(), 90);
	EXPECT_EQ(screen->get_mixing_volume_spin()->get_range()->get_value(), 120);
	EXPECT_EQ(screen->get_separation_spin()->get_range()->get_value(), 20);
	EXPECT_TRUE(screen->get_instrument_mode_check()->is_checked());
	EXPECT_TRUE(screen->get_old_effects_check()->is_checked());
	EXPECT_TRUE(screen->get_compatible_gxx_check()->is_checked());
	EXPECT_FALSE(screen->get_stereo_check()->is_checked());
	EXPECT_FALSE(screen->get_linear_slides_check()->is_checked());
	// -1 means that no item is selected.
	EXPECT_EQ(screen->get_reverb_combo()->get_selected(), -1);
	// The four chorus values set above match the preset at index 3, counted from 0.
	EXPECT_EQ(screen->get_chorus_combo()->get_selected(), 3);
	// The song's 32 tenths are shown as 3.2. The comparison allows for the rounding of a double.
	EXPECT_DOUBLE_EQ(screen->get_chorus_rate_spin()->get_range()->get_value(), 3.2);
	EXPECT_DOUBLE_EQ(screen->get_chorus_depth_spin()->get_range()->get_value(), 2.0);

	// a switch writes the page; the reverb preset without a selection stays
	click(screen->get_old_effects_check());
	// Old effects was on in the song, so the click turns it off.
	EXPECT_FALSE(song->get_old_effects());
	EXPECT_EQ(song->get_reverb_mode(), 12);
	EXPECT_EQ(song->get_tempo(), 140);
}

// When the chorus values match no preset, the selector keeps the item it had, so its text alone
// does not prove what the song holds.
TEST_F(VariablesScreenTest, UnmatchedChorusKeepsTheSelectorAsItWas) {
	make_screen();
	EXPECT_EQ(screen->get_chorus_combo()->get_selected(), 0); // first item; a cleared song matches none
	song->set_chorus_speed_hz10(5); // "Echoes"
	song->set_chorus_delay_ms(20);
	song->set_chorus_depth_ms10(50);
	song->set_chorus_separation_ms(8);
	screen->update_from_song();
	EXPECT_EQ(screen->get_chorus_combo()->get_selected(), 4);
	// Only the last flag is set; the depth checked below shows that this resets the chorus values.
	song->clear(false, false, false, true);
	screen->update_from_song();
	EXPECT_EQ(screen->get_chorus_combo()->get_selected(), 4);
	// "Echoes" has a depth of 50 and is still selected. A refresh that wrote the selected preset
	// back would leave 50 here instead of 6.
	EXPECT_EQ(song->get_chorus_depth_ms10(), 6); // and the refresh wrote nothing
}

TEST_F(VariablesScreenTest, NameEditsReachTheSongAndTheTitle) {
	make_screen();
	screen->get_name_edit()->grab_focus();
	h.type_text("Tune");
	EXPECT_STREQ(song->get_name(), "Tune");
	// The name is stored and announced at each typed character, so four letters make four signals.
	EXPECT_EQ(seen.name_changes, 4);
	EXPECT_EQ(seen.name_seen, "Tune"); // stored before the announcement

	// the song's 8-bit text holds no e acute: stored and shown as "?"
	type_unicode(0xE9);
	h.type_text("s");
	EXPECT_STREQ(song->get_name(), "Tune?s");
	EXPECT_EQ(text_of(screen->get_name_edit()->get_text()), "Tune?s");
	// The field's text was changed to the stored form while typing, yet the cursor must stay
	// behind the sixth character, or the next letters would land in the wrong place.
	EXPECT_EQ(screen->get_name_edit()->get_cursor_pos(), 6);

	h.type_text("abcdefghijklmnopqrstuvwxyz");
	// Six characters were there already, so 19 of the 26 letters fit, a to s; the rest is dropped.
	EXPECT_STREQ(song->get_name(), "Tune?sabcdefghijklmnopqrs"); // 25 characters
}

// A character that the song cannot hold becomes "?" in the field as well, so the user sees what
// will be saved.
TEST_F(VariablesScreenTest, MessageShowsWhatWasStored) {
	make_screen();
	GUI::TextEdit *edit = screen->get_message_edit();
	edit->grab_focus();
	h.type_text("na");
	type_unicode(0xEF); // i diaeresis
	h.type_text("ve");
	h.key_tap(KEY_RETURN);
	h.type_text("x");
	EXPECT_STREQ(song->get_message(), "na?ve\nx");
	EXPECT_EQ(text_of(edit->get_text()), "na?ve\nx");
	// Rows and columns count from 0: after the line break and the "x" the cursor is in row 1,
	// column 1. Showing the stored text again must not move it.
	EXPECT_EQ(edit->get_cursor_row(), 1);
	EXPECT_EQ(edit->get_cursor_col(), 1);
}

// A message in a file goes through a refresh and any edit exactly as it is.
TEST_F(VariablesScreenTest, MessageRoundTripThroughAFileKeepsItsBytes) {
	TempDir dir;
	const char *message = "Made at night\n\n  indented line\nlast line ends here\n";
	song->set_name("Round Trip");
	song->set_message(message);
	ASSERT_EQ(core->formats.save_song(dir.file("first.it").c_str(), song), Saver::SAVE_OK);
	std::string first = it_message_bytes(dir.read("first.it"));
	// The saved message ends with one zero byte, and the length in the header counts it.
	ASSERT_EQ(first, std::string(message) + '\0');

	// Empties the song first, so that what the page shows can only come from the file.
	song->clear(true, true, true, true);
	ASSERT_EQ(core->formats.load_song(dir.file("first.it").c_str(), song), Loader::FILE_OK);
	make_screen();
	// Edits something other than the message: writing the page's values must not alter the message
	// bytes that were loaded.
	type_into(screen->get_tempo_spin(), "133");
	ASSERT_EQ(song->get_tempo(), 133);
	ASSERT_EQ(core->formats.save_song(dir.file("second.it").c_str(), song), Saver::SAVE_OK);
	EXPECT_EQ(it_message_bytes(dir.read("second.it")), first);

	// an edit of the message and its undoing leave it as it was, each time
	GUI::TextEdit *edit = screen->get_message_edit();
	// Repeated because a small change at each refresh, such as an added line break, would pile up
	// from round to round.
	for (int round = 0; round < 3; round++) {
		screen->update_from_song();
		edit->grab_focus();
		h.type_text("z");
		// The text is the same again after this, but it has been through two edits, each of which
		// may store the message.
		h.key_tap(KEY_BACKSPACE);
		EXPECT_STREQ(song->get_message(), message) << round;
	}
}

// Text beyond the limit is cut from what is being added; characters already in the message are
// never pushed out at its end.
TEST_F(VariablesScreenTest, MessageStopsAtTheSongsLimit) {
	const int limit = VariablesScreen::MESSAGE_MAX_LENGTH;
	ASSERT_EQ(limit, Song::MAX_MESSAGE_LEN - 1);
	// Leaves five free places, so of the ten digits typed below only 01234 are taken.
	std::string full(limit - 5, 'a');
	song->set_message(full.c_str());
	make_screen();
	GUI::TextEdit *edit = screen->get_message_edit();
	edit->grab_focus();
	// The refreshed field does not start with its cursor at the end, so it is moved there before
	// typing.
	h.key_tap(KEY_END);
	h.type_text("0123456789");
	EXPECT_EQ(std::string(song->get_message()), full + "01234");
	EXPECT_EQ(text_of(edit->get_text()), full + "01234");
	EXPECT_EQ(edit->get_cursor_col(), limit);

	// typing in the middle of a full message changes nothing
	edit->set_cursor_col(3);
	h.type_text("bb");
	EXPECT_EQ(std::string(song->get_message()), full + "01234");
	// A refused character must not move the cursor either.
	EXPECT_EQ(edit->get_cursor_col(), 3);

	// a paste keeps as much as fits, lines included
	h.key_tap(KEY_BACKSPACE);
	// The two deletions take the cursor from column 3 to 1 and free two places. Of the ten
	// characters pasted below, line breaks included, just "XY" fits, which leaves the cursor at
	// column 3 in row 0.
	h.key_tap(KEY_BACKSPACE);
	edit->insert_text("XY\nZW\nmore");
	std::string expected = std::string(1, 'a') + "XY" + std::string(full.size() - 3, 'a') + "01234";
	EXPECT_EQ(std::string(song->get_message()), expected);
	EXPECT_EQ(text_of(edit->get_text()), expected);
	EXPECT_EQ(edit->get_cursor_row(), 0);
	EXPECT_EQ(edit->get_cursor_col(), 3);

	// One paste longer than the whole limit into an empty message is cut at the limit, in the song
	// and in the field alike.
	std::string pasted(10000, 'q');
	song->set_message("");
	screen->update_from_song();
	edit->insert_text(GUI::String(pasted.c_str()));
	EXPECT_EQ(std::string(song->get_message()), std::string(limit, 'q'));
	EXPECT_EQ(edit->get_text().length(), limit);
}

TEST_F(VariablesScreenTest, MessageScrollBarShowsOnlyWhenThereIsMoreToSee) {
	make_screen();
	// The bar is found as the first element of the row that holds the message field. If the layout
	// changes, the cast gives null and the assertion below stops the test.
	GUI::Container *row = dynamic_cast<GUI::Container *>(screen->get_message_edit()->get_parent());
	GUI::ScrollBar *bar = dynamic_cast<GUI::ScrollBar *>(row->get_first_element()->frame);
	ASSERT_NE(bar, nullptr);
	EXPECT_FALSE(bar->is_visible());
	std::string lines;
	// Makes far more lines than the page has room for, so the bar must appear.
	for (int i = 0; i < 200; i++)
		lines += "line " + std::to_string(i) + "\n";
	song->set_message(lines.c_str());
	screen->update_from_song();
	h.settle();
	EXPECT_TRUE(bar->is_visible());
	// Moving the bar must scroll the text: value 50 puts row 50 at the top.
	bar->get_range()->set_value(50);
	h.settle();
	EXPECT_EQ(screen->get_message_edit()->get_scroll_row(), 50);
	song->set_message("short");
	screen->update_from_song();
	h.settle();
	EXPECT_FALSE(bar->is_visible());
}

TEST_F(VariablesScreenTest, InstrumentModeOnWithOk) {
	// Sample 0 gets data and a name, sample 1 only a name. The instruments made from them must
	// differ in the same way.
	Sample_ID id = store.create(false, false, 100);
	song->get_sample(0)->set_sample_id(id);
	song->get_sample(0)->set_name("kick");
	song->get_sample(1)->set_name("no data");
	song->set_order(0, 0);
	make_screen();
	core->player->play_song();
	// Playback has to run here, otherwise the later check that Ok stops it would prove nothing.
	ASSERT_NE(core->player->get_play_mode(), Player::PLAY_NOTHING);

	click(screen->get_instrument_mode_check());
	ASSERT_TRUE(screen->get_question_window()->is_visible());
	EXPECT_EQ(text_of(screen->get_question_label()->get_text()), "Go to Instrument Mode?");
	EXPECT_FALSE(song->get_use_instruments()); // only after Ok
	EXPECT_EQ(seen.mode_changes, 0);

	click(question_ok());
	EXPECT_FALSE(screen->get_question_window()->is_visible());
	EXPECT_TRUE(song->get_use_instruments());
	// Ok stops the song as part of the change of mode.
	EXPECT_EQ(core->player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_EQ(seen.mode_changes, 1);
	Instrument *ins = song->get_instrument(0);
	EXPECT_STREQ(ins->get_name(), "kick");
	// Instrument 0 plays sample 0 at note 60. Instrument 1 takes over the name, but its sample has
	// no data, so the note holds 255 instead of sample number 1.
	EXPECT_EQ(ins->get_sample_number(60), 0);
	EXPECT_STREQ(song->get_instrument(1)->get_name(), "no data");
	EXPECT_EQ(song->get_instrument(1)->get_sample_number(60), 255);
	EXPECT_TRUE(screen->get_instrument_mode_check()->is_checked());

	// back to sample mode: the flag only, the instruments stay
	click(screen->get_instrument_mode_check());
	EXPECT_EQ(text_of(screen->get_question_label()->get_text()), "Go to Sample Mode?");
	click(question_ok());
	EXPECT_FALSE(song->get_use_instruments());
	EXPECT_EQ(seen.mode_changes, 2);
	// The instruments made on the way in must survive the way back, so work on them is not lost by
	// switching.
	EXPECT_STREQ(song->get_instrument(0)->get_name(), "kick");
}

TEST_F(VariablesScreenTest, InstrumentModeCancelledChangesNothing) {
	song->get_sample(0)->set_name("kick");
	song->set_order(0, 0);
	make_screen();
	core->player->play_song();
	struct Way {
		const char *name;
		std::function<void()> cancel;
	};
	// Both ways run on the same page, so the first must leave it ready to ask again. The point
	// (790, 590) is near the lower right corner of the 800 by 600 window, away from the question.
	const Way ways[] = {
		{ "Escape", [&] { h.key_tap(KEY_ESCAPE); } },
		{ "press outside", [&] { h.click(Point(790, 590)); } },
	};
	for (const Way &w : ways) {
		click(screen->get_instrument_mode_check());
		ASSERT_TRUE(screen->get_question_window()->is_visible()) << w.name;
		w.cancel();
		EXPECT_FALSE(screen->get_question_window()->is_visible()) << w.name;
		// The click had already switched the check on, so cancelling has to put it back to what
		// the song holds.
		EXPECT_FALSE(screen->get_instrument_mode_check()->is_checked()) << w.name;
		EXPECT_FALSE(song->get_use_instruments()) << w.name;
		EXPECT_NE(core->player->get_play_mode(), Player::PLAY_NOTHING) << w.name;
		// Sample 0 is named "kick"; an empty instrument name shows that no instruments were made
		// from the samples.
		EXPECT_STREQ(song->get_instrument(0)->get_name(), "") << w.name;
	}
	EXPECT_EQ(seen.mode_changes, 0);
}

// Without a root window there is no place for the question window, so the pointer stays null and
// the handler must cope with that. The page belongs to no window here, so the test deletes it
// itself.
TEST_F(VariablesScreenTest, ScreenWithoutAWindowCleansUp) {
	VariablesScreen *alone = new VariablesScreen(core);
	EXPECT_EQ(alone->get_question_window(), nullptr);
	alone->instrument_mode_pressed(); // no window to ask in
	delete alone;
}

} // namespace
