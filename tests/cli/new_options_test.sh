#!/usr/bin/env bash
# The options kestdiff shares with diff beyond the formats: -I, -p, -F, -Z, -E, -t, -T,
# --tabsize, --suppress-blank-empty and the ones only accepted, on a table of small files whose
# outputs were worked out by hand; and the faults of reading and writing: a closed standard
# input, a size that lies, a full output, names that need quoting, conflicting styles.
# Usage: new_options_test.sh KESTDIFF WORKDIR
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"

# options;A;B;status;output (A, B and the output are printf formats; files are labelled A, B).
table=(
    # -I: a change is left out only when all its lines, on both sides, match.
    "-I ^#|a\n#x\nb\n|a\n#y\nb\n|0|"
    "-I ^#|a\n#x\nb\n|a\nc\nb\n|1|2c2\n< #x\n---\n> c\n"
    "-I a -I b|a\nb\nc\n|c\n|0|"
    "-I ^#|#a\n|#b|0|"
    "-B -I ^#|x\n\n#c\ny\n|x\ny\n|0|"
    "-I [0-9]|x\n1\ny\nz\n|x\ny\n2\n|1|4c3\n< z\n---\n> 2\n"
    # A shown change brings the ignorable one in its context along.
    "-U1 -I ^#|1\n2\n#x\n4\n|1\nX\n#y\n4\n|1|--- A\n+++ B\n@@ -1,4 +1,4 @@\n 1\n-2\n-#x\n+X\n+#y\n 4\n"
    # -p and -F: the last matching line before the hunk, trimmed, its first 40 bytes.
    "-U1 -p|int f(void)\n{\n  a;\n  b;\n}\n|int f(void)\n{\n  a;\n  c;\n}\n|1|--- A\n+++ B\n@@ -3,3 +3,3 @@ int f(void)\n   a;\n-  b;\n+  c;\n }\n"
    "-U0 -F ^def|def a():\n    x\n    y\n|def a():\n    x\n    z\n|1|--- A\n+++ B\n@@ -3 +3 @@ def a():\n-    y\n+    z\n"
    "-C0 -F x|  x   \t\n1\n|  x   \t\n2\n|1|*** A\n--- B\n*************** x\n*** 2 ****\n! 1\n--- 2 ----\n! 2\n"
    "-U0 -F ^L|L0123456789012345678901234567890123456789XYZ\n1\n|L0123456789012345678901234567890123456789XYZ\n2\n|1|--- A\n+++ B\n@@ -2 +2 @@ L012345678901234567890123456789012345678\n-1\n+2\n"
    "-p|f\n1\n|f\n2\n|1|*** A\n--- B\n***************\n*** 1,2 ****\n  f\n! 1\n--- 1,2 ----\n  f\n! 2\n"
    "-p --normal|f\n1\n|f\n2\n|1|2c2\n< 1\n---\n> 2\n"
    "-F f|f\n1\n|f\n2\n|1|2c2\n< 1\n---\n> 2\n"
    # -Z: white space at the ends, a CR too; a last line without LF then matches.
    "-Z|a \nb\t\n|a\nb\n|0|"
    "-Z|a\r\n|a\n|0|"
    "-Z|a|a\n|0|"
    "-Z| a\n|a\n|1|1c1\n<  a\n---\n> a\n"
    # -E: tabs against the spaces to the same tab stop.
    "-E| \tx\n|\tx\n|0|"
    "-E|\tx\n|        x\n|0|"
    "-E|a\tb\n|a  b\n|1|1c1\n< a\tb\n---\n> a  b\n"
    "-E --tabsize=4|ab\tc\n|ab  c\n|0|"
    "-E -i|\tX\n|        x\n|0|"
    "-E -Z|\tx\t\n|        x\n|1|1c1\n< \tx\t\n---\n>         x\n"
    # -t, -T, --suppress-blank-empty: how the lines are laid out.
    "-t|a\tb\n|a\tB\n|1|1c1\n< a       b\n---\n> a       B\n"
    "-t --tabsize=3|ab\b\tz\n|x\n|1|1c1\n< ab\b  z\n---\n> x\n"
    "-t|q\rw\te\n|x\n|1|1c1\n< q\r< w       e\n---\n> x\n"
    "-T|a\n\nb\n|a\n\nc\n|1|3c3\n<\tb\n---\n>\tc\n"
    "-T -U1|a\n\nb\n|a\n\nc\n|1|--- A\n+++ B\n@@ -2,2 +2,2 @@\n\t\n-\tb\n+\tc\n"
    "-T -C1|a\n\nb\n|a\n\nc\n|1|*** A\n--- B\n***************\n*** 2,3 ****\n \t\n!\tb\n--- 2,3 ----\n \t\n!\tc\n"
    "--suppress-blank-empty -U1|a\n\nb\n|a\n\nc\n\n|1|--- A\n+++ B\n@@ -2,2 +2,3 @@\n\n-b\n+c\n+\n"
    "--suppress-blank-empty -C1|\nb\n|\nc\n|1|*** A\n--- B\n***************\n*** 1,2 ****\n\n! b\n--- 1,2 ----\n\n! c\n"
    "--suppress-blank-empty -T|b\n|\n|1|1c1\n<\tb\n---\n>\n"
    # Accepted for diff's sake, without effect.
    "-d|a\n|b\n|1|1c1\n< a\n---\n> b\n"
    "--speed-large-files -H --horizon-lines=2|a\n|b\n|1|1c1\n< a\n---\n> b\n"
    "-U 100000000000000000000|a\n|b\n|1|--- A\n+++ B\n@@ -1 +1 @@\n-a\n+b\n"
    "-u -U0|1\n2\n3\n4\n5\n|1\n2\nX\n4\n5\n|1|--- A\n+++ B\n@@ -1,5 +1,5 @@\n 1\n 2\n-3\n+X\n 4\n 5\n"
)
for row in "${table[@]}"; do
    IFS='|' read -r opts left right status expected <<< "$row"
    printf -- "$left" > left.txt
    printf -- "$right" > right.txt
    printf -- "$expected" > expected.txt
    # shellcheck disable=SC2086
    "$kestdiff" $opts --label A --label B left.txt right.txt > out.txt 2> err.txt
    got=$?
    [ "$got" -eq "$status" ] || fail "'$row': exit status $got, expected $status $(cat err.txt)"
    cmp -s out.txt expected.txt || fail "'$row': got $(od -An -c out.txt | head -8)"
