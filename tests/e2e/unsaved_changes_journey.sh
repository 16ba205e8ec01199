#!/usr/bin/env bash
# A changed song is not lost without a question: ctrl+o asks "Save changes
# to the song?"; Cancel keeps it, Discard goes on to the file dialog, and
# ctrl+x asks again, Discard quitting. A second start: ctrl+x from the song
# name on the Variables page shows the quit window, RETURN presses Exit.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice
GRID=$(crop_of pattern_editor)
keys_and_wait "$GRID" "typing a note changed nothing" q
wait_for_settled
EDITED=$(last_shot)
QUESTION=$(crop_of save_changes.Discard)

keys_and_wait "" "ctrl+o on a changed song showed nothing" ctrl+o
wait_for_settled
ASKED=$(last_shot)
keep_shot asked
[ "$(differing "$EDITED" "$ASKED" "$QUESTION")" != "0" ] || fail "ctrl+o showed no question"
click save_changes.Cancel
wait_for_settled
[ "$(differing "$EDITED" "$SHOT")" = "0" ] || fail "Cancel did not give back the window as it was"
note "ctrl+o asked; Cancel kept the song"

keys_and_wait "" "ctrl+o on a changed song showed nothing" ctrl+o
wait_for_settled
click save_changes.Discard
wait_for_settled
[ "$(differing "$ASKED" "$SHOT" "$(crop_of save_dialog.name)")" != "0" ] || fail "Discard showed no file dialog"
keep_shot open_dialog
keys_and_wait "" "Escape left the file dialog" Escape
wait_for_settled

# the song is still changed: the quit asks too
quit_tracker discard
note "ctrl+x asked again and Discard quit"

# the configuration is there now: no notice
start_tracker
keys_and_wait "" "F12 did not show the Variables page" F12
wait_for_settled
keys_and_wait "" "ctrl+x in the song name showed no quit window" ctrl+x
wait_for_settled
keep_shot variables_quit
keys Return
wait_tracker_ended "RETURN in the quit window"
note "ctrl+x quit from the Variables page, RETURN pressed Exit"
e2e_pass
