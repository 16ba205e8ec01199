# Sourced by the window tests.

# Skips the test (exit $SKIP, 77) without the X tools or a display; waits for a
# display that is still coming up.
require_window_display() {
	local tool
	for tool in xdotool import convert compare; do
		command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit ${SKIP:-77}; }
	done
	[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit ${SKIP:-77}; }
	for _ in $(seq 1 50); do
		xdotool getmouselocation >/dev/null 2>&1 && break
		sleep 0.1
	done
	xdotool getmouselocation >/dev/null 2>&1 || { echo "FAIL: display $DISPLAY does not answer"; exit 1; }
}

# Starts the tracker ("$@") in the background
# and waits for its window; sets PID and WID. A display shared with other
# test runs may refuse a client now and then: the start is then tried again.
# Needs fail() from the caller; BEFORE_LAUNCH, when set, runs before each try.
launch_tracker_window() {
	local attempt
	WID=""
	for attempt in 1 2 3; do
		${BEFORE_LAUNCH:-}
		"$@" >stdout.txt 2>stderr.txt &
		PID=$!
		for _ in $(seq 1 200); do
			WID=$(xdotool search --name "PlumoTracker" 2>/dev/null | head -1)
			[ -n "$WID" ] && break
			kill -0 "$PID" 2>/dev/null || break
			sleep 0.1
		done
		[ -n "$WID" ] && break
		kill -0 "$PID" 2>/dev/null && fail "no tracker window appeared"
		grep -qE "Couldn't open X11 display|No available video device" stdout.txt || fail "the tracker ended at start-up"
		echo "attempt $attempt: the display refused the tracker"
		PID=""
		sleep 1
	done
	[ -n "$WID" ] || fail "no tracker window appeared"
}

# Waits up to 20 seconds for the tracker ($PID) to end and fails with the
# text given when it does not or when its exit code is not 0; clears PID.
wait_tracker_ended() {
	local what=$1 rc
	for _ in $(seq 1 200); do
		kill -0 "$PID" 2>/dev/null || break
		sleep 0.1
	done
	kill -0 "$PID" 2>/dev/null && fail "$what did not end the tracker"
	wait "$PID"
	rc=$?
	PID=""
	[ "$rc" -eq 0 ] || fail "$what: exit code $rc"
}
