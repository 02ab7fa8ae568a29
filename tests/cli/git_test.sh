#!/usr/bin/env bash
# kestdiff as git's external diff (diff.external and GIT_EXTERNAL_DIFF) in a temporary
# repository: git gets exit status 0, the output names a/PATH and b/PATH, and patch -p1 turns
# the committed tree into the staged one: modified, added, deleted and renamed files, CR LF
# and unterminated lines. A binary file is said to differ.
# Usage: git_test.sh KESTDIFF WORKDIR
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.com
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.com
mkdir -p "$HOME" repo
cd repo || exit 2
git init -q .
printf 'one\ntwo\nthree\n' > plain.txt
printf 'one\r\ntwo\r\n' > crlf.txt
printf 'first\nlast' > open.txt
printf 'to be deleted\n' > gone.txt
printf 'moved %s\n' $(seq 1 20) > old-name.txt
printf 'x\0y' > data.bin
git add -A && git commit -q -m base

printf 'one\n2\nthree\nfour\n' > plain.txt
printf 'one\r\nTWO\r\nthree\r\n' > crlf.txt
printf 'first\nlast\n' > open.txt
rm gone.txt
printf 'brand new\nfile' > new.txt
git mv old-name.txt new-name.txt
printf 'moved %s\n' $(seq 1 19) >> new-name.txt
printf 'x\0z' > data.bin
git add -A

git -c diff.external="$kestdiff" diff --cached -M > ext.diff 2> ext.err
status=$?
[ "$status" -eq 0 ] || fail "git diff with diff.external: status $status: $(cat ext.err)"
for label in "--- a/plain.txt" "+++ b/plain.txt" "--- /dev/null" "+++ b/new.txt" \
             "--- a/gone.txt" "+++ /dev/null" "--- a/old-name.txt" "+++ b/new-name.txt" \
             "Binary files a/data.bin and b/data.bin differ"; do
    grep -qxF -- "$label" ext.diff || fail "no line '$label' in the output"
done
GIT_EXTERNAL_DIFF="$kestdiff" git diff --cached -M > env.diff 2> env.err
[ $? -eq 0 ] && cmp -s ext.diff env.diff || fail "GIT_EXTERNAL_DIFF: $(cat env.err)"
# Options in diff.external reach kestdiff (git runs it through the shell).
git -c diff.external="$kestdiff -U0" diff --cached plain.txt > u0.diff
grep -qx '@@ -2 +2 @@' u0.diff || fail "diff.external with -U0: $(cat u0.diff)"

# The committed tree, patched with the output, is the staged tree.
mkdir ../applied
git archive HEAD | tar -x -C ../applied
(cd ../applied && patch -s -f -p1 < ../repo/ext.diff) > patch.log 2>&1
for file in plain.txt crlf.txt open.txt new.txt; do
    cmp -s "$file" "../applied/$file" || fail "patch -p1 did not give $file: $(cat patch.log)"
done
# patch edits a renamed file under its old name.
cmp -s new-name.txt ../applied/old-name.txt || fail "patch -p1 did not give the renamed file"
[ ! -s ../applied/gone.txt ] || fail "patch -p1 did not empty gone.txt"
finish
