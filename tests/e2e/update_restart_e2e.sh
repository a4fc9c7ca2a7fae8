#!/usr/bin/env bash
# The restart into an update, in the program under Xvfb against the scenario server, signed in
# as alice beforehand: once the chat list is in, the page installs an update from an HTTPS feed
# over a temporary AppImage (whose path holds a space) and calls update_restart. The first process
# writes the account's local copy and ends with status 0; the installed copy starts with the
# same arguments and is then the one instance on the session bus.
# Usage: update_restart_e2e.sh <restart test program> <scenario server> <sign-in program>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
host=$1
scenario=$2
sign_in=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

session_program_reexec "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem"
"$sign_in" alice alice-password >"$work/sign-in.log" 2>&1 || fail "alice could not sign in"
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

export APPIMAGE="$work/Zelto x86_64.AppImage" ZELTO_TEST_WORK="$work"
printf 'the AppImage of 0.5.0' >"$APPIMAGE"
chmod 755 "$APPIMAGE"
log="$work/program.log"
"$host" "an argument" >"$log" 2>&1 {to_server}>&- {from_server}<&- &
first=$!
pids+=("$first")
wait_until grep -q 'step=first-run' "$log" || fail "the first run never started its page"
wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
sockets_open() { [ "$(ask sockets)" -ge 1 ]; }
wait_until sockets_open || fail "no live socket"
touch "$work/go"
wait_until grep -q 'step=installed .*version=0.6.0' "$log" || fail "the update was not installed"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first process ended with status $status"
grep -q 'step=still-running' "$log" && fail "the page ran on after update_restart"
grep -qE 'local copy (not written|write failed)|could not write the local copy' "$log" &&
  fail "the local copy was not written"
if [ -z "$(find "$XDG_DATA_HOME" -name 'state.db*' -newer "$work/go")" ]; then
  # What there is, to tell a copy never written from one written only before the restart.
  ls -l --time-style=full-iso "$work/go" $(find "$XDG_DATA_HOME" -name 'state.db*') >&2 || true
  fail "the account's local copy was not written at the restart"
fi
cmp -s "$host" "$APPIMAGE" || fail "the AppImage does not hold the update"
[ -x "$APPIMAGE" ] || fail "the installed update is not executable"

wait_until grep -q 'step=started-again' "$log" || fail "the update did not start"
restarted=$(grep 'step=started-again' "$log" | sed -E 's/.*pid=([0-9]+).*/\1/' | head -n1)
pids+=("$restarted")
[ "$restarted" != "$first" ] || fail "no new process"
tr '\0' ' ' <"/proc/$restarted/cmdline" | grep -qF -- "$APPIMAGE an argument" ||
  fail "the update started with other arguments: $(tr '\0' ' ' <"/proc/$restarted/cmdline")"
owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID duv.ed.oridera) ||
  fail "nobody holds the instance name"
[ "$owner" = "(uint32 $restarted,)" ] || fail "the instance name is held by $owner, not $restarted"
kill -TERM "$restarted"
echo quit >&"$to_server"
echo "PASS"
