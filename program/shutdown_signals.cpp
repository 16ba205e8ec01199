/*
 * Swaps in a handler that only sets a flag, keeping what sigaction reported for each signal so
 * that restore(), also run by the destructor, can put it back.
 */
#include "program/shutdown_signals.h"

#include <cstring>

volatile std::sig_atomic_t ShutdownSignals::requested = 0;

const int ShutdownSignals::SIGNALS[SIGNAL_COUNT] = { SIGTERM, SIGHUP, SIGINT };

void ShutdownSignals::handler(int) {
	requested = 1;
}

bool ShutdownSignals::install() {
	// A second install would save this handler as the previous one and lose the original.
	if (installed)
		return false;
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = handler;
	sigemptyset(&action.sa_mask);
	// an interrupted read or write goes on: the loop acts on the flag
	action.sa_flags = SA_RESTART;
	bool failed = false;
	for (int i = 0; i < SIGNAL_COUNT; i++) {
		saved[i] = sigaction(SIGNALS[i], &action, &previous[i]) == 0;
		failed = failed || !saved[i];
	}
	installed = true;
	return failed;
}

void ShutdownSignals::restore() {
	if (!installed)
		return;
	// Signals whose sigaction failed are skipped, as nothing was replaced for them.
	for (int i = 0; i < SIGNAL_COUNT; i++) {
		if (saved[i])
			sigaction(SIGNALS[i], &previous[i], nullptr);
		saved[i] = false;
	}
	installed = false;
}

ShutdownSignals::ShutdownSignals() :
		installed(false) {
	memset(previous, 0, sizeof(previous));
	for (int i = 0; i < SIGNAL_COUNT; i++)
		saved[i] = false;
}

ShutdownSignals::~ShutdownSignals() {
	restore();
}
