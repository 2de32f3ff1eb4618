#!/usr/bin/env python3
"""Prints how long the game takes to start and finish a headless run of one frame.

Usage: tools/startup_measure.py [--runs N] [--frames N] [--player-data] [GAME ...] [-- ARGS]
       tools/startup_measure.py --libraries [--runs N] [GAME]

Each GAME (default: build/game) runs `--headless --frames 1` (plus ARGS) N times (default 21);
with several games the runs are interleaved (A B A B ...), so a busy machine slows each alike.
Printed per game: the median, the fastest and the 90th percentile of the wall time from the
start of the process to its exit, and the median CPU time (user + system) of the process.
Saves go to a private temporary data folder made by one untimed run per game (a returning
player's start: the profile exists), removed afterwards; `--player-data` uses the default one.

`--libraries` prints what the shared libraries alone cost: an empty C program built against
the libraries GAME names (its DT_NEEDED entries), against them without SDL2 and SDL2_ttf, and
against nothing, each started the same way (needs a C compiler); with `--each` also one
against each named library alone (with what it loads in turn).
"""
import argparse
import os
import re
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


def needed_libraries(game):
    out = subprocess.run(["readelf", "-d", game], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def measure_libraries(game, runs, each):
    work = tempfile.mkdtemp(prefix="startup-libs-")
    try:
        source = os.path.join(work, "empty.c")
        with open(source, "w") as f:
            f.write("int main(void) { return 0; }\n")
        libs = needed_libraries(game)
        without_sdl = [l for l in libs if not l.startswith("libSDL2")]
        variants = [("the game's libraries (%d named)" % len(libs), libs),
                    ("without SDL2 and SDL2_ttf", without_sdl),
                    ("no libraries", [])]
        if each:
            variants += [(l + " alone", [l]) for l in libs]
            for sdl in ("libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0"):
                if sdl not in libs:
                    variants.append((sdl + " alone (loaded at first use)", [sdl]))
        programs = []
        for i, (name, names) in enumerate(variants):
            program = os.path.join(work, "empty%d" % i)
            subprocess.run(["cc", "-O2", source, "-o", program, "-Wl,--no-as-needed"] + ["-l:" + l for l in names],
                           check=True)
            loaded = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
            programs.append((name, program, len([l for l in loaded.splitlines() if "=>" in l or "ld-linux" in l])))
        for _, program, _ in programs:
            run_once([program])
        walls = {p: [] for _, p, _ in programs}
        for _ in range(runs):
            for _, program, _ in programs:
                walls[program].append(run_once([program])[0])
        print(f"an empty program, {runs} interleaved runs each (ms):")
        for name, program, count in programs:
            w = walls[program]
            print(f"  {name}, {count} loaded: median {statistics.median(w):.1f}  fastest {min(w):.1f}  "
                  f"p90 {percentile(w, 0.9):.1f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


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
    parser.add_argument("--libraries", action="store_true", help="what the game's shared libraries cost")
    parser.add_argument("--each", action="store_true", help="with --libraries: each library alone too")
    parser.add_argument("games", nargs="*", default=[os.path.join(ROOT, "build", "game")])
    args = parser.parse_args(argv)
    games = [os.path.abspath(g) for g in args.games]
    for g in games:
        if not os.access(g, os.X_OK):
            sys.exit(f"no program {g}: build first")
    if args.libraries:
        measure_libraries(games[0], args.runs, args.each)
        return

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
