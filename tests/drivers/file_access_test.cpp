/*
 * Checks the reading and writing of binary data through FileAccess against real files in a
 * temporary folder. The raw helpers prepare and inspect bytes with plain stdio, so a byte order
 * mistake cannot cancel itself out by being made in both directions. A refused call shows in two
 * places, the returned value and a line on standard output, which is why such calls are wrapped in
 * gtest's stdout capture. One object can be opened again and again, and a new open brings its own
 * mode.
 */
#include "drivers/file_access.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/hostile_files.h"

namespace {

// Gives each test its own folder with an empty file at path, so a test may open it for reading
// before any bytes are written. An empty folder name stops the test in SetUp, before a path is
// built from it.
struct FileAccessTest : ::testing::Test {
	TempDir temp;
	std::string path;
	void SetUp() override {
		ASSERT_FALSE(temp.get_path().empty());
		path = temp.file("data");
		temp.write("data", "");
	}
	void write_bytes(const std::vector<unsigned char> &p_bytes) {
		FILE *f = fopen(path.c_str(), "wb");
		fwrite(p_bytes.data(), 1, p_bytes.size(), f);
		fclose(f);
	}
	std::vector<unsigned char> read_bytes() {
		std::vector<unsigned char> out;
		FILE *f = fopen(path.c_str(), "rb");
		// The result of fgetc stays an int: a byte 0xFF arrives as 255 while EOF is negative, and
		// a char could not keep the two apart.
		int c;
		while ((c = fgetc(f)) != EOF)
			out.push_back((unsigned char)c);
		fclose(f);
		return out;
	}
};

TEST_F(FileAccessTest, FactoryMakesClosedObjects) {
	FileAccess::make_default();
	ASSERT_NE(FileAccessWrapper::create_func, nullptr);
	FileAccessWrapper *f = FileAccessWrapper::create_func();
	EXPECT_FALSE(f->is_open());
	EXPECT_EQ(f->get_error(), 0);
	delete f;
}

TEST_F(FileAccessTest, LittleAndBigEndianReads) {
	// Read low byte first, 34 12 gives 0x1234 and 78 56 34 12 gives 0x12345678. The last pair is
	// 34 12 again, so the swapped read of it must give 0x3412.
	write_bytes({ 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x34, 0x12 });
	FileAccess fa;
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	EXPECT_EQ(fa.get_pos(), 0u);
	EXPECT_EQ(fa.get_16(), 0x1234);
	EXPECT_EQ(fa.get_32(), 0x12345678u);
	fa.set_endian_conversion(true);
	EXPECT_EQ(fa.get_16(), 0x3412);
	EXPECT_EQ(fa.get_error(), 0);
	// reopening turns the swap off again
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	EXPECT_EQ(fa.get_16(), 0x1234);
	fa.seek(0);
	// Set after the seek and before the read, so the first four bytes 34 12 78 56 are taken high
	// byte first.
	fa.set_endian_conversion(true);
	EXPECT_EQ(fa.get_32(), 0x34127856u);
	fa.close();
}

TEST_F(FileAccessTest, WritesAreLittleEndianWhateverTheSwap) {
	FileAccess fa;
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::WRITE), 0);
	// Turned on before the first store: 0x11223344 must still land as 44 33 22 11, since the swap
	// applies to reads alone.
	fa.set_endian_conversion(true);
	fa.store_32(0x11223344);
	fa.store_16(0xAABB);
	fa.store_8(0x7F);
	const char txt[] = "IMPM";
	// The length 4 leaves out the terminating zero of txt, so the file ends with the letter M.
	fa.store_buffer(txt, 4);
	fa.close();
	EXPECT_EQ(fa.get_error(), 0);
	std::vector<unsigned char> expect = { 0x44, 0x33, 0x22, 0x11, 0xBB, 0xAA, 0x7F, 'I', 'M', 'P', 'M' };
	EXPECT_EQ(read_bytes(), expect);
}

TEST_F(FileAccessTest, EndOfFileReadsZeroWithoutError) {
	write_bytes({ 1, 2, 3 });
	FileAccess fa;
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	unsigned char buf[8];
	// A filler other than zero proves that the zeros expected in buf[3] to buf[7] were written by
	// get_buffer.
	memset(buf, 0xEE, sizeof(buf));
	fa.get_buffer(buf, 8);
	EXPECT_EQ(buf[0], 1);
	EXPECT_EQ(buf[2], 3);
	for (int i = 3; i < 8; i++)
		EXPECT_EQ(buf[i], 0) << i; // short read leaves no stale bytes
	EXPECT_TRUE(fa.eof_reached());
	EXPECT_EQ(fa.get_8(), 0);
	EXPECT_EQ(fa.get_error(), 0);
	fa.close();
}

TEST_F(FileAccessTest, OpenResultCodes) {
	FileAccess fa;
	// Neither 4 nor 0 holds the READ or WRITE bit. The file itself exists, so the result 6 is
	// about the mode, while the 7 below is about the path.
	EXPECT_EQ(fa.open(path.c_str(), 4), 6);
	EXPECT_EQ(fa.open(path.c_str(), 0), 6);
	EXPECT_EQ(fa.open("/nonexistent/dir/file.it", FileAccess::READ), 7);
	EXPECT_EQ(fa.open(temp.get_path().c_str(), FileAccess::READ), 7); // a folder is no file
	EXPECT_FALSE(fa.is_open());
	EXPECT_FALSE(FileAccess::exists("/nonexistent/dir/file.it"));
	EXPECT_TRUE(FileAccess::exists(path.c_str()));
	EXPECT_FALSE(FileAccess::exists(temp.get_path().c_str())); // what open refuses does not exist as a file
}

