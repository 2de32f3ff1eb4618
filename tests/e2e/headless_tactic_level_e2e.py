"""End to end headless, as a player: with the first six levels won (each by its reference
bridge through the game's own check), "Play" opens the tactic level; the script builds its
bridge with the mouse, simulates, and in the tactic screen picks Mira, her first slot and the
grenade, drags the aim, gives her second slot and Tom a move right, resumes, finishes and
goes on. The profile must then hold the seventh level won at the bridge's cost.
Usage: headless_tactic_level_e2e.py GAME PROFILE_DUMP CONTENT_DIR OUT_DIR"""
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_driver import HeadlessPlayer, anchors_of, plane_to_screen  # noqa: E402

game, dump, content, out = sys.argv[1:5]
work = os.path.join(out, "e2e-tactic")
shutil.rmtree(work, ignore_errors=True)
seed = os.path.join(work, "seed")
os.makedirs(seed)
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def check(condition, what, lines=()):
    if not condition:
        print("FAILED: " + what)
        print("\n".join(lines[-40:]))
        sys.exit(1)


for level in ["Sandbox_01", "Meadow_02", "Meadow_03", "Meadow_04", "Meadow_05", "Meadow_06"]:
    r = subprocess.run([game, "--headless", "--verify-level", level, "--finish", "--data-dir", seed,
                        "--bridge", os.path.join(content, "bridges", level + ".bridge")],
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(r.returncode == 0, "the reference bridge of %s finishes" % level, r.stdout.splitlines())

player = HeadlessPlayer(game, seed, work)
shown = lambda *names: lambda pts: all(("button", n) in pts for n in names)  # noqa: E731
frame, points = player.wait_for(shown("Play"), frames=300)
at = player.click(points[("button", "Play")], player.wander(frame + 1) + 2)

# The tactic level: two planks from the island (x 2) to the far bank (x 7), 510.
# The level fades in for about a second; a press before that pans the view.
frame, points = player.wait_for(lambda pts: (("anchor", "2,0") in pts and ("anchor", "7,0") in pts), frames=600,
                                still=20, settle=90)
plane = plane_to_screen(anchors_of(points))
at = player.drag(plane(2, 0), plane(5, 0), frame + 2)
at = player.click(plane(7, 0), at + 4)
frame, points = player.wait_for(shown("Mode"), frames=30, still=10)
player.click(points[("button", "Mode")], frame + 2)

# The survivors stop at the island's waypoint: the tactic screen.
frame, points = player.wait_for(shown("TacticResume", "SurvivorEntry(Clone)#0"), frames=1500, still=10)
at = player.click(points[("button", "SurvivorEntry(Clone)#0")], frame + 2)  # Mira, the top entry
frame, points = player.wait_for(shown("DecisionSlot_0"), frames=30, still=5)
at = player.click(points[("button", "DecisionSlot_0")], frame + 2)
frame, points = player.wait_for(shown("Throw_Grenade"), frames=30, still=5)
player.click(points[("button", "Throw_Grenade")], frame + 2)
frame, points = player.wait_for(lambda pts: ("aim", "centre") in pts, frames=30, still=5)
# The throw of the level's solution: 45 degrees to the right, speed 8.5 (two thirds of the
# handle's reach, the speed going from 4 at a fifth of it to 12 at all of it).
cx, cy, reach = points[("aim", "centre")]
angle, fraction = math.radians(-45.0), 0.2 + (math.hypot(6, 6) - 4.0) / 8.0 * 0.8
target = (round(cx - math.sin(angle) * fraction * reach), round(cy - math.cos(angle) * fraction * reach))
# The handle starts near that aim already: it is dragged down first, as a player sweeps it.
at = player.drag(points[("aim", "handle")], target, frame + 2, via=(cx + reach // 4, cy))
frame, points = player.wait_for(shown("DecisionSlot_1"), frames=30, still=5)
at = player.click(points[("button", "DecisionSlot_1")], frame + 2)
frame, points = player.wait_for(shown("Move_Right"), frames=30, still=5)
at = player.click(points[("button", "Move_Right")], frame + 2)
frame, points = player.wait_for(shown("SurvivorEntry(Clone)#1"), frames=30, still=5)
at = player.click(points[("button", "SurvivorEntry(Clone)#1")], frame + 2)  # Tom
frame, points = player.wait_for(shown("Move_Right"), frames=30, still=5)
at = player.click(points[("button", "Move_Right")], frame + 2)
frame, points = player.wait_for(shown("TacticResume"), frames=30, still=5)
player.click(points[("button", "TacticResume")], frame + 2)

# The grenade stops the zombies on the far bank and both cross: "Finish", then "Next level".
frame, points = player.wait_for(shown("FinishLevel"), frames=3000, still=10)
check(("button", "TacticResume") not in points, "the tactic screen closed after Resume", player.output)
player.click(points[("button", "FinishLevel")], frame + 2)
frame, points = player.wait_for(shown("NextLevel"), frames=300, still=10)
player.click(points[("button", "NextLevel")], frame + 2)
data = player.run(frame + 120, screenshot=os.path.join(out, "e2e_tactic_next_level.png"))

lines = player.output
dump_text = subprocess.run([dump, os.path.join(data, "Profile.dat")], stdout=subprocess.PIPE, text=True).stdout
print(dump_text)
check("highest won level: 7" in dump_text, "the tactic level is won in the profile", lines)
check("level Meadow_07: best cost 510, kills 3" in dump_text,
      "the tactic level's best cost is 510 and the grenade stopped the three zombies", lines)
print("PASSED: the tactic level won through the tactic screen (%d runs of the game)" % player.runs)
