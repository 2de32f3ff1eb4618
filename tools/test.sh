#!/usr/bin/env bash
# Builds and runs every test. Usage: tools/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"; shift || true
"$root/tools/build.sh" "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300