// Every reader of the tracker goes through here: a FIFO would block the open
// until a writer comes, /dev/zero would never end. Both are refused at once,
// reported, and count as no file.
TEST_F(FileAccessTest, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
	HostileFiles files;
	for (const std::string &p : files.refused()) {
		SCOPED_TRACE(p);
		// The callback returns a number for the check that failed: 1 for the open, 2 for the
		// message, 3 for exists. The limit of 10 turns a blocking open into a failed test instead
		// of a hanging one.
		int status = run_within(10, [&]() {
			FileAccess fa;
			testing::internal::CaptureStdout();
			int opened = fa.open(p.c_str(), FileAccess::READ);
			std::string out = testing::internal::GetCapturedStdout();
			if (opened != FileAccess::ERR_CANT_OPEN || fa.is_open())
				return 1;
			if (out != "Not read: " + p + " is no regular file\n")
				return 2;
			return FileAccess::exists(p.c_str()) ? 3 : 0;
		});
		EXPECT_EQ(status, 0);
	}
}

TEST_F(FileAccessTest, SecondOpenClosesTheFirst) {
	write_bytes({ 9 });
	FileAccess fa;
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	testing::internal::CaptureStdout();
	// There is no close before this open. It must still succeed, and the read of 9 below shows
	// that the new open starts at the first byte.
	EXPECT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("MESSAGE: \"File left open, closing\""), std::string::npos);
	EXPECT_EQ(fa.get_8(), 9);
	fa.close();
}

TEST_F(FileAccessTest, ModeBitsAreChecked) {
	FileAccess fa;
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::WRITE), 0);
	testing::internal::CaptureStdout();
	EXPECT_EQ(fa.get_8(), 0);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: !(current_mode&READ )"), std::string::npos);
	fa.close();

	// With both bits set, the two bytes stored here can be read back after the seek to 0, without
	// a close in between.
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ | FileAccess::WRITE), 0);
	fa.store_16(0x0102);
	fa.seek(0);
	EXPECT_EQ(fa.get_16(), 0x0102);
	fa.close();

	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	testing::internal::CaptureStdout();
	fa.store_8(1);
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: !(current_mode&WRITE )"), std::string::npos);
	fa.close();
}

int count_of(const std::string &p_text, const std::string &p_what) {
	int n = 0;
	// The search goes on one character after the last hit, so overlapping hits count too: "aa" is
	// found twice in "aaa".
	for (size_t at = p_text.find(p_what); at != std::string::npos; at = p_text.find(p_what, at + 1))
		n++;
	return n;
}

// every word and array call checks once and reports once, like a byte call
TEST_F(FileAccessTest, OneReportPerRefusedCall) {
	FileAccess fa;
	uint16_t words[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
	// The order matters: the loops below pick entries 0 to 2 as reads and 3 to 4 as writes by
	// index. A new case must go into its own group, and the loop bounds must follow.
	struct Case {
		const char *what;
		std::function<void()> call;
	} cases[] = {
		{ "get_16", [&] { EXPECT_EQ(fa.get_16(), 0); } },
		{ "get_32", [&] { EXPECT_EQ(fa.get_32(), 0u); } },
		{ "get_16_array", [&] { fa.get_16_array(words, 8); } },
		{ "store_16", [&] { fa.store_16(0x1234); } },
		{ "store_32", [&] { fa.store_32(0x12345678); } },
	};
	for (const Case &c : cases) {
		testing::internal::CaptureStdout();
		c.call();
		std::string out = testing::internal::GetCapturedStdout();
		// Exactly one report is wanted. A get_32 made of four checked byte reads would print four.
		EXPECT_EQ(count_of(out, "COND FAILED: !f\n"), 1) << c.what << "\n" << out;
	}
	// A refused array read leaves the caller's buffer as it was, so the last word still holds its
	// 1.
	EXPECT_EQ(words[7], 1);

	ASSERT_EQ(fa.open(path.c_str(), FileAccess::WRITE), 0);
	for (int i = 0; i < 3; i++) {
		testing::internal::CaptureStdout();
		cases[i].call();
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(count_of(out, "COND FAILED: !(current_mode&READ )\n"), 1) << cases[i].what << "\n" << out;
	}
	fa.close();
	ASSERT_EQ(fa.open(path.c_str(), FileAccess::READ), 0);
	for (int i = 3; i < 5; i++) {
		testing::internal::CaptureStdout();
		cases[i].call();
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(count_of(out, "COND FAILED: !(current_mode&WRITE )\n"), 1) << cases[i].what << "\n" << out;
	}
	fa.close();
}

TEST_F(FileAccessTest, ClosedObjectReports) {
	FileAccess fa;
	testing::internal::CaptureStdout();
	EXPECT_EQ(fa.get_8(), 0);
	// A closed object claims the end of the file, so a loop that reads until eof_reached stops
	// instead of spinning.
	EXPECT_TRUE(fa.eof_reached());
	EXPECT_EQ(fa.get_pos(), 0u);
	fa.close();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: !f"), std::string::npos);
	EXPECT_NE(out.find("COND FAILED: !in_use"), std::string::npos);
}

TEST_F(FileAccessTest, FullDiskIsAnError) {
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	FileAccess fa;
	// On Linux /dev/full can be opened for writing and then fails writes with "no space left", so
	// the open succeeds and the error has to come from the data. It is read after close, when
	// buffered bytes have been pushed out too.
	ASSERT_EQ(fa.open("/dev/full", FileAccess::WRITE), 0);
	std::vector<char> block(1 << 16, 'x');
	testing::internal::CaptureStderr();
	fa.store_buffer(block.data(), (int)block.size());
	fa.store_8(1);
	fa.close();
	// Called to end the capture and keep the output quiet; the text is not compared.
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(fa.get_error(), 8);
}

} // namespace