done

# -q and -s compare under the rules too, -I's included.
printf 'a\n#x\n' > quiet.a
printf 'a\n#y\n' > quiet.b
for opts in "-q -I ^#" "-s -I ^#"; do
    # shellcheck disable=SC2086
    "$kestdiff" $opts quiet.a quiet.b > out.txt
    status=$?
    expected=""
    [ "$opts" = "-s -I ^#" ] && expected="Files quiet.a and quiet.b are identical"
    [ "$status" -eq 0 ] && [ "$(cat out.txt)" = "$expected" ] || fail "$opts: $status '$(cat out.txt)'"
done

# --records compares under the rules and leaves out what -B and -I leave out.
printf 'a b\nX\n\n' > rules.a
printf 'a  b\nx\n' > rules.b
"$kestdiff" --records -i -b -B rules.a rules.b > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--records -i -b -B: got '$(cat out.txt)'"
"$kestdiff" --records -i rules.a rules.b > out.txt
[ $? -eq 1 ] && [ "$(wc -l < out.txt)" -eq 2 ] && [ "$(head -1 out.txt)" = "0 0 0 0" ] ||
    fail "--records -i: got '$(cat out.txt)'"
printf 'x\n#a\ny\n' > comment.a
printf 'x\n#b\ny\n' > comment.b
"$kestdiff" --records -I '^#' comment.a comment.b > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--records -I: got '$(cat out.txt)'"

