/*
 * Checks the search for the installed skins folder against real directories in a temporary tree,
 * and that the program's own folder can be found from a null argument.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "program/theme_folders.h"
#include "tests/temp_dir.h"

namespace {

std::string text(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

} // namespace

TEST(ThemeFolders, BesideTheExecutableFirstThenUnderThePrefix) {
	TempDir t; // a build tree and an install prefix
	t.make_dir("build");
	t.make_dir("prefix/bin");
	t.make_dir("prefix/share/plumo/skins");
	t.make_dir("both/bin/skins");
	t.make_dir("both/share/plumo/skins");
	t.make_dir("none/bin");

	// The same call is made before and after build/skins is created: the answer depends on the
	// folder existing, and an empty string means that none was found.
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.get_path().c_str()) + "/build")), "");
	t.make_dir("build/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.get_path().c_str()) + "/build")), t.get_path() + "/build/skins");
	// The path is built from the given folder and keeps its "bin/.." part unresolved, so callers
	// should not compare it with a normalised path.
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.get_path().c_str()) + "/prefix/bin")), t.get_path() + "/prefix/bin/../share/plumo/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.get_path().c_str()) + "/both/bin")), t.get_path() + "/both/bin/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.get_path().c_str()) + "/none/bin")), "");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String())), "");
}

TEST(ThemeFolders, TheProgramsFolderIsTheRunningExecutables) {
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	std::string dir = text(ThemeFolders::get_program_dir(nullptr));
	ASSERT_FALSE(dir.empty());
	EXPECT_EQ(dir[0], '/');
	struct stat st;
	// The folder must be the one that really holds the running test executable, which goes by the
	// name test_program.
	EXPECT_EQ(stat((dir + "/test_program").c_str(), &st), 0) << dir;
}
