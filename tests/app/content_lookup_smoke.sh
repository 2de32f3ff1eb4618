#!/bin/sh
# The content folder comes only from known places: a copy of the game in a folder whose parent
# holds a planted "content" folder still takes the build tree's content, and a missing or
# incomplete folder given by the player stops the game with one message naming it, exit 1.
# Usage: content_lookup_smoke.sh GAME SOURCE_CONTENT WORK_DIR
set -u
game=$1 content=$2 work=$3
rm -rf "$work"
mkdir -p "$work/planted/content/input" "$work/planted/build" "$work/data"
echo '{"planted": true}' >"$work/planted/content/input/actions.json"
cp "$game" "$work/planted/build/game"
unset GAME_CONTENT_DIR
fail() { echo "FAILED: $1"; cat "$work/out.txt"; exit 1; }

"$work/planted/build/game" --headless --frames 2 --data-dir "$work/data" >"$work/out.txt" 2>&1 || fail "the copied game did not run"
grep -q "content folder $content)" "$work/out.txt" || fail "the copy did not take the build tree's content"
grep -q "planted" "$work/out.txt" && fail "the planted folder was read"

"$game" --headless --frames 2 --data-dir "$work/data" --content-dir "$work/none" >"$work/out.txt" 2>&1
[ $? -eq 1 ] || fail "a missing --content-dir did not exit 1"
grep -q "no usable content folder; looked in $work/none (--content-dir: missing)" "$work/out.txt" || fail "no message naming the missing folder"

GAME_CONTENT_DIR="$work/planted/content" "$game" --headless --frames 2 --data-dir "$work/data" >"$work/out.txt" 2>&1
[ $? -eq 1 ] || fail "an incomplete GAME_CONTENT_DIR did not exit 1"
grep -q "(GAME_CONTENT_DIR: incomplete: no Resources/Localisation/English.txt)" "$work/out.txt" || fail "no message naming what is missing"

GAME_CONTENT_DIR="$content" "$game" --headless --frames 2 --data-dir "$work/data" >"$work/out.txt" 2>&1 || fail "GAME_CONTENT_DIR was not taken"
echo "content found only in known places"
