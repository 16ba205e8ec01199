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
first=$(color_rows "$SHOT" "$ROWS" "$C_rows_current" | head -1)
first_row=$((first / RH))
end=$((SECONDS + DEFAULT_WAIT))
row=$first_row
while [ $SECONDS -le $end ]; do
	new_shot
	y=$(color_rows "$SHOT" "$ROWS" "$C_rows_current" | head -1)
	[ -n "$y" ] && row=$((y / RH))
	[ "$row" -ge $((first_row + 4)) ] && break
	sleep $WAIT_STEP
done
[ "$row" -ge $((first_row + 4)) ] || fail "the playing row stayed at $row (first seen at $first_row)"
note "without a device the playing row moved from $first_row to $row"
keep_shot playing
keys F8
wait_for_settled

quit_tracker
e2e_pass
