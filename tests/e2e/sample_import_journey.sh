#!/usr/bin/env bash
# The Samples page (F3): two WAV files imported into slots 5 and 6 with the
# import dialog (a click and a ctrl+click), the first one played with a
# piano key tap, the song saved as "s.it": it holds both samples as imported.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
[ -n "${T_samples_list:-}" ] || { echo "SKIP: no Samples page"; exit $SKIP; }
"$PROBE" wav-fixture a.wav 80000 8000 >/dev/null || fail "no fixture a.wav"
"$PROBE" wav-fixture b.wav 2000 11025 >/dev/null || fail "no fixture b.wav"
start_tracker
dismiss_notice

keys_and_wait "" "F3 did not show the Samples page" F3
wait_for_settled
click_and_wait samples.row.5 "" "clicking slot 5 changed nothing"
wait_for_settled
choose_menu sample_file Load
load_layout Plumoness sample-import
click_and_wait sample_import.a.wav "" "choosing a.wav changed nothing"
wait_for_settled
xdotool keydown ctrl
click_and_wait sample_import.b.wav "" "ctrl+click on b.wav changed nothing"
xdotool keyup ctrl
wait_for_settled
VIEWER=$(crop_of samples.viewer)
click_and_wait sample_import.Load "$VIEWER" "loading the two files showed no waveform"
wait_for_settled

# a piano key tapped (pressed and released at once) plays the shown sample
# (ten seconds of it): the status line counts its voice a second after the
# key went up, until F8 stops it
STATUS=$(crop_of status)
new_shot
QUIET=$SHOT
tapped=$(date +%s%N)
keys q
wait_for_change "$QUIET" "$STATUS" "the piano key q played no voice"
SOUNDING=$SHOT
sleep "$(awk -v t="$tapped" -v now="$(date +%s%N)" 'BEGIN { s = 1 - (now - t) / 1e9; print (s > 0 ? s : 0) }')"
new_shot
[ "$(differing "$SOUNDING" "$SHOT" "$STATUS")" = "0" ] || fail "the tapped note stopped within a second"
keys F8
wait_for_change "$SOUNDING" "$STATUS" "F8 did not stop the tapped note" 4
note "a tap on q played slot 5 until F8"
wait_for_settled

keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
fill_field save_dialog.name s.it enter
wait_for_reading song s.it "sample 6 .*" "s.it with sample 6 was not written"
grep -qE "^sample 5 name=a.wav frames=80000 rate=8000 bits=16 channels=1$" reading.txt || fail "slot 5: $(grep '^sample 5' reading.txt)"
grep -qE "^sample 6 name=b.wav frames=2000 rate=11025 bits=16 channels=1$" reading.txt || fail "slot 6: $(grep '^sample 6' reading.txt)"
[ "$(grep -c '^sample ' reading.txt)" = 2 ] || fail "other slots hold samples: $(grep '^sample ' reading.txt)"
note "s.it holds a.wav in slot 5 and b.wav in slot 6"

quit_tracker
e2e_pass
