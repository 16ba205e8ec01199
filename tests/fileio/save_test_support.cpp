/*
 * Gives the save tests a child process that cannot write long files, and a count of what a save
 * leaves next to its target.
 */
#include "save_test_support.h"

#include <dirent.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int run_with_file_size_limit(long p_limit, const std::function<bool()> &p_work) {
	pid_t pid = fork();
	if (pid < 0)
		return -1;
	if (pid == 0) {
		// Ignored, so a write past the limit returns an error instead of killing the child.
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit lim = { (rlim_t)p_limit, (rlim_t)p_limit };
		setrlimit(RLIMIT_FSIZE, &lim);
		// _exit skips the exit handlers and stdio buffers copied from the parent.
		_exit(p_work() ? 0 : 1);
	}
	int status = 0;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int files_left_beside(const std::string &p_path) {
	size_t slash = p_path.rfind('/');
	std::string folder = slash == std::string::npos ? "." : p_path.substr(0, slash);
	std::string prefix = p_path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
	DIR *d = opendir(folder.c_str());
	if (!d)
		return 0;
	int count = 0;
	while (struct dirent *e = readdir(d)) {
		if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0)
			count++;
	}
	closedir(d);
	return count;
}
