#!/usr/bin/env bash
# The demo as a new user meets it, without a display: `scripts/run --demo`'s session leaves its
# screenshot of the chat list, and the system's trust file is the same before and after, with no
# mount of it left behind. Outside the demo's private namespace its server's CA is trusted by
# nothing: the core's own sign-in against the same server fails with "network.tls".
# Usage: demo_new_user.sh <zelto program> <scenario server> <sign-in program> <build folder>
set -euo pipefail
scenario=$2
sign_in=$3
build=$4
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/display_session.sh"
trust=/etc/ssl/certs/ca-certificates.crt

if [ "${ZELTO_SESSION_OF:-}" != "$0" ]; then
  before=$(sha256sum "$trust")
  rm -f "$build/demo-main.png"
  env -u DISPLAY "$here/demo_session.sh" "$@"
  [ -s "$build/demo-main.png" ] || { echo "FAIL: the demo left no screenshot" >&2; exit 1; }
  [ "$(sha256sum "$trust")" = "$before" ] || { echo "FAIL: the demo changed $trust" >&2; exit 1; }
  if grep -qF " $trust " /proc/self/mountinfo; then
    echo "FAIL: the demo left a mount over $trust" >&2
    exit 1
  fi
fi
# On a bus of its own, in no namespace: the server is reached only with the system's roots.
session_reexec -- "$@"
session_work
session_home
coproc server { exec "$scenario" "$work/ca.pem" --world demo 2>"$work/server.log"; }
pids+=("$server_PID")
read -r -t 30 base_url <&"${server[0]}" || fail "the scenario server did not start"
mkdir -p "$XDG_CONFIG_HOME/duv.ed.oridera"
printf '{"server_url":"%s"}\n' "$base_url" >"$XDG_CONFIG_HOME/duv.ed.oridera/server.json"
status=0
"$sign_in" maya demo-password >"$work/sign-in.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "signing in outside the namespace ended with status $status"
grep -qF '"code":"network.tls"' "$work/sign-in.log" || fail "signing in did not fail with network.tls"
echo quit >&"${server[1]}"
echo "PASS"
