#ifndef GUI_FILE_SYSTEM_H
#define GUI_FILE_SYSTEM_H

#include "gui/string/rstring.h"

namespace GUI {

// Directory service with a current directory of its own per instance.
class FileSystem {
public:
	static FileSystem *(*instance_func)();

	virtual bool list_dir_begin() = 0; // true on error
	virtual String get_next(bool *p_is_dir) = 0; // "" when the listing is over
	virtual void list_dir_end() = 0;
	virtual int get_drive_count() = 0;
	virtual String get_drive(int p_index) = 0;
	virtual bool change_dir(String p_dir) = 0; // true on error
	virtual String get_current_dir() = 0;
	virtual bool make_dir(String p_name) = 0; // true on error
	virtual bool file_exists(String p_path) = 0;

	virtual String get_absolute_dir_path(const String &p_dir);
	virtual String get_absolute_file_path(const String &p_path);

	virtual ~FileSystem() {}
};

} // namespace GUI

#endif
