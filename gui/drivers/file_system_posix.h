#ifndef GUI_FILE_SYSTEM_POSIX_H
#define GUI_FILE_SYSTEM_POSIX_H

#include "gui/base/file_system.h"

#include <dirent.h>

namespace GUI {

// FileSystem on POSIX directories: one tree under "/", no drives. Names go to
// and from the system as UTF-8; a "\" written by callers is read as "/".
// The process's working directory is never changed.
class FileSystemPosix : public FileSystem {
	DIR *search = nullptr;
	String current_dir;

	// dir made absolute against current_dir, separators normalised
	ByteString resolve(const String &p_path) const;

public:
	static void make_default();
	static FileSystem *create_filesystem();

	bool list_dir_begin() override;
	String get_next(bool *p_is_dir) override;
	void list_dir_end() override;
	int get_drive_count() override;
	String get_drive(int p_index) override;
	bool change_dir(String p_dir) override;
	String get_current_dir() override;
	bool make_dir(String p_name) override;
	bool file_exists(String p_path) override;
	String get_absolute_file_path(const String &p_path) override;

	FileSystemPosix();
	~FileSystemPosix() override;
};

} // namespace GUI

#endif
