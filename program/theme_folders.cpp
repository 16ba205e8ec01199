#include "program/theme_folders.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#ifndef PLUMO_INSTALLED_THEMES
// the themes of an installed tracker, from the folder of its executable
#define PLUMO_INSTALLED_THEMES "../share/plumo/skins"
#endif

namespace {

// the themes a build tree copies beside the executable
const char *const BUILD_TREE_THEMES = "skins";
const char *const RUNNING_EXECUTABLE = "/proc/self/exe";

bool is_folder(const std::string &p_path) {
	struct stat st;
	return stat(p_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// the part before the last "/" ("/" itself for a file under the root)
std::string folder_of(const std::string &p_path) {
	size_t slash = p_path.rfind('/');
	if (slash == std::string::npos)
		return std::string();
	return slash == 0 ? std::string("/") : p_path.substr(0, slash);
}

} // namespace

GUI::String ThemeFolders::get_program_dir(const char *p_argv0) {

	char buffer[PATH_MAX];
	ssize_t length = readlink(RUNNING_EXECUTABLE, buffer, sizeof(buffer) - 1);
	std::string path;
	if (length > 0) {
		buffer[length] = 0;
		path = buffer;
	} else if (p_argv0) {
		path = p_argv0;
	}
	return GUI::String::from_system_bytes(folder_of(path).c_str());
}

GUI::String ThemeFolders::find_installed(const GUI::String &p_program_dir) {

	if (p_program_dir.empty())
		return GUI::String();
	const char *const places[] = { BUILD_TREE_THEMES, PLUMO_INSTALLED_THEMES };
	for (const char *place : places) {
		GUI::String dir = p_program_dir + "/" + place;
		if (is_folder(dir.utf8().get_data()))
			return dir;
	}
	return GUI::String();
}
