#!/usr/bin/env bash
# kestdiff's side by side, ed, forward ed, RCS and if-then-else formats on generated pairs: the
# ed scripts given to ed and to patch -e, the RCS scripts applied by a small filter, both giving B; the #ifdef
# output through the C preprocessor (and a filter) giving B with the macro defined and A without;
# and, where GNU diff is installed and finds the same hunks (its normal format equal to
# kestdiff's), each format's output and exit status equal to diff's. Then --from-file and
# --to-file, and the options in --help and the man page.
# Usage: formats_test.sh KESTDIFF WORKDIR SOURCE_ROOT
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
root="$3"

have() { command -v "$1" > /dev/null; }

# Writes a pair of texts grown from one list of lines by deleting, inserting and changing lines
# at random; lines hold tabs, CRs, backspaces, bytes beyond ASCII, lone dots and "#" lines.
make_pair() {
    awk -v seed="$1" 'BEGIN {
        srand(seed)
        split("a|b|c|d|\t|\t\t|\r|\b|\001|\200|\377|.|#|xyz|%|  | ", alphabet, "|")
        n = int(rand() * 14)
        for (i = 0; i < n; i++) base[i] = word()
        for (side = 0; side < 2; side++) {
            file = side ? "b.txt" : "a.txt"
            printf "" > file
            count = 0
            for (i = 0; i < n; i++) {
                r = rand()
                if (r < 0.15) continue
                if (r < 0.3) emit(file, word())
                emit(file, base[i])
            }
            if (rand() < 0.3) emit(file, word())
            # A last line without its LF now and then.
            if (count > 0 && rand() < 0.2) { printf "%s", last > file } else if (count > 0) { printf "%s\n", last > file }
            close(file)
        }
    }
    function word(   s, k, len) {
        if (rand() < 0.1) return "."
        len = int(rand() * 10); s = ""
        for (k = 0; k < len; k++) s = s alphabet[1 + int(rand() * 17)]
        return s
    }
    function emit(file, line) {
        if (count > 0) printf "%s\n", last > file
        last = line; count++
    }'
}

# Applies an RCS script (kestdiff -n) to a file: "dL N" deletes N lines from line L, "aL N"
# adds the N lines that follow after line L, line numbers those of the original file.
apply_rcs() {
    awk -v script="$2" 'BEGIN {
        while ((getline line < script) > 0) cmd[++ncmd] = line
    }
    { orig[++n] = $0 }
    END {
        c = 1
        for (i = 0; i <= n; i++) {
            if (i > 0 && !(i in gone)) out[++m] = orig[i]
            # The commands are in the order of the lines they touch.
            while (c <= ncmd) {
                split(substr(cmd[c], 2), f, " ")
                if (substr(cmd[c], 1, 1) == "d") {
                    if (f[1] != i + 1) break
                    for (k = 0; k < f[2]; k++) gone[f[1] + k] = 1
                    c++
                } else {
                    if (f[1] != i) break
                    for (k = 0; k < f[2]; k++) out[++m] = cmd[c + 1 + k]
                    c += 1 + f[2]
                }
            }
        }
        for (k = 1; k <= m; k++) print out[k]
    }' "$1"
}

# Keeps the lines an #ifdef NAME output gives with the macro defined (1) or not (0).
select_ifdef() {
    awk -v defined="$2" '
        /^#ifndef NAME$/ { stack[++depth] = !defined; next }
        /^#ifdef NAME$/ { stack[++depth] = defined; next }
        /^#else \/\* NAME \*\/$/ { stack[depth] = !stack[depth]; next }
        /^#endif \/\* (! )?NAME \*\/$/ { depth--; next }
        { keep = 1; for (k = 1; k <= depth; k++) keep = keep && stack[k]; if (keep) print }' "$1"
}

# Lines that end with LF, for the filters above, which read lines.
terminated() {
    cat "$1"
    if [ -s "$1" ] && [ "$(tail -c1 "$1" | od -An -c | tr -d ' ')" != '\n' ]; then echo; fi
}

pairs=0
compared=0
formats=("-y" "-y -W 37" "-y -W 9" "-y --left-column -W 50" "-y --suppress-common-lines"
    "-e" "-f" "-n" "-D NAME" "--color=always -y --palette=ad=35:de=1;31"
    "--old-group-format=<%df,%dl:%dn%c':'%<> --new-group-format=[%dE+%dN]%(N=1?one:%dN)%c'\\012'%>"
    "--line-format=%5dn %L --unchanged-group-format="
    "-y -t -W 45" "-y --tabsize=3 -W 61" "-D NAME -t")
