#!/usr/bin/env bash
# The demo behind `scripts/run --demo`: the scenario server with the demo's world, and the real
# program against it through "server.json", in a temporary home with a private D-Bus session and
# an unlocked keyring; the demo's person is signed in first by the core's own sign-in, so the
# window opens on the chat list, where a few live messages then arrive; it prints how to sign in
# again (the password, the two-step code and the sign-up code the demo's server takes). Debian's
# dunst shows the program's notifications on the demo's display and bus. The server's CA is
# trusted only inside a private mount namespace of this script; the system's trust file and the
# program are left as they are. On a display the demo lasts until the window is closed; without
# one it runs under Xvfb, leaves a screenshot of the list in the build folder (demo-main.png)
# and stops.
# Usage: demo_session.sh <zelto program> <scenario server> <sign-in program> <build folder>
set -euo pipefail
app=$1
scenario=$2
sign_in=$3
build=$4
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

if [ "${ZELTO_SESSION_OF:-}" != "$0" ]; then
  tools=(dbus-run-session gdbus gnome-keyring-daemon unshare mount)
  [ -n "${DISPLAY:-}" ] || tools+=(Xvfb xdotool import compare convert dunst)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "The demo needs $tool, which is not installed." >&2; exit 1; }
  done
  # The home is a temporary one: the display's cookie is named where it is now.
  if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
  fi
  if ! session_private_namespace; then
    echo "The demo trusts its server's certificate only inside a private mount namespace, and" \
      "this system gives it none (unshare --mount fails): it stops here." >&2
    exit 1
  fi
fi
session_reexec "${session_namespace[@]}" -- "$@"
session_program_desktop
session_scenario "$scenario" "$work/ca.pem" --world demo
read -r login password two_step mail_code <<<"$(ask sign-in)"
"$sign_in" "$login" "$password" >"$work/sign-in.log" 2>&1 || fail "the demo's person could not sign in"
cat <<TEXT
The demo signs in as Maya Haddad. After signing out, sign in again with the username $login and
the password $password; once two-step sign-in is on, the code is $two_step. Signing up, the code
that the demo's server "mails" is $mail_code.
TEXT
# Closing the window ends the demo, rather than hiding it in the tray.
mkdir -p "$XDG_DATA_HOME/duv.ed.oridera"
printf '{"start_hidden":false,"tray":false}' >"$XDG_DATA_HOME/duv.ed.oridera/general.json"

if [ -n "${DISPLAY:-}" ]; then
  session_notifications || echo "Notifications will not show: dunst did not start."
  echo "The demo's window is open; closing it ends the demo."
  status=0
  "$app" >"$work/demo.log" 2>&1 {to_server}>&- {from_server}<&- || status=$?
  echo quit >&"$to_server"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  exit 0
fi

echo "No display: the demo runs under Xvfb and leaves a screenshot of the chat list."
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-
session_notifications || fail "dunst did not take the notifications"
start_program demo
wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
sockets_open() { [ "$(ask sockets)" -ge 1 ]; }
wait_until sockets_open || fail "the live connection never opened"
wait_until start_screen_gone || fail "the chat list never showed"
shot "$build/demo-main.png"
stop_program
echo quit >&"$to_server"
echo "screenshot: $build/demo-main.png"
