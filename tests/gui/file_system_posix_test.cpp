/*
 * Runs the POSIX file system class against a small folder tree built afresh for each test. Paths
 * go in as GUI::String and are compared as UTF-8 std::string through one helper. The calls for
 * changing, making and listing folders return true on failure, so success is checked with the
 * FALSE macros. The object keeps a current folder of its own, and the directory cases also check
 * that the working directory of the process stays put.
 */
#include "gui/drivers/file_system_posix.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary from utf8() lives until the return value has been built, so the characters are
// copied before their buffer goes away.
std::string str(const GUI::String &p_s) {
	return p_s.utf8().get_data();
}

struct FileSystemTest : ::testing::Test {
	TempDir temp;
	std::string root;
	std::string cwd_before;

	// Builds music with two files and the subfolder songs, which holds one more, and beside it a
	// folder with nothing in it. The working directory is noted last as the reference for later
	// checks.
	void SetUp() override {
		root = temp.get_path();
		ASSERT_FALSE(root.empty());
		mkdir((root + "/music").c_str(), 0777);
		mkdir((root + "/music/songs").c_str(), 0777);
		mkdir((root + "/empty").c_str(), 0777);
		touch(root + "/music/a.it");
		touch(root + "/music/songs/b.xm");
		// The hex escape ends at the s, which is not a hex digit, so the name has exactly two
		// bytes for its second character.
		touch(root + "/music/k\xC3\xA4se.wav"); // UTF-8 name
		char cwd[PATH_MAX];
		ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
		cwd_before = cwd;
	}
	// ASSERT needs a function returning void and leaves only this helper when it fails; gtest then
	// skips the test body because SetUp had a fatal failure.
	static void touch(const std::string &p_path) {
		FILE *f = fopen(p_path.c_str(), "wb");
		ASSERT_NE(f, nullptr);
		fputs("x", f);
		fclose(f);
	}
	std::string process_cwd() {
		char cwd[PATH_MAX];
		return getcwd(cwd, sizeof(cwd)) ? cwd : "";
	}
};

TEST_F(FileSystemTest, FactoryAndStartDirectory) {
	GUI::FileSystemPosix::make_default();
	ASSERT_NE(GUI::FileSystem::instance_func, nullptr);
	// The factory returns a new object that belongs to the caller, hence the delete at the end.
	GUI::FileSystem *fs = GUI::FileSystem::instance_func();
	EXPECT_EQ(str(fs->get_current_dir()), cwd_before);
	EXPECT_EQ(fs->get_drive_count(), 0);
	// With no drives, index 0 is already out of range and gives an empty name.
	EXPECT_EQ(str(fs->get_drive(0)), "");
	delete fs;
}

TEST_F(FileSystemTest, ChangeDirCases) {
	GUI::FileSystemPosix fs;
	ASSERT_FALSE(fs.change_dir(GUI::String(root.c_str())));
	struct Case {
		const char *dir;
		bool fails;
		std::string expect;
	} cases[] = {
		{ "music/songs", false, root + "/music/songs" },
		{ "..", false, root + "/music" },
		{ "songs\\", false, root + "/music/songs" }, // a backslash reads as "/"
		{ "../..", false, root },
		{ "missing", true, root },
		{ "music/a.it", true, root }, // a file is not a folder
		{ "", true, root },
		{ "music", false, root + "/music" },
	};
	// The cases form a chain: each starts in the folder the one before it left. A failing case has
	// to leave the folder unchanged, which is why its expected path repeats the previous one.
	for (const Case &c : cases) {
		EXPECT_EQ(fs.change_dir(GUI::String(c.dir)), c.fails) << c.dir;
		EXPECT_EQ(str(fs.get_current_dir()), c.expect) << c.dir;
		EXPECT_EQ(process_cwd(), cwd_before) << c.dir;
	}
}

TEST_F(FileSystemTest, FolderThatCannotBeEnteredFails) {
	// Permission bits do not hold back the superuser, so the locked folder would open and the test
	// would prove nothing.
	if (geteuid() == 0)
		GTEST_SKIP() << "root enters every folder (tests/unprivileged.sh runs this as another user)";
	mkdir((root + "/locked").c_str(), 0000);
	GUI::FileSystemPosix fs;
	fs.change_dir(GUI::String(root.c_str()));
	EXPECT_TRUE(fs.change_dir(GUI::String("locked")));
	EXPECT_EQ(str(fs.get_current_dir()), root);
}

