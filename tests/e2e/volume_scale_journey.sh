#!/usr/bin/env bash
# A block marked with the mouse, Volume Scale 50% (alt+j), saved; the scale
# undone from the undo list, saved again: the volumes are halved, then back.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
"$PROBE" fixture f.it >/dev/null || fail "no fixture song"
# volumes of rows 0..4 of channel 0; the last cell has none (a pitch: 64)
"$PROBE" song f.it | grep '^cell ' | cut -d' ' -f2-7 >cells-before.txt
want=$(printf '%s\n' "0 0 0 C-5 1 64" "0 1 0 C-5 1 40" "0 2 0 C-5 1 20" "0 3 0 C-5 1 10" "0 4 0 C-5 1 -1")
[ "$(cat cells-before.txt)" = "$want" ] || fail "fixture cells: $(cat cells-before.txt)"

start_tracker f.it
dismiss_notice
keys F2
wait_for_settled

read -r gx gy gw gh <<<"$(rect_of pattern_editor)"
GRID=$(crop_of pattern_editor)
RH=$V_row_height
CW=$V_char_width
drag $((gx + CW)) $((gy + RH / 2)) $((gx + CW)) $((gy + 4 * RH + RH / 2))
wait_for_color "$GRID" "$C_pattern_bg_selected" "dragging marked no block"
# row 0 is a highlight row: marked in the highlight's own block colour
marked=$( (color_rows "$SHOT" "$GRID" "$C_pattern_bg_selected"; color_rows "$SHOT" "$GRID" "$C_pattern_hl_selected") | sort -n)
[ "$(echo "$marked" | head -1)" -lt "$RH" ] || fail "the block does not start on row 0"
[ "$(echo "$marked" | tail -1)" -ge $((4 * RH)) ] && [ "$(echo "$marked" | tail -1)" -lt $((5 * RH)) ] ||
	fail "the block does not end on row 4 (rows at y $(echo "$marked" | tail -1))"

keys_and_wait "" "alt+j showed no Volume Scale window" alt+j
wait_for_settled
type_text 50
keys_and_wait "$GRID" "Volume Scale 50% changed nothing in the block" Return
wait_for_settled
keys ctrl+s
wait_for_reading song f.it "cell 0 0 0 C-5 1 32 .*" "the saved song has no scaled volumes"
got=$(grep '^cell ' reading.txt | cut -d' ' -f2-7)
want=$(printf '%s\n' "0 0 0 C-5 1 32" "0 1 0 C-5 1 20" "0 2 0 C-5 1 10" "0 3 0 C-5 1 5" "0 4 0 C-5 1 32")
[ "$got" = "$want" ] || fail "scaled volumes: got '$got', want '$want'"
note "volumes 64 40 20 10 (none) became 32 20 10 5 32"

# the undo list: its Volume Scale entry, then Undo
entry=$(grep -o '^target undo_popup\.[^ ]*Volume_Scale' layout.txt | head -1 | cut -d' ' -f2)
[ -n "$entry" ] || fail "the probe's undo list holds no Volume Scale entry"
click_and_wait undo_list.arrow "" "the undo list did not open"
wait_for_settled
click_and_wait "$entry" "" "choosing $entry changed nothing"
wait_for_settled
click_and_wait undo_button "$GRID" "Undo changed nothing in the pattern"
wait_for_settled
keys ctrl+s
wait_for_reading song f.it "cell 0 0 0 C-5 1 64 .*" "the song saved after the undo has the scaled volumes"
got=$(grep '^cell ' reading.txt | cut -d' ' -f2-7)
[ "$got" = "$(cat cells-before.txt)" ] || fail "volumes after the undo: got '$got'"
note "the undo brought back 64 40 20 10 (none)"

quit_tracker
e2e_pass
