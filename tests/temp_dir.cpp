/*
 * Gives a test its own scratch folder: the constructor makes it and stores its path, the helpers
 * resolve names below that path, and the destructor unlocks and deletes the tree.
 */
#include "tests/temp_dir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// gives the owner every permission on p_dir and the folders below it, so
// that they can be removed
void open_up(const std::filesystem::path &p_dir) {
	// Must come before the listing, which needs read and search permission on the folder.
	chmod(p_dir.c_str(), S_IRWXU);
	std::error_code ec;
	for (std::filesystem::directory_iterator it(p_dir, ec), end; !ec && it != end; it.increment(ec)) {
		// symlink_status does not follow links, so a link to a folder outside the tree is not
		// entered.
		if (it->symlink_status(ec).type() == std::filesystem::file_type::directory)
			open_up(it->path());
	}
}

} // namespace

TempDir::TempDir() {
	const char *base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/plumo_test_XXXXXX";
	// mkdtemp overwrites the six X's in place, so pattern then holds the folder's actual name.
	if (!mkdtemp(&pattern[0]))
		return;
	char real[PATH_MAX];
	path = realpath(pattern.c_str(), real) ? real : pattern;
}

TempDir::~TempDir() {
	if (path.empty())
		return;
	open_up(path);
	std::error_code ec;
	std::filesystem::remove_all(path, ec);
}

void TempDir::make_dir(const std::string &p_name) const {
	std::error_code ec;
	std::filesystem::create_directories(file(p_name), ec);
}

void TempDir::write(const std::string &p_name, const std::string &p_bytes) const {
	std::filesystem::path p(file(p_name));
	std::error_code ec;
	std::filesystem::create_directories(p.parent_path(), ec);
	std::ofstream out(p, std::ios::binary | std::ios::trunc);
	out.write(p_bytes.data(), (std::streamsize)p_bytes.size());
}

std::string TempDir::read(const std::string &p_name) const {
	std::ifstream in(file(p_name), std::ios::binary);
	std::ostringstream s;
	// A missing or empty file both give an empty string.
	s << in.rdbuf();
	return s.str();
}

bool TempDir::exists(const std::string &p_name) const {
	struct stat st;
	// stat follows links, so a dangling link counts as absent.
	return stat(file(p_name).c_str(), &st) == 0;
}
