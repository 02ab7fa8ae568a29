#!/usr/bin/env bash
# kestdiff -r against GNU diff -r on generated trees: text, binary, empty and identical files,
# files and folders on one side, kinds that differ, FIFOs, symbolic links (to files, to folders,
# dangling, looping, back up the tree), names with spaces, quotes, newlines and bytes outside
# UTF-8; with the options that change the walk (-q, -s, -N, --unidirectional-new-file, -x, -X,
# -S, --no-dereference) and those each pair of files takes (-u, -c, -U, -w, -b, -i, -B, --label,
# --color). Output, messages (kestdiff's name read as diff's) and exit status must be diff's.
# Usage: recursive_test.sh KESTDIFF WORKDIR
set -uo pipefail
source "$(dirname "$0")/common.sh" "$1" "$2"
command -v diff > /dev/null || { echo "SKIP: no GNU diff"; exit 0; }

make_trees() {
    mkdir -p a/sub/deep b/sub/deep a/same b/same a/onlyA/inner b/onlyB a/kinds b/kinds
    printf 'one\ntwo\nthree\n' > a/text
    printf 'one\n2\nthree\n' > b/text
    printf 'keep\n' > a/same/file
    printf 'keep\n' > b/same/file
    printf 'x\ny\n' > a/sub/deep/f
    printf 'x\nz\n' > b/sub/deep/f
    printf 'same\n' > a/sub/g
    printf 'same\n' > b/sub/g
    printf 'bin\0ary' > a/binary
    printf 'bin\0arY' > b/binary
    : > a/empty
    : > b/empty
    printf 'content\n' > a/onlyA/inner/file
    printf 'only a\n' > a/onlyA/file
    printf 'only b\n' > b/onlyB/file
    printf 'lonely\n' > a/lonelyA
    printf 'lonely\n' > b/lonelyB
    : > a/emptyA
    printf 'no newline' > a/eol
    printf 'no newline\n' > b/eol
    printf 'a  b\nHello\n\n' > a/rules
    printf 'a b\nhello\n' > b/rules
    printf 'file\n' > a/kinds/file-folder
    mkdir b/kinds/file-folder
    : > a/kinds/empty-folder
    mkdir b/kinds/empty-folder
    mkfifo a/kinds/fifo-fifo b/kinds/fifo-fifo a/kinds/fifo-file
    printf 'x\n' > b/kinds/fifo-file
    mkfifo a/kinds/fifo-only
    ln -s ../text a/kinds/link-file
    printf 'one\ntwo\nthree\n' > b/kinds/link-file
    ln -s ../sub a/kinds/link-folder
    cp -r b/sub b/kinds/link-folder
    ln -s nowhere a/kinds/dangling
    printf 'x\n' > b/kinds/dangling
    ln -s self a/kinds/self
    ln -s self b/kinds/self
    ln -s .. a/kinds/up
    ln -s .. b/kinds/up
    ln -s ../text a/kinds/links-differ
    ln -s ../binary b/kinds/links-differ
    for name in 'with space' 'quote"s' "it's" $'new\nline' $'\xff\xfe' 'tab	name' 'back\slash'; do
        printf '1\n' > "a/$name"
        printf '2\n' > "b/$name"
    done
    printf '*.o\n\nsub  \n' > exclude-list
    printf 'object\n' > a/x.o
}
make_trees

runs=(
    "-r" "-rq" "-rs" "-rsq" "-ru" "-rc" "-rU1" "-r -C 1" "-rN" "-rNu" "-rNq"
    "-r --unidirectional-new-file" "-r --new-file --unidirectional-new-file"
    "-r --no-dereference" "-rq --no-dereference"
    "-r -x *.o -x sub*" "-r -x it's -x a=b -x ~x -x {" "-r --exclude=kinds" "-r -X exclude-list" "-r --exclude-from=exclude-list"
    "-r -S lonelyB" "-r --starting-file=s"
    "-rw" "-rb" "-ri" "-rB" "-rwiB" "-rqw" "-rsw"
    "-r --label L1 --label L2" "-r --no-dereference --label L1 --label L2" "-ru --color=always" "-r --color=always" "-r -a"
    "--recursive --brief" "-r -- "
    "" "-q" "-s" "-N" "-u" "--unidirectional-new-file" "-x kinds"
)
for run in "${runs[@]}"; do
    set -f
    # shellcheck disable=SC2206 # the options split at spaces, globs kept as they are
    options=($run)
    set +f
    same_as_diff_with_messages "$run a b" "${options[@]}" a b
    same_as_diff_with_messages "$run b a" "${options[@]}" b a
done
same_as_diff_with_messages "trailing slashes" -r a/ b/
same_as_diff_with_messages "a folder against itself" -rs a a
same_as_diff_with_messages "a folder and a file" -r a text
same_as_diff_with_messages "a file and a folder" -r b/text a
same_as_diff_with_messages "an exclude file that is missing" -r -X no-such-list a b
same_as_diff_with_messages "a folder against nothing" -r a nothing
same_as_diff_with_messages "nothing against a folder" -r nothing b
same_as_diff_with_messages "a folder against nothing, -N" -rN a nothing
same_as_diff_with_messages "nothing against a folder, -N" -rN nothing b
same_as_diff_with_messages "nothing against a folder, unidirectional" \
    -r --unidirectional-new-file nothing b
same_as_diff_with_messages "a folder against nothing, unidirectional" \
    -r --unidirectional-new-file a nothing
same_as_diff_with_messages "a folder against a file it lacks" -r a/sub text

# Unreadable files and folders, as a user whom permissions stop: diff -q says files of different
# sizes differ without opening them, and reports the rest.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    place="$(mktemp -d /tmp/kestdiff-recursive-XXXXXX)"
    chmod 755 "$place"
    cp "$kestdiff" "$place/kestdiff"
    mkdir -p "$place/a/locked" "$place/b/locked" "$place/a/both" "$place/b/both"
    printf '1\n' > "$place/a/size"
    printf '22\n' > "$place/b/size"
    printf '1\n' > "$place/a/bytes"
    printf '2\n' > "$place/b/bytes"
    printf '1\n' > "$place/a/locked/f"
    printf '2\n' > "$place/b/locked/f"
    printf 'z\n' > "$place/a/z"
    chmod 0 "$place/a/size" "$place/a/bytes" "$place/b/locked" "$place/a/both" "$place/b/both"
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
    for run in -r -rq -rs -rN; do
        (cd "$place" && as_nobody ./kestdiff $run a b > ours.txt 2> ours.err
         echo $? > ours.status
         as_nobody diff $run a b > theirs.txt 2> theirs.err
         echo $? > theirs.status
         sed -i 's/^kestdiff:/diff:/' ours.err)
        for what in txt err status; do
            cmp -s "$place/ours.$what" "$place/theirs.$what" ||
                fail "unreadable, $run: the $what differs from diff's"
        done
    done
    chmod 755 "$place/b/locked" "$place/a/both" "$place/b/both"
    rm -rf "$place"
fi
finish
