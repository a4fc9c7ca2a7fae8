# Sourced by the tests that run a program on a desktop of their own: a private D-Bus session,
# a temporary folder whose processes end with the script, a private Xvfb display, private XDG
# folders and, where a test needs the secret store, an unlocked gnome-keyring.
#
#   source ".../tests/support/display_session.sh"
#   session_reexec [wrapper...] -- "$@"   # runs the script again on its own bus, once
#   session_work                          # $work, $pids, the clean-up at exit, fail
#   session_xvfb 1600x1000x24             # DISPLAY
# and, for the real program against the scenario server:
#   session_program_reexec "$@"           # skips (77) without the tools, else a namespace and bus
#   session_private_namespace             # $session_namespace, or false without one
#   session_program_desktop               # $work, home, keyring, steady caret
#   session_scenario PROGRAM ARGS...      # the server, `ask`, count, count_is, count_above
#   start_program NAME / stop_program     # $app in the window $window
#   click X Y, shot FILE, same_picture A B, settled, start_screen_gone
#   session_notifications                 # Debian's dunst showing the bus's notifications
# shellcheck shell=bash

# Runs the calling script again inside `dbus-run-session` (behind the words before "--", a
# namespace say) and returns at once in that inner run. The mark names the script, so a script
# run from another one's session still gets a bus of its own.
session_reexec() {
  local wrapper=()
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    wrapper+=("$1")
    shift
  done
  [ "$#" -gt 0 ] && shift
  [ "${ZELTO_SESSION_OF:-}" = "$0" ] && return 0
  exec env ZELTO_SESSION_OF="$0" "${wrapper[@]}" dbus-run-session -- bash "$0" "$@"
}

# A fresh $work, removed at exit after every process in $pids has been ended.
session_work() {
  work=$(mktemp -d)
  pids=()
  trap session_cleanup EXIT
}

session_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Ends the test with the logs in $work (their last $fail_log_lines lines each, when set).
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do
    echo "--- $f" >&2
    if [ -n "${fail_log_lines:-}" ]; then tail -n "$fail_log_lines" "$f" >&2; else cat "$f" >&2; fi
  done
  exit 1
}

# Runs "$@" every $wait_step seconds (0.05) until it succeeds, for up to $wait_seconds (20).
wait_until() {
  local deadline=$((SECONDS + ${wait_seconds:-20}))
  while ((SECONDS < deadline)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep "${wait_step:-0.05}"
  done
  return 1
}

# HOME and the XDG folders inside $work, so nothing of the desktop the test started in is seen.
session_home() {
  mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
}

# A private Xvfb of the given screen size, its number in DISPLAY. Polled finely: some tests
# start one per case. It never resets: by default the server resets as its last client leaves,
# and a program started again just then (a restart into an update) finds no display.
session_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local deadline=$((SECONDS + ${wait_seconds:-20}))
  until [ -s "$work/display" ]; do
    ((SECONDS < deadline)) || fail "Xvfb did not start"
    sleep 0.01
  done
  export DISPLAY=":$(cat "$work/display")"
}

# gnome-keyring's secret store on the session bus, unlocked.
session_keyring() {
  printf 'test-keyring-password' >"$work/keyring-password"
  gnome-keyring-daemon --foreground --unlock --components=secrets <"$work/keyring-password" \
    >"$work/keyring.log" 2>&1 &
  pids+=($!)
  wait_until session_keyring_up || fail "gnome-keyring did not come up on the session bus"
}

# Asked without starting it: a bus-activated daemon would hold no unlocked keyring.
session_keyring_up() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets | grep -q true
}

# Debian's dunst as the session bus's notification service, on the display in DISPLAY, once it
# owns the service's name; false (with its log in $work) when it does not come up.
session_notifications() {
  command -v dunst >/dev/null || return 1
  if [ -n "${to_server:-}" ]; then
    dunst >"$work/dunst.log" 2>&1 {to_server}>&- {from_server}<&- &
  else
    dunst >"$work/dunst.log" 2>&1 &
  fi
  pids+=($!)
  wait_until session_notifications_up
}
session_notifications_up() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications | grep -q true
}

# The scenario server (its program and arguments) on a coprocess, as the program's server: its
# CA joins the system's trust roots (inside the caller's private mount namespace) and
# "server.json" names its address, $base_url. `ask WORDS...` sends it one command and prints the
# one line it answers; an "error: ..." answer fails the script. Its pipes stay open as
# $to_server and $from_server (copies of the coprocess's, which subshells and pipelines keep
# too): start a long-lived child without them ({to_server}>&- {from_server}<&-).
session_scenario() {
  coproc server { exec "$@" 2>"$work/server.log"; }
  pids+=("$server_PID")
  exec {to_server}>&"${server[1]}" {from_server}<&"${server[0]}"
  read -r -t 30 base_url <&"$from_server" || fail "the scenario server did not start"
  cat /etc/ssl/certs/ca-certificates.crt "$work/ca.pem" >"$work/roots.pem"
  mount --bind "$work/roots.pem" /etc/ssl/certs/ca-certificates.crt ||
    fail "could not add the server's CA to the trust roots"
  mkdir -p "$XDG_CONFIG_HOME/duv.ed.oridera"
  printf '{"server_url":"%s"}\n' "$base_url" >"$XDG_CONFIG_HOME/duv.ed.oridera/server.json"
}

ask() {
  echo "$*" >&"$to_server"
  local answer
  read -r -t 30 answer <&"$from_server" || fail "no answer from the server to: $*"
  case $answer in error:*) fail "server: $answer" ;; esac
  echo "$answer"
}
# The server's record of requests: how many came for a method and path.
count() { ask count "$1" "$2"; }
count_is() { [ "$(count "$1" "$2")" -eq "$3" ]; }
count_above() { [ "$(count "$1" "$2")" -gt "$3" ]; }

