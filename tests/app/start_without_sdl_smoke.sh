#!/bin/sh
# A headless run that needs no SDL starts without loading SDL2 or SDL2_ttf, and a run that does
# need them (the screenshot's software renderer and the text) loads them at the first use.
# Usage: start_without_sdl_smoke.sh GAME WORK_DIR
set -u
game=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAILED: $*"; exit 1; }
loaded() { cat "$work"/"$1".* 2>/dev/null | grep -c "calling init: .*libSDL2"; }

LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/plain" "$game" --headless --frames 1 --data-dir "$work/data" >"$work/plain.txt" 2>&1 ||
  fail "the one-frame run failed: $(cat "$work/plain.txt")"
[ "$(loaded plain)" -eq 0 ] || fail "SDL was loaded by a run that needs none: $(grep libSDL2 "$work"/plain.* | head -3)"

LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/shot" "$game" --headless --frames 2 --data-dir "$work/data" --screenshot "$work/shot.png" \
  >"$work/shot.txt" 2>&1 || fail "the screenshot run failed: $(cat "$work/shot.txt")"
[ -s "$work/shot.png" ] || fail "no screenshot"
[ "$(loaded shot)" -eq 2 ] || fail "the screenshot run did not load SDL2 and SDL2_ttf once each"
echo "SDL loaded only where used"
