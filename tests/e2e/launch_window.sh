# Sourced by the window tests: starts the tracker ("$@") in the background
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
