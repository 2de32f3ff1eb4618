#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: tools/fuzz.sh <build-dir> [seconds per target, default 50] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:?build folder}"
seconds="${2:-50}"
shift $(( $# < 2 ? $# : 2 ))
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_FUZZ=ON -DGAME_TESTS=ON -DGAME_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" --target fuzz_targets
status=0
for target in container_fuzz saved_models_fuzz host_serializer_fuzz scene_reader_fuzz input_actions_fuzz \
              bridge_file_fuzz decisions_file_fuzz input_script_fuzz level_source_fuzz; do
  corpus="$dir/fuzz-corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/$target" ] && seeds=("$root/fuzz/seeds/$target")
  echo "== fuzzing $target for ${seconds}s"
  if ! (cd "$dir" && "./fuzz/$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 "$corpus" "${seeds[@]}" 2>"$dir/$target.log"); then
    echo "$target found a failure:"; tail -60 "$dir/$target.log"; status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$dir/$target.log" | tail -2 || true
  fi
done
exit $status
