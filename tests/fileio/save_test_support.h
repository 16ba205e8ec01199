#ifndef SAVE_TEST_SUPPORT_H
#define SAVE_TEST_SUPPORT_H

#include <functional>
#include <string>

// Runs p_work in a forked child whose files may not grow beyond p_limit
// bytes (writes past it fail as on a full disk). Returns 0 when p_work gave
// true, 1 when it gave false, -1 when the child did not end normally.
int run_with_file_size_limit(long p_limit, const std::function<bool()> &p_work);

// Files beside p_path whose names start with its name and a dot (what a
// save could leave behind), counted
int files_left_beside(const std::string &p_path);

#endif
