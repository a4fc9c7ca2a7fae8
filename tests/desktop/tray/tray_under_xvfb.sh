#!/usr/bin/env bash
# The real program under Xvfb on a private D-Bus session, with the tray on (the first-run
# default): closing the main window hides it and the program runs on; "Quit" in the tray menu,
# clicked through the menu the indicator exports on the session bus, ends it with status 0.
# Usage: tray_under_xvfb.sh <zelto program>
set -euo pipefail
app=$1
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work
session_home
export NO_COLOR=1 QZ_LOG=info,zelto::desktop::bridge=debug NO_AT_BRIDGE=1

# No window manager runs here: a close request is sent as the window manager would send it.
cat >"$work/close-window.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  Window window = (Window)strtoul(argv[1], NULL, 0);
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
C
cc -o "$work/close-window" "$work/close-window.c" -lX11 || fail "could not build the close helper"

session_xvfb 1600x1000x24

"$app" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")

# The bus name that exports the tray icon "qz" and its menu.
item=/org/ayatana/NotificationItem/qz
menu=$item/Menu
tray_owner() {
  local names name
  names=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames) || return 1
  for name in $(grep -oE "':[0-9]+\.[0-9]+'" <<<"$names" | tr -d "'"); do
    if gdbus introspect --session --dest "$name" --object-path "$menu" 2>/dev/null |
      grep -q 'interface com.canonical.dbusmenu'; then
      echo "$name"
      return 0
    fi
  done
  return 1
}
wait_until tray_owner || fail "no tray icon on the session bus"
owner=$(tray_owner)

# The window shows once the page says it is ready, and a second launch, handed to the running
# instance, brings it forward too. The close waits for both: a page ready only after it would
# show the window again.
visible_window() { xdotool search --onlyvisible --name '^Zelto$' | head -n1 | grep -q .; }
timeout 20 "$app" >"$work/second.log" 2>&1 || fail "second launch failed"
program_log=$work/first.log
wait_until answered window_ready 1 || fail "the page never said it was ready"
wait_until visible_window || fail "the main window never showed"
window=$(xdotool search --onlyvisible --name '^Zelto$' | head -n1)

"$work/close-window" "$window" || fail "could not send the close request"
hidden() { ! visible_window; }
wait_until hidden || fail "closing did not hide the main window"
# Still running after the close was handled: a second launch is handed to it and ends at once,
# where it would stay as the one instance had the program ended; the window shows again.
timeout 20 "$app" >"$work/after-close.log" 2>&1 ||
  fail "the program ended when its window was closed with the tray on"
wait_until visible_window || fail "a launch after the close did not show the window again"
# Alive, not a zombie waiting to be reaped.
running() { ps -o stat= -p "$first" | grep -qv Z; }
running || fail "the program ended when its window was closed with the tray on"
tray_owner >/dev/null || fail "the tray icon went away with the window"

# "Quit" in either language, found in the exported menu by its label.
layout=$(gdbus call --session --dest "$owner" --object-path "$menu" \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]') || fail "no menu layout"
quit_id=$(grep -oE "\(([0-9]+), \{'label': <'(Quit Zelto|إنهاء زيلتو)'>" <<<"$layout" |
  grep -oE '^\([0-9]+' | tr -d '(' | head -n1)
[ -n "$quit_id" ] || fail "no quit item in the tray menu: $layout"
gdbus call --session --dest "$owner" --object-path "$menu" \
  --method com.canonical.dbusmenu.Event -- "$quit_id" clicked '<0>' 0 >/dev/null ||
  fail "the quit click was refused"

# Waited for as it ends, for up to 20 s; a watchdog's own sleep would outlive the test and hold
# its output open.
ended() { ! running; }
wait_until ended || fail "the program did not end after Quit"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after Quit"
echo "PASS"
