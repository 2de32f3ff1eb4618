#!/usr/bin/env bash
# Builds the game, its tools and its levels (not the tests) and starts it in a window on its
# built-in content. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_TARGETS=play "$root/tools/build.sh" "$root/build"
exec "$root/build/game" "$@"