for seed in $(seq 1 150); do
    make_pair "$seed"
    pairs=$((pairs + 1))
    # ed and RCS scripts applied to A give B (ed cannot show a last line without an LF: compared
    # on the texts with one).
    "$kestdiff" -e a.txt b.txt > script.ed 2> /dev/null
    if have ed; then
        terminated a.txt > edited.txt
        (cat script.ed; echo w) | ed -s edited.txt > /dev/null 2>&1
        terminated b.txt | cmp -s - edited.txt || fail "pair $seed: ed with the -e script did not give B"
        # patch takes ed scripts too (and hands them to ed).
        terminated a.txt > patched.txt
        patch -s -e patched.txt script.ed > /dev/null 2>&1
        terminated b.txt | cmp -s - patched.txt || fail "pair $seed: patch -e did not give B"
    fi
    "$kestdiff" -n a.txt b.txt > script.rcs
    apply_rcs <(terminated a.txt) <(terminated script.rcs) > applied.txt
    terminated b.txt | cmp -s - applied.txt || fail "pair $seed: the -n script did not give B"
    # #ifdef output: B with the macro, A without.
    "$kestdiff" -D NAME a.txt b.txt > merged.txt
    for defined in 0 1; do
        file=a.txt
        [ "$defined" -eq 1 ] && file=b.txt
        select_ifdef <(terminated merged.txt) "$defined" | cmp -s - <(terminated "$file") ||
            fail "pair $seed: -D output with NAME defined=$defined is not the file"
    done
    if have diff; then
        "$kestdiff" a.txt b.txt > ours.txt
        diff --minimal a.txt b.txt > theirs.txt
        cmp -s ours.txt theirs.txt || continue
        # The ed scripts compare the texts with a last LF: the same hunks there too?
        terminated a.txt > at.txt
        terminated b.txt > bt.txt
        "$kestdiff" at.txt bt.txt > ours.txt
        diff --minimal at.txt bt.txt > theirs.txt
        cmp -s ours.txt theirs.txt && edSameHunks=1 || edSameHunks=0
        compared=$((compared + 1))
        for opts in "${formats[@]}"; do
            if [ "$edSameHunks" -eq 0 ] && { [ "$opts" = -e ] || [ "$opts" = -f ]; }; then
                continue
            fi
            read -ra args <<< "$opts"
            "$kestdiff" "${args[@]}" a.txt b.txt > ours.txt 2> ours.err
            ours=$?
            diff --minimal "${args[@]}" a.txt b.txt > theirs.txt 2> theirs.err
            theirs=$?
            [ "$ours" -eq "$theirs" ] || fail "pair $seed $opts: exit status $ours, diff gives $theirs"
            cmp -s ours.txt theirs.txt || fail "pair $seed $opts: output differs from diff's"
        done
    fi
done
echo "$pairs generated pairs, $compared with diff's hunks compared with diff"
[ "$compared" -gt 100 ] || ! have diff || fail "too few pairs with diff's hunks: $compared"

# The C preprocessor on an #ifdef output: lines of one word each, which it keeps as they are.
if have gcc; then
    printf 'int\nalpha\nbeta\ngamma\ndelta\n' > old.c
    printf 'int\nALPHA\nbeta\ndelta\nepsilon\n' > new.c
    "$kestdiff" -D NEW_CODE old.c new.c > merged.c
    gcc -E -P -x c merged.c | cmp -s - old.c || fail "cpp without NEW_CODE does not give A"
    gcc -E -P -DNEW_CODE -x c merged.c | cmp -s - new.c || fail "cpp with NEW_CODE does not give B"
fi

# --from-file and --to-file: one file against each operand, the worst status.
printf 'a\n' > one
printf 'b\n' > two
cp one one-again
"$kestdiff" --from-file=one one-again two > out.txt
[ $? -eq 1 ] && [ "$(cat out.txt)" = $'1c1\n< a\n---\n> b' ] || fail "--from-file: $(cat out.txt)"
"$kestdiff" --to-file=one two no-such-file > out.txt 2> err.txt
[ $? -eq 2 ] && grep -q "no-such-file" err.txt && [ "$(head -1 out.txt)" = "1c1" ] ||
    fail "--to-file with a missing operand"
"$kestdiff" --from-file=one > out.txt
[ $? -eq 0 ] && [ ! -s out.txt ] || fail "--from-file without operands"
"$kestdiff" --from-file=- one two < two > out.txt 2> err.txt
[ $? -eq 2 ] && grep -q -- "-: Bad file descriptor" err.txt || fail "standard input read twice"

# Every option of these formats is in --help and the man page.
"$kestdiff" --help > help.txt
for option in --side-by-side --width --left-column --suppress-common-lines --ed --forward-ed \
    --rcs --ifdef --old-line-format --new-line-format --unchanged-line-format --line-format \
    --old-group-format --new-group-format --changed-group-format --unchanged-group-format \
    --from-file --to-file --palette; do
    grep -q -- "$option" help.txt || fail "--help lacks $option"
    grep -q -- "${option//-/\\\\-}" "$root/resources/man/kestdiff.1" || fail "the man page lacks $option"
done

finish
