#!/usr/bin/env bash
# A song plays while it is edited: notes typed, a block copied and pasted,
# the edits undone, the Samples page shown with its marks and voice
# positions, Clean Up > Remove with every box checked; then Song > New >
# Proceed stops it. The tracker plays on through the edits and quits
# normally. (The ThreadSanitizer run of ./test.sh runs this journey too.)
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

SONG=$(corpus_module it/biniax2-biniax-common02.it) || exit $?
load_layout
start_tracker "$SONG"
dismiss_notice
ROWS=$(crop_of pattern_rows)
GRID=$(crop_of pattern_editor)

# the screen keeps changing while the song plays: steps wait a while
# instead of for a settled screen
step() {
	sleep "${1:-0.4}"
	kill -0 "$PID" 2>/dev/null || fail "the tracker ended while playing"
}
playing() {
	wait_for_color "$ROWS" "$C_rows_current" "$1"
}

# the view follows the playing row (ctrl+f), so the row mark shows
keys F2 ctrl+f F5
playing "F5 marked no playing row"
note "playing"

keys q w e r Down Down t y
step
keys alt+b Down Down Down alt+e alt+c Down Down alt+p
step
for _ in 1 2 3 4 5 6; do
	keys ctrl+BackSpace
	step 0.2
done

keys F3
step 1.5
keys F2
playing "the song stopped on the way to the Samples page and back"

click song_menu
step
click song_menu.Clean_Up
step
for box in Unused_Patterns Unused_Instruments Unused_Samples Unused_Orders Reset_Default_Volumes Reset_Default_Pannings; do
	click "cleanup.$box"
	step 0.15
done
new_shot
keep_shot cleanup
click cleanup.Remove
step 1
playing "the song stopped at Clean Up"
note "Clean Up removed while playing"

click song_menu
step
click song_menu.New
step
# the song was changed: the question first
click save_changes.Discard
step
click new_song.Proceed
end=$((SECONDS + DEFAULT_WAIT))
while [ $SECONDS -le $end ]; do
	new_shot
	[ "$(count_color "$SHOT" "$ROWS" "$C_rows_current")" = "0" ] && break
	sleep $WAIT_STEP
done
[ "$(count_color "$SHOT" "$ROWS" "$C_rows_current")" = "0" ] || fail "New left a row marked as playing"
wait_for_settled
note "New stopped the song"

quit_tracker
e2e_pass
