#!/usr/bin/env bash
# Text copied in a field of the main window pastes into a field of a dialog
# and back: the song name copied with ctrl+c names the file in Save As, and
# a name copied in the dialog's "Selected file" pastes over the song name
# after the dialog has gone; the files written show both.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice

keys_and_wait "" "F12 did not show the Variables page" F12
wait_for_settled
# the name field has the focus on the page
type_text "Tune"
keys shift+Home ctrl+c
wait_for_settled

keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
click save_dialog.name
keys End ctrl+v
type_text ".it"
wait_for_settled
keep_shot pasted-in-dialog
keys Return
wait_for_reading it-header Tune.it "name Tune(\\\\x00)*" "the pasted name wrote no Tune.it"
note "Tune.it: the song name pasted into the file name"

# copied in the dialog, which then goes; pasted over the song name
keys_and_wait "" "shift+ctrl+s showed no file dialog again" shift+ctrl+s
wait_for_settled
fill_field save_dialog.name "Other"
keys shift+Home ctrl+c
keys_and_wait "" "Escape did not close the file dialog" Escape
wait_for_settled
click variables.name
keys End shift+Home ctrl+v
wait_for_settled
keep_shot pasted-in-name
keys ctrl+s
wait_for_reading it-header Tune.it "name Other(\\\\x00)*" "Tune.it was not saved with the pasted song name"
note "Tune.it: the file name copied in the dialog pasted as the song name"

quit_tracker
e2e_pass
