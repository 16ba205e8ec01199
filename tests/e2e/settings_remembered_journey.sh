#!/usr/bin/env bash
# Another theme loaded in the Interface dialog and no interpolation chosen
# in the Software Mixer dialog; quit and start again: the theme is drawn and
# the mixer dialog shows "None" again, as plumo.cfg says.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

# a second theme: Plumoness with another window background
DARK="60,40,70"
cp -r skins/Plumoness skins/Nightplum
awk -v c="$DARK" '/^name=root$/ { root = 1 } root && /^color_center=/ { $0 = "color_center=" c; root = 0 } { print }' \
	skins/Plumoness/skin.cfg >skins/Nightplum/skin.cfg
load_layout
start_tracker
dismiss_notice
WINDOW="750x550+0+0"
[ "$(count_color "$SHOT" "$WINDOW" "$DARK")" = "0" ] || fail "the dark background shows before the theme is chosen"

choose_menu settings_menu Interface
click_and_wait interface_dialog.theme.arrow "" "the theme list did not open"
wait_for_settled
click_and_wait interface_dialog.theme.Nightplum "" "choosing Nightplum changed nothing"
wait_for_settled
click interface_dialog.Load
wait_for_color "$WINDOW" "$DARK" "loading Nightplum did not draw its background"
wait_for_settled
keys_and_wait "" "Escape left the Interface dialog" Escape
wait_for_settled

COMBO=$(crop_of mixer_dialog.interpolation)
choose_menu settings_menu Software_Mixer
cp "$SHOT" linear.png
click_and_wait mixer_dialog.interpolation.arrow "" "the interpolation list did not open"
wait_for_settled
click_and_wait mixer_dialog.interpolation.None "$COMBO" "choosing None did not show in the combo box"
wait_for_settled
cp "$SHOT" none.png
keys_and_wait "" "Escape left the Software Mixer dialog" Escape
wait_for_settled
quit_tracker

grep -qE "^theme=Nightplum( |$)" plumo.cfg || fail "plumo.cfg holds no theme=Nightplum: $(grep '^theme' plumo.cfg)"
grep -qE "^interpolation=none( |$)" plumo.cfg || fail "plumo.cfg holds no interpolation=none: $(grep '^interpolation' plumo.cfg)"

start_tracker
[ "$(count_color "$SHOT" "$WINDOW" "$DARK")" -gt 0 ] || fail "the theme was not remembered"
choose_menu settings_menu Software_Mixer
[ "$(differing none.png "$SHOT" "$COMBO")" = "0" ] || fail "the mixer dialog does not show None after the restart"
[ "$(differing linear.png "$SHOT" "$COMBO")" != "0" ] || fail "None and Linear look the same in the combo box"
note "Nightplum and no interpolation remembered"
keys_and_wait "" "Escape left the Software Mixer dialog" Escape
wait_for_settled
quit_tracker
e2e_pass
