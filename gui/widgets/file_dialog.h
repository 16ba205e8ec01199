#ifndef GUI_FILE_DIALOG_H
#define GUI_FILE_DIALOG_H

#include "gui/base/window.h"
#include "gui/containers/box_container.h"

namespace GUI {

class Button;
class ComboBox;
class FileSystem;
class LineEdit;
class List;
class MarginGroup;
class QuestionBox;
class WindowBox;

// Chooses files and folders through a FileSystem: load one file, load
// several, pick a directory, or name a file to save. Folders are listed as
// " name/" so that they sort before the files.
class FileDialog : public Window {

public:
	enum Mode {
		MODE_LOAD = 0,
		MODE_LOAD_MULTIPLE = 1,
		MODE_PICK_DIRECTORY = 2,
		MODE_SAVE = 3
	};

	struct Filter {
		String description;
		String extension; // without "*"
		Filter *next;
	};

protected:
	WindowBox *window_box;
	VBoxContainer *extra_vbox;
	ComboBox *drive_combo;
	LineEdit *path_edit;
	List *file_list;
	MarginGroup *name_group;
	LineEdit *name_edit;
	Button *open_button;
	MarginGroup *filter_group;
	ComboBox *filter_combo;
	int mode;
	FileSystem *file_system;
	Filter *filters; // newest first
	bool updating;
	bool owns_file_system;

private:
	QuestionBox *overwrite_question;
	String overwrite_path; // the save waiting for the answer

	void rebuild_filter_combo();
	void refresh();
	void path_entered(String p_text);
	void drive_selected(int p_index);
	void filter_selected(int p_index);
	void name_entered(String p_text);
	void entry_selected(int p_index);
	void entry_activated(int p_index);
	void overwrite_confirmed();
	String current_dir() const;
	// the first folder among the selected entries becomes the current one;
	// false when none is selected
	bool enter_selected_folder();
	// the path the name field names: itself when it starts at the root,
	// else below the current directory
	String chosen_path() const;

public:
	Signal<Method1<String> > file_chosen_signal;
	Signal<Method1<String> > dir_chosen_signal;
	Signal<Method> files_chosen_signal;

	// true: files are listed whatever filter is chosen
	virtual bool bypass_filters();
	// the list's cursor or selection moved onto a file entry
	virtual void file_selected(const String &p_entry);

	using Window::show;
	// a save opens with the focus in the name field, the other modes in the
	// list; the name field starts empty
	void show(int p_mode);
	int get_mode() const;
	// the text of the name field, given selected, so that typing replaces it
	void set_file_name(const String &p_name);
	String get_file_name() const;

	void set_dir(const String &p_path);
	// re-reads the current directory through the file system
	void update_file_list();
	String get_current_dir() const;

	void add_filter(const String &p_description, const String &p_extension);
	void clear_filters();

	// modes 1 and 2 only: the selected entries
	int get_selected_file_count() const;
	String get_selected_file(int p_n) const;
	String get_selected_name(int p_n) const;

	void set_file_system(FileSystem *p_file_system, bool p_owned);
	void set_incremental_search(bool p_on);

	// Open, RETURN in the name field, or a file activated in the list
	void open_pressed();

	VBoxContainer *get_extra_vbox();

	~FileDialog() override;
	FileDialog(Window *p_parent);
};

} // namespace GUI

#endif
