#include "gui/base/file_system.h"

namespace GUI {

FileSystem *(*FileSystem::instance_func)() = nullptr;

// "" for a folder that cannot be entered: it has no absolute form here.
String FileSystem::get_absolute_dir_path(const String &p_dir) {
	String saved = get_current_dir();
	if (change_dir(p_dir))
		return String();
	String result = get_current_dir();
	if (change_dir(saved))
		GUI_ERR_PRINT("Can't return to the current folder");
	return result;
}

String FileSystem::get_absolute_file_path(const String &p_path) {
	int last = -1;
	for (int i = 0; i < p_path.length(); i++) {
		if (p_path[i] == '/')
			last = i;
	}
	String dir = last >= 0 ? p_path.substr(0, last) : String();
	String file = last >= 0 ? p_path.substr(last + 1, p_path.length() - last - 1) : p_path;
	if (dir.empty())
		return get_current_dir() + String("/") + file;
	String abs_dir = get_absolute_dir_path(dir);
	if (abs_dir.empty())
		return String(); // never a file of another folder
	return abs_dir + String("/") + file;
}

} // namespace GUI
