#!/bin/sh
# A headless run that neither draws nor plays sound starts without loading SDL2, SDL2_ttf or
# libsndfile; a run that needs them (the screenshot's software renderer and text, the recorded
# sound) loads them at the first use.
# Usage: start_without_sdl_smoke.sh GAME WORK_DIR
set -u
game=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAILED: $*"; exit 1; }
loaded() { cat "$work"/"$1".* 2>/dev/null | grep -c "calling init: .*$2"; }
run() {
  name=$1
  shift
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/$name" "$game" --headless --data-dir "$work/data" "$@" >"$work/$name.txt" 2>&1 ||
    fail "the run $name failed: $(cat "$work/$name.txt")"
}

run plain --frames 1
[ "$(loaded plain 'libSDL2\|libsndfile')" -eq 0 ] ||
  fail "a run that needs none loaded: $(grep 'calling init: .*\(libSDL2\|libsndfile\)' "$work"/plain.* | head -3)"

run shot --frames 2 --screenshot "$work/shot.png"
[ -s "$work/shot.png" ] || fail "no screenshot"
[ "$(loaded shot libSDL2)" -eq 2 ] || fail "the screenshot run did not load SDL2 and SDL2_ttf once each"

run sound --frames 30 --audio-out "$work/sound.wav"
[ -s "$work/sound.wav" ] || fail "no sound file"
[ "$(loaded sound libsndfile)" -eq 1 ] || fail "the sound run did not load libsndfile"
echo "SDL loaded only where used"
