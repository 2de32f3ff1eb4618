"""End to end in a real window with only a game controller: SDL's virtual pad plays the pad lines
of window_pad_level.txt (the game's --virtual-pad test hook) and the window's own event loop reads
it as a plugged-in pad. The pad picks "Play" in the main menu, builds the first level's bridge
with the stick and A, runs it with Start, finishes with A and chooses "Main menu"; nothing is
clicked or typed. Then the profile must hold the win at the bridge's cost.
Usage: window_pad_level_e2e.py GAME PROFILE_DUMP SCRIPT OUT_DIR"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_driver import Display, Game  # noqa: E402

game_path, dump_path, script, out = sys.argv[1:5]
data = os.path.join(out, "e2e-window-pad-data")
shutil.rmtree(data, ignore_errors=True)
os.makedirs(out, exist_ok=True)
# The script's last event is at frame 992; the game stops by itself a little later.
FRAMES = 1060


def check(condition, what, game=None):
    if not condition:
        print("FAILED: " + what)
        if game:
            print("\n".join(l for l in game.output() if "[Points]" not in l)[-4000:])
        sys.exit(1)


display = Display(1280, 720)
try:
    # The X pointer rests in a corner where no button is, so only the pad chooses.
    display.xdotool("mousemove", 1, 718)
    game = Game(display, game_path, data, ["--virtual-pad", "--input-script", script, "--frames", str(FRAMES)])
    game.wait_line("[WindowApp] showing MainMenu", timeout=30)
    at = game.wait_line("Switch last pointer type from MOUSE to CONTROLLER", timeout=30)
    level = game.wait_line('"auto" of Sandbox_01 loaded: 0 links', timeout=30, start=at)
    game.wait_line("[Points] button FinishLevel", timeout=40, start=level)
    # The finish screen, drawn in the window: a picture of the screen to look at.
    finish = game.wait_line("[Points] button ToMenu", timeout=20, start=level)
    time.sleep(0.4)
    display.screenshot(os.path.join(out, "e2e_window_pad_finish.png"))
    saved = game.wait_line('"auto" of Sandbox_01 saved', timeout=20, start=finish)
    game.wait_line("[WindowApp] showing MainMenu", timeout=20, start=saved)
    try:
        game.proc.wait(30)
    except subprocess.TimeoutExpired:
        game.kill()
        check(False, "the game did not stop after --frames %d" % FRAMES, game)
    game.reader.join(timeout=5)
    check(game.proc.returncode == 0, "the game exited %s" % game.proc.returncode, game)
    lines = game.output()
    check(any("[WindowApp] virtual pads play a script" in l for l in lines), "the window plays the pad script", game)
    check(not any("[VirtualPads]" in l or "Exception" in l for l in lines), "no virtual pad or game fault", game)

    dump = subprocess.run([dump_path, os.path.join(data, "Profile.dat")], check=True,
                          stdout=subprocess.PIPE, text=True).stdout
    print(dump)
    check("highest won level: 1" in dump, "the win of the first level is in the profile")
    check("level Sandbox_01: best cost 820" in dump, "the pad's bridge is the three planks of 820")
    print("PASSED: the first level built, run and finished in the window with the pad alone")
finally:
    display.close()
