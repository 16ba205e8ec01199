/*
 * Runs the song menu's commands against a whole main window and checks the windows, questions,
 * messages, song data and files that result. The fixture issues Open once to get hold of the file
 * dialog, which the tests then share between loading and saving. A test stands in for the user by
 * calling button signals, sending keys or raising the dialog's chosen signal, and the interface
 * then loads or saves according to the command that showed the dialog. The remembered file is read
 * back through Save As, so that helper also changes the dialog's mode.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/audio_lock.h"
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "core/sample_manager.h"
#include "gui/base/container.h"
#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/question_box.h"
#include "interface/cleanup_window.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "interface/new_song_window.h"
#include "interface/quit_window.h"
#include "interface/pl_skin.h"
#include "interface/wav_saver_dialog.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/lock_probe.h"
#include "tests/gui/frame_find.h"
#include "tests/interface/main_window_bench.h"
#include "tests/interface/main_window_parts.h"
#include "tests/temp_dir.h"

namespace {

// Collects the frames of type T at and below p_root; a null root gives an empty list. Children are
// pushed newest first and popped from the back, so the oldest is visited first: children listed as
// C, B, A come out as A with all below it, then B, then C. Callers depend on this order when they
// compare lists of check texts or take the last line edit as the name field.
template <class T>
std::vector<T *> frames_of(GUI::Frame *p_root) {
	std::vector<T *> out;
	std::vector<GUI::Frame *> todo{ p_root };
	while (!todo.empty()) {
		GUI::Frame *f = todo.back(); // depth first, in order
		todo.pop_back();
		if (T *t = dynamic_cast<T *>(f))
			out.push_back(t);
		if (GUI::Container *c = dynamic_cast<GUI::Container *>(f)) {
			std::vector<GUI::Frame *> children; // newest first
			for (GUI::Container::Element *e = c->get_first_element(); e; e = e->next)
				children.push_back(e->frame);
			todo.insert(todo.end(), children.begin(), children.end());
		}
	}
	return out;
}

// The members are initialised in the order they are declared, and each builds on those above it: h
// points into bench, parts needs h->window, and the window pointers come from parts. The folder is
// declared first, so it is destroyed last, after the main window that may still use files in it.
struct SongCommands : public ::testing::Test {
	TempDir dir;
	MainWindowBench bench{ WidgetHarness::PAINTER_RECORDING, true };
	WidgetHarness *h = &bench.h;
	Interface *ui = bench.ui;
	MainWindowParts parts{ h->window };
	GUI::FileDialog *song_dialog = nullptr;
	NewSongWindow *new_song_window = parts.new_song_window();
	CleanupWindow *cleanup_window = parts.cleanup_window();
	QuitWindow *quit_window = parts.quit_window();
	GUI::QuestionBox *save_changes_question = parts.save_changes_question();

	void SetUp() override {
		// the dialog the song menu opens
		ui->song_menu_selected(Interface::SONG_OPEN);
		song_dialog = dynamic_cast<GUI::FileDialog *>(h->window->get_modal_window(0));
		// A failed ASSERT in SetUp keeps the test body from running, so the tests can use these
		// pointers without checking them again.
		ASSERT_NE(song_dialog, nullptr);
		song_dialog->hide();
		ASSERT_NE(new_song_window, nullptr);
		ASSERT_NE(cleanup_window, nullptr);
		ASSERT_NE(quit_window, nullptr);
		ASSERT_NE(save_changes_question, nullptr);
	}

	Song *song() { return ui->get_tracker_core()->song; }
	GUI::FileDialog *dialog() { return song_dialog; }
	// the text of the notice on top, empty without one
	std::string message() {
		GUI::MessageBox *box = parts.top_message();
		return box ? utf8_of(box->label->get_text()) : std::string();
	}
	void close_message() {
		if (GUI::MessageBox *box = parts.top_message())
			box->hide();
	}
	// the song's file as Save As offers it: its folder and name, empty for a
	// song without a file; the dialog closes again
	std::string file_name() {
		// Asking for the name shows the dialog in save mode and hides it without choosing
		// anything, so nothing is written. The dialog's mode has changed afterwards, so a test
		// that wants to load must issue Open again before it calls choose.
		ui->song_menu_selected(Interface::SONG_SAVE_AS);
		std::vector<GUI::LineEdit *> edits = frames_of<GUI::LineEdit>(dialog()->get_root_frame());
		std::string name = edits.empty() ? std::string() : utf8_of(edits.back()->get_text());
		std::string folder = utf8_of(dialog()->get_current_dir());
		dialog()->hide();
		return name.empty() ? name : folder + "/" + name;
	}
	// a path with its folder resolved, as the file dialog names it
	static std::string resolved(const std::string &p_path) {
		// Only the folder goes through realpath, because the file itself need not exist yet. The
		// slash stays with the tail: if /tmp/link leads to /data, then /tmp/link/a.it is split
		// into /tmp/link and /a.it and becomes /data/a.it. A path without a slash, or with a
		// folder that cannot be resolved, is returned as it came.
		size_t slash = p_path.rfind('/');
		char folder[PATH_MAX];
		if (slash == std::string::npos || !realpath(p_path.substr(0, slash).c_str(), folder))
			return p_path;
		return std::string(folder) + p_path.substr(slash);
	}
	// the dialog chose p_path in the mode it was shown in
	void choose(const std::string &p_path) { dialog()->file_chosen_signal.call(text_of(p_path)); }
	// The command has to come first, since it puts the dialog into save mode. Raising the signal
	// afterwards skips the dialog's own name field and Save button.
	void save_as(const std::string &p_path) {
		ui->song_menu_selected(Interface::SONG_SAVE_AS);
		choose(p_path);
	}
	// Gives the song a name, an order and a note, so that a reset of the variables or of the
	// patterns can be seen in the values read back.
	void make_content() {
		song()->set_name("tune");
		song()->set_order(0, 0);
		song()->get_pattern(0)->set_note(0, 0, Note(60, 0, 64, 255, 0));
	}
	// Finds the first button whose text is exactly p_text, or gives null if the window has none.
	GUI::Button *button(GUI::Window *p_window, const char *p_text) {
		for (GUI::Button *b : frames_of<GUI::Button>(p_window->get_root_frame()))
			if (b->get_text() == p_text)
				return b;
		return nullptr;
	}
	std::vector<std::string> check_texts(GUI::Window *p_window) {
		std::vector<std::string> out;
		for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(p_window->get_root_frame()))
			out.push_back(utf8_of(c->get_text()));
		return out;
	}
	void set_all_checks(GUI::Window *p_window, bool p_on) {
		for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(p_window->get_root_frame()))
			c->set_checked(p_on);
	}
	GUI::CheckButton *check(GUI::Window *p_window, const char *p_text) {
		for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(p_window->get_root_frame()))
			if (c->get_text() == p_text)
				return c;
		return nullptr;
	}
};

} // namespace

TEST_F(SongCommands, NewSongWindowKeepsWhatIsChecked) {
	GUI::Window *w = new_song_window;
	EXPECT_EQ(check_texts(w), (std::vector<std::string>{ "Keep Patterns", "Keep Instruments", "Keep Samples", "Keep Variables" }));
	make_content();
	save_as(dir.file("a.it"));
	ASSERT_EQ(file_name(), resolved(dir.file("a.it")));

	// The boxes are all checked before the window opens, so finding them unchecked afterwards
	// proves that the command itself clears the choices.
	set_all_checks(w, true);
	ui->song_menu_selected(Interface::SONG_NEW);
	EXPECT_TRUE(w->is_visible());
	for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(w->get_root_frame()))
		EXPECT_FALSE(c->is_checked());
	// closed without Proceed: the song stays, but its file is forgotten
	w->hide();
	EXPECT_EQ(std::string(song()->get_name()), "tune");
	EXPECT_EQ(file_name(), "");

	// keep the patterns only
	ui->song_menu_selected(Interface::SONG_NEW);
	check(w, "Keep Patterns")->set_checked(true);
	button(w, "Proceed")->pressed_signal.call();
	EXPECT_FALSE(w->is_visible());
	EXPECT_EQ(std::string(song()->get_name()), ""); // variables reset
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, 60);

	// the kept patterns are saved nowhere: New asks first
	ui->song_menu_selected(Interface::SONG_NEW);
	EXPECT_FALSE(w->is_visible());
	ASSERT_TRUE(save_changes_question->is_visible());
	button(save_changes_question, "Discard")->pressed_signal.call();
	EXPECT_FALSE(save_changes_question->is_visible());
	EXPECT_TRUE(w->is_visible());

	// nothing kept: the whole song is reset, and Save asks for a name
	button(w, "Proceed")->pressed_signal.call();
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, Note::EMPTY);
	ui->song_menu_selected(Interface::SONG_SAVE);
	EXPECT_TRUE(dialog()->is_visible());
	EXPECT_EQ(dialog()->get_mode(), GUI::FileDialog::MODE_SAVE);
}

TEST_F(SongCommands, SaveAsOpenAndSaveWithTheirMessages) {
	make_content();
	// no known extension
	save_as(dir.file("plain"));
	EXPECT_EQ(message(), "Unknown File Extension");
	close_message();
	EXPECT_EQ(file_name(), "");
	EXPECT_FALSE(dir.exists("plain"));
	// a folder that is not there
	save_as(dir.file("missing/a.xm"));
	EXPECT_EQ(message(), "Error Saving: No such file or directory");
	close_message();
	EXPECT_EQ(file_name(), "");
	// XM: the name becomes the song's; a later Save writes XM again
	save_as(dir.file("a.xm"));
	EXPECT_EQ(message(), "");
	EXPECT_EQ(file_name(), resolved(dir.file("a.xm")));
	// An XM file begins with this text of 17 characters, so the comparison shows that the
	// extension .xm selected the format.
	EXPECT_EQ(dir.read("a.xm").substr(0, 17), "Extended Module: ");
	song()->set_name("changed");
	ui->song_menu_selected(Interface::SONG_SAVE);
	EXPECT_EQ(message(), "");
	// The song's name stands as plain text in the file, so searching the raw bytes is enough to
	// show that Save wrote the new state.
	EXPECT_NE(dir.read("a.xm").find("changed"), std::string::npos);

	// open it back, the change given up
	song()->set_name("other");
	ui->song_menu_selected(Interface::SONG_OPEN);
	button(save_changes_question, "Discard")->pressed_signal.call();
	EXPECT_EQ(dialog()->get_mode(), GUI::FileDialog::MODE_LOAD);
	choose(dir.file("a.xm"));
	EXPECT_EQ(message(), "");
	// The file was last saved under the name "changed". Reading that name back, and not "other",
	// shows that the song came from the file and the discarded edit is gone.
	EXPECT_EQ(std::string(song()->get_name()), "changed");
	EXPECT_EQ(file_name(), resolved(dir.file("a.xm")));

	// failed loads keep the song and its name, and say so
	dir.write("junk.it", "not a module at all");
	const char *const kept = " - the song stays as it was";
	for (const std::string &path : { dir.file("junk.it"), dir.file("none.it") }) {
		SCOPED_TRACE(path);
		song()->set_name("kept");
		ui->open_song(text_of(path));
		std::string m = message();
		// This guards the substr below: with a message shorter than the suffix, the unsigned
		// subtraction would wrap around to a huge position. Demanding more than the suffix length
		// also makes sure that some reason stands before it.
		ASSERT_GT(m.size(), strlen(kept));
		EXPECT_EQ(m.substr(m.size() - strlen(kept)), kept);
		EXPECT_EQ(std::string(song()->get_name()), "kept");
		close_message();
		EXPECT_EQ(file_name(), resolved(dir.file("a.xm")));
	}
}

TEST_F(SongCommands, SaveAsAsksBeforeSavingOverAFile) {
	make_content();
	dir.write("a.it", "old");
	ui->song_menu_selected(Interface::SONG_SAVE_AS);
	dialog()->set_dir(text_of(dir.get_path()));
	std::vector<GUI::LineEdit *> edits = frames_of<GUI::LineEdit>(dialog()->get_root_frame());
	ASSERT_FALSE(edits.empty());
	edits.back()->set_text("a.it"); // the name field
	h->settle();
	// The button is pressed here instead of calling choose, because the question about an existing
	// file comes up on the way from the button to the save. Until it is answered with yes the file
	// must still read "old".
	button(dialog(), "Save")->pressed_signal.call();
	GUI::QuestionBox *question = dynamic_cast<GUI::QuestionBox *>(h->window->get_modal_window(0));
	ASSERT_NE(question, nullptr);
	EXPECT_EQ(utf8_of(question->get_text()), "File exists. Overwrite?");
	EXPECT_EQ(dir.read("a.it"), "old");
	question->yes_signal.call();
	// IT files begin with the four characters IMPM, so the old text has been replaced by a real
	// module.
	EXPECT_EQ(dir.read("a.it").substr(0, 4), "IMPM");
	EXPECT_EQ(file_name(), resolved(dir.file("a.it")));
}

TEST_F(SongCommands, CleanUpRunsItsChoicesInTheirFixedOrder) {
	GUI::Window *w = cleanup_window;
	EXPECT_EQ(check_texts(w), (std::vector<std::string>{ "Unused Patterns", "Unused Instruments", "Unused Samples", "Unused Orders",
			"Reset Default Volumes", "Reset Default Pannings" }));
	// pattern 1 stands only after the end marker: with orders cleaned first it is unused
	song()->set_order(0, 0);
	song()->set_order(1, 255);
	song()->set_order(2, 1);
	song()->get_pattern(0)->set_note(0, 0, Note(60, 255, 255, 255, 0));
	song()->get_pattern(1)->set_note(0, 0, Note(62, 255, 255, 255, 0));
	set_all_checks(w, true);
	ui->song_menu_selected(Interface::SONG_CLEAN_UP);
	EXPECT_TRUE(w->is_visible());
	for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(w->get_root_frame()))
		EXPECT_FALSE(c->is_checked());
	check(w, "Unused Orders")->set_checked(true);
	check(w, "Unused Patterns")->set_checked(true);
	button(w, "Remove")->pressed_signal.call();
	EXPECT_FALSE(w->is_visible());
	// Traced through: the orders start as 0, 255, 1. Cleaning the orders turns the entry behind
	// the end marker into 255, after which no order names pattern 1 and its note 62 is cleared.
	// Pattern 0 is still named by order 0 and keeps its note 60. The result does not follow the
	// sequence in which the boxes were checked above.
	EXPECT_EQ(song()->get_order(2), 255);
	EXPECT_EQ(song()->get_pattern(1)->get_note(0, 0).note, Note::EMPTY);
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, 60);
}

// New > Proceed and Clean Up > Remove while the song plays: the audio
// thread reads the song at every tick, so each change is made under the
// audio lock; New stops the player first, as opening a song does.
TEST_F(SongCommands, NewAndCleanUpChangeAPlayingSongUnderTheAudioLock) {
	LockWatch watch;
	Player *player = ui->get_tracker_core()->player;
	const int PLAYING = -1;
	// One snapshot is a row of eight numbers. The play state comes first, so that comparisons can
	// leave it out by starting at the second number. After it come three orders, a note, a sample
	// volume, an instrument volume and the length of the name, which together cover the parts that
	// the two commands change.
	watch.read = [&]() {
		std::vector<int> out = { player->get_play_mode() == Player::PLAY_NOTHING ? 0 : PLAYING };
		for (int i = 0; i < 3; i++)
			out.push_back(song()->get_order(i));
		out.push_back(song()->get_pattern(1)->get_note(0, 0).note);
		out.push_back(song()->get_sample(0)->get_default_volume());
		out.push_back(song()->get_instrument(0)->get_volume_global_amount());
		out.push_back((int)strlen(song()->get_name()));
		return out;
	};
	// Runs before each case, because the case before has emptied the song and may have stopped the
	// player. Order 1 is ORDER_NONE and order 2 names pattern 1, which leaves something for the
	// cleaning of orders and patterns to remove.
	auto fill = [&]() {
		make_content();
		song()->set_order(1, Song::ORDER_NONE);
		song()->set_order(2, 1);
		song()->get_pattern(1)->set_note(0, 0, Note(62, 255, 255, 255, 0));
		song()->get_sample(0)->set_default_volume(20);
		song()->get_instrument(0)->set_volume_global_amount(30);
		player->play_song();
	};
	GUI::Window *cleanup = cleanup_window;
	GUI::Window *new_song = new_song_window;
	const struct {
		const char *what;
		std::function<void()> act;
		bool stops;
	} cases[] = {
		{ "clean up", [&] {
			ui->song_menu_selected(Interface::SONG_CLEAN_UP);
			set_all_checks(cleanup, true);
			button(cleanup, "Remove")->pressed_signal.call();
		}, false },
		{ "new", [&] {
			ui->song_menu_selected(Interface::SONG_NEW);
			button(new_song, "Proceed")->pressed_signal.call();
		}, true },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		fill();
		ASSERT_NE(player->get_play_mode(), Player::PLAY_NOTHING);
		std::vector<int> before = watch.read();
		// Snapshots taken while the song was being filled are dropped, as the first one left must
		// equal the state just before the command.
		watch.seen.clear();
		c.act();
		std::vector<int> after = watch.read();
		// The play state is skipped here: stopping the player alone must not count as a change to
		// the song, or the lock checks below could pass without any edit having happened.
		ASSERT_NE(std::vector<int>(after.begin() + 1, after.end()), std::vector<int>(before.begin() + 1, before.end()));
		EXPECT_EQ(after[0] == PLAYING, !c.stops);
		ASSERT_FALSE(watch.seen.empty());
		EXPECT_EQ(watch.seen.front(), before);
		// The snapshots come in pairs, one at the start and one at the end of a hold. With three
		// holds there are six: 1 is compared with 2 and 3 with 4, each being the end of one hold
		// and the start of the next. A difference there means that the song changed outside the
		// lock. Snapshots 0 and 5 are compared with the states before and after the command.
		for (size_t i = 1; i + 1 < watch.seen.size(); i += 2)
			EXPECT_EQ(watch.seen[i], watch.seen[i + 1]) << "between lock " << i / 2 << " and the next";
		EXPECT_EQ(watch.seen.back(), after);
		// nothing of the song changed while the player still played it
		for (const std::vector<int> &seen : watch.seen) {
			if (c.stops && seen[0] == PLAYING) {
				EXPECT_EQ(seen, before);
			}
		}
		// Every lock taken has been given back, so nothing would keep the audio thread waiting
		// after the command.
		EXPECT_EQ(watch.level, 0);
		player->stop();
	}
}

TEST_F(SongCommands, ExportWavAndQuit) {
	ui->song_menu_selected(Interface::SONG_EXPORT_WAV);
	WavSaverDialog *wav = dynamic_cast<WavSaverDialog *>(h->window->get_modal_window(0));
	ASSERT_NE(wav, nullptr);
	EXPECT_TRUE(wav->is_visible());
	EXPECT_EQ(wav->get_mode(), GUI::FileDialog::MODE_SAVE);
	wav->hide();
	ui->song_menu_selected(Interface::SONG_QUIT);
	EXPECT_TRUE(quit_window->is_visible());
	// Showing the quit window is not yet a request to exit; that comes with the Exit button. The
	// song is unchanged, so no question about saving stands in between.
	EXPECT_FALSE(ui->is_exit_requested());
	button(quit_window, "Exit")->pressed_signal.call();
	EXPECT_TRUE(ui->is_exit_requested());
}

TEST_F(SongCommands, EveryKindOfEditIsAChangeUntilTheSongIsSaved) {
	SampleManager *store = SampleManager::get_singleton();
	ASSERT_NE(store, nullptr);
	make_content();
	// The sample has 64 frames, so position 10, which a case below edits, lies inside it. The
	// envelope points are likewise added before the first save, so that moving point 0 is an edit
	// of something already in the file.
	Sample_ID id = store->create(false, false, 64);
	song()->get_sample(0)->set_sample_id(id);
	song()->set_use_instruments(true);
	song()->get_instrument(0)->get_volume_envelope()->add_node(0, 64, false);
	song()->get_instrument(0)->get_volume_envelope()->add_node(10, 32, false);
	save_as(dir.file("a.it"));
	ASSERT_EQ(message(), "");
	EXPECT_FALSE(ui->is_song_changed());

	struct Case {
		const char *what;
		std::function<void()> edit;
	} cases[] = {
		{ "a cell", [&] { song()->get_pattern(0)->set_note(3, 5, Note(48, 0, 255, 255, 0)); } },
		{ "an order", [&] { song()->set_order(1, 0); } },
		{ "a pattern length", [&] { song()->get_pattern(0)->set_length(32); } },
		{ "a sample setting", [&] { song()->get_sample(0)->set_default_volume(20); } },
		{ "sample data", [&] { store->set_data(id, 10, 1234); } },
		{ "an instrument setting", [&] { song()->get_instrument(0)->set_volume_fadeout(300); } },
		{ "an envelope point", [&] { song()->get_instrument(0)->get_volume_envelope()->set_node(0, 0, 20); } },
		{ "a variable", [&] { song()->set_tempo(140); } },
		{ "a playback rule of the file's format", [&] { song()->set_envelope_end_holds(!song()->get_envelope_end_holds()); } },
		{ "the name", [&] { song()->set_name("renamed"); } },
		{ "the message", [&] { song()->set_message("hello"); } },
		{ "a channel", [&] { song()->channel_settings[2].mute = true; } },
	};
	// Each round ends with a save, so the next one starts from an unchanged song and its own edit
	// alone must be noticed. The edits add up in the file, which is why the tempo of 140 is the
	// saved value further down.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		c.edit();
		EXPECT_TRUE(ui->is_song_changed());
		ui->song_menu_selected(Interface::SONG_SAVE);
		ASSERT_EQ(message(), "");
		EXPECT_FALSE(ui->is_song_changed());
	}

	// an edit taken back is no change; loading gives an unchanged song
	song()->set_tempo(141);
	song()->set_tempo(140);
	// The tempo went from 140 to 141 and back, and the song counts as unchanged. The answer
	// therefore depends on how the song compares with its saved state, and not on whether an edit
	// was ever made.
	EXPECT_FALSE(ui->is_song_changed());
	song()->set_tempo(99);
	ui->open_song(text_of(dir.file("a.it")));
	EXPECT_EQ(song()->get_tempo(), 140);
	EXPECT_FALSE(ui->is_song_changed());
}

TEST_F(SongCommands, OpenNewAndQuitAskBeforeAChangedSongGoes) {
	GUI::QuestionBox *question = save_changes_question;
	struct Case {
		int command;
		GUI::Window *shown; // when the song is unchanged, or after Discard
	} cases[] = {
		{ Interface::SONG_OPEN, dialog() },
		{ Interface::SONG_NEW, new_song_window },
		{ Interface::SONG_QUIT, quit_window },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.command);
		// unchanged: the command as ever
		ASSERT_FALSE(ui->is_song_changed());
		ui->song_menu_selected(c.command);
		EXPECT_FALSE(question->is_visible());
		EXPECT_TRUE(c.shown->is_visible());
		c.shown->hide();

		// changed: the question, whose Cancel and Escape change nothing
		song()->set_name("changed");
		// Two rounds, first with the Cancel button and then with the Escape key. The song must
		// still count as changed after the first, or the second would bring up no question.
		for (bool escape : { false, true }) {
			ui->song_menu_selected(c.command);
			ASSERT_TRUE(question->is_visible());
			EXPECT_EQ(utf8_of(question->get_text()), "Save changes to the song?");
			EXPECT_FALSE(c.shown->is_visible());
			EXPECT_TRUE(question->get_yes_button()->has_focus()); // RETURN saves
			if (escape)
				h->key_tap(KEY_ESCAPE);
			else
				button(question, "Cancel")->pressed_signal.call();
			EXPECT_FALSE(question->is_visible());
			EXPECT_FALSE(c.shown->is_visible());
			EXPECT_TRUE(ui->is_song_changed());
		}

		// Discard goes on; a quit then asks nothing more
		ui->song_menu_selected(c.command);
		button(question, "Discard")->pressed_signal.call();
		if (c.command == Interface::SONG_QUIT) {
			EXPECT_TRUE(ui->is_exit_requested());
			EXPECT_FALSE(c.shown->is_visible());
		} else {
			EXPECT_TRUE(c.shown->is_visible());
			c.shown->hide();
		}
		// Takes back the edit of the name, so the song equals its unchanged state again, which the
		// next round asserts before it starts.
		song()->set_name("");
	}

	// closing the window asks the same way
	song()->set_name("changed");
	ui->show_quit_window();
	EXPECT_TRUE(question->is_visible());
}

TEST_F(SongCommands, SaveInTheQuestionSavesFirstAndAFailedSaveGoesNoFurther) {
	GUI::QuestionBox *question = save_changes_question;
	make_content();
	save_as(dir.file("a.it"));
	song()->set_name("edited");

	// a song with a file: saved at once, then the dialog opens
	ui->song_menu_selected(Interface::SONG_OPEN);
	h->key_tap(KEY_RETURN); // Save has the focus
	EXPECT_FALSE(question->is_visible());
	EXPECT_NE(dir.read("a.it").find("edited"), std::string::npos);
	EXPECT_FALSE(ui->is_song_changed());
	EXPECT_TRUE(dialog()->is_visible());
	EXPECT_EQ(dialog()->get_mode(), GUI::FileDialog::MODE_LOAD);
	dialog()->hide();

	// a new song asks for a name first; a failed save says why and stops
	ui->song_menu_selected(Interface::SONG_NEW);
	button(new_song_window, "Proceed")->pressed_signal.call();
	// After Proceed the song is new and has no file. Naming it makes it a changed song, so that
	// quitting asks, and Save then has to show the dialog for a file name.
	song()->set_name("untitled");
	ui->song_menu_selected(Interface::SONG_QUIT);
	button(question, "Save")->pressed_signal.call();
	ASSERT_TRUE(dialog()->is_visible());
	EXPECT_EQ(dialog()->get_mode(), GUI::FileDialog::MODE_SAVE);
	dialog()->hide();
	choose(dir.file("missing/b.it"));
	EXPECT_EQ(message(), "Error Saving: No such file or directory");
	// The failed save also ends the quit that was waiting for it. If the quit stayed pending, the
	// successful save to b.it below would close the program.
	EXPECT_FALSE(ui->is_exit_requested());
	close_message();
	// a later save of the user's own does not quit
	save_as(dir.file("b.it"));
	dialog()->hide();
	EXPECT_FALSE(ui->is_exit_requested());

	// Saving b.it left the song unchanged, so it needs a new edit for Quit to ask again.
	song()->set_name("again");
	ui->song_menu_selected(Interface::SONG_QUIT);
	button(question, "Save")->pressed_signal.call();
	EXPECT_FALSE(dialog()->is_visible()); // it has a file now
	EXPECT_NE(dir.read("b.it").find("again"), std::string::npos);
	EXPECT_TRUE(ui->is_exit_requested());
}

TEST_F(SongCommands, ALoadedOrNewSongStartsWithoutABlockMark) {
	make_content();
	save_as(dir.file("a.it"));
	EditorCore *editor = ui->get_tracker_core()->editor;
	for (int command : { Interface::SONG_OPEN, Interface::SONG_NEW }) {
		SCOPED_TRACE(command);
		editor->cursor_row = 1;
		editor->mark_block_begin();
		editor->cursor_row = 4;
		editor->mark_block_end();
		// Makes sure that rows 1 to 4 really are marked, as otherwise the check after the command
		// would pass without anything having been removed.
		ASSERT_TRUE(editor->block_active);
		if (command == Interface::SONG_OPEN) {
			ui->open_song(text_of(dir.file("a.it")));
		} else {
			// The song has just been loaded and setting a block mark is no edit of it, so New
			// opens its window directly and no question has to be answered first.
			ui->song_menu_selected(Interface::SONG_NEW);
			button(new_song_window, "Proceed")->pressed_signal.call();
		}
		EXPECT_FALSE(editor->block_active);
	}
}

TEST_F(SongCommands, SaveAsHoldsTheSongsNameInTheFocusedFieldAndSavesWhereATypedPathSays) {
	make_content();
	dir.make_dir("sub");
	dir.make_dir("other");
	save_as(dir.file("sub/tune.it"));
	ASSERT_EQ(file_name(), resolved(dir.file("sub/tune.it")));

	ui->song_menu_selected(Interface::SONG_SAVE_AS);
	h->settle();
	GUI::LineEdit *name = frames_of<GUI::LineEdit>(dialog()->get_root_frame()).back();
	EXPECT_EQ(h->window->get_modal_window(0), dialog());
	EXPECT_EQ(dialog()->get_focus(), name);
	EXPECT_EQ(utf8_of(name->get_text()), "tune.it");
	char real[PATH_MAX];
	ASSERT_NE(realpath(dir.file("sub").c_str(), real), nullptr);
	EXPECT_EQ(utf8_of(dialog()->get_current_dir()), real);

	// a full path typed over the name: RETURN saves it there
	h->type_text(dir.file("other/copy.xm").c_str());
	h->key_tap(KEY_RETURN);
	EXPECT_FALSE(dialog()->is_visible());
	EXPECT_EQ(message(), "");
	EXPECT_EQ(dir.read("other/copy.xm").substr(0, 17), "Extended Module: ");
	EXPECT_EQ(file_name(), resolved(dir.file("other/copy.xm")));

	// a folder and a name below the dialog's folder
	ui->song_menu_selected(Interface::SONG_SAVE_AS);
	h->settle();
	// The last save moved the dialog to the folder "other", so "../sub" leads from there to the
	// sibling folder "sub".
	h->type_text("../sub/again.it");
	h->key_tap(KEY_RETURN);
	EXPECT_EQ(dir.read("sub/again.it").substr(0, 4), "IMPM");
}

// A song with a long sample is read apart and takes the place of the one
// open in one short hold of the audio lock; the player stops first, as for
// any song opened. A hold is measured by the frames the store moves in it,
// which no load on the machine changes.
TEST_F(SongCommands, OpeningALongSongHoldsTheAudioLockBriefly) {
	const int FRAMES = 1 << 24;
	const int MOST_FRAMES = SampleManager::WRITE_STEP_FRAMES; // one step of a write
	SampleManager *store = SampleManager::get_singleton();
	std::vector<int16_t> wave(FRAMES);
	// The product is formed in 64 bits because it reaches about 133 thousand million for the last
	// frame, far beyond an int. The remainder lies in 0 to 50000, so the values stay within -25000
	// to 25000 and fit an int16_t: frame 0 gives -25000 and frame 1 gives -17081. The pattern
	// repeats only every 50001 frames, so blocks that are lost, swapped or shifted by another
	// distance show up in the comparison at the end.
	for (int i = 0; i < FRAMES; i++)
		wave[i] = (int16_t)(((int64_t)i * 7919) % 50001 - 25000);
	auto give_long = [&](Sample *p_sample) {
		p_sample->reset();
		Sample_ID id = store->create(true, false, FRAMES);
		store->write_frames(id, 0, FRAMES, wave.data());
		p_sample->set_sample_id(id);
		p_sample->set_name("long wave");
	};
	make_content();
	give_long(song()->get_sample(0));
	save_as(dir.file("long.it"));
	ASSERT_EQ(message(), "");

	// the song open plays and holds long data of its own
	song()->set_name("playing");
	// Slot 3 is filled only after the file was saved, so the file knows nothing of it. An empty
	// slot 3 after loading shows that the data of the song before is gone, and not merely covered
	// by the new song.
	give_long(song()->get_sample(3));
	ui->get_tracker_core()->player->play_song();
	// The probe is on just for the opening, so the long writes that prepared the two samples do
	// not count. Its result is read before it is switched off again.
	AudioLockProbe::set_enabled(true);
	ui->open_song(text_of(dir.file("long.it")));
	EXPECT_LE(AudioLockProbe::get_most_frames_in_a_hold(), MOST_FRAMES);
	AudioLockProbe::set_enabled(false);
	EXPECT_EQ(message(), "");
	EXPECT_EQ(ui->get_tracker_core()->player->get_play_mode(), Player::PLAY_NOTHING);
	EXPECT_EQ(std::string(song()->get_name()), "tune");
	EXPECT_EQ(file_name(), resolved(dir.file("long.it")));
	EXPECT_TRUE(song()->get_sample(3)->get_sample_id().is_null());
	Sample_ID loaded = song()->get_sample(0)->get_sample_id();
	// The length is asserted first, because the read below asks for exactly FRAMES frames.
	ASSERT_EQ(store->get_size(loaded), FRAMES);
	std::vector<int16_t> read(FRAMES);
	store->read_frames(loaded, 0, FRAMES, read.data());
	EXPECT_TRUE(read == wave);
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, 60);
}
