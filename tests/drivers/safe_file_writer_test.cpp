/*
 * Checks that saving replaces a file as a whole or leaves it untouched. The writer collects the
 * data in a temporary file beside the real target, and commit puts that file in the target's
 * place; abort, destruction or a failed write drops it. Nearly every test therefore compares both
 * the target's contents and the folder's list of names, where a forgotten temporary file would
 * show. SafeFileAccess offers the same behaviour behind the general file interface, with close as
 * its commit. Tests that change limits or user ids, or that need rival writers, do so in forked
 * children.
 */
#include "drivers/safe_file_access.h"
#include "drivers/safe_file_writer.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct SafeFileWriterTest : ::testing::Test {
	TempDir temp;
	std::string dir;
	void SetUp() override {
		dir = temp.get_path();
		ASSERT_FALSE(dir.empty());
	}
	std::string path(const std::string &p_name) const { return dir + "/" + p_name; }

	static void put(const std::string &p_path, const std::string &p_bytes) {
		FILE *f = fopen(p_path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		fwrite(p_bytes.data(), 1, p_bytes.size(), f);
		fclose(f);
	}
	// A file that cannot be opened yields the text "<missing>", so a comparison fails with a
	// readable value and a lost file is not taken for an empty one.
	static std::string get(const std::string &p_path) {
		std::string out;
		FILE *f = fopen(p_path.c_str(), "rb");
		if (!f)
			return "<missing>";
		int c;
		while ((c = fgetc(f)) != EOF)
			out += (char)c;
		fclose(f);
		return out;
	}
	// Lists hidden names too, leaving out just the two standard folder entries. A set is used
	// because readdir promises no order.
	std::set<std::string> entries() const {
		std::set<std::string> out;
		DIR *d = opendir(dir.c_str());
		while (struct dirent *e = readdir(d)) {
			std::string n = e->d_name;
			if (n != "." && n != "..")
				out.insert(n);
		}
		closedir(d);
		return out;
	}
	// Leaves the result of write unread on purpose of the callers: a failed write must make commit
	// fail, and that is the error they get.
	static SafeFileWriter::Error save(const std::string &p_path, const std::string &p_bytes) {
		SafeFileWriter w;
		SafeFileWriter::Error res = w.open(p_path.c_str());
		if (res != SafeFileWriter::OK)
			return res;
		w.write(p_bytes.data(), p_bytes.size());
		return w.commit();
	}
	// The mask 07777 keeps the set-id and sticky bits along with the usual nine. A path that
	// cannot be examined gives 0.
	static unsigned int mode_of(const std::string &p_path) {
		struct stat st;
		return stat(p_path.c_str(), &st) == 0 ? (unsigned int)st.st_mode & 07777 : 0;
	}
};

TEST_F(SafeFileWriterTest, TargetChangesOnlyAtCommit) {
	std::string song = path("song.it");
	put(song, "old");
	SafeFileWriter w;
	ASSERT_EQ(w.open(song.c_str()), SafeFileWriter::OK);
	// a large write passes through the buffer; a seek back patches it
	std::string big(200000, 'x');
	EXPECT_TRUE(w.write(big.data(), big.size()));
	EXPECT_EQ(w.get_position(), big.size());
	// Overwrites bytes 2 and 3 far behind the current end. The position is then 4, not the length,
	// so seek_end is needed before the final "!" can be appended.
	EXPECT_TRUE(w.seek(2));
	EXPECT_TRUE(w.write("AB", 2));
	EXPECT_EQ(w.get_position(), 4u);
	EXPECT_TRUE(w.seek_end());
	EXPECT_TRUE(w.write("!", 1));
	// All data has been handed over, yet the target must still show the old text until commit.
	EXPECT_EQ(get(song), "old");
	EXPECT_EQ(entries().size(), 2u); // the target and one temporary file
	EXPECT_EQ(w.commit(), SafeFileWriter::OK);
	big[2] = 'A';
	big[3] = 'B';
	EXPECT_EQ(get(song), big + "!");
	EXPECT_EQ(entries(), std::set<std::string>({ "song.it" }));
}

TEST_F(SafeFileWriterTest, AbortAndDestructorRemoveOnlyTheTemporaryFile) {
	std::string song = path("song.xm");
	put(song, "old");
	{
		SafeFileWriter w;
		ASSERT_EQ(w.open(song.c_str()), SafeFileWriter::OK);
		w.write("new", 3);
		w.abort();
		EXPECT_FALSE(w.is_open());
		EXPECT_EQ(w.commit(), SafeFileWriter::ERR_NOT_OPEN);
	}
	{
		SafeFileWriter w;
		ASSERT_EQ(w.open(song.c_str()), SafeFileWriter::OK);
		// Neither commit nor abort follows, so the end of the block leaves the clean-up to the
		// destructor.
		w.write("new", 3);
	}
	EXPECT_EQ(get(song), "old");
	EXPECT_EQ(entries(), std::set<std::string>({ "song.xm" }));
}

