#!/usr/bin/env bash
# Opens a song given on the command line, plays it with F5 while the pattern
# view follows the playing row (ctrl+f), stops with F8: the row mark moves
# down while it plays and the cursor stays where playing stopped. The last
# screen is the main window's picture in the README (docs/).
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

SONG=$(corpus_module it/biniax2-biniax-common02.it) || exit $?
load_layout
start_tracker "$SONG"
dismiss_notice

ROWS=$(crop_of pattern_rows)
GRID=$(crop_of pattern_editor)
RH=$V_row_height

# the pattern editor takes the keys and shows its cursor on row 0
keys F2
wait_for_settled
START=$(last_shot)
[ "$(count_color "$START" "$ROWS" "$C_rows_current")" = "0" ] || fail "a row is marked as playing before play"

keys ctrl+f F5
wait_for_color "$ROWS" "$C_rows_current" "F5 marked no playing row"
# the song plays on for a second while the view follows it
sleep 1
wait_for_row_to_move "$ROWS" "$C_rows_current" "$RH" 2
note "the playing row moved from $first_row to $row"

keys F8
end=$((SECONDS + DEFAULT_WAIT))
while [ $SECONDS -le $end ]; do
	new_shot
	[ "$(count_color "$SHOT" "$ROWS" "$C_rows_current")" = "0" ] && break
	sleep $WAIT_STEP
done
[ "$(count_color "$SHOT" "$ROWS" "$C_rows_current")" = "0" ] || fail "F8 left a row marked as playing"
wait_for_settled
STOPPED=$(last_shot)

# the cursor followed: row 0 lost it and a row below the one seen playing has it
box=$(compare -metric AE "$START" "$STOPPED" -compose src -highlight-color white -lowlight-color black png:- 2>/dev/null |
	convert png:- -crop "$GRID" +repage -trim -format '%h %Y' info: 2>/dev/null)
read -r box_h box_y <<<"$box"
[ -n "${box_y:-}" ] || fail "the pattern view did not change while following"
bottom_row=$(((box_y + box_h - 1) / RH))
[ "$box_y" -lt "$RH" ] || fail "the cursor did not leave row 0 (changes start at y $box_y)"
[ "$bottom_row" -ge "$row" ] || fail "the cursor stopped above row $row (changes end in row $bottom_row)"
note "the cursor stopped on row $bottom_row"
keep_shot stopped
cp "$STOPPED" "$OUT/main_window.png"

quit_tracker
e2e_pass
