#ifndef TESTS_HOSTILE_FILES_H
#define TESTS_HOSTILE_FILES_H

// Paths that name no regular file, for the readers that must refuse them,
// and a guard that turns a reader that blocks for ever into a failure.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs p_body in a child process that is killed after p_seconds: an open of
// a FIFO that waits for a writer, or a read of /dev/zero that never ends,
// fails the test instead of hanging it. The child's exit status is p_body's
// result; -1 when the child did not finish.
inline int run_within(int p_seconds, const std::function<int()> &p_body) {
	fflush(stdout);
	pid_t pid = fork();
	if (pid == 0) {
		alarm((unsigned)p_seconds);
		int result = p_body();
		fflush(stdout);
		_exit(result);
	}
	int status = 0;
	if (pid < 0 || waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh folder holding "fifo" (a FIFO nobody writes), "zero" (a symbolic
// link to /dev/zero) and "folder"; removed with everything in it.
struct HostileFiles {
	std::string dir;

	HostileFiles() {
		char tmpl[] = "/tmp/plumo_hostile_XXXXXX";
		if (mkdtemp(tmpl))
			dir = tmpl;
		EXPECT_FALSE(dir.empty());
		EXPECT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
		EXPECT_EQ(symlink("/dev/zero", path("zero").c_str()), 0);
		EXPECT_EQ(mkdir(path("folder").c_str(), 0700), 0);
	}
	~HostileFiles() {
		if (!dir.empty()) {
			EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
		}
	}
	std::string path(const std::string &p_name) const { return dir + "/" + p_name; }
	// the paths a reader must refuse
	std::vector<std::string> refused() const { return { path("fifo"), path("zero"), path("folder"), "/dev/zero" }; }

	HostileFiles(const HostileFiles &) = delete;
	HostileFiles &operator=(const HostileFiles &) = delete;
};

#endif
