#!/bin/sh
# Plants one include at a time into a tiny source tree and runs
# include_layers.sh on it: an include across the layers must fail the check
# with a line naming the file, line and header; an allowed one must pass.
# Usage: include_layers_test.sh PATH_TO_INCLUDE_LAYERS_SH
check=${1:?usage: include_layers_test.sh INCLUDE_LAYERS_SH}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

# one file per layer, each including only what it may
tiny="$work/tiny"
plant() { # FILE LINE...
	mkdir -p "$tiny/$(dirname "$1")"
	file=$1
	shift
	printf '%s\n' "$@" >"$tiny/$file"
}
plant core/error_macros.h '#include <cstdio>'
plant song/song.h '#include "core/error_macros.h"'
plant mixer/mixer.h '#include "core/error_macros.h"'
plant drivers/file_access.h '#include "mixer/mixer.h"'
plant drivers/sdl/sound_driver_sdl.h '#include <SDL/SDL.h>' '#include "drivers/file_access.h"'
plant player/player.h '#include "song/song.h"' '#include <mixer/mixer.h>'
plant fileio/loader.h '#include "player/player.h"' '#include "drivers/file_access.h"'
plant editing/editor.h '#include "fileio/loader.h"' '#include "loader_helper.h"'
plant gui/base/window.h '#include "gui/string/rstring.h"' '#include <vector>'
plant gui/string/rstring.h '#include <string>'
plant gui/drivers/painter_sdl.h '#include <SDL/SDL.h>' '#include "../base/window.h"'
plant interface/interface.h '#include "editing/editor.h"' '#include "gui/base/window.h"'
plant program/main.cpp '#include <SDL/SDL.h>' '#include "drivers/sdl/sound_driver_sdl.h"' \
	'#include "gui/drivers/painter_sdl.h"' '#include "interface/interface.h"'
plant fixtool/main.cpp '#include "editing/editor.h"'
plant bench/render.cpp '#include "player/player.h"'
plant bench/gui_repaint.cpp '#include <SDL/SDL.h>' '#include "interface/interface.h"'
plant tests/core/error_macros_test.cpp '#include "interface/interface.h"' '#include <SDL/SDL.h>'
plant build/CMakeCache.txt ''
plant build/CMakeFiles/id/CompilerId.cpp '#include "program/main.cpp"'
plant skins/Plumoness/skin.cfg ''

passed=0
failed=0

# FILE | INCLUDE LINE | expected report line, or "ok" for a pass
cases='
player/player.h|#include <SDL/SDL.h>|player/player.h:3: player must not include SDL/SDL.h
player/player.h|  #  include   "SDL/SDL_audio.h"|player/player.h:3: player must not include SDL/SDL_audio.h
core/error_macros.h|#include "song/song.h"|core/error_macros.h:2: core must not include song/song.h
core/error_macros.h|#include <song/song.h>|core/error_macros.h:2: core must not include song/song.h
mixer/mixer.h|#include <SDL.h>|mixer/mixer.h:2: mixer must not include SDL.h
interface/interface.h|#include "SDL.h"|interface/interface.h:3: interface must not include SDL.h
player/player.h|#include "SDL_audio.h"|player/player.h:3: player must not include SDL_audio.h
drivers/file_access.h|#include "drivers/sdl/sound_driver_sdl.h"|drivers/file_access.h:2: drivers must not include drivers/sdl/sound_driver_sdl.h
editing/editor.h|#include "gui/string/rstring.h"|editing/editor.h:3: editing must not include gui/string/rstring.h
editing/editor.h|#include "tests/editing/editor_fixture.h"|editing/editor.h:3: editing must not include tests/editing/editor_fixture.h
gui/base/window.h|#include "../../player/player.h"|gui/base/window.h:3: gui must not include player/player.h
gui/base/window.h|#include <SDL/SDL.h>|gui/base/window.h:3: gui must not include SDL/SDL.h
gui/string/rstring.h|#include <interface/interface.h>|gui/string/rstring.h:2: gui must not include interface/interface.h
drivers/sdl/sound_driver_sdl.h|#include "gui/base/window.h"|drivers/sdl/sound_driver_sdl.h:3: drivers/sdl must not include gui/base/window.h
interface/interface.h|#include "program/main_loop.h"|interface/interface.h:3: interface must not include program/main_loop.h
interface/interface.h|#include <SDL/SDL.h>|interface/interface.h:3: interface must not include SDL/SDL.h
interface/interface.h|#include "drivers/sdl/sound_driver_sdl.h"|interface/interface.h:3: interface must not include drivers/sdl/sound_driver_sdl.h
program/main.cpp|#include "fixtool/fix_options.h"|program/main.cpp:5: program must not include fixtool/fix_options.h
program/main.cpp|#include <bench/bench.h>|program/main.cpp:5: program must not include bench/bench.h
fixtool/main.cpp|#include <interface/interface.h>|fixtool/main.cpp:2: fixtool must not include interface/interface.h
fixtool/main.cpp|#include "drivers/sdl/sound_driver_sdl.h"|fixtool/main.cpp:2: fixtool must not include drivers/sdl/sound_driver_sdl.h
bench/render.cpp|#include "gui/base/window.h"|bench/render.cpp:2: bench must not include gui/base/window.h
bench/render.cpp|#include <SDL/SDL.h>|bench/render.cpp:2: bench must not include SDL/SDL.h
tools/helper.cpp|#include "core/error_macros.h"|tools/helper.cpp: no layer rule for the folder tools
editing/editor.h|#include "drivers/file_access.h"|ok
gui/drivers/timer_sdl.h|#include <SDL/SDL_timer.h>|ok
interface/interface.h|#include <gui/drivers/painter_sdl.h>|ok
program/main.cpp|#include "player/player.h"|ok
bench/gui_repaint.cpp|#include "gui/drivers/painter_sdl.h"|ok
fixtool/main.cpp|#include <sys/stat.h>|ok
'

run_case() { # FILE INCLUDE EXPECTED
	tree="$work/case"
	rm -rf "$tree"
	cp -R "$tiny" "$tree"
	mkdir -p "$tree/$(dirname "$1")"
	printf '%s\n' "$2" >>"$tree/$1"
	out=$(sh "$check" "$tree" 2>&1)
	rc=$?
	if [ "$3" = ok ]; then
		if [ $rc -eq 0 ] && [ "$out" = "include layers ok" ]; then
			return 0
		fi
		echo "FAIL: $1 with '$2' should pass, got (exit $rc):"
	else
		if [ $rc -eq 1 ] && [ "$out" = "$3" ]; then
			return 0
		fi
		echo "FAIL: $1 with '$2' should report '$3', got (exit $rc):"
	fi
	echo "$out" | sed 's/^/    /'
	return 1
}

# the tiny tree as it is passes
if run_case core/error_macros.h '' ok; then
	passed=$((passed + 1))
else
	failed=$((failed + 1))
fi

set -f
newline='
'
old_ifs=$IFS
IFS=$newline
for row in $cases; do
	IFS=$old_ifs
	file=${row%%|*}
	rest=${row#*|}
	line=${rest%%|*}
	expected=${rest#*|}
	if run_case "$file" "$line" "$expected"; then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
	fi
	IFS=$newline
done
IFS=$old_ifs

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
