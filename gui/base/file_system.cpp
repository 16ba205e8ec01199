#include "gui/base/file_system.h"

namespace GUI {

FileSystem *(*FileSystem::instance_func)() = nullptr;

String FileSystem::get_absolute_dir_path(const String &p_dir) {
	String saved = get_current_dir();
	change_dir(p_dir);
	String result = get_current_dir();
	change_dir(saved);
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
	return get_absolute_dir_path(dir) + String("/") + file;
}

} // namespace GUI
