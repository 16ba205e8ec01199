#!/usr/bin/env bash
# New song, cursor step 2 in the Editing Options window, a melody typed on
# the keyboard, Save As "t.it" through the file dialog: the saved song holds
# pattern 0 in order 0 and the notes two rows apart, with instrument 01.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice

choose_menu song_menu New
click_and_wait new_song.Proceed "" "Proceed left the New Song window"
wait_for_settled

# Editing Options: cursor step 2
keys F2
keys_and_wait "" "shift+F2 showed no Editing Options window" shift+F2
wait_for_settled
fill_field options.cursor_step 2 enter
wait_for_settled
keys_and_wait "" "Escape left the Editing Options window" Escape
wait_for_settled

# q w e r: C D E F of the octave above the editing octave (4)
GRID=$(crop_of pattern_editor)
keys F2
keys_and_wait "$GRID" "typing notes changed nothing in the pattern" q w e r
wait_for_settled

keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
fill_field save_dialog.name t.it enter
wait_for_reading song t.it "cell 0 6 0 F-5 .*" "t.it with the melody was not written"

cells=$(grep '^cell ' reading.txt | cut -d' ' -f2-6)
want=$(printf '%s\n' "0 0 0 C-5 1" "0 2 0 D-5 1" "0 4 0 E-5 1" "0 6 0 F-5 1")
[ "$cells" = "$want" ] || fail "saved cells: got '$cells', want '$want'"
# the new song plays: pattern 0 stands in order 0
grep -qx "orders 0" reading.txt || fail "orders of t.it: $(grep '^orders' reading.txt)"
note "t.it holds order 0 and C-5 D-5 E-5 F-5 with instrument 01 on rows 0 2 4 6"

quit_tracker
e2e_pass
