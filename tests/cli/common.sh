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

# kestdiff and diff with the same arguments: the same exit status and the same output.
# Usage: same_as_diff NAME ARGUMENTS...
same_as_diff() {
    local name="$1"
    shift
    "$kestdiff" "$@" > ours.txt 2> ours.err
    local ours=$?
    diff "$@" > theirs.txt 2> theirs.err
    local theirs=$?
    [ "$ours" -eq "$theirs" ] || fail "$name: exit status $ours, diff gives $theirs"
    cmp -s ours.txt theirs.txt ||
        fail "$name: output differs from diff's: $(diff -a ours.txt theirs.txt | head -8)"
}

# The same, and the same messages too, kestdiff's name in them read as diff's.
same_as_diff_with_messages() {
    same_as_diff "$@"
    sed -i 's/^kestdiff:/diff:/' ours.err
    cmp -s ours.err theirs.err ||
        fail "$1: messages differ from diff's: $(diff -a ours.err theirs.err | head -5)"
}
