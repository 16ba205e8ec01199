/*
 * Checks what the error macros print to stdout and that a failed guard returns its given value
 * from the enclosing function.
 */
#include "core/error_macros.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int guarded(int p_index) {
	ERR_FAIL_INDEX_V(p_index, 200, -1);
	return p_index;
}

bool cond_guard(int p_column) {
	const int WIDTH = 64;
	// The report quotes the condition as it is spelled here, so adding spaces around >= would
	// break the expected text below.
	ERR_FAIL_COND_V(p_column>=WIDTH, true);
	return false;
}

TEST(ErrorReports, Formats) {
	testing::internal::CaptureStdout();
	EXPECT_EQ(guarded(250), -1);
	int line = __LINE__ - 1;
	(void)line;
	EXPECT_TRUE(cond_guard(64));
	ERR_PRINT("Can't get event list");
	WARN_PRINT("careful");
	std::string out = testing::internal::GetCapturedStdout();
	// The match stops at the colon before the line number, so moving code in this file does not
	// break it.
	EXPECT_NE(out.find("***ERROR*** -  tests/core/error_macros_test.cpp:"), std::string::npos) << out;
	EXPECT_NE(out.find(" INVALID INDEX 250/200\n"), std::string::npos);
	EXPECT_NE(out.find(" COND FAILED: p_column>=WIDTH\n"), std::string::npos);
	EXPECT_NE(out.find(" MESSAGE: \"Can't get event list\"\n"), std::string::npos);
	EXPECT_NE(out.find("***WARN*** tests/core/error_macros_test.cpp:"), std::string::npos);
	EXPECT_EQ(guarded(5), 5);
}

} // namespace
