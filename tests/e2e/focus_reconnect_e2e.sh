#!/usr/bin/env bash
# Coming back to the window retries a live connection that is down at once, instead of after
# its back-off. The real program under Xvfb against the scenario server, signed in as alice
# beforehand by the core's own sign-in. Once its socket is live the server closes it and refuses
# new ones until the program has failed five attempts: its next wait is then the longest, 30 s,
# spread by a quarter either way. The server accepts sockets again at once. As the control, no
# socket opens in the next 4 s while nothing happens; then the keyboard focus goes to another
# window (an xmessage) and back to the program's, and a socket opens again. The program says in
# its log when a try comes from a nudge rather than from its timer: that line, once, tells the
# focus brought the socket, however long the machine took. No window manager runs: xdotool sets
# the X focus itself, and GTK makes the window active on the focus-in that follows.
# Usage: focus_reconnect_e2e.sh <zelto program> <scenario server> <sign-in program>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
sign_in=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

command -v xmessage >/dev/null || missing_requirement "the program xmessage"
session_program_reexec "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem"
"$sign_in" alice alice-password >"$work/sign-in.log" 2>&1 || fail "alice could not sign in"
# Xvfb and the other window keep no copy of the server's pipes.
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

# The window the focus goes to meanwhile, in the corner the centred program leaves free.
xmessage -geometry +0+0 -title Elsewhere Elsewhere >"$work/xmessage.log" 2>&1 \
  {to_server}>&- {from_server}<&- &
pids+=($!)
elsewhere_shown() { xdotool search --onlyvisible --name '^Elsewhere$' | head -n1 | grep -q .; }
wait_until elsewhere_shown || fail "the other window never showed"
elsewhere=$(xdotool search --onlyvisible --name '^Elsewhere$' | head -n1)

control_ms=4000
upgrades=/v1/realtime
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
sockets_open() { [ "$(ask sockets)" -ge 1 ]; }

start_program first
wait_until sockets_open || fail "no live socket after the session was restored"

# Down, and kept down: every attempt from now on is refused at the upgrade.
ask refuse-sockets >/dev/null
ask close-sockets >/dev/null
no_socket() { [ "$(ask sockets)" -eq 0 ]; }
wait_until no_socket || fail "the live socket did not close"
upgrades_before=$(count GET "$upgrades")
# Waits of about 1, 2, 4, 8 and 16 s come before the fifth refusal.
five_failed() { count_above GET "$upgrades" $((upgrades_before + 4)); }
wait_seconds=$((wait_seconds + 60)) wait_until five_failed ||
  fail "the program did not try to reconnect five times"
failed_at=$(now_ms)
ask accept-sockets >/dev/null

# The control: the server takes sockets again, but nothing tells the program to try before its
# back-off ends.
while (($(now_ms) - failed_at < control_ms)); do
  no_socket || fail "a socket opened during the back-off with no change of focus"
  sleep 0.1
done

# Away from the program's window and back: the window becomes active again.
nudged() { grep -c "live connection tried again at once: nudged" "$program_log" || true; }
nudged_before=$(nudged)
timeout 5 xdotool windowfocus --sync "$elsewhere" || fail "the focus did not move to the other window"
timeout 5 xdotool windowfocus --sync "$window" || fail "the focus did not come back to the program"
wait_until sockets_open || fail "no socket opened after the window became active again"
(($(nudged) == nudged_before + 1)) ||
  fail "the socket came from the back-off's timer, not from the window becoming active"
count_is GET "$upgrades" $((upgrades_before + 6)) ||
  fail "the program tried more than once after the focus came back"
stop_program
echo quit >&"$to_server"
echo "PASS"
