#!/usr/bin/env python3
"""Plays the whole first episode in a real window under Xvfb, as a player with a mouse: for
each level it builds the level's solution bridge (content/bridges/<level>.bridge) by dragging
from the anchors, picks each link's material in the build menu, makes the solution's tactic
decisions by hand in the tactic screen, simulates, finishes and goes on with "Next level".
It leaves a picture of each level's finish in OUT_DIR and prints each level's result.
Usage: tools/play_episode_window.py [build-dir] [out-dir] [first-level-index]"""
import math
import os
import shutil
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from game_driver import Display, Game, plane_to_screen  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "episode-window")
first = int(sys.argv[3]) if len(sys.argv) > 3 else 0
levels = ["Sandbox_01", "Meadow_02", "Meadow_03", "Meadow_04", "Meadow_05", "Meadow_06", "Meadow_07", "Meadow_08"]
content = os.path.join(root, "content")
game_path = os.path.join(build, "game")
data = os.path.join(out, "data")
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
# The levels before the first one played are won by the game's own check of their solutions.
for level in levels[:first]:
    subprocess.run([game_path, "--headless", "--verify-level", level, "--finish", "--data-dir", data,
                    "--bridge", os.path.join(content, "bridges", level + ".bridge")]
                   + (["--decisions", os.path.join(content, "bridges", level + ".decisions")]
                      if os.path.exists(os.path.join(content, "bridges", level + ".decisions")) else []),
                   env=env, stdout=subprocess.DEVNULL, check=True)


def read_bridge(path):
    places, links = {}, []
    for line in open(path):
        words = line.split("#")[0].split()
        if words and words[0] in ("anchor", "joint"):
            places[words[1]] = (words[0], float(words[2]), float(words[3]))
        elif words and words[0] == "link":
            links.append((words[1], words[2], words[3]))
    return places, links


def read_decisions(path):
    plans = {}
    if os.path.exists(path):
        for line in open(path):
            words = line.split("#")[0].split()
            if words:
                plans.setdefault(words[0], []).append((int(words[2]), words[3], [float(v) for v in words[4:]]))
    return plans


def build_bridge(game, display, places, links):
    anchors = game.anchors()
    at = plane_to_screen(anchors)
    material, chain_end = "wood", None

    def stop_chain():
        display.xdotool("click", 3)
        time.sleep(0.3)

    for a, b, m in links:
        if m != material:
            if chain_end is not None:
                stop_chain()
                chain_end = None
            game.click(m.capitalize())
            material = m
        pa, pb = at(*places[a][1:]), at(*places[b][1:])
        if chain_end == a:
            display.xdotool("mousemove", pb[0], pb[1])
            time.sleep(0.2)
            display.xdotool("click", 1)
            time.sleep(0.3)
        else:
            if chain_end is not None:
                stop_chain()
            game.drag(pa, pb)
        chain_end = None if places[b][0] == "anchor" else b
    if chain_end is not None:
        stop_chain()


def decide(game, display, plans):
    survivors = ["Mira", "Tom"]
    game.wait_point("button", "TacticResume", timeout=90)
    for index, who in enumerate(survivors):
        game.click("SurvivorEntry(Clone)#%d" % index)
        for slot, action, values in sorted(plans.get(who, [])):
            game.click("DecisionSlot_%d" % (slot - 1))
            game.click({"grenade": "Throw_Grenade", "right": "Move_Right", "left": "Move_Left"}[action])
            if action == "grenade":
                cx, cy, reach = game.wait_point("aim", "centre")
                hx, hy = game.wait_point("aim", "handle")
                vx, vy = values
                speed = math.hypot(vx, vy)
                fraction = 0.2 + (speed - 4.0) / 8.0 * 0.8
                target = (round(cx + vx / speed * fraction * reach), round(cy - vy / speed * fraction * reach))
                display.xdotool("mousemove", hx, hy)
                time.sleep(0.2)
                display.xdotool("mousedown", 1)
                for p in ((cx + reach // 4, cy), target):
                    for i in range(1, 9):
                        display.xdotool("mousemove", round(hx + (p[0] - hx) * i / 8), round(hy + (p[1] - hy) * i / 8))
                        time.sleep(0.03)
                    hx, hy = p
                time.sleep(0.1)
                display.xdotool("mouseup", 1)
                time.sleep(0.3)
    game.click("TacticResume")


display = Display(1280, 720)
results = []
try:
    game = Game(display, game_path, data)
    game.click("Play")
    for level in levels[first:]:
        places, links = read_bridge(os.path.join(content, "bridges", level + ".bridge"))
        plans = read_decisions(os.path.join(content, "bridges", level + ".decisions"))
        mark = game.wait_line('"auto" of %s loaded' % level, timeout=60)
        time.sleep(1.5)  # the level fades in
        build_bridge(game, display, places, links)
        time.sleep(0.5)
        display.screenshot(os.path.join(out, level + "_built.png"))
        game.click("Mode")
        if plans:
            decide(game, display, plans)
        try:
            game.click("FinishLevel", timeout=120)
            game.wait_point("button", "NextLevel", timeout=30)
            result = "finished"
        except AssertionError:
            result = "not finished"
        time.sleep(0.5)
        display.screenshot(os.path.join(out, level + "_end.png"))
        results.append((level, result))
        print("%s: %s" % (level, result), flush=True)
        if result != "finished" or level == levels[-1]:
            break
        # The rating prompt may come up after a win: "Not now".
        if ("button", "RatingLater") in game.points():
            game.click("RatingLater")
        game.click("NextLevel")
    game.quit()
finally:
    display.close()
print("played %d levels: %s" % (len(results), ", ".join("%s %s" % r for r in results)))
sys.exit(0 if all(r == "finished" for _, r in results) and len(results) == len(levels) - first else 1)
