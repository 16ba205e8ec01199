#ifndef TESTS_FULL_RUN_H
#define TESTS_FULL_RUN_H

// ./test.sh sets PLUMO_FULL_RUN=1: in that run a test whose inputs are
// missing (the module corpus beside the project) fails instead of skipping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool plumo_full_run() {
	const char *value = getenv("PLUMO_FULL_RUN");
	return value && *value && strcmp(value, "0") != 0;
}

// Leaves the test: a failure in the full run, a skip anywhere else.
#define SKIP_UNLESS_FULL_RUN(m_reason) \
	do { \
		if (plumo_full_run()) { \
			FAIL() << m_reason << " (a failure when PLUMO_FULL_RUN is set)"; \
		} \
		GTEST_SKIP() << m_reason; \
	} while (0)

#endif
