/*
 * Finds widgets and windows of the main window by searching from its root on every call, so
 * nothing is cached and a result reflects the tree as it stands. Widgets without a text of their
 * own are reached from a neighbor that has one: the Song menu leads to the top bar and its spin
 * box, the memory caption to the status row. Windows are looked up by type. The last function uses
 * such a search to fill in a folder path through the real dialog.
 */
#include "tests/interface/main_window_parts.h"

#include <vector>

#include "gui/base/keyboard.h"
#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/button.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/spin_box.h"
#include "interface/cleanup_window.h"
#include "interface/interface.h"
#include "interface/new_song_window.h"
#include "interface/quit_window.h"
#include "interface/paths_dialog.h"
#include "tests/gui/frame_find.h"
#include "tests/gui/widget_harness.h"

namespace {

const char *const SONG_MENU_TEXT = "Song..";
const char *const MEMORY_CAPTION = "Memory:  ";
const char *const SAVE_ANSWER = "Save";

// the status row: status, caption, figure
const int STATUS_INDEX = 0;
// Index 1 is the caption that the row is found by.
const int MEMORY_INDEX = 2;

// The caption's parent is the row, and its children are then taken by position. The result is null
// without a caption, in a row that is too short, or when the frame there is not a label; p_index
// must not be negative.
GUI::Label *status_row_label(GUI::Window *p_root, int p_index) {
	GUI::Label *caption = find_text<GUI::Label>(p_root->get_root_frame(), MEMORY_CAPTION);
	if (!caption)
		return nullptr;
	std::vector<GUI::Frame *> row = children_in_order(caption->get_parent());
	return p_index < (int)row.size() ? dynamic_cast<GUI::Label *>(row[p_index]) : nullptr;
}

} // namespace

GUI::MenuBox *MainWindowParts::menu(const std::string &p_text) const {
	return find_text<GUI::MenuBox>(root->get_root_frame(), p_text);
}

GUI::HBoxContainer *MainWindowParts::top_bar() const {
	GUI::MenuBox *song = menu(SONG_MENU_TEXT);
	return song ? dynamic_cast<GUI::HBoxContainer *>(song->get_parent()) : nullptr;
}

GUI::SpinBox *MainWindowParts::octave_spin() const {
	GUI::HBoxContainer *bar = top_bar();
	return bar ? find_frame<GUI::SpinBox>(bar) : nullptr;
}

GUI::Label *MainWindowParts::status_label() const {
	return status_row_label(root, STATUS_INDEX);
}

GUI::Label *MainWindowParts::memory_label() const {
	return status_row_label(root, MEMORY_INDEX);
}

GUI::StackContainer *MainWindowParts::screen_stack() const {
	// Direct children of the root frame are looked at and the first stack wins; a stack nested
	// deeper is not found.
	for (GUI::Frame *f : children_in_order(root->get_root_frame()))
		if (GUI::StackContainer *stack = dynamic_cast<GUI::StackContainer *>(f))
			return stack;
	return nullptr;
}

GUI::Frame *MainWindowParts::page(int p_tab) const {
	GUI::StackContainer *stack = screen_stack();
	std::vector<GUI::Frame *> pages = children_in_order(stack); // page 0 first
	return p_tab >= 0 && p_tab < (int)pages.size() ? pages[p_tab] : nullptr;
}

NewSongWindow *MainWindowParts::new_song_window() const {
	return find_window<NewSongWindow>(root);
}

CleanupWindow *MainWindowParts::cleanup_window() const {
	return find_window<CleanupWindow>(root);
}

QuitWindow *MainWindowParts::quit_window() const {
	return find_window<QuitWindow>(root);
}

GUI::QuestionBox *MainWindowParts::save_changes_question() const {
	return find_window<GUI::QuestionBox>(root, [](GUI::QuestionBox *p_box) {
		// The type alone does not tell question boxes apart, so the one wanted must have a cancel
		// button and a yes button that reads "Save".
		return p_box->get_cancel_button() && p_box->get_yes_button()->get_text() == SAVE_ANSWER;
	});
}

GUI::MessageBox *MainWindowParts::top_message() const {
	// The cast gives null when the window on top is of another kind, even if a message box lies
	// below it.
	return dynamic_cast<GUI::MessageBox *>(root->get_modal_window(0));
}

void type_default_path(WidgetHarness &p_harness, Interface *p_interface, bool p_sample, const std::string &p_path) {
	p_interface->settings_menu_selected(Interface::SETTINGS_DEFAULT_PATHS);
	PathsDialog *dialog = find_window<PathsDialog>(p_harness.window);
	// Without the dialog the function returns quietly and no path is typed, so a caller notices
	// only by the unchanged setting.
	if (!dialog)
		return;
	p_harness.settle();
	GUI::LineEdit *edit = p_sample ? dialog->get_sample_edit() : dialog->get_instrument_edit();
	p_harness.click(dialog->get_global_pos() + p_harness.center_of(edit));
	// Backspace deletes to the left, so the cursor must be at the end first. The length is read
	// once, before the text shrinks: a path of 4 characters gets 4 backspaces.
	p_harness.key_tap(KEY_END);
	for (int i = edit->get_text().length(); i > 0; i--)
		p_harness.key_tap(KEY_BACKSPACE);
	p_harness.type_text(p_path);
	dialog->hide();
}
