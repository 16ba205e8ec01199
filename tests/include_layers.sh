#!/bin/sh
# Fails when an engine folder includes a header of a folder above it (or of a
# folder beside it that it must not know). The engine folders, bottom up:
#
#   core     engine reports, memory-pool wrapper, audio lock, sample store
#   song     song model                        -> core
#   mixer    mixers and the pool sample store  -> core
#   drivers  file access, pool, sound output   -> core mixer
#   player   playback of a song on a mixer     -> core song mixer
#   fileio   loaders and savers                -> core song mixer drivers player
#   editing  editor and tracker core           -> core song mixer drivers player fileio
#
# The toolkit (gui/) includes only itself. The engine may use the SDL-free
# toolkit parts that are built into it (gui/string/, gui/base/keyboard.h,
# gui/base/regular_file.h).
# Usage: include_layers.sh SOURCE_DIR
cd "${1:-.}" || exit 2

allowed() {
	case "$1" in
	core) echo "" ;;
	song) echo "core" ;;
	mixer) echo "core" ;;
	drivers) echo "core mixer" ;;
	player) echo "core song mixer" ;;
	fileio) echo "core song mixer drivers player" ;;
	editing) echo "core song mixer drivers player fileio" ;;
	esac
}

report=$(
for dir in core song mixer drivers player fileio editing gui; do
	[ -d "$dir" ] || continue
	ok=" $dir $(allowed "$dir") "
	for file in $(find "$dir" -name '*.cpp' -o -name '*.h' | sort); do
		grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r line; do
			path=$(echo "$line" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
			case "$path" in
			*/*) top=${path%%/*} ;;
			*) continue ;;
			esac
			case "$ok" in
			*" $top "*) continue ;;
			esac
			if [ "$dir" != gui ] && [ "$top" = gui ]; then
				case "$path" in
				gui/string/* | gui/base/keyboard.h | gui/base/regular_file.h) continue ;;
				esac
			fi
			echo "$file:${line%%:*}: $dir must not include $path"
		done
	done
done
)
if [ -n "$report" ]; then
	echo "$report"
	exit 1
fi
echo "include layers ok"
