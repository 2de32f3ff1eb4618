#!/usr/bin/env python3
"""Fails when a source includes a header from a layer above its own.

Layers, lowest first; a folder may include its own layer and those below it. Tests,
benchmarks, fuzzers and tools sit on top and may include anything.

Usage: check_layers.py [ROOT]      checks the tracked sources below ROOT (default: the
                                   checkout this script lives in)
       check_layers.py --self-test checks the checker on a small tree of its own
"""
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ["engine", "utils", "framework", "core", "persistence", "simulation", "input", "vidade",
          "scenes", "entities", "tactics", "levels", "audio", "platform", "app"]
TOP = ["tests", "bench", "fuzz", "tools"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".ipp")
SKIP_DIRS = {".git", "node_modules"}

RANK = {name: i for i, name in enumerate(LAYERS)}
RANK.update({name: len(LAYERS) for name in TOP})
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def tracked_sources(root):
    """Sources git tracks below root; every file below it when root is no checkout."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True, check=True)
        names = [n for n in out.stdout.decode("utf-8", "replace").split("\0") if n]
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
            rel = os.path.relpath(folder, root)
            names += [os.path.normpath(os.path.join(rel, f)) for f in files]
    return sorted(n for n in names if n.endswith(SOURCE_SUFFIXES))


def offences(root):
    """(file, line number, line, reason) for every include that points up a layer."""
    found = []
    for name in tracked_sources(root):
        own = name.replace("\\", "/").split("/", 1)[0]
        if own not in RANK:
            continue
        try:
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except OSError as e:
            found.append((name, 0, "", f"unreadable: {e.strerror}"))
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target in RANK and RANK[target] > RANK[own]:
                found.append((name, number, line.strip(), f"{own}/ may not include {target}/"))
    return found


def check(root):
    bad = offences(root)
    for name, number, line, reason in bad:
        print(f"{name}:{number}: {line}  ({reason})")
    if bad:
        print(f"{len(bad)} include(s) point up a layer; order: {' < '.join(LAYERS)}")
        return 1
    print("layers: every include points down or sideways")
    return 0


def self_test():
    files = {
        "engine/base/a.h": '#include "engine/base/b.h"\n#include <vector>\n',
        "utils/s.cpp": '#include "engine/base/a.h"\n#include "utils/s.h"\n',
        "framework/x.cpp": '#include "utils/s.h"\n  #  include "core/app/p.h"\n',
        "engine/loop/y.h": '// #include "app/main.h" in a comment is no include\n#include "framework/x.h"\n',
        "tests/t.cpp": '#include "app/demo.h"\n',
        "app/main.cpp": '#include "tests/support/log.h"\n#include "levels/l.h"\n',
        "gtest/g.h": '#include "app/anything.h"\n',
        "core/readme.txt": '#include "app/main.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        got = sorted((n, number) for n, number, _, _ in offences(root))
    want = [("app/main.cpp", 1), ("engine/loop/y.h", 2), ("framework/x.cpp", 2)]
    if got != want:
        print(f"self-test: expected {want}, got {got}")
        return 1
    print("self-test: the checker finds exactly the upward includes")
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(root):
        print(f"check_layers: no such folder: {root}")
        return 2
    return check(os.path.abspath(root))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
