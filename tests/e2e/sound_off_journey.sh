#!/usr/bin/env bash
# Sound switched off by the user (Settings > Audio Driver > Disable, kept in
# plumo.cfg as enabled=false): the song still plays, silently. F5 moves the
# playing row after Disable and after a start with sound off, which says
# that sound is off; Reset while the song plays turns sound on again and the
# song plays on.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice
ROWS=$(crop_of pattern_rows)
RH=$V_row_height

choose_menu settings_menu Audio_Driver
click_and_wait sound_driver.Disable "$(crop_of sound_driver.status)" "Disable did not change the status"
wait_for_settled
keep_shot disabled
keys Escape
wait_for_settled
keys ctrl+f F5
wait_for_color "$ROWS" "$C_rows_current" "F5 marked no playing row after Disable"
wait_for_row_to_move "$ROWS" "$C_rows_current" "$RH" 4
note "after Disable the playing row moved from $first_row to $row"
keys F8
wait_for_settled
quit_tracker
grep -qE "^enabled=false( |$)" plumo.cfg || fail "plumo.cfg holds no enabled=false: $(grep '^enabled' plumo.cfg)"

start_tracker
[ "$(grep -c "Sound is off: Settings > Audio Driver switches it on" stdout.txt)" = "1" ] || fail "the start did not say once that sound is off"
grep -qi "no audio device" stdout.txt && fail "the start with sound off reported a missing device"
keys ctrl+f F5
wait_for_color "$ROWS" "$C_rows_current" "F5 marked no playing row with sound off"
wait_for_row_to_move "$ROWS" "$C_rows_current" "$RH" 4
note "started with sound off, the playing row moved from $first_row to $row"

# sound on again while the song plays: the rows go on moving
click settings_menu
sleep 0.5
click settings_menu.Audio_Driver
sleep 0.5
click sound_driver.Reset
sleep 0.5
keys Escape
sleep 0.5
new_shot
wait_for_change "$SHOT" "$ROWS" "the song stopped when Reset turned sound on"
keys F8
wait_for_settled
quit_tracker
grep -qE "^enabled=true( |$)" plumo.cfg || fail "plumo.cfg holds no enabled=true after Reset: $(grep '^enabled' plumo.cfg)"
e2e_pass
