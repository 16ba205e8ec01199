#!/usr/bin/env bash
# The first minutes of a new user: right after the welcome notice the keys
# write notes (instrument 01) into the new song, which holds pattern 0 in
# order 0. shift+ctrl+s opens with the focus in "Selected file": a name
# with a folder, typed at once and RETURN, is saved in that folder; the
# next Save As holds the song's name in its folder; a full path is saved
# where it says; a folder that is not there gives a message.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice

# no F2: the pattern grid has the focus already
GRID=$(crop_of pattern_editor)
keys_and_wait "$GRID" "the first keys wrote nothing into the pattern" q w e
wait_for_settled

mkdir songs
keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
type_text songs/first.it
keys Return
wait_for_reading song songs/first.it "cell 0 2 0 E-5 1 .*" "songs/first.it with the notes was not written"
grep -qx "orders 0" reading.txt || fail "orders of songs/first.it: $(grep '^orders' reading.txt)"
cells=$(grep '^cell ' reading.txt | cut -d' ' -f2-6)
want=$(printf '%s\n' "0 0 0 C-5 1" "0 1 0 D-5 1" "0 2 0 E-5 1")
[ "$cells" = "$want" ] || fail "saved cells: got '$cells', want '$want'"
note "songs/first.it holds order 0 and C-5 D-5 E-5 with instrument 01"
wait_for_settled

# the dialog opens in the song's folder with its name: ".it" becomes "2.it"
keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
keep_shot save_as_named
keys End BackSpace BackSpace BackSpace
type_text 2.it
keys Return
wait_for_reading song songs/first2.it "orders 0" "Save As did not hold the song's name in its folder"
note "the second Save As wrote songs/first2.it"
wait_for_settled

# a full path replaces the name
keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
type_text "$WORK/full.xm"
keys Return
wait_for_reading song full.xm "orders 0" "the full path was not saved"
note "a full path was saved where it said"
wait_for_settled

# a folder that is not there: a message, and nothing written
keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
new_shot
before=$SHOT
type_text missing/x.it
keys Return
wait_for_change "$before" "" "a failed save showed nothing"
wait_for_settled
keep_shot save_failed
[ -e missing ] && fail "a folder was made for the failed save"
keys_and_wait "" "RETURN left the message" Return
wait_for_settled

# saved as it is: the quit window asks only "Really Quit?"
quit_tracker
e2e_pass
