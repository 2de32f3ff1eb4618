#!/usr/bin/env python3
"""Times how long the game takes to show its main menu in a window: it starts the game N times,
each under a fresh Xvfb of its own and with a fresh data folder (a first start), and prints the
time from the start of the process to the first present of the main menu, per run and the median.

The moment of the present is the CLOCK_MONOTONIC stamp of the game's line
"[WindowApp] showing MainMenu (monotonic ... ms)"; the start is the same clock read just before
the game is executed. Lines of the game that carry such a stamp are listed too (median over the
runs), so one can see where the time goes. A game whose line has no stamp is timed by when the
line arrives.

With several --game programs (say a copy of the game before a change, kept beside it in the build
folder, or the same program with environment settings after it: --game "build/game
SDL_RENDER_DRIVER=opengl") the runs alternate between them, so a busy machine slows each alike.
--one-display starts one Xvfb for all runs (as a player's long-running display) and times a
first start of each program on it before the counted ones.

Usage: tools/menu_start_measure.py [--build DIR | --game "PROGRAM [VAR=VALUE ...]" ...] [--runs N]
                                   [--size WxH] [--audio DRIVER] [--one-display]
Needs Xvfb (apt-get install xvfb). Prints nothing to judge by: the figures are for people.
"""
import argparse
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU_LINE = "[WindowApp] showing MainMenu"
STAMP = re.compile(r"\(monotonic ([0-9.]+) ms\)")


def now_ms():
    return time.monotonic_ns() / 1e6


def start_xvfb(size):
    """An Xvfb of its own; returns (process, display name) once it takes connections."""
    rd, wr = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            pass_fds=(wr,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(wr)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([rd], [], [], 0.5)
        if ready:
            chunk = os.read(rd, 16)
            if not chunk:
                break
            number += chunk
    os.close(rd)
    if not number.strip():
        proc.kill()
        proc.wait()
        sys.exit("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def one_run(game, size, audio, data, timeout, display=None):
    """Milliseconds from exec to each stamped line (the key 'menu' for the main menu)."""
    program, settings = game
    xvfb = None
    if display is None:
        xvfb, display = start_xvfb(size)
    env = dict(os.environ, DISPLAY=display)
    if audio:
        env["SDL_AUDIODRIVER"] = audio
    env.update(settings)
    game = program
    marks = {}
    try:
        t0 = now_ms()
        proc = subprocess.Popen([game, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, start_new_session=True)
        buf = b""
        deadline = time.monotonic() + timeout
        try:
            while "menu" not in marks and time.monotonic() < deadline:
                ready, _, _ = select.select([proc.stderr], [], [], 0.2)
                if not ready:
                    if proc.poll() is not None:
                        break
                    continue
                arrived = now_ms()
                chunk = os.read(proc.stderr.fileno(), 65536)
                if not chunk:
                    break
                buf += chunk
                while b"\n" in buf:
                    raw, buf = buf.split(b"\n", 1)
                    line = raw.decode(errors="replace")
                    m = STAMP.search(line)
                    at = (float(m.group(1)) if m else arrived) - t0
                    if MENU_LINE in line:
                        marks["menu"] = at
                    elif m:
                        key = re.sub(r"^\[\w+\] ", "", STAMP.sub("", line)).strip()
                        key = re.sub(r"[0-9.]+ ms", "N ms", key)
                        marks.setdefault(key, at)
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
    if "menu" not in marks:
        sys.exit("the main menu did not show within %d s (%s)" % (timeout, game))
    return marks


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--game", action="append", help="the program to time (default: BUILD/game); repeatable")
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the game ('' keeps SDL's own choice)")
    ap.add_argument("--timeout", type=int, default=30)
    ap.add_argument("--one-display", action="store_true", help="one Xvfb for every run")
    args = ap.parse_args()
    games = []
    for g in args.game or [os.path.join(args.build, "game")]:
        words = g.split()
        settings = dict(w.split("=", 1) for w in words[1:] if "=" in w)
        games.append((os.path.abspath(words[0]), tuple(sorted(settings.items()))))
        if not os.access(words[0], os.X_OK):
            sys.exit("no %s: build first" % words[0])
    games = [(p, dict(s)) for p, s in dict.fromkeys(games)]
    if not shutil.which("Xvfb"):
        sys.exit("needs Xvfb (apt-get install xvfb)")
    work = tempfile.mkdtemp(prefix="menu_start_")
    runs = [[] for _ in games]
    xvfb, display = start_xvfb(args.size) if args.one_display else (None, None)
    try:
        if display:
            for i, game in enumerate(games):
                one_run(game, args.size, args.audio, os.path.join(work, "first%d" % i), args.timeout, display)
        for n in range(args.runs):
            for i, game in enumerate(games):
                data = os.path.join(work, "data%d_%d" % (i, n))
                runs[i].append(one_run(game, args.size, args.audio, data, args.timeout, display))
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    for game, r in zip(games, runs):
        report(game, r, args)


def report(game, runs, args):
    menu = [r["menu"] for r in runs]
    program, settings = game
    name = " ".join([os.path.relpath(program)] + ["%s=%s" % kv for kv in settings.items()])
    print("== %s: process start to the main menu's first present, %d runs under %s (%s, audio %s)"
          % (name, len(runs), "one Xvfb" if args.one_display else "an Xvfb each", args.size,
             args.audio or "SDL's choice"))
    print("runs (ms): " + " ".join("%.0f" % v for v in menu))
    print("median: %.0f ms (min %.0f, max %.0f)" % (statistics.median(menu), min(menu), max(menu)))
    keys = [k for k in runs[0] if k != "menu" and all(k in r for r in runs)]
    if keys:
        print("stamped lines, median ms after process start:")
        for k in sorted(keys, key=lambda k: statistics.median(r[k] for r in runs)):
            print("%8.1f  %s" % (statistics.median(r[k] for r in runs), k))


if __name__ == "__main__":
    main()
