#!/usr/bin/env python3
"""Prints how long the game takes to start and finish a headless run of one frame.

Usage: tools/startup_measure.py [--runs N] [--frames N] [--player-data] [GAME ...] [-- ARGS]

Each GAME (default: build/game) runs `--headless --frames 1` (plus ARGS) N times (default 21);
with several games the runs are interleaved (A B A B ...), so a busy machine slows each alike.
Printed per game: the median, the fastest and the 90th percentile of the wall time from the
start of the process to its exit, and the median CPU time (user + system) of the process.
Saves go to a private temporary data folder made by one untimed run per game (a returning
player's start: the profile exists), removed afterwards; `--player-data` uses the default one.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_once(command):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(command[0], command, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e6
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{command[0]} exited with {code}: {' '.join(command)}")
    return wall, (usage.ru_utime + usage.ru_stime) * 1e3


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        cut = argv.index("--")
        argv, extra = argv[:cut], argv[cut + 1:]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--frames", type=int, default=1)
    parser.add_argument("--player-data", action="store_true", help="use the default data folder")
    parser.add_argument("games", nargs="*", default=[os.path.join(ROOT, "build", "game")])
    args = parser.parse_args(argv)
    games = [os.path.abspath(g) for g in args.games]
    for g in games:
        if not os.access(g, os.X_OK):
            sys.exit(f"no program {g}: build first")

    folders = {}
    try:
        commands = {}
        for g in games:
            command = [g, "--headless", "--frames", str(args.frames)]
            if not args.player_data:
                folders[g] = tempfile.mkdtemp(prefix="startup-")
                command += ["--data-dir", folders[g]]
            commands[g] = command + extra
            run_once(commands[g])  # warms the page cache and makes the profile
        walls = {g: [] for g in games}
        cpus = {g: [] for g in games}
        for _ in range(args.runs):
            for g in games:
                wall, cpu = run_once(commands[g])
                walls[g].append(wall)
                cpus[g].append(cpu)
        print(f"headless start-up, --frames {args.frames}, {args.runs} interleaved runs each (ms):")
        for g in games:
            w = walls[g]
            print(f"  {g}: median {statistics.median(w):.1f}  fastest {min(w):.1f}  "
                  f"p90 {percentile(w, 0.9):.1f}  cpu median {statistics.median(cpus[g]):.1f}")
    finally:
        for folder in folders.values():
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
