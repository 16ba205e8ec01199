/*
 * Tests the dialog for the default song, sample and instrument folders against real directories in
 * a temporary folder. A path can come from typing in a field, from the folder picker behind
 * "Browse", or from the [Default Paths] section; each route stores it in the shared record and
 * then announces the change. The fixture counts announcements and notes the song path at that
 * moment, which shows that the record is updated before the signal. It swaps the process-wide file
 * system factory, so TearDown() has to put it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_top.h"
#include "interface/default_paths.h"
#include "interface/paths_dialog.h"
#include "tests/gui/widget_harness.h"
#include "tests/interface/config_recorder.h"
#include "tests/interface/config_text.h"
#include "tests/temp_dir.h"

using GUI::Point;

namespace {

// An empty string stands for a failed getcwd().
std::string current_folder() {
	char cwd[PATH_MAX];
	return getcwd(cwd, sizeof(cwd)) ? cwd : "";
}

struct Announcements : public GUI::SignalTarget {
	int count = 0;
	// Has to be set before the first announcement, because changed() reads through it.
	DefaultPaths *paths = nullptr;
	std::string song_seen; // the song path at the last announcement
	void changed() {
		count++;
		song_seen = utf8_of(paths->song_path);
	}
};

struct PathsDialogFixture : public ::testing::Test {
	// The factory pointer is static and outlives the test. TearDown() restores it even after a
	// test that sets it to null.
	GUI::FileSystem *(*saved_instance)() = nullptr;
	TempDir folders;
	ConfigText cfg;
	DefaultPaths paths;
	Announcements announced;
	// Members are destroyed in reverse order, so the harness and its window go before the paths,
	// configuration and listener above, to which the dialog holds pointers.
	WidgetHarness h{ WidgetHarness::PAINTER_SURFACE, Point(640, 480) };
	PathsDialog *dialog = nullptr;

	void SetUp() override {
		saved_instance = GUI::FileSystem::instance_func;
		GUI::FileSystem::instance_func = GUI::FileSystemPosix::create_filesystem;
		folders.make_dir("songs");
		folders.make_dir("samples");
		folders.make_dir("samples/drums");
		dialog = new PathsDialog(h.window, &paths, &cfg.config);
		announced.paths = &paths;
		// Connected after construction, so the counter starts at 0 whatever the constructor does.
		dialog->paths_changed.connect(&announced, &Announcements::changed);
		dialog->show();
		h.settle();
	}
	void TearDown() override {
		GUI::FileSystem::instance_func = saved_instance;
	}

	// The dialog is a window of its own, so its position is added to the frame's position inside
	// it. A window at (80, 60) with a frame at (10, 20) sized 100 by 20 gives (80 + 10 + 50, 60 +
	// 20 + 10) = (140, 90).
	Point screen_center(GUI::Frame *p_frame) {
		Point s = p_frame->get_size();
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + Point(s.x / 2, s.y / 2);
	}
	// the "Browse" button beside a field
	GUI::Button *browse_of(GUI::LineEdit *p_edit) {
		// The field and its button share a row container. The search runs from the last element
		// backwards and returns null if the row holds no button.
		GUI::Container *row = dynamic_cast<GUI::Container *>(p_edit->get_parent());
		for (GUI::Container::Element *e = row->get_last_element(); e; e = e->prev) {
			if (GUI::Button *b = dynamic_cast<GUI::Button *>(e->frame))
				return b;
		}
		return nullptr;
	}
	std::string shown(GUI::LineEdit *p_edit) { return utf8_of(p_edit->get_text()); }
	std::string dialog_dir() { return utf8_of(dialog->get_file_dialog()->get_current_dir()); }
};

} // namespace

TEST_F(PathsDialogFixture, BuiltWithTheRecordInThreeFields) {
	EXPECT_EQ(dialog->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(dialog->get_placement(), GUI::Window::PLACEMENT_THREE_QUARTERS);
	GUI::WindowBox *box = dynamic_cast<GUI::WindowBox *>(dialog->get_root_frame());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->get_window_top()->get_text(), "Default Paths");
	EXPECT_EQ(shown(dialog->get_song_edit()), ".");
	EXPECT_EQ(shown(dialog->get_sample_edit()), ".");
	EXPECT_EQ(shown(dialog->get_instrument_edit()), ".");
	for (GUI::LineEdit *edit : { dialog->get_song_edit(), dialog->get_sample_edit(), dialog->get_instrument_edit() }) {
		ASSERT_NE(browse_of(edit), nullptr);
		EXPECT_EQ(browse_of(edit)->get_text(), "Browse");
	}
	// the folder picker belongs to the root window
	EXPECT_EQ(dialog->get_file_dialog()->get_parent(), h.window);
	EXPECT_FALSE(dialog->get_file_dialog()->is_visible());

	// no configuration file: nothing announced
	TempDir empty;
	// A missing file counts as a successful load with nothing in it: the result is true and the
	// paths keep their ".".
	cfg.config.set_path(text_of(empty.file("missing.cfg")));
	EXPECT_TRUE(cfg.config.load());
	EXPECT_EQ(announced.count, 0);
	EXPECT_EQ(utf8_of(paths.song_path), ".");
}

TEST_F(PathsDialogFixture, EveryKeystrokeStoresAllThreeFieldsAndAnnounces) {
	GUI::LineEdit *song = dialog->get_song_edit();
	h.click(screen_center(song));
	// The click may put the caret anywhere in the text; End makes the letters follow the ".",
	// giving ".abc".
	h.key_tap(KEY_END);
	h.type_text("abc");
	EXPECT_EQ(announced.count, 3);
	EXPECT_EQ(utf8_of(paths.song_path), ".abc");
	EXPECT_EQ(announced.song_seen, ".abc");
	EXPECT_EQ(utf8_of(paths.sample_path), ".");
	EXPECT_EQ(utf8_of(paths.instrument_path), ".");

	h.key_tap(KEY_BACKSPACE);
	// Deleting counts as a keystroke as well: three letters and one backspace make four.
	EXPECT_EQ(announced.count, 4);
	EXPECT_EQ(utf8_of(paths.song_path), ".ab");
}

TEST_F(PathsDialogFixture, BrowseOpensThePickerAtThePathAndAChoiceFillsOnlyThatField) {
	// Written to the record behind the dialog's back, so the field still shows ".". The picker
	// must therefore start from the record and not from the field's text.
	paths.sample_path = text_of(folders.file("samples"));
	GUI::LineEdit *sample = dialog->get_sample_edit();
	h.click(screen_center(browse_of(sample)));

	GUI::FileDialog *picker = dialog->get_file_dialog();
	ASSERT_TRUE(picker->is_visible());
	EXPECT_EQ(picker->get_mode(), GUI::FileDialog::MODE_PICK_DIRECTORY);
	EXPECT_EQ(dialog_dir(), folders.file("samples"));
	// Opening the picker is not yet a change.
	EXPECT_EQ(announced.count, 0);

	// A relative name, resolved from the "samples" folder the picker is showing.
	picker->set_dir("drums");
	picker->open_pressed();
	h.settle();
	EXPECT_FALSE(picker->is_visible());
	EXPECT_EQ(announced.count, 1);
	EXPECT_EQ(utf8_of(paths.sample_path), folders.file("samples/drums"));
	EXPECT_EQ(shown(sample), folders.file("samples/drums"));
	EXPECT_EQ(utf8_of(paths.song_path), ".");
	EXPECT_EQ(utf8_of(paths.instrument_path), ".");
	EXPECT_EQ(shown(dialog->get_song_edit()), ".");
}

TEST_F(PathsDialogFixture, ClosingThePickerWithoutAChoiceChangesNothing) {
	// The song and sample routes are tested elsewhere, so this one takes the instrument field.
	h.click(screen_center(browse_of(dialog->get_instrument_edit())));
	ASSERT_TRUE(dialog->get_file_dialog()->is_visible());
	h.key_tap(KEY_ESCAPE);
	EXPECT_FALSE(dialog->get_file_dialog()->is_visible());
	EXPECT_EQ(announced.count, 0);
	EXPECT_EQ(utf8_of(paths.instrument_path), ".");
}

TEST_F(PathsDialogFixture, APathThatDoesNotExistStartsThePickerInTheCurrentFolder) {
	// the picker was somewhere else before
	dialog->get_file_dialog()->set_dir(text_of(folders.file("songs")));
	paths.song_path = text_of(folders.file("gone"));
	h.click(screen_center(browse_of(dialog->get_song_edit())));
	ASSERT_TRUE(dialog->get_file_dialog()->is_visible());
	// Still being in "songs" would mean that the unusable path was skipped instead of replaced by
	// the current folder.
	EXPECT_EQ(dialog_dir(), current_folder());
	// the stored path stays as typed
	EXPECT_EQ(utf8_of(paths.song_path), folders.file("gone"));
}

TEST_F(PathsDialogFixture, StartFolderSaysWhetherThePathCanBeUsed) {
	// An existing plain file, to show that existing is not enough: the path must be a folder.
	folders.write("file.txt", "x");
	struct Case {
		std::string path;
		std::string folder;
		bool usable;
	};
	// Usable paths come back absolute and tidied: "samples/../songs" becomes the "songs" folder.
	// The unusable ones, a missing folder, a plain file and an empty text, give the current
	// folder.
	const Case cases[] = {
		{ folders.file("songs"), folders.file("songs"), true },
		{ folders.file("samples/../songs"), folders.file("songs"), true },
		{ ".", current_folder(), true },
		{ folders.file("gone"), current_folder(), false },
		{ folders.file("file.txt"), current_folder(), false },
		{ "", current_folder(), false },
	};
	for (const Case &c : cases) {
		// Starts as the opposite of what is expected, so a result that is not written fails.
		bool usable = !c.usable;
		EXPECT_EQ(utf8_of(PathsDialog::get_start_folder(text_of(c.path), &usable)), c.folder) << c.path;
		EXPECT_EQ(usable, c.usable) << c.path;
	}
	// without a file system to ask the path is taken as it is
	GUI::FileSystem::instance_func = nullptr;
	bool usable = false;
	EXPECT_EQ(utf8_of(PathsDialog::get_start_folder(text_of(folders.file("gone")), &usable)), folders.file("gone"));
	EXPECT_TRUE(usable);
}

TEST_F(PathsDialogFixture, SectionIsReadSilentlyAnnouncedAtTheEndAndWrittenBack) {
	// Mixes in what must be ignored: a song path under another section, an unknown key and a
	// section name in lower case. Blanks around the name and value are cut, but the one inside "my
	// songs" stays.
	const std::string text =
			"[Interface]\n"
			"song_path=/elsewhere\n"
			"\n[Default Paths]\n\n"
			"sample_path=/data/samples ; a comment\n"
			"unknown=1\n"
			"song_path = /data/my songs \n"
			"[default paths]\n"
			"instrument_path=/ignored\n";
	ASSERT_TRUE(cfg.load(text));
	// Two paths were read but there is one announcement, sent when both were in place.
	EXPECT_EQ(announced.count, 1);
	EXPECT_EQ(announced.song_seen, "/data/my songs");
	EXPECT_EQ(utf8_of(paths.sample_path), "/data/samples");
	EXPECT_EQ(utf8_of(paths.instrument_path), ".");
	EXPECT_EQ(shown(dialog->get_song_edit()), "/data/my songs");
	EXPECT_EQ(shown(dialog->get_sample_edit()), "/data/samples");
	EXPECT_EQ(shown(dialog->get_instrument_edit()), ".");

	// Written in the fixed order song, sample, instrument, although the sample path was read
	// first; the path that was not given is saved as ".".
	EXPECT_EQ(cfg.save(), "\n[Default Paths]\n\nsong_path=/data/my songs \nsample_path=/data/samples \ninstrument_path=. \n");
	// the field refresh at the load end announced nothing more
	EXPECT_EQ(announced.count, 1);
}
