#!/bin/sh
# Renders every module of a folder with two builds of bench/render and
# compares the WAV files byte for byte (by SHA-256), in each render setting
# below: effects on, effects off, and effects off without interpolation.
#
#   bench/check_identical.sh BEFORE AFTER [MODULE_DIR]
#
# BEFORE and AFTER are render programs, or lists of sums written by an
# earlier run with SUMS=FILE (the sums of AFTER are kept there). Exits
# non-zero on any difference or failed render.
set -u

usage="usage: check_identical.sh BEFORE AFTER [MODULE_DIR]"
before=${1:?$usage}
after=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
modules=${3:-$here/../../shared/modules}
seconds=${SECONDS_LIMIT:-600}
[ -d "$modules" ] || { echo "no module folder: $modules" >&2; exit 2; }

# name and render arguments of each setting
settings="effects:
plain:--no-effects
nointerp:--no-effects --interp none"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sums PROGRAM_OR_LIST OUTFILE: one line "sum setting-module" a render
sums() {
	src=$1
	dst=$2
	if [ ! -x "$src" ] || [ -d "$src" ]; then
		cp "$src" "$dst"
		return
	fi
	: >"$dst"
	echo "$settings" | while IFS=: read -r name args; do
		for f in "$modules"/*/*.it "$modules"/*/*.xm "$modules"/*/*.s3m "$modules"/*/*.mod; do
			[ -f "$f" ] || continue
			key="$name-$(basename "$f")"
			# shellcheck disable=SC2086
			if "$src" "$f" --out "$work/out.wav" --seconds "$seconds" $args >/dev/null 2>&1; then
				echo "$(sha256sum <"$work/out.wav" | cut -d' ' -f1) $key" >>"$dst"
			else
				echo "failed $key" >>"$dst"
			fi
			rm -f "$work/out.wav"
		done
	done
}

sums "$before" "$work/before"
sums "$after" "$work/after"
[ -n "${SUMS:-}" ] && cp "$work/after" "$SUMS"

same=0
differ=0
while read -r sum key; do
	other=$(grep " $key\$" "$work/after" | cut -d' ' -f1)
	if [ "$sum" != failed ] && [ "$sum" = "$other" ]; then
		same=$((same + 1))
	else
		differ=$((differ + 1))
		echo "DIFFERS: $key"
	fi
done <"$work/before"
[ "$(wc -l <"$work/before")" -eq "$(wc -l <"$work/after")" ] || { differ=$((differ + 1)); echo "different number of renders"; }
echo "identical: $same, different: $differ"
[ "$same" -gt 0 ] && [ "$differ" -eq 0 ]
