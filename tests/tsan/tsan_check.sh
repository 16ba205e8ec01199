#!/usr/bin/env bash
# ThreadSanitizer run of the audio thread against the rest: builds, into
# build-tsan/, only what it runs (the player and mixer tests, the tracker and
# what its journeys need), runs those tests and one journey that plays while
# editing (the tracker's audio on SDL's dummy driver, a real audio thread),
# and fails on any report whose racing access lies in the project's code.
# Reports whose accesses lie wholly inside SDL or the system libraries are
# listed and do not fail the run (see suppressions.txt).
# Usage: tsan_check.sh   (needs an X display for the journey: test.sh gives one)
set -u
cd "$(dirname "$0")/../.."
SRC=$(pwd)
BUILD=$SRC/build-tsan
LOGS=$BUILD/tsan-logs
JOBS=${JOBS:-4}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DPLUMO_TESTS=ON -DPLUMO_SANITIZE=OFF \
	-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g -fsanitize=thread -fno-omit-frame-pointer" \
	-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null || exit 1
cmake --build "$BUILD" -j"$JOBS" --target test_player test_mixer plumotracker e2e_probe render || exit 1

rm -rf "$LOGS"
mkdir -p "$LOGS"
# the reports decide below, not the exit codes
export TSAN_OPTIONS="suppressions=$SRC/tests/tsan/suppressions.txt log_path=$LOGS/report exitcode=0 second_deadlock_stack=1 halt_on_error=0"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

status=0
# each test program in shards side by side; the renders of whole corpus
# songs play on one thread and take minutes here: they run in the main suite
run_sharded() {
	local program=$1 shard pids=()
	for ((shard = 0; shard < JOBS; shard++)); do
		GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$shard "$program" --gtest_filter='-*Corpus*' \
			>"$LOGS/$(basename "$program")-$shard.out" 2>&1 &
		pids+=($!)
	done
	for pid in "${pids[@]}"; do
		wait "$pid" || { echo "FAIL: $(basename "$program") failed under ThreadSanitizer"; status=1; }
	done
}
run_sharded "$BUILD/tests/test_player"
run_sharded "$BUILD/tests/test_mixer"

JOURNEY=$SRC/tests/e2e/play_while_editing_journey.sh
"$JOURNEY" "$BUILD/plumotracker" "$SRC" "$BUILD/tests/e2e_probe" "$BUILD/bench/render" "$BUILD/e2e" >"$LOGS/journey.out" 2>&1
journey=$?
if [ $journey -eq 77 ]; then
	echo "SKIP: the journey needs an X display and the module corpus"
	[ -n "${PLUMO_FULL_RUN:-}" ] && status=1
elif [ $journey -ne 0 ]; then
	echo "FAIL: the journey failed under ThreadSanitizer"
	sed 's/^/  /' "$LOGS/journey.out" | tail -20
	status=1
fi

# a report is the project's when the top frame of one of its stacks (an
# access, a lock, a thread's start) lies in the project's sources
project=0
other=0
for log in "$LOGS"/report.*; do
	[ -e "$log" ] || continue
	counts=$(awk -v src="$SRC/" '
		/^WARNING: ThreadSanitizer:/ { inside = 1; mine = 0; next }
		inside && /^ +#0 / && index($0, src) { mine = 1 }
		inside && /^SUMMARY: ThreadSanitizer:/ { if (mine) p++; else o++; inside = 0 }
		END { printf "%d %d\n", p, o }' "$log")
	read -r p o <<<"$counts"
	project=$((project + p))
	other=$((other + o))
	[ "$p" -gt 0 ] && cat "$log"
done
if [ "$other" -gt 0 ]; then
	echo "inside libraries:"
	cat "$LOGS"/report.* | grep '^SUMMARY: ThreadSanitizer:' | sort | uniq -c
fi
echo "ThreadSanitizer: $project reports in project code, $other inside libraries (logs in $LOGS)"
[ "$project" -eq 0 ] || status=1
exit $status
