/*
 * Creates a uniquely named directory for one test with mkdtemp and deletes it with its contents
 * when the object is destroyed. Files are written and read in binary, so bytes come back
 * unchanged.
 */
#include "tests/interface/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TempDir::TempDir() {
	const char *base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/plumo_app_XXXXXX";
	char *buf = &pattern[0];
	// mkdtemp replaces the X characters in place, so it needs a writable buffer. If it fails, path
	// stays empty and the destructor removes nothing.
	if (mkdtemp(buf))
		path = buf;
}

TempDir::~TempDir() {
	if (!path.empty()) {
		std::error_code ec;
		std::filesystem::remove_all(path, ec);
	}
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
	s << in.rdbuf();
	return s.str();
}

bool TempDir::exists(const std::string &p_name) const {
	struct stat st;
	return stat(file(p_name).c_str(), &st) == 0;
}
