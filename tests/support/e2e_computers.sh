# shellcheck shell=bash
# The people of the encrypted chat scripts, each on a computer of their own, and what both
# scripts do on a computer: sign in, copy what the page shows, find a place on it, check what the
# server was sent. Sourced after display_session.sh, whose helpers these build on.

# Each person's own computer: a home, a session bus with an unlocked keyring, and a display.
# Their bus and display are kept as NAME_bus and NAME_display; `as NAME` makes them and the home
# the current ones, with the window, program and log of that person's program.
# Their bus and display are kept as NAME_bus and NAME_display; `as NAME` makes them and the home
# the current ones, with the window, program and log of that person's program.
computer() {
  local name=$1 root=$work/$1
  mkdir -p "$root/home" "$root/config/gtk-3.0" "$root/data" "$root/cache" "$root/runtime" \
    "$root/tmp"
  chmod 700 "$root/runtime"
  cp -r "$XDG_CONFIG_HOME/duv.ed.oridera" "$root/config/"
  # A steady caret, so that a screenshot changes only when the page does.
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$root/config/gtk-3.0/settings.ini"
  dbus-daemon --session --nofork --print-address=3 3>"$root/bus" >"$work/$name-bus.log" 2>&1 \
    {to_server}>&- {from_server}<&- &
  pids+=($!)
  wait_until test -s "$root/bus" || fail "the session bus of $name did not start"
  printf -v "${name}_bus" '%s' "$(head -n1 "$root/bus")"
  session_xvfb 1600x1000x24 {to_server}>&- {from_server}<&-
  printf -v "${name}_display" '%s' "$DISPLAY"
  mv "$work/display" "$root/display"
  as "$name"
  printf 'test-keyring-password' >"$root/keyring-password"
  gnome-keyring-daemon --foreground --unlock --components=secrets <"$root/keyring-password" \
    >"$work/$name-keyring.log" 2>&1 {to_server}>&- {from_server}<&- &
  pids+=($!)
  wait_until session_keyring_up || fail "gnome-keyring did not come up on the bus of $name"
}

# Makes NAME's computer the current one for the shared helpers (click, keys, shot, settled...).
as() {
  local name=$1 root=$work/$1 bus=${1}_bus display=${1}_display pid=${1}_program win=${1}_window
  export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data
  export XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/runtime TMPDIR=$root/tmp
  export DBUS_SESSION_BUS_ADDRESS=${!bus} DISPLAY=${!display}
  program=${!pid:-}
  window=${!win:-}
  program_log=$work/$name.log
  current=$name
}

# Starts the program on NAME's computer and waits for its window.
start_on() {
  as "$1"
  env "${program_env[@]}" "$app" >"$program_log" 2>&1 {to_server}>&- {from_server}<&- &
  printf -v "${1}_program" '%s' "$!"
  pids+=("$!")
  wait_until session_window_shown || fail "the main window of $1 never showed"
  printf -v "${1}_window" '%s' "$(xdotool search --onlyvisible --name '^Zelto$' | head -n1)"
  as "$1"
}

stop_on() {
  as "$1"
  stop_program
}

count_matching_is() { [ "$(ask count-matching "$1" "$2")" -eq "$3" ]; }

# Arabic clicked on the sign-in page, true once the window no longer shows PICTURE, taken
# before.
chose_arabic() {
  click "${arabic_on_sign_in[@]}"
  settled && ! same_picture "$1" "$work/settle-b.png"
}

# Signs LOGIN in with the keyboard on the sign-in page, the Nth sign-in the server has seen.
sign_in_as() {
  local login=$1 password=$2 n=$3
  wait_until start_screen_gone || fail "the sign-in page never settled for $login"
  typed "$login"
  keys Tab
  typed "$password"
  keys Return
  wait_until count_is POST /v1/auth/login "$n" || fail "no sign-in request of $login reached the server"
  wait_until start_screen_gone || fail "the chats never showed after $login signed in"
}

# The text the focused part of the page holds, as a person copies it: Ctrl+A, Ctrl+C.
copied() {
  # Emptied first, and only once xclip holds the empty clipboard: it takes it after it returns.
  : | xclip -selection clipboard -in {to_server}>&- {from_server}<&-
  wait_until clipboard_emptied || fail "the clipboard could not be emptied"
  keys ctrl+a ctrl+c
  wait_until clipboard_filled || fail "nothing was copied"
  xclip -selection clipboard -out
}

clipboard_filled() { xclip -selection clipboard -out 2>/dev/null | grep -q .; }

clipboard_emptied() {
  local held
  held=$(xclip -selection clipboard -out 2>/dev/null) && [ -z "$held" ]
}

# What the window shows of the open chat, copied from its timeline as a person would: a click
# on the timeline's empty top, then Ctrl+A, Ctrl+C.
timeline_text() {
  place timeline_top
  copied
}

# True once the open chat shows TEXT.
shows() { timeline_text | grep -qF "$1"; }

# Clicks the named place of the current person's window, in that person's language.
place() {
  local language=${current}_language
  # shellcheck disable=SC2086 # the place is two numbers
  click ${spots[$1.${!language}]}
}

# A random word, put in one thing sent so that where it turns up later can be checked.
marker() { printf 'mk%s' "$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"; }

# True once the server holds N encrypted messages.
posted() { count_matching_is POST 'v1/conversations/*/e2e/messages' "$1"; }
