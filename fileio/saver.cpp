#include "fileio/saver.h"

#include "drivers/file_access_wrapper.h"
#include "song/error_macros.h"

#include <cstdio>
#include <cstring>
#include <string>

char Saver::ascii_upper(char p_char) {
	if (p_char >= 'a' && p_char <= 'z')
		return (char)(p_char - 'a' + 'A');
	return p_char;
}

bool Saver::path_has_extension(const char *p_path, const char *p_ext) {
	if (!p_path || !p_ext)
		return false;
	size_t len = strlen(p_path);
	size_t ext_len = strlen(p_ext);
	if (len < 4 || len < ext_len)
		return false;
	const char *tail = p_path + len - ext_len;
	for (size_t i = 0; i < ext_len; i++) {
		if (ascii_upper(tail[i]) != p_ext[i])
			return false;
	}
	return true;
}

static std::string temp_path_for(const char *p_path) {
	return std::string(p_path) + ".tmp";
}

bool Saver::open_temp(FileAccessWrapper *p_file, const char *p_path) {
	ERR_FAIL_COND_V(!p_file, false);
	ERR_FAIL_COND_V(!p_path, false);
	std::string temp = temp_path_for(p_path);
	return p_file->open(temp.c_str(), FileAccessWrapper::WRITE) == 0;
}

bool Saver::commit_temp(FileAccessWrapper *p_file, const char *p_path, bool p_written) {
	std::string temp = temp_path_for(p_path);
	bool ok = p_written && p_file->get_error() == 0;
	p_file->close();
	// the close flushes: a failure there is a failed write too
	if (p_file->get_error() != 0)
		ok = false;
	if (!ok) {
		remove(temp.c_str());
		return false;
	}
	if (rename(temp.c_str(), p_path) == 0)
		return true;
	// systems whose rename does not replace an existing file
	if (remove(p_path) != 0) {
		ERR_PRINT("Unable to replace the target file");
		remove(temp.c_str());
		return false;
	}
	if (rename(temp.c_str(), p_path) != 0) {
		// the old file is gone: keep the written one under its temporary name
		ERR_PRINT("Unable to move the saved file into place");
		return false;
	}
	return true;
}
