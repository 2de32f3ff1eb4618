#!/bin/sh
# A bridge built in the level survives the process: the first run builds four links, goes back
# to the menu (the scene change writes "auto") and is killed with SIGKILL; a second run in the
# same data folder enters the level and must find the four links again.
# Usage: level_auto_save_smoke.sh GAME SCRIPTS_DIR WORK_DIR
set -u
game=$1 scripts=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
log="$work/temp/Current_Output_Log.txt"

"$game" --headless --frames 1000000 --data-dir "$work" --input-script "$scripts/level_build_back.txt" >"$work/run1.txt" 2>&1 &
pid=$!
i=0
until grep -q '"auto" of Sandbox_01 saved' "$log" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
    kill -9 $pid 2>/dev/null
    echo "no auto save seen"; cat "$log" 2>/dev/null; exit 1
  fi
  sleep 0.1
done
kill -9 $pid
wait $pid 2>/dev/null

"$game" --headless --frames 240 --data-dir "$work" --input-script "$scripts/level_play.txt" >"$work/run2.txt" 2>&1 || {
  echo "second run failed"; cat "$work/run2.txt"; exit 1; }
if grep -q '"auto" of Sandbox_01 loaded: 4 links' "$log"; then
  echo "bridge restored"
else
  echo "bridge not restored"; grep 'LevelConstructions' "$log"; exit 1
fi
