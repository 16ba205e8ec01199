#ifndef LOAD_MESSAGES_H
#define LOAD_MESSAGES_H

// The text shown for a failed load, by loader result ("Can't Open File!"
// for 2); null for a success or a result no loader gives.
const char *load_error_text(int p_result);

#endif
