#!/usr/bin/env bash
# kestdiff's options against GNU diff: the ignore options on a table of lines, -q, -s, --label,
# --color, -N, standard input, binary files, -a, the exit statuses, and trouble: missing
# files, folders, bad options; endless and huge inputs, and input too large to hold.
# Usage: options_test.sh KESTDIFF WORKDIR SOURCE_ROOT VERSION
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
version="$4"

# The ignore options: A|B (printf formats)|options|status. Lines compare through the rules,
# the original lines are printed.
table=(
    "Hello\nx\n|hello\nx\n||1"
    "Hello\nx\n|hello\nx\n|-i|0"
    "Hello\nX\n|hello\nY\n|-i|1"
    "a  b\n|a b\n|-b|0"
    "a b\n|ab\n|-b|1"
    "a b\n|ab\n|-w|0"
    "a \t\n|a\n|-b|0"
    " a\n|a\n|-b|1"
    " a\n|a\n|-w|0"
    "a\r\nb\n|a\nb\n||1"
    "a\r\nb\n|a\nb\n|-b|0"
    "a\r\nb\r\n|a\nb\n|--strip-trailing-cr|0"
    "a\r\nB\r\n|a\nb\n|--strip-trailing-cr|1"
    "a\rb\n|a\nb\n|--strip-trailing-cr|1"
    "a\nb|a\nb\n||1"
    "a\nb|a\nb\n|-b|0"
    "a\n\nb\n|a\nb\n\n|-B|0"
    "a\n \nb\n|a\nb\n|-B|1"
    "a\n \nb\n|a\nb\n|-B -w|0"
    "a\n\nb\nc\n|a\nb\nC\n|-B|1"
    "A \n\nb\n|a\nb\n|-i -b -B|0"
)
for row in "${table[@]}"; do
    IFS='|' read -r left right opts status <<< "$row"
    printf "$left" > left.txt
    printf "$right" > right.txt
    # shellcheck disable=SC2086
    "$kestdiff" $opts left.txt right.txt > /dev/null
    got=$?
    [ "$got" -eq "$status" ] || fail "'$row': exit status $got, expected $status"
    for format in --normal -u -c -U1; do
        # shellcheck disable=SC2086
        same_as_diff "'$row' $format" $opts $format --label L --label R left.txt right.txt
    done
done

# -q, -s, labels and -N: messages as diff words them.
printf 'a\nb\n' > one
printf 'a\nc\n' > two
cp one one-again
same_as_diff "-q" -q one two
same_as_diff "-q equal" -q one one-again
same_as_diff "-s" -s one one-again
same_as_diff "-s -u" -s -u one one-again
same_as_diff "-q with labels" -q --label X --label Y one two
same_as_diff "-q -i" -q -i one two
same_as_diff "-u -N" -u -N one no-such-file
same_as_diff "--unified=1" --unified=1 one two
same_as_diff "-U 0" -U 0 one two
same_as_diff "bundled -uw" -uw one two

# --color: diff's escapes in every format, and nothing when not asked or not on a terminal.
printf 'a\nb\nc\nd' > colour.a
printf 'a\nB\nc\nd\ne\n' > colour.b
for format in --normal -u -c; do
    same_as_diff "--color=always $format" --color=always $format colour.a colour.b
done
"$kestdiff" --color colour.a colour.b > piped.txt
grep -q $'\033' piped.txt && fail "--color=auto coloured output that is not a terminal"
"$kestdiff" -u colour.a colour.b > piped.txt
grep -q $'\033' piped.txt && fail "colour without --color"

# Standard input.
"$kestdiff" -u - two < one > stdin.txt
[ $? -eq 1 ] && head -1 stdin.txt | grep -Eq $'^--- -\t[0-9]{4}-[0-9]{2}-[0-9]{2} ' ||
    fail "- as A: $(head -1 stdin.txt)"
"$kestdiff" -u one two | tail -n +3 > file.txt
tail -n +3 stdin.txt | cmp -s - file.txt || fail "- as A: hunks differ from the file's"
"$kestdiff" one - < two > stdin.txt
[ $? -eq 1 ] || fail "- as B: exit status"
"$kestdiff" one two > file.txt
cmp -s file.txt stdin.txt || fail "- as B: output differs from the file's"
"$kestdiff" - - < one > stdin.txt
[ $? -eq 0 ] && [ ! -s stdin.txt ] || fail "- - should compare standard input with itself"

