# Shared by the journeys (sourced): starts the tracker in a real X window
# (run under xvfb-run) in a fresh folder, finds its controls in the layout
# e2e_probe prints, drives it with xdotool and waits for what it shows or
# writes. A journey calls e2e_begin "$@" first and e2e_pass at the end.
#
# journey arguments: PLUMOTRACKER SOURCE_DIR E2E_PROBE RENDER OUT_DIR

. "$(dirname "${BASH_SOURCE[0]}")/launch_window.sh"

SKIP=77
WAIT_STEP=0.1
DEFAULT_WAIT=20 # seconds for anything the tracker shows or writes
WINDOW_SIZE=750x550

fail() {
	echo "FAIL: $*"
	if [ -n "${WID:-}" ] && [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; then
		import -window "$WID" "$OUT/$JOURNEY-failed.png" 2>/dev/null && echo "  screen: $OUT/$JOURNEY-failed.png"
	fi
	[ -n "${PID:-}" ] && kill -9 "$PID" 2>/dev/null
	[ -f "$WORK/stdout.txt" ] && sed 's/^/  stdout: /' "$WORK/stdout.txt" | tail -20
	[ -f "$WORK/stderr.txt" ] && sed 's/^/  stderr: /' "$WORK/stderr.txt" | tail -20
	exit 1
}

note() {
	echo "$JOURNEY: $*"
}

e2e_begin() {
	BIN=$(readlink -f "$1")
	SRC=$(readlink -f "$2")
	PROBE=$(readlink -f "$3")
	RENDER=$(readlink -f "$4")
	OUT=$5
	JOURNEY=$(basename "$0" .sh)
	JOURNEY=${JOURNEY%_journey}
	MODULES="$SRC/../shared/modules"

	require_window_display

	mkdir -p "$OUT"
	OUT=$(readlink -f "$OUT")
	WORK=$(mktemp -d)
	trap 'e2e_cleanup' EXIT
	cd "$WORK" || exit 1
	# the tracker's own theme, as in the folder it is built in
	mkdir -p skins
	cp -r "$SRC/skins/Plumoness" skins/

	export SDL_VIDEODRIVER=x11
	export SDL_AUDIODRIVER=dummy
	# libX11 keeps a few strings to the end of the process
	export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
	PID=""
	WID=""
	STEP=0
}

e2e_cleanup() {
	[ -n "${PID:-}" ] && kill -9 "$PID" 2>/dev/null
	cd /
	rm -rf "$WORK"
}

e2e_pass() {
	echo "PASS"
	exit 0
}

# the probe's layout of the main window in the theme (run in the folder the
# tracker runs in, for its skins); loaded into T_<name>, V_<name>, C_<name>;
# with a scene, the layout of that scene as it is now (e2e_probe's usage)
load_layout() {
	local theme=${1:-Plumoness} scene=${2:-}
	local file="layout${scene:+-$scene}.txt"
	"$PROBE" layout "$theme" $scene >"$file" 2>probe_stderr.txt || fail "the probe could not lay out the window"
	grep -q '^missing' "$file" && fail "the probe found no $(grep '^missing' "$file" | head -3 | tr '\n' ' ')"
	local kind name a b c d
	while read -r kind name a b c d; do
		name=${name//[^A-Za-z0-9_]/_}
		case "$kind" in
			target) printf -v "T_$name" '%s' "$a $b $c $d" ;;
			value) printf -v "V_$name" '%s' "$a" ;;
			color) printf -v "C_$name" '%s' "$a,$b,$c" ;;
		esac
	done <"$file"
}

# rectangle "x y w h" of a target
rect_of() {
	local var="T_${1//[^A-Za-z0-9_]/_}"
	[ -n "${!var:-}" ] || fail "no target $1 in the layout"
	echo "${!var}"
}

center_of() {
	local x y w h
	read -r x y w h <<<"$(rect_of "$1")"
	echo "$((x + w / 2)) $((y + h / 2))"
}

