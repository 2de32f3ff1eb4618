"""Plays the game through its real window as a player does: a virtual X server, the mouse and
keyboard through xdotool, pictures of the screen through xwd. The game is started with
--report-screen-points, so the script clicks the buttons and anchors where the game says they
are on screen instead of knowing the layout."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


class Display:
    """An Xvfb server of its own; skips the test when none can start."""

    def __init__(self, width=1280, height=720):
        for tool in ("Xvfb", "xdotool", "xwd"):
            if not shutil.which(tool):
                skip(tool + " is not installed (tools/setup.sh installs it)")
        self.width, self.height = width, height
        self.name = None
        self.proc = None
        # Xvfb picks a free display itself and writes its number to the pipe: tests started side
        # by side never share a server (a second server that failed to start on a taken number
        # once left two games in one display, clicking into each other's windows).
        for _ in range(3):
            read_end, write_end = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                 "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as f:
                number = f.readline().strip()
            if number.isdigit():
                name = ":" + number
                for _ in range(100):
                    if self.proc.poll() is not None:
                        break
                    if subprocess.run(["xdotool", "getmouselocation"], env=self.env(name),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                        self.name = name
                        return
                    time.sleep(0.05)
            self.proc.kill()
            self.proc.wait()
        skip("no X server could start")

    def env(self, name=None):
        e = dict(os.environ)
        e["DISPLAY"] = name or self.name
        e.setdefault("SDL_AUDIODRIVER", "dummy")
        return e

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True)

    def screenshot(self, path):
        """The whole screen as a PNG (xwd's 24-bit picture, converted here)."""
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.env(), check=True,
                             stdout=subprocess.PIPE).stdout
        write_png(path, *xwd_to_rgb(raw))

    def close(self):
        if self.proc:
            self.proc.kill()
            self.proc.wait()