# Trouble, worded as diff words it (check_trouble).
printf 'a\n' > one
printf 'b\n' > two
for styles in "-u -c" "-u --normal" "-c -U 2" "--normal -C1" "-u --records"; do
    # shellcheck disable=SC2086
    check_trouble "$styles" "^kestdiff: conflicting output style options$" $styles one two
done
check_trouble "bad -I" '^kestdiff: a\\(: Unmatched ( or \\($' -I 'a\(' one two
check_trouble "bad -F" '^kestdiff: \[: ' -F '[' one two
check_trouble "bad pattern before a missing file" '^kestdiff: \[: ' -I '[' no-such-file two
check_trouble "tab size 0" "^kestdiff: invalid tabsize '0'$" --tabsize=0 one two
check_trouble "horizon" "^kestdiff: invalid horizon length '-1'$" --horizon-lines=-1 one two
check_trouble "negative context" "^kestdiff: invalid context length '-1'$" -U -1 one two
check_trouble "-U without its number" "^kestdiff: option requires an argument -- 'U'$" one -U
check_trouble "--label without its label" "^kestdiff: option '--label' requires an argument$" \
    one two --label
check_trouble "--lab without its label" "^kestdiff: option '--label' requires an argument$" \
    one two --lab
"$kestdiff" -u -u -U 1 one two > /dev/null
[ $? -eq 1 ] || fail "the same style twice should be taken"

# A closed standard input is an error, not the other file read in its place.
printf 'x\n' > f
for args in "-s f -" "-N one -" "- f"; do
    # shellcheck disable=SC2086
    "$kestdiff" $args <&- > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 2 ] && grep -q '^kestdiff: -: Bad file descriptor$' err.txt ||
        fail "$args with standard input closed: exit status $status, '$(cat out.txt err.txt)'"
done

# A size that lies: /proc reports 0 for files that have text.
if [ -r /proc/version ]; then
    cat /proc/version > version
    for opts in -q ""; do
        # shellcheck disable=SC2086
        "$kestdiff" $opts /proc/version version > out.txt
        [ $? -eq 0 ] && [ ! -s out.txt ] || fail "$opts /proc/version: '$(cat out.txt)'"
    done
    printf 'other\n' > other
    "$kestdiff" -q /proc/version other > /dev/null
    [ $? -eq 1 ] || fail "-q /proc/version other should differ"
fi

# Output that cannot be written is trouble, for --help and --version too.
if [ -w /dev/full ]; then
    for args in "--help" "--version" "one two"; do
        # shellcheck disable=SC2086
        "$kestdiff" $args > /dev/full 2> err.txt
        status=$?
        [ "$status" -eq 2 ] && grep -q '^kestdiff: standard output: No space left on device$' err.txt ||
            fail "$args > /dev/full: exit status $status, '$(cat err.txt)'"
    done
fi

# Names in the headers are quoted as diff quotes them, so patch reads them back; labels are not.
for row in $'tab\tname|"tab\\tname"' $'ctl\001|"ctl\\001"' 'q"uote|"q\"uote"' 'back\slash|"back\\slash"' \
    'sp ace|"sp ace"' $'\303\251|"\\303\\251"' "plain-name_1.txt|plain-name_1.txt" $'del\177|del\177'; do
    IFS='|' read -r name quoted <<< "$row"
    printf 'b\n' > "$name"
    for format in -u -c; do
        header=$("$kestdiff" $format one "$name" | sed -n 2p | cut -f1)
        [ "$header" = "${header:0:4}$quoted" ] || fail "name '$name' ($format): header '$header'"
    done
done
"$kestdiff" -u --label $'L\tx' --label 'L y' one two | head -2 > out.txt
printf -- '--- L\tx\n+++ L y\n' | cmp -s - out.txt || fail "labels: $(cat out.txt)"
finish
