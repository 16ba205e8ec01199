/*
 * Checks the opening and whole reading of regular files, and the messages printed when a path is
 * refused. Hostile paths such as a FIFO or a device are tried under a time limit, because a wrong
 * open or read could wait forever on them. The timed callbacks return zero for success and another
 * number that points to the failed check, which the test then compares outside.
 */
#include "drivers/regular_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/hostile_files.h"

namespace {

// Returns void because ASSERT_NE leaves the function with a plain return. A failed assertion
// therefore ends put but not the test that called it.
void put(const std::string &p_path, const std::string &p_bytes) {
	FILE *f = fopen(p_path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	fwrite(p_bytes.data(), 1, p_bytes.size(), f);
	fclose(f);
}

// Each hostile path is refused at once, without a writer for the FIFO and
// without reading /dev/zero; a regular file opens for blocking reads.
TEST(RegularFile, OnlyARegularFileOpensAndNothingBlocks) {
	HostileFiles files;
	put(files.path("plain"), "bytes");
	ASSERT_EQ(symlink(files.path("plain").c_str(), files.path("to_plain").c_str()), 0);
	int status = run_within(10, [&]() {
		for (const std::string &p : files.refused()) {
			// Starts as OK, so a refusal that forgets to fill in the reason is caught as well.
			RegularFile::Error why = RegularFile::OK;
			if (RegularFile::open_for_reading(p.c_str(), &why) != -1 || why != RegularFile::ERR_NOT_REGULAR)
				return 1;
		}
		RegularFile::Error why = RegularFile::OK;
		if (RegularFile::open_for_reading(files.path("missing").c_str(), &why) != -1 || why != RegularFile::ERR_CANT_OPEN)
			return 2;
		for (const char *name : { "plain", "to_plain" }) {
			int fd = RegularFile::open_for_reading(files.path(name).c_str(), &why);
			if (fd < 0 || why != RegularFile::OK)
				return 3;
			bool blocking = (fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
			bool closes_on_exec = (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
			char buf[8] = {};
			// The read asks for 8 bytes and must get the 5 of the file. The 3 zeros left in buf
			// end the string for the comparison.
			bool read_all = read(fd, buf, sizeof(buf)) == 5 && std::string(buf) == "bytes";
			close(fd);
			if (!blocking || !closes_on_exec || !read_all)
				return 4;
		}
		return 0;
	});
	EXPECT_EQ(status, 0);
}

TEST(RegularFile, ReadAllStopsAtTheLimit) {
	HostileFiles files;
	put(files.path("ten"), "0123456789");
	put(files.path("empty"), "");
	// The limit is inclusive: ten bytes pass with limit 10 and fail with 9, and an empty file
	// passes even with 0. A file that is too large yields no bytes at all, not the first part.
	struct Case {
		std::string path;
		size_t limit;
		RegularFile::Error error;
		std::string bytes;
	} cases[] = {
		{ files.path("ten"), 10, RegularFile::OK, "0123456789" },
		{ files.path("ten"), 9, RegularFile::ERR_TOO_LARGE, "" },
		{ files.path("ten"), 0, RegularFile::ERR_TOO_LARGE, "" },
		{ files.path("empty"), 0, RegularFile::OK, "" },
		{ files.path("missing"), 100, RegularFile::ERR_CANT_OPEN, "" },
		{ files.path("zero"), 100, RegularFile::ERR_NOT_REGULAR, "" },
		{ files.path("fifo"), 100, RegularFile::ERR_NOT_REGULAR, "" },
	};
	int status = run_within(10, [&]() {
		// Counts from 1 because 0 stands for success. A status of 2 thus means the second case,
		// ten bytes with limit 9.
		int i = 1;
		for (const Case &c : cases) {
			std::vector<uint8_t> bytes = { 'x' }; // emptied on failure
			if (RegularFile::read_all(c.path.c_str(), c.limit, &bytes) != c.error || std::string(bytes.begin(), bytes.end()) != c.bytes)
				return i;
			i++;
		}
		return 0;
	});
	EXPECT_EQ(status, 0) << "case " << status;
}

TEST(RegularFile, ReportNamesThePathAndTheReason) {
	testing::internal::CaptureStdout();
	RegularFile::report("/x/plumo.cfg", RegularFile::ERR_NOT_REGULAR, 0);
	RegularFile::report("/x/big.bmp", RegularFile::ERR_TOO_LARGE, 64);
	// OK prints nothing, so the expected text below has two lines for three calls.
	RegularFile::report("/x/fine", RegularFile::OK, 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
			"Not read: /x/plumo.cfg is no regular file\n"
			"Not read: /x/big.bmp is larger than 64 bytes\n");
}

} // namespace
