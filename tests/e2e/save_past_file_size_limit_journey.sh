#!/usr/bin/env bash
# The tracker runs under a file-size limit (ulimit -f) smaller than the
# song: ctrl+s fails as on a full disk ("Error Saving"), the tracker runs
# on, the file on disk is the old one and no temporary file is left; the
# configuration, smaller than the limit, is still written at exit.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

SONG=$(corpus_module it/pingus-gd-myla.it) || exit $?
LIMIT_KB=64
cp "$SONG" song.it
chmod u+w song.it
[ "$(stat -c %s song.it)" -gt $((LIMIT_KB * 1024)) ] || fail "the song is not larger than the limit"
load_layout

TRACKER=$BIN
BIN=bash
start_tracker -c "ulimit -f $LIMIT_KB && exec \"\$0\" \"\$@\"" "$TRACKER" song.it
dismiss_notice

new_shot
BEFORE=$SHOT
keys ctrl+s
# the signal of the limit used to end the tracker here
end=$((SECONDS + DEFAULT_WAIT))
while :; do
	sleep $WAIT_STEP
	kill -0 "$PID" 2>/dev/null || { PID=""; fail "the tracker ended while saving"; }
	new_shot
	[ "$(differing "$BEFORE" "$SHOT")" != "0" ] && break
	[ $SECONDS -le $end ] || fail "ctrl+s showed nothing"
done
wait_for_settled
cmp -s "$SONG" song.it || fail "song.it changed"
leftover=$(ls | grep '\.tmp$' || true)
[ -z "$leftover" ] || fail "temporary files left: $leftover"
keep_shot error
note "the save failed and the tracker runs on"

keys_and_wait "" "Return left the message" Return
wait_for_settled
quit_tracker
[ -s plumo.cfg ] || fail "plumo.cfg was not written at exit"
cmp -s "$SONG" song.it || fail "song.it changed at exit"
e2e_pass
