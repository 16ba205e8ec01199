#!/usr/bin/env bash
# No sound device (an audio driver that cannot open): the tracker says so
# once and plays silently. F5 on the new song (pattern 0 in order 0) with
# the view following: the playing row moves down.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"
export SDL_AUDIODRIVER=no_such_device

load_layout
start_tracker
dismiss_notice
[ "$(grep -c "No audio device: playing silently" stdout.txt)" = "1" ] || fail "the missing device was not reported once"
note "reported: $(grep "No audio device" stdout.txt)"

ROWS=$(crop_of pattern_rows)
RH=$V_row_height
keys ctrl+f F5
wait_for_color "$ROWS" "$C_rows_current" "F5 marked no playing row"
wait_for_row_to_move "$ROWS" "$C_rows_current" "$RH" 4
note "without a device the playing row moved from $first_row to $row"
keep_shot playing
keys F8
wait_for_settled

quit_tracker
e2e_pass
