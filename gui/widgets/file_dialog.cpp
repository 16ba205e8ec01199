/*
 * Lets the user browse folders and choose paths, with disk access going through a replaceable file
 * system that also holds the current directory. The path field, the drive combo and folder entries
 * change that directory and then call refresh, which rebuilds the drives, the listing and the path
 * text from it. Accepting goes through open_pressed, where the mode decides which signal is
 * emitted and whether the dialog hides; a save over an existing file first waits for the question
 * box.
 */
#include "gui/widgets/file_dialog.h"

#include "gui/base/file_system.h"
#include "gui/containers/center_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/list.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/question_box.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/window_box.h"
#include "gui/widgets/window_top.h"

namespace GUI {

static const char *const OVERWRITE_QUESTION = "File exists. Overwrite?";

// stretch ratios of the path row
enum {
	PATH_EDIT_STRETCH = 7,
	DRIVE_COMBO_STRETCH = 1
};

String FileDialog::current_dir() const {

	return file_system ? file_system->get_current_dir() : String();
}

void FileDialog::rebuild_filter_combo() {

	// Picking a directory lists no files, so the filter row is hidden then, as it is without
	// filters. The combo keeps its old entries in that case, which is why refresh tests the filter
	// list too.
	if (!filters || mode == MODE_PICK_DIRECTORY) {
		filter_group->hide();
		return;
	}

	// Entry 0 stands for all filters together, the next ones follow the filter list, and the last
	// one means no filter; refresh relies on this order. Adding .png and then .jpg gives "All (
	// *.jpg,*.png )".
	String all = "All ( ";
	for (Filter *f = filters; f; f = f->next) {
		if (f != filters)
			all += ",";
		all += "*" + f->extension;
	}
	all += " )";

	filter_combo->clear();
	filter_combo->add_string(all);
	for (Filter *f = filters; f; f = f->next)
		filter_combo->add_string(f->description + " ( *" + f->extension + " )");
	filter_group->show();
	filter_combo->add_string("No Filter ( All Files )");
}

void FileDialog::refresh() {

	if (!file_system)
		return;
	String cur = file_system->get_current_dir();
	bool no_drives = file_system->get_drive_count() == 0;

	if (no_drives) {
		drive_combo->hide();
	} else {
		drive_combo->clear();
		drive_combo->show();
		// While this is set drive_selected does nothing, so filling the combo cannot change the
		// directory and start another refresh.
		updating = true;
		int chosen = -1;
		for (int i = 0; i < file_system->get_drive_count(); i++) {
			String drive = file_system->get_drive(i);
			drive_combo->add_string(drive);
			// A drive is current when its name starts the current path, ignoring case; if several
			// do, the last one listed is selected.
			if (cur.find_nocase(drive, 0) == 0)
				chosen = i;
		}
		if (chosen >= 0)
			drive_combo->select(chosen);
		updating = false;
	}

	file_list->clear();
	// a folder that cannot be read lists nothing
	bool unreadable = file_system->list_dir_begin();

	// Entry 0 gives -1, which means any filter; the filters' own entries give their positions; "No
	// Filter" gives their number. With two filters the combo has 4 entries and limit is 2, so f
	// runs from -1 to 2 and only 2 turns filtering off.
	int f = filter_combo->get_selected() - 1;
	int limit = filter_combo->get_string_count() - 2;
	bool filtering = f < limit && filters && !bypass_filters();

	// sorted once at the end: a folder of many files lists at once
	std::vector<String> names;
	while (!unreadable) {
		bool is_dir = false;
		String name = file_system->get_next(&is_dir);
		if (name.length() == 0)
			break;
		// Without drives, names that begin with a dot are left out, except "..", so that going up
		// stays possible.
		if (no_drives && name[0] == '.' && name != "..")
			continue;

		if (is_dir) {
			// The space and the slash are the marks by which the handlers below tell a folder from
			// a file.
			names.push_back(" " + name + "/");
			continue;
		}

		bool pass = true;
		if (filtering) {
			pass = false;
			int position = 0;
			for (Filter *flt = filters; flt; flt = flt->next, position++) {
				// With f = -1 the filters are tried in turn until one matches; otherwise only the
				// one at position f counts.
				if (f != -1 && position != f)
					continue;
				if (name.find_nocase(flt->extension, 0) >= 0) {
					pass = true;
					break;
				}
			}
		}
		if (pass && mode != MODE_PICK_DIRECTORY)
			names.push_back(name);
	}
	file_list->add_strings_sorted(names);

	file_system->list_dir_end();
	path_edit->set_text(cur);
	file_list->set_cursor(0);
}

void FileDialog::path_entered(String p_text) {

	if (file_system)
		file_system->change_dir(p_text);
	// Writes the file system's own current directory back into the field, whatever became of the
	// typed path.
	refresh();
}

void FileDialog::drive_selected(int p_index) {

	if (updating || !file_system)
		return;
	file_system->change_dir(file_system->get_drive(p_index));
	refresh();
}

void FileDialog::filter_selected(int) {

	refresh();
}

void FileDialog::name_entered(String) {

	open_pressed();
}

// Serves both selection and cursor movement, so the name field follows the file under the cursor.
// A folder leaves the name as it was.
void FileDialog::entry_selected(int p_index) {

	String e = file_list->get_string(p_index);
	if (e.length() == 0)
		return;
	int slash = e.find("/", 0);
	int backslash = e.find("\\", 0);
	int last = e.length() - 1;
	if (slash == last || backslash == last)
		return; // a directory entry
	name_edit->set_text(e);
	file_selected(e);
}

void FileDialog::entry_activated(int p_index) {

	// the list also reports activations below its last entry: those name
	// nothing, and acting on the entry selected before would open or
	// overwrite a file the user never chose
	if (p_index < 0 || p_index >= file_list->get_string_count())
		return;

	String e = file_list->get_string(p_index);
	if (e.find("/", 0) < 0 && e.find("\\", 0) < 0) {
		open_pressed();
		return;
	}
	// Takes the listing marks off: " src/" has 5 characters, so substr(1, 3) gives "src".
	if (e.length() > 0 && e[0] == ' ')
		e = e.substr(1, e.length() - 2);
	if (file_system)
		file_system->change_dir(e);
	refresh();
}

bool FileDialog::enter_selected_folder() {

	// Stops at the first folder, because refresh replaces the entries this loop reads.
	for (int i = 0; i < file_list->get_selected_count(); i++) {
		String e = file_list->get_selected_string(i);
		// folders are listed as " name/"
		if (e.length() < 2 || e[0] != ' ' || e[e.length() - 1] != '/')
			continue;
		if (file_system)
			file_system->change_dir(e.substr(1, e.length() - 2));
		refresh();
		return true;
	}
	return false;
}

String FileDialog::chosen_path() const {

	String name = name_edit->get_text();
	// a name that starts at the root stands for itself; one with folders
	// in it names them below the current one
	if (name.length() > 0 && (name[0] == '/' || name[0] == '\\'))
		return name;
	// In /home the name "src/a.txt" gives "/home/src/a.txt".
	return current_dir() + "/" + name;
}

void FileDialog::open_pressed() {

	String cur = current_dir();
	switch (mode) {
		case MODE_LOAD: {
			String path = chosen_path();
			// A typed name that matches no file emits nothing and leaves the dialog open.
			if (file_system && file_system->file_exists(path)) {
				hide();
				file_chosen_signal.call(path);
			} else if (name_edit->get_text().empty()) {
				// nothing named: the folder selected in the list is opened
				enter_selected_folder();
			}
		} break;
		// This mode does not hide the dialog. Its signal carries no paths, so a receiver asks for
		// them with get_selected_file_count and get_selected_file.
		case MODE_LOAD_MULTIPLE:
			// a folder in the selection is opened, not loaded
			if (!enter_selected_folder())
				files_chosen_signal.call();
			break;
		case MODE_PICK_DIRECTORY:
			hide();
			dir_chosen_signal.call(cur);
			break;
		default: {
			String path = chosen_path();
			if (file_system && file_system->file_exists(path)) {
				// saving over a file asks first; "No" keeps the dialog open
				overwrite_path = path;
				// Nothing is emitted yet: a yes comes back through overwrite_confirmed, which
				// sends the stored path.
				overwrite_question->show(OVERWRITE_QUESTION);
				return;
			}
			hide();
			file_chosen_signal.call(path);
		} break;
	}
}

void FileDialog::overwrite_confirmed() {

	// A copy, since a receiver may start another save and so replace overwrite_path.
	String path = overwrite_path;
	hide();
	file_chosen_signal.call(path);
}

bool FileDialog::bypass_filters() {

	return false;
}

void FileDialog::file_selected(const String &) {
}

void FileDialog::show(int p_mode) {

	mode = p_mode;
	open_button->set_text(mode == MODE_SAVE ? "Save" : "Load");
	file_list->set_multi_select(mode == MODE_LOAD_MULTIPLE);
	if (mode == MODE_LOAD_MULTIPLE || mode == MODE_PICK_DIRECTORY)
		name_group->hide();
	else
		name_group->show();
	// Wipes any earlier name, so a suggested one has to be given with set_file_name after this
	// call.
	name_edit->clear();
	// a save starts with the name to type; the other modes with the list
	if (mode == MODE_SAVE)
		name_edit->grab_focus();
	else
		file_list->grab_focus();

	const char *title;
	switch (mode) {
		case MODE_PICK_DIRECTORY: title = "File Dialog - Pick Directory"; break;
		case MODE_SAVE: title = "File Dialog - Save"; break;
		default: title = "File Dialog - Load"; break;
	}
	window_box->get_window_top()->set_text(title);

	// Must come before refresh, which reads the chosen filter from this combo. Both depend on the
	// mode set at the top.
	rebuild_filter_combo();
	refresh();
	Window::show();
}

void FileDialog::set_file_name(const String &p_name) {

	name_edit->set_text(p_name);
	name_edit->select_all();
}

String FileDialog::get_file_name() const {

	return name_edit->get_text();
}

int FileDialog::get_mode() const {

	return mode;
}

void FileDialog::set_dir(const String &p_path) {

	if (file_system && !file_system->change_dir(p_path))
		refresh();
}

void FileDialog::update_file_list() {

	refresh();
}

String FileDialog::get_current_dir() const {

	return current_dir();
}

void FileDialog::add_filter(const String &p_description, const String &p_extension) {

	String extension = p_extension;
	// "*.png" and ".png" are both stored as ".png"; the combo's labels put the star back.
	extension.replace("*", "");
	Filter *f = new Filter;
	f->description = p_description;
	f->extension = extension;
	// Added in front, so the newest filter gets entry 1 of the combo.
	f->next = filters;
	filters = f;
	rebuild_filter_combo();
	refresh();
}

void FileDialog::clear_filters() {

	while (filters) {
		Filter *next = filters->next;
		delete filters;
		filters = next;
	}
	rebuild_filter_combo();
}

int FileDialog::get_selected_file_count() const {

	if (mode != MODE_LOAD_MULTIPLE && mode != MODE_PICK_DIRECTORY)
		return 0;
	return file_list->get_selected_count();
}

String FileDialog::get_selected_file(int p_n) const {

	if (mode != MODE_LOAD_MULTIPLE && mode != MODE_PICK_DIRECTORY)
		return String();
	return current_dir() + "/" + file_list->get_selected_string(p_n);
}

String FileDialog::get_selected_name(int p_n) const {

	if (mode != MODE_LOAD_MULTIPLE && mode != MODE_PICK_DIRECTORY)
		return String();
	return file_list->get_selected_string(p_n);
}

void FileDialog::set_file_system(FileSystem *p_file_system, bool p_owned) {

	if (!p_file_system)
		return;
	// Passing the same file system again deletes nothing and can change just who owns it.
	if (owns_file_system && file_system != p_file_system)
		delete file_system;
	file_system = p_file_system;
	owns_file_system = p_owned;
	refresh();
}

void FileDialog::set_incremental_search(bool p_on) {

	file_list->set_incremental_search(p_on);
}

VBoxContainer *FileDialog::get_extra_vbox() {

	return extra_vbox;
}

FileDialog::~FileDialog() {

	if (owns_file_system)
		delete file_system;
	file_system = nullptr;
	// Also hides the filter row, so it has to run here, while the widgets still exist, and not
	// after the base destructor.
	clear_filters();
}

FileDialog::FileDialog(Window *p_parent) :
		Window(p_parent, MODE_POPUP, PLACEMENT_THREE_QUARTERS),
		mode(MODE_LOAD),
		file_system(nullptr),
		filters(nullptr),
		updating(false),
		owns_file_system(false),
		overwrite_question(nullptr) {

	window_box = new WindowBox("File Dialog", true);

	MarginGroup *path_group = new MarginGroup("Path");
	window_box->add_frame(path_group, 0);
	HBoxContainer *path_row = new HBoxContainer;
	path_group->add_frame(path_row, 0);
	path_edit = new LineEdit;
	path_row->add_frame(path_edit, PATH_EDIT_STRETCH);
	drive_combo = new ComboBox(0);
	path_row->add_frame(drive_combo, DRIVE_COMBO_STRETCH);

	MarginGroup *list_group = new MarginGroup("Directories & Files");
	window_box->add_frame(list_group, 1);
	HBoxContainer *list_row = new HBoxContainer;
	list_group->add_frame(list_row, 1);
	file_list = new List;
	list_row->add_frame(file_list, 1);
	VScrollBar *scroll = new VScrollBar;
	list_row->add_frame(scroll, 0);
	// The bar and the list work on one shared range, so no signal between them is needed here.
	scroll->set_range(file_list->get_range(), false);
	scroll->set_auto_hide(true);

	filter_group = new MarginGroup("Filter");
	window_box->add_frame(filter_group, 0);
	filter_combo = new ComboBox(0);
	filter_group->add_frame(filter_combo, 0);
	filter_group->hide();

	extra_vbox = new VBoxContainer;
	window_box->add_frame(extra_vbox, 0);

	name_group = new MarginGroup("Selected file");
	window_box->add_frame(name_group, 0);
	name_edit = new LineEdit;
	name_group->add_frame(name_edit, 0);

	CenterContainer *center = new CenterContainer;
	window_box->add_frame(center, 0);
	open_button = new Button("Open", -1);
	center->set_frame(open_button);

	set_root_frame(window_box);

	// Connected once all the widgets exist, because the handlers reach across them: refresh alone
	// uses both combos, the list and the path field.
	path_edit->text_entered_signal.connect(this, &FileDialog::path_entered);
	drive_combo->item_selected_signal.connect(this, &FileDialog::drive_selected);
	filter_combo->item_selected_signal.connect(this, &FileDialog::filter_selected);
	name_edit->text_entered_signal.connect(this, &FileDialog::name_entered);
	open_button->pressed_signal.connect(this, &FileDialog::open_pressed);
	file_list->item_selected_signal.connect(this, &FileDialog::entry_selected);
	file_list->cursor_moved_signal.connect(this, &FileDialog::entry_selected);
	file_list->item_activated_signal.connect(this, &FileDialog::entry_activated);

	overwrite_question = new QuestionBox(this);
	overwrite_question->yes_signal.connect(this, &FileDialog::overwrite_confirmed);

	if (FileSystem::instance_func) {
		// The dialog deletes what this function returns, so each call has to yield an object of
		// its own. Without the function, set_file_system must supply one before anything can be
		// listed.
		file_system = FileSystem::instance_func();
		owns_file_system = true;
	}
}

} // namespace GUI
