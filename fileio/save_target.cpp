/*
 * Points the saver's file pointer at a safe output while a save runs, commits or aborts that
 * output, then restores the old pointer.
 */
#include "fileio/save_target.h"

SaveTarget::SaveTarget(FileAccessWrapper *&r_file, const char *p_path) :
		slot(r_file),
		kept(r_file),
		opened(false) {
	if (output.open(p_path, FileAccessWrapper::WRITE) == 0) {
		opened = true;
		slot = &output;
	}
}

SaveTarget::~SaveTarget() {
	output.abort();
	slot = kept;
}

bool SaveTarget::commit(bool p_written) {
	if (!opened)
		return false;
	opened = false;
	if (!p_written || output.get_error() != 0) {
		output.abort();
		return false;
	}
	return output.commit();
}
