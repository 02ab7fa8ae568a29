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
