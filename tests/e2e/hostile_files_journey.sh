#!/usr/bin/env bash
# plumo.cfg, the theme's skin.cfg, its font descriptions and its font bitmap
# as a FIFO that nobody writes or as a link to /dev/zero: every start
# completes (such a file reads as a missing one and is reported), the window
# takes keys, and quitting leaves the FIFO and the link as they were.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
THEME=skins/Plumoness
cp -r "$THEME" theme.good

# each argument KIND:PATH puts a FIFO (fifo) or a link to /dev/zero (zero)
# at PATH, in a fresh copy of the theme and without a plumo.cfg
spoil() {
	local planted kind name
	rm -rf "$THEME" plumo.cfg
	cp -r theme.good "$THEME"
	for planted in "$@"; do
		kind=${planted%%:*}
		name=${planted#*:}
		rm -f "$name"
		case $kind in
			fifo) mkfifo "$name" ;;
			zero) ln -s /dev/zero "$name" ;;
		esac
	done
}

start_with() {
	spoil "$@"
	start_tracker
	# no configuration was read: the first run's notice
	dismiss_notice
	quit_tracker
	local planted kind name
	for planted in "$@"; do
		kind=${planted%%:*}
		name=${planted#*:}
		grep -q "Not read: .*${name##*/} is no regular file" stdout.txt || fail "$name ($kind) was not reported"
		case $kind in
			fifo) [ -p "$name" ] || fail "$name is no FIFO any more" ;;
			zero) [ "$(readlink "$name")" = /dev/zero ] || fail "$name is no link to /dev/zero any more" ;;
		esac
	done
	note "started and quit with $*"
}

start_with fifo:plumo.cfg fifo:$THEME/plumo_font.bmp zero:$THEME/plumo_sans.fnt
start_with zero:plumo.cfg zero:$THEME/plumo_font.bmp fifo:$THEME/plumo_mono.fnt
start_with fifo:$THEME/skin.cfg
start_with zero:$THEME/skin.cfg
e2e_pass
