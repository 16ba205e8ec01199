#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "editing/editor_core.h"
#include "gui/base/container.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/question_box.h"
#include "interface/config_api.h"
#include "interface/interface.h"
#include "interface/pl_skin.h"
#include "interface/wav_saver_dialog.h"
#include "mixer/mixer_soft.h"
#include "mixer/sample_manager_mempool.h"
#include "player/player.h"
#include "song/song.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/main_window_bench.h"
#include "tests/temp_dir.h"

namespace {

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

struct SongCommands : public ::testing::Test {
	TempDir dir;
	MainWindowBench bench{ WidgetHarness::PAINTER_RECORDING, true };
	WidgetHarness *h = &bench.h;
	Interface *ui = bench.ui;

	Song *song() { return ui->get_tracker_core()->song; }
	GUI::FileDialog *dialog() { return ui->get_song_dialog(); }
	std::string message() {
		GUI::MessageBox *box = ui->get_message_box();
		return box->is_visible() ? utf8_of(box->label->get_text()) : std::string();
	}
	void close_message() { ui->get_message_box()->hide(); }
	std::string file_name() { return utf8_of(ui->get_song_file_name()); }
	// the dialog chose p_path in the mode it was shown in
	void choose(const std::string &p_path) { dialog()->file_chosen_signal.call(text_of(p_path)); }
	void save_as(const std::string &p_path) {
		ui->song_menu_selected(Interface::SONG_SAVE_AS);
		choose(p_path);
	}
	void make_content() {
		song()->set_name("tune");
		song()->set_order(0, 0);
		song()->get_pattern(0)->set_note(0, 0, Note(60, 0, 64, 255, 0));
	}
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
	GUI::Window *w = ui->get_new_song_window();
	EXPECT_EQ(check_texts(w), (std::vector<std::string>{ "Keep Patterns", "Keep Instruments", "Keep Samples", "Keep Variables" }));
	make_content();
	save_as(dir.file("a.it"));
	ASSERT_EQ(file_name(), dir.file("a.it"));

	set_all_checks(w, true);
	ui->song_menu_selected(Interface::SONG_NEW);
	EXPECT_TRUE(w->is_visible());
	EXPECT_EQ(file_name(), ""); // at once, before Proceed
	for (GUI::CheckButton *c : frames_of<GUI::CheckButton>(w->get_root_frame()))
		EXPECT_FALSE(c->is_checked());
	// closed without Proceed: the song stays
	w->hide();
	EXPECT_EQ(std::string(song()->get_name()), "tune");

	// keep the patterns only
	ui->song_menu_selected(Interface::SONG_NEW);
	check(w, "Keep Patterns")->set_checked(true);
	button(w, "Proceed")->pressed_signal.call();
	EXPECT_FALSE(w->is_visible());
	EXPECT_EQ(std::string(song()->get_name()), ""); // variables reset
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, 60);

	// nothing kept: the whole song is reset, and Save asks for a name
	ui->song_menu_selected(Interface::SONG_NEW);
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
	EXPECT_EQ(file_name(), "");
	EXPECT_FALSE(dir.exists("plain"));
	close_message();
	// a folder that is not there
	save_as(dir.file("missing/a.xm"));
	EXPECT_EQ(message(), "Error Saving");
	EXPECT_EQ(file_name(), "");
	close_message();
	// XM: the name becomes the song's; a later Save writes XM again
	save_as(dir.file("a.xm"));
	EXPECT_EQ(message(), "");
	EXPECT_EQ(file_name(), dir.file("a.xm"));
	EXPECT_EQ(dir.read("a.xm").substr(0, 17), "Extended Module: ");
	song()->set_name("changed");
	ui->song_menu_selected(Interface::SONG_SAVE);
	EXPECT_EQ(message(), "");
	EXPECT_NE(dir.read("a.xm").find("changed"), std::string::npos);

	// open it back
	song()->set_name("other");
	ui->song_menu_selected(Interface::SONG_OPEN);
	EXPECT_EQ(dialog()->get_mode(), GUI::FileDialog::MODE_LOAD);
	choose(dir.file("a.xm"));
	EXPECT_EQ(message(), "");
	EXPECT_EQ(std::string(song()->get_name()), "changed");
	EXPECT_EQ(file_name(), dir.file("a.xm"));

	// failed loads keep the song and its name, and say so
	dir.write("junk.it", "not a module at all");
	const char *const kept = " - the song stays as it was";
	for (const std::string &path : { dir.file("junk.it"), dir.file("none.it") }) {
		SCOPED_TRACE(path);
		song()->set_name("kept");
		ui->open_song(text_of(path));
		std::string m = message();
		ASSERT_GT(m.size(), strlen(kept));
		EXPECT_EQ(m.substr(m.size() - strlen(kept)), kept);
		EXPECT_EQ(std::string(song()->get_name()), "kept");
		EXPECT_EQ(file_name(), dir.file("a.xm"));
		close_message();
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
	button(dialog(), "Save")->pressed_signal.call();
	GUI::QuestionBox *question = dynamic_cast<GUI::QuestionBox *>(h->window->get_modal_window(0));
	ASSERT_NE(question, nullptr);
	EXPECT_EQ(utf8_of(question->get_text()), "File exists. Overwrite?");
	EXPECT_EQ(dir.read("a.it"), "old");
	question->yes_signal.call();
	EXPECT_EQ(dir.read("a.it").substr(0, 4), "IMPM");
	EXPECT_EQ(file_name(), dir.file("a.it"));
}

TEST_F(SongCommands, CleanUpRunsItsChoicesInTheirFixedOrder) {
	GUI::Window *w = ui->get_cleanup_window();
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
	EXPECT_EQ(song()->get_order(2), 255);
	EXPECT_EQ(song()->get_pattern(1)->get_note(0, 0).note, Note::EMPTY);
	EXPECT_EQ(song()->get_pattern(0)->get_note(0, 0).note, 60);
}

TEST_F(SongCommands, ExportWavAndQuit) {
	ui->song_menu_selected(Interface::SONG_EXPORT_WAV);
	ASSERT_NE(ui->get_wav_saver_dialog(), nullptr);
	EXPECT_TRUE(ui->get_wav_saver_dialog()->is_visible());
	EXPECT_EQ(ui->get_wav_saver_dialog()->get_mode(), GUI::FileDialog::MODE_SAVE);
	ui->get_wav_saver_dialog()->hide();
	ui->song_menu_selected(Interface::SONG_QUIT);
	EXPECT_TRUE(ui->get_quit_window()->is_visible());
	EXPECT_FALSE(ui->is_exit_requested());
	button(ui->get_quit_window(), "Exit")->pressed_signal.call();
	EXPECT_TRUE(ui->is_exit_requested());
}
