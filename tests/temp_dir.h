#ifndef TESTS_TEMP_DIR_H
#define TESTS_TEMP_DIR_H

#include <string>

// A fresh folder under the system's temporary folder ($TMPDIR or /tmp),
// named by its real path (no links on the way), removed with everything in
// it when the object goes, also folders a test took the permissions from.
class TempDir {
	std::string path;

public:
	// empty when no folder could be made
	[[nodiscard]] const std::string &get_path() const { return path; }
	// p_name relative to the folder
	[[nodiscard]] std::string file(const std::string &p_name) const { return path + "/" + p_name; }
	// writes p_bytes to p_name, making the folders on the way
	void write(const std::string &p_name, const std::string &p_bytes) const;
	[[nodiscard]] std::string read(const std::string &p_name) const;
	[[nodiscard]] bool exists(const std::string &p_name) const;
	void make_dir(const std::string &p_name) const;

	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;
};

#endif
