# Shared by the kestdiff test scripts: the program under test, a fresh work folder, and the
# failure count. Usage: source common.sh KESTDIFF WORKDIR
kestdiff="$(realpath "$1")"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
export TZ=UTC LC_ALL=C
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    echo "$failures failures"
    [ "$failures" -eq 0 ]
}

# Trouble: exit 2, a message matching the pattern, nothing on standard output.
# Usage: check_trouble NAME PATTERN KESTDIFF_ARGUMENTS...
check_trouble() {
    local name="$1" pattern="$2"
    shift 2
    "$kestdiff" "$@" > out.txt 2> err.txt
    local status=$?
    [ "$status" -eq 2 ] || fail "$name: exit status $status, expected 2"
    grep -q -- "$pattern" err.txt || fail "$name: message '$(cat err.txt)' lacks '$pattern'"
    [ ! -s out.txt ] || fail "$name: wrote to standard output"
}
