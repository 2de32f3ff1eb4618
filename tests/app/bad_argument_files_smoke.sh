#!/bin/sh
# Files given on the command line that are no plain file of a sensible size (a folder, a FIFO
# without a writer, /dev/zero, a huge sparse file) and an unknown level name are bad arguments:
# each run must end within seconds with status 2 and name the file.
# Usage: bad_argument_files_smoke.sh GAME GOOD_BRIDGE WORK_DIR
set -u
game=$1 bridge=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data" "$work/folder"
fifo="$work/fifo"
mkfifo "$fifo"
huge="$work/huge.txt"
truncate -s 100M "$huge"
failed=0

# expect NAME EXPECTED_TEXT ARGS...: status 2 within 20 s, the text on standard error.
expect() {
  name=$1 text=$2
  shift 2
  timeout 20 "$game" --headless --data-dir "$work/data" "$@" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "$text" "$work/err.txt" "$work/out.txt"; then
    echo "FAIL $name: status $status (want 2)"; cat "$work/err.txt" "$work/out.txt"; failed=1
  else
    echo "ok $name"
  fi
}

for kind in folder fifo zero huge; do
  case $kind in
    folder) f="$work/folder" ;;
    fifo) f="$fifo" ;;
    zero) f=/dev/zero ;;
    huge) f="$huge" ;;
  esac
  expect "bridge $kind" "$f: cannot be read" --verify-level Sandbox_01 --bridge "$f"
  expect "decisions $kind" "$f: cannot be read" --verify-level Sandbox_01 --bridge "$bridge" --decisions "$f"
  expect "input script $kind" "$f:0: cannot be read" --input-script "$f" --frames 1
done
expect "unknown level" "no level 'NoSuchLevel'" --verify-level NoSuchLevel --bridge "$bridge"

[ $failed -eq 0 ] && echo "every bad file refused"
exit $failed
