#!/usr/bin/env bash
# Plays the game in a real window under Xvfb as a player would and prints what it costs: the
# time from the start of the process to the main menu's first frame, and the CPU the idle
# main menu, level screen and build mode (the playground's) take, in percent of one core,
# each after the high frame rate of start-up and of the last click has run out.
# Usage: tools/window_measure.sh [build-dir] [seconds per measurement] [runs of the start-up]
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
seconds="${2:-10}"
starts="${3:-5}"
# The line that tells the menu is on screen (a build without that line can name another).
menu_mark="${MENU_MARK:-showing MainMenu}"
game="$dir/game"
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)" >&2; exit 2; }
done

work="$(mktemp -d)"
xvfb=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=":$((200 + $$ % 500))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

# Starts the game; every line it prints is stamped with the wall clock in microseconds.
launch() {
  local data="$1"
  : >"$work/out.txt"
  local t0="${EPOCHREALTIME/./}"
  echo "$t0 launch" >"$work/out.txt"
  "$game" --data-dir "$data" > >(while IFS= read -r line; do echo "${EPOCHREALTIME/./} $line"; done >>"$work/out.txt") 2>&1 &
  pid=$!
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
# Waits until the game printed a line matching $1 (at most $2 seconds).
await() {
  local pattern="$1" limit="${2:-20}"
  for _ in $(seq $((limit * 20))); do
    grep -q -- "$pattern" "$work/out.txt" && return 0
    sleep 0.05
  done
  echo "timed out waiting for '$pattern'" >&2
  cat "$work/out.txt" >&2
  return 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# CPU of the game over $seconds, percent of one core.
idle_cpu() {
  local hz a b
  hz="$(getconf CLK_TCK)"
  a="$(cpu_ticks)"
  sleep "$seconds"
  b="$(cpu_ticks)"
  awk -v d="$((b - a))" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / (hz * s) }'
}
# A click at window pixel (x, y), origin top left; the pointer then leaves the window.
click() {
  local w
  w="$(xdotool search --name BridgeGame | head -1)"
  xdotool mousemove --window "$w" "$1" "$2" click 1
  sleep 0.2
  xdotool mousemove 1279 719
}
# Past the start-up's high frame rate (5 s of game time) and the 3 s after the last input.
settle() { sleep 9; }

median() { sort -n | awk '{ v[NR] = $1 } END { printf "runs: "; for (i = 1; i <= NR; ++i) printf "%s ", v[i]; printf "\nmedian: %s ms\n", v[int((NR + 1) / 2)] }'; }

echo "== headless start-up: 'game --headless --frames 1' from exec to exit (ms), $starts runs"
for n in $(seq "$starts"); do
  t0="${EPOCHREALTIME/./}"
  "$game" --headless --frames 1 --data-dir "$work/data-headless" >/dev/null 2>&1
  t1="${EPOCHREALTIME/./}"
  echo "$(((t1 - t0) / 1000))"
done | median

echo "== start-up: process start to the main menu's first frame (ms), $starts runs"
times=()
for n in $(seq "$starts"); do
  launch "$work/data-start-$n"
  await "$menu_mark" 20
  t0="$(awk '$2 == "launch" { print $1 }' "$work/out.txt")"
  t1="$(awk -v m="$menu_mark" 'index($0, m) { print $1; exit }' "$work/out.txt")"
  times+=("$(((t1 - t0) / 1000))")
  stop
done
printf '%s\n' "${times[@]}" | median

echo "== idle CPU (percent of one core over ${seconds} s)"
launch "$work/data-idle"
await "$menu_mark" 20
settle
printf 'main menu:    %s %%\n' "$(idle_cpu)"
click 640 450   # "Episodes and levels"
sleep 1
click 640 240   # the first episode
settle
printf 'level screen: %s %%\n' "$(idle_cpu)"
stop
# Build mode in the playground (the first level's tutorial animates its pointer for as long
# as it waits for the player, which keeps the high frame rate on purpose).
launch "$work/data-build"
await "$menu_mark" 20
sleep 1
click 640 520   # "Sandbox world"
await "SceneDeserializer\] Scene .* loaded" 30
settle
printf 'build mode:   %s %%\n' "$(idle_cpu)"
stop
grep -h "\[WindowApp\]" "$work/out.txt" | sed 's/^[0-9]* //' | tail -1
