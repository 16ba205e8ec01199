#!/bin/sh
# Fails when a source file includes a header of a layer it must not know,
# quoted or in angle brackets, by its path from the source root or relative to
# the file. The layers and what each may include besides itself:
#
#   core          engine reports, memory-pool wrapper, audio lock, sample store
#   song          song model                        -> core
#   mixer         mixers and the pool sample store  -> core
#   drivers       file access, memory pool          -> core mixer
#   player        playback of a song on a mixer     -> core song mixer
#   fileio        loaders and savers                -> core song mixer drivers player
#   editing       editor and tracker core           -> core song mixer drivers player fileio
#   drivers/sdl   SDL audio driver                  -> core mixer drivers, SDL
#   gui           toolkit, every folder of it       -> (itself); SDL in gui/drivers/ only
#   interface     the tracker's screens and dialogs -> engine, gui
#   program       the tracker's main and event loop -> engine, drivers/sdl, gui, interface, SDL
#   fixtool       the command-line tool             -> engine
#   bench         benchmarks                        -> engine; the gui_ ones, which
#                                                      draw the tracker's windows on an
#                                                      SDL surface: also gui, interface, SDL
#
# The engine is core song mixer drivers player fileio editing. A source file in
# a folder without a rule fails too. tests/ is left out: a test program mixes
# the layers it sets up, and its link line says which libraries it may use.
# Folders holding a CMakeCache.txt are build trees and are skipped.
# Usage: include_layers.sh SOURCE_DIR
cd "${1:-.}" || exit 2

files=$(
	for top in */; do
		top=${top%/}
		case "$top" in
		tests) continue ;;
		esac
		[ -f "$top/CMakeCache.txt" ] && continue
		find "$top" -type f \( -name '*.cpp' -o -name '*.h' \)
	done | sort
)
[ -n "$files" ] || { echo "no source files under $(pwd)"; exit 2; }

report=$(awk '
function unit_of(path) {
	if (path ~ /^drivers\/sdl\//) return "drivers/sdl"
	if (path ~ /^gui\//) return "gui"
	if (path ~ /\//) return substr(path, 1, index(path, "/") - 1)
	return ""
}

# the path of an include written relative to the including file, from the root
function resolved(dir, path,   n, parts, out, i, k) {
	n = split(dir "/" path, parts, "/")
	k = 0
	for (i = 1; i <= n; i++) {
		if (parts[i] == "" || parts[i] == ".") continue
		if (parts[i] == "..") { if (k > 0) k--; else return "../" path; continue }
		out[++k] = parts[i]
	}
	path = ""
	for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
	return path
}

function may_include(unit, file, target) {
	if (!(unit in allowed) || target == unit) return 1
	if (target == "SDL")
		return unit == "drivers/sdl" || unit == "program" || \
			(unit == "gui" && file ~ /^gui\/drivers\//) || \
			(unit == "bench" && file ~ /^bench\/gui_[^\/]*$/)
	if (!(target in project)) return 1
	return index(" " allowed[unit] " ", " " target " ") > 0 || \
		(unit == "bench" && file ~ /^bench\/gui_[^\/]*$/ && (target == "gui" || target == "interface"))
}

BEGIN {
	engine = "core song mixer drivers player fileio editing"
	allowed["core"] = ""
	allowed["song"] = "core"
	allowed["mixer"] = "core"
	allowed["drivers"] = "core mixer"
	allowed["player"] = "core song mixer"
	allowed["fileio"] = "core song mixer drivers player"
	allowed["editing"] = "core song mixer drivers player fileio"
	allowed["drivers/sdl"] = "core mixer drivers"
	allowed["gui"] = ""
	allowed["interface"] = engine " gui"
	allowed["program"] = engine " drivers/sdl gui interface"
	allowed["fixtool"] = engine
	allowed["bench"] = engine
	for (u in allowed) project[u] = 1
	project["tests"] = 1
}

FNR == 1 {
	unit = unit_of(FILENAME)
	dir = FILENAME
	sub(/\/[^\/]*$/, "", dir)
	if (!(unit in allowed))
		printf "%s: no layer rule for the folder %s\n", FILENAME, unit
}

/^[ \t]*#[ \t]*include[ \t]*["<]/ {
	line = $0
	sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
	quoted = substr(line, 1, 1) == "\""
	close_mark = quoted ? "\"" : ">"
	path = substr(line, 2)
	end = index(path, close_mark)
	if (end == 0) next
	path = substr(path, 1, end - 1)
	if (quoted && path !~ /^\.\.?\//) {
		# a bare name is a header beside the file, or a header of SDL, found
		# through the include folder of SDL
		if (path !~ /\// && path !~ /^SDL[._]/) next
	} else if (quoted) {
		path = resolved(dir, path)
	}
	if (path ~ /^SDL(\/|[._])/)
		target = "SDL"
	else
		target = unit_of(path)
	if (target == "" || may_include(unit, FILENAME, target)) next
	printf "%s:%d: %s must not include %s\n", FILENAME, FNR, unit, path
}
' $files)

if [ -n "$report" ]; then
	echo "$report"
	exit 1
fi
echo "include layers ok"
