#!/usr/bin/env bash
# The real call window under Xvfb at GDK_SCALE 1 and 2, driven by the test page of
# call_window_app.cpp: a start creates it with its payload waiting, which is taken once; mini
# puts it at the bottom-right, a second start reaches it as "qz://call-open"; a close request is
# refused and told to the page, a minimise is undone and told as "qz://call-mini"; full centres
# and focuses it; the page's close destroys it without a close event, and a join opens a new one
# that rings at the top-right. The window-state file never keeps "call". Screenshots go to the
# build folder.
# Usage: call_window_under_xvfb.sh <test program> <close-request sender> <build folder>
set -euo pipefail
app=$1
send_close=$2
build=$3
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work
[ -z "${ASAN_OPTIONS:-}" ] || wait_seconds=120

wait_for_line() {
  wait_until grep -qE -- "$1" "$log" || fail "no line matching '$1' in $log"
}
# The log quotes a text with quotes in it: the value as the page gave it.
unquoted() { sed -e 's/^"//; s/"$//; s/\\"/"/g'; }
# The field $2 of the last checkpoint line matching $1.
field_of() {
  grep -E "checkpoint step=$1" "$log" | tail -n1 | grep -oE " $2=[^ ]*" | cut -d= -f2- | unquoted
}
count_of() { grep -cE -- "$1" "$log" || true; }
# Position and size of the X window $xid in physical pixels: "x y width height", or nothing.
geometry() {
  xwininfo -id "$xid" 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {if (w) print x, y, w, h}'
}
viewable() { xwininfo -id "$xid" 2>/dev/null | grep -q 'Map State: IsViewable'; }
geometry_is() { [ "$(geometry)" = "$1" ] && viewable; }
# Expects the window at logical x, y with logical width and height: physical is scale times.
expect_at() {
  local want="$(($1 * scale)) $(($2 * scale)) $(($3 * scale)) $(($4 * scale))"
  wait_until geometry_is "$want" || fail "scale $scale $5: geometry '$(geometry)', want '$want'"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$xid" ]; }
gone() { ! xwininfo -id "$xid" >/dev/null 2>&1; }

for scale in 1 2; do
  echo "GDK_SCALE $scale"
  mkdir -p "$work/home$scale"
  export HOME="$work/home$scale" GDK_SCALE=$scale NO_COLOR=1 QZ_LOG=info NO_AT_BRIDGE=1
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  rm -f "$work/display"
  session_xvfb 1920x1080x24
  xvfb=${pids[-1]}
  log="$work/scale$scale.log"
  "$app" >"$log" 2>&1 &
  program=$!
  pids+=("$program")
  # Logical monitor: 1920 x 1080 divided by the scale.
  width=$((1920 / scale))
  height=$((1080 / scale))

  # The start creates the window with the payload waiting; the second take finds nothing.
  wait_for_line 'checkpoint step=main-started .*answer=null'
  wait_for_line 'checkpoint step=call-taken '
  first=$(field_of 'call-taken ' first)
  [ "$first" = '{"kind":"start","conversation_id":"0a000000-0000-4000-8000-0000000000a2","video":false,"group":false,"chat":null}' ] ||
    fail "first take: $first"
  [ "$(field_of 'call-taken ' second)" = null ] || fail "the second take was not null"

  # mini without video: 300 x 64, 16 from the right and the bottom.
  wait_for_line 'checkpoint step=call-mini '
  xid=$(field_of 'call-mini ' xid)
  [ "$xid" != 0 ] || fail "no X window for the call window"
  expect_at $((width - 316)) $((height - 80)) 300 64 mini
  import -window root "$build/call_window_mini_scale$scale.png"

  # A start while the window exists is an open event; nothing is left pending.
  wait_for_line 'checkpoint step=call-event .*name=qz://call-open'
  payload=$(field_of 'call-event .*name=qz://call-open' payload)
  [ "$payload" = '{"kind":"start","conversation_id":"0a000000-0000-4000-8000-0000000000a2","video":true,"group":true,"chat":{"title":"Design","photo":null,"caller":null}}' ] ||
    fail "open payload: $payload"
  wait_for_line 'checkpoint step=call-taken-after-open .*first=null'
  wait_for_line 'checkpoint step=main-started-again .*answer=null'
  [ "$(count_of 'checkpoint step=call-taken ')" -eq 1 ] || fail "a second call page was made"

  # The close request is refused: the window stays, and the page hears of it.
  "$send_close" "$xid"
  wait_for_line 'checkpoint step=call-event .*call=shown .*name=qz://call-close'
  viewable || fail "the close request closed the window"

  # A minimise (the window unmapped behind the program's back) is undone and becomes mini.
  xdotool windowunmap "$xid"
  wait_for_line 'checkpoint step=call-event .*name=qz://call-mini'
  wait_for_line 'checkpoint step=call-full '
  # full with video: 880 x 560, centred on the monitor.
  expect_at $(((width - 880) / 2)) $(((height - 560) / 2)) 880 560 full
  wait_until focused || fail "scale $scale: full did not focus the call window"
  import -window root "$build/call_window_full_scale$scale.png"

  # The second close: the page expands and then closes the window, which goes without a close
  # event; a join opens a new window, which takes its payload and rings at the top-right.
  "$send_close" "$xid"
  wait_for_line 'checkpoint step=call-event .*name=qz://call-expand'
  old=$xid
  wait_until gone || fail "scale $scale: call_window_close left the window"
  wait_for_line 'checkpoint step=main-joined .*answer=null'
  wait_for_line 'checkpoint step=call-ring '
  first=$(field_of 'call-taken ' first)
  grep -q '^{"kind":"join","call":{"id":"0b000000-0000-4000-8000-0000000000a1",' <<<"$first" ||
    fail "join take: $first"
  xid=$(field_of 'call-ring ' xid)
  [ "$xid" != "$old" ] || fail "the join did not make a new window"
  expect_at $((width - 376)) 16 360 132 ring
  import -window root "$build/call_window_ring_scale$scale.png"
  [ "$(count_of 'name=qz://call-close')" -eq 2 ] || fail "a close event came without a request"

  # The page answers this close by closing; the program runs on with its main window.
  "$send_close" "$xid"
  wait_until gone || fail "scale $scale: the ringing window did not close"
  [ "$(count_of 'name=qz://call-close')" -eq 3 ] || fail "close events: $(count_of 'name=qz://call-close')"
  kill -0 "$program" 2>/dev/null || fail "the program ended with its call window"
  ! grep -q 'checkpoint step=page-error' "$log" || fail "page error: $(grep page-error "$log")"

  kill -TERM "$program"
  status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status on SIGTERM"
  state="$HOME/.config/duv.ed.oridera/.window-state.json"
  [ -f "$state" ] || fail "no window state saved"
  grep -q '"main"' "$state" || fail "main's state not saved: $(cat "$state")"
  ! grep -q '"call"' "$state" || fail "the call window's state was saved: $(cat "$state")"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
done
echo "PASS"
