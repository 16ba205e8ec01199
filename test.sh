#!/usr/bin/env bash
# Installs what is missing, builds the tests with ASan and UBSan into
# build-test/ and runs the whole suite.
set -e
cd "$(dirname "$0")"
# The full run: tests whose inputs are missing (SDL 1.2, the module corpus in
# ../shared/modules) fail instead of being skipped.
export PLUMO_FULL_RUN=1
./deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DPLUMO_TESTS=ON -DPLUMO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-test -j"${JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan_suppressions.txt":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# As root, the tests that need a permission refused run as an unprivileged
# user (tests/unprivileged.sh), who must be able to read the test programs.
if [ "$(id -u)" = 0 ]; then
  chmod -R o+rX build-test
fi
cd build-test
# the window tests need an X display; everything else runs headless. The
# server must not reset when its last client leaves: a window opened at that
# moment would be refused.
RUN=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  RUN=(xvfb-run -a -s "-screen 0 1024x768x24 -noreset")
fi
"${RUN[@]}" ctest -j"${JOBS:-$(nproc)}" --output-on-failure --timeout 600

# ThreadSanitizer: the audio thread against the screen, in a build of its
# own (build-tsan/); fails on any report in the project's code.
cd ..
"${RUN[@]}" tests/tsan/tsan_check.sh
