#ifndef SAVE_TARGET_H
#define SAVE_TARGET_H

#include "drivers/safe_file_access.h"

// One safe save by a saver: while it lives, the saver's file pointer names a
// SafeFileAccess on p_path (so a failed save never touches the file that was
// there); commit puts the written file in place; the destructor throws an
// uncommitted save away and gives the saver its own file object back.
class SaveTarget {
	SafeFileAccess output;
	FileAccessWrapper *&slot;
	FileAccessWrapper *kept;
	bool opened;

	SaveTarget(const SaveTarget &) = delete;
	SaveTarget &operator=(const SaveTarget &) = delete;

public:
	SaveTarget(FileAccessWrapper *&r_file, const char *p_path);
	~SaveTarget();

	bool is_open() const { return opened; }
	// p_written: the saver wrote everything it meant to; true when the file
	// is in place
	bool commit(bool p_written);
};

#endif
