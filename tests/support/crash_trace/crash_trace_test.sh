#!/usr/bin/env bash
# The preloaded crash trace writes the stack once and the process then ends by its signal, also
# when another handler in front of it passes the fault on (as JavaScriptCore's does).
set -uo pipefail
library=$1 program=$2
err=$(mktemp)
trap 'rm -f "$err"' EXIT
LD_PRELOAD="$library" "$program" 2>"$err"
status=$?
if [ "$status" -ne $((128 + 11)) ]; then
  echo "FAIL: ended with status $status, not by SIGSEGV" >&2
  cat "$err" >&2
  exit 1
fi
headings=$(grep -c "^== crash: the program's stack" "$err")
if [ "$headings" -ne 1 ]; then
  echo "FAIL: the stack was written $headings times" >&2
  exit 1
fi
grep -q "chained_crash\|main" "$err" || { echo "FAIL: no frame of the program in the stack" >&2; cat "$err" >&2; exit 1; }
echo "the stack was written once and the process ended by SIGSEGV"
