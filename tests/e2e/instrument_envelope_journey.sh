#!/usr/bin/env bash
# Instrument mode switched on (Variables page), the Instruments page (F4):
# a node added to the volume envelope with the mouse and dragged, the
# instrument saved as "i.iti", cleared and loaded back from the file: the
# file holds the dragged node and the graph shows it again.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
[ -n "${T_instruments_volume_envelope:-}" ] || { echo "SKIP: no Instruments page"; exit $SKIP; }
start_tracker
dismiss_notice

keys_and_wait "" "F12 did not show the Variables page" F12
wait_for_settled
click_and_wait variables.instrument_mode "" "Instrument Mode asked nothing"
wait_for_settled
click_and_wait variables_question.Ok "" "Ok did not switch on instrument mode"
wait_for_settled
keys_and_wait "" "F4 did not show the Instruments page" F4
wait_for_settled
click_and_wait instruments.tab.Volume "" "the Volume tab did not open"
wait_for_settled
ENV=$(crop_of instruments.volume_envelope)
EMPTY=$(last_shot)

# a press in the graph adds a node and holds it; the drag moves it
read -r ex ey ew eh <<<"$(rect_of instruments.volume_envelope)"
drag $((ex + ew / 2)) $((ey + eh * 3 / 4)) $((ex + ew * 3 / 5)) $((ey + eh * 3 / 5))
wait_for_settled
[ "$(differing "$EMPTY" "$SHOT" "$ENV")" != "0" ] || fail "the envelope graph did not change"
WITH_NODE=$(last_shot)
keep_shot envelope

choose_menu instrument_file Save
fill_field instrument_dialog.name i.iti enter
wait_for_reading instrument i.iti "volume-envelope on( [0-9]+:[0-9]+){3}" "i.iti with a volume envelope of three nodes was not written"
nodes=$(grep '^volume-envelope' reading.txt)
note "i.iti: $nodes"
# the first two are the new instrument's, the dragged one stands below them
dragged=$(echo "$nodes" | tr ' ' '\n' | grep ':' | grep -vxE '0:64|30:64')
[ -n "$dragged" ] && [ "${dragged#*:}" -lt 64 ] || fail "no dragged node below the top in '$nodes'"

choose_menu instrument_file Clear
wait_for_settled
[ "$(differing "$WITH_NODE" "$SHOT" "$ENV")" != "0" ] || fail "Clear left the envelope as it was"

choose_menu instrument_file Load
load_layout Plumoness instrument-load
click_and_wait instrument_load.i.iti "" "choosing i.iti in the load dialog changed nothing"
wait_for_settled
click_and_wait instrument_load.Load "$ENV" "loading i.iti did not change the envelope"
wait_for_settled
[ "$(differing "$WITH_NODE" "$SHOT" "$ENV")" = "0" ] || fail "the loaded envelope does not look as the saved one did"
note "the envelope came back from i.iti"

quit_tracker
e2e_pass
