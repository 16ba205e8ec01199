#include "gui/drivers/file_system_posix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace GUI {

namespace {

// a name that is not UTF-8 keeps its bytes, so utf8() gives them back
String from_system(const char *p_name) {
	return String::from_system_bytes(p_name);
}

String with_slashes(String p_path) {
	for (int i = 0; i < p_path.length(); i++) {
		if (p_path[i] == '\\')
			p_path[i] = '/';
	}
	return p_path;
}

} // namespace

void FileSystemPosix::make_default() {
	instance_func = create_filesystem;
}

FileSystem *FileSystemPosix::create_filesystem() {
	return new FileSystemPosix;
}

ByteString FileSystemPosix::resolve(const String &p_path) const {
	String path = with_slashes(p_path);
	if (path.length() == 0 || path[0] != '/')
		path = current_dir + String("/") + path;
	return path.utf8();
}

bool FileSystemPosix::list_dir_begin() {
	list_dir_end();
	search = opendir(current_dir.utf8().get_data());
	return search == nullptr;
}

String FileSystemPosix::get_next(bool *p_is_dir) {
	if (!search)
		return String();
	errno = 0;
	struct dirent *entry = readdir(search);
	if (!entry) {
		list_dir_end();
		return String();
	}
	if (p_is_dir) {
		// the listing tells most entries' kind; a link or an unknown kind is
		// looked at itself
		if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
			*p_is_dir = entry->d_type == DT_DIR;
		} else {
			std::string full = std::string(current_dir.utf8().get_data()) + "/" + entry->d_name;
			struct stat st;
			*p_is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
		}
	}
	return from_system(entry->d_name);
}

void FileSystemPosix::list_dir_end() {
	if (search) {
		closedir(search);
		search = nullptr;
	}
}

int FileSystemPosix::get_drive_count() {
	return 0;
}

String FileSystemPosix::get_drive(int p_index) {
	(void)p_index;
	return String();
}

bool FileSystemPosix::change_dir(String p_dir) {
	if (with_slashes(p_dir).length() == 0)
		return true;
	ByteString target = resolve(p_dir);
	char resolved[PATH_MAX];
	if (!realpath(target.get_data(), resolved))
		return true;
	struct stat st;
	if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
		return true;
	if (access(resolved, X_OK) != 0)
		return true; // a folder that cannot be entered
	current_dir = from_system(resolved);
	return false;
}

String FileSystemPosix::get_current_dir() {
	return current_dir;
}

bool FileSystemPosix::make_dir(String p_name) {
	ByteString target = resolve(p_name);
	return mkdir(target.get_data(), 0777) != 0;
}

bool FileSystemPosix::file_exists(String p_path) {
	// relative paths resolve against the process's working directory
	ByteString path = with_slashes(p_path).utf8();
	struct stat st;
	if (stat(path.get_data(), &st) != 0)
		return false;
	return !S_ISDIR(st.st_mode);
}

// "\" separates like "/"; a file right under the root keeps its root, which
// an empty folder part would otherwise turn into the current folder.
String FileSystemPosix::get_absolute_file_path(const String &p_path) {
	String path = with_slashes(p_path);
	int slashes = 0;
	for (int i = 0; i < path.length(); i++)
		slashes += path[i] == '/';
	if (slashes == 1 && path[0] == '/')
		return path;
	return FileSystem::get_absolute_file_path(path);
}

FileSystemPosix::FileSystemPosix() {
	char cwd[PATH_MAX];
	if (getcwd(cwd, sizeof(cwd)))
		current_dir = from_system(cwd);
	else
		current_dir = String("/");
}

FileSystemPosix::~FileSystemPosix() {
	list_dir_end();
}

} // namespace GUI
