#!/usr/bin/env bash
# scripts/run builds the program alone, then starts it with its arguments: run from a copy of
# the scripts with the set-up, CMake and the program stood in for by recorders. A build still on
# the placeholder server address, with no "server.json", starts nothing and names the demo.
# Usage: run_script_test.sh <source root>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/root/build/desktop/app" "$work/bin" "$work/home"
cp "$1/scripts/run" "$1/scripts/build" "$work/root/scripts/"
log=$work/calls
for stand_in in "root/scripts/setup" "root/build/desktop/app/zelto" "bin/cmake"; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s"\n' "${stand_in##*/}" "$log" >"$work/$stand_in"
  chmod +x "$work/$stand_in"
done
touch "$work/root/build/build.ninja"
export HOME="$work/home"
unset XDG_CONFIG_HOME
built_for() { echo "ZELTO_SERVICE_DOMAIN:STRING=$1" >"$work/root/build/CMakeCache.txt"; }
check() {
  if [ "$(cat "$log")" != "$2" ]; then
    echo "FAIL ($1): scripts/run did:" >&2
    cat "$log" >&2
    echo "instead of:" >&2
    echo "$2" >&2
    exit 1
  fi
  rm -f "$log"
}
started="setup 
cmake --build $work/root/build --parallel $(nproc) --target zelto
zelto --at-login"

built_for company.test
PATH="$work/bin:$PATH" "$work/root/scripts/run" --at-login
check "a company's domain" "$started"

built_for zelto.example
if PATH="$work/bin:$PATH" "$work/root/scripts/run" --at-login 2>"$work/said"; then
  echo "FAIL: the placeholder address ended with success" >&2
  exit 1
fi
check "the placeholder" "setup 
cmake --build $work/root/build --parallel $(nproc) --target zelto"
grep -q "No company server is configured" "$work/said" || { cat "$work/said" >&2; exit 1; }
grep -q "scripts/run --demo" "$work/said" || { cat "$work/said" >&2; exit 1; }

mkdir -p "$HOME/.config/duv.ed.oridera"
echo '{"server_url":"https://api.company.test"}' >"$HOME/.config/duv.ed.oridera/server.json"
PATH="$work/bin:$PATH" "$work/root/scripts/run" --at-login
check "the placeholder with a server.json" "$started"
echo PASS
