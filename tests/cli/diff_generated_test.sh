#!/usr/bin/env bash
# kestdiff against GNU diff --minimal on generated pairs, output and exit status byte for byte.
# The first pairs are made so that every shortest diff is one up to where its runs of changes
# slide: distinct lines (C-like and Python-like, with tabs, trailing white space, comments, blank
# lines, CRs and backspaces), runs of them doubled in one text and not the other, lines changed,
# white space changed, under every option set below. The others have lines of four values, so
# that shortest diffs abound and the one printed must be the one diff picks. Skipped without
# diff.
# Usage: diff_generated_test.sh KESTDIFF WORKDIR
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
if ! command -v diff > /dev/null; then
    echo "skipped: diff is not installed"
    exit 0
fi

# generate SEED SIDE: one text of the pair; both sides share the seed's base text.
generate() {
    awk -v seed="$1" -v side="$2" 'BEGIN {
        srand(seed)
        n = 20 + int(rand() * 60)
        for (i = 0; i < n; i++) {
            r = rand()
            if (r < 0.1) line[i] = ""
            else if (r < 0.2) line[i] = "def f" i "(x):"
            else if (r < 0.3) line[i] = "int g" i "(void)"
            else if (r < 0.4) line[i] = "# note " i
            else if (r < 0.5) line[i] = "\tvalue" i " = " i
            else if (r < 0.6) line[i] = "    " i " \t+ y"
            else if (r < 0.63) line[i] = "ab\b\tback " i
            else if (r < 0.66) line[i] = "cr\r" i "\tin the line"
            else line[i] = "text " i " of the line"
        }
        # Each side changes the base on its own: a run doubled, a line changed, white space
        # changed, a line dropped.
        srand(seed * 2 + side)
        for (i = 0; i < n; i++) {
            r = rand()
            if (r < 0.06) {
                len = 1 + int(rand() * 3)
                for (k = 0; k < 2; k++)
                    for (j = i; j < i + len && j < n; j++) print line[j]
                i += len - 1
                continue
            }
            if (r < 0.10) { print "changed " i " on side " side; continue }
            if (r < 0.14) { t = line[i]; gsub(/\t/, "        ", t); print t; continue }
            if (r < 0.17) { print line[i] "  "; continue }
            if (r < 0.20) { t = line[i]; sub(/^# note/, "# other note", t); print t; continue }
            if (r < 0.23) continue
            if (r < 0.25) { print line[i] "\r"; continue }
            print line[i]
        }
    }'
}

option_sets=(
    "--normal" "-u" "-c" "-U1" "-C0" "-U0"
    "-u -p" "-c -p" "-u -F ^def" "-U1 -F ^int -F ^def"
    "-I ^#" "-u -I ^#" "-U1 -B -I ^#" "-I [0-9]"
    "-Z" "-u -Z" "-E" "-u -E --tabsize=4" "-E -Z"
    "-t" "-u -t" "-c -t --tabsize=3" "-T" "-u -T" "-c -T"
    "-u --suppress-blank-empty" "--suppress-blank-empty -T" "-c --suppress-blank-empty"
    "-d -u" "-H" "--speed-large-files -u" "--horizon-lines=3"
    "-u -b -p" "-w -I ^#" "-i -Z" "-q -I ^#" "-s -Z" "--strip-trailing-cr"
    "-u --strip-trailing-cr -Z" "-u -t -T" "-c -E -i"
)
pairs=0
mismatches=0
# agrees WHAT STDERR OPTION_SET...: kestdiff and diff --minimal on a.txt and b.txt under each option
# set, the exit status and the output byte for byte, and what each writes to standard error too
# when STDERR is "compared".
agrees() {
    local what=$1 stderr=$2 options ours theirs
    shift 2
    pairs=$((pairs + 1))
    for options in "$@"; do
        # shellcheck disable=SC2086
        "$kestdiff" $options --label A --label B a.txt b.txt > ours.txt 2> ours.err
        ours=$?
        # shellcheck disable=SC2086
        diff --minimal $options --label A --label B a.txt b.txt > theirs.txt 2> theirs.err
        theirs=$?
        if [ "$ours" -ne "$theirs" ] || ! cmp -s ours.txt theirs.txt ||
            { [ "$stderr" = compared ] && ! cmp -s ours.err theirs.err; }; then
            mismatches=$((mismatches + 1))
            [ "$mismatches" -le 5 ] && fail "$what, $options: status $ours, diff $theirs:
$(diff ours.txt theirs.txt | head -10)"
        fi
    done
}
for seed in $(seq 1 40); do
    generate "$seed" 0 > a.txt
    generate "$seed" 1 > b.txt
    # Some texts end without a line ending.
    [ $((seed % 3)) -eq 0 ] && truncate -s -1 a.txt
    [ $((seed % 5)) -eq 0 ] && truncate -s -1 b.txt
    agrees "seed $seed" compared "${option_sets[@]}"
done
# Lines of four values only, so that shortest diffs abound: the one printed must be diff's pick.
few_values() {
    awk -v seed="$1" 'BEGIN {
        srand(seed)
        n = int(rand() * 30)
        for (i = 0; i < n; i++) { r = int(rand() * 4); print (r == 0 ? "a" : r == 1 ? "b" : r == 2 ? "c" : "") }
    }'
}
for seed in $(seq 1 100); do
    few_values "$seed" > a.txt
    few_values "$((seed + 1000))" > b.txt
    agrees "few values, seed $seed" compared --normal -u -U1 -c -B "-u -B" -U0
done
# Periodic texts with one period added, dropped or changed far from both ends, and near them:
# the runs slide into the start and end the texts share, only a few lines of which are read.
# (An ed script's note on a last line without a line end names the program: left out.)
periodic() {
    awk -v period="$1" -v count="$2" -v at="$3" -v edit="$4" -v last="$5" 'BEGIN {
        for (i = 0; i < count; i++) {
            if (i == at && edit == "drop") continue
            for (k = 0; k < period; k++) line[n++] = (k == 0 ? "" : "p" k)
            if (i == at && edit == "add") for (k = 0; k < period; k++) line[n++] = (k == 0 ? "" : "p" k)
            if (i == at && edit == "change") line[n - 1] = "changed"
        }
        for (i = 0; i < n; i++) printf "%s%s", line[i], (i < n - 1 || last ? "\n" : "")
    }'
}
for period in 1 2 3; do
    for at in 0 1 9 18 19; do
        for edit in add drop change; do
            for last in 1 0; do
                periodic "$period" 20 -1 none "$last" > a.txt
                periodic "$period" 20 "$at" "$edit" "$last" > b.txt
                agrees "periodic $period, $edit at $at, last $last" ignored \
                    --normal -u -U1 -c -U0 "--horizon-lines=5" -e -n
            done
        done
    done
done
echo "$pairs pairs, $mismatches outputs unlike diff's"
finish
