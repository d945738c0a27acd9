#!/usr/bin/env python3
"""Generates the logging benchmark's tree: DIRS directories (depth up to 12) holding FILES
files, names with spaces, dots and UTF-8. Deterministic; a finished tree is marked and reused."""
import os
import random
import sys

root, dirs, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
mark = os.path.join(root, ".vpk-bench-%d-%d" % (dirs, files))
if os.path.exists(mark):
    sys.exit(0)
rng = random.Random(42)
words = ["src", "Build Output", "docs.d", "t\u00e9st", "\u00fcber", "a.b.c", "data",
         "Mixed Case", "x", "long directory name here", "\u65e5\u672c", "v1.2"]
exts = [".c", ".h", ".txt", ".tar.gz", "", ".JPEG", ".md", ".o"]
os.makedirs(root, exist_ok=True)
paths = [(root, 0)]
for i in range(dirs):
    parent, depth = paths[rng.randrange(len(paths))]
    while depth >= 12:
        parent, depth = paths[rng.randrange(len(paths))]
    path = os.path.join(parent, "%s %d" % (rng.choice(words), i))
    os.mkdir(path)
    paths.append((path, depth + 1))
for i in range(files):
    parent, _ = paths[rng.randrange(len(paths))]
    name = "%s_%d%s" % (rng.choice(words), i, rng.choice(exts))
    with open(os.path.join(parent, name), "wb") as out:
        out.write(b"x" * (i % 13))
open(mark, "w").close()
