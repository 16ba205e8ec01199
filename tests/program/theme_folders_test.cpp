#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "program/theme_folders.h"

namespace {

std::string text(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// A build tree and an install prefix in a folder of their own.
struct Tree {
	std::string root;
	Tree() {
		char pattern[] = "/tmp/plumo_themes_XXXXXX";
		root = mkdtemp(pattern);
	}
	~Tree() {
		std::string command = "rm -rf '" + root + "'";
		EXPECT_EQ(system(command.c_str()), 0);
	}
	void dir(const std::string &p_path) {
		std::string path = root;
		size_t from = 0;
		while (from <= p_path.size()) {
			size_t slash = p_path.find('/', from);
			if (slash == std::string::npos)
				slash = p_path.size();
			path += "/" + p_path.substr(from, slash - from);
			mkdir(path.c_str(), 0700);
			from = slash + 1;
		}
	}
};

} // namespace

TEST(ThemeFolders, BesideTheExecutableFirstThenUnderThePrefix) {
	Tree t;
	t.dir("build");
	t.dir("prefix/bin");
	t.dir("prefix/share/plumo/skins");
	t.dir("both/bin/skins");
	t.dir("both/share/plumo/skins");
	t.dir("none/bin");

	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.root.c_str()) + "/build")), "");
	t.dir("build/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.root.c_str()) + "/build")), t.root + "/build/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.root.c_str()) + "/prefix/bin")), t.root + "/prefix/bin/../share/plumo/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.root.c_str()) + "/both/bin")), t.root + "/both/bin/skins");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String(t.root.c_str()) + "/none/bin")), "");
	EXPECT_EQ(text(ThemeFolders::find_installed(GUI::String())), "");
}

TEST(ThemeFolders, TheProgramsFolderIsTheRunningExecutables) {
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	std::string dir = text(ThemeFolders::get_program_dir(nullptr));
	ASSERT_FALSE(dir.empty());
	EXPECT_EQ(dir[0], '/');
	struct stat st;
	EXPECT_EQ(stat((dir + "/test_program").c_str(), &st), 0) << dir;
}
