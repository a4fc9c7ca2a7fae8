#!/usr/bin/env bash
# scripts/run builds the program alone, then starts it with its arguments: run from a copy of
# the scripts with the set-up, CMake and the program stood in for by recorders.
# Usage: run_script_test.sh <source root>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/root/build/desktop/app" "$work/bin"
cp "$1/scripts/run" "$1/scripts/build" "$work/root/scripts/"
log=$work/calls
for stand_in in "root/scripts/setup" "root/build/desktop/app/zelto" "bin/cmake"; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s"\n' "${stand_in##*/}" "$log" >"$work/$stand_in"
  chmod +x "$work/$stand_in"
done
touch "$work/root/build/build.ninja"

PATH="$work/bin:$PATH" "$work/root/scripts/run" --at-login
expected="setup 
cmake --build $work/root/build --parallel $(nproc) --target zelto
zelto --at-login"
if [ "$(cat "$log")" != "$expected" ]; then
  echo "FAIL: scripts/run did:" >&2
  cat "$log" >&2
  echo "instead of:" >&2
  echo "$expected" >&2
  exit 1
fi
echo PASS
