/*
 * Maps a loader result to its message by indexing a fixed table, giving null for any value outside
 * it.
 */
#include "interface/load_messages.h"

static const char *const LOAD_MESSAGES[] = {
	nullptr, "Unknown File Type", "Can't Open File!", "File Corrupted", "Out Of Memory"
};
static const int LOAD_MESSAGE_COUNT = sizeof(LOAD_MESSAGES) / sizeof(LOAD_MESSAGES[0]);

const char *load_error_text(int p_result) {
	return p_result > 0 && p_result < LOAD_MESSAGE_COUNT ? LOAD_MESSAGES[p_result] : nullptr;
}
