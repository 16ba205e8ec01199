/*
 * Formats the failure line, asking strerror only when p_error is nonzero.
 */
#include "interface/save_messages.h"

#include <cstring>

GUI::String save_failure_text(const char *p_message, int p_error) {

	if (!p_error)
		return GUI::String(p_message);
	return GUI::String(p_message) + ": " + GUI::String(strerror(p_error));
}