def xwd_to_rgb(raw):
    header_size = struct.unpack(">I", raw[0:4])[0]
    fields = struct.unpack(">25I", raw[0:100])
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    data = raw[header_size + ncolors * 12:]
    if bits_per_pixel != 32:
        raise RuntimeError("xwd: %d bits per pixel is not handled" % bits_per_pixel)
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + width * 4]
        out = bytearray(width * 3)
        if byte_order == 0:  # LSBFirst: B G R x
            out[0::3], out[1::3], out[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            out[0::3], out[1::3], out[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(bytes(out))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)
    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def parse_points(lines):
    """{(kind, name): (x, y)} of "[Points] KIND NAME X Y [SIZE]" lines; the aim centre keeps its size."""
    found = {}
    for l in lines:
        parts = l.split("[Points] ", 1)[1].split(" ")
        kind, name, x, y = parts[:4]
        found[(kind, name)] = tuple(int(v) for v in [x, y] + parts[4:5])
    return found


def anchors_of(points):
    return {tuple(float(v) for v in name.split(",")): xy[:2] for (kind, name), xy in points.items() if kind == "anchor"}


def plane_to_screen(anchors):
    """The map from plane units to screen pixels that two anchors of different x give (the
    construction plane is seen straight on: one scale, y up on the plane, down on screen)."""
    (p0, s0), (p1, s1) = sorted(anchors.items())[0], sorted(anchors.items())[-1]
    scale = (s1[0] - s0[0]) / (p1[0] - p0[0])
    return lambda x, y: (round(s0[0] + (x - p0[0]) * scale), round(s0[1] - (y - p0[1]) * scale))


class Game:
    """The game's process in the display, its output read line by line."""

    def __init__(self, display, game, data_dir, extra=()):
        self.display = display
        self.lines = []
        self.lock = threading.Lock()
        self.points_changed = time.time()
        self.proc = subprocess.Popen([game, "--data-dir", data_dir, "--report-screen-points"] + list(extra),
                                     env=display.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, bufsize=1)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))
                if "[Points] end" in line:
                    self.points_changed = time.time()

    def output(self):
        with self.lock:
            return list(self.lines)

    def wait_line(self, text, timeout=30, start=0):
        """Index of the first line from `start` on that contains `text`."""
        end = time.time() + timeout
        while time.time() < end:
            lines = self.output()
            for i in range(start, len(lines)):
                if text in lines[i]:
                    return i
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("the game did not print %r; its last lines:\n%s" % (text, "\n".join(self.output()[-30:])))

    def points(self):
        """The last complete block of screen points: {("button", name): (x, y)}."""
        lines = self.output()
        try:
            end = max(i for i, l in enumerate(lines) if l.endswith("[Points] end"))
        except ValueError:
            return {}
        begin = max(i for i in range(end) if "[Points] begin" in lines[i])
        return parse_points(lines[begin + 1:end])

    def wait_still(self, quiet=0.6, timeout=30):
        """Waits until nothing clickable has moved for `quiet` seconds (a camera pan, a fade)."""
        end = time.time() + timeout
        while time.time() < end:
            with self.lock:
                changed = self.points_changed
            if time.time() - changed >= quiet:
                return
            time.sleep(0.05)

    def wait_point(self, kind, name, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            p = self.points().get((kind, name))
            if p:
                self.wait_still()
                p = self.points().get((kind, name))
            if p:
                return p
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("no %s %s on screen; last points: %s" % (kind, name, sorted(self.points())))

    def anchors(self, timeout=30):
        """{(x, y) in plane units: (X, Y) on screen} of the level's anchors on screen."""
        end = time.time() + timeout
        while time.time() < end:
            found = anchors_of(self.points())
            if found:
                self.wait_still()
                return anchors_of(self.points())
            time.sleep(0.05)
        raise AssertionError("no anchors on screen; last points: %s" % sorted(self.points()))

    def click(self, name, timeout=30):
        x, y = self.wait_point("button", name, timeout)
        self.display.xdotool("mousemove", x, y)
        time.sleep(0.15)
        self.display.xdotool("click", 1)
        time.sleep(0.2)

    def drag(self, a, b, steps=12):
        """Press at a, move to b at a hand's pace, release."""
        self.display.xdotool("mousemove", a[0], a[1])
        time.sleep(0.15)
        self.display.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = round(a[0] + (b[0] - a[0]) * i / steps)
            y = round(a[1] + (b[1] - a[1]) * i / steps)
            self.display.xdotool("mousemove", x, y)
            time.sleep(0.03)
        time.sleep(0.1)
        self.display.xdotool("mouseup", 1)
        time.sleep(0.25)

    def build_first_level_bridge(self, timeout=30):
        """The first level's bridge by mouse: its anchors are at x -4 and 4, planks of 3, 2 and 3
        units, the bridge the tutorial draws; a released drag places a link and the next one
        starts from its end, each further click adds one."""
        at = plane_to_screen(self.anchors(timeout))
        left, a, b, right = at(-4, 0), at(-1, 0), at(1, 0), at(4, 0)
        self.drag(left, a)
        for p in (b, right):
            self.display.xdotool("mousemove", p[0], p[1])
            time.sleep(0.2)
            self.display.xdotool("click", 1)
            time.sleep(0.3)

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        self.reader.join(timeout=5)

    def quit(self, timeout=20):
        self.proc.terminate()
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
        self.reader.join(timeout=5)
        return self.proc.returncode


def temp_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


class HeadlessPlayer:
    """Plays a headless game step by step through input scripts. A headless run is the same
    every time (fixed frame time), so each step runs the game again from the start with the
    input so far and reads where things are on screen at the end; the next input goes after
    that frame. Frames are the input script's (1 first); screen y is up there."""

    def __init__(self, game, data_dir, work, height=720):
        self.game, self.data_dir, self.work, self.height = game, data_dir, work, height
        self.events = []  # (frame, "mouse ...")
        self.runs = 0
        self.blocks = []  # [(frame, points)] of the last run
        self.output = []

    def run(self, frames, screenshot=None):
        """Runs the game for `frames` frames with the input so far (on a copy of the data folder),
        with a picture of the last frame when `screenshot` names a file."""
        self.runs += 1
        data = os.path.join(self.work, "run-data")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(self.data_dir, data)
        script = os.path.join(self.work, "input.txt")
        with open(script, "w") as f:
            for frame, what in sorted(self.events, key=lambda e: e[0]):
                f.write("%d %s\n" % (frame, what))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.run([self.game, "--headless", "--frames", str(frames), "--data-dir", data,
                               "--input-script", script, "--report-screen-points"] +
                              (["--screenshot", screenshot] if screenshot else []),
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.output = proc.stdout.splitlines()
        if proc.returncode != 0:
            raise AssertionError("the game exited %d:\n%s" % (proc.returncode, "\n".join(self.output[-30:])))
        self.blocks = []
        i = 0
        while i < len(self.output):
            line = self.output[i]
            if "[Points] begin frame " in line:
                frame = int(line.rsplit(" ", 1)[1])
                j = i + 1
                while j < len(self.output) and "[Points] end" not in self.output[j]:
                    j += 1
                self.blocks.append((frame, parse_points(self.output[i + 1:j])))
                i = j
            i += 1
        return data

    def last_input(self):
        return max((f for f, _ in self.events), default=0)

    def wait_for(self, test, frames=600, still=20, settle=8):
        """Runs on until `test(points)` holds and nothing has moved for `still` frames, at least
        `settle` frames after the last input (a hand does not click faster); returns (frame,
        points) of that moment."""
        start = self.last_input()
        limit = start + frames
        self.run(limit + still)
        for k, (frame, points) in enumerate(self.blocks):
            following = self.blocks[k + 1][0] if k + 1 < len(self.blocks) else limit + still
            if following <= start + settle or not test(points):
                continue
            begin = max(frame, start + settle)
            if following - begin >= still:
                return begin, points
        raise AssertionError("not reached within %d frames; last points: %s" %
                             (frames, sorted(self.blocks[-1][1]) if self.blocks else "none"))

    def _y(self, y):
        return self.height - y

    def move(self, at, frame):
        self.events.append((frame, "mouse move %d %d" % (at[0], self._y(at[1]))))

    def click(self, at, frame):
        self.move(at, frame)
        self.events.append((frame + 1, "mouse down 0"))
        self.events.append((frame + 2, "mouse up 0"))
        return frame + 2

    def drag(self, a, b, frame, steps=6, via=None):
        """Press at a, move (through `via` when given) to b, release."""
        self.move(a, frame)
        self.events.append((frame + 1, "mouse down 0"))
        frame += 1
        for start, end in ([(a, via), (via, b)] if via else [(a, b)]):
            for i in range(1, steps + 1):
                frame += 1
                self.move((round(start[0] + (end[0] - start[0]) * i / steps),
                           round(start[1] + (end[1] - start[1]) * i / steps)), frame)
        self.events.append((frame + 2, "mouse up 0"))
        return frame + 2

    def wander(self, frame, frames=40):
        """A mouse that moves for a moment is taken for a mouse, not a finger."""
        for i in range(frames):
            self.move((600 + i * 3, 300 + (i % 7) * 4), frame + i)
        return frame + frames