# WxH+X+Y of a target, for crops
crop_of() {
	local x y w h
	read -r x y w h <<<"$(rect_of "$1")"
	echo "${w}x${h}+${x}+${y}"
}

# the tracker with the arguments, in the work folder; a display shared with
# other test runs may refuse a client now and then: tried again then
start_tracker() {
	launch_tracker_window "$BIN" "$@"
	# without a window manager the keys go to the window under the pointer
	xdotool mousemove --window "$WID" 700 540
	wait_for_settled
	local size
	size=$(convert "$(last_shot)" -format '%wx%h' info:)
	[ "$size" = "$WINDOW_SIZE" ] || fail "window is $size, not $WINDOW_SIZE"
}

# the first start shows a notice that RETURN takes away
dismiss_notice() {
	local before
	before=$(last_shot)
	xdotool key Return
	wait_for_change "$before" "" "the first-release notice went"
	wait_for_settled
}

# screenshot into a new numbered file; prints its name
SHOT=""
new_shot() {
	STEP=$((STEP + 1))
	SHOT=$(printf 'shot-%03d.png' "$STEP")
	import -window "$WID" "$SHOT" 2>/dev/null || fail "no screenshot"
}
last_shot() {
	echo "$SHOT"
}

# keeps a shot under a name in the output folder
keep_shot() {
	cp "$SHOT" "$OUT/$JOURNEY-$1.png"
}