source "$(dirname "${BASH_SOURCE[0]}")/missing_requirement.sh"

# For the real program: ends with 77 when a tool is missing (fails under CI=true), else runs the
# calling script again
# in a mount namespace of its own (where the scenario server's CA joins the system's roots: the
# program trusts only those) on a bus of its own; returns at once in that inner run.
session_program_reexec() {
  [ "${ZELTO_SESSION_OF:-}" = "$0" ] && return 0
  local tool
  for tool in Xvfb xdotool import compare convert dbus-run-session gdbus gnome-keyring-daemon \
    unshare mount; do
    command -v "$tool" >/dev/null || missing_requirement "the program $tool"
  done
  session_private_namespace || missing_requirement "a private mount namespace (unshare --mount)"
  session_reexec "${session_namespace[@]}" -- "$@"
}

# The command that runs a program in a mount namespace of its own, in $session_namespace; false
# when the system allows none.
session_private_namespace() {
  session_namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || session_namespace+=(--map-root-user)
  "${session_namespace[@]}" true 2>/dev/null
}

# $work, a home of its own and an unlocked keyring for the real program. The page takes its
# time: waits are polled every 100 ms and only guard against a hang, up to 60 s (300 s for a
# sanitized program, which took over 120 s to show its chat list at load 30); failures show
# the logs' ends.
session_program_desktop() {
  session_work
  wait_seconds=60 wait_step=0.1 fail_log_lines=60
  [ -z "${ASAN_OPTIONS:-}" ] || wait_seconds=300
  session_home
  # The bridge's debug lines name each command as it is answered (see `answered`).
  export NO_COLOR=1 QZ_LOG=info,zelto::desktop::bridge=debug NO_AT_BRIDGE=1 LANG=C.UTF-8
  # A steady caret, so that a screenshot changes only when the page does.
  mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  session_keyring
}

# What the program runs with: where the tests give it one, the library that writes the
# program's stack to its log when it crashes (tests/support/crash_trace/crash_trace.c).
program_env=()
[ -z "${ZELTO_CRASH_TRACE:-}" ] || program_env=("LD_PRELOAD=$ZELTO_CRASH_TRACE")

# Starts the program $app, its output in $work/NAME.log, and waits for its window (1280x800 at
# first start, centred: no window manager moves it), $window.
window=
start_program() {
  program_log=$work/$1.log
  env "${program_env[@]}" "$app" >"$program_log" 2>&1 {to_server}>&- {from_server}<&- &
  program=$!
  pids+=("$program")
  wait_until session_window_shown || fail "the main window never showed"
  window=$(xdotool search --onlyvisible --name '^Zelto$' | head -n1)
}
session_window_shown() { xdotool search --onlyvisible --name '^Zelto$' | head -n1 | grep -q .; }

stop_program() {
  kill -TERM "$program"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status on SIGTERM"
}

# True once the start screen, whose red mark sits in the middle of the window, has gone and the
# page has settled.
start_screen_gone() {
  settled && [ "$(convert "$work/settle-b.png" -format '%[hex:p{640,415}]' info:)" != E0162F ]
}

# A point of the window, given from its top-left corner. What comes next waits for what the
# click shows: the X server hands the page the click before any later key or click. Two clicks
# are two only when the second comes after the toolkit's double-click time (400 ms), else a
# step that clicks until something shows would select words and lines instead.
last_click_ms=0
click() {
  local now
  now=$(date +%s%3N)
  if ((now - last_click_ms < 450)); then sleep "0.$(printf '%03d' $((450 - (now - last_click_ms))))"; fi
  xdotool mousemove --window "$window" "$1" "$2" click 1
  last_click_ms=$(date +%s%3N)
}
shot() { import -window "$window" "$1"; }
same_picture() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; }
# True once two screenshots of the window $1 (the program's own by default) 300 ms apart are
# the same: what it shows has settled.
settled() {
  local shown=${1:-$window}
  import -window "$shown" "$work/settle-a.png"
  sleep 0.3
  import -window "$shown" "$work/settle-b.png"
  same_picture "$work/settle-a.png" "$work/settle-b.png"
}
# Each step is named in the output, so a run stopped by its time-out shows how far it came.
settle() {
  echo "settling $1"
  wait_until settled || fail "the page never settled $1"
}

# True once the running program has handed the page N answers (at least) of COMMAND: a busy
# picture shown while a request runs is then over.
answered() { [ "$(answer_count "$1")" -ge "$2" ]; }
answer_count() { grep -c "command answered command=$1 " "$program_log" || true; }

# Keys and text as a person types them into the window that has the focus.
keys() { xdotool key --delay 50 "$@"; }
typed() { xdotool type --delay 30 "$1"; }

# Whether the last request of METHOD PATH had a body holding TEXT.
body_has() { ask last-body "$1" "$2" | grep -q "$3"; }

# Signs in as LOGIN PASSWORD with the keyboard on the sign-in page of a first start (the login
# field has the focus), then waits for the chats: the start screen shows again while the
# signed-in page loads, so a page merely settled may still be that screen.
sign_in_with_keyboard() {
  wait_until count_above GET /v1/signup/config 0 || fail "the sign-in page never asked for the sign-up policy"
  wait_until start_screen_gone || fail "the sign-in page never settled"
  typed "$1"
  keys Tab
  typed "$2"
  keys Return
  wait_until count_is POST /v1/auth/login 1 || fail "no sign-in request reached the server"
  wait_until count_above GET /v1/conversations 0 || fail "the chat list was not loaded"
  wait_until start_screen_gone || fail "the chats never showed after signing in"
}
