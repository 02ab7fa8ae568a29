#!/usr/bin/env bash
# Runs a test program as a user other than root, so that file permissions apply to it: as
# "nobody" through setpriv when started by root, as it is otherwise.
# The build folder may lie where that user cannot enter (a 0700 home, a mktemp -d folder), so the
# program runs from a copy in a folder every user can reach; without one the test is skipped.
# Usage: as_other_user.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  export HOME="${TMPDIR:-/tmp}"
  place="$(mktemp -d /tmp/tandor-as-other-XXXXXX)"
  trap 'rm -rf "$place"' EXIT
  chmod 755 "$place"
  cp "$1" "$place/"
  program="$place/$(basename "$1")"
  shift
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$program"; then
    echo "SKIP: no folder that the user nobody can enter to run the test from" >&2
    exit 0
  fi
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$program" "$@" || status=$?
  exit "$status"
fi
exec "$@"
