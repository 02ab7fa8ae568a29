#!/usr/bin/env bash
# Runs kestdiff on pairs of files and checks that
#  - patch applied to A with its output gives B, byte for byte;
#  - it reports as many changed lines ("<" plus ">") as diff --minimal;
#  - its exit status is 0 for equal files, 1 for different ones, 2 for trouble.
# Usage: kestdiff_test.sh KESTDIFF WORKDIR VERSION SOURCE_ROOT
set -uo pipefail
kestdiff="$(realpath "$1")"
work="$2"
version="$3"
root="$4"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
failures=0
pairs=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Checks one pair of files with LF line endings.
check_pair() {
    local a="$1" b="$2" name="$3"
    pairs=$((pairs + 1))
    "$kestdiff" "$a" "$b" > out.diff 2> err.txt
    local status=$?
    local expected=1
    if cmp -s "$a" "$b"; then expected=0; fi
    if [ "$status" -ne "$expected" ]; then
        fail "$name: exit status $status, expected $expected"
        return
    fi
    if ! patch -s -f -o patched "$a" out.diff > patch.log 2>&1; then
        fail "$name: patch rejected the output: $(head -c 300 patch.log)"
        return
    fi
    if ! cmp -s patched "$b"; then
        fail "$name: patch did not reproduce B"
        return
    fi
    local ours theirs
    ours=$(grep -c '^[<>]' out.diff)
    theirs=$(diff --minimal "$a" "$b" | grep -c '^[<>]')
    if [ "$ours" -ne "$theirs" ]; then
        fail "$name: $ours changed lines, diff --minimal has $theirs"
    fi
}

# Crafted pairs: final line endings, empty files, blank lines.
crafted=(
    "a\nb\nc\n|a\nb\nc\n"
    "a\nb\nc|a\nb\nc\n"
    "a\nb\nc\n|a\nb\nc"
    "a\nb\nc|a\nb\nd"
    "a\nb|a\nb\nc"
    "a\nb\nc|a\nb"
    "|"
    "|x\ny\n"
    "x\ny\n|"
    "|x"
    "x|"
    "\n\n\n|\n"
    "a\nb\nc\ne\nh\nj\nl\nm\nn\np\n|b\nc\nd\ne\nf\nj\nk\nl\nm\nr\ns\nt\n"
    "same\nsame\nsame\n\nsame\ndel\n\ndel\n|ins\n\nsame\nsame\nsame\n\nsame\n"
    "< x\n> y\n---\n|> y\n< x\n\\\\ z\n"
)
n=0
for pair in "${crafted[@]}"; do
    n=$((n + 1))
    printf "${pair%%|*}" > "crafted$n.a"
    printf "${pair#*|}" > "crafted$n.b"
    check_pair "crafted$n.a" "crafted$n.b" "crafted pair $n"
done

# Random pairs from small alphabets with blank lines, some without a final line ending.
RANDOM=2024
words=("" "a" "b" "c" "a" "")
for n in $(seq 1 50); do
    for side in a b; do
        text=""
        for ((line = RANDOM % 40; line > 0; line--)); do
            text+="${words[RANDOM % (2 + n % 5)]}"$'\n'
        done
        if [ $((RANDOM % 4)) -eq 0 ] && [ -n "$text" ]; then
            text+="tail"
        fi
        printf '%s' "$text" > "random.$side"
    done
    check_pair random.a random.b "random pair $n"
done

# Real text: the project's own sources compared with each other and with edited copies.
sources=("$root"/src/engine/*.cpp "$root"/src/cli/*.cpp)
for ((i = 0; i + 1 < ${#sources[@]}; i++)); do
    check_pair "${sources[i]}" "${sources[i + 1]}" "$(basename "${sources[i]}") vs next"
done
for src in "${sources[@]}"; do
    awk 'NR % 7 == 3 { next } NR % 11 == 5 { print "// inserted"; } { print }' "$src" > edited
    check_pair "$src" edited "$(basename "$src") edited"
done

# Line endings: CR LF and LF compare equal; --records uses the window's line model.
printf 'one\r\ntwo\r\n' > crlf
printf 'one\ntwo\n' > lf
printf 'one\ntwo' > open
"$kestdiff" crlf lf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "CR LF and LF files should compare equal"
"$kestdiff" --records lf open > out.txt
[ $? -eq 1 ] && [ "$(cat out.txt)" = "2 2 2 -1" ] || fail "--records: got '$(cat out.txt)'"
"$kestdiff" --records crlf lf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--records on equal texts should print nothing"
printf 'a\rb\r\nc' > mixed
printf 'a\nx\nc' > other
"$kestdiff" --records mixed other > out.txt
[ "$(cat out.txt)" = "1 1 1 1" ] || fail "--records with mixed endings: got '$(cat out.txt)'"

# A lone CR at the very end ends the last line, as LF and CR LF do.
printf 'a\rb\r' > endcr
printf 'a\nb\n' > endlf
"$kestdiff" endcr endlf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "a final CR should end the last line"
"$kestdiff" --records endcr endlf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--records with a final CR: got '$(cat out.txt)'"

# --stats describes the run on standard error and leaves the output as it is.
"$kestdiff" lf open > plain.txt
"$kestdiff" --stats lf open > out.txt 2> err.txt
[ $? -eq 1 ] && cmp -s plain.txt out.txt &&
    grep -Eq '^kestdiff: lines=2/2 middle=.* pairs=[0-9]+ path=(thresholds|bitrows|none) ' err.txt ||
    fail "--stats: got '$(cat err.txt)'"

# Trouble: missing file, folder, wrong arguments.
"$kestdiff" lf missing-file > out.txt 2> err.txt
[ $? -eq 2 ] && grep -q 'missing-file' err.txt && [ "$(wc -l < err.txt)" -eq 1 ] ||
    fail "missing file: status or message wrong: $(cat err.txt)"
mkdir -p folder
"$kestdiff" folder lf > out.txt 2> err.txt
[ $? -eq 2 ] && grep -q 'folder' err.txt && [ "$(wc -l < err.txt)" -eq 1 ] ||
    fail "folder: status or message wrong: $(cat err.txt)"
"$kestdiff" lf > /dev/null 2>&1
[ $? -eq 2 ] || fail "one file argument should be trouble"
"$kestdiff" --bogus lf lf > /dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option should be trouble"
"$kestdiff" --help > out.txt
[ $? -eq 0 ] && grep -q 'Usage: kestdiff' out.txt || fail "--help"
[ "$("$kestdiff" --version)" = "kestdiff $version" ] || fail "--version"

echo "$pairs pairs checked, $failures failures"
[ "$failures" -eq 0 ]
