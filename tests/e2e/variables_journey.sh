#!/usr/bin/env bash
# The Variables page (F12): song name, tempo and a message of two lines;
# Save As "v.it": the IT header holds the name and tempo, the message bytes
# are the text with its line feed and the closing zero.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice

NAME="Journey Five"
keys_and_wait "" "F12 did not show the Variables page" F12
wait_for_settled
# the name field has the focus on the page
type_text "$NAME"
wait_for_settled
fill_field variables.tempo 150 enter
wait_for_settled
click variables.message
type_text "Hello"
keys Return
type_text "second line"
wait_for_settled

keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
fill_field save_dialog.name v.it enter
wait_for_reading it-header v.it "tempo 150" "v.it with tempo 150 was not written"

padding=$(printf '\\x00%.0s' $(seq 1 $((26 - ${#NAME}))))
grep -qxF "name $NAME$padding" reading.txt || fail "IT name field: $(grep '^name' reading.txt)"
grep -qxF "message-flag 1" reading.txt || fail "no message flag"
grep -qxF 'message Hello\x0Asecond line\x00' reading.txt || fail "message bytes: $(grep '^message ' reading.txt)"
grep -qxF "message-length 18" reading.txt || fail "message length: $(grep '^message-length' reading.txt)"
note "v.it: name, tempo 150 and the message bytes as typed"

quit_tracker
e2e_pass