# Binary files: NUL bytes make a file binary unless -a.
printf 'x\0y\n' > bin1
printf 'x\0z\n' > bin2
cp bin1 bin1-again
same_as_diff "binary" bin1 bin2
same_as_diff "binary -u" -u bin1 bin2
same_as_diff "binary equal" bin1 bin1-again
same_as_diff "binary -q" -q bin1 bin2
same_as_diff "binary against text" bin1 one
same_as_diff "binary -s" -s bin1 bin1-again
same_as_diff "-a" -a bin1 bin2
same_as_diff "-a -u" -a -u --label A --label B bin1 bin2

mkdir -p folder
check_trouble "missing file" "^kestdiff: no-such-file: No such file or directory$" one no-such-file
check_trouble "both missing with -N" "no-such-file" -N no-such-file no-such-file-either
# A folder and a file: the file against the one of its name in the folder, as diff compares.
check_trouble "folder and file" "^kestdiff: folder/one: No such file or directory$" folder one
check_trouble "no operand" "^kestdiff: missing operand after 'kestdiff'$"
check_trouble "one operand" "^kestdiff: missing operand after 'one'$" one
check_trouble "three operands" "^kestdiff: extra operand 'three'$" one two three
check_trouble "unknown option" "unrecognized option '--bogus'" --bogus one two
check_trouble "unknown short option" "invalid option -- 'j'" -j one two
check_trouble "bad context" "invalid context length 'x'" -U x one two
check_trouble "bad colour" "--color" --color=sometimes one two
# Binary is decided from the first buffer, as diff does: a NUL byte further on leaves a text.
{ head -c 5000 /dev/zero | tr '\0' 'a'; printf '\0b\n'; } > late-nul
same_as_diff "NUL after the first buffer" late-nul one
same_as_diff "NUL after the first buffer, -q" -q late-nul one

# Endless and huge inputs: binary from the first buffer, compared as they are read, so the answer
# comes at once and in little memory. Each case runs under `timeout 5` with its peak memory
# measured; outside a sanitizer build the address space is also limited, so that a kestdiff that
# read them whole would stop at the limit rather than fill the machine's memory. AddressSanitizer
# reserves more address space at start than any such limit allows, so a sanitizer build skips the
# cases that need the limit. (ldd's output is read whole first: with pipefail, grep -q leaving
# early could fail the pipe.)
linked=$(ldd "$kestdiff" 2>/dev/null || true)
sanitized=false
grep -q libasan <<<"$linked" && sanitized=true
limit_kb=2000000
$sanitized && limit_kb=unlimited
# Runs kestdiff with standard input from $input; sets status and peak_kb.
bounded_run() {
    local input="$1"
    shift
    (ulimit -v "$limit_kb" && exec timeout 5 /usr/bin/time -f %M -o peak.txt "$kestdiff" "$@") \
        < "$input" > out.txt 2> err.txt
    status=$?
    peak_kb=$(tail -1 peak.txt 2>/dev/null)
    [[ "$peak_kb" =~ ^[0-9]+$ ]] || peak_kb=0
}
truncate -s 4G sparse-4g
for row in "/dev/zero one|Binary files /dev/zero and one differ" \
    "one /dev/zero|Binary files one and /dev/zero differ" \
    "/dev/urandom one|Binary files /dev/urandom and one differ" \
    "- one|Binary files - and one differ" \
    "-q /dev/zero one|Files /dev/zero and one differ" \
    "sparse-4g one|Binary files sparse-4g and one differ" \
    "-q sparse-4g one|Files sparse-4g and one differ" \
    "-u sparse-4g sparse-4g|"; do
    IFS='|' read -r args expected <<< "$row"
    # shellcheck disable=SC2086
    bounded_run /dev/zero $args
    want=1
    [ -z "$expected" ] && want=0
    [ "$status" -eq "$want" ] && [ "$(cat out.txt)" = "$expected" ] && [ ! -s err.txt ] ||
        fail "$args: exit status $status, output '$(head -c 200 out.txt)$(head -c 200 err.txt)'"
    [ "$peak_kb" -lt 200000 ] || fail "$args: took $peak_kb KB"
