"""End to end in a real window, as a player: start the game, "Play", build the first level's
bridge with the mouse from the anchors, Simulate, "Finish", "Next level", start a bridge on the
second level and go back to the menu; then the profile must hold the win and the bridge, and
after the game is killed and started again the second level must come back with its bridge.
Usage: window_first_level_e2e.py GAME PROFILE_DUMP OUT_DIR"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_driver import Display, Game, plane_to_screen  # noqa: E402

game_path, dump_path, out = sys.argv[1:4]
data = os.path.join(out, "e2e-window-data")
shutil.rmtree(data, ignore_errors=True)
os.makedirs(out, exist_ok=True)


def profile():
    return subprocess.run([dump_path, os.path.join(data, "Profile.dat")], check=True,
                          stdout=subprocess.PIPE, text=True).stdout


def check(condition, what, game=None):
    if not condition:
        print("FAILED: " + what)
        if game:
            print("\n".join(game.output()[-40:]))
        sys.exit(1)


display = Display(1280, 720)
try:
    game = Game(display, game_path, data)
    game.click("Play")
    game.build_first_level_bridge()
    time.sleep(0.5)
    display.screenshot(os.path.join(out, "e2e_window_built.png"))
    game.click("Mode")
    # When the survivors are across, the run offers "Finish", then the finish screen.
    game.click("FinishLevel", timeout=90)
    game.wait_point("button", "NextLevel", timeout=30)
    time.sleep(0.5)
    display.screenshot(os.path.join(out, "e2e_window_finish.png"))
    game.click("NextLevel")
    mark = game.wait_line('"auto" of Meadow_02 loaded', timeout=60)
    anchors = game.anchors()
    check(len(anchors) >= 2, "the second level shows its anchors", game)
    # One plank from the leftmost anchor towards the gap, then back to the menu, which saves it.
    at = plane_to_screen(anchors)
    x0, y0 = min(anchors)
    game.drag(at(x0, y0), at(x0 + 2, y0))
    display.xdotool("click", 3)  # the right button stops the next link
    time.sleep(0.3)
    display.screenshot(os.path.join(out, "e2e_window_second_level.png"))
    game.click("Back")
    game.wait_line('"auto" of Meadow_02 saved', timeout=30, start=mark)
    game.wait_line("showing MainMenu", timeout=30, start=mark)
    game.kill()

    dump = profile()
    print(dump)
    check("highest won level: 1" in dump, "the win of the first level is in the profile")
    check("level Sandbox_01: best cost 820" in dump, "the first level's best cost is 820")
    check('construction Meadow_02 "auto"' in dump, "the second level's bridge is in the profile")

    game = Game(display, game_path, data)
    game.click("Play")
    at = game.wait_line('"auto" of Meadow_02 loaded', timeout=60)
    line = game.output()[at]
    check("loaded: 1 links" in line, "the second level's bridge came back: " + line, game)
    time.sleep(0.5)
    display.screenshot(os.path.join(out, "e2e_window_restarted.png"))
    game.quit()
    print("PASSED: first level won in the window, progress and bridge kept across a kill")
finally:
    display.close()
