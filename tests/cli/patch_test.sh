#!/usr/bin/env bash
# kestdiff against patch and GNU diff on a table of pairs: in the normal, unified and context
# formats, patch applied to A with the output gives B byte for byte; where the normal format
# equals diff --minimal's (the engine found the same hunks) the unified and context outputs
# equal diff's byte for byte, headers included.
# Usage: patch_test.sh KESTDIFF WORKDIR SOURCE_ROOT
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
root="$3"
pairs=0
same_as_diff=0

# Checks one pair of files; extra options go to both kestdiff and diff.
check_pair() {
    local a="$1" b="$2" name="$3"
    shift 3
    pairs=$((pairs + 1))
    local expected=1
    if cmp -s "$a" "$b"; then expected=0; fi
    local format
    for format in --normal -u -c -U0 -C1; do
        "$kestdiff" "$format" "$@" "$a" "$b" > out.diff 2> err.txt
        local status=$?
        if [ "$status" -ne "$expected" ]; then
            fail "$name $format: exit status $status, expected $expected: $(cat err.txt)"
            continue
        fi
        cp "$a" patched
        if ! patch -s -f patched out.diff > patch.log 2>&1; then
            fail "$name $format: patch rejected the output: $(head -c 300 patch.log)"
        elif ! cmp -s patched "$b"; then
            fail "$name $format: patch did not reproduce B"
        fi
    done
    diff --minimal "$@" "$a" "$b" > theirs.diff
    "$kestdiff" "$@" "$a" "$b" > ours.diff
    if cmp -s ours.diff theirs.diff; then
        same_as_diff=$((same_as_diff + 1))
        for format in -u -c -U0 -C1 -U5; do
            diff --minimal "$format" "$@" "$a" "$b" > theirs.diff
            "$kestdiff" "$format" "$@" "$a" "$b" > ours.diff
            cmp -s ours.diff theirs.diff || fail "$name $format: output differs from diff's"
        done
    fi
}

# Pairs A|B (printf formats): line endings of every kind, stray CRs, last lines without an
# ending, empty files.
table=(
    "lf|a\nb\nc\n|a\nB\nc\nd\n"
    "crlf|a\r\nb\r\nc\r\n|a\r\nB\r\nc\r\nd\r\n"
    "cr|a\rb\rc\r|a\rB\rc\rd\r"
    "mixed|a\r\nb\nc\rd\n|a\nb\r\nc\rD\r\n"
    "lf to crlf|a\nb\nc\n|a\r\nb\r\nc\r\n"
    "stray cr|a\nb\rc\nd\n|a\nbc\nd\n"
    "crlf no final newline|a\r\nb\r\n|a\r\nb"
    "no final newline|a\nb\nc|a\nb\nc\n"
    "no final newline either|a\nb\nc|a\nb\nd"
    "final cr|a\nb\r|a\nb\n"
    "one line each|x|y"
    "empty a||x\ny\n"
    "empty b|x\ny\n|"
    "empty both||"
    "blank lines|\n\n\n|\n"
    "equal|a\nb\n|a\nb\n"
    "far apart|a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n|A\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nM\n"
    "near|a\nb\nc\nd\ne\nf\ng\nh\n|A\nb\nc\nd\ne\nf\ng\nH\n"
    "markers|< x\n> y\n---\n|> y\n< x\n\\\\ z\n"
)
for row in "${table[@]}"; do
    IFS='|' read -r name left right <<< "$row"
    printf "$left" > pair.a
    printf "$right" > pair.b
    check_pair pair.a pair.b "$name"
done

# A missing side with -N: the diff creates or empties the file.
printf 'x\r\ny\n' > present
printf '' > empty
for format in --normal -u -c; do
    "$kestdiff" -N "$format" no-such-file present > out.diff
    [ $? -eq 1 ] || fail "-N $format: exit status"
    cp empty patched && patch -s -f patched out.diff > patch.log 2>&1 && cmp -s patched present ||
        fail "-N $format: patch did not create B: $(head -c 200 patch.log)"
    "$kestdiff" -N "$format" present no-such-file > out.diff
    cp present patched && patch -s -f patched out.diff > patch.log 2>&1
    [ ! -s patched ] || fail "-N $format: patch did not empty A"
done
"$kestdiff" -N -u no-such-file present | head -1 > header.txt
[ "$(cat header.txt)" = $'--- no-such-file\t1970-01-01 00:00:00.000000000 +0000' ] ||
    fail "-N: missing file header: $(cat header.txt)"

# Random pairs from small alphabets with blank lines, stray CRs and unterminated last lines.
RANDOM=2024
words=("" "a" "b" "c" "a" "" "a"$'\r' "b"$'\r')
for n in $(seq 1 40); do
    for side in a b; do
        text=""
        for ((line = RANDOM % 30; line > 0; line--)); do
            text+="${words[RANDOM % (3 + n % 6)]}"$'\n'
        done
        if [ $((RANDOM % 4)) -eq 0 ] && [ -n "$text" ]; then
            text+="tail"
        fi
        printf '%s' "$text" > "random.$side"
    done
    check_pair random.a random.b "random pair $n"
done

# Real text: the project's own sources against edited copies of themselves.
for src in "$root"/src/engine/*.cpp; do
    awk 'NR % 7 == 3 { next } NR % 11 == 5 { print "// inserted"; } { print }' "$src" > edited
    check_pair "$src" edited "$(basename "$src") edited"
done

echo "$pairs pairs, $same_as_diff with diff's hunks"
[ "$same_as_diff" -ge $((pairs / 2)) ] || fail "too few pairs where the hunks equal diff's"
finish
