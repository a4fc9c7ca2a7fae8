#!/usr/bin/env bash
# The real program end to end against the scenario server on loopback, under Xvfb with a private
# D-Bus session and an unlocked gnome-keyring, in a temporary home whose "server.json" points at
# the server. The window is driven with xdotool like a person would: choose Arabic on the
# sign-in page, sign in as alice and open the first chat; a message from bob then comes in on
# the live socket and is read, and a message alice writes in the group's composer is sent once
# (a direct chat's first message would start its encryption, which this run does not set up). Started
# again, the program restores the session without signing in, in the language chosen at sign-in,
# which the account now keeps (Arabic), with the list loaded, the socket live and the sent
# message not sent again. The server's record of requests says what the program did; screenshots
# are left in the build folder: the sign-in page in English (e2e-signin-en.png), the main window
# in Arabic (e2e-main-ar.png) and after the restart (e2e-restored-ar.png).
# Usage: real_program_e2e.sh <zelto program> <scenario server> <build folder>
# Ends with 77 when a tool it needs is missing.
set -euo pipefail
app=$1
scenario=$2
build=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display_session.sh"

session_program_reexec "$@"
session_program_desktop

# The server, with commands on its stdin and one answer line each on its stdout.
session_scenario "$scenario" "$work/ca.pem"

direct=c0000000-0000-4000-8000-00000000d001
login=/v1/auth/login
list=/v1/conversations
history=/v1/conversations/$direct/messages
group=c0000000-0000-4000-8000-00000000e001
group_history=/v1/conversations/$group/messages
reads=/v1/conversations/$direct/read
tickets=/v1/realtime/ticket

# Xvfb keeps no copy of the server's pipes.
session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-

# The places clicked are those of the page's layout in a 1280x800 window.

# --- First start: Arabic chosen on the sign-in page, then signed in with the keyboard.
start_program first
# The sign-in card grows once the sign-up policy has answered, so it is looked at after that,
# once the start screen has gone.
wait_until count_above GET /v1/signup/config 0 || fail "the sign-in page never asked for the sign-up policy"
wait_until start_screen_gone || fail "the sign-in page never settled"
shot "$work/signin.png"
cp "$work/signin.png" "$build/e2e-signin-en.png"
choose_arabic() {
  click 241 189
  settled && ! same_picture "$work/signin.png" "$work/settle-b.png"
}
wait_until choose_arabic || fail "choosing Arabic changed nothing"
click 943 381
xdotool type --delay 30 alice
xdotool key Tab
xdotool type --delay 30 alice-password
xdotool key Return
wait_until count_is POST "$login" 1 || fail "no sign-in request reached the server"
wait_until count_above GET "$list" 0 || fail "the chat list was not loaded after signing in"
sockets_open() { [ "$(ask sockets)" -ge 1 ]; }
wait_until sockets_open || fail "no live socket after signing in"
wait_until settled || fail "the chat list never settled"

# The direct chat has the newest message: it is the first row (on the right in Arabic).
open_first_chat() {
  click 1100 125
  count_above GET "$history" 0
}
wait_until open_first_chat || fail "opening the first chat loaded no history"
wait_until settled || fail "the opened chat never settled"
shot "$work/opened.png"

answer=$(ask publish-message "$direct" 'Bob answers live')
seq=${answer#ok }
# Shown in the open chat, it is read: the program tells the server so, with its number.
read_is_live() {
  local body
  body=$(ask last-body POST "$reads")
  grep -qE "\"seq\": ?${seq}[,}]" <<<"$body"
}
wait_until read_is_live || fail "the live message was not read in the open chat"
wait_until settled || fail "the chat never settled after the live message"
same_picture "$work/opened.png" "$work/settle-b.png" &&
  fail "the live message changed nothing on the screen"

# The group stands in the second row. A message written in its composer (under the chat, on the
# left in Arabic) goes out once.
open_group() {
  click 1100 186
  count_above GET "$group_history" 0
}
wait_until open_group || fail "opening the group loaded no history"
wait_until settled || fail "the opened group never settled"
click 460 778
xdotool type --delay 30 'Hello from Alice'
xdotool key Return
sent_once() { count_is POST "$group_history" 1; }
wait_until sent_once || fail "the written message was not sent"
wait_until settled || fail "the chat never settled after sending"
shot "$build/e2e-main-ar.png"
count_is POST "$login" 1 || fail "more than one sign-in request"
lists_before=$(count GET "$list")
tickets_before=$(count POST "$tickets")
stop_program

# --- Second start: the session comes back from the keyring, in the account's language, which
# the sign-in made Arabic, without signing in; the list is loaded and the socket is live again.
start_program second
wait_until count_above GET "$list" "$lists_before" || fail "the restored session loaded no list"
wait_until count_above POST "$tickets" "$tickets_before" || fail "the restored session went not live"
wait_until settled || fail "the restored page never settled"
count_is POST "$login" 1 || fail "the restored session signed in again"
shot "$work/restored.png"
open_restored_chat() {
  click 1100 125
  settled && ! same_picture "$work/restored.png" "$work/settle-b.png"
}
wait_until open_restored_chat || fail "the first row of the restored list did not open"
count_is POST "$group_history" 1 || fail "the sent message went out again after the restart"
shot "$build/e2e-restored-ar.png"
stop_program
echo quit >&"$to_server"
echo "PASS"
