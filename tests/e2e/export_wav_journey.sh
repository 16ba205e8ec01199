#!/usr/bin/env bash
# Export WAV at 22050 Hz from the Song menu: the file is 32-bit stereo PCM
# at 22050 Hz, and it is as long as the song (the render benchmark measures
# it) to within one chunk of the export.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

SONG=$(corpus_module it/pingus-gd-cancn.it) || exit $?
RATE=22050
load_layout
start_tracker "$SONG"
dismiss_notice

choose_menu song_menu Export_WAV
fill_field wav_dialog.rate $RATE
fill_field wav_dialog.name e.wav enter
wait_for_reading wav e.wav "rate $RATE" "e.wav was not written" 180
wait_for_settled

field() {
	grep "^$1 " reading.txt | cut -d' ' -f2
}
[ "$(field format)" = 1 ] || fail "format $(field format), not PCM"
[ "$(field channels)" = 2 ] || fail "$(field channels) channels"
[ "$(field bits)" = 32 ] || fail "$(field bits) bits"
[ "$(field block-align)" = 8 ] || fail "block align $(field block-align)"
[ "$(field byte-rate)" = $((RATE * 8)) ] || fail "byte rate $(field byte-rate)"
[ "$(field riff-size)" = $(($(field file-bytes) - 8)) ] || fail "RIFF size $(field riff-size) in a file of $(field file-bytes) bytes"
[ $(($(field data-offset) + $(field data-bytes))) = "$(field file-bytes)" ] || fail "the data chunk does not end the file"
frames=$(($(field data-bytes) / 8))

seconds=$("$RENDER" "$SONG" --rate $RATE | sed -n 's/^song length: \([0-9.]*\) s$/\1/p')
[ -n "$seconds" ] || fail "the render benchmark found no song length"
expected=$(awk -v s="$seconds" -v r=$RATE 'BEGIN { printf "%d", s * r + 0.5 }')
diff=$((frames - expected))
[ ${diff#-} -le "$V_wav_chunk_frames" ] || fail "$frames frames, the song is $expected frames ($seconds s); more than one chunk ($V_wav_chunk_frames) apart"
note "e.wav: $frames frames at $RATE Hz, the song $expected frames"

quit_tracker
e2e_pass