TEST_F(FileSystemTest, ListingGivesEveryEntryWithFolderFlags) {
	GUI::FileSystemPosix fs;
	fs.change_dir(GUI::String((root + "/music").c_str()));
	ASSERT_FALSE(fs.list_dir_begin());
	// Directory entries come in no fixed order, so they are collected in sets.
	std::set<std::string> dirs, files;
	for (;;) {
		bool is_dir = false;
		GUI::String name = fs.get_next(&is_dir);
		// An empty name marks the end of the listing.
		if (name.empty())
			break;
		(is_dir ? dirs : files).insert(str(name));
	}
	EXPECT_EQ(dirs, (std::set<std::string>{ ".", "..", "songs" }));
	EXPECT_EQ(files, (std::set<std::string>{ "a.it", "k\xC3\xA4se.wav" }));
	EXPECT_TRUE(fs.get_next(nullptr).empty()); // after the end
	// the UTF-8 name comes back as one 16-bit unit per character
	fs.list_dir_begin();
	bool found = false;
	for (GUI::String n = fs.get_next(nullptr); !n.empty(); n = fs.get_next(nullptr)) {
		// The name has 8 characters but 9 bytes in UTF-8, so a length of 8 shows that the two
		// bytes were joined into one unit.
		if (n.length() == 8 && n[1] == u'\u00e4')
			found = true;
	}
	EXPECT_TRUE(found);
}

TEST_F(FileSystemTest, EmptyAndMissingFolders) {
	GUI::FileSystemPosix fs;
	fs.change_dir(GUI::String((root + "/empty").c_str()));
	ASSERT_FALSE(fs.list_dir_begin());
	std::set<std::string> names;
	bool flag = false;
	for (GUI::String n = fs.get_next(&flag); !n.empty(); n = fs.get_next(&flag))
		names.insert(str(n));
	// Even an empty folder lists itself and its parent.
	EXPECT_EQ(names, (std::set<std::string>{ ".", ".." }));
	EXPECT_TRUE(fs.get_next(nullptr).empty());
	rmdir((root + "/empty").c_str());
	EXPECT_TRUE(fs.list_dir_begin()); // folder gone
	// After a failed start there is nothing to read, so the first call already reports the end.
	EXPECT_TRUE(fs.get_next(nullptr).empty());
}

TEST_F(FileSystemTest, MakeDirAndFileExists) {
	GUI::FileSystemPosix fs;
	fs.change_dir(GUI::String(root.c_str()));
	EXPECT_FALSE(fs.make_dir(GUI::String("skins")));
	EXPECT_TRUE(fs.make_dir(GUI::String("skins"))); // exists already
	EXPECT_EQ(str(fs.get_current_dir()), root);
	struct stat st;
	// A relative name is created under the object's current folder, not under that of the process.
	EXPECT_EQ(stat((root + "/skins").c_str(), &st), 0);
	EXPECT_TRUE(fs.file_exists(GUI::String((root + "/music/a.it").c_str())));
	EXPECT_TRUE(fs.file_exists(GUI::String((root + "\\music\\a.it").c_str())));
	// A folder does not count as a file, although the path exists.
	EXPECT_FALSE(fs.file_exists(GUI::String((root + "/music").c_str())));
	EXPECT_FALSE(fs.file_exists(GUI::String((root + "/nothing").c_str())));
}

TEST_F(FileSystemTest, AbsolutePaths) {
	GUI::FileSystemPosix fs;
	fs.change_dir(GUI::String((root + "/music").c_str()));
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("songs/b.xm"))), root + "/music/songs/b.xm");
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("a.it"))), root + "/music/a.it");
	EXPECT_EQ(str(fs.get_absolute_dir_path(GUI::String("songs"))), root + "/music/songs");
	// a folder that does not exist has no absolute path, and no file in it does
	EXPECT_EQ(str(fs.get_absolute_dir_path(GUI::String("nowhere"))), "");
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("nowhere/a.it"))), "");
	// a backslash separates like "/"; a file under the root stays there
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("songs\\b.xm"))), root + "/music/songs/b.xm");
	// Only the folder part has to exist; the fixture creates no such file.
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("/a.it"))), "/a.it");
	EXPECT_EQ(str(fs.get_absolute_file_path(GUI::String("\\a.it"))), "/a.it");
	EXPECT_EQ(str(fs.get_current_dir()), root + "/music");
}

TEST_F(FileSystemTest, FailureToReturnIsReported) {
	GUI::FileSystemPosix fs;
	ASSERT_FALSE(fs.change_dir(GUI::String((root + "/empty").c_str())));
	// Removed while it is the object's current folder, so there is no way back to it after the
	// next lookup.
	ASSERT_EQ(rmdir((root + "/empty").c_str()), 0);
	testing::internal::CaptureStdout();
	// The lookup still gives the right path; only the failed return is printed as an error.
	EXPECT_EQ(str(fs.get_absolute_dir_path(GUI::String((root + "/music").c_str()))), root + "/music");
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR: at "), std::string::npos) << out;
}

} // namespace
