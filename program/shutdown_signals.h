#ifndef SHUTDOWN_SIGNALS_H
#define SHUTDOWN_SIGNALS_H

#include <csignal>

// SIGTERM, SIGHUP and SIGINT ask the tracker to shut down. The handler only
// sets a flag, which the main loop reads while it waits for events; the
// handlers that were there before come back with restore().
class ShutdownSignals {
	static volatile std::sig_atomic_t requested;

	static void handler(int p_signal);

public:
	enum {
		SIGNAL_COUNT = 3
	};
	static const int SIGNALS[SIGNAL_COUNT];

	// true when a handler could not be installed
	bool install();
	void restore();

	static bool is_requested() { return requested != 0; }
	static void reset() { requested = 0; }

	ShutdownSignals();
	~ShutdownSignals();
	ShutdownSignals(const ShutdownSignals &) = delete;
	ShutdownSignals &operator=(const ShutdownSignals &) = delete;

private:
	struct sigaction previous[SIGNAL_COUNT];
	bool saved[SIGNAL_COUNT]; // previous[i] holds what was there
	bool installed;
};

#endif