done
# Standard input twice is one file, equal to itself, and not read.
bounded_run /dev/zero - -
[ "$status" -eq 0 ] && [ ! -s out.txt ] || fail "- - from /dev/zero: exit status $status"

# Compared as text, an endless input cannot be held: it stops at the memory budget with a
# message (the budget follows the address-space limit here, so this takes a moment).
if $sanitized; then
    echo "skipped: the memory-limit cases (kestdiff is built with AddressSanitizer)"
else
    limit_kb=300000
    for row in "/dev/zero|-a /dev/zero one|/dev/zero" "/dev/zero|-a --records /dev/zero one|/dev/zero" \
        "/dev/zero|-a one /dev/zero|/dev/zero" "sparse-4g|-a - one|-"; do
        IFS='|' read -r input args name <<< "$row"
        # shellcheck disable=SC2086
        bounded_run "$input" $args
        [ "$status" -eq 2 ] && [ ! -s out.txt ] &&
            grep -Eq "^kestdiff: $name: too large to compare: it would take more than [0-9]+ MiB of memory\$" \
                err.txt || fail "$args < $input: exit status $status, message '$(head -c 200 err.txt)'"
    done
    # An endless pipe of short lines: the lines count, not only the bytes.
    yes | (ulimit -v 300000 && exec timeout 5 "$kestdiff" - one) > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 2 ] && grep -q '^kestdiff: -: too large to compare' err.txt ||
        fail "yes | kestdiff - one: exit status $status, message '$(head -c 200 err.txt)'"
    # Many lines in a file that fits: refused before the line table runs out of memory.
    head -c 30000000 /dev/zero | tr '\0' '\n' > many-lines
    (ulimit -v 200000 && exec "$kestdiff" many-lines one) > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 2 ] && grep -q '^kestdiff: many-lines: too large to compare' err.txt ||
        fail "many lines: exit status $status, message '$(head -c 200 err.txt)'"
fi

# --records keeps the window's line model: CR, LF and CR LF end lines, a final ending starts
# one more line.
printf 'one\r\ntwo\r\n' > crlf
printf 'one\ntwo\n' > lf
printf 'one\ntwo' > open
"$kestdiff" --records lf open > out.txt
[ $? -eq 1 ] && [ "$(cat out.txt)" = "2 2 2 -1" ] || fail "--records: got '$(cat out.txt)'"
"$kestdiff" --records crlf lf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--records on equal texts should print nothing"
printf 'a\rb\r\nc' > mixed
printf 'a\nx\nc' > other
"$kestdiff" --records mixed other > out.txt
[ "$(cat out.txt)" = "1 1 1 1" ] || fail "--records with mixed endings: got '$(cat out.txt)'"
# --any-line-ending: the same rule for the diff formats; lines are printed with their bytes.
"$kestdiff" crlf lf > /dev/null
[ $? -eq 1 ] || fail "CR LF and LF lines should differ by default"
"$kestdiff" --any-line-ending crlf lf > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--any-line-ending: CR LF and LF should compare equal"
printf 'a\rb\r' > endcr
printf 'a\nc\n' > endlf
"$kestdiff" --any-line-ending endcr endlf > out.txt
printf '2c2\n< b\r\n---\n> c\n' | cmp -s - out.txt ||
    fail "--any-line-ending: got $(od -An -c out.txt)"

# --stats describes the run on standard error and leaves the output as it is.
"$kestdiff" lf open > plain.txt
"$kestdiff" --stats lf open > out.txt 2> err.txt
[ $? -eq 1 ] && cmp -s plain.txt out.txt &&
    grep -Eq '^kestdiff: lines=2/2 middle=.* pairs=[0-9]+ path=(thresholds|bitrows|none) ' \
        err.txt ||
    fail "--stats: got '$(cat err.txt)'"

"$kestdiff" --help > out.txt
[ $? -eq 0 ] && grep -q 'Usage: kestdiff' out.txt || fail "--help"
[ "$("$kestdiff" --version)" = "kestdiff $version" ] || fail "--version"
finish
