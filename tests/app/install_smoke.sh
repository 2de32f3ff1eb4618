#!/bin/sh
# `cmake --install` into a fresh prefix gives a game that runs from P/bin on its installed
# content (the environment's library path and content folder unset), with its desktop entry,
# icon and licence texts; `cpack -G DEB` packs the same files with their declared dependencies.
# Usage: install_smoke.sh BUILD_DIR WORK_DIR
set -u
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work/home"
fail() { echo "FAILED: $1"; [ -f "$work/out.txt" ] && cat "$work/out.txt"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "install"; }
p="$work/prefix"
for f in bin/bridge-game share/bridge-game/content/input/actions.json share/bridge-game/SerializedScenes/Sandbox_01.bytes \
         share/applications/bridge-game.desktop share/icons/hicolor/scalable/apps/bridge-game.svg \
         share/doc/bridge-game/copyright share/doc/bridge-game/THIRD_PARTY.txt; do
  [ -e "$p/$f" ] || fail "no $f in the prefix"
done
grep -q '^Exec=bridge-game$' "$p/share/applications/bridge-game.desktop" || fail "the desktop entry does not start bridge-game"

env -u LD_LIBRARY_PATH -u GAME_CONTENT_DIR HOME="$work/home" XDG_DATA_HOME= \
  "$p/bin/bridge-game" --headless --frames 120 --report-screen-points >"$work/out.txt" 2>&1 || fail "the installed game did not run"
grep -q "content folder $p/share/bridge-game/content)" "$work/out.txt" || fail "the installed game did not take its installed content"
grep -q "\[Points\] button Play " "$work/out.txt" || fail "the installed game did not reach the main menu"
[ -f "$work/home/.local/share/BridgeGame/Profile.dat" ] || fail "the installed game saved no profile in the player's data folder"

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; fail "cpack"; }
  deb=$(ls "$work"/deb/bridge-game_*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "no .deb made"
  dpkg-deb -c "$deb" >"$work/deb-files.txt"
  for f in ./usr/bin/bridge-game ./usr/share/bridge-game/content/input/actions.json \
           ./usr/share/bridge-game/SerializedScenes/Sandbox_01.bytes ./usr/share/applications/bridge-game.desktop \
           ./usr/share/icons/hicolor/scalable/apps/bridge-game.svg ./usr/share/doc/bridge-game/copyright; do
    grep -q " $f\$" "$work/deb-files.txt" || fail "the package lacks $f"
  done
  grep -q "/tests/\|CMakeFiles\|\.cpp\$\|\.o\$" "$work/deb-files.txt" && fail "the package holds build or test files"
  depends=$(dpkg-deb -f "$deb" Depends)
  for d in libsdl2 libbox2d libtbb libsndfile fonts-dejavu-core; do
    echo "$depends" | grep -q "$d" || fail "the package does not depend on $d: $depends"
  done
  echo "package $(basename "$deb"): $(wc -l <"$work/deb-files.txt") entries; depends: $depends"
else
  echo "dpkg-deb not found: the package is not checked"
fi
echo "installed game runs from its prefix"