TEST_F(SafeFileWriterTest, PlantedTemporaryNamesAreLeftAlone) {
	std::string song = path("song.it");
	std::string secret = path("secret");
	put(song, "old");
	put(secret, "private");
	// Takes the name that a simple scheme would choose for its temporary file. The link below does
	// the same for other.it and points at secret, so a writer that opened that name would
	// overwrite the private text.
	put(song + ".tmp", "planted");
	ASSERT_EQ(symlink(secret.c_str(), (path("other.it") + ".tmp").c_str()), 0);
	put(path("other.it"), "old");
	EXPECT_EQ(save(song, "new"), SafeFileWriter::OK);
	EXPECT_EQ(save(path("other.it"), "new"), SafeFileWriter::OK);
	EXPECT_EQ(get(song), "new");
	EXPECT_EQ(get(path("other.it")), "new");
	EXPECT_EQ(get(song + ".tmp"), "planted");
	EXPECT_EQ(get(secret), "private");
	struct stat st;
	// Uses lstat to look at the link itself; stat would follow it and report the regular file
	// behind it.
	ASSERT_EQ(lstat((path("other.it") + ".tmp").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	// Those are song.it, other.it, secret and the two planted names. A sixth entry would be a
	// temporary file left behind.
	EXPECT_EQ(entries().size(), 5u);
}

TEST_F(SafeFileWriterTest, LinkIsSavedThroughToTheFileItNames) {
	ASSERT_EQ(mkdir(path("real").c_str(), 0700), 0);
	std::string real = path("real/song.it");
	put(real, "old");
	std::string link = path("link.it");
	// The link text is relative, so it counts from the folder that holds the link, not from the
	// process's working folder.
	ASSERT_EQ(symlink("real/song.it", link.c_str()), 0);
	SafeFileWriter w;
	ASSERT_EQ(w.open(link.c_str()), SafeFileWriter::OK);
	EXPECT_NE(w.get_target_path().find("/real/song.it"), std::string::npos);
	w.write("new", 3);
	ASSERT_EQ(w.commit(), SafeFileWriter::OK);
	struct stat st;
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(get(real), "new");
	// the temporary file was made beside the real file, and is gone
	EXPECT_EQ(entries(), std::set<std::string>({ "link.it", "real" }));
	// a link that names nothing is refused
	ASSERT_EQ(symlink("nowhere.it", path("dangling.it").c_str()), 0);
	EXPECT_EQ(save(path("dangling.it"), "x"), SafeFileWriter::ERR_CANT_CREATE);
	// The refused save must not have created the file that the dangling link names.
	EXPECT_FALSE(access(path("nowhere.it").c_str(), F_OK) == 0);
}

TEST_F(SafeFileWriterTest, PermissionBitsAreKept) {
	for (unsigned int mode : { 0600u, 0640u, 0664u, 0755u }) {
		SCOPED_TRACE(mode);
		std::string song = path("song.it");
		put(song, "old");
		ASSERT_EQ(chmod(song.c_str(), mode), 0);
		// The replaced file is a new one, so the old bits have to be carried over to it. Each
		// round sets another mode to show that they come from the old file and not from a default.
		EXPECT_EQ(save(song, "new"), SafeFileWriter::OK);
		EXPECT_EQ(mode_of(song), mode);
		EXPECT_EQ(get(song), "new");
	}
	// a new file gets the usual bits for the umask
	mode_t old_mask = umask(022);
	EXPECT_EQ(save(path("new.it"), "new"), SafeFileWriter::OK);
	// The umask belongs to the whole process, so it is put back for the tests that follow. With
	// 022 the usual 0666 becomes 0644.
	umask(old_mask);
	EXPECT_EQ(mode_of(path("new.it")), 0644u);
}

// Run as root, a save gives the new file the old one's owner and group (and
// then its set-id bits, which a change of owner clears). A process that may
// not give a file away still saves, as the file's new owner.
TEST_F(SafeFileWriterTest, OwnerAndGroupAreKeptWhereTheProcessMay) {
	if (geteuid() != 0)
		GTEST_SKIP() << "only root may give a file to another user";
	const uid_t OWNER = 1234;
	const gid_t GROUP = 5678;
	std::string song = path("song.it");
	put(song, "old");
	ASSERT_EQ(chown(song.c_str(), OWNER, GROUP), 0);
	// Comes after the chown, which could clear the set-id bits in 06750 again.
	ASSERT_EQ(chmod(song.c_str(), 06750), 0);
	std::string alias = path("alias.it");
	ASSERT_EQ(link(song.c_str(), alias.c_str()), 0);
	EXPECT_EQ(save(song, "new"), SafeFileWriter::OK);
	struct stat st;
	ASSERT_EQ(stat(song.c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, OWNER);
	EXPECT_EQ(st.st_gid, GROUP);
	EXPECT_EQ(mode_of(song), 06750u);
	EXPECT_EQ(get(song), "new");
	// the save puts a new file in place: a hard link keeps the old one
	EXPECT_EQ(get(alias), "old");

	// the owner of a file whose group he is not in
	ASSERT_EQ(chown(dir.c_str(), OWNER, GROUP), 0);
	ASSERT_EQ(chown(song.c_str(), OWNER, 0), 0);
	ASSERT_EQ(chmod(song.c_str(), 0644), 0);
	// Giving up root cannot be undone here, so a child does it and reports through its exit code:
	// 0 saved, 1 not saved, 3 could not change its ids.
	pid_t pid = fork();
	if (pid == 0) {
		// The groups have to go first: once setuid has dropped root, the process may no longer
		// change them. The child leaves with _exit so that the fixture's destructors, and with
		// them the removal of the shared folder, do not run twice.
		if (setgroups(0, nullptr) != 0 || setgid(GROUP) != 0 || setuid(OWNER) != 0)
			_exit(3);
		_exit(save(song, "mine") == SafeFileWriter::OK ? 0 : 1);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	ASSERT_EQ(stat(song.c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, OWNER);
	// The file had group 0, which the child may not assign, so it ends up with the child's own
	// group instead of failing the save.
	EXPECT_EQ(st.st_gid, GROUP);
	EXPECT_EQ(mode_of(song), 0644u);
	EXPECT_EQ(get(song), "mine");
}

TEST_F(SafeFileWriterTest, NonRegularTargetsAreRefused) {
	std::string fifo = path("pipe.it");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(mkdir(path("folder.it").c_str(), 0700), 0);
	ASSERT_EQ(symlink(fifo.c_str(), path("to_pipe.it").c_str()), 0);
	// The link to the FIFO is in the list because the check has to judge the file a link leads to.
	for (std::string target : { fifo, path("folder.it"), path("to_pipe.it"), std::string("/dev/null") }) {
		SCOPED_TRACE(target);
		EXPECT_EQ(SafeFileWriter::check_target(target.c_str()), SafeFileWriter::ERR_NOT_REGULAR);
		SafeFileWriter w;
		EXPECT_EQ(w.open(target.c_str()), SafeFileWriter::ERR_NOT_REGULAR);
		EXPECT_FALSE(w.is_open());
		EXPECT_FALSE(w.write("x", 1));
	}
	// A path that does not exist yet passes, as a save may create it. Even a missing folder passes
	// this check and is reported later, by the save itself.
	EXPECT_EQ(SafeFileWriter::check_target(path("missing.it").c_str()), SafeFileWriter::OK);
	EXPECT_EQ(SafeFileWriter::check_target((path("no_folder") + "/x.it").c_str()), SafeFileWriter::OK);
	EXPECT_EQ(save(path("no_folder") + "/x.it", "x"), SafeFileWriter::ERR_CANT_CREATE);
	// The FIFO, the folder and the link are all there is: the refused opens left no temporary
	// file.
	EXPECT_EQ(entries().size(), 3u);
}

// A child process with a file-size limit: writes beyond it fail as on a full disk.
int save_with_size_limit(const std::string &p_path, size_t p_bytes, rlim_t p_limit, bool p_through_wrapper) {
	// The limit is set in a child because a lowered hard limit cannot be raised again without
	// privilege. The result is 0 for a save that went through, 1 for a failed one, 3 when the open
	// failed and -1 when the child did not exit normally.
	pid_t pid = fork();
	if (pid == 0) {
		SafeFileWriter::ignore_file_size_signal(); // as both programs do
		struct rlimit lim = { p_limit, p_limit };
		// Must follow the call that ignores the signal: SIGXFSZ would otherwise end the process at
		// the first write past the limit, before the writer could return an error.
		setrlimit(RLIMIT_FSIZE, &lim);
		std::string bytes(p_bytes, 'n');
		bool ok;
		if (p_through_wrapper) {
			SafeFileAccess f;
			if (f.open(p_path.c_str(), FileAccessWrapper::WRITE) != 0)
				_exit(3);
			f.store_buffer(bytes.data(), (int)bytes.size());
			f.close();
			// The wrapper's close returns nothing, so get_error afterwards is where a failed
			// commit shows.
			ok = f.get_error() == 0;
		} else {
			SafeFileWriter w;
			if (w.open(p_path.c_str()) != SafeFileWriter::OK)
				_exit(3);
			w.write(bytes.data(), bytes.size());
			ok = w.commit() == SafeFileWriter::OK;
		}
		_exit(ok ? 0 : 1);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SafeFileWriterTest, FullDiskLeavesTheOriginalByteIdentical) {
	std::string song = path("song.it");
	std::string old(3000, 'o');
	put(song, old);
	for (bool wrapper : { false, true }) {
		// Both sizes exceed the limit of 4096, one slightly and one by far, so the failure is met
		// early as well as late in the data.
		for (size_t bytes : { (size_t)5000, (size_t)300000 }) {
			SCOPED_TRACE(bytes);
			EXPECT_EQ(save_with_size_limit(song, bytes, 4096, wrapper), 1);
			EXPECT_EQ(get(song), old);
			EXPECT_EQ(entries(), std::set<std::string>({ "song.it" }));
		}
		// under the limit the save goes through
		EXPECT_EQ(save_with_size_limit(song, 4000, 4096, wrapper), 0);
		EXPECT_EQ(get(song), std::string(4000, 'n'));
		// The successful save replaced the contents, so the old bytes are restored for the second
		// round, which goes through the wrapper.
		put(song, old);
	}
}

TEST_F(SafeFileWriterTest, WrapperCommitsOnCloseAndAbortKeepsTheOldFile) {
	std::string song = path("song.it");
	put(song, "old");
	SafeFileAccess f;
	EXPECT_EQ(f.open(song.c_str(), FileAccessWrapper::READ), SafeFileAccess::ERR_INVALID_MODE);
	ASSERT_EQ(f.open(song.c_str(), FileAccessWrapper::WRITE), 0);
	f.store_32(0x04030201);
	f.store_16(0x0605);
	EXPECT_EQ(f.get_pos(), 6u);
	// Goes back and overwrites the first byte before the abort, so a seek must not push anything
	// through to the target either.
	f.seek(0);
	f.store_8(9);
	f.abort();
	EXPECT_EQ(get(song), "old");
	ASSERT_EQ(f.open(song.c_str(), FileAccessWrapper::WRITE), 0);
	f.store_32(0x04030201);
	f.close();
	EXPECT_EQ(f.get_error(), 0);
	// 0x04030201 is stored low byte first. None of the four bytes is zero, so the string literal
	// carries them all.
	EXPECT_EQ(get(song), std::string("\x01\x02\x03\x04"));
	EXPECT_EQ(entries(), std::set<std::string>({ "song.it" }));
	EXPECT_EQ(f.open(path("pipe").c_str(), FileAccessWrapper::WRITE), 0);
	f.abort();
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	EXPECT_EQ(f.open(path("fifo").c_str(), FileAccessWrapper::WRITE), SafeFileAccess::ERR_CANT_OPEN);
	// The wrapper's own code just says that the open failed; the writer's error keeps the precise
	// reason.
	EXPECT_EQ(f.get_writer_error(), SafeFileWriter::ERR_NOT_REGULAR);
}

TEST_F(SafeFileWriterTest, TwoProcessesSavingAtOnceLeaveOneWholeFile) {
	std::string song = path("song.it");
	const size_t SIZE = 50000;
	const int SAVES = 300;
	put(song, std::string(SIZE, 'o'));
	pid_t pids[2];
	for (int p = 0; p < 2; p++) {
		pids[p] = fork();
		if (pids[p] == 0) {
			// Each child writes a single repeated letter, so a mixture of two saves is recognised
			// by a second letter in the file.
			std::string bytes(SIZE, p ? 'b' : 'a');
			int failures = 0;
			for (int i = 0; i < SAVES; i++) {
				if (save(song, bytes) != SafeFileWriter::OK)
					failures++;
			}
			_exit(failures ? 1 : 0);
		}
	}
	// while they run, the file is always whole
	int torn = 0;
	for (int i = 0; i < 200; i++) {
		std::string now = get(song);
		// The size is tested first, so now[0] is not reached for an empty string. A moment without
		// any file counts as torn too, since "<missing>" has the wrong size.
		if (now.size() != SIZE || now.find_first_not_of(now[0]) != std::string::npos)
			torn++;
	}
	for (pid_t pid : pids) {
		int status = 0;
		waitpid(pid, &status, 0);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}
	EXPECT_EQ(torn, 0);
	std::string end = get(song);
	ASSERT_EQ(end.size(), SIZE);
	// Which child finishes last is open, so either letter will do, but not the initial 'o'.
	EXPECT_TRUE(end == std::string(SIZE, 'a') || end == std::string(SIZE, 'b'));
	EXPECT_EQ(entries(), std::set<std::string>({ "song.it" }));
}

} // namespace
