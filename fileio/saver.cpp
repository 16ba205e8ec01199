/*
 * Tests a path's ending against an upper-case extension; only the path's letters are folded, so
 * "song.it" matches ".IT" but an extension given as ".it" matches nothing.
 */
#include "fileio/saver.h"

#include <cstring>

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
