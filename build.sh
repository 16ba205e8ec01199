#!/usr/bin/env bash
# Installs what is missing, builds everything in Release into build/.
set -e
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
echo
echo "Built. Run:"
[ -x build/plumofix_hw ] && echo "  build/plumofix_hw [flags] file.it|file.xm"
[ -x build/plumotracker ] && echo "  build/plumotracker [song]"
exit 0
