#!/usr/bin/env bash
# Runs a test program as a user other than root, so that file permissions apply to it: as
# "nobody" through setpriv when started by root, as it is otherwise.
# Usage: as_other_user.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  export HOME="${TMPDIR:-/tmp}"
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
fi
exec "$@"
