#!/usr/bin/env bash
# Builds and starts the game in a window on its built-in content. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" "$root/build"
exec "$root/build/game" "$@"
