#!/usr/bin/env bash
# Starts the tracker in a real X window (run under xvfb-run), drives it with
# xdotool, reads screenshots back, quits through the quit window and checks
# the configuration it wrote.
# usage: main_window_test.sh PLUMOTRACKER SOURCE_DIR
set -u
BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
. "$(dirname "$0")/launch_window.sh"

fail() {
	echo "FAIL: $*"
	[ -n "${PID:-}" ] && kill -9 "$PID" 2>/dev/null
	# the run's own output, also of the run without sound in its folder
	for out in "$WORK"/stdout.txt "$WORK"/stderr.txt "$WORK"/nosound/stdout.txt "$WORK"/nosound/stderr.txt; do
		[ -f "$out" ] && sed "s|^|  ${out#$WORK/}: |" "$out" | tail -20
	done
	exit 1
}

require_window_display

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# a real window and the dummy audio device
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy
# libX11 keeps a few strings to the end of the process
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
BEFORE_LAUNCH="rm -f plumo.cfg" launch_tracker_window "$BIN"

# without a window manager the keys go to the window under the pointer
xdotool mousemove --sync 600 400
sleep 1

shot() {
	sleep 0.5
	import -window "$WID" "$1" 2>/dev/null || fail "no screenshot $1"
}
colors() {
	convert "$1" ${2:+-crop "$2"} +repage -unique-colors -format '%w' info:
}
# bounding box WxH+X+Y of the pixels that differ between two shots ("" when none)
diff_box() {
	local box
	box=$(compare -metric AE "$1" "$2" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null |
		convert png:- -fuzz 0 -trim -format '%wx%h+%X+%Y' info: 2>/dev/null)
	case "$box" in 1x1+*|"") echo "";; *) echo "$box";; esac
}
same_in() {
	[ "$(compare -metric AE "$1" "$2" -crop "$3" null: 2>&1 | cut -d' ' -f1)" = "0" ]
}

shot notice.png
size=$(convert notice.png -format '%wx%h' info:)
[ "$size" = "750x550" ] || fail "window is $size, not 750x550"

# the first-release notice goes with RETURN; F2 puts the focus into the
# pattern editor, as it does when coming back below
xdotool key Return
xdotool key F2
shot main.png
notice_box=$(diff_box notice.png main.png)
[ -n "$notice_box" ] || fail "no first-release notice was shown"

# the top bar and the tabs are drawn
[ "$(colors main.png 750x24+0+0)" -ge 4 ] || fail "top bar is blank"
[ "$(colors main.png 750x60+0+24)" -ge 3 ] || fail "status row and tabs are blank"

# F3 raises the Samples tab, F12 the Variables tab, F2 the Patterns tab again
xdotool key F3
shot samples.png
tab_box=$(diff_box main.png samples.png)
[ -n "$tab_box" ] || fail "F3 changed nothing"
tab_y=$(echo "$tab_box" | sed 's/.*+//')
[ "$tab_y" -lt 120 ] || fail "F3 changed the window below the tab bar ($tab_box)"
xdotool key F12
shot variables.png
[ -n "$(diff_box samples.png variables.png)" ] || fail "F12 changed nothing"
xdotool key F2
shot patterns.png
same_in main.png patterns.png "$tab_box" || fail "F2 did not bring the Patterns tab back"

# ctrl+x shows the quit window; Escape hides it
xdotool key ctrl+x
shot quit.png
quit_box=$(diff_box patterns.png quit.png)
[ -n "$quit_box" ] || fail "ctrl+x showed no quit window"
xdotool key Escape
shot closed.png
[ -n "$(diff_box quit.png closed.png)" ] || fail "Escape left the quit window"
kill -0 "$PID" 2>/dev/null || fail "the tracker ended on Escape"

# again, and press Exit: it sits low in the middle of the quit window
xdotool key ctrl+x
shot quit2.png
read -r qw qh qx qy <<<"$(echo "$quit_box" | tr 'x+' '  ')"
cx=$((qx + qw / 2))
for ((y = qy + qh - 3; y > qy + qh / 2; y -= 3)); do
	xdotool mousemove --sync "$cx" "$y" click 1
	sleep 0.2
	kill -0 "$PID" 2>/dev/null || break
done
wait_tracker_ended "Exit"

# the configuration has every section whose owner is built, in the order
# the owners connected
[ -f plumo.cfg ] || fail "no plumo.cfg was written"
[ -d skins ] || fail "no skins folder was made"
expected=()
for section in "SoundDriver" "SoftwareMixer" "KeyBindings" "Interface" "Default Paths"; do
	grep -rqF "\"$section\"" "$SRC/interface" --include='*.cpp' --exclude="interface.cpp" --exclude="interface_screens.cpp" --exclude="interface_dialogs.cpp" --exclude="interface_song.cpp" --exclude="interface_transport.cpp" && expected+=("[$section]")
done
found=$(grep -E '^\[' plumo.cfg | tr -d '\r')
want=$(printf '%s\n' "${expected[@]}" | grep -v '^$')
[ "$found" = "$want" ] || fail "plumo.cfg sections: got '$found', want '$want'"
echo "sections: ${#expected[@]} of 5: ${expected[*]}"

# without an audio device the tracker runs, playing silently, and says so
# once; with sound switched off it says that instead
mkdir nosound && cd nosound
for run in no_device sound_off; do
	rm -f stdout.txt
	if [ $run = sound_off ]; then
		printf '[SoundDriver]\ndriver=SDL Audio ; Identifier\nenabled=false \n' >plumo.cfg
		want="Sound is off"
	else
		want="No audio device: playing silently"
	fi
	SDL_AUDIODRIVER=no_such_device "$BIN" >stdout.txt 2>stderr.txt &
	PID=$!
	for _ in $(seq 1 100); do
		grep -q "$want" stdout.txt 2>/dev/null && break
		kill -0 "$PID" 2>/dev/null || fail "the tracker without sound ended ($run)"
		sleep 0.1
	done
	sleep 1
	kill -0 "$PID" 2>/dev/null || fail "the tracker without sound ended ($run)"
	[ "$(grep -c "$want" stdout.txt)" = "1" ] || fail "$run: '$want' was not reported once"
	grep -q "no audio device is open" stdout.txt && fail "$run: reported that no device is open"
	kill -9 "$PID"
	wait "$PID" 2>/dev/null
	PID=""
done
cd ..

# SIGTERM, SIGHUP and SIGINT end the tracker in order without asking, also
# with a changed song: exit code 0 and the configuration written
for sig in TERM HUP INT; do
	mkdir "signal_$sig" && cd "signal_$sig"
	launch_tracker_window "$BIN"
	xdotool mousemove --sync 600 400
	sleep 1
	xdotool key Return F2 q
	sleep 0.5
	kill -"$sig" "$PID"
	wait_tracker_ended "SIG$sig"
	grep -q '^\[SoundDriver\]' plumo.cfg 2>/dev/null || fail "SIG$sig: no plumo.cfg was written"
	cd ..
done
echo "signals: TERM, HUP and INT shut down with the configuration written"

echo "PASS"
exit 0
