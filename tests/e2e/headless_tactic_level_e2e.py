"""End to end headless, as a player: with the first six levels won (each by its reference
bridge through the game's own check), "Play" opens the tactic level; the script builds the
level's solution bridge with the mouse, simulates, and in the tactic screen makes the
solution's decisions by hand (each survivor's entry, each slot, each action; the grenade aimed
by dragging the handle), resumes, finishes and goes on. The profile must then hold the seventh
level won with the cost and kills the game's own check of the same solution gives.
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

bridge_file = os.path.join(content, "bridges", "Meadow_07.bridge")
decisions_file = os.path.join(content, "bridges", "Meadow_07.decisions")
# What the game's own check says of the level's solution: the played run must match it.
r = subprocess.run([game, "--headless", "--verify-level", "Meadow_07", "--bridge", bridge_file,
                    "--decisions", decisions_file, "--data-dir", os.path.join(work, "check")],
                   env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
verdict = [l for l in r.stdout.splitlines() if "verify-level Meadow_07:" in l]
check(r.returncode == 0 and verdict and "finished" in verdict[0], "the tactic level's solution finishes", r.stdout.splitlines())
cost = int(verdict[0].split("; cost ")[1].split(";")[0])
kills = int(verdict[0].split("; kills ")[1].split(";")[0])

# The bridge and the decisions, as the level's solution files give them.
places, links = {}, []
for line in open(bridge_file):
    words = line.split("#")[0].split()
    if words and words[0] in ("anchor", "joint"):
        places[words[1]] = (words[0], float(words[2]), float(words[3]))
    elif words and words[0] == "link":
        links.append((words[1], words[2], words[3]))
check(all(m == "wood" for _, _, m in links), "the solution is built of wood, the material the level starts with")
plans = {}
for line in open(decisions_file):
    words = line.split("#")[0].split()
    if words:
        plans.setdefault(words[0], []).append((int(words[2]), words[3], [float(v) for v in words[4:]]))
survivors = ["Mira", "Tom"]  # the tactic screen lists them top down
check(sorted(plans) == sorted(survivors), "the decisions name the level's two survivors")

player = HeadlessPlayer(game, seed, work)
shown = lambda *names: lambda pts: all(("button", n) in pts for n in names)  # noqa: E731
frame, points = player.wait_for(shown("Play"), frames=300)
at = player.click(points[("button", "Play")], player.wander(frame + 1) + 2)

# The level fades in for about a second; a press before that pans the view.
frame, points = player.wait_for(lambda pts: len(anchors_of(pts)) >= 2, frames=600, still=20, settle=90)
plane = plane_to_screen(anchors_of(points))
# A drag places a link; the next one starts from its end, so a chain goes on with clicks until
# a link reaches an anchor (the right button ends a chain that stops in the air).
chain_end = None
at = frame + 2
for a, b, _ in links:
    pa, pb = plane(*places[a][1:]), plane(*places[b][1:])
    if chain_end == a:
        at = player.click(pb, at + 4)
    else:
        if chain_end is not None:
            player.events.append((at + 3, "mouse down 1"))
            player.events.append((at + 4, "mouse up 1"))
            at += 4
        at = player.drag(pa, pb, at + 4)
    chain_end = None if places[b][0] == "anchor" else b
frame, points = player.wait_for(shown("Mode"), frames=30, still=10)
player.click(points[("button", "Mode")], frame + 2)

# The survivors stop at the island's waypoint: the tactic screen. Each survivor's entry, then
# each planned slot and its action; a throw is aimed by dragging the handle.
frame, points = player.wait_for(shown("TacticResume", "SurvivorEntry(Clone)#0"), frames=1500, still=10)
for index, who in enumerate(survivors):
    at = player.click(points[("button", "SurvivorEntry(Clone)#%d" % index)], frame + 2)
    for slot, action, values in sorted(plans[who]):
        frame, points = player.wait_for(shown("DecisionSlot_%d" % (slot - 1)), frames=30, still=5)
        at = player.click(points[("button", "DecisionSlot_%d" % (slot - 1))], frame + 2)
        name = {"grenade": "Throw_Grenade", "right": "Move_Right", "left": "Move_Left"}[action]
        frame, points = player.wait_for(shown(name), frames=30, still=5)
        at = player.click(points[("button", name)], frame + 2)
        if action == "grenade":
            frame, points = player.wait_for(lambda pts: ("aim", "centre") in pts, frames=30, still=5)
            # The throw's speed goes from 4 at a fifth of the handle's reach to 12 at all of it.
            cx, cy, reach = points[("aim", "centre")]
            vx, vy = values
            speed = math.hypot(vx, vy)
            fraction = 0.2 + (speed - 4.0) / 8.0 * 0.8
            target = (round(cx + vx / speed * fraction * reach), round(cy - vy / speed * fraction * reach))
            # Swept through a point below first, as a hand does, so a short aim is a drag too.
            at = player.drag(points[("aim", "handle")], target, frame + 2, via=(cx + reach // 4, cy))
        frame, points = player.wait_for(lambda pts: True, frames=10, still=3)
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
check("level Meadow_07: best cost %d, kills %d" % (cost, kills) in dump_text,
      "the played run's cost and kills are the check's: %d and %d" % (cost, kills), lines)
print("PASSED: the tactic level won through the tactic screen (%d runs of the game)" % player.runs)
