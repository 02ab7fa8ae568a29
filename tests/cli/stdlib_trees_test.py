#!/usr/bin/env python3
"""kestdiff -r against GNU diff -r on the two folder pairs bench/make-tree-pairs makes from the
Python standard libraries on the machine (skipped when there are fewer than two releases, or no
diff). -rq must give diff's output byte for byte. -r and -ru must give the same pieces (one per
entry: a "diff -r" line and its differences, an "Only in" line, ...) in the same order, the same
messages and exit status, and every piece that is not byte-identical must be one whose pair of
files, compared alone, gives different output in the two tools (their alignments differ), with
kestdiff's piece being its "diff -r" line and its own output for that pair.

Usage: stdlib_trees_test.py KESTDIFF WORKDIR SOURCE_ROOT
"""

import os
import re
import shutil
import subprocess
import sys

ENTRY_START = re.compile(rb"^(diff |Only in |Binary files |Files |File |Symbolic links )")
HEADER = re.compile(rb"^diff (-\S+ )+(\S+) (\S+)\n")


def pieces(output):
    result, current = [], []
    for line in output.splitlines(keepends=True):
        if ENTRY_START.match(line) and current:
            result.append(b"".join(current))
            current = []
        current.append(line)
    if current:
        result.append(b"".join(current))
    return result


def main():
    kestdiff, work, source = sys.argv[1:4]
    if shutil.which("diff") is None:
        print("SKIP: no GNU diff")
        return 0
    env = dict(os.environ, LC_ALL="C", TZ="UTC")
    pairs = os.path.join(work, "pairs")
    made = subprocess.run([os.path.join(source, "bench", "make-tree-pairs"), pairs],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print("SKIP: " + made.stderr.strip())
        return 0
    print(made.stdout.strip())
    failures = 0

    def fail(message):
        nonlocal failures
        failures += 1
        print("FAIL: " + message)

    for name in ("next", "seven"):
        a, b = os.path.join(pairs, name, "a"), os.path.join(pairs, name, "b")
        for mode in ("-rq", "-r", "-ru"):
            ours = subprocess.run([kestdiff, mode, a, b], capture_output=True, env=env)
            theirs = subprocess.run(["diff", mode, a, b], capture_output=True, env=env)
            what = "%s %s" % (name, mode)
            if ours.returncode != theirs.returncode:
                fail("%s: exit status %d, diff gives %d" % (what, ours.returncode, theirs.returncode))
            if re.sub(rb"(?m)^kestdiff:", b"diff:", ours.stderr) != theirs.stderr:
                fail("%s: messages differ from diff's" % what)
            if mode == "-rq":
                if ours.stdout != theirs.stdout:
                    fail("%s: output differs from diff's" % what)
                continue
            mine, gnu = pieces(ours.stdout), pieces(theirs.stdout)
            if [p.split(b"\n", 1)[0] for p in mine] != [p.split(b"\n", 1)[0] for p in gnu]:
                fail("%s: the entries differ from diff's" % what)
                continue
            unlike = [(x, y) for x, y in zip(mine, gnu) if x != y]
            for x, _ in unlike:
                header = HEADER.match(x)
                if not header:
                    fail("%s: a piece that is no pair's differences differs: %r" % (what, x[:80]))
                    continue
                pair = [header.group(2).decode(), header.group(3).decode()]
                alone = mode.replace("r", "") or None
                args = [alone] if alone != "-" else []
                kd = subprocess.run([kestdiff] + args + pair, capture_output=True, env=env).stdout
                gd = subprocess.run(["diff"] + args + pair, capture_output=True, env=env).stdout
                if kd == gd:
                    fail("%s: %s differs, though the pair alone does not" % (what, pair[0]))
                elif x != header.group(0) + kd:
                    fail("%s: %s is not the pair's own output" % (what, pair[0]))
            print("%s: %d of %d pieces byte-identical" % (what, len(mine) - len(unlike), len(mine)))
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
