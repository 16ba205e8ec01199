#ifndef SAVE_MESSAGES_H
#define SAVE_MESSAGES_H

#include "gui/string/rstring.h"

// The text shown for a failed save: the message and, when the system gave
// one (p_error, the errno of the failure; 0 for none), its reason after a
// colon ("Error Saving: No such file or directory").
GUI::String save_failure_text(const char *p_message, int p_error);

#endif
