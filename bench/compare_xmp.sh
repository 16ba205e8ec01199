#!/bin/sh
# Renders every module of a folder to WAV with bench/render --out and with
# xmp -d wav, one file after the other in one run, and prints each program's
# speed (audio seconds per wall second, load included) and their ratio, then
# the geometric mean of the ratios.
#
#   bench/compare_xmp.sh [--effects] [RENDER] [MODULE_DIR]
#
# Linear interpolation at 44100 Hz; effects (chorus and reverb) are off
# unless --effects is given. REPEAT=N keeps the fastest of N runs a file.
# CLOCK=cpu times each program by its processor time (perf stat's task
# clock) instead of the wall clock, for a machine that has other load;
# CLOCK=ir counts the instructions each program runs under valgrind's
# callgrind (user space only, slow, but the same on a busy machine): the
# speeds are then audio seconds per billion instructions.
set -u

effects=--no-effects
if [ "${1:-}" = "--effects" ]; then
	effects=
	shift
fi
here=$(cd "$(dirname "$0")" && pwd)
default_render=$here/../build-rel/bench/render
[ -x "$default_render" ] || default_render=$here/../build/bench/render
render=${1:-$default_render}
modules=${2:-$here/../../shared/modules}
repeat=${REPEAT:-1}
rate=44100
[ -x "$render" ] || { echo "no render program: $render" >&2; exit 2; }
[ -d "$modules" ] || { echo "no module folder: $modules" >&2; exit 2; }
command -v xmp >/dev/null || { echo "xmp is missing: apt-get install xmp" >&2; exit 2; }
if [ "${CLOCK:-wall}" = cpu ]; then
	command -v perf >/dev/null || { echo "CLOCK=cpu needs perf" >&2; exit 2; }
fi
if [ "${CLOCK:-wall}" = ir ]; then
	command -v valgrind >/dev/null || { echo "CLOCK=ir needs valgrind" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# instructions COMMAND...: billions of instructions the command runs, or "fail"
instructions() {
	valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$work/ir" "$@" >/dev/null 2>&1 || { echo fail; return; }
	awk '/Collected :/ { printf "%.6f", $NF / 1e9 }' "$work/ir"
}

# cpu_time COMMAND...: processor seconds of the command (perf's task clock), or "fail"
cpu_time() {
	perf stat -x, -e task-clock -o "$work/stat" "$@" >/dev/null 2>&1 || { echo fail; return; }
	awk -F, '$3 ~ /task-clock/ { printf "%.6f", $1 / 1000 }' "$work/stat"
}

# best_time OUTFILE COMMAND...: the fastest wall time of $repeat runs
best_time() {
	out=$1
	shift
	best=
	i=0
	while [ $i -lt "$repeat" ]; do
		rm -f "$out"
		if [ "${CLOCK:-wall}" = cpu ] || [ "${CLOCK:-wall}" = ir ]; then
			if [ "${CLOCK:-wall}" = cpu ]; then
				t=$(cpu_time "$@")
			else
				t=$(instructions "$@")
			fi
			[ "$t" = fail ] && { echo fail; return; }
			t0=0
			t1=$t
		else
			t0=$(now)
			"$@" >/dev/null 2>&1 || { echo fail; return; }
			t1=$(now)
		fi
		best=$(echo "$t0 $t1 ${best:-}" | awk '{ t = $2 - $1; if ($3 != "" && $3 < t) t = $3; printf "%.6f", t }')
		i=$((i + 1))
	done
	echo "$best"
}

# seconds of 16-bit stereo audio in a WAV file
audio_seconds() {
	bytes=$(wc -c <"$1")
	echo "$bytes" | awk -v r=$rate '{ printf "%.3f", ($1 - 44) / 4 / r }'
}

printf '%-44s %10s %10s %7s\n' "module" "render x" "xmp x" "ratio"
: >"$work/ratios"
for f in "$modules"/*/*.it "$modules"/*/*.xm "$modules"/*/*.s3m "$modules"/*/*.mod; do
	[ -f "$f" ] || continue
	# shellcheck disable=SC2086
	tr=$(best_time "$work/r.wav" "$render" "$f" --out "$work/r.wav" --rate $rate --interp linear $effects)
	tx=$(best_time "$work/x.wav" xmp -q --norc --nocmd -f $rate -i linear -d wav -o "$work/x.wav" "$f")
	if [ "$tr" = fail ] || [ "$tx" = fail ]; then
		printf '%-44s %s\n' "$(basename "$f")" "failed (render: $tr, xmp: $tx)"
		continue
	fi
	ar=$(audio_seconds "$work/r.wav")
	ax=$(audio_seconds "$work/x.wav")
	echo "$ar $tr $ax $tx" | awk -v n="$(basename "$f")" '{
		sr = $1 / $2; sx = $3 / $4; printf "%-44s %10.1f %10.1f %7.2f\n", n, sr, sx, sr / sx }'
	echo "$ar $tr $ax $tx" | awk '{ print ($1 / $2) / ($3 / $4) }' >>"$work/ratios"
done
awk '{ s += log($1); n++ } END { if (n) printf "geometric mean of %d ratios: %.2f\n", n, exp(s / n) }' "$work/ratios"
