#!/usr/bin/env bash
# The real program under Xvfb against the scenario server, signed in as alice beforehand by the
# core's own sign-in (as the demo does): a second launch with the link zelto://u/bob ends at once
# with status 0, and the running window opens the new-chat search for "@bob", which looks bob up
# on the server; the username never reaches the program's log. The window carries the program's
# 32x32 icon. Leaves the screenshot e2e-contact-link.png in the build folder.
# Usage: contact_link_e2e.sh <zelto program> <scenario server> <sign-in program> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
sign_in=$3
build=$4
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

session_program_reexec "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem"
"$sign_in" alice alice-password >"$work/sign-in.log" 2>&1 || fail "alice could not sign in"
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

start_program first
wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
wait_until settled || fail "the chat list never settled"
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || fail "the window has no 32x32 icon"
shot "$work/list.png"

status=0
timeout 20 "$app" zelto://u/bob >"$work/second.log" 2>&1 {to_server}>&- {from_server}<&- ||
  status=$?
[ "$status" -eq 0 ] || fail "the second launch ended with status $status"
wait_until count_above GET /v1/people/lookup 0 || fail "the link did not look its person up"
opened_search() { settled && ! same_picture "$work/list.png" "$work/settle-b.png"; }
wait_until opened_search || fail "the link changed nothing on the screen"
shot "$build/e2e-contact-link.png"
grep -q 'contact link opened' "$work/first.log" || fail "the link was not taken"
grep -qi bob "$work/first.log" && fail "the link's username reached the log"
stop_program
echo quit >&"$to_server"
echo "PASS"
