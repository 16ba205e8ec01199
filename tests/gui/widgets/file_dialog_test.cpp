/*
 * Checks the file dialog against a real temporary folder, and once against a made-up file system
 * with drives. The fixture fills the folder, points the dialog at it and connects a recorder that
 * turns each of the dialog's signals into one line of text. A test shows the dialog in one of its
 * four modes, selects, types or activates entries, presses the open button, and compares the
 * recorded lines with the expected paths. Lists are compared as the user sees them, with folders
 * written as a space, the name and a slash.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/base/keyboard.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_top.h"
#include "tests/gui/widget_harness.h"
#include "tests/temp_dir.h"

using GUI::Point;
using GUI::Rect;
using GUI::String;

namespace {

// Opens the dialog's parts to the test.
struct TestDialog : public GUI::FileDialog {
	using GUI::FileDialog::drive_combo;
	using GUI::FileDialog::file_list;
	using GUI::FileDialog::filter_combo;
	using GUI::FileDialog::filter_group;
	using GUI::FileDialog::name_edit;
	using GUI::FileDialog::name_group;
	using GUI::FileDialog::open_button;
	using GUI::FileDialog::path_edit;
	using GUI::FileDialog::window_box;

	std::vector<std::string> selected_files;
	void file_selected(const String &p_entry) override { selected_files.push_back(p_entry.utf8().get_data()); }

	TestDialog(GUI::Window *p_parent) :
			GUI::FileDialog(p_parent) {}
};

struct Results : public GUI::SignalTarget {
	GUI::Window *dialog = nullptr;
	std::vector<std::string> lines;
	// Added to each recorded line at the moment the signal arrives. A line without " shown"
	// therefore proves that the dialog had closed before it reported.
	std::string state() const { return dialog->is_visible() ? " shown" : ""; }
	void file(String p_path) { lines.push_back("file " + std::string(p_path.utf8().get_data()) + state()); }
	void dir(String p_path) { lines.push_back("dir " + std::string(p_path.utf8().get_data()) + state()); }
	void files() { lines.push_back("files" + state()); }
};

struct FileDialogFixture : public ::testing::Test {
	EventLog events; // outlives the harness
	Results results;
	TempDir tree;
	WidgetHarness h{ WidgetHarness::PAINTER_RECORDING, Point(640, 480) };
	TestDialog *dialog = nullptr;
	// Read back from the dialog rather than taken from the temporary path, since the two can
	// differ in spelling, for example through a symbolic link.
	std::string cur; // the tree's root as the file system names it

	void SetUp() override {
		h.place(new ProbeWidget("bg", &events), Rect(0, 0, 640, 480));
		tree.make_dir("sub");
		// The names mix upper and lower case to test sorting and matching, and one starts with a
		// dot to test that hidden files are left out.
		tree.write("B.WAV", "");
		tree.write("a.wav", "");
		tree.write("notes.txt", "");
		tree.write(".hidden", "");

		dialog = new TestDialog(h.window);
		dialog->set_file_system(new GUI::FileSystemPosix, true);
		dialog->set_dir(tree.get_path().c_str());
		cur = dialog->get_current_dir().utf8().get_data();
		results.dialog = dialog;
		dialog->file_chosen_signal.connect(&results, &Results::file);
		dialog->dir_chosen_signal.connect(&results, &Results::dir);
		dialog->files_chosen_signal.connect(&results, &Results::files);
	}

	std::vector<std::string> entries() {
		std::vector<std::string> out;
		for (int i = 0; i < dialog->file_list->get_string_count(); i++)
			out.push_back(dialog->file_list->get_string(i).utf8().get_data());
		return out;
	}
	std::vector<std::string> combo_items(GUI::ComboBox *p_combo) {
		std::vector<std::string> out;
		for (int i = 0; i < p_combo->get_string_count(); i++)
			out.push_back(p_combo->get_string(i).utf8().get_data());
		return out;
	}
	// Gives -1 for a missing entry, so tests can also use it to check that something is not
	// listed.
	int index_of(const std::string &p_entry) {
		std::vector<std::string> e = entries();
		for (size_t i = 0; i < e.size(); i++) {
			if (e[i] == p_entry)
				return (int)i;
		}
		return -1;
	}
	void open(int p_mode) {
		dialog->show(p_mode);
		h.settle();
	}
	Point screen(GUI::Frame *p_frame, const Point &p_local) {
		// The dialog is a separate window, so a click in root coordinates needs the window's
		// offset, the frame's offset inside it and the local point.
		return p_frame->get_window()->get_global_pos() + p_frame->get_global_pos() + p_local;
	}
	// Sets the text directly and sends no keys, so nothing is confirmed until the open button is
	// pressed.
	void type_name(const char *p_name) { dialog->name_edit->set_text(p_name); }
	void press_open() { h.click(screen(dialog->open_button, Point(4, 4))); }
	void choose_filter(int p_index) {
		dialog->filter_combo->select(p_index);
		h.settle();
	}
};

} // namespace

TEST_F(FileDialogFixture, BuiltHiddenAndTitledUntilShown) {
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(dialog->get_mode(), 0);
	EXPECT_EQ(dialog->window_box->get_window_top()->get_text(), "File Dialog");
	EXPECT_EQ(dialog->open_button->get_text(), "Open");
	EXPECT_FALSE(dialog->filter_group->is_visible());

	// The modes are 0 to load one file, 1 to load several, 2 to pick a directory and 3 to save.
	// One dialog runs through them in turn, so each row also checks that show() undoes the
	// settings of the row before.
	struct Case {
		int mode;
		const char *title;
		const char *button;
		bool name_shown;
		bool multi;
		bool name_focused; // else the list has the focus
	} cases[] = {
		{ 0, "File Dialog - Load", "Load", true, false, false },
		{ 1, "File Dialog - Load", "Load", false, true, false },
		{ 2, "File Dialog - Pick Directory", "Load", false, false, false },
		{ 3, "File Dialog - Save", "Save", true, false, true },
	};
	for (const Case &c : cases) {
		open(c.mode);
		EXPECT_TRUE(dialog->is_visible()) << c.mode;
		EXPECT_EQ(dialog->window_box->get_window_top()->get_text(), c.title) << c.mode;
		EXPECT_EQ(dialog->open_button->get_text(), c.button) << c.mode;
		EXPECT_EQ(dialog->name_group->is_visible(), c.name_shown) << c.mode;
		EXPECT_EQ(dialog->file_list->is_multi_select(), c.multi) << c.mode;
		EXPECT_EQ(dialog->file_list->has_focus(), !c.name_focused) << c.mode;
		EXPECT_EQ(dialog->name_edit->has_focus(), c.name_focused) << c.mode;
		EXPECT_FALSE(dialog->drive_combo->is_visible()) << c.mode; // no drives here
		EXPECT_EQ(dialog->path_edit->get_text(), dialog->get_current_dir()) << c.mode;
		// Closing with ESCAPE counts as cancelling, which is why no line has been recorded at the
		// end.
		h.key_tap(KEY_ESCAPE);
		EXPECT_FALSE(dialog->is_visible()) << c.mode;
	}
	EXPECT_TRUE(results.lines.empty());
}

TEST_F(FileDialogFixture, FilterListsMatchingFilesAfterTheFolders) {
	dialog->add_filter("RIFF WaveForm File", "*.wav");
	// filled before the first show
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/", "a.wav", "B.WAV" }));
	// Adding one filter makes three choices: a combined one in front, the filter itself, and one
	// that turns filtering off.
	EXPECT_EQ(combo_items(dialog->filter_combo), (std::vector<std::string>{ "All ( *.wav )", "RIFF WaveForm File ( *.wav )", "No Filter ( All Files )" }));
	EXPECT_EQ(dialog->filter_combo->get_selected(), 0);

	open(0);
	EXPECT_TRUE(dialog->filter_group->is_visible());
	choose_filter(2);
	// Without a filter notes.txt appears, but .hidden still does not.
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/", "a.wav", "B.WAV", "notes.txt" }));
	choose_filter(1);
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/", "a.wav", "B.WAV" }));

	dialog->clear_filters();
	EXPECT_FALSE(dialog->filter_group->is_visible());
}

TEST_F(FileDialogFixture, NewestFilterComesFirstAndMatchesInsideNames) {
	tree.write("song.it.bak", "");
	tree.write("tune.xm", "");
	// Given without a star, yet shown and used as "*.it".
	dialog->add_filter("Impulse Tracker", ".it");
	dialog->add_filter("Fast Tracker 2", "*.xm");
	EXPECT_EQ(combo_items(dialog->filter_combo), (std::vector<std::string>{ "All ( *.xm,*.it )", "Fast Tracker 2 ( *.xm )", "Impulse Tracker ( *.it )", "No Filter ( All Files )" }));
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/", "song.it.bak", "tune.xm" }));
	open(0);
	// The newest filter took index 1, which moved this one to 2.
	choose_filter(2);
	// "song.it.bak" matches although it does not end in .it, because the pattern is looked for
	// anywhere in the name.
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/", "song.it.bak" }));
}

TEST_F(FileDialogFixture, PickDirectoryListsFoldersAndEmitsTheCurrentOne) {
	dialog->add_filter("RIFF WaveForm File", "*.wav");
	open(2);
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " sub/" }));
	EXPECT_FALSE(dialog->filter_group->is_visible());
	EXPECT_FALSE(dialog->name_group->is_visible());
	// Selecting a folder does not enter it, so the result below is the current folder and not
	// "sub".
	dialog->file_list->select(1);
	EXPECT_EQ(dialog->get_selected_file_count(), 1);
	EXPECT_EQ(std::string(dialog->get_selected_name(0).utf8().get_data()), " sub/");
	press_open();
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(results.lines, std::vector<std::string>{ "dir " + cur });
}

TEST_F(FileDialogFixture, LoadNeedsAnExistingName) {
	open(0);
	type_name("missing.wav");
	press_open();
	// A name that does not exist cannot be loaded: the dialog stays open for another try and
	// reports nothing.
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_TRUE(results.lines.empty());

	type_name("a.wav");
	press_open();
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/a.wav" });
}

TEST_F(FileDialogFixture, SelectingAFileFillsTheNameAndActivatingItOpens) {
	open(0);
	dialog->file_list->select(index_of(" sub/"));
	// Selecting a folder neither fills the name nor calls file_selected(), so the hook has seen
	// just notes.txt below.
	EXPECT_EQ(dialog->name_edit->get_text(), "");
	dialog->file_list->select(index_of("notes.txt"));
	EXPECT_EQ(dialog->name_edit->get_text(), "notes.txt");
	EXPECT_EQ(dialog->selected_files, std::vector<std::string>{ "notes.txt" });

	// Emits the list's own signal, the one a double click on the row gives, so the dialog reacts
	// without any pixel positions.
	dialog->file_list->item_activated_signal.call(index_of("notes.txt"));
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/notes.txt" });
}

TEST_F(FileDialogFixture, ActivatingFoldersMovesAround) {
	open(0);
	dialog->file_list->item_activated_signal.call(index_of(" sub/"));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur + "/sub");
	EXPECT_EQ(entries(), std::vector<std::string>{ " ../" });
	EXPECT_EQ(std::string(dialog->path_edit->get_text().utf8().get_data()), cur + "/sub");

	dialog->file_list->item_activated_signal.call(index_of(" ../"));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur);
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_TRUE(results.lines.empty());

	// a typed path that cannot be entered lists the old folder again
	dialog->path_edit->set_text("/no/such/folder");
	dialog->path_edit->text_entered_signal.call(String("/no/such/folder"));
	EXPECT_EQ(std::string(dialog->path_edit->get_text().utf8().get_data()), cur);
	dialog->set_dir("/no/such/folder");
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur);

	// a "\" is read as "/"
	dialog->path_edit->text_entered_signal.call(String((cur + "\\sub").c_str()));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur + "/sub");
}

TEST_F(FileDialogFixture, ActivationBelowTheLastEntryIsIgnored) {
	// Listens beside the dialog to the same signal, to confirm that the list really reported a row
	// below the last entry.
	struct Activations : public GUI::SignalTarget {
		std::vector<int> rows;
		void activated(int p_row) { rows.push_back(p_row); }
	} activations;
	dialog->file_list->item_activated_signal.connect(&activations, &Activations::activated);

	for (int mode : { 0, 3 }) {
		open(mode);
		// With a real name filled in, a dialog that acted on the activation would load the file or
		// ask about overwriting it. Staying open without a question therefore shows that it
		// ignored the row.
		dialog->file_list->select(index_of("a.wav"));
		ASSERT_EQ(dialog->name_edit->get_text(), "a.wav");
		activations.rows.clear();

		// a double click on the empty rows below the entries
		GUI::List *list = dialog->file_list;
		// rows of font height 13 plus the list spacing, under the top margin
		int row = 13 + h.skin->get_constant(GUI::C_LIST_SPACING);
		// The middle of the first empty row. With five entries and a spacing of 2 that is 2 + 15 *
		// 5 + 7 = 84.
		int y = 2 + row * list->get_string_count() + row / 2;
		// Makes sure the point is still inside the list, or the double click would miss it and
		// prove nothing.
		ASSERT_LT(y + row, list->get_size().y);
		h.double_click(screen(list, Point(10, y)));
		ASSERT_EQ(activations.rows.size(), 1u) << mode;
		EXPECT_GE(activations.rows[0], list->get_string_count()) << mode;
		// A row below zero has to be ignored as well.
		list->item_activated_signal.call(-1);

		EXPECT_TRUE(dialog->is_visible()) << mode;
		EXPECT_TRUE(results.lines.empty()) << mode;
		EXPECT_EQ(h.window->get_modal_window(0), dialog) << mode; // no question
	}
}

TEST_F(FileDialogFixture, SavingOverAFileAsksFirst) {
	open(3);
	type_name("a.wav");
	press_open();
	// Index 0 is the modal window on top. A save that needs no question would leave the dialog
	// itself there, or nothing.
	GUI::Window *question = h.window->get_modal_window(0);
	ASSERT_NE(question, dialog);
	GUI::QuestionBox *box = dynamic_cast<GUI::QuestionBox *>(question);
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->get_text(), "File exists. Overwrite?");
	EXPECT_TRUE(results.lines.empty());

	// Walks the box's frames with a stack of its own and returns the first button with the given
	// text, or null. Containers push their children, so nested layouts are searched too.
	auto find_button = [&](const char *p_text) -> GUI::Button * {
		std::vector<GUI::Frame *> todo{ box->get_root_frame() };
		while (!todo.empty()) {
			GUI::Frame *f = todo.back();
			todo.pop_back();
			GUI::Button *b = dynamic_cast<GUI::Button *>(f);
			if (b && b->get_text() == p_text)
				return b;
			if (GUI::Container *c = dynamic_cast<GUI::Container *>(f)) {
				for (GUI::Container::Element *e = c->get_first_element(); e; e = e->next)
					todo.push_back(e->frame);
			}
		}
		return nullptr;
	};

	// No: nothing is saved and the dialog stays open
	h.click(screen(find_button("No"), Point(4, 4)));
	EXPECT_FALSE(box->is_visible());
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_TRUE(results.lines.empty());

	// Yes: the dialog closes, then reports the path
	press_open();
	// The same question box is shown again, so the pointer from the first round still holds.
	ASSERT_TRUE(box->is_visible());
	h.click(screen(find_button("Yes"), Point(4, 4)));
	EXPECT_FALSE(box->is_visible());
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/a.wav" });

	// a new name is saved at once; an empty one gives the folder and "/"
	results.lines.clear();
	open(3);
	type_name("new.wav");
	press_open();
	// Showing the dialog again clears the name typed before, so this save has an empty one.
	open(3);
	press_open();
	EXPECT_EQ(results.lines, (std::vector<std::string>{ "file " + cur + "/new.wav", "file " + cur + "/" }));
}

TEST_F(FileDialogFixture, ASaveTakesATypedNameWithRETURNAndNamesWithFoldersWhereTheySay) {
	tree.make_dir("sub/deeper");
	tree.write("sub/in.wav", "");
	// Relative names are joined to the current folder, while absolute ones come back as typed;
	// that is why those rows expect the tree's own path and not one built on cur.
	struct Case {
		const char *what;
		int mode;
		std::string typed;
		std::string chosen; // "" = nothing chosen, the dialog stays
	} cases[] = {
		{ "save, plain name", 3, "song.it", cur + "/song.it" },
		{ "save, relative folders", 3, "sub/deeper/song.it", cur + "/sub/deeper/song.it" },
		{ "save, absolute", 3, tree.file("sub/abs.it"), tree.file("sub/abs.it") },
		{ "load, relative", 0, "sub/in.wav", cur + "/sub/in.wav" },
		{ "load, absolute", 0, tree.file("sub/in.wav"), tree.file("sub/in.wav") },
		{ "load, absolute, missing", 0, tree.file("sub/none.wav"), "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		results.lines.clear();
		open(c.mode);
		// typed into the field that has the focus after the list's own key
		if (c.mode != 3)
			dialog->name_edit->grab_focus();
		ASSERT_TRUE(dialog->name_edit->has_focus());
		for (char ch : c.typed)
			h.key_press(KEY_A, 0, (char16_t)ch);
		h.key_press(KEY_RETURN, 0, '\r');
		if (c.chosen.empty()) {
			EXPECT_TRUE(results.lines.empty());
			EXPECT_TRUE(dialog->is_visible());
			// The failed load left the dialog open; it is closed here so that the next case starts
			// from a hidden one.
			h.key_tap(KEY_ESCAPE);
		} else {
			EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + c.chosen });
		}
	}

	// a name given to the save is selected: typing replaces it, RETURN keeps it
	open(3);
	dialog->set_file_name("tune.it");
	EXPECT_EQ(dialog->get_file_name(), "tune.it");
	EXPECT_TRUE(dialog->name_edit->has_selection());
	results.lines.clear();
	h.key_press(KEY_RETURN, 0, '\r');
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/tune.it" });
	open(3);
	dialog->set_file_name("tune.it");
	// The given name is selected as a whole, so one typed character replaces all of it.
	h.key_press(KEY_A, 0, 'x');
	EXPECT_EQ(dialog->get_file_name(), "x");
}

TEST_F(FileDialogFixture, LoadSeveralReportsTheSelectionAndStaysOpen) {
	tree.write("c.wav", "");
	open(1);
	GUI::List *list = dialog->file_list;
	// The second argument keeps what is already selected, so the three calls add up.
	list->select(index_of("a.wav"), false);
	list->select(index_of("B.WAV"), false);
	list->select(index_of("notes.txt"), false);
	press_open();
	// In this mode the dialog is still visible while it signals, because the receiver asks it for
	// the selected files.
	EXPECT_EQ(results.lines, std::vector<std::string>{ "files shown" });
	EXPECT_TRUE(dialog->is_visible());
	EXPECT_EQ(dialog->get_selected_file_count(), 3);
	EXPECT_EQ(std::string(dialog->get_selected_file(0).utf8().get_data()), cur + "/a.wav");
	// Selected files are numbered in list order: a.wav is 0, B.WAV is 1 and notes.txt is 2.
	EXPECT_EQ(std::string(dialog->get_selected_name(2).utf8().get_data()), "notes.txt");
	// One past the last selected file the name is empty, so the path is just the folder and a
	// slash.
	EXPECT_EQ(std::string(dialog->get_selected_file(3).utf8().get_data()), cur + "/");
	EXPECT_EQ(dialog->get_selected_name(3), "");

	open(0);
	// Opening in another mode drops the selection. Here even the path is empty, with no folder in
	// front.
	EXPECT_EQ(dialog->get_selected_file_count(), 0);
	EXPECT_EQ(dialog->get_selected_file(0), "");
}

// Load (one file or several) with a folder selected opens the folder
// instead of trying to load it as a file.
TEST_F(FileDialogFixture, LoadWithAFolderSelectedOpensTheFolder) {
	tree.write("sub/inside.wav", "");
	for (int mode : { 0, 1 }) {
		SCOPED_TRACE(mode);
		// The first round ends inside "sub", so the folder is set back before the next.
		dialog->set_dir(tree.get_path().c_str());
		open(mode);
		if (mode == 1)
			dialog->file_list->select(index_of("a.wav"), false);
		dialog->file_list->select(index_of(" sub/"), false);
		press_open();
		EXPECT_TRUE(results.lines.empty());
		EXPECT_TRUE(dialog->is_visible());
		EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur + "/sub");
		EXPECT_NE(index_of("inside.wav"), -1);
	}
	// a file selected after the folder loads as before
	dialog->set_dir(tree.get_path().c_str());
	open(0);
	dialog->file_list->select(index_of(" sub/"));
	// Called without the second argument, select() replaces the selection, so the folder is no
	// longer in it.
	dialog->file_list->select(index_of("a.wav"));
	press_open();
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/a.wav" });
}

// File names are UTF-8 on this system: they list with their letters.
TEST_F(FileDialogFixture, Utf8NamesListWithTheirLetters) {
	// The bytes C3 B3 and C3 BC are the UTF-8 forms of U+00F3 and U+00FC, the two characters built
	// by hand below.
	tree.write("s\xC3\xB3ng \xC3\xBC.it", "");
	open(0);
	String expected = String("s") + String(char16_t(0xF3)) + String("ng ") + String(char16_t(0xFC)) + String(".it");
	int index = -1;
	for (int i = 0; i < dialog->file_list->get_string_count(); i++) {
		if (dialog->file_list->get_string(i) == expected)
			index = i;
	}
	ASSERT_GE(index, 0);
	dialog->file_list->select(index);
	press_open();
	// The path comes back in the same bytes, so the file can be opened under the name it has on
	// disk.
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/s\xC3\xB3ng \xC3\xBC.it" });
}

TEST_F(FileDialogFixture, NamesThatAreNotUtf8GiveBackTheirBytes) {
	// E9 announces a longer UTF-8 sequence, but a dot follows it, so the name cannot be decoded.
	const std::string raw = "caf\xE9.wav"; // Latin-1, not UTF-8
	tree.write(raw, "");
	open(0);
	int index = -1;
	for (int i = 0; i < dialog->file_list->get_string_count(); i++) {
		// utf8() has to give the single byte E9 again and not the two-byte form of that letter, or
		// the path would name no file.
		if (std::string(dialog->file_list->get_string(i).utf8().get_data()) == raw)
			index = i;
	}
	ASSERT_GE(index, 0);
	dialog->file_list->select(index);
	String shown = dialog->name_edit->get_text();
	// "caf", the odd byte and ".wav" make 3 + 1 + 4 = 8.
	EXPECT_EQ(shown.length(), 8); // one character per byte
	press_open();
	EXPECT_EQ(results.lines, std::vector<std::string>{ "file " + cur + "/" + raw });
}

TEST_F(FileDialogFixture, FolderRemovedMeanwhileListsNothing) {
	open(0);
	dialog->file_list->item_activated_signal.call(index_of(" sub/"));
	ASSERT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur + "/sub");
	// Removes the folder behind the dialog's back while the dialog is in it.
	rmdir(tree.file("sub").c_str());

	dialog->filter_combo->select(0); // any refresh
	// "." stays in the folder and lists it again. With the folder gone the list ends up empty,
	// without even the entry for the parent.
	dialog->path_edit->text_entered_signal.call(String("."));
	EXPECT_TRUE(entries().empty());
	EXPECT_TRUE(dialog->is_visible());
	// An absolute path is the way out, as it does not depend on the removed folder.
	dialog->path_edit->text_entered_signal.call(String(cur.c_str()));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur);
	EXPECT_EQ(index_of(" sub/"), -1);
	EXPECT_NE(index_of("a.wav"), -1);
}

TEST_F(FileDialogFixture, UnreadableFoldersKeepTheDialogUsable) {
	// Root passes permission checks, so the locked folder would open and the test would fail for
	// the wrong reason.
	if (geteuid() == 0)
		GTEST_SKIP() << "permissions do not apply to root (tests/unprivileged.sh runs this as another user)";
	tree.make_dir("locked");
	tree.make_dir("blind");
	tree.write("blind/inside.wav", "");
	chmod(tree.file("locked").c_str(), 0);
	// Mode 0100 leaves the owner the execute bit alone: the folder can be entered, but its names
	// cannot be listed.
	chmod(tree.file("blind").c_str(), 0100); // can be entered, not read
	open(0);

	// a folder that cannot be entered is not entered
	dialog->file_list->item_activated_signal.call(index_of(" locked/"));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur);
	EXPECT_NE(index_of(" sub/"), -1);

	// one that cannot be read shows an empty list
	dialog->file_list->item_activated_signal.call(index_of(" blind/"));
	EXPECT_EQ(std::string(dialog->get_current_dir().utf8().get_data()), cur + "/blind");
	// Not even the parent entry is shown, so the way back is the typed path below.
	EXPECT_TRUE(entries().empty());
	EXPECT_EQ(std::string(dialog->path_edit->get_text().utf8().get_data()), cur + "/blind");
	dialog->path_edit->text_entered_signal.call(String(cur.c_str()));
	EXPECT_NE(index_of(" sub/"), -1);
	EXPECT_TRUE(dialog->is_visible());
}

namespace {

// A file system with two drives and one folder on each, for the drive choice.
struct DriveFileSystem : public GUI::FileSystem {
	String current = "C:\\songs";
	// The next name to hand out, or -1 when no listing is running.
	int listed = -1;
	std::vector<std::string> changes;

	bool list_dir_begin() override {
		listed = 0;
		return false;
	}
	String get_next(bool *p_is_dir) override {
		static const char *const names[] = { ".", "..", ".cfg", "song.it" };
		// An empty string ends the listing, and p_is_dir is left untouched then. Indices 0 and 1,
		// the two dot names, are reported as folders.
		if (listed < 0 || listed >= 4)
			return String();
		*p_is_dir = listed < 2;
		return names[listed++];
	}
	void list_dir_end() override { listed = -1; }
	int get_drive_count() override { return 2; }
	String get_drive(int p_index) override { return p_index == 0 ? "C:\\" : "D:\\"; }
	bool change_dir(String p_dir) override {
		changes.push_back(p_dir.utf8().get_data());
		current = p_dir;
		return false;
	}
	String get_current_dir() override { return current; }
	bool make_dir(String) override { return true; }
	bool file_exists(String) override { return false; }
};

} // namespace

TEST_F(FileDialogFixture, DrivesAreListedAndChosenWithoutMovingOnRefill) {
	// The pointer is kept so that the test can read the recorded folder changes.
	DriveFileSystem *fs = new DriveFileSystem;
	dialog->set_file_system(fs, true);
	open(0);
	EXPECT_TRUE(dialog->drive_combo->is_visible());
	EXPECT_EQ(combo_items(dialog->drive_combo), (std::vector<std::string>{ "C:\\", "D:\\" }));
	// The current folder "C:\songs" lies on the first drive, so that one is preselected.
	EXPECT_EQ(dialog->drive_combo->get_selected(), 0);
	EXPECT_TRUE(fs->changes.empty()); // refilling the choice moves nowhere
	// with drives every name is listed, the hidden ones too
	EXPECT_EQ(entries(), (std::vector<std::string>{ " ../", " ./", ".cfg", "song.it" }));

	dialog->drive_combo->select(1);
	// Choosing a drive changes the folder, and the refresh that follows fills the drive list
	// again. If that refill counted as a choice, a second change would be recorded.
	EXPECT_EQ(fs->changes, std::vector<std::string>{ "D:\\" });
	EXPECT_EQ(dialog->drive_combo->get_selected(), 1);
	EXPECT_EQ(fs->changes.size(), 1u);
}
