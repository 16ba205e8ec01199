#!/usr/bin/env bash
# The sample editor: a WAV file imported into slot 1, the middle half of its
# waveform selected with the mouse and cut (Edit), the rest resampled to
# 22050 Hz (FX, Resample (hz)), saved as "c.wav" (File.., Save): the file
# has the rate and the length the cut and the resample leave.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

FRAMES=8000
RATE=8000
NEW_RATE=22050
load_layout
[ -n "${T_samples_list:-}" ] || { echo "SKIP: no Samples page"; exit $SKIP; }
"$PROBE" wav-fixture a.wav $FRAMES $RATE >/dev/null || fail "no fixture a.wav"
start_tracker
dismiss_notice

keys_and_wait "" "F3 did not show the Samples page" F3
wait_for_settled
click_and_wait samples.row.1 "" "clicking slot 1 changed nothing"
wait_for_settled
choose_menu sample_file Load
load_layout Plumoness sample-import
click_and_wait sample_import.a.wav "" "choosing a.wav changed nothing"
wait_for_settled
VIEWER=$(crop_of samples.viewer)
click_and_wait sample_import.Load "$VIEWER" "loading a.wav showed no waveform"
wait_for_settled

# the middle half, from a quarter to three quarters of the view
read -r vx vy vw vh <<<"$(rect_of samples.viewer)"
x0=$((vx + vw / 4))
x1=$((vx + vw * 3 / 4))
BEFORE=$(last_shot)
drag $x0 $((vy + vh / 2)) $x1 $((vy + vh / 2))
wait_for_change "$BEFORE" "$VIEWER" "dragging over the waveform selected nothing"
wait_for_settled
keep_shot selection
choose_menu sample_edit Cut
choose_menu sample_fx "Resample_(hz)"
fill_field sample_value.field $NEW_RATE
click sample_value.Apply
wait_for_settled
choose_menu sample_file Save
fill_field save_dialog.name c.wav enter
wait_for_reading sample c.wav "sample .* rate=2[0-9]{4} .*" "c.wav at about $NEW_RATE Hz was not written"

frames=$(sed -n 's/.* frames=\([0-9]*\) .*/\1/p' reading.txt)
rate=$(sed -n 's/.* rate=\([0-9]*\) .*/\1/p' reading.txt)
# half of the frames stay (one column of the view either way), stretched by
# the new rate over the old
columns=$((x1 - x0))
kept_min=$(((FRAMES * (vw - columns - 2)) / vw))
kept_max=$(((FRAMES * (vw - columns + 2)) / vw))
min=$((kept_min * NEW_RATE / RATE - 1))
max=$((kept_max * NEW_RATE / RATE + 1))
[ "$frames" -ge $min ] && [ "$frames" -le $max ] || fail "c.wav has $frames frames, not $min..$max"
# the new length is truncated, so the rate it gives may fall a little short
[ "$rate" -le $NEW_RATE ] && [ "$rate" -ge $((NEW_RATE - NEW_RATE / kept_min - 1)) ] || fail "c.wav at $rate Hz, not $NEW_RATE"
note "c.wav: $frames frames at $rate Hz (from $FRAMES at $RATE, $columns of $vw columns cut)"

quit_tracker
e2e_pass
