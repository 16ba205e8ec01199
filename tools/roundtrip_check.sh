#!/usr/bin/env bash
# Rewrites every IT and XM module of the shared corpus with a release build of
# plumofix_hw and asks two independent players whether each song survived
# (../shared/tools/roundtrip-check). Needs the Debian packages openmpt123 and
# xmp; not part of ./test.sh.
#   tools/roundtrip_check.sh [FILE_OR_FOLDER...]   (default: the corpus)
set -e
cd "$(dirname "$0")/.."
CHECK=../shared/tools/roundtrip-check
MODULES=../shared/modules
if [ ! -x "$CHECK" ]; then
	echo "$CHECK is missing" >&2
	exit 2
fi
for need in openmpt123 xmp; do
	command -v "$need" >/dev/null || { echo "$need is missing: apt-get install -y openmpt123 xmp" >&2; exit 2; }
done
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"${JOBS:-4}" --target plumofix_hw >/dev/null
if [ $# -eq 0 ]; then
	set -- "$MODULES/it" "$MODULES/xm"
fi
exec "$CHECK" build/plumofix_hw "$@"
