#!/usr/bin/env bash
# The update restart on a private D-Bus session: the program gives up its instance name, starts
# itself again with the same arguments and ends with status 0; the new process then holds the
# name. Usage: restart_under_dbus.sh <restart host>. Ends with 77 without dbus-run-session.
set -euo pipefail
host=$1
source "$(dirname "${BASH_SOURCE[0]}")/../../support/missing_requirement.sh"
command -v dbus-run-session >/dev/null || missing_requirement "the program dbus-run-session"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/restart log.txt"

# The session ends with the script, so the restarted process is waited for inside it.
dbus-run-session -- bash -c '
  status=0
  "$1" "$2" "an argument with spaces" || status=$?
  echo "first ended $status" >>"$2"
  for _ in $(seq 400); do grep -q "^primary$" "$2" && break; sleep 0.05; done
' restart "$host" "$log" 2>/dev/null

fail() { echo "FAIL: $1"; echo "--- log"; cat "$log"; exit 1; }
mapfile -t started < <(grep '^started ' "$log")
[ "${#started[@]}" -eq 2 ] || fail "expected two starts"
grep -qx 'restarting' "$log" || fail "no restart"
grep -qx 'first ended 0' "$log" || fail "the first process did not end with status 0"
grep -qx 'primary' "$log" || fail "the new process does not hold the instance name"
# Same arguments, another process.
[ "${started[0]#started * }" = "${started[1]#started * }" ] || fail "the arguments changed"
[ "$(cut -d' ' -f2 <<<"${started[0]}")" != "$(cut -d' ' -f2 <<<"${started[1]}")" ] ||
  fail "no new process"
echo "PASS"
