/*
 * Formats the reports that the guard macros raise, using the file, line and stringized condition
 * or message they pass in; each function returns printf's result, which the macros discard.
 */
#include "core/error_macros.h"

#include <cstdio>

int _err_print_cond(const char *p_file, int p_line, const char *p_cond) {
	return printf("***ERROR*** %s:%i COND FAILED: %s\n", p_file, p_line, p_cond);
}

int _err_print_index(const char *p_file, int p_line, int p_index, int p_size) {
	return printf("***ERROR*** -  %s:%i INVALID INDEX %i/%i\n", p_file, p_line, p_index, p_size);
}

int _err_print_message(const char *p_file, int p_line, const char *p_msg) {
	return printf("***ERROR*** %s:%i MESSAGE: %s\n", p_file, p_line, p_msg);
}

// ERR_CONTINUE calls this just before skipping an iteration; ERR_COND_REPORT, which also goes on,
// prints through _err_print_cond instead.
int _err_print_continue(const char *p_file, int p_line, const char *p_cond) {
	return printf("***ERROR*** %s:%i CONTINUED - COND FAILED: %s\n", p_file, p_line, p_cond);
}

int _warn_print_message(const char *p_file, int p_line, const char *p_msg) {
	return printf("***WARN*** %s:%i MESSAGE: %s\n", p_file, p_line, p_msg);
}

int _err_print_function(const char *p_file, int p_line, const char *p_msg) {
	return printf("***ERROR*** %s:%i FUNCTION - MESSAGE: %s\n", p_file, p_line, p_msg);
}