# pixels that differ between two shots, in an area (WxH+X+Y) or everywhere
differing() {
	compare -metric AE ${3:+-extract "$3"} "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# waits until the screen (or the area) differs from the shot given
wait_for_change() {
	local before=$1 area=$2 what=$3 limit=${4:-$DEFAULT_WAIT}
	local end=$((SECONDS + limit))
	while [ $SECONDS -le $end ]; do
		new_shot
		[ "$(differing "$before" "$SHOT" "$area")" != "0" ] && return 0
		sleep $WAIT_STEP
	done
	fail "waited ${limit}s: $what"
}

# waits until two shots in a row are the same in the area (the tracker has
# drawn what the last input asked for)
wait_for_settled() {
	local area=${1:-} limit=${2:-$DEFAULT_WAIT}
	local end=$((SECONDS + limit)) previous=""
	while [ $SECONDS -le $end ]; do
		new_shot
		if [ -n "$previous" ] && [ "$(differing "$previous" "$SHOT" "$area")" = "0" ]; then
			return 0
		fi
		previous=$SHOT
		sleep 0.3
	done
	fail "the window did not settle in ${limit}s"
}

# pixels of the colour "r,g,b" in an area of a shot
count_color() {
	convert "$1" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
		-format '%[fx:round(mean*w*h)]' info:
}

# the rows (y, relative to the area) at which the colour stands in an area
color_rows() {
	convert "$1" -crop "$2" +repage txt:- | grep -iF "$(rgb_hex "$3")" | sed 's/^[0-9]*,\([0-9]*\):.*/\1/' | sort -n | uniq
}
rgb_hex() {
	local r g b
	IFS=, read -r r g b <<<"$1"
	printf '#%02X%02X%02X' "$r" "$g" "$b"
}

# waits until the colour shows in the area
wait_for_color() {
	local area=$1 rgb=$2 what=$3 limit=${4:-$DEFAULT_WAIT}
	local end=$((SECONDS + limit))
	while [ $SECONDS -le $end ]; do
		new_shot
		[ "$(count_color "$SHOT" "$area" "$rgb")" -gt 0 ] && return 0
		sleep $WAIT_STEP
	done
	fail "waited ${limit}s: $what"
}

# the playing row: waits until the first row of the colour in the area stands
# the given number of rows (each the given height) below the one the last
# shot shows; sets first_row and row
wait_for_row_to_move() {
	local area=$1 rgb=$2 height=$3 rows=$4 y end
	y=$(color_rows "$SHOT" "$area" "$rgb" | head -1)
	first_row=$((${y:-0} / height))
	row=$first_row
	end=$((SECONDS + DEFAULT_WAIT))
	while [ $SECONDS -le $end ]; do
		new_shot
		y=$(color_rows "$SHOT" "$area" "$rgb" | head -1)
		[ -n "$y" ] && row=$((y / height))
		[ "$row" -ge $((first_row + rows)) ] && return 0
		sleep $WAIT_STEP
	done
	fail "the playing row stayed at $row (first seen at $first_row)"
}

# pointer to a point of the window; clicks
point_at() {
	xdotool mousemove --sync --window "$WID" "$1" "$2"
}
click_at() {
	point_at "$1" "$2"
	xdotool click 1
}
click() {
	# shellcheck disable=SC2046
	click_at $(center_of "$1")
}
double_click_at() {
	point_at "$1" "$2"
	xdotool click --repeat 2 --delay 60 1
}
# presses at one point, moves in steps to the other, releases
drag() {
	local x0=$1 y0=$2 x1=$3 y1=$4 steps=6 i
	point_at "$x0" "$y0"
	xdotool mousedown 1
	for ((i = 1; i <= steps; i++)); do
		point_at $((x0 + (x1 - x0) * i / steps)) $((y0 + (y1 - y0) * i / steps))
		sleep 0.05
	done
	xdotool mouseup 1
}

keys() {
	xdotool key --delay 40 "$@"
}
type_text() {
	xdotool type --delay 40 "$1"
}

# clicks a control and waits until the screen changed
click_and_wait() {
	local before
	new_shot
	before=$SHOT
	click "$1"
	wait_for_change "$before" "${2:-}" "${3:-clicking $1 changed nothing}"
}

# keys, then waits until the screen (or the area) changed
keys_and_wait() {
	local area=$1 what=$2 before
	shift 2
	new_shot
	before=$SHOT
	keys "$@"
	wait_for_change "$before" "$area" "$what"
}

# waits for a file whose probe reading has the line (grep -x pattern)
wait_for_reading() {
	local command=$1 file=$2 pattern=$3 what=$4 limit=${5:-$DEFAULT_WAIT}
	local end=$((SECONDS + limit))
	while [ $SECONDS -le $end ]; do
		if [ -f "$file" ] && "$PROBE" "$command" "$file" >reading.txt 2>/dev/null && grep -qxE "$pattern" reading.txt; then
			return 0
		fi
		sleep 0.2
	done
	[ -f reading.txt ] && sed 's/^/  reading: /' reading.txt | head -30
	fail "waited ${limit}s: $what"
}

# ctrl+x and Exit in the quit window; the tracker ends with status 0. With
# "discard", the song has changes: Discard in the question that comes instead.
quit_tracker() {
	keys_and_wait "" "ctrl+x showed no quit window" ctrl+x
	wait_for_settled
	if [ "${1:-}" = "discard" ]; then
		click save_changes.Discard
	else
		click quit.Exit
	fi
	WID=""
	wait_tracker_ended "Exit"
}

# a module of the corpus; without the corpus the journey is skipped, except
# in the full run
corpus_module() {
	local path="$MODULES/$1"
	if [ ! -f "$path" ]; then
		[ -n "${PLUMO_FULL_RUN:-}" ] && fail "the corpus module $path is missing"
		echo "SKIP: no corpus module $path"
		exit $SKIP
	fi
	echo "$path"
}

# empties a text field and types into it; RETURN when asked
fill_field() {
	click "$1"
	keys Home ctrl+k
	type_text "$2"
	[ "${3:-}" = "enter" ] && keys Return
	return 0
}

# opens a menu of the top bar and chooses an item (targets MENU.Item)
choose_menu() {
	click_and_wait "$1" "" "the $1 did not open"
	wait_for_settled
	click_and_wait "$1.$2" "" "choosing $2 in the $1 changed nothing"
	wait_for_settled
}
