#!/usr/bin/env bash
# The real program under Xvfb on a private D-Bus session: the main window stays hidden until the
# page calls window_ready, navigation out of the bundle is refused, and a second launch with a
# "zelto:" link reaches the running instance and ends with status 0. Leaves a screenshot of the
# shown window in the build folder.
# Usage: window_under_xvfb.sh <shell test program> <build folder>
set -euo pipefail
app=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work

# Waits up to 20 s for a line of $1 matching the pattern $2.
wait_for_line() {
  wait_until grep -qE -- "$2" "$1" || fail "no line matching '$2' in $1"
}

mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export NO_COLOR=1 QZ_LOG=info

# A desktop handler for web and mail links that only notes what it was asked to open.
mkdir -p "$HOME/.local/share/applications" "$HOME/.config"
cat >"$work/fake-browser" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/opened"
SCRIPT
chmod +x "$work/fake-browser"
cat >"$HOME/.local/share/applications/fake-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Fake browser
Exec=$work/fake-browser %u
MimeType=x-scheme-handler/https;x-scheme-handler/mailto;
DESKTOP
cat >"$HOME/.config/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/https=fake-browser.desktop
x-scheme-handler/mailto=fake-browser.desktop
MIME

session_xvfb 1600x1000x24

"$app" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")

wait_for_line "$work/first.log" 'checkpoint step=loaded'
grep -qE 'checkpoint step=loaded visible=false' "$work/first.log" ||
  fail "the main window was visible before window_ready"

wait_for_line "$work/first.log" 'checkpoint step=ready'
for target in 'qz://elsewhere.test/index.html' 'file:///etc/hostname'; do
  grep -F "step=after-navigation" "$work/first.log" | grep -F "target=$target" |
    grep -qF "href=qz://localhost/index.html" || fail "the page left the bundle for $target"
done
grep -F "step=after-scripted" "$work/first.log" | grep -qF "href=qz://localhost/index.html" ||
  fail "the view followed a scripted web address"
grep -qE 'checkpoint step=ready visible=true' "$work/first.log" ||
  fail "window_ready did not show the main window"

# The window is centred at its first-start size.
geometry=$(xdotool search --onlyvisible --name '^Zelto$' getwindowgeometry 2>/dev/null) ||
  fail "no visible window named Zelto"
grep -q 'Geometry: 1280x800' <<<"$geometry" || fail "unexpected geometry: $geometry"

wait_for_line "$work/first.log" 'checkpoint step=links'
window=$(xdotool search --onlyvisible --name '^Zelto$' | head -n1)
# The links are white boxes on the page's blue once they are drawn where the clicks go.
drawn_white() {
  import -window "$window" "$work/links.png" &&
    [ "$(convert "$work/links.png" -format "%[hex:p{$1,$2}]" info:)" = FFFFFF ]
}
wait_until drawn_white 500 280 && wait_until drawn_white 500 480 || fail "the links were never drawn"
for click in '100 250 https://example.test/a?b=1' '100 450 mailto:someone@example.test'; do
  read -r x y target <<<"$click"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  wait_for_line "$work/opened" "^$(sed 's/[?.]/\\&/g' <<<"$target")\$"
done
[ -e "$work/opened" ] && ! grep -q scripted "$work/opened" || fail "a scripted address was opened"
# The page reports where it is every 500 ms: a report made after both links were opened.
lines=$(wc -l <"$work/first.log")
reported_since() { tail -n +"$((lines + 1))" "$work/first.log" | grep -q 'step=still-here'; }
wait_until reported_since || fail "the page stopped reporting after the clicks"
tail -n +"$((lines + 1))" "$work/first.log" | grep 'step=still-here' | tail -n1 |
  grep -qF 'href=qz://localhost/index.html' || fail "the page left the bundle after a click"
screenshot="$build/shell_main_window.png"
import -window root "$screenshot" || fail "screenshot failed"
echo "screenshot: $screenshot"

# A second launch hands its link to the first instance and ends at once without a window; the
# log tells of the link but never whose it is.
status=0
timeout 20 "$app" 'zelto://u/Alice' >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "second launch ended with status $status"
wait_for_line "$work/first.log" 'contact link opened'
grep -qi 'alice' "$work/first.log" && fail "the link's username reached the log"
[ "$(xdotool search --name '^Zelto$' 2>/dev/null | wc -l)" -ge 1 ] || fail "first window gone"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

# Ended like a logout would, it saves where the window is; started again, it comes back where
# the saved state says (written here to a place of our own, so a restore is seen).
kill -TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first instance ended with status $status on SIGTERM"
state="$HOME/.config/duv.ed.oridera/.window-state.json"
grep -q '"main":{"width":1280,"height":800' "$state" || fail "window state not saved: $(cat "$state")"
printf '{"main":{"width":1100,"height":700,"x":50,"y":60,"maximized":false,"fullscreen":false}}' >"$state"

"$app" >"$work/third.log" 2>&1 &
third=$!
pids+=("$third")
wait_for_line "$work/third.log" 'checkpoint step=ready'
geometry=$(xdotool search --onlyvisible --name '^Zelto$' getwindowgeometry 2>/dev/null) ||
  fail "no visible window after the restart"
grep -q 'Geometry: 1100x700' <<<"$geometry" || fail "size not restored: $geometry"
grep -q 'Position: 50,60' <<<"$geometry" || fail "position not restored: $geometry"
kill -TERM "$third"
wait "$third" || true

# Hidden because the page never said it was ready, the window is shown by a second launch.
ZELTO_TEST_HOLD=1 "$app" >"$work/fourth.log" 2>&1 &
fourth=$!
pids+=("$fourth")
wait_for_line "$work/fourth.log" 'checkpoint step=held'
grep -qE 'checkpoint step=held visible=false' "$work/fourth.log" ||
  fail "the window showed without window_ready"
status=0
timeout 20 "$app" >"$work/fifth.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "plain second launch ended with status $status"
for _ in $(seq 400); do
  xdotool search --onlyvisible --name '^Zelto$' >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool search --onlyvisible --name '^Zelto$' >/dev/null 2>&1 ||
  fail "a second launch did not show the hidden window"
grep -q 'contact link opened' "$work/fourth.log" && fail "a launch without a link announced one"
echo "PASS"
