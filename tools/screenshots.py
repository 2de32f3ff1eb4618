#!/usr/bin/env python3
"""Takes a picture of every screen of the game in a real window under Xvfb, as a player sees
it, for each window size and language asked for: the main menu, the options, the hints, the
first level while building, built, running and paused, its finish screen (the first level's
bridge built by mouse), and the episode and level screens. The pictures go to OUT_DIR as
<language>_<width>x<height>_<screen>.png; nothing is kept in the repository.
Usage: tools/screenshots.py [build-dir] [out-dir] [--sizes 1280x720,1920x1080,1024x768]
                            [--languages English,German,French,Spanish]"""
import argparse
import os
import shutil
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from game_driver import Display, Game  # noqa: E402

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("build", nargs="?", default=os.path.join(root, "build"))
parser.add_argument("out", nargs="?", default=os.path.join(root, "build", "screenshots"))
parser.add_argument("--sizes", default="1280x720,1920x1080,1024x768")
parser.add_argument("--languages", default="English,German,French,Spanish")
args = parser.parse_args()
game_path = os.path.join(args.build, "game")
os.makedirs(args.out, exist_ok=True)


def shoot(display, game, language, size, screen):
    game.wait_still()
    time.sleep(0.4)
    path = os.path.join(args.out, "%s_%s_%s.png" % (language, size, screen))
    display.screenshot(path)
    print(path)


def press_escape(display):
    display.xdotool("key", "Escape")
    time.sleep(0.5)


def tour(language, size):
    width, height = (int(v) for v in size.split("x"))
    data = os.path.join(args.out, "data-%s-%s" % (language, size))
    shutil.rmtree(data, ignore_errors=True)
    display = Display(width, height)
    game = None
    try:
        game = Game(display, game_path, data, ["--language", language, "--size", size])
        game.wait_point("button", "Play", timeout=60)
        shoot(display, game, language, size, "1_main_menu")
        game.click("Options")
        game.wait_point("button", "OptionsBack")
        shoot(display, game, language, size, "2_options")
        game.click("OptionsBack")
        game.click("Hints")
        game.wait_point("button", "HintsBack")
        shoot(display, game, language, size, "3_hints")
        game.click("HintsBack")
        # A new profile's Play opens the first level; the episode screens come from its menu.
        game.click("Play")
        game.anchors(timeout=60)
        shoot(display, game, language, size, "4_level_building")
        game.build_first_level_bridge()
        display.xdotool("mousemove", width // 2, height - 20)
        shoot(display, game, language, size, "5_level_built")
        game.click("Mode")
        time.sleep(1.5)
        shoot(display, game, language, size, "6_level_running")
        game.click("Pause")
        shoot(display, game, language, size, "7_level_paused")
        game.click("Pause")
        game.click("FinishLevel", timeout=90)
        game.wait_point("button", "NextLevel", timeout=30)
        shoot(display, game, language, size, "8_finish")
        game.click("ToMenu")
        game.click("Levels")
        game.wait_point("button", "Episode1")
        shoot(display, game, language, size, "9_episodes")
        game.click("Episode1")
        game.wait_point("button", "PlayLevel")
        shoot(display, game, language, size, "10_levels")
    finally:
        if game:
            game.quit()
        display.close()
        shutil.rmtree(data, ignore_errors=True)


failed = []
for language in args.languages.split(","):
    for size in args.sizes.split(","):
        try:
            tour(language, size)
        except AssertionError as e:
            print("FAILED %s %s: %s" % (language, size, str(e).splitlines()[0]))
            failed.append((language, size))
sys.exit(1 if failed else 0)
