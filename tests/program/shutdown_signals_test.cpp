/*
 * Checks for SIGTERM, SIGHUP and SIGINT that an installed ShutdownSignals turns the signal into a
 * static flag, and that destroying it brings back the handler found at install.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "program/shutdown_signals.h"

namespace {

int foreign_calls = 0;
void foreign_handler(int) {
	foreign_calls++;
}

} // namespace

TEST(ShutdownSignalsTest, EachSignalSetsTheFlagAndTheOldHandlersComeBack) {
	for (int sig : { SIGTERM, SIGHUP, SIGINT }) {
		SCOPED_TRACE(sig);
		struct sigaction before, after;
		memset(&before, 0, sizeof(before));
		// A counting handler instead of the default action, which would end the test process when
		// the signal is raised after the restore.
		before.sa_handler = foreign_handler;
		sigemptyset(&before.sa_mask);
		ASSERT_EQ(sigaction(sig, &before, nullptr), 0);
		foreign_calls = 0;
		ShutdownSignals::reset();
		{
			ShutdownSignals signals;
			ASSERT_FALSE(signals.install());
			EXPECT_FALSE(ShutdownSignals::is_requested());
			raise(sig);
			EXPECT_TRUE(ShutdownSignals::is_requested());
			EXPECT_EQ(foreign_calls, 0);
		} // the destructor restores
		ASSERT_EQ(sigaction(sig, nullptr, &after), 0);
		EXPECT_EQ(after.sa_handler, foreign_handler);
		raise(sig);
		EXPECT_EQ(foreign_calls, 1);
		ShutdownSignals::reset();
		EXPECT_FALSE(ShutdownSignals::is_requested());
		signal(sig, SIG_DFL);
	}
}
