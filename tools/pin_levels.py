#!/usr/bin/env python3
"""Re-pins the level checks of tests/app/level_pins.txt: runs every row's check with the game
of a build folder and rewrites the row's steps and state columns with what the run printed.

usage: python3 tools/pin_levels.py <build folder> [check names...]
Run it after a deliberate change of the physics, a solver, a material, a level or a solution
bridge, look at the changes it reports, then rebuild (the ctests read the file when cmake runs).
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PINS = os.path.join(ROOT, "tests", "app", "level_pins.txt")
LINE = re.compile(r"^verify-level (\S+): .*; steps (\d+);(?:.*;)? state ([0-9a-f]{16})")


def run(game, row):
    name, level, bridge, decisions = row[:4]
    with tempfile.TemporaryDirectory(prefix="pin-") as data:
        args = [game, "--headless", "--data-dir", data, "--verify-level", level,
                "--bridge", os.path.join(ROOT, "content", "bridges", bridge)]
        if decisions != "-":
            args += ["--decisions", os.path.join(ROOT, "content", "bridges", decisions)]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        out = subprocess.run(args, capture_output=True, text=True, env=env, timeout=600).stdout
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            return name, m.group(2), m.group(3), line
    return name, None, None, out.strip()


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    game = os.path.join(sys.argv[1], "game")
    only = set(sys.argv[2:])
    with open(PINS) as f:
        lines = f.read().splitlines()
    rows = {}
    for i, line in enumerate(lines):
        if line and not line.startswith("#"):
            fields = line.split()
            if len(fields) != 6:
                print(f"{PINS}:{i + 1}: a row needs 6 columns")
                return 1
            if not only or fields[0] in only:
                rows[i] = fields
    status = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = dict(zip(rows, pool.map(lambda r: run(game, r), rows.values())))
    for i, (name, steps, state, line) in results.items():
        fields = rows[i]
        if steps is None:
            print(f"{name}: no result line: {line}")
            status = 1
            continue
        if (fields[4], fields[5]) != (steps, state):
            print(f"{name}: steps {fields[4]} -> {steps}, state {fields[5]} -> {state}")
        # Keeps the column layout: steps and state replace the last two columns in place.
        head = re.match(r"^(\S+\s+\S+\s+\S+\s+\S+\s+)", lines[i]).group(1)
        lines[i] = f"{head}{steps:<6} {state}"
    with open(PINS, "w") as f:
        f.write("\n".join(lines) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
