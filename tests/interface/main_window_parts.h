#ifndef TESTS_INTERFACE_MAIN_WINDOW_PARTS_H
#define TESTS_INTERFACE_MAIN_WINDOW_PARTS_H

#include <string>

#include "gui/base/window.h"

namespace GUI {
class Frame;
class HBoxContainer;
class Label;
class MenuBox;
class MessageBox;
class QuestionBox;
class SpinBox;
class StackContainer;
} // namespace GUI

class CleanupWindow;
class Interface;
class NewSongWindow;
class QuitWindow;
class WidgetHarness;

// The parts of the tracker's main window found in its tree as a user sees
// them: the menus by their text, the rows and pages by where they stand.
// Each is null when the window holds no such part.
struct MainWindowParts {
	GUI::Window *root;

	// "Song..", "Settings" or "Help"
	GUI::MenuBox *menu(const std::string &p_text) const;
	// menus, transport, octave and level meter, left to right
	GUI::HBoxContainer *top_bar() const;
	GUI::SpinBox *octave_spin() const;
	// the player's status at the left of the status row, the memory figure
	// at its right
	GUI::Label *status_label() const;
	GUI::Label *memory_label() const;
	// the pages under the tabs, and the page of one tab (Interface::Tab)
	GUI::StackContainer *screen_stack() const;
	GUI::Frame *page(int p_tab) const;

	/* the windows of the Song menu and the question before a changed song goes */
	NewSongWindow *new_song_window() const;
	CleanupWindow *cleanup_window() const;
	QuitWindow *quit_window() const;
	// "Save changes to the song?": Save, Discard, Cancel
	GUI::QuestionBox *save_changes_question() const;
	// the notice on top of every other window, when the top one is a notice
	GUI::MessageBox *top_message() const;

	explicit MainWindowParts(GUI::Window *p_root) :
			root(p_root) {}
};

// Settings > Default Paths, the field of the sample folder (p_sample) or the
// instrument folder emptied and p_path typed into it, the dialog closed again.
void type_default_path(WidgetHarness &p_harness, Interface *p_interface, bool p_sample, const std::string &p_path);

#endif
