#!/usr/bin/env bash
# A start in a folder without themes: the tracker finds its own themes
# beside its executable and draws the Plumoness look, not the grey one;
# the theme is what plumo.cfg remembers.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

# the controls are found with the theme at hand; the tracker then starts
# in an empty folder beside it
load_layout
mkdir start
cd start || fail "no start folder"
[ -z "$(ls -A)" ] || fail "the start folder is not empty: $(ls -A)"

# the theme's window background and the toolkit's grey one
ROOT=$(awk '/^name=root$/ { root = 1 } root && /^color_center=/ { sub("color_center=", ""); print; exit }' \
	"$SRC/skins/Plumoness/skin.cfg")
[ -n "$ROOT" ] || fail "no root colour in the Plumoness theme"
GREY="200,200,200"
WINDOW="750x550+0+0"

start_tracker
dismiss_notice
keep_shot "window"
background=$(count_color "$SHOT" "$WINDOW" "$ROOT")
[ "$background" -gt 20000 ] || fail "the Plumoness background covers $background pixels"
[ "$(count_color "$SHOT" "$WINDOW" "$GREY")" = "0" ] || fail "the grey look of no theme shows"
note "Plumoness drawn from an empty start folder ($background pixels of its background)"

quit_tracker
grep -qE "^theme=Plumoness( |$)" plumo.cfg || fail "plumo.cfg holds no theme=Plumoness: $(grep '^theme' plumo.cfg)"
e2e_pass
