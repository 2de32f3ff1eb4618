#!/bin/sh
# A won level is kept even when the process dies right after the win: the first run builds the
# sandbox's solution, lets the survivors cross and finishes the level as the player would, and
# is killed with SIGKILL as soon as it reports the finish; a second run must start with the
# level won and the winning bridge stored.
# Usage: level_win_kill_smoke.sh GAME BRIDGE_FILE WORK_DIR
set -u
game=$1 bridge=$2 work=$3
rm -rf "$work"
mkdir -p "$work"

"$game" --headless --data-dir "$work" --verify-level Sandbox_01 --bridge "$bridge" --finish >"$work/run1.txt" 2>&1 &
pid=$!
i=0
until grep -q 'verify-level Sandbox_01: finished' "$work/run1.txt" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 1200 ] || ! kill -0 $pid 2>/dev/null; then
    grep -q 'verify-level Sandbox_01: finished' "$work/run1.txt" && break
    kill -9 $pid 2>/dev/null
    echo "no finish seen"; cat "$work/run1.txt"; exit 1
  fi
  sleep 0.05
done
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null

"$game" --headless --frames 60 --data-dir "$work" >"$work/run2.txt" 2>&1 || {
  echo "second run failed"; cat "$work/run2.txt"; exit 1; }
if grep -q 'highest won level 1' "$work/run2.txt"; then
  echo "win kept"
else
  echo "win lost"; grep 'LevelsManager\|Profile' "$work/run2.txt"; exit 1
fi
