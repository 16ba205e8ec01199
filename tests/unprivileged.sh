#!/bin/sh
# Runs the tests of a test program that need a permission to be refused:
# as an unprivileged user (PLUMO_UNPRIVILEGED_USER, default nobody) when run
# as root, who enters and reads every folder; as the current user otherwise.
# Fails when a test fails, is skipped, or the filter names none.
#
#   unprivileged.sh TEST_PROGRAM GTEST_FILTER
set -u
usage="usage: unprivileged.sh TEST_PROGRAM GTEST_FILTER"
program=${1:?$usage}
filter=${2:?$usage}
case $program in
  /*) ;;
  *) program=$(pwd)/$program ;;
esac

if [ "$(id -u)" = 0 ]; then
  user=${PLUMO_UNPRIVILEGED_USER:-nobody}
  group=$(id -gn "$user") || { echo "no user $user" >&2; exit 1; }
  # the user's temporary folders go below a folder of its own in /tmp
  work=$(mktemp -d /tmp/plumo_unprivileged_XXXXXX) || exit 1
  chown "$user" "$work"
  as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }
  if ! as_user test -x "$program"; then
    echo "$user cannot run $program: every folder on its way must be readable and executable by others" >&2
    rm -rf "$work"
    exit 1
  fi
else
  work=$(mktemp -d) || exit 1
  as_user() { "$@"; }
fi
trap 'rm -rf "$work"' EXIT

cd "$work" || exit 1
out=$(TMPDIR="$work" as_user "$program" --gtest_filter="$filter" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || exit "$status"
if printf '%s\n' "$out" | grep -q '^\[  SKIPPED \]'; then
  echo "a test was skipped" >&2
  exit 1
fi
if ! printf '%s\n' "$out" | grep -q '^\[  PASSED  \] [1-9]'; then
  echo "the filter names no test: $filter" >&2
  exit 1
fi
